/*
 * Masks raw text in two passes without parsing it as JSON, so malformed replies go through as
 * well. The first pass walks the string literals and, where one is followed by a colon and its
 * name counts as secret, replaces the value. The second searches the result for e-mail addresses,
 * which catches those in free text or under harmless names.
 */
#include "engine/bridge/LogMask.h"

#include <array>
#include <cctype>

namespace engine {

namespace {

char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool IsLocalChar(char c) {
    if (std::isalnum(static_cast<unsigned char>(c))) return true;
    static constexpr std::string_view kSpecial = ".!#$%&'*+/=?^_`{|}~-";
    return kSpecial.find(c) != std::string_view::npos;
}

bool IsDomainChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Index just past the string literal that opens at `open` (a '"'); the text's end when the
// literal is not closed.
std::size_t StringEnd(std::string_view text, std::size_t open) {
    for (std::size_t i = open + 1; i < text.size(); ++i) {
        if (text[i] == '\\') {
            // Steps over the escaped character, so an escaped quote does not end the literal.
            ++i;
        } else if (text[i] == '"') {
            return i + 1;
        }
    }
    return text.size();
}

std::size_t SkipSpace(std::string_view text, std::size_t i) {
    while (i < text.size() && IsSpace(text[i])) ++i;
    return i;
}

// Pass 1: values of secret members.
std::string MaskMembers(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '"') {
            out += text[i++];
            continue;
        }
        const std::size_t end = StringEnd(text, i);
        // Strips both quotes: for "key" in quotes starting at 0, end is 5 and the name has 3
        // characters. A lone quote at the end of the text has no closing one, and the test keeps
        // the unsigned length from wrapping around.
        const std::string_view name = text.substr(i + 1, end > i + 1 ? end - i - 2 : 0);
        out.append(text.substr(i, end - i));
        i = end;
        const std::size_t colon = SkipSpace(text, i);
        // A literal without a colon after it is a value or an array element. Since i stays just
        // behind the literal, the main loop copies any skipped space.
        if (colon >= text.size() || text[colon] != ':' || !IsSecretName(name)) continue;
        const std::size_t value = SkipSpace(text, colon + 1);
        out.append(text.substr(i, value - i));
        i = value;
        if (i >= text.size()) break;
        if (text[i] == '"') {
            const std::size_t valueEnd = StringEnd(text, i);
            // An empty value stays empty, so the log still shows that nothing was sent.
            out += valueEnd - i > 2 ? "\"***\"" : "\"\"";
            i = valueEnd;
            continue;
        }
        if (text[i] == '{' || text[i] == '[') continue;  // nested members are looked at one by one
        std::size_t bareEnd = i;
        while (bareEnd < text.size() && text[bareEnd] != ',' && text[bareEnd] != '}' &&
               text[bareEnd] != ']' && !IsSpace(text[bareEnd]))
            ++bareEnd;
        const std::string_view bare = text.substr(i, bareEnd - i);
        // Numbers and other unquoted values are hidden, while null, true and false stay readable.
        out += bare == "null" || bare == "true" || bare == "false" ? std::string(bare) : std::string("***");
        i = bareEnd;
    }
    return out;
}

// Pass 2: e-mail addresses anywhere.
std::string MaskAddresses(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // Everything before this index is already in the output; the backward walk below stops at it
    // so that no text is written twice.
    std::size_t copied = 0;
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
        if (at < copied) continue;
        std::size_t begin = at;
        while (begin > copied && IsLocalChar(text[begin - 1])) --begin;
        std::size_t end = at + 1;
        while (end < text.size() && IsDomainChar(text[end])) ++end;
        while (end > at + 1 && (text[end - 1] == '.' || text[end - 1] == '-')) --end;
        const std::string_view domain(text.data() + at + 1, end - at - 1);
        const std::size_t dot = domain.rfind('.');
        // Text such as "@home" or "user@host" is no address here and is copied later with the text
        // around it.
        if (begin == at || dot == std::string_view::npos || dot == 0 || dot + 1 == domain.size()) continue;
        out.append(text, copied, begin - copied);
        out += MaskEmail(std::string_view(text.data() + begin, end - begin));
        copied = end;
    }
    out.append(text, copied, std::string::npos);
    return out;
}

}  // namespace

// The listed parts match anywhere in the name, so "accountId" is secret and so is "author". "key"
// must be the whole name, which leaves "keyboard" readable.
bool IsSecretName(std::string_view name) {
    std::string lower;
    for (char c : name) lower += Lower(c);
    if (lower == "key") return true;
    static constexpr std::array<std::string_view, 11> kParts = {
        "token",   "password", "passwd", "secret",  "captcha", "mail",
        "account", "apikey",   "appkey", "session", "auth",
    };
    for (std::string_view part : kParts) {
        if (lower.find(part) != std::string::npos) return true;
    }
    return lower.find("credential") != std::string::npos;
}

std::string MaskEmail(std::string_view address) {
    const std::size_t at = address.find('@');
    const std::size_t dot = address.rfind('.');
    // The last dot must come after the "@": in "a.b@host" it is at 1 and the "@" at 3, so the
    // whole text is hidden.
    if (at == 0 || at == std::string_view::npos || dot == std::string_view::npos || dot < at) return "***";
    std::string out(1, address[0]);
    out += "***@***";
    out.append(address.substr(dot));
    return out;
}

// An address under a secret name is replaced entirely by the first pass; elsewhere the second
// keeps its first character and last label.
std::string MaskSecrets(std::string_view text) {
    return MaskAddresses(MaskMembers(text));
}

}  // namespace engine
