/*
 * Shows a filtered, scrollable window onto the recent log. Key presses, buttons, wheel and drag
 * change the visibility, channel or scroll offset, and Refresh() turns that state into text.
 * Refresh() first rebuilds m_filtered, the history positions that pass the filter, whenever the
 * log has grown or a caller forces it, and then writes the labels if m_dirty is set. The offset
 * counts lines back from the newest, so it has to be corrected as lines arrive.
 */
#include "game/ui/DebugConsole.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/log/LogHistory.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/window/WindowControls.h"

namespace {

// The level's colour tag: errors red, warnings amber, the rest light grey.
const char* LevelColor(engine::LogLevel level) {
    // Info leaves the switch and shares the final return with any value not listed.
    switch (level) {
        case engine::LogLevel::Error:
            return "<color=#ff7a7a>";
        case engine::LogLevel::Warning:
            return "<color=#ffd166>";
        case engine::LogLevel::Info:
            break;
    }
    return "<color=#d8dee9>";
}

// A log text may hold '<': written as a look-alike so it never opens a rich-text tag.
void AppendPlain(std::string& out, std::string_view text) {
    // Line breaks become spaces so that one log entry adds no extra rows to the text. Working byte
    // by byte is fine for UTF-8, whose multi-byte characters never contain these ASCII values.
    for (const char c : text) {
        if (c == '<') {
            out += "\xE2\x80\xB9";  // U+2039
        } else if (c == '\n' || c == '\r') {
            out += ' ';
        } else {
            out += c;
        }
    }
}

}  // namespace

void DebugConsole::Load(DebugConsole& console, const engine::Fields& fields) {
    fields.Read("visibleLines", console.visibleLines);
    fields.Read("lineHeight", console.lineHeight);
    console.visibleLines = std::max(1, console.visibleLines);
    // Written as a negated test so that NaN is replaced as well as zero and negatives; OnDrag()
    // divides by this height.
    if (!(console.lineHeight > 0)) console.lineHeight = 34;
}

void DebugConsole::Awake() {
    engine::Node& root = GetNode();
    m_panel = FindChildNode(root, "Panel");
    m_lines = FindControl<engine::Text>(root, "Panel/Viewport/txtLines");
    m_title = FindControl<engine::Text>(root, "Panel/txtTitle");
    m_channelText = FindControl<engine::Text>(root, "Panel/btnChannel/Text");
    m_btnChannel = FindControl<engine::Button>(root, "Panel/btnChannel");
    m_btnClose = FindControl<engine::Button>(root, "Panel/btnClose");
    if (m_btnChannel) m_btnChannel->OnClick().AddListener([this] { NextChannel(); }, this);
    if (m_btnClose) m_btnClose->OnClick().AddListener([this] { SetShown(false); }, this);
    // The console waits for its key: with the flag on, the screens stay uncovered until asked.
    if (m_panel) m_panel->SetActive(false);
    m_dirty = true;
}

bool DebugConsole::Shown() const {
    return m_panel != nullptr && m_panel->ActiveSelf();
}

void DebugConsole::SetShown(bool shown) {
    if (!m_panel || m_panel->ActiveSelf() == shown) return;
    m_panel->SetActive(shown);
    if (shown) Refresh(true);
}

void DebugConsole::SetChannel(std::string_view channel) {
    if (channel == m_channel) return;
    m_channel.assign(channel.data(), channel.size());
    m_scroll = 0;
    // With zero here, Refresh() counts no line as newly arrived.
    m_seenTotal = 0;  // rebuild the filter
    Refresh(true);
}

void DebugConsole::NextChannel() {
    const engine::LogHistory& history = engine::log::Recent();
    std::vector<std::string> channels;
    for (int i = 0; i < history.Size(); ++i) {
        const std::string& channel = history.At(i).channel;
        if (std::find(channels.begin(), channels.end(), channel) == channels.end())
            channels.push_back(channel);
    }
    std::sort(channels.begin(), channels.end());
    // The first channel after the current one; past the last (or with none), all again.
    const auto next = std::upper_bound(channels.begin(), channels.end(), m_channel);
    // With channels audio, net and ui, the current net leads to ui, and ui leads back to all. A
    // current channel that the log no longer holds still works, since upper_bound needs only its
    // sorted place.
    SetChannel(m_channel.empty() ? (channels.empty() ? "" : channels.front())
                                 : (next == channels.end() ? "" : *next));
}

