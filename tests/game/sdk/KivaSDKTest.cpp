// The bridge to the reward plug-in: start and init, the request table, callback bookkeeping by
// event name and by slot, replies that are empty, malformed or missing fields, answers while not
// initialised or when the plug-in cannot be reached, e-mail checks and masked logs.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "SdkFixture.h"
#include "game/core/CSExt.h"

namespace {

using Kiva::ExchangeItem;
using Kiva::ShowAdReturn;
using Kiva::TriggerReturn;

class KivaSDKTest : public SdkFixture {};

// A reply to hand straight to onTriggerFinished. The event name matters most, since it picks the
// waiting callback. TriggerReply(202, "goldFloat") is a failure for goldFloat with id ad7, type
// normal and price 120.
std::string TriggerReply(int code, const std::string& eventName, const std::string& type = "normal") {
    return R"({"code":)" + std::to_string(code) + R"(,"data":{"id":"ad7","type":")" + type +
           R"(","kind":"rewardVideo","price":120,"eventName":")" + eventName + R"("}})";
}

TEST_F(KivaSDKTest, StartingBecomesTheInstanceAsksForInitAndASuccessfulReplyOpensTheEntrance) {
    engine::Node* node = engine::CurrentScene().CreateNode("KivaSDK");
    auto* component = node->AddComponent<Kiva::KivaSDK>();
    EXPECT_EQ(Kiva::KivaSDK::Instance(), nullptr);  // not before it starts
    // Two separate states: IsInitSucc lets requests go out and is already true before any reply,
    // while showPPEntrance waits for a successful init reply.
    EXPECT_TRUE(component->IsInitSucc());
    EXPECT_FALSE(component->showPPEntrance());
    Frames(1);
    EXPECT_EQ(Kiva::KivaSDK::Instance(), component);
    EXPECT_TRUE(node->KeptOnLoad());
    EXPECT_EQ(CallsOf("init").size(), 1u);
    // The positions of the log lines are compared below to check the order of the steps, so the
    // first one must have been found at all.
    const int start = log.IndexOf("开始初始化SDK");
    EXPECT_GE(start, 0);
    EXPECT_GT(log.IndexOf("CallJava function init start, params: "), start);
    EXPECT_GT(log.IndexOf("CallJava function init end"), start);
    // The reply was queued by the call and handed on after it returned, at the end of the frame.
    EXPECT_GT(log.IndexOf("初始化SDK结束回调，data: {\"code\":0"), log.IndexOf("CallJava function init end"));
    EXPECT_TRUE(log.Contains("初始化SDK成功"));
    EXPECT_TRUE(component->showPPEntrance());
    // The instance must not outlive its component. The check comes a frame after Destroy, when the
    // node is gone.
    node->Destroy();
    Frames(1);
    EXPECT_EQ(Kiva::KivaSDK::Instance(), nullptr);
}

TEST_F(KivaSDKTest, InitFailuresLogTheCodeAndKeepTheEntranceHidden) {
    struct Case {
        const char* reply;
        const char* line;
    };
    // Only a number equal to 0 is a success. The text "0" is refused and logged with its quotes,
    // 0.5 must not be cut down to 0, and a reply without a readable code is logged as null.
    const Case cases[] = {
        {R"({"code":3})", "初始化SDK失败, code: 3"},
        {R"({"code":"0"})", "初始化SDK失败, code: \"0\""},
        {R"({"code":0.5})", "初始化SDK失败, code: 0.5"},
        {R"({"msg":"no code"})", "初始化SDK失败, code: null"},
        {"not json", "初始化SDK失败, code: null"},
        {"", "初始化SDK失败, code: null"},
        {"[0]", "初始化SDK失败, code: null"},
    };
    Kiva::KivaSDK& kiva = StartSdk(false);
    for (const Case& c : cases) {
        log.Clear();
        // Called directly, so every reply is judged at once and on the same component. The
        // entrance stays closed from row to row.
        kiva.onInitFinished(c.reply);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.line)) << c.reply;
        EXPECT_FALSE(kiva.showPPEntrance()) << c.reply;
        EXPECT_TRUE(kiva.IsInitSucc());  // requests still go out
    }
    // 0.0 equals 0, so it opens the entrance, in contrast to 0.5 above.
    kiva.onInitFinished(R"({"code":0.0})");
    EXPECT_TRUE(kiva.showPPEntrance());
}

