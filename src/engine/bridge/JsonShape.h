#pragma once
// The shape check of JSON text that comes from outside the program (the platform's replies, the
// reward stand-in's account file): size and nesting depth, tested on the raw text before any
// parser sees it. Texts beyond these limits are refused unread: no record exchanged with the
// platform comes near them, and a text nested without bound would exhaust the stack of every
// recursive reader and writer of JSON.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

inline constexpr std::size_t kMaxReplyBytes = 1 << 20;
inline constexpr int kMaxReplyDepth = 64;

// Why the text is refused before parsing (too large, nested too deep); empty when its shape is sane.
// The depth counts open arrays and objects outside strings.
std::string ReplyShapeProblem(std::string_view text);

}  // namespace engine
