/*
 * Edits one line of UTF-8 text held as bytes, with the caret kept as a byte offset into it. Typed
 * and pasted text passes through the content filter and the character limit before it goes in at
 * the caret, while keys erase or move by whole characters. Each edit by the user updates the text
 * and caret first, then the child nodes, and fires the value-changed event last. Focus is
 * requested from the UI system, and the field's own flag changes when that system reports back.
 * The per-frame update shows the state again and then hides the caret for the off half of its
 * blink.
 */
#include "engine/ui/InputField.h"

#include <SDL.h>

#include <cmath>
#include <cstring>

#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/time/Clock.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace engine {
namespace {

// UTF-8 bytes after the first of a character have the form 10xxxxxx, so 0xA9 is a continuation and
// 0xC3 is not.
bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Code point starting at `i` (which moves past it); malformed bytes decode as themselves.
char32_t Decode(std::string_view s, size_t& i) {
    const auto c = static_cast<unsigned char>(s[i++]);
    // The lead byte tells how many continuation bytes should follow: 0xC3 0xA9 gives extra 1,
    // starts from 0x03 and ends as (0x03 << 6) | 0x29 = 0xE9.
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    char32_t cp = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : extra == 1 ? c & 0x1F : c;
    // A sequence cut short ends the loop early and leaves the next byte to start a new character,
    // so `i` does not run past the end.
    while (extra-- > 0 && i < s.size() && IsContinuation(static_cast<unsigned char>(s[i])))
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return cp;
}

// Counts the bytes that begin a character, so "é1" (three bytes) gives 2.
int CountCharacters(std::string_view s) {
    int n = 0;
    for (char c : s) n += IsContinuation(static_cast<unsigned char>(c)) ? 0 : 1;
    return n;
}

// Steps back over a whole character: in "aé" offset 3 goes to 1, not 2.
size_t PreviousBoundary(std::string_view s, size_t at) {
    if (at == 0) return 0;
    --at;
    while (at > 0 && IsContinuation(static_cast<unsigned char>(s[at]))) --at;
    return at;
}

// The forward counterpart: in "aé" offset 1 goes to 3. At or past the end it returns the size.
size_t NextBoundary(std::string_view s, size_t at) {
    if (at >= s.size()) return s.size();
    ++at;
    while (at < s.size() && IsContinuation(static_cast<unsigned char>(s[at]))) ++at;
    return at;
}

bool IsAsciiLetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char32_t c) {
    return c >= '0' && c <= '9';
}

}  // namespace

// The content type is not checked here; only the limit shortens the text, and it cuts between
// whole characters.
void InputField::SetTextWithoutNotify(std::string_view text) {
    std::string cut;
    cut.reserve(text.size());
    int count = 0;
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        Decode(text, i);
        // Tested before appending, so with a limit of 3 the fourth character ends the loop. A
        // limit of 0 lets everything through.
        if (m_characterLimit > 0 && count == m_characterLimit) break;
        cut.append(text.substr(start, i - start));
        ++count;
    }
    m_text = std::move(cut);
    // The caret is used as an insertion offset, and std::string::insert throws when that lies past
    // the end.
    if (m_caret > static_cast<int>(m_text.size())) m_caret = static_cast<int>(m_text.size());
    Refresh();
}

void InputField::SetText(std::string_view text) {
    // Comparing with a copy of the old text, after the cut, keeps the event for real changes:
    // "abcd" set over "abc" with a limit of 3 fires nothing.
    const std::string before = m_text;
    SetTextWithoutNotify(text);
    if (m_text != before) m_onValueChanged.Invoke(m_text);
}

void InputField::SetCaretPosition(int byteIndex) {
    byteIndex = std::clamp(byteIndex, 0, static_cast<int>(m_text.size()));
    // An offset inside a character moves back to its first byte, so 2 in "aé" becomes 1.
    while (byteIndex > 0 && byteIndex < static_cast<int>(m_text.size()) &&
           IsContinuation(static_cast<unsigned char>(m_text[byteIndex])))
        --byteIndex;
    m_caret = byteIndex;
    m_blinkStart = GameClock().UnscaledTime();
    Refresh();
}

bool InputField::IsFocused() const {
    return m_focused;
}

void InputField::ActivateInputField() {
    if (IsInteractable()) UI().SetFocus(this);
}

// The check keeps a field without the focus from taking it away from another one.
void InputField::DeactivateInputField() {
    if (m_focused) UI().SetFocus(nullptr);
}

void InputField::Focused(bool focused) {
    // A repeated notice is ignored, so end-edit fires once for each loss of focus.
    if (focused == m_focused) return;
    m_focused = focused;
    if (focused) {
        m_caret = static_cast<int>(m_text.size());
        m_blinkStart = GameClock().UnscaledTime();
    }
    Refresh();
    // Fired last, when m_focused is already false and the child nodes are up to date.
    if (!focused) m_onEndEdit.Invoke(m_text);
}

