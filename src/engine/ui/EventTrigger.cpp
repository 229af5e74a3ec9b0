/*
 * Checks the entry names a template lists and warns about each one outside the three known names,
 * leaving the trigger itself unchanged.
 */
#include "engine/ui/EventTrigger.h"

#include <string>
#include <vector>

#include "engine/log/Log.h"

namespace engine {

void EventTrigger::Load(EventTrigger&, const Fields& fields) {
    std::vector<std::string> entries;
    fields.Read("entries", entries);
    for (const std::string& name : entries) {
        if (name != "PointerDown" && name != "PointerUp" && name != "PointerClick")
            log::Warning("ui", "unknown event trigger entry \"" + name + "\"");
    }
}

}  // namespace engine