void DebugConsole::ScrollBy(int lines) {
    // The furthest offset still fills the view: 50 filtered lines with 20 visible allow 30. If all
    // lines fit, it is 0.
    const int most = std::max(0, FilteredCount() - visibleLines);
    const int scroll = std::clamp(m_scroll + lines, 0, most);
    if (scroll == m_scroll) return;
    m_scroll = scroll;
    // Needed because Refresh(false) writes nothing when the log has not grown and the flag is
    // clear.
    m_dirty = true;
    Refresh(false);
}

void DebugConsole::OnScroll(engine::PointerEventData& data) {
    // Away from the user goes back to older lines.
    ScrollBy(static_cast<int>(std::lround(data.scrollDelta.y)) * WHEEL_LINES);
}

void DebugConsole::OnDrag(engine::PointerEventData& data) {
    // Dragging down pulls older lines into view, as a list that hangs from its newest line.
    const float scale = engine::UI().ScaleFactor();
    // The movement is divided by the UI scale to get the reference units that lineHeight is in.
    m_dragRest += (scale > 0 ? data.delta.y / scale : data.delta.y);
    const int lines = static_cast<int>(m_dragRest / lineHeight);
    if (lines == 0) return;
    // The remainder is kept so slow drags add up. At height 34, a drag of 80 units moves 2 lines
    // and leaves 12. The cast truncates toward zero, so the other direction mirrors this.
    m_dragRest -= static_cast<float>(lines) * lineHeight;
    ScrollBy(-lines);
}

void DebugConsole::Update() {
    // Keys are read even while the panel is hidden, otherwise the console could not be brought
    // back.
    for (const engine::KeyEvent& key : engine::GetInput().KeyEvents()) {
        if (key.down && key.key == TOGGLE_KEY) Toggle();
    }
    if (Shown()) Refresh(false);
}

void DebugConsole::Refresh(bool force) {
    const engine::LogHistory& history = engine::log::Recent();
    if (force || history.Total() != m_seenTotal) {
        // Lines that arrived since the last build, at the end of the history.
        const std::uint64_t arrived = m_seenTotal == 0 ? 0 : history.Total() - m_seenTotal;
        // With 100 lines held, a total of 110 and 105 seen before, 5 lines arrived, so positions
        // 95 to 99 are new. The minimum keeps this from going below 0 when more arrived than the
        // history holds.
        const int firstNew =
            history.Size() - static_cast<int>(std::min<std::uint64_t>(arrived, history.Size()));
        int newMatching = 0;
        m_filtered.clear();
        for (int i = 0; i < history.Size(); ++i) {
            if (!m_channel.empty() && history.At(i).channel != m_channel) continue;
            m_filtered.push_back(i);
            if (i >= firstNew) ++newMatching;
        }
        m_seenTotal = history.Total();
        // A scrolled-back view keeps its lines in place; at the bottom it follows the newest.
        if (m_scroll > 0) m_scroll += newMatching;
        // Clamped after the shift, as the filtered list may now be shorter than the offset
        // assumes.
        m_scroll = std::clamp(m_scroll, 0, std::max(0, FilteredCount() - visibleLines));
        m_dirty = true;
    }
    if (!m_dirty) return;
    m_dirty = false;
    WriteText();
    WriteTitle();
}

void DebugConsole::WriteText() {
    const engine::LogHistory& history = engine::log::Recent();
    // With 50 filtered lines, 20 visible and an offset of 5, this writes positions 25 to 44. It
    // relies on Refresh() having clamped the offset and rebuilt the positions for the current log.
    const int end = FilteredCount() - m_scroll;
    const int begin = std::max(0, end - visibleLines);
    m_text.clear();
    for (int i = begin; i < end; ++i) {
        const engine::LogLine& line = history.At(m_filtered[static_cast<size_t>(i)]);
        if (i > begin) m_text += '\n';
        m_text += LevelColor(line.level);
        AppendPlain(m_text, line.channel);
        m_text += ": ";
        AppendPlain(m_text, line.text);
        m_text += "</color>";
    }
    if (m_lines) m_lines->SetText(m_text);
}

void DebugConsole::WriteTitle() {
    const std::string channel = m_channel.empty() ? "all" : m_channel;
    if (m_channelText) m_channelText->SetText(channel);
    if (!m_title) return;
    const int count = FilteredCount();
    std::string title = "Log: " + std::to_string(count) + (count == 1 ? " line" : " lines");
    // The offset is also the number of filtered lines below the view, giving for example "Log: 50
    // lines, 5 newer below".
    if (m_scroll > 0) title += ", " + std::to_string(m_scroll) + " newer below";
    m_title->SetText(title);
}