bool InputField::Accepts(char32_t c, size_t at, const std::string& text) const {
    // Control characters, tab and DEL included, are refused for every content type.
    if (c < 0x20 || c == 0x7F) return false;
    switch (m_contentType) {
        case InputContentType::Standard:
        case InputContentType::Password:
            return true;
        case InputContentType::IntegerNumber:
            // A minus sign goes in only at the very start and only once.
            return IsDigit(c) || (c == '-' && at == 0 && text.find('-') == std::string::npos);
        case InputContentType::DecimalNumber:
            return IsDigit(c) || (c == '-' && at == 0 && text.find('-') == std::string::npos) ||
                   (c == '.' && text.find('.') == std::string::npos);
        case InputContentType::Alphanumeric:
            return IsAsciiLetter(c) || IsDigit(c);
        case InputContentType::Name:
            // Code points above 0x7F pass without a letter test, so accented and non-Latin names
            // can be typed.
            return !IsDigit(c) && (c > 0x7F || IsAsciiLetter(c) || c == ' ' || c == '\'' || c == '-');
        case InputContentType::EmailAddress:
            if (IsAsciiLetter(c) || IsDigit(c)) return true;
            if (c == '@') return text.find('@') == std::string::npos;
            // The range test must come before the cast to char, which would otherwise fold larger
            // code points onto ASCII. Zero, which strchr would match at the terminator, was
            // refused above.
            return c < 0x80 && std::strchr("!#$%&'*+-/=?^_`{|}~.", static_cast<char>(c)) != nullptr;
        case InputContentType::Pin:
            return IsDigit(c);
    }
    return true;
}

std::string InputField::Filter(std::string_view typed) const {
    // Characters are checked one by one against the text as it grows, so "@" twice in one paste
    // keeps only the first.
    std::string text = m_text;
    std::string accepted;
    size_t at = static_cast<size_t>(m_caret);
    for (size_t i = 0; i < typed.size();) {
        const size_t start = i;
        const char32_t c = Decode(typed, i);
        // A refused character is skipped without dropping the rest: "1a2" pasted into an empty
        // integer field gives "12".
        if (c == '\n' || c == '\r' || !Accepts(c, at, text)) continue;
        const std::string_view piece = typed.substr(start, i - start);
        // `text` is a scratch copy; m_text stays as it is until InsertText has applied the limit.
        text.insert(at, piece);
        at += piece.size();
        accepted.append(piece);
    }
    return accepted;
}

void InputField::InsertText(std::string_view typed) {
    if (typed.empty()) return;
    std::string accepted = Filter(typed);
    // The limit comes after the filter, so refused characters use up no room. With a limit of 5
    // and 3 characters present, room is 2 and "abc" is cut to "ab". Room can be negative if the
    // limit was lowered later; then nothing goes in.
    if (m_characterLimit > 0) {
        const int room = m_characterLimit - CountCharacters(m_text);
        size_t end = 0;
        for (int n = 0; n < room && end < accepted.size(); ++n) end = NextBoundary(accepted, end);
        accepted.resize(room > 0 ? end : 0);
    }
    if (accepted.empty()) return;
    m_text.insert(static_cast<size_t>(m_caret), accepted);
    m_caret += static_cast<int>(accepted.size());
    m_blinkStart = GameClock().UnscaledTime();
    Refresh();
    m_onValueChanged.Invoke(m_text);
}

void InputField::HandleKey(const KeyEvent& key) {
    if (!key.down) return;
    const bool ctrl = (key.modifiers & (KMOD_CTRL | KMOD_GUI)) != 0;
    const bool shift = (key.modifiers & KMOD_SHIFT) != 0;
    const size_t caret = static_cast<size_t>(m_caret);
    switch (key.key) {
        case SDLK_BACKSPACE:
            if (caret > 0) {
                // Erases all bytes of the character: with "aé" and the caret at 3, from is 1 and
                // two bytes go.
                const size_t from = PreviousBoundary(m_text, caret);
                m_text.erase(from, caret - from);
                m_caret = static_cast<int>(from);
                m_blinkStart = GameClock().UnscaledTime();
                Refresh();
                m_onValueChanged.Invoke(m_text);
            }
            return;
        case SDLK_DELETE:
            if (caret < m_text.size()) {
                // The caret stays put, since only bytes after it are removed.
                m_text.erase(caret, NextBoundary(m_text, caret) - caret);
                m_blinkStart = GameClock().UnscaledTime();
                Refresh();
                m_onValueChanged.Invoke(m_text);
            }
            return;
        case SDLK_LEFT:
            SetCaretPosition(static_cast<int>(PreviousBoundary(m_text, caret)));
            return;
        case SDLK_RIGHT:
            SetCaretPosition(static_cast<int>(NextBoundary(m_text, caret)));
            return;
        case SDLK_HOME:
            SetCaretPosition(0);
            return;
        case SDLK_END:
            SetCaretPosition(static_cast<int>(m_text.size()));
            return;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_ESCAPE:
            // Esc lets go of the field and goes no further (it does not close the window too).
            if (key.key == SDLK_ESCAPE) GetInput().ConsumeBack();
            DeactivateInputField();
            return;
        case SDLK_INSERT:
            // With Shift held, Insert falls into the paste code, where the Ctrl test applies to
            // the V key alone.
            if (!shift) return;
            [[fallthrough]];
        case SDLK_v:
            if (key.key == SDLK_v && !ctrl) return;
            if (SDL_HasClipboardText()) {
                char* clip = SDL_GetClipboardText();
                if (clip) {
                    // InsertText reads the clipboard buffer through a view, so it must return
                    // before the buffer is freed.
                    InsertText(clip);
                    SDL_free(clip);
                }
            }
            return;
        case SDLK_c:
            // A password is never copied out.
            if (ctrl && m_contentType != InputContentType::Password) SDL_SetClipboardText(m_text.c_str());
            return;
        default:
            return;
    }
}

