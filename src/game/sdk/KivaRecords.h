#pragma once
// The reward plug-in's replies as the game reads them, and the callbacks that carry them to the
// caller of a request. Member names in the JSON text equal the field names. A callback receives
// nullopt ("null") when there is no result: the bridge is not initialised, the reply was empty or
// could not be read.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/sdk/JsonRecord.h"

namespace Kiva {

struct TriggerData {
    std::string id;         // advertisement id for showAds, or offer id
    std::string type;       // "normal" (play advertisement `id`) or "excitation" (offer `price`)
    std::string kind;       // advertisement kind; "interstitial" has its own failure path
    int price = 0;          // reward offered by an "excitation" reply
    std::string eventName;  // the request's event name, echoed; selects the pending callback
};

struct TriggerReturn {
    int code = 0;  // 0: go on by data.type; 201: grant at once; other: failure
    std::optional<TriggerData> data;
};

struct ShowAdData {
    std::string eventName;
    std::string type;  // "normal" or "excitation"
};

struct ShowAdReturn {
    int code = 0;  // 0: watched, the caller grants its reward; other: failure
    std::optional<ShowAdData> data;
};

struct ExchangeReturn {
    int code = 0;  // 0: redemption accepted
};

struct ExchangeItem {
    ExchangeItem() = default;
    ExchangeItem(int amount, int status, std::int64_t time)
        : exchangeAmount(amount), exchangeStatus(status), exchangeTime(time) {}

    int exchangeAmount = 0;         // cents
    int exchangeStatus = 0;         // 0..5
    std::int64_t exchangeTime = 0;  // milliseconds since 1970-01-01 UTC
};

struct ExchangeListReturn {
    int code = 0;  // 0: the list follows
    std::optional<std::vector<ExchangeItem>> data;
};

struct CaptchaReturn {
    int code = 0;
};

using TriggerCallback = std::function<void(const std::optional<TriggerReturn>&)>;
using ShowAdCallback = std::function<void(const std::optional<ShowAdReturn>&)>;
using ExchangeCallback = std::function<void(int code)>;
using ExchangeListCallback = std::function<void(const std::optional<std::vector<ExchangeItem>>&)>;
using CaptchaCallback = std::function<void(const std::optional<CaptchaReturn>&)>;

void ReadFields(JsonRecordReader& reader, TriggerData& record);
void ReadFields(JsonRecordReader& reader, TriggerReturn& record);
void ReadFields(JsonRecordReader& reader, ShowAdData& record);
void ReadFields(JsonRecordReader& reader, ShowAdReturn& record);
void ReadFields(JsonRecordReader& reader, ExchangeReturn& record);
void ReadFields(JsonRecordReader& reader, ExchangeItem& record);
void ReadFields(JsonRecordReader& reader, ExchangeListReturn& record);
void ReadFields(JsonRecordReader& reader, CaptchaReturn& record);

// Null members are written for absent nested records, as the plug-in writes them.
nlohmann::ordered_json ToJson(const TriggerData& record);
nlohmann::ordered_json ToJson(const TriggerReturn& record);
nlohmann::ordered_json ToJson(const ShowAdData& record);
nlohmann::ordered_json ToJson(const ShowAdReturn& record);
nlohmann::ordered_json ToJson(const ExchangeReturn& record);
nlohmann::ordered_json ToJson(const ExchangeItem& record);
nlohmann::ordered_json ToJson(const ExchangeListReturn& record);
nlohmann::ordered_json ToJson(const CaptchaReturn& record);

}  // namespace Kiva
