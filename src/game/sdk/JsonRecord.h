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

#include "engine/bridge/JsonShape.h"

namespace Kiva {

class JsonRecordReader;

// A warning on channel "sdk": the record's name, then the problem.
void JsonRecordWarning(std::string_view record, std::string_view problem);

// Elements of one list read at most, and the elements with problems whose warnings are written.
inline constexpr std::size_t kMaxListRecords = 1000;
inline constexpr int kLoudListElements = 5;

// The warning budget of one list being read (game thread; lists within lists keep their own).
// NextElement before each element: false once kMaxListRecords were read. After
// kLoudListElements elements that warned, the warnings of the later ones are only counted; the
// destructor writes one line with what was left out and what was not written.
class ListWarnings {
  public:
    ListWarnings(std::string_view what, std::size_t size);
    ~ListWarnings();
    ListWarnings(const ListWarnings&) = delete;
    ListWarnings& operator=(const ListWarnings&) = delete;
    bool NextElement();

  private:
    void CloseElement();

    std::string m_what;
    std::size_t m_size;
    std::size_t m_read = 0;
    int m_loudElements = 0;
    long m_warningsAtStart = 0;  // the process count of warnings when the current element began
    bool m_wasQuiet = false;
};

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

    // Elements of a JSON array as records, in order; non-objects are left out with a warning. At
    // most kMaxListRecords elements are read, and only the first kLoudListElements elements with
    // problems write their warnings: what is left out or unwritten is summed up in one warning.
    template <class R>
    static std::vector<R> ReadRecords(const nlohmann::json& array, std::string_view what) {
        std::vector<R> out;
        ListWarnings warnings(what, array.size());
        for (const nlohmann::json& element : array) {
            if (!warnings.NextElement()) break;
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

// The shape check of every reply (size, depth) before it is parsed.
using engine::kMaxReplyBytes;
using engine::kMaxReplyDepth;
using engine::ReplyShapeProblem;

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