// Looked up by path on each call, so no pointer to the child is kept; null when the node or its
// Text is missing.
Text* InputField::TextComponent() const {
    if (!NodePtr()) return nullptr;
    Node* node = GetNode().Find(m_textPath);
    return node ? node->GetComponent<Text>() : nullptr;
}

void InputField::Refresh() {
    if (!NodePtr()) return;
    if (Text* text = TextComponent()) {
        // With rich text off, typed markup shows as plain characters.
        text->SetRichText(false);
        text->SetWrap(false);
        if (m_contentType == InputContentType::Password || m_contentType == InputContentType::Pin) {
            // One asterisk per character, not per byte, so "é1" shows as two.
            const std::string masked(static_cast<size_t>(CountCharacters(m_text)), '*');
            text->SetText(masked);
            // The caret's byte offset is turned into a character count, which is also the byte
            // offset in the one-byte-per-character mask. -1 hides the caret.
            text->SetCaret(m_focused ? CountCharacters(std::string_view(m_text).substr(0, m_caret)) : -1);
        } else {
            text->SetText(m_text);
            text->SetCaret(m_focused ? m_caret : -1);
        }
    }
    if (Node* placeholder = GetNode().Find(m_placeholderPath)) {
        if (auto* graphic = placeholder->GetComponent<Graphic>()) graphic->SetEnabled(m_text.empty());
    }
}

void InputField::Update() {
    Selectable::Update();
    // A field that stops being interactable while focused gives the focus up before its state is
    // shown.
    if (m_focused && !IsInteractable()) DeactivateInputField();
    Refresh();
    if (m_focused) {
        // Blink: on for 0.5 s, off for 0.5 s, solid right after the caret moved.
        const double since = GameClock().UnscaledTime() - m_blinkStart;
        // Refresh has just shown the caret, so only the off half needs work: 1.7 s after a move
        // the remainder is 0.7 and it is hidden.
        if (std::fmod(since, 1.0) >= 0.5)
            if (Text* text = TextComponent()) text->SetCaret(-1);
    }
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    // A disabled field must not go on holding the keyboard focus.
    DeactivateInputField();
}

void InputField::OnDestroy() {
    DeactivateInputField();
}

void InputField::Load(InputField& field, const Fields& fields) {
    LoadSelectable(field, fields);
    fields.Read("textComponent", field.m_textPath);
    fields.Read("placeholder", field.m_placeholderPath);
    // Read before "text" below, so that the loaded text is cut to the loaded limit.
    fields.Read("characterLimit", field.m_characterLimit);
    std::string value;
    fields.Read("contentType", value);
    static constexpr const char* kTypes[] = {"Standard", "IntegerNumber", "DecimalNumber", "Alphanumeric",
                                             "Name",     "EmailAddress",  "Password",      "Pin"};
    if (!value.empty()) {
        bool found = false;
        // The index is cast to the enum, so kTypes must keep the order and length of
        // InputContentType.
        for (int i = 0; i < 8; ++i)
            if (value == kTypes[i]) field.m_contentType = static_cast<InputContentType>(i), found = true;
        if (!found) log::Warning("ui", "unknown input content type \"" + value + "\"");
    }
    value.clear();
    fields.Read("keyboardType", value);
    static constexpr const char* kKeyboards[] = {"Default", "EmailAddress", "NumberPad", "Url", "PhonePad"};
    if (!value.empty()) {
        bool found = false;
        // The same holds for kKeyboards and KeyboardType. An unknown name leaves the current value
        // and logs a warning.
        for (int i = 0; i < 5; ++i)
            if (value == kKeyboards[i]) field.m_keyboardType = static_cast<KeyboardType>(i), found = true;
        if (!found) log::Warning("ui", "unknown keyboard type \"" + value + "\"");
    }
    // Without a "text" field the present text stays; with one, it is set without firing the event.
    if (fields.Has("text")) {
        value.clear();
        fields.Read("text", value);
        field.SetTextWithoutNotify(value);
    }
}

}  // namespace engine
