// The redemption windows against the real reward bridge and the desktop plug-in stand-in, whose
// replies each test scripts: the list with its balance and red tips, the task detail's condition
// rows, the confirmation's checks and every reply code, the verification-code message, and the
// history with its failed entries. The typed e-mail account never reaches the log in the clear.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "engine/bridge/EmailAddress.h"
#include "engine/bridge/LogMask.h"
#include "engine/bridge/NativeBridge.h"
#include "engine/scene/Node.h"
#include "engine/time/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/core/LocalSave.h"
#include "game/core/Send.h"
#include "game/core/SettingsMgr.h"
#include "game/economy/DataMgr.h"
#include "game/economy/MapMgr.h"
#include "game/economy/SkinMgr.h"
#include "game/sdk/GameSDK.h"
#include "game/sdk/KivaSDK.h"
#include "game/sdk/SdkComponents.h"
#include "game/ui/PPConfirm.h"
#include "game/ui/PPExchange.h"
#include "game/ui/PPExchangeStatus.h"
#include "game/ui/PPRedeem.h"
#include "game/ui/RedeemRows.h"
#include "game/ui/RedeemText.h"
#include "game/ui/RedeemWindows.h"
#include "game/window/Confirm.h"
#include "game/window/FloatTip.h"
#include "game/window/Loading.h"
#include "plugin/DesktopRewardPlugin.h"

namespace {

// Distinctive enough that finding it, or its domain, in a log line can only mean that the account
// leaked there.
constexpr const char* kAccount = "player.one@mail.example.com";

// A missing node or Text gives a marker such as "<missing txtCost>" instead of a crash, so a
// failed comparison names the path. It also keeps a missing text apart from an empty one, which
// the unknown history status expects.
std::string TextOf(engine::Node& row, std::string_view path) {
    engine::Node* node = row.Find(path);
    auto* text = node ? node->GetComponent<engine::Text>() : nullptr;
    return text ? text->GetText() : "<missing " + std::string(path) + ">";
}

// Gives null when the node or its Text is missing. The tests use the result unchecked, so the path
// must exist in the row's template.
engine::Text* TextAt(engine::Node& row, std::string_view path) {
    engine::Node* node = row.Find(path);
    return node ? node->GetComponent<engine::Text>() : nullptr;
}

// One task of the service's list as JSON.
std::string TaskJson(const std::string& id, int reward, int target, int days, int status = 0, int country = 0,
                     int level = 1, int cities = 0, int skins = 0, int buffs = 0) {
    // The id goes in unescaped, so it must hold no quotes or backslashes. The defaults for
    // country, level, cities, skins and buffs are met by a fresh fixture, which leaves target and
    // days to decide whether a task is redeemable.
    return "{\"taskId\":\"" + id + "\",\"taskSort\":1,\"exchangeStatus\":" + std::to_string(status) +
           ",\"rewardAmount\":" + std::to_string(reward) + ",\"targetAmount\":" + std::to_string(target) +
           ",\"onlineDayNum\":" + std::to_string(days) + ",\"countryId\":" + std::to_string(country) +
           ",\"countryLevel\":" + std::to_string(level) + ",\"unlockCountry\":" + std::to_string(cities) +
           ",\"policeSkinNum\":" + std::to_string(skins) + ",\"randomBuffTimes\":" + std::to_string(buffs) +
           "}";
}

std::string UserJson(int balance, int days) {
    // The balance is in cents: 1250 is shown as "12.5$".
    return "{\"userId\":7,\"accountId\":\"a7\",\"rewardAmount\":" + std::to_string(balance) +
           ",\"onlineDayNum\":" + std::to_string(days) + "}";
}

class RedeemTest : public WindowFixture {
  protected:
    void SetUp() override {
        WindowFixture::SetUp();
        RegisterRedeemWindows();
        RegisterSdkComponents();
        engine::Bridge().Reset();
        engine::Bridge().InstallDelivery();
        plugin::RewardPluginSettings settings;
        // Long enough for a test to see the Loading window before the reply, and well inside the
        // 0.5 seconds that the tests run afterwards.
        settings.replyDelay = 0.1;
        stand_in = plugin::InstallDesktopRewardPlugin(settings);
        GameSDK::Reset();
        EnsureKivaSDK();
        Frames(3);  // the bridge starts and its init reply arrives
        ASSERT_NE(Kiva::KivaSDK::Instance(), nullptr);
        // These counts live in shared instances, so they are set to zero to keep one test's values
        // from meeting another test's task conditions.
        DataMgr::Instance().SetRandbuffUseTimes(0);
        SkinMgr::Instance().SetSkinAccuCount(0);
        // The SDK's start-up calls and log lines are dropped, so that later counts and log checks
        // cover the test's own actions.
        stand_in->ClearCalls();
        m_log.Clear();
    }
    void TearDown() override {
        // The SDK is reset while the bridge is still in place, and the base fixture follows once
        // neither can reach its windows.
        GameSDK::Reset();
        engine::Bridge().Reset();
        WindowFixture::TearDown();
    }

