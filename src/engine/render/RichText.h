#pragma once
// Rich-text tags of UI texts: <color=NAME>, <color=#rrggbb>, <color=#rrggbbaa>, </color>, <b>, </b>.
// Tags nest; a closing tag without its opening one, an unknown tag or an unknown colour stays in the
// text as written (so a literal "<" never disappears). Named colours: red, green, blue, yellow,
// white, black, orange, cyan, magenta, grey, gray.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vec.h"

namespace engine {

struct TextRun {
    std::string text;
    bool bold = false;
    std::optional<Color> color;  // none: the text's own colour
    bool operator==(const TextRun&) const = default;
};

// Runs in text order; neighbouring runs always differ in style; no empty runs.
std::vector<TextRun> ParseRichText(std::string_view text);
// A colour name or #rrggbb / #rrggbbaa; nothing when unknown.
std::optional<Color> ParseTagColor(std::string_view value);

}  // namespace engine
