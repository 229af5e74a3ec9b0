#include "game/sdk/JsonRecord.h"

#include <cmath>
#include <limits>

#include "engine/log/Log.h"

namespace Kiva {

void JsonRecordWarning(std::string_view record, std::string_view problem) {
    engine::log::Warning("sdk", std::string(record) + " " + std::string(problem));
}

std::optional<std::int64_t> JsonInteger(const nlohmann::json& value, std::int64_t min, std::int64_t max) {
    if (value.is_number_unsigned()) {
        const std::uint64_t u = value.get<std::uint64_t>();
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

std::string ReplyShapeProblem(std::string_view text) {
    if (text.size() > kMaxReplyBytes) {
        return "reply of " + std::to_string(text.size()) + " bytes is larger than " +
               std::to_string(kMaxReplyBytes);
    }
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxReplyDepth) {
                return "reply is nested deeper than " + std::to_string(kMaxReplyDepth) + " levels";
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return {};
}

std::optional<nlohmann::json> ParseJsonText(std::string_view text, std::string_view what) {
    if (const std::string problem = ReplyShapeProblem(text); !problem.empty()) {
        JsonRecordWarning(what, problem + "; refused unread");
        return std::nullopt;
    }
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