    // The next user and task reads answer with these texts.
    void Script(const std::string& user, const std::vector<std::string>& tasks) {
        // Builds a JSON array with a comma before each task but the first; no tasks give "[]".
        // Each call queues one reply per read, so it must come before the action that reads, and a
        // later read needs another call.
        std::string list = "[";
        for (size_t i = 0; i < tasks.size(); ++i) list += (i ? "," : "") + tasks[i];
        stand_in->QueueReply("getUserInfo", user);
        stand_in->QueueReply("getTaskList", list + "]");
    }
    static std::vector<engine::Node*> Rows(engine::Node* content) {
        // New rows need a layout pass before they have their final positions, which ClickNode
        // depends on to hit the right one.
        engine::UI().UpdateLayout();
        return RedeemRows::Live(content);
    }
    static bool Open(std::string_view name) { return WindowMgr::Instance().IsOpen(name); }
    std::string Tip() const {
        // The marker keeps a tip that is not open apart from one with empty text, and lets a test
        // compare for the absence of a tip like any other value.
        return Open("FloatTip") ? FloatTip::Instance()->txtTip->GetText() : std::string("<no tip>");
    }
    // Counts since the last ClearCalls, which OpenConfirm makes as its final step.
    int CallsOf(std::string_view method) const {
        int n = 0;
        for (const auto& call : stand_in->Calls()) n += call.method == method ? 1 : 0;
        return n;
    }
    // Walks the whole record, so the latest match wins; null when the method was not called. The
    // result points at the recorded call and is not a copy, so read it before further calls or
    // ClearCalls change the record.
    const plugin::DesktopRewardPlugin::Call* LastCall(std::string_view method) const {
        const plugin::DesktopRewardPlugin::Call* last = nullptr;
        for (const auto& call : stand_in->Calls())
            if (call.method == method) last = &call;
        return last;
    }
    // PPExchange -> PPRedeem (first task) -> PPConfirm, the account typed and the terms accepted.
    PPConfirm* OpenConfirm(const std::string& account, bool terms) {
        // A balance of 900 covers the target of 500, and 3 days meet the required 3 exactly, so
        // the task is redeemable and its redeem button can be pressed.
        Script(UserJson(900, 3), {TaskJson("giftA", 500, 500, 3)});
        windows.OpenWindow<PPExchange>();
        Rows(PPExchange::Instance()->content).at(0)->GetComponent<engine::Button>()->Press();
        EXPECT_FALSE(PPRedeem::Instance()->btnLocked->GetNode().ActiveInHierarchy());
        PPRedeem::Instance()->btnRedeem->Press();
        PPConfirm* confirm = PPConfirm::Instance();
        EXPECT_TRUE(Open("PPConfirm"));
        confirm->inAccount->SetText(account);
        confirm->toggle->SetIsOn(terms);
        // The confirm button takes its state from the toggle once per frame, so without this frame
        // it could still show the old state.
        Frames(1);
        // Forgets the reads made on the way here, so that the caller's counts start at zero.
        stand_in->ClearCalls();
        return confirm;
    }