TEST_F(KivaSDKTest, RepliesTooDeepOrTooLargeAreRefusedUnreadByEveryCallback) {
    // 60,000 nested arrays inside an object, far past the 64 levels a reply may have. The text of
    // `large` is harmless in shape but exceeds the size limit, because its frame comes on top of
    // kMaxReplyBytes letters.
    const std::string deep = R"({"code":)" + std::string(60000, '[') + "0" + std::string(60000, ']') + "}";
    const std::string large = R"({"code":0,"msg":")" + std::string(Kiva::kMaxReplyBytes, 'x') + R"("})";
    Kiva::KivaSDK& kiva = StartSdk(false);
    for (const std::string* reply : {&deep, &large}) {
        log.Clear();
        kiva.onInitFinished(*reply);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "refused unread"));
        // A refused reply counts as one without a code, so init fails in the ordinary way.
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "初始化SDK失败, code: null"));
        EXPECT_FALSE(kiva.showPPEntrance());
        // The five callbacks share one signature, which lets a single loop run them through a
        // pointer to member.
        for (auto callback :
             {&Kiva::KivaSDK::onTriggerFinished, &Kiva::KivaSDK::onShowAdsFinished,
              &Kiva::KivaSDK::onExchange, &Kiva::KivaSDK::onExchangeList, &Kiva::KivaSDK::onSendCaptcha}) {
            // Cleared each time, so that every callback has to write the warning itself.
            log.Clear();
            (kiva.*callback)(*reply);
            EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "refused unread"));
        }
        // The reply's log line holds its head only.
        for (const engine::LogLine& line : log.Lines()) EXPECT_LT(line.text.size(), 4096u);
    }
}

TEST_F(KivaSDKTest, ALongListIsReadUpToItsCapWithItsWarningsSummedUpInOneLine) {
    Kiva::KivaSDK& kiva = StartSdk();
    // Builds a successful list reply with n copies of an element, putting a comma before each but
    // the first: list(2, "0") gives {"code":0,"data":[0,0]}.
    const auto list = [](int n, const std::string& element) {
        std::string text = R"({"code":0,"data":[)";
        for (int i = 0; i < n; ++i) text += (i ? "," : "") + element;
        return text + "]}";
    };
    const std::string item = R"({"exchangeAmount":500,"exchangeStatus":1,"exchangeTime":1})";
    // The summaries follow from the caps. Of 300,000 elements 1000 are read and 299,000 are not.
    // The 1000 bad ones would warn once each, but just the first five do, which leaves 995. In the
    // second row 100 elements with two bad members make 200 warnings, of which the first five
    // elements write ten, leaving 190. Those elements still count as items, as bad members fall
    // back to defaults. The summary itself adds one to each count.
    const struct {
        const char* what;
        std::string reply;
        std::size_t items;
        int warnings;  // on channel "sdk", the summary included
        const char* summary;
    } rows[] = {
        {"300,000 bad elements", list(300'000, "0"), 0, Kiva::kLoudListElements + 1,
         "299000 of its 300000 elements beyond the first 1000 not read; 995 more warnings"},
        {"elements with members of the wrong type", list(100, R"({"exchangeAmount":"x","exchangeTime":"y"})"),
         100, 2 * Kiva::kLoudListElements + 1, "190 more warnings about its elements not written"},
        {"3,000 good elements", list(3000, item), Kiva::kMaxListRecords, 1,
         "2000 of its 3000 elements beyond the first 1000 not read"},
        {"a short sound list", list(2, item), 2, 0, ""},
    };
    for (const auto& row : rows) {
        log.Clear();
        std::optional<std::vector<Kiva::ExchangeItem>> got;
        // Set again for each row, because a reply uses up the callback in the slot.
        kiva.exchangeListCb = [&](const auto& items) { got = items; };
        kiva.onExchangeList(row.reply);
        ASSERT_TRUE(got.has_value()) << row.what;
        EXPECT_EQ(got->size(), row.items) << row.what;
        // Counts warnings of the bridge's own channel, so lines from other channels do not change
        // the result.
        int warnings = 0;
        for (const engine::LogLine& line : log.Lines())
            warnings += line.level == engine::LogLevel::Warning && line.channel == "sdk";
        EXPECT_EQ(warnings, row.warnings) << row.what;
        // An empty summary stands for a list that needs none, and the warning count of 0 above
        // already covers it.
        if (*row.summary) {
            EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, row.summary)) << row.what;
        }
    }
    // The budget is the list's own: the next reply warns again.
    log.Clear();
    kiva.exchangeListCb = [](const auto&) {};
    kiva.onExchangeList(list(2, "0"));
    // Two bad elements give two full warnings. Had the budget used up by the long lists carried
    // over, they would be missing.
    EXPECT_EQ(log.Count("ExchangeItem is not a JSON object"), 2);
}

