/*
 * Reads a text's settings from fields and converts its anchor to a fraction of the text's extent;
 * both depend on the numeric order of TextAnchor.
 */
#include "engine/anim/TextMesh.h"

#include <array>
#include <string_view>

#include "engine/log/Log.h"

namespace engine {
namespace {

// Must keep the order of TextAnchor, since Load casts the index found here to the enum.
constexpr std::array<std::string_view, 9> kAnchorNames = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                          "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                          "LowerLeft",  "LowerCenter",  "LowerRight"};

}  // namespace

Vec2 TextMesh::AnchorPoint() const {
    // The remainder by 3 gives the column and the quotient the row, counted from the top:
    // MiddleRight is 5, so x = 2 * 0.5 = 1 and y = 1 - 1 * 0.5 = 0.5.
    const int i = static_cast<int>(m_anchor);
    return {(i % 3) * 0.5f, 1.0f - (i / 3) * 0.5f};
}

void TextMesh::Load(TextMesh& text, const Fields& fields) {
    fields.Read("text", text.m_text);
    fields.Read("color", text.m_color);
    int fontSize = text.m_fontSize;
    fields.Read("fontSize", fontSize);
    text.SetFontSize(fontSize);
    float characterSize = text.m_characterSize;
    fields.Read("characterSize", characterSize);
    text.SetCharacterSize(characterSize);
    std::string anchor;
    fields.Read("anchor", anchor);
    if (anchor.empty()) return;
    for (size_t i = 0; i < kAnchorNames.size(); ++i) {
        if (kAnchorNames[i] == anchor) {
            text.m_anchor = static_cast<TextAnchor>(i);
            return;
        }
    }
    log::Warning("anim", "TextMesh: unknown anchor " + anchor + ", MiddleCenter used");
}

}  // namespace engine
