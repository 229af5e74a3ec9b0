/*
 * Lists, for each reply record, which JSON members belong to which fields, in both directions.
 * ReadRecord calls ReadFields, and the field's type picks the reader overload; nested records and
 * lists lead back to the ReadFields of their own type. ToJson builds ordered objects whose members
 * keep the order written here, and the simulated replies in KivaSDK use it to make text for the
 * real handlers.
 */
#include "game/sdk/KivaRecords.h"

namespace Kiva {

using Json = nlohmann::ordered_json;

void ReadFields(JsonRecordReader& reader, TriggerData& record) {
    reader.Field("id", record.id);
    reader.Field("type", record.type);
    reader.Field("kind", record.kind);
    reader.Field("price", record.price);
    reader.Field("eventName", record.eventName);
}

void ReadFields(JsonRecordReader& reader, TriggerReturn& record) {
    // An unreadable code leaves 0, which also means go on, so onTriggerFinished checks the code
    // separately.
    reader.Field("code", record.code);
    reader.Field("data", record.data);
}

void ReadFields(JsonRecordReader& reader, ShowAdData& record) {
    reader.Field("eventName", record.eventName);
    reader.Field("type", record.type);
}

void ReadFields(JsonRecordReader& reader, ShowAdReturn& record) {
    reader.Field("code", record.code);
    reader.Field("data", record.data);
}

void ReadFields(JsonRecordReader& reader, ExchangeReturn& record) {
    reader.Field("code", record.code);
}

void ReadFields(JsonRecordReader& reader, ExchangeItem& record) {
    reader.Field("exchangeAmount", record.exchangeAmount);
    reader.Field("exchangeStatus", record.exchangeStatus);
    // The 64-bit overload is needed here, since present-day millisecond times exceed 32 bits.
    reader.Field("exchangeTime", record.exchangeTime);
}

void ReadFields(JsonRecordReader& reader, ExchangeListReturn& record) {
    reader.Field("code", record.code);
    reader.Field("data", record.data);
}

void ReadFields(JsonRecordReader& reader, CaptchaReturn& record) {
    reader.Field("code", record.code);
}

Json ToJson(const TriggerData& record) {
    // The library makes an object of a braced list when every element is a pair that starts with a
    // string.
    return Json{{"id", record.id},
                {"type", record.type},
                {"kind", record.kind},
                {"price", record.price},
                {"eventName", record.eventName}};
}

Json ToJson(const TriggerReturn& record) {
    // A default Json is null, which the reader treats like an absent member.
    return Json{{"code", record.code}, {"data", record.data ? ToJson(*record.data) : Json()}};
}

Json ToJson(const ShowAdData& record) {
    return Json{{"eventName", record.eventName}, {"type", record.type}};
}

Json ToJson(const ShowAdReturn& record) {
    return Json{{"code", record.code}, {"data", record.data ? ToJson(*record.data) : Json()}};
}

Json ToJson(const ExchangeReturn& record) {
    return Json{{"code", record.code}};
}

Json ToJson(const ExchangeItem& record) {
    return Json{{"exchangeAmount", record.exchangeAmount},
                {"exchangeStatus", record.exchangeStatus},
                {"exchangeTime", record.exchangeTime}};
}

Json ToJson(const ExchangeListReturn& record) {
    // Starts as null, so an absent list is written as null and an empty one as [].
    Json data;
    if (record.data) {
        data = Json::array();
        for (const ExchangeItem& item : *record.data) data.push_back(ToJson(item));
    }
    return Json{{"code", record.code}, {"data", data}};
}

Json ToJson(const CaptchaReturn& record) {
    return Json{{"code", record.code}};
}

}  // namespace Kiva
