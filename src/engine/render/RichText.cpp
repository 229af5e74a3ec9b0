/*
 * Turns text with inline bold and colour tags into runs of uniformly styled text. The parser scans
 * from one "<" to the next ">", appending the plain text before each tag in the style open at that
 * point, then lets a recognised tag change that style. Bold is a depth counter and colour a stack,
 * kept apart, so the two kinds of tag may overlap without nesting properly. Markup that isn't
 * recognised stays in the output as literal text, and a tag left open applies to the end.
 */
#include "engine/render/RichText.h"

#include <array>
#include <cctype>

namespace engine {
namespace {

struct NamedColor {
    std::string_view name;
    Color color;
};

constexpr std::array kNamedColors{
    NamedColor{"red", Color::Rgb(255, 0, 0)},       NamedColor{"green", Color::Rgb(0, 128, 0)},
    NamedColor{"blue", Color::Rgb(0, 0, 255)},      NamedColor{"yellow", Color::Rgb(255, 235, 4)},
    NamedColor{"white", Color::Rgb(255, 255, 255)}, NamedColor{"black", Color::Rgb(0, 0, 0)},
    NamedColor{"orange", Color::Rgb(255, 165, 0)},  NamedColor{"cyan", Color::Rgb(0, 255, 255)},
    NamedColor{"magenta", Color::Rgb(255, 0, 255)}, NamedColor{"grey", Color::Rgb(128, 128, 128)},
    NamedColor{"gray", Color::Rgb(128, 128, 128)},
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The casts matter because std::tolower is undefined for negative values, which bytes of
        // UTF-8 text can be where char is signed.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Appends to the last run when the style matches, so runs stay maximal.
void Append(std::vector<TextRun>& runs, std::string_view text, bool bold, const std::optional<Color>& color) {
    if (text.empty()) return;
    if (!runs.empty() && runs.back().bold == bold && runs.back().color == color) {
        runs.back().text += text;
        return;
    }
    // The run owns a copy of its text, so it doesn't depend on the parsed view staying alive.
    runs.push_back({std::string(text), bold, color});
}

}  // namespace

std::optional<Color> ParseTagColor(std::string_view value) {
    // The size check comes first because front and back must not be called on an empty view.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    if (!value.empty() && value[0] == '#') {
        const std::string_view hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
        // Alpha starts at 255, so six digits give an opaque colour: "#ff8000" becomes 255, 128, 0,
        // 255.
        int bytes[4] = {0, 0, 0, 255};
        for (size_t i = 0; i < hex.size(); i += 2) {
            const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            bytes[i / 2] = hi * 16 + lo;
        }
        return Color::Rgb(bytes[0], bytes[1], bytes[2], bytes[3]);
    }
    for (const auto& named : kNamedColors) {
        if (EqualsIgnoreCase(named.name, value)) return named.color;
    }
    return std::nullopt;
}

std::vector<TextRun> ParseRichText(std::string_view text) {
    std::vector<TextRun> runs;
    std::vector<Color> colors;
    int boldDepth = 0;
    // An empty result means no colour tag is open, which stays distinct from an explicit colour
    // such as white.
    auto current = [&]() -> std::optional<Color> {
        if (colors.empty()) return std::nullopt;
        return colors.back();
    };
    size_t i = 0;
    while (i < text.size()) {
        const size_t open = text.find('<', i);
        if (open == std::string_view::npos) {
            Append(runs, text.substr(i), boldDepth > 0, current());
            break;
        }
        Append(runs, text.substr(i, open - i), boldDepth > 0, current());
        const size_t close = text.find('>', open + 1);
        // Without a later ">" no further tag can be complete, so the whole remainder is text.
        if (close == std::string_view::npos) {
            Append(runs, text.substr(open), boldDepth > 0, current());
            break;
        }
        const std::string_view tag = text.substr(open + 1, close - open - 1);
        bool consumed = true;
        if (EqualsIgnoreCase(tag, "b")) {
            ++boldDepth;
        } else if (EqualsIgnoreCase(tag, "/b") && boldDepth > 0) {
            --boldDepth;
        } else if (EqualsIgnoreCase(tag, "/color") && !colors.empty()) {
            colors.pop_back();
        } else if (tag.size() > 6 && EqualsIgnoreCase(tag.substr(0, 6), "color=")) {
            if (auto color = ParseTagColor(tag.substr(6))) {
                colors.push_back(*color);
            } else {
                consumed = false;
            }
        } else {
            consumed = false;
        }
        if (consumed) {
            i = close + 1;
        } else {
            // Not a tag we know: keep the "<" as text and go on after it.
            Append(runs, "<", boldDepth > 0, current());
            // Resuming just after the "<" rather than after the ">" lets a tag inside the rejected
            // span still count: "<<b>x" gives a plain "<" and then a bold "x".
            i = open + 1;
        }
    }
    return runs;
}

}  // namespace engine