TEST_F(KivaSDKTest, ReplyShapes) {
    // Both limits are inclusive: 64 levels pass and 65 do not, kMaxReplyBytes passes and one byte
    // more does not. In the fourth row an escaped quote comes before the braces. It does not end
    // the string, so the braces still do not count.
    const struct {
        std::string text;
        bool refused;
    } rows[] = {
        {std::string(64, '[') + std::string(64, ']'), false},
        {std::string(65, '[') + std::string(65, ']'), true},
        {"{\"a\":\"" + std::string(100, '[') + "\"}", false},  // brackets in a string do not count
        {"{\"a\":\"\\\"" + std::string(100, '{') + "\"}", false},
        {std::string(Kiva::kMaxReplyBytes, ' '), false},
        {std::string(Kiva::kMaxReplyBytes + 1, ' '), true},
    };
    for (const auto& row : rows) {
        // An empty problem text means the reply is accepted. The message shows just the first 80
        // characters, as some rows are very large.
        EXPECT_EQ(!Kiva::ReplyShapeProblem(row.text).empty(), row.refused) << row.text.substr(0, 80);
    }
}

TEST_F(KivaSDKTest, CallIdsCountUpFromOne) {
    Kiva::KivaSDK& kiva = StartSdk();
    // The init request made while starting takes no id, so the first one asked for is still call1.
    EXPECT_EQ(kiva.newCallId(), "call1");
    EXPECT_EQ(kiva.newCallId(), "call2");
}

TEST_F(KivaSDKTest, TriggerCallbacksAreMatchedByEventName) {
    Kiva::KivaSDK& kiva = StartSdk();
    // One silence for each of the four triggers, so the replies given by hand below are the ones
    // that arrive.
    for (int i = 0; i < 4; ++i) stand_in->QueueSilence("trigger");
    std::vector<std::string> got;
    // The returned callback keeps its own copy of `who`, because the argument is gone by the time
    // a reply comes. An entry reads like float:202.
    auto record = [&got](const std::string& who) {
        return [&got, who](const std::optional<TriggerReturn>& ret) {
            got.push_back(who + ":" + (ret ? std::to_string(ret->code) : "null"));
        };
    };
    // The same name twice: the second callback replaces the first. Two more names side by side,
    // answered in the other order.
    kiva.trigger("doubleGold", "{}", record("first"));
    kiva.trigger("doubleGold", "{}", record("second"));
    kiva.trigger("randomBuff", "{}", record("buff"));
    kiva.trigger("goldFloat", "{}", record("float"));
    // The last event asked for is answered first, which works because the name in the reply finds
    // the callback, not the order of the requests.
    kiva.onTriggerFinished(TriggerReply(202, "goldFloat"));
    kiva.onTriggerFinished(TriggerReply(0, "doubleGold"));
    kiva.onTriggerFinished(TriggerReply(0, "doubleGold"));  // logged, no callback left
    kiva.onTriggerFinished("");                             // ignored, entry kept
    kiva.onTriggerFinished(TriggerReply(201, "randomBuff"));
    // No callback waits under this name, so the reply changes nothing beyond the log.
    kiva.onTriggerFinished(TriggerReply(0, "neverAsked"));
    // "first" does not appear at all: the second request for doubleGold took its place, and it is
    // not told about it.
    EXPECT_EQ(got, (std::vector<std::string>{"float:202", "second:0", "buff:201"}));
    EXPECT_TRUE(kiva.triggerCallbacks.empty());
    // All six replies are logged, including the empty one and the two that found no callback.
    EXPECT_EQ(log.Count("onTriggerFinished 回调，data: "), 6);
    EXPECT_EQ(CallsOf("trigger").at(0), (engine::NativeArgs{"doubleGold", "{}"}));
}

TEST_F(KivaSDKTest, AnEmptyTriggerReplyKeepsTheEntryForTheRealOne) {
    Kiva::KivaSDK& kiva = StartSdk();
    stand_in->QueueReply("trigger", "");
    std::optional<TriggerReturn> got;
    int calls = 0;
    kiva.trigger("map_new", "{}", [&](const std::optional<TriggerReturn>& ret) {
        got = ret;
        ++calls;
    });
    // The empty reply has arrived by now, but it names no event, so the callback is neither called
    // nor removed.
    Frames(2);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(kiva.triggerCallbacks.count("map_new"), 1u);
    // The real reply takes the plug-in's route, addressed by node name and method name, and is
    // handed on in the next frame.
    engine::Bridge().SendMessage("KivaSDK", "onTriggerFinished", TriggerReply(0, "map_new", "none"));
    Frames(1);
    ASSERT_EQ(calls, 1);
    ASSERT_TRUE(got && got->data);
    EXPECT_EQ(got->data->type, "none");
}

