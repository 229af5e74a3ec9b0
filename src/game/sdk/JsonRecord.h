#pragma once
// Reading the reward service's JSON records. The plug-in's text is outside input: a member is
// matched to a field by its exact name, members the record does not have are skipped, a missing
// or null member leaves the field at its default (0, empty, null), and a member of the wrong type
// does the same with a warning on channel "sdk". Nothing here throws.
//
// A record type R provides, found by argument-dependent lookup:
//   void ReadFields(Kiva::JsonRecordReader& reader, R& record);   // reader.Field("code", record.code) ...
//   nlohmann::ordered_json ToJson(const R& record);               // for replies built in the game

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace Kiva {

class JsonRecordReader;

// A warning on channel "sdk": the record's name, then the problem.
void JsonRecordWarning(std::string_view record, std::string_view problem);

template <class R>
std::optional<R> ReadRecord(const nlohmann::json& object, std::string_view record);

// Reads the members of one JSON object into a record's fields.
class JsonRecordReader {
  public:
    JsonRecordReader(const nlohmann::json& object, std::string_view record)
        : m_object(object), m_record(record) {}

    void Field(std::string_view name, int& out);
    void Field(std::string_view name, std::int64_t& out);
    void Field(std::string_view name, std::string& out);
    // A nested record: null when the member is absent, null or not an object.
    template <class R>
    void Field(std::string_view name, std::optional<R>& out) {
        const nlohmann::json* member = Member(name);
        out.reset();
        if (!member) return;
        if (!member->is_object()) {
            WrongType(name, "an object");
            return;
        }
        out = ReadRecord<R>(*member, std::string(m_record) + "." + std::string(name));
    }
    // An array of records: null when the member is absent, null or not an array; elements that
    // are not objects are left out with a warning.
    template <class R>
    void Field(std::string_view name, std::optional<std::vector<R>>& out) {
        const nlohmann::json* member = Member(name);
        out.reset();
        if (!member) return;
        if (!member->is_array()) {
            WrongType(name, "an array");
            return;
        }
        out = ReadRecords<R>(*member, std::string(m_record) + "." + std::string(name));
    }

    // Elements of a JSON array as records, in order; non-objects are left out with a warning.
    template <class R>
    static std::vector<R> ReadRecords(const nlohmann::json& array, std::string_view what) {
        std::vector<R> out;
        for (const nlohmann::json& element : array) {
            if (std::optional<R> record = ReadRecord<R>(element, what)) out.push_back(std::move(*record));
        }
        return out;
    }

  private:
    // The member, or null when it is absent or JSON null.
    const nlohmann::json* Member(std::string_view name) const;
    void WrongType(std::string_view name, std::string_view expected) const;

    const nlohmann::json& m_object;
    std::string_view m_record;
};

// An integral JSON number in [min, max] (an integer, or a float with no fraction); nullopt otherwise.
std::optional<std::int64_t> JsonInteger(const nlohmann::json& value, std::int64_t min, std::int64_t max);

// Replies beyond these are refused unread: no record of the service comes near them, and a reply
// nested without bound would exhaust the stack of every recursive reader and writer of JSON.
inline constexpr std::size_t kMaxReplyBytes = 1 << 20;
inline constexpr int kMaxReplyDepth = 64;

// Why the text is refused before parsing (too large, nested too deep); empty when its shape is sane.
// The depth counts open arrays and objects outside strings.
std::string ReplyShapeProblem(std::string_view text);

// The text parsed as JSON; nullopt (warning naming `what`) when it is not valid JSON or its shape
// is refused (ReplyShapeProblem). An empty text is not JSON either: callers that give it a meaning
// test for it first.
std::optional<nlohmann::json> ParseJsonText(std::string_view text, std::string_view what);

// One record from a JSON object; nullopt (warning) when `object` is not an object.
template <class R>
std::optional<R> ReadRecord(const nlohmann::json& object, std::string_view record) {
    if (!object.is_object()) {
        JsonRecordWarning(record, "is not a JSON object");
        return std::nullopt;
    }
    R out{};
    JsonRecordReader reader(object, record);
    ReadFields(reader, out);
    return out;
}

// The text parsed as one record; nullopt when it is empty, not valid JSON or not an object.
template <class R>
std::optional<R> ParseRecord(std::string_view text, std::string_view record) {
    if (text.empty()) return std::nullopt;
    std::optional<nlohmann::json> json = ParseJsonText(text, record);
    if (!json) return std::nullopt;
    return ReadRecord<R>(*json, record);
}

}  // namespace Kiva
