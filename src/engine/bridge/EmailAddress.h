#pragma once
// Checks that a text typed by a player is a plausible e-mail address before it leaves the program:
// one "@", a local part of at most 64 characters from the usual set without leading, trailing or
// doubled dots, a domain of at least two labels (letters, digits, inner hyphens, each at most 63
// characters) ending in a label of at least two letters, and at most 254 characters in all. No
// spaces or control characters anywhere. Deliberately stricter than the mail standard: quoted local
// parts and address literals are refused.

#include <string_view>

namespace engine {

bool IsValidEmailAddress(std::string_view address);

}  // namespace engine