TEST_F(KivaSDKTest, MalformedTriggerRepliesNeverCrashAndReadAsFailuresOrAreDropped) {
    struct Case {
        const char* reply;
        std::optional<int> code;  // nullopt: dropped, entry kept
    };
    // The event name decides first. Without a readable data.eventName the reply cannot be matched,
    // so it is dropped and the entry stays. With one, the callback is called, and a code that is
    // missing, a text or outside the integer range, such as 1e300, reads as -1 and not as 0, which
    // would pass for a success.
    const Case cases[] = {
        {"{", std::nullopt},
        {"[1,2]", std::nullopt},
        {"42", std::nullopt},
        {R"({"code":0})", std::nullopt},
        {R"({"code":0,"data":null})", std::nullopt},
        {R"({"code":0,"data":"x"})", std::nullopt},
        {R"({"data":{"eventName":"e"}})", -1},               // no code: not a success
        {R"({"code":"201","data":{"eventName":"e"}})", -1},  // code of the wrong type
        {R"({"code":1e300,"data":{"eventName":"e"}})", -1},
        {R"({"code":0,"data":{"eventName":"e","price":"many","id":5}})", 0},  // fields at defaults
        {R"({"code":201,"data":{"eventName":"e"},"extra":[1]})", 201},
    };
    Kiva::KivaSDK& kiva = StartSdk();
    for (const Case& c : cases) {
        std::optional<TriggerReturn> got;
        bool called = false;
        kiva.triggerCallbacks.clear();
        // Entered by hand instead of through trigger, so no request goes out and every row starts
        // with exactly one entry.
        kiva.triggerCallbacks["e"] = [&](const std::optional<TriggerReturn>& ret) {
            called = true;
            got = ret;
        };
        kiva.onTriggerFinished(c.reply);
        EXPECT_EQ(called, c.code.has_value()) << c.reply;
        EXPECT_EQ(kiva.triggerCallbacks.count("e"), c.code ? 0u : 1u) << c.reply;
        // A dropped reply has nothing more to check. A missing call was already reported above.
        if (!c.code || !called) continue;
        ASSERT_TRUE(got && got->data) << c.reply;
        EXPECT_EQ(got->code, *c.code) << c.reply;
        // Holds for every delivered row: price and id are either absent or of the wrong type,
        // "many" and 5, and take their defaults without spoiling the rest of the reply.
        EXPECT_EQ(got->data->price, 0) << c.reply;
        EXPECT_EQ(got->data->id, "") << c.reply;
    }
    // The log is not cleared between the rows, so the warning about the price "many" is still
    // there after the loop.
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning, "TriggerReturn.data member price is not a 32-bit integer"));
}

