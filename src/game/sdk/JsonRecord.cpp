/*
 * Turns JSON text into record fields. The text passes a shape check and the parser, then its
 * members are matched to fields by name, and a member that is missing or has the wrong type leaves
 * its field as it was. Problems go through one function that counts them, and a list's budget
 * object compares that count around each element to learn whether the element warned. The counters
 * are shared by nested lists, so budgets must end in the reverse order of their creation, as local
 * variables do.
 */
#include "game/sdk/JsonRecord.h"

#include <cmath>
#include <limits>

#include "engine/log/Log.h"

namespace Kiva {

namespace {

// Warnings asked for, written or not, and whether a list's budget has run out (game thread).
long s_warnings = 0;
// Nested lists add to this count as well; it is reported and cleared by a list that did not start
// out quiet.
long s_unwritten = 0;
bool s_quiet = false;

}  // namespace

void JsonRecordWarning(std::string_view record, std::string_view problem) {
    // Counted before the quiet test, so CloseElement also notices problems that are not logged.
    ++s_warnings;
    if (s_quiet) {
        ++s_unwritten;
        return;
    }
    engine::log::Warning("sdk", std::string(record) + " " + std::string(problem));
}

ListWarnings::ListWarnings(std::string_view what, std::size_t size)
    : m_what(what), m_size(size), m_warningsAtStart(s_warnings), m_wasQuiet(s_quiet) {}

void ListWarnings::CloseElement() {
    // The read count is zero on the call before the first element, which has nothing to close. An
    // element with three warnings adds one here. If elements 0, 2, 3, 7 and 9 warn, closing
    // element 9 sets the quiet flag, and later warnings are only counted.
    if (m_read > 0 && s_warnings != m_warningsAtStart && ++m_loudElements == kLoudListElements && !m_wasQuiet)
        s_quiet = true;
    m_warningsAtStart = s_warnings;
}

bool ListWarnings::NextElement() {
    CloseElement();
    // At the limit m_read stays at 1000, which lets the destructor work out how many elements were
    // skipped.
    if (m_read == kMaxListRecords) return false;
    ++m_read;
    return true;
}

ListWarnings::~ListWarnings() {
    // Closes the last element when the array ran out. After a stop at the limit this second close
    // finds no new warnings and changes nothing.
    CloseElement();
    const long unwritten = s_unwritten;
    // Restored before the summary is sent, or the summary itself would be swallowed.
    s_quiet = m_wasQuiet;
    if (m_wasQuiet) return;  // the enclosing list sums these up
    s_unwritten = 0;
    std::string summary;
    if (m_read < m_size) {
        summary = std::to_string(m_size - m_read) + " of its " + std::to_string(m_size) +
                  " elements beyond the first " + std::to_string(m_read) + " not read";
    }
    if (unwritten > 0) {
        if (!summary.empty()) summary += "; ";
        summary += std::to_string(unwritten) + " more warnings about its elements not written";
    }
    if (!summary.empty()) JsonRecordWarning(m_what, "list: " + summary);
}

std::optional<std::int64_t> JsonInteger(const nlohmann::json& value, std::int64_t min, std::int64_t max) {
    if (value.is_number_unsigned()) {
        const std::uint64_t u = value.get<std::uint64_t>();
        // Compared as unsigned, because 2^63 would turn negative if read as signed. The lower
        // bound is not tested, so min must be zero or less.
        if (u > static_cast<std::uint64_t>(max)) return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (value.is_number_integer()) {
        const std::int64_t i = value.get<std::int64_t>();
        if (i < min || i > max) return std::nullopt;
        return i;
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // The range test is on doubles, before any conversion that could overflow.
        if (!std::isfinite(d) || d != std::floor(d) || d < static_cast<double>(min) ||
            d >= static_cast<double>(max) + 1.0)
            return std::nullopt;
        return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}

std::optional<nlohmann::json> ParseJsonText(std::string_view text, std::string_view what) {
    if (const std::string problem = ReplyShapeProblem(text); !problem.empty()) {
        JsonRecordWarning(what, problem + "; refused unread");
        return std::nullopt;
    }
    // The last argument turns parse exceptions off; bad text then yields a discarded value.
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        JsonRecordWarning(what, "reply is not valid JSON");
        return std::nullopt;
    }
    return json;
}

const nlohmann::json* JsonRecordReader::Member(std::string_view name) const {
    auto it = m_object.find(name);
    if (it == m_object.end() || it->is_null()) return nullptr;
    // Points into the parsed object, so it is valid only while that object lives unchanged.
    return &*it;
}

void JsonRecordReader::WrongType(std::string_view name, std::string_view expected) const {
    JsonRecordWarning(m_record, "member " + std::string(name) + " is not " + std::string(expected) +
                                    "; the default is kept");
}

void JsonRecordReader::Field(std::string_view name, int& out) {
    const nlohmann::json* member = Member(name);
    if (!member) return;
    if (auto value = JsonInteger(*member, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())) {
        out = static_cast<int>(*value);
    } else {
        WrongType(name, "a 32-bit integer");
    }
}

void JsonRecordReader::Field(std::string_view name, std::int64_t& out) {
    const nlohmann::json* member = Member(name);
    if (!member) return;
    // Doubles represent integers exactly only up to 2^53; a float member beyond that is refused.
    constexpr std::int64_t kExact = std::int64_t{1} << 53;
    // Stored integers keep the full 64-bit range; only floats get the narrower bounds.
    const bool isFloat = member->is_number_float();
    const std::int64_t min = isFloat ? -kExact : std::numeric_limits<std::int64_t>::min();
    const std::int64_t max = isFloat ? kExact : std::numeric_limits<std::int64_t>::max();
    if (auto value = JsonInteger(*member, min, max)) {
        out = *value;
    } else {
        WrongType(name, "a 64-bit integer");
    }
}

void JsonRecordReader::Field(std::string_view name, std::string& out) {
    const nlohmann::json* member = Member(name);
    if (!member) return;
    if (member->is_string()) {
        out = member->get<std::string>();
    } else {
        WrongType(name, "a string");
    }
}

}  // namespace Kiva
