#include "plugin/DesktopRewardPlugin.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

#include "engine/bridge/EmailAddress.h"
#include "engine/bridge/JsonShape.h"
#include "engine/bridge/LogMask.h"
#include "engine/log/Log.h"
#include "engine/time/Clock.h"

namespace plugin {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kChannel = "plugin";

// Writes all of `text` to `path` and forces it to the disk; false (errno set) on any failure.
bool WriteDurably(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    for (std::size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

// Makes a rename in the folder survive a power cut; best effort.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Renames `from` to `to` unless `to` exists (whatever it is, a dangling link included); false with
// errno EEXIST when it does. The test and the rename are one step, so nothing can slip in between.
bool RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: a second name that cannot replace, then the old name goes.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

// Moves the damaged file to "<path>.bad", or "<path>.bad-2" and on when that is taken: an earlier
// damaged file is never replaced. The name it got, or empty (errno set) when it could not be moved.
std::string MoveAside(const std::string& path) {
    for (int n = 1; n <= 1000; ++n) {
        const std::string aside = n == 1 ? path + ".bad" : path + ".bad-" + std::to_string(n);
        if (RenameNoReplace(path, aside)) {
            SyncFolder(std::filesystem::path(path).parent_path());
            return aside;
        }
        if (errno != EEXIST) return {};
    }
    errno = EEXIST;
    return {};
}

// The sum or difference nearest to the exact one that an int holds: counters and balances read
// from the file may stand anywhere in the range.
int SaturatingAdd(int a, std::int64_t b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<int>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Events whose reply plays a rewarded advertisement.
const std::set<std::string, std::less<>> kAdEvents = {
    "randomBuff", "doubleGold", "newRole_minusTime", "countryLevelUp_plus", "offlineReward_plus", "goldFloat",
};
// Events whose reply offers reward points, and the price in cents.
const std::map<std::string, int, std::less<>> kOfferEvents = {{"randomPP", 50}, {"floatPP", 25}};

// Exchange answers, as the game's redemption window reads them.
constexpr int kExchangeAccepted = 0;
constexpr int kExchangeNotEligible = 401;
constexpr int kExchangeInProgress = 402;
constexpr int kExchangeBadAddress = 403;
constexpr int kExchangeBadCaptcha = 404;
constexpr int kCaptchaBadAddress = 420;
constexpr int kAdUnknown = 301;

Json Task(const char* id, int sort, int reward, int days, int country, int level, int cities, int skins,
          int buffs) {
    return Json{{"taskId", id},           {"taskSort", sort},        {"exchangeStatus", 0},
                {"rewardAmount", reward}, {"targetAmount", reward},  {"onlineDayNum", days},
                {"countryId", country},   {"countryLevel", level},   {"unlockCountry", cities},
                {"policeSkinNum", skins}, {"randomBuffTimes", buffs}};
}

// The member as an int: 0 when it is absent or not an integer, the nearest int when it is beyond
// the range.
int IntOf(const Json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end()) return 0;
    if (it->is_number_unsigned()) {
        return static_cast<int>(
            std::min<std::uint64_t>(it->get<std::uint64_t>(), std::numeric_limits<int>::max()));
    }
    if (!it->is_number_integer()) return 0;
    return static_cast<int>(std::clamp<std::int64_t>(it->get<std::int64_t>(), std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

std::string Arg(const engine::NativeArgs& args, std::size_t i) {
    return i < args.size() ? args[i] : std::string();
}

}  // namespace

DesktopRewardPlugin::DesktopRewardPlugin(RewardPluginSettings settings) : m_settings(std::move(settings)) {
    NewAccount();
    if (!m_settings.stateFile.empty()) Load();
}

void DesktopRewardPlugin::NewAccount() {
    m_state = Json{
        {"user",
         {{"userId", 100001},
          {"accountId", "desktop-100001"},
          {"adVideoNum", 0},
          {"rewardAdVideoNum", 0},
          {"dataVer", 1},
          {"rewardAmount", m_settings.startBalance},
          {"onlineDayNum", 0},
          {"policeSkinNum", 0},
          {"randomBuffTimes", 0}}},
        {"tasks",
         Json::array({Task("gift500", 1, 500, 1, 0, 5, 1, 0, 0), Task("gift1000", 2, 1000, 3, 0, 15, 1, 1, 3),
                      Task("gift2500", 3, 2500, 7, 1, 10, 2, 2, 10),
                      Task("gift5000", 4, 5000, 14, 2, 10, 3, 4, 20)})},
        {"history", Json::object()},
        {"lastOnlineDay", -1},
        {"nextId", 1},
    };
}

void DesktopRewardPlugin::Load() {
    const std::string& path = m_settings.stateFile;
    std::error_code error;
    if (!std::filesystem::exists(path, error) && !error) return;  // first run: saved on its first change
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // There but not ours to read (permissions, a folder): never written over.
        m_fileWritable = false;
        engine::log::Error(kChannel, "reward account " + path + " cannot be opened: " + std::strerror(errno) +
                                         "; this run keeps the account in memory only");
        return;
    }
    // The size first, then the depth, before any parser sees the text: a file nested without bound
    // would exhaust the stack of the reader and of every later write.
    std::string problem;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    Json loaded;
    if (!error && size > engine::kMaxReplyBytes) {
        problem = std::to_string(size) + " bytes, more than " + std::to_string(engine::kMaxReplyBytes);
    } else {
        std::stringstream text;
        text << in.rdbuf();
        problem = engine::ReplyShapeProblem(text.str());
        if (problem.empty()) loaded = Json::parse(text.str(), nullptr, false);
    }
    const bool usable = problem.empty() && loaded.is_object() && loaded.contains("user") &&
                        loaded["user"].is_object() && loaded.contains("tasks") &&
                        loaded["tasks"].is_array() && loaded.contains("history") &&
                        loaded["history"].is_object();
    if (!usable) {
        in.close();
        // The redemption history is the record of what was paid out: a new account keeps what of
        // it still reads.
        if (loaded.is_object() && loaded.contains("history") && loaded["history"].is_object()) {
            for (const auto& [taskId, entries] : loaded["history"].items()) {
                if (entries.is_array()) m_state["history"][taskId] = entries;
            }
        }
        // Kept aside for a look, never overwritten; a new account starts.
        const std::string aside = MoveAside(path);
        std::string line = "reward account " + path + " unreadable";
        if (!problem.empty()) line += " (" + problem + ")";
        if (aside.empty()) {
            m_fileWritable = false;
            line += "; it cannot be moved aside (" + std::string(std::strerror(errno)) +
                    "), so this run keeps a new account in memory only";
        } else {
            line += "; kept as " + aside + ", a new account starts";
        }
        if (!m_state["history"].empty()) line += " with the redemption history it held";
        engine::log::Error(kChannel, line);
        if (!aside.empty() && !m_state["history"].empty()) Save();
        return;
    }
    m_state = std::move(loaded);
    if (!m_state.contains("lastOnlineDay") || !m_state["lastOnlineDay"].is_number_integer())
        m_state["lastOnlineDay"] = -1;
    if (!m_state.contains("nextId") || !m_state["nextId"].is_number_integer()) m_state["nextId"] = 1;
}

void DesktopRewardPlugin::Save() const {
    if (m_settings.stateFile.empty() || !m_fileWritable) return;
    // Written whole to a temporary file and forced to the disk, then renamed over the old one: a
    // crash at any moment leaves the old account or the new one, never a part. A failed write (a
    // full disk) takes its temporary file away and leaves the old account as it was.
    const std::string temp = m_settings.stateFile + ".tmp";
    if (!WriteDurably(temp, m_state.dump(2) + '\n')) {
        const int cause = errno;
        ::unlink(temp.c_str());
        engine::log::Error(kChannel, "reward account " + m_settings.stateFile +
                                         " cannot be written: " + std::strerror(cause));
        return;
    }
    std::error_code error;
    std::filesystem::rename(temp, m_settings.stateFile, error);
    if (error) {
        ::unlink(temp.c_str());
        engine::log::Error(kChannel, "reward account " + m_settings.stateFile + ": " + error.message());
        return;
    }
    SyncFolder(std::filesystem::path(m_settings.stateFile).parent_path());
}

std::int64_t DesktopRewardPlugin::NowMs() const {
    return static_cast<std::int64_t>(std::floor(engine::GameClock().WallMilliseconds()));
}

int DesktopRewardPlugin::NextId() {
    // Ids name the offers pending in this run: past the last int they start again at 1, skipping
    // any still pending.
    int id = std::max(IntOf(m_state, "nextId"), 1);
    while (m_offers.contains("ad_" + std::to_string(id)) || m_offers.contains("offer_" + std::to_string(id)))
        id = id == std::numeric_limits<int>::max() ? 1 : id + 1;
    m_state["nextId"] = id == std::numeric_limits<int>::max() ? 1 : id + 1;
    return id;
}

std::uint32_t DesktopRewardPlugin::NextRandom() {
    // xorshift32: the stand-in needs variety, not quality.
    m_random ^= m_random << 13;
    m_random ^= m_random >> 17;
    m_random ^= m_random << 5;
    return m_random;
}

// --- calls -----------------------------------------------------------------------------------

std::optional<std::string> DesktopRewardPlugin::CallStatic(std::string_view method,
                                                           const engine::NativeArgs& args) {
    static const std::set<std::string, std::less<>> kMethods = {
        "init",    "getUserInfo", "getTaskList",  "getOnlineParams", "trigger",
        "showAds", "exchange",    "exchangeList", "sendCaptcha",     "openTermsPage",
    };
    if (!kMethods.contains(method)) return std::nullopt;
    m_calls.push_back({std::string(method), args});

    static const std::map<std::string, std::string, std::less<>> kCallbacks = {
        {"init", "onInitFinished"},     {"trigger", "onTriggerFinished"},   {"showAds", "onShowAdsFinished"},
        {"exchange", "onExchange"},     {"exchangeList", "onExchangeList"}, {"sendCaptcha", "onSendCaptcha"},
        {"openTermsPage", "onMessage"},
    };
    if (auto scripted = m_script.find(method); scripted != m_script.end() && !scripted->second.empty()) {
        const Scripted next = scripted->second.front();
        scripted->second.pop_front();
        auto callback = kCallbacks.find(method);
        if (callback == kCallbacks.end()) return next.text.value_or(std::string());
        if (next.text)
            engine::Bridge().SendMessage(m_settings.receiver, callback->second, *next.text, next.delay);
        return std::string();
    }

    if (method == "getUserInfo") return m_state["user"].dump();
    if (method == "getTaskList") return m_state["tasks"].dump();
    if (method == "getOnlineParams")
        return Json{{"adInterval", 30}, {"ppEntrance", true}, {"paramVer", 1}}.dump();
    if (method == "init") {
        Init();
    } else if (method == "trigger") {
        Trigger(Arg(args, 0));
    } else if (method == "showAds") {
        ShowAds(Arg(args, 0));
    } else if (method == "exchange") {
        const std::string captcha = Arg(args, 2);
        Exchange(Arg(args, 0), Arg(args, 1), args.size() >= 3 ? &captcha : nullptr);
    } else if (method == "exchangeList") {
        ExchangeList(Arg(args, 0));
    } else if (method == "sendCaptcha") {
        SendCaptcha(Arg(args, 0));
    } else if (method == "openTermsPage") {
        engine::log::Info(kChannel, "terms page shown");
        Reply("onMessage", Json{{"msg", "termsPageClosed"}}, m_settings.replyDelay);
    }
    return std::string();
}

void DesktopRewardPlugin::Reply(std::string_view callback, const Json& body, double delay) {
    engine::Bridge().SendMessage(m_settings.receiver, std::string(callback), body.dump(), delay);
}

void DesktopRewardPlugin::Init() {
    // A new UTC day of play counts as one more active day.
    const std::int64_t day = NowMs() / 86'400'000;
    if (day != m_state["lastOnlineDay"].get<std::int64_t>()) {
        m_state["lastOnlineDay"] = day;
        Json& user = m_state["user"];
        user["onlineDayNum"] = SaturatingAdd(IntOf(user, "onlineDayNum"), 1);
        Save();
    }
    Reply("onInitFinished", Json{{"code", 0}, {"msg", "ok"}}, m_settings.replyDelay);
}

void DesktopRewardPlugin::Trigger(const std::string& eventName) {
    Json data{{"id", ""}, {"type", "none"}, {"kind", ""}, {"price", 0}, {"eventName", eventName}};
    if (kAdEvents.contains(eventName)) {
        const std::string id = "ad_" + std::to_string(NextId());
        m_offers[id] = {eventName, "normal", 0};
        data["id"] = id;
        data["type"] = "normal";
        data["kind"] = "rewardVideo";
    } else if (auto offer = kOfferEvents.find(eventName); offer != kOfferEvents.end()) {
        const std::string id = "offer_" + std::to_string(NextId());
        m_offers[id] = {eventName, "excitation", offer->second};
        data["id"] = id;
        data["type"] = "excitation";
        data["kind"] = "rewardVideo";
        data["price"] = offer->second;
    }
    if (eventName == "randomBuff") {
        Json& user = m_state["user"];
        user["randomBuffTimes"] = SaturatingAdd(IntOf(user, "randomBuffTimes"), 1);
    }
    Save();
    Reply("onTriggerFinished", Json{{"code", 0}, {"data", data}}, m_settings.replyDelay);
}

void DesktopRewardPlugin::ShowAds(const std::string& adId) {
    auto offer = m_offers.find(adId);
    if (offer == m_offers.end()) {
        Reply("onShowAdsFinished", Json{{"code", kAdUnknown}, {"data", {{"eventName", ""}, {"type", ""}}}},
              m_settings.replyDelay);
        return;
    }
    const Offer watched = offer->second;
    m_offers.erase(offer);
    Json& user = m_state["user"];
    user["adVideoNum"] = SaturatingAdd(IntOf(user, "adVideoNum"), 1);
    user["rewardAdVideoNum"] = SaturatingAdd(IntOf(user, "rewardAdVideoNum"), 1);
    if (watched.type == "excitation")
        user["rewardAmount"] = SaturatingAdd(IntOf(user, "rewardAmount"), watched.price);
    Save();
    Reply("onShowAdsFinished",
          Json{{"code", 0}, {"data", {{"eventName", watched.eventName}, {"type", watched.type}}}},
          m_settings.adSeconds);
}

Json* DesktopRewardPlugin::FindTask(const std::string& taskId) {
    for (Json& task : m_state["tasks"]) {
        auto id = task.find("taskId");
        if (id != task.end() && id->is_string() && id->get<std::string>() == taskId) return &task;
    }
    return nullptr;
}

void DesktopRewardPlugin::Exchange(const std::string& account, const std::string& taskId,
                                   const std::string* captcha) {
    int code = kExchangeAccepted;
    Json* task = FindTask(taskId);
    Json& user = m_state["user"];
    if (!engine::IsValidEmailAddress(account)) {
        code = kExchangeBadAddress;
    } else if (captcha && (m_captcha.find(account) == m_captcha.end() || m_captcha[account] != *captcha)) {
        code = kExchangeBadCaptcha;
    } else if (!task) {
        code = kExchangeNotEligible;
    } else if (const int status = IntOf(*task, "exchangeStatus"); status != 0 && status != 3) {
        code = kExchangeInProgress;
    } else if (IntOf(*task, "targetAmount") <= 0 ||
               IntOf(user, "rewardAmount") < IntOf(*task, "targetAmount")) {
        code = kExchangeNotEligible;  // a task that costs nothing is not one the service offers
    }
    if (code == kExchangeAccepted) {
        user["rewardAmount"] =
            SaturatingAdd(IntOf(user, "rewardAmount"), -std::int64_t{IntOf(*task, "targetAmount")});
        (*task)["exchangeStatus"] = 1;
        Json& entries = m_state["history"][taskId];
        if (!entries.is_array()) entries = Json::array();
        entries.push_back(Json{{"exchangeAmount", IntOf(*task, "rewardAmount")},
                               {"exchangeStatus", 1},
                               {"exchangeTime", NowMs()}});
        m_captcha.erase(account);
        Save();
    }
    engine::log::Info(kChannel, "exchange of " + taskId + " for " + engine::MaskEmail(account) + ": code " +
                                    std::to_string(code));
    Reply("onExchange", Json{{"code", code}}, m_settings.replyDelay);
}

void DesktopRewardPlugin::ExchangeList(const std::string& taskId) {
    const Json& history = m_state["history"];
    auto entries = history.find(taskId);
    Json list = entries != history.end() && entries->is_array() ? *entries : Json::array();
    Reply("onExchangeList", Json{{"code", 0}, {"data", list}}, m_settings.replyDelay);
}

void DesktopRewardPlugin::SendCaptcha(const std::string& account) {
    if (!engine::IsValidEmailAddress(account)) {
        Reply("onSendCaptcha", Json{{"code", kCaptchaBadAddress}}, m_settings.replyDelay);
        return;
    }
    const std::string code = std::to_string(100000 + NextRandom() % 900000);
    m_captcha[account] = code;
    engine::log::Info(kChannel, "verification code sent to " + engine::MaskEmail(account));
    Reply("onSendCaptcha", Json{{"code", 0}}, m_settings.replyDelay);
}

// --- scripting -------------------------------------------------------------------------------

void DesktopRewardPlugin::QueueReply(std::string method, std::string text, double delay) {
    m_script[std::move(method)].push_back({std::move(text), delay});
}

void DesktopRewardPlugin::QueueSilence(std::string method) {
    m_script[std::move(method)].push_back({std::nullopt, 0});
}

int DesktopRewardPlugin::Balance() const {
    return IntOf(m_state["user"], "rewardAmount");
}

void DesktopRewardPlugin::SetBalance(int cents) {
    m_state["user"]["rewardAmount"] = cents;
    Save();
}

std::string DesktopRewardPlugin::PendingCaptcha(const std::string& account) const {
    auto it = m_captcha.find(account);
    return it == m_captcha.end() ? std::string() : it->second;
}

std::shared_ptr<DesktopRewardPlugin> InstallDesktopRewardPlugin(RewardPluginSettings settings) {
    auto stand_in = std::make_shared<DesktopRewardPlugin>(std::move(settings));
    engine::Bridge().RegisterClass(std::string(kRewardPluginClass), stand_in);
    return stand_in;
}

}  // namespace plugin