TEST_F(KivaSDKTest, SingleSlotRequestsHandOnTheReplyToTheNewestCallbackOnce) {
    Kiva::KivaSDK& kiva = StartSdk();
    // Two rounds of silences, as each plug-in method is called twice below. exchangeOldVersion and
    // exchange both go to the method exchange.
    for (const char* method : {"showAds", "exchange", "exchangeList", "sendCaptcha"})
        stand_in->QueueSilence(method);
    for (const char* method : {"showAds", "exchange", "exchangeList", "sendCaptcha"})
        stand_in->QueueSilence(method);
    std::vector<std::string> got;
    kiva.showAds("ad1", [&](const std::optional<ShowAdReturn>&) { got.push_back("ad old"); });
    kiva.showAds(
        "ad2", [&](const std::optional<ShowAdReturn>& r) { got.push_back("ad " + std::to_string(r->code)); });
    // Shares its slot with exchange, so the request that follows replaces this callback too.
    kiva.exchangeOldVersion("a@example.com", "t1", [&](int) { got.push_back("ex old"); });
    kiva.exchange("a@example.com", "t1", "123456",
                  [&](int code) { got.push_back("ex " + std::to_string(code)); });
    kiva.exchangeList("t1", [&](const auto&) { got.push_back("list old"); });
    kiva.exchangeList("t1", [&](const std::optional<std::vector<ExchangeItem>>& list) {
        got.push_back("list " + (list ? std::to_string(list->size()) : std::string("null")));
    });
    kiva.sendCaptcha("a@example.com", [&](const auto&) { got.push_back("captcha old"); });
    kiva.sendCaptcha("a@example.com", [&](const std::optional<Kiva::CaptchaReturn>& r) {
        got.push_back("captcha " + (r ? std::to_string(r->code) : std::string("null")));
    });
    // The same plug-in method is told apart by its arguments: two without a captcha, three with
    // one.
    EXPECT_EQ(CallsOf("exchange").at(0), (engine::NativeArgs{"a@example.com", "t1"}));
    EXPECT_EQ(CallsOf("exchange").at(1), (engine::NativeArgs{"a@example.com", "t1", "123456"}));
    Frames(3);
    EXPECT_TRUE(got.empty());  // silent plug-in

    // The second round sends the same replies again to show that each slot was emptied by the
    // first. Nothing may be called twice.
    for (int twice = 0; twice < 2; ++twice) {
        kiva.onShowAdsFinished(R"({"code":302,"data":{"eventName":"","type":"normal"}})");
        kiva.onExchange(R"({"code":403})");
        kiva.onExchangeList(
            R"({"code":0,"data":[{"exchangeAmount":500,"exchangeStatus":3,"exchangeTime":1709294400000}]})");
        kiva.onSendCaptcha(R"({"code":421})");
    }
    // One entry for each slot, from the newer callback of each pair.
    EXPECT_EQ(got, (std::vector<std::string>{"ad 302", "ex 403", "list 1", "captcha 421"}));
    EXPECT_FALSE(kiva.showAdCallback || kiva.exchangeCb || kiva.exchangeListCb || kiva.captchaCb);
}

TEST_F(KivaSDKTest, EmptyAndMalformedSlotRepliesResolveToTheirDefaults) {
    Kiva::KivaSDK& kiva = StartSdk();
    struct Case {
        const char* reply;
        const char* ad;        // what the showAds callback gets
        const char* exchange;  // the exchange code
        const char* list;      // the history
        const char* captcha;
    };
    // The defaults differ by request. Without a readable code the exchange gives -2, which is
    // distinct from the -1 of a request that was not sent. The captcha is null just for text that
    // does not parse, and {} reads as code 0. The list needs code 0 and an array, or no data at
    // all, which is an empty list. In the last row 7 is skipped, the status "2" is a text and
    // becomes 0, and 1.5e12 is a whole number and is taken as the time.
    const Case cases[] = {
        {"", "null", "-2", "null", "null"},
        {"}{", "null", "-2", "null", "null"},
        {"{}", "null", "-2", "null", "0"},
        {R"({"code":null})", "null", "-2", "null", "0"},
        {R"({"code":0})", "0", "0", "0", "0"},
        {R"({"code":0,"data":[]})", "0", "0", "0", "0"},
        {R"({"code":5,"data":[{"exchangeAmount":1}]})", "5", "5", "null", "5"},
        {R"({"code":0,"data":{"x":1}})", "0", "0", "null", "0"},
        {R"({"code":0,"data":[7,{"exchangeAmount":250,"exchangeStatus":"2","exchangeTime":1.5e12}]})", "0",
         "0", "1:250/0/1500000000000", "0"},
    };
    for (const Case& c : cases) {
        // "none" would mean that a callback was not called, which no row allows.
        std::string ad = "none", exchange = "none", list = "none", captcha = "none";
        kiva.showAdCallback = [&](const std::optional<ShowAdReturn>& r) {
            ad = r ? std::to_string(r->code) : "null";
        };
        kiva.exchangeCb = [&](int code) { exchange = std::to_string(code); };
        // Writes the list as its size followed by amount, status and time of each item, such as
        // 1:250/0/1500000000000, so one comparison covers everything.
        kiva.exchangeListCb = [&](const std::optional<std::vector<ExchangeItem>>& items) {
            if (!items) {
                list = "null";
            } else {
                list = std::to_string(items->size());
                for (const ExchangeItem& item : *items)
                    list += ":" + std::to_string(item.exchangeAmount) + "/" +
                            std::to_string(item.exchangeStatus) + "/" + std::to_string(item.exchangeTime);
            }
        };
        kiva.captchaCb = [&](const std::optional<Kiva::CaptchaReturn>& r) {
            captcha = r ? std::to_string(r->code) : "null";
        };
        kiva.onShowAdsFinished(c.reply);
        kiva.onExchange(c.reply);
        kiva.onExchangeList(c.reply);
        kiva.onSendCaptcha(c.reply);
        EXPECT_EQ(ad, c.ad) << c.reply;
        EXPECT_EQ(exchange, c.exchange) << c.reply;
        EXPECT_EQ(list, c.list) << c.reply;
        EXPECT_EQ(captcha, c.captcha) << c.reply;
    }
}