    WindowMgr& windows = WindowMgr::Instance();
    std::shared_ptr<plugin::DesktopRewardPlugin> stand_in;
};

TEST(RedeemTextTest, MoneyIsCentsInTheShortestDecimalForm) {
    // 1250 cents are 12.50, and the trailing zero goes; 500 loses the decimal point too; 7 needs a
    // padding zero to become 0.07; and the minus sign stays in front of the whole amount.
    const std::pair<long long, const char*> cases[] = {{1250, "12.5$"},  {500, "5$"},      {7, "0.07$"},
                                                       {0, "0$"},        {1999, "19.99$"}, {-150, "-1.5$"},
                                                       {100000, "1000$"}};
    for (const auto& [cents, text] : cases) EXPECT_EQ(RedeemText::Money(cents), text) << cents;
}

TEST(RedeemTextTest, StatusAndCityNamesAreEmptyOutsideTheirTables) {
    EXPECT_EQ(RedeemText::StatusName(0), "Not");
    EXPECT_EQ(RedeemText::StatusName(3), "Failed");
    EXPECT_EQ(RedeemText::StatusName(5), "Agreed");
    // Codes 0 to 5 have names. One past the end and a negative code both have to give an empty
    // text instead of reading outside the table.
    EXPECT_EQ(RedeemText::StatusName(6), "");
    EXPECT_EQ(RedeemText::StatusName(-1), "");
    EXPECT_EQ(RedeemText::CityName(1), "AUS");
    EXPECT_EQ(RedeemText::CityName(3), "France");
    EXPECT_EQ(RedeemText::CityName(7), "");
}

TEST(RedeemTextTest, OnlyPlainAddressesAreAccepted) {
    // The refused ones each break a rule: a missing part, a second at sign, dots at the edge or
    // doubled, hyphens at the edge of a label, a top-level label with a digit or a single letter,
    // spaces, quotes, markup or a line break. Markup matters because the account is later placed
    // inside a coloured message.
    const std::pair<const char*, bool> cases[] = {
        {"a@b.co", true},
        {"first.last+tag@sub.mail-host.example.com", true},
        {"", false},
        {"plain", false},
        {"@mail.com", false},
        {"me@", false},
        {"me@mail", false},
        {"me@@mail.com", false},
        {"a@b@mail.com", false},
        {".me@mail.com", false},
        {"me.@mail.com", false},
        {"m..e@mail.com", false},
        {"me@-mail.com", false},
        {"me@mail-.com", false},
        {"me@mail..com", false},
        {"me@mail.c0m", false},
        {"me@mail.c", false},
        {"my name@mail.com", false},
        {"\"me\"@mail.com", false},
        {"<color=red>x</color>@mail.com", false},
        {"me@mail.com\n", false},
    };
    for (const auto& [text, valid] : cases) EXPECT_EQ(engine::IsValidEmailAddress(text), valid) << text;
    // One character over the 64 allowed before the at sign.
    EXPECT_FALSE(engine::IsValidEmailAddress(std::string(65, 'a') + "@mail.com"));
    // Trimming is a separate step from validation, which itself accepts no surrounding blanks or
    // line breaks.
    EXPECT_EQ(RedeemText::TrimAccount("  me@mail.com \t"), "me@mail.com");
}

TEST_F(RedeemTest, TheListShowsTheBalanceAndRedTipsOnlyOnRedeemableTasks) {
    // Each refused task fails on one condition alone: giftA needs 2000 of 1250, giftC needs 9 of 4
    // days. giftB needs exactly 1250 and exactly 4 days, so it also proves that equal counts as
    // enough.
    Script(UserJson(1250, 4),
           {TaskJson("giftA", 500, 2000, 1),                                      // balance too low
            TaskJson("giftB", 1000, 1250, 4), TaskJson("giftC", 2500, 100, 9)});  // days short
    windows.OpenWindow<PPExchange>();
    PPExchange* list = PPExchange::Instance();
    ASSERT_TRUE(Open("PPExchange"));
    // The entry in the template serves as the pattern for the others; it stays hidden and is not
    // among the three live rows.
    EXPECT_FALSE(list->btnExchangeItem->ActiveSelf());
    EXPECT_EQ(list->txtPPAmount->GetText(), "12.5$");
    const std::vector<engine::Node*> entries = Rows(list->content);
    ASSERT_EQ(entries.size(), 3u);
    const char* costs[] = {"5$", "10$", "25$"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(TextOf(*entries[i], "txtCost"), costs[i]);
        EXPECT_EQ(entries[i]->Find("imgRedTip")->ActiveSelf(), i == 1) << i;
    }
    // A real press on the second entry opens its task.
    ClickNode(*entries[1]);
    ASSERT_TRUE(Open("PPRedeem"));
    EXPECT_EQ(PPRedeem::Instance()->task.taskId, "giftB");
    EXPECT_TRUE(Open("PPExchange"));  // opening the detail does not close the list
}

TEST_F(RedeemTest, AnEmptyOrMissingListAndNoUserShowNothingRedeemable) {
    // An empty reply and one that is not JSON both have to be survived. The balance then reads
    // "--", which keeps an unknown balance apart from a real "0$".
    stand_in->QueueReply("getUserInfo", "");
    stand_in->QueueReply("getTaskList", "not json");
    windows.OpenWindow<PPExchange>();
    EXPECT_EQ(PPExchange::Instance()->txtPPAmount->GetText(), "--");
    EXPECT_TRUE(Rows(PPExchange::Instance()->content).empty());
    // UpdateExchangeView redraws from what was read last, without asking the plug-in.
    stand_in->ClearCalls();
    Send::SendMsg(SendType::UpdateExchangeView);
    EXPECT_TRUE(stand_in->Calls().empty());
    EXPECT_TRUE(Rows(PPExchange::Instance()->content).empty());
}

TEST_F(RedeemTest, TheDetailShowsSixConditionsRedOrangeWhereShort) {
    DataMgr::Instance().SetRandbuffUseTimes(2);
    SkinMgr::Instance().SetSkinAccuCount(3);
    // Read from the game instead of written as a number, so the city condition is met exactly
    // whatever a fresh save has unlocked.
    const int cities = MapMgr::Instance().GetUnlockMapCount();
    // Against a balance of 1000 and 5 days, the task asks for 1000, 6 days, level 1 in city 7, the
    // present number of cities, 3 skins and 3 buffs. With 3 skins and 2 buffs in hand, just the
    // days and the buffs fall short.
    Script(UserJson(1000, 5), {TaskJson("giftA", 2500, 1000, 6, 0, 7, 1, cities, 3, 3)});
    windows.OpenWindow<PPExchange>();
    Rows(PPExchange::Instance()->content).at(0)->GetComponent<engine::Button>()->Press();
    PPRedeem* detail = PPRedeem::Instance();
    EXPECT_FALSE(detail->taskItem->ActiveSelf());
    EXPECT_EQ(detail->txtCost->GetText(), "25$");
    const std::vector<engine::Node*> rows = Rows(detail->content);
    ASSERT_EQ(rows.size(), 6u);
    struct Row {
        const char* desc;
        std::string prog;
        bool shortOf;
    };
    // The rows are compared by position, so their order is part of what is tested. The double
    // space in the fourth text is where the city's name would stand.
    const Row expected[] = {
        {"Amazon card collection", "1000/1000", false},
        {"Active days", "5/6", true},
        {"unlock city amount", std::to_string(cities) + "/" + std::to_string(cities), false},
        {"Achieve  levels", "1/1", false},  // city 7 has no name
        {"Character collection amount", "3/3", false},
        {"Using buff amount", "2/3", true}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(TextOf(*rows[i], "txtDesc"), expected[i].desc);
        EXPECT_EQ(TextOf(*rows[i], "txtProg"), expected[i].prog);
        const engine::Color color = TextAt(*rows[i], "txtProg")->GetColor();
        // Checked in both directions: a short row must have the warning colour and a met row must
        // not.
        EXPECT_EQ(color == PPRedeem::SHORT_COLOR, expected[i].shortOf);
    }
    EXPECT_FALSE(detail->btnRedeem->Interactable());
    // A press on the unusable button says why nothing happens.
    ASSERT_TRUE(detail->btnLocked->GetNode().ActiveInHierarchy());
    detail->btnLocked->Press();
    EXPECT_EQ(Tip(), PPRedeem::NOT_YET_TIP);
    EXPECT_FALSE(Open("PPConfirm"));

    // An UpdateTasks while open closes the detail.
    Send::SendMsg(SendType::UpdateTasks);
    // No frame runs between the message and this check, so the window must close while the message
    // is being handled.
    EXPECT_FALSE(Open("PPRedeem"));
}

TEST_F(RedeemTest, TheConfirmButtonFollowsTheTermsToggleEveryFrame) {
    PPConfirm* confirm = OpenConfirm(kAccount, false);
    EXPECT_FALSE(confirm->btnConfirm->Interactable());
    EXPECT_TRUE(confirm->inVerification->GetText().empty());
    // A click through the input system on the toggle's own graphic, unlike SetIsOn below, which
    // changes the value from code and needs a frame before the button follows.
    ClickNode(*confirm->toggle->GetNode().Find("spTog"));
    EXPECT_TRUE(confirm->toggle->IsOn());
    EXPECT_TRUE(confirm->btnConfirm->Interactable());
    confirm->toggle->SetIsOn(false);
    Frames(1);
    EXPECT_FALSE(confirm->btnConfirm->Interactable());
}

TEST_F(RedeemTest, NothingIsSentWithoutAnAccountTermsOrAValidAddress) {
    struct Case {
        const char* account;
        bool terms;
        const char* tip;
    };
    // Blank input counts as no account, because it is trimmed first. The account is otherwise
    // valid in the case without terms, so the tip can come from the terms alone.
    const Case cases[] = {{"", true, "please input your email address"},
                          {"   ", true, "please input your email address"},
                          {kAccount, false, "Please read the term."},
                          {"player.one@mail", true, "Incorrect email address."},
                          {"<color=red>x</color>@mail.com", true, "Incorrect email address."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        PPConfirm* confirm = OpenConfirm(c.account, c.terms);
        // The handler is called directly because the button is disabled while the terms are off;
        // this shows that the handler makes its own checks as well.
        confirm->OnClickConfirm();
        EXPECT_EQ(Tip(), c.tip);
        EXPECT_FALSE(Open("Loading"));
        EXPECT_EQ(CallsOf("exchange"), 0);
        // Asking for a code does not need the terms, so in the case without them the valid account
        // would really be sent.
        if (c.terms) {  // the code request checks the account the same way
            confirm->OnClickSend();
            EXPECT_EQ(Tip(), c.tip);
            EXPECT_EQ(CallsOf("sendCaptcha"), 0);
        }
        // Closed from the top window down, so that the next case opens the whole chain again with
        // a new script.
        windows.CloseWindow<PPConfirm>();
        windows.CloseWindow<PPRedeem>();
        windows.CloseWindow<PPExchange>();
    }
}

TEST_F(RedeemTest, EachRedemptionReplyHasItsOutcome) {
    struct Case {
        const char* reply;
        const char* tip;  // null: none
    };
    // Codes 403 and 404 have their own tips and 402 has none here. Everything else, including an
    // empty reply, cut-off JSON and JSON without a code, ends in the network tip.
    const Case cases[] = {{"{\"code\":402}", nullptr},
                          {"{\"code\":403}", "Incorrect email address."},
                          {"{\"code\":404}", "Incorrect Verification code."},
                          {"{\"code\":401}", "Please check your network."},
                          {"{\"code\":-1}", "Please check your network."},
                          {"", "Please check your network."},
                          {"{\"code\":", "Please check your network."},
                          {"{\"msg\":\"no code\"}", "Please check your network."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        PPConfirm* confirm = OpenConfirm(kAccount, true);
        stand_in->QueueReply("exchange", c.reply, 0.1);
        // A tip left from the case before would otherwise be read as this reply's outcome.
        windows.CloseWindow<FloatTip>();
        confirm->btnConfirm->Press();
        // The reply is still 0.1 seconds away, so Loading must be up right after the press and
        // gone once the reply has been handled.
        EXPECT_TRUE(Open("Loading"));
        const auto* call = LastCall("exchange");
        ASSERT_NE(call, nullptr);
        EXPECT_EQ(call->args, (engine::NativeArgs{kAccount, "giftA"}));  // the code field is not sent
        Run(0.5);
        EXPECT_FALSE(Open("Loading"));
        EXPECT_EQ(Tip(), c.tip ? c.tip : "<no tip>");
        EXPECT_TRUE(Open("PPConfirm"));  // the player may correct the account
        EXPECT_TRUE(Open("PPRedeem"));
        EXPECT_EQ(confirm->inAccount->GetText(), kAccount);
        windows.CloseWindow<PPConfirm>();
        windows.CloseWindow<PPRedeem>();
        windows.CloseWindow<PPExchange>();
    }
}

TEST_F(RedeemTest, AnAcceptedRedemptionClosesTheRequestAndTheDetailAndRedrawsTheList) {
    PPConfirm* confirm = OpenConfirm(kAccount, true);
    // Queued after OpenConfirm, whose own reads have by then used up the first script; the next
    // one serves the reads that follow the accepted reply.
    stand_in->QueueReply("exchange", "{\"code\":0}", 0.1);
    // The reads after the redemption: a lower balance and the task now redeeming.
    Script(UserJson(400, 3), {TaskJson("giftA", 500, 500, 3, 1), TaskJson("giftB", 1000, 100, 0)});
    int views = 0;
    // Counts the view messages. The callback holds a plain pointer to this local object, so it has
    // to be unregistered, with the same method and object, before the test ends.
    struct Counter {
        int* n;
        void On(const Payload&) { ++*n; }
    } counter{&views};
    Send::RegisterMsg(SendType::UpdateExchangeView, BroadcastCallBack::Of<&Counter::On>(&counter));
    confirm->btnConfirm->Press();
    Run(0.5);
    Send::UnregisterMsg(SendType::UpdateExchangeView, BroadcastCallBack::Of<&Counter::On>(&counter));
    // The redemption leads to two reads, the user and the tasks, yet the list must be told to
    // redraw just once.
    EXPECT_EQ(views, 1);
    EXPECT_FALSE(Open("PPConfirm"));
    EXPECT_FALSE(Open("PPRedeem"));
    ASSERT_TRUE(Open("PPExchange"));
    EXPECT_EQ(PPExchange::Instance()->txtPPAmount->GetText(), "4$");
    const std::vector<engine::Node*> entries = Rows(PPExchange::Instance()->content);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_FALSE(entries[0]->Find("imgRedTip")->ActiveSelf());  // redeeming: not again
    EXPECT_TRUE(entries[1]->Find("imgRedTip")->ActiveSelf());
    EXPECT_EQ(Tip(), "<no tip>");
    // The account went to the plug-in, and nowhere into the log in the clear.
    for (const engine::LogLine& line : m_log.Lines())
        EXPECT_EQ(line.text.find(kAccount), std::string::npos) << line.text;
    // Also shows that the account did pass through the log in its masked form, so the search above
    // does not succeed merely because nothing was logged.
    EXPECT_TRUE(m_log.Contains("p***@***.com"));  // the domain masked too
    for (const engine::LogLine& line : m_log.Lines())
        EXPECT_EQ(line.text.find("mail.example"), std::string::npos) << line.text;
}

TEST_F(RedeemTest, ASentCodeIsConfirmedWithTheAccountAndNoReplyAsksForTheNetwork) {
    // The blanks in front must be gone in the recorded call. The terms are left off to show that a
    // code can be requested without them.
    PPConfirm* confirm = OpenConfirm(std::string("  ") + kAccount, false);
    stand_in->QueueReply("sendCaptcha", "{\"code\":421}", 0.1);  // the code is not looked at
    confirm->btnSend->Press();
    ASSERT_NE(LastCall("sendCaptcha"), nullptr);
    EXPECT_EQ(LastCall("sendCaptcha")->args, (engine::NativeArgs{kAccount}));
    Run(0.5);
    EXPECT_FALSE(Open("Loading"));
    ASSERT_TRUE(Open("Confirm"));
    const std::string message = Confirm::Instance()->txtTip->GetText();
    EXPECT_EQ(message, PPConfirm::CaptchaSentMessage(kAccount));
    // The text is spelled out as well as compared with CaptchaSentMessage, so a change inside that
    // function cannot slip by. Most gaps are non-breaking spaces, leaving the ordinary one after
    // "to" and the line break as the places where the text may wrap.
    EXPECT_EQ(message,
              "Verification\u00a0code\u00a0has\u00a0been\u00a0sent\u00a0to "
              "your\u00a0email\uff1a\n\u201c<color=red>" +
                  std::string(kAccount) + "</color>\u201d");
    // Closed so that the check after the empty reply cannot be satisfied or spoilt by this first
    // message.
    windows.CloseWindow<Confirm>();

    stand_in->QueueReply("sendCaptcha", "", 0.1);
    confirm->btnSend->Press();
    Run(0.5);
    EXPECT_FALSE(Open("Confirm"));
    EXPECT_EQ(Tip(), "Please check your network.");
    // Every press sends a new request.
    confirm->btnSend->Press();
    // Counts the accepted request, the one with the empty reply, and the one just pressed, whose
    // own reply is not awaited.
    EXPECT_EQ(CallsOf("sendCaptcha"), 3);
    for (const engine::LogLine& line : m_log.Lines())
        EXPECT_EQ(line.text.find(kAccount), std::string::npos) << line.text;
}

TEST_F(RedeemTest, TheTermsLabelOpensTheTermsPage) {
    PPConfirm* confirm = OpenConfirm(kAccount, false);
    confirm->btnLabel->Press();
    EXPECT_EQ(CallsOf("openTermsPage"), 1);
    // Reading the terms is not accepting them: the label opens the page and leaves the toggle as
    // it was.
    EXPECT_FALSE(confirm->toggle->IsOn());
}

TEST_F(RedeemTest, TheHistoryListsPastRedemptionsAndExplainsFailedOnes) {
    // A fixed offset of one hour keeps the dates independent of the machine's time zone. The times
    // are in milliseconds: 0 becomes 01:00 local, and the second entry's 22:13 UTC becomes 23:13,
    // so both stay on the same day.
    engine::GameClock().SetLocalOffsetMinutes(60);
    Script(UserJson(900, 3), {TaskJson("giftA", 500, 500, 3)});
    windows.OpenWindow<PPExchange>();
    Rows(PPExchange::Instance()->content).at(0)->GetComponent<engine::Button>()->Press();
    // Three entries for three outcomes: status 3 is failed, 2 is successful, and 9 lies outside
    // the name table, so its text has to be empty while the row is still listed.
    stand_in->QueueReply(
        "exchangeList",
        "{\"code\":0,\"data\":[{\"exchangeAmount\":500,\"exchangeStatus\":3,\"exchangeTime\":0},"
        "{\"exchangeAmount\":1250,\"exchangeStatus\":2,\"exchangeTime\":1700000000000},"
        "{\"exchangeAmount\":100,\"exchangeStatus\":9,\"exchangeTime\":0}]}",
        0.1);
    PPRedeem::Instance()->btnHistory->Press();
    ASSERT_TRUE(Open("PPExchangeStatus"));
    PPExchangeStatus* history = PPExchangeStatus::Instance();
    EXPECT_EQ(LastCall("exchangeList")->args, (engine::NativeArgs{"giftA"}));
    EXPECT_FALSE(history->statusItem->ActiveSelf());
    EXPECT_TRUE(Rows(history->content).empty());    // empty until the reply
    EXPECT_FALSE(history->txtEmpty->ActiveSelf());  // nothing to say while the reply is awaited
    Run(0.5);
    EXPECT_FALSE(history->txtEmpty->ActiveSelf());
    const std::vector<engine::Node*> rows = Rows(history->content);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(TextOf(*rows[0], "txtTime"), "01/01/1970");
    EXPECT_EQ(TextOf(*rows[0], "txtGift"), "5$");
    EXPECT_EQ(TextOf(*rows[0], "txtStatus"), "Failed");
    EXPECT_EQ(TextOf(*rows[1], "txtTime"), "14/11/2023");
    EXPECT_EQ(TextOf(*rows[1], "txtGift"), "12.5$");
    EXPECT_EQ(TextOf(*rows[1], "txtStatus"), "Success");
    EXPECT_EQ(TextOf(*rows[2], "txtStatus"), "");
    engine::Text* failed = TextAt(*rows[0], "txtStatus");
    EXPECT_TRUE(failed->Bold());
    EXPECT_EQ(failed->GetColor(), (engine::Color{1, 0, 0, 1}));
    // The mark beside the status shows that the row can be pressed, so it appears on the failed
    // entry and not on the successful one.
    EXPECT_TRUE(rows[0]->Find("txtStatus/imgWhat")->ActiveSelf());
    EXPECT_FALSE(rows[1]->Find("txtStatus/imgWhat")->ActiveSelf());
    EXPECT_FALSE(TextAt(*rows[1], "txtStatus")->Bold());

    // Only the failed entry reacts to a press.
    ClickNode(*rows[1]->Find("txtStatus"));
    // The successful row is clicked first, while no message is open, so that a wrong reaction
    // would be seen.
    EXPECT_FALSE(Open("Confirm"));
    ClickNode(*rows[0]->Find("txtStatus"));
    ASSERT_TRUE(Open("Confirm"));
    const std::string message = Confirm::Instance()->txtTip->GetText();
    EXPECT_EQ(message, history->FailedMessage());
    // The comparison covers the opening 54 characters, the length of this text; a shorter message
    // would fail the comparison and not throw.
    EXPECT_EQ(message.substr(0, 54), "Due to the busy sever and a large number of applicants");
    // The address is the setting's (assets' settings.json).
    EXPECT_EQ(history->supportEmail, SettingsMgr::Instance().SupportEmail());
    // The expected text is built from the setting, so changing the address there needs no change
    // here.
    EXPECT_NE(message.find("\nIf you have any other questions, please email <color=red> \"" +
                           SettingsMgr::Instance().SupportEmail() + "\" </color>^.^ "),
              std::string::npos);
    windows.CloseWindow<Confirm>();

    // Either button closes it; a reopening with no history (code 5) shows an empty list.
    history->btnOk->Press();
    EXPECT_FALSE(Open("PPExchangeStatus"));
    // The same window pointer is used after closing and reopening, so the test relies on the
    // window object being kept. The rows of the first history must be gone by then.
    stand_in->QueueReply("exchangeList", "{\"code\":5,\"data\":[]}", 0.1);
    PPRedeem::Instance()->btnHistory->Press();
    Run(0.5);
    EXPECT_TRUE(Rows(history->content).empty());
    EXPECT_FALSE(Open("Loading"));
    history->btnClose->Press();
    EXPECT_FALSE(Open("PPExchangeStatus"));

    // A history that holds no entry says that nothing was redeemed yet.
    stand_in->QueueReply("exchangeList", "{\"code\":0,\"data\":[]}", 0.1);
    PPRedeem::Instance()->btnHistory->Press();
    Run(0.5);
    EXPECT_TRUE(Rows(history->content).empty());
    // Checks the parents too, so the notice must really be on view and not merely switched on
    // inside a hidden branch.
    EXPECT_TRUE(history->txtEmpty->ActiveInHierarchy());
    history->btnClose->Press();
}

}  // namespace
