#pragma once
// The in-game debug console of the test flag: the last lines of the log (engine::log::Recent) in a
// panel over everything else, newest at the bottom, scrolled by a drag or the wheel over the panel,
// filtered by channel (the channel button steps through "all" and the channels the log holds).
// The console exists only with the test flag (the main window instantiates its template, a root
// named "DebugConsole"); the backquote key, or its close button, shows and hides the panel.
//
// The text is rebuilt only while the panel is shown and something changed (a new line, the filter,
// the scroll), from the visible lines alone. A scrolled-back view stays on its lines while new
// ones arrive; at the bottom it follows the newest.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {
class Button;
class LogHistory;
class Node;
class Text;
}  // namespace engine

class DebugConsole : public engine::Component, public engine::IScrollHandler, public engine::IDragHandler {
  public:
    static constexpr std::string_view kTypeName = "DebugConsole";
    // The template, and the scene name of its root.
    static constexpr std::string_view TEMPLATE = "ui/templates/DebugConsole";
    static constexpr std::string_view ROOT_NAME = "DebugConsole";
    // SDL's key code of the backquote key is its character.
    static constexpr int TOGGLE_KEY = '`';
    // Lines moved per wheel notch.
    static constexpr int WHEEL_LINES = 3;

    // Lines shown at once (from the template; at least 1).
    int visibleLines = 20;
    // Reference units per line, for turning a drag into lines.
    float lineHeight = 34;

    static void Load(DebugConsole& console, const engine::Fields& fields);

    bool Shown() const;
    void SetShown(bool shown);
    void Toggle() { SetShown(!Shown()); }

    // The channel shown, empty for all.
    const std::string& Channel() const { return m_channel; }
    // The next channel of the log after the current one (sorted by name), then all again.
    void NextChannel();
    void SetChannel(std::string_view channel);

    // Lines the view is moved back from the newest (0: follows the newest).
    int ScrollOffset() const { return m_scroll; }
    // Positive moves back to older lines; kept within the filtered lines.
    void ScrollBy(int lines);
    // Lines that pass the filter now.
    int FilteredCount() const { return static_cast<int>(m_filtered.size()); }
    // The text of the visible lines as last written.
    const std::string& VisibleText() const { return m_text; }

    void OnScroll(engine::PointerEventData& data) override;
    void OnDrag(engine::PointerEventData& data) override;

  protected:
    void Awake() override;
    void Update() override;

  private:
    // Re-reads the filtered lines when the log or the filter changed, keeping a scrolled view on
    // its lines; then writes the visible ones when anything changed.
    void Refresh(bool force);
    void WriteText();
    void WriteTitle();

    engine::Node* m_panel = nullptr;         // "Panel"
    engine::Text* m_lines = nullptr;         // "Panel/Viewport/txtLines"
    engine::Text* m_title = nullptr;         // "Panel/txtTitle"
    engine::Text* m_channelText = nullptr;   // "Panel/btnChannel/Text"
    engine::Button* m_btnChannel = nullptr;  // "Panel/btnChannel"
    engine::Button* m_btnClose = nullptr;    // "Panel/btnClose"

    std::string m_channel;
    std::vector<int> m_filtered;    // indices into the history of the lines that pass the filter
    std::uint64_t m_seenTotal = 0;  // the history's Total() when m_filtered was built
    int m_scroll = 0;
    float m_dragRest = 0;  // part of a line dragged but not yet scrolled, reference units
    bool m_dirty = true;
    std::string m_text;
};