TEST_F(KivaSDKTest, QueriesParseThePluginsTextsAndGiveNullForNothing) {
    Kiva::KivaSDK& kiva = StartSdk();
    // Replies are taken one per call in this order, so the calls below have to keep the same
    // sequence.
    stand_in->QueueReply("getTaskList", "[]");
    stand_in->QueueReply("getTaskList", "");
    stand_in->QueueReply("getTaskList", R"({"taskId":"x"})");
    stand_in->QueueReply("getTaskList", R"([{"taskId":"a","targetAmount":100},"junk",{"taskId":"b"}])");
    stand_in->QueueReply("getUserInfo", "");
    stand_in->QueueReply("getUserInfo", "{broken");
    stand_in->QueueReply("getUserInfo", R"({"rewardAmount":1250,"onlineDayNum":"3","unknown":1})");
    // An empty list is an answer and has a value. Having none is kept for a text that is empty or
    // no list.
    const std::optional<std::vector<TaskItem>> none = kiva.getTaskList<TaskItem>();
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());
    EXPECT_FALSE(kiva.getTaskList<TaskItem>().has_value());  // empty text
    EXPECT_FALSE(kiva.getTaskList<TaskItem>().has_value());  // not an array
    const std::optional<std::vector<TaskItem>> two = kiva.getTaskList<TaskItem>();
    ASSERT_TRUE(two.has_value());
    // "junk" is no object and is skipped, and the tasks around it keep their order.
    ASSERT_EQ(two->size(), 2u);
    EXPECT_EQ((*two)[0].taskId, "a");
    EXPECT_EQ((*two)[0].targetAmount, 100);
    EXPECT_EQ((*two)[1].taskId, "b");
    // The first call gets the empty text and the second the broken one. Neither yields a user.
    EXPECT_FALSE(kiva.getUserInfo<UserInfo>().has_value());
    EXPECT_FALSE(kiva.getUserInfo<UserInfo>().has_value());
    const std::optional<UserInfo> info = kiva.getUserInfo<UserInfo>();
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->rewardAmount, 1250);
    // The text "3" is not converted to a number, and the member takes its default while
    // rewardAmount beside it is read.
    EXPECT_EQ(info->onlineDayNum, 0);
    EXPECT_TRUE(log.Contains("getTaskList: []"));
    EXPECT_TRUE(log.Contains("CallJava function getUserInfo end, return: {broken"));
    // The stand-in's own answers.
    EXPECT_EQ(kiva.getTaskList<TaskItem>()->size(), 4u);
    EXPECT_TRUE(kiva.getFullUserInfo()->contains("accountId"));
}

TEST_F(KivaSDKTest, WithoutInitOrWithoutThePluginRequestsAnswerAtOnce) {
    Kiva::KivaSDK& kiva = StartSdk();
    for (int round = 0; round < 2; ++round) {
        // Round 0 holds the requests back by the flag. Round 1 sets the flag again but removes the
        // plug-in class, so the call itself cannot be made. Callers must not be able to tell the
        // difference.
        if (round == 0) {
            kiva.initSucc = false;
        } else {
            kiva.initSucc = true;
            engine::Bridge().UnregisterClass(Kiva::KivaSDK::kPluginClass);
        }
        std::vector<std::string> got;
        // No frame passes in this test, so each callback has to be called before its request
        // returns.
        kiva.trigger("doubleGold", "{}",
                     [&](const auto& r) { got.push_back(r ? "trigger" : "trigger null"); });
        kiva.showAds("ad", [&](const auto& r) { got.push_back(r ? "ad" : "ad null"); });
        kiva.exchangeOldVersion("a@example.com", "t",
                                [&](int code) { got.push_back("ex " + std::to_string(code)); });
        kiva.exchange("a@example.com", "t", "1",
                      [&](int code) { got.push_back("ex " + std::to_string(code)); });
        kiva.exchangeList("t", [&](const auto& r) { got.push_back(r ? "list" : "list null"); });
        kiva.sendCaptcha("a@example.com",
                         [&](const auto& r) { got.push_back(r ? "captcha" : "captcha null"); });
        kiva.openTermsPage();
        // A request without a callback has to be accepted as well when it is answered at once.
        kiva.trigger("nullCallback", "{}", nullptr);
        // In the order of the requests: null where a callback takes an optional, and -1 for the
        // two exchanges, whose callbacks take a plain code.
        EXPECT_EQ(got, (std::vector<std::string>{"trigger null", "ad null", "ex -1", "ex -1", "list null",
                                                 "captcha null"}))
            << round;
        EXPECT_FALSE(kiva.getUserInfo<UserInfo>().has_value());
        EXPECT_FALSE(kiva.getTaskList<TaskItem>().has_value());
        EXPECT_FALSE(kiva.getFullUserInfo().has_value());
        // Nothing may stay waiting, since no reply will come to a request that was not sent, and a
        // leftover callback could be called by a later one.
        EXPECT_TRUE(kiva.triggerCallbacks.empty());
        EXPECT_FALSE(kiva.showAdCallback || kiva.exchangeCb || kiva.exchangeListCb || kiva.captchaCb);
        EXPECT_TRUE(stand_in->Calls().empty()) << round;
    }
}

