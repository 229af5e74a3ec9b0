#pragma once
// A single-line text entry. A pointer press on it gives it the keyboard focus (and starts SDL text
// input); a press anywhere else, Return or Escape takes it away. While focused it takes the frame's
// typed text at the caret, then its keys: Backspace, Delete, Left, Right, Home, End, Ctrl+V and
// Shift+Insert paste (the SDL clipboard, newlines dropped), Ctrl+C copies the whole text. The
// content type filters typed and pasted characters (e-mail, numbers, PIN) and masks passwords; the
// keyboard type is only a hint (desktop keyboards have one layout).
//
// The field shows its text in the child Text "Text" (rich text off) and a placeholder in the child
// "Placeholder", enabled while the text is empty.

#include <string>
#include <string_view>

#include "engine/scene/Fields.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Text;
struct KeyEvent;

enum class InputContentType {
    Standard,
    IntegerNumber,
    DecimalNumber,
    Alphanumeric,
    Name,
    EmailAddress,
    Password,
    Pin
};
enum class KeyboardType { Default, EmailAddress, NumberPad, Url, PhonePad };

class InputField : public Selectable {
  public:
    const std::string& GetText() const { return m_text; }
    // Sets the text (cut to the character limit) and notifies when it changed.
    void SetText(std::string_view text);
    void SetTextWithoutNotify(std::string_view text);
    UIEvent<const std::string&>& OnValueChanged() { return m_onValueChanged; }
    // When the field loses the focus, with its text.
    UIEvent<const std::string&>& OnEndEdit() { return m_onEndEdit; }

    InputContentType ContentType() const { return m_contentType; }
    void SetContentType(InputContentType type) { m_contentType = type; }
    KeyboardType GetKeyboardType() const { return m_keyboardType; }
    void SetKeyboardType(KeyboardType type) { m_keyboardType = type; }
    // Characters (not bytes); 0 is no limit.
    int CharacterLimit() const { return m_characterLimit; }
    void SetCharacterLimit(int limit) { m_characterLimit = limit < 0 ? 0 : limit; }
    // Caret before this byte of the text.
    int CaretPosition() const { return m_caret; }
    void SetCaretPosition(int byteIndex);

    bool IsFocused() const;
    void ActivateInputField();
    void DeactivateInputField();

    // Focused-field input, called by the event system.
    void InsertText(std::string_view typed);
    void HandleKey(const KeyEvent& key);

    // Fields: text, textComponent (child path, default "Text"), placeholder (child path, default
    // "Placeholder"), characterLimit, contentType ("Standard", "IntegerNumber", "DecimalNumber",
    // "Alphanumeric", "Name", "EmailAddress", "Password", "Pin"), keyboardType ("Default",
    // "EmailAddress", "NumberPad", "Url", "PhonePad"), plus the selectable fields.
    static void Load(InputField& field, const Fields& fields);

  protected:
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class UISystem;
    void Focused(bool focused);  // from the event system
    // Whether `c` may go in at byte `at` of `text`.
    bool Accepts(char32_t c, size_t at, const std::string& text) const;
    std::string Filter(std::string_view typed) const;
    void Refresh();
    Text* TextComponent() const;

    std::string m_text;
    std::string m_textPath = "Text";
    std::string m_placeholderPath = "Placeholder";
    InputContentType m_contentType = InputContentType::Standard;
    KeyboardType m_keyboardType = KeyboardType::Default;
    int m_characterLimit = 0;
    int m_caret = 0;
    bool m_focused = false;
    double m_blinkStart = 0;  // unscaled time when the caret last moved (it shows solid then)
    UIEvent<const std::string&> m_onValueChanged;
    UIEvent<const std::string&> m_onEndEdit;
};

}  // namespace engine
