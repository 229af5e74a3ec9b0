/*
 * Scans the raw text once, tracking strings and escapes so that brackets inside string values do
 * not count as nesting.
 */
#include "engine/bridge/JsonShape.h"

namespace engine {

std::string ReplyShapeProblem(std::string_view text) {
    if (text.size() > kMaxReplyBytes) {
        return "text of " + std::to_string(text.size()) + " bytes is larger than " +
               std::to_string(kMaxReplyBytes);
    }
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The 64th open level still passes and the 65th is refused.
            if (++depth > kMaxReplyDepth) {
                return "text is nested deeper than " + std::to_string(kMaxReplyDepth) + " levels";
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A closer without an opener leaves the depth at 0; matching bracket kinds is not
            // checked here.
            --depth;
        }
    }
    return {};
}

}  // namespace engine