TEST_F(KivaSDKTest, AccountsThatAreNotAddressesAreNeverSent) {
    Kiva::KivaSDK& kiva = StartSdk();
    std::vector<std::string> got;
    // The last two contain a valid address, one after a blank and one followed by more text, so
    // the whole account has to match and not just a part of it.
    for (const char* account :
         {"", "bob", "bob@", "bob@example", " bob@example.com", "bob@example.com;drop"}) {
        kiva.exchangeOldVersion(account, "gift500", [&](int code) { got.push_back(std::to_string(code)); });
        kiva.exchange(account, "gift500", "123456", [&](int code) { got.push_back(std::to_string(code)); });
        kiva.sendCaptcha(account, [&](const auto& r) { got.push_back(r ? "captcha" : "null"); });
    }
    // Six accounts with three requests each, all answered within the call.
    EXPECT_EQ(got.size(), 18u);
    // Each account adds two exchanges and then a captcha, so indexes 2, 5, 8 and so on hold null
    // and the others 403.
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], i % 3 == 2 ? "null" : "403");
    EXPECT_TRUE(stand_in->Calls().empty());
    // Two of the accounts contain this address, so the warning must not quote the account it
    // refuses. It shows *** instead.
    EXPECT_FALSE(log.Contains("bob@example.com"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "exchange not sent: *** is not an e-mail address"));
}

TEST_F(KivaSDKTest, SecretsInArgumentsAndRepliesAreMaskedInTheLog) {
    Kiva::KivaSDK& kiva = StartSdk();
    // Private values in a reply, next to rewardAmount, which has to stay readable in the log.
    stand_in->QueueReply("getUserInfo", R"({"accountId":"acc-7731","token":"tok-secret","rewardAmount":90})");
    stand_in->QueueReply("exchange", R"({"code":0,"account":"carol.jones@example.org"})");
    kiva.getUserInfo<UserInfo>();
    kiva.exchangeOldVersion("carol.jones@example.org", "gift500", [](int) {});
    kiva.sendCaptcha("carol.jones@example.org", [](const auto&) {});
    // The address appears once in free text, the event name, and once as a JSON member, because
    // the two are masked in different ways.
    kiva.trigger("mail carol.jones@example.org", R"({"email":"carol.jones@example.org"})", nullptr);
    engine::Bridge().SendMessage("KivaSDK", "onMessage",
                                 R"({"msg":"sent to carol.jones@example.org","token":"t0k"})");
    // Time for the queued replies and the message to arrive, so that their log lines are checked
    // too.
    Frames(4);
    // Goes through every line whatever its level or channel, so a line added later that quotes one
    // of these values fails here.
    for (const engine::LogLine& line : log.Lines()) {
        EXPECT_EQ(line.text.find("carol.jones"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("acc-7731"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("tok-secret"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("t0k"), std::string::npos) << line.text;
    }
    EXPECT_TRUE(log.Contains(
        R"(CallJava function getUserInfo end, return: {"accountId":"***","token":"***","rewardAmount":90})"));
    EXPECT_TRUE(log.Contains(R"(onExchange 回调，data: {"code":0,"account":"***"})"));
    EXPECT_TRUE(log.Contains(R"(onMessage 回调，data: {"msg":"sent to c***@***.org","token":"***"})"));
    EXPECT_TRUE(log.Contains(R"(CallJava function trigger start, params: mail c***@***.org{"email":"***"})"));
}

TEST_F(KivaSDKTest, SimulatedRepliesHaveThePluginsShapesAndReachTheCallbacks) {
    Kiva::KivaSDK& kiva = StartSdk();
    // Filled over all the seeds and compared at the end, since a single run shows just one of the
    // possible codes.
    std::set<int> triggerCodes, adCodes, exchangeCodes, captchaCodes;
    std::set<std::string> kinds;
    int lists = 0, nullLists = 0;
    // Fixed seeds make the random choices the same on every run, so the test cannot pass one time
    // and fail the next.
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        Mavo::CSExt::SetSeed(seed);
        // The simulated reply names the event it was started with, so the callback has to wait
        // under "sim". The other four use their slots, which are filled again for each seed.
        kiva.triggerCallbacks["sim"] = [&](const std::optional<TriggerReturn>& ret) {
            ASSERT_TRUE(ret && ret->data);
            triggerCodes.insert(ret->code);
            kinds.insert(ret->data->kind);
            EXPECT_EQ(ret->data->eventName, "sim");
            EXPECT_EQ(ret->data->type, "normal");
            EXPECT_EQ(ret->data->id.rfind("AD_", 0), 0u) << ret->data->id;
            EXPECT_GE(ret->data->price, 100);
            EXPECT_LE(ret->data->price, 999);
        };
        kiva.showAdCallback = [&](const std::optional<ShowAdReturn>& ret) {
            ASSERT_TRUE(ret && ret->data);
            adCodes.insert(ret->code);
            EXPECT_TRUE(ret->data->type == "normal" || ret->data->type == "excitation");
        };
        kiva.exchangeCb = [&](int code) { exchangeCodes.insert(code); };
        kiva.exchangeListCb = [&](const std::optional<std::vector<ExchangeItem>>& items) {
            // Null is one of the regular outcomes, for a simulated reply that reports a failure,
            // and is counted so that the end can check that both kinds occurred.
            if (!items) {
                ++nullLists;
                return;
            }
            ++lists;
            ASSERT_EQ(items->size(), 1u);
            const ExchangeItem& item = items->front();
            EXPECT_GE(item.exchangeAmount, 100);
            EXPECT_LE(item.exchangeAmount, 999);
            EXPECT_GE(item.exchangeStatus, 0);
            EXPECT_LE(item.exchangeStatus, 5);
            // In milliseconds. The exchange lies 100 to 99999 whole seconds before this moment,
            // which is why the time divides by 1000.
            const std::int64_t now = 1709294400000;
            EXPECT_LE(item.exchangeTime, now - 100 * 1000);
            EXPECT_GE(item.exchangeTime, now - 99999 * 1000);
            EXPECT_EQ(item.exchangeTime % 1000, 0);
        };
        kiva.captchaCb = [&](const std::optional<Kiva::CaptchaReturn>& ret) {
            captchaCodes.insert(ret->code);
        };
        // All five wait the same 0.2 seconds and run side by side, which works because each
        // resolves a different callback.
        CoDelegator::StartTask(kiva.SimulateTrigger(0.2f, "sim"));
        CoDelegator::StartTask(kiva.SimulateShowAd(0.2f));
        CoDelegator::StartTask(kiva.SimulateExchange(0.2f));
        CoDelegator::StartTask(kiva.SimulateExchangeList(0.2f));
        CoDelegator::StartTask(kiva.SimulateCaptcha(0.2f));
        // Six frames are still within the 0.2 seconds and ten more are past them, so the entry
        // must first be there and then be gone.
        Frames(6);
        EXPECT_TRUE(kiva.triggerCallbacks.count("sim")) << "answered before its wait";
        Frames(10);
        EXPECT_FALSE(kiva.triggerCallbacks.count("sim"));
    }
    // True if every code seen is allowed and more than two different ones were seen. The second
    // condition catches a simulation that gives the same answer each time.
    auto within = [](const std::set<int>& got, std::set<int> allowed) {
        for (int code : got) {
            if (!allowed.count(code)) return false;
        }
        return got.size() > 2;
    };
    EXPECT_TRUE(within(triggerCodes, {0, 201, 202, 203, -1}));
    EXPECT_TRUE(within(adCodes, {0, 301, 302, -1}));
    EXPECT_TRUE(within(exchangeCodes, {0, 401, 402, 403, 404, -1}));
    EXPECT_TRUE(within(captchaCodes, {0, 420, 421, 422, 423, -1}));
    // Compared as a whole, so each of the three kinds must have come up at least once and no
    // other.
    EXPECT_EQ(kinds, (std::set<std::string>{"empty", "interstitial", "rewardVideo"}));
    EXPECT_GT(lists, 0);
    EXPECT_GT(nullLists, 0);
}

}  // namespace
