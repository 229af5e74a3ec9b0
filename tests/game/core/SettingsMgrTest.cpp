// The settings file: the shipped one is read at start-up, and every broken form of it falls back to
// the built-in default with a log line that says what was wrong.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "CoreFixture.h"
#include "engine/res/Resources.h"
#include "game/core/SettingsMgr.h"

namespace {

// Both tests replace the settings held by the one SettingsMgr instance, so the teardown has to put
// them back before the base fixture takes its own parts down.
class SettingsMgrTest : public CoreFixture {
  protected:
    void TearDown() override {
        SettingsMgr::Instance().Init();  // the shipped settings again for later tests
        CoreFixture::TearDown();
    }
};

TEST_F(SettingsMgrTest, TheShippedFileNamesTheSupportAddress) {
    const std::optional<std::string> text = engine::res::LoadText(SettingsMgr::SETTINGS_FILE);
    ASSERT_TRUE(text);
    // The expected address is read from the file itself, so the test still holds when the shipped
    // address is changed.
    const std::string shipped = nlohmann::json::parse(*text).at("supportEmail").get<std::string>();
    // Another address goes in first, so the match below can only come from Init() reading the file
    // again.
    SettingsMgr::Instance().LoadSettings(R"({"supportEmail": "help@other.example"})", "test");
    SettingsMgr::Instance().Init();
    EXPECT_EQ(SettingsMgr::Instance().SupportEmail(), shipped);
    EXPECT_TRUE(m_log.Contains("SettingsMgr: support address " + shipped));
}

TEST_F(SettingsMgrTest, AChangedAddressIsTakenAndABrokenOneFallsBack) {
    SettingsMgr& settings = SettingsMgr::Instance();
    // The extra key "later" shows that unknown entries are ignored and do not make the file count
    // as broken.
    settings.LoadSettings(R"({"supportEmail": "help@other.example", "later": 1})", "test");
    EXPECT_EQ(settings.SupportEmail(), "help@other.example");
    struct Case {
        const char* text;
        engine::LogLevel level;
        const char* says;
    };
    // A missing key is only a warning, while unparsable text, a non-object, a wrong type and an
    // empty address are errors.
    for (const Case& c :
         {Case{"{}", engine::LogLevel::Warning, "has no supportEmail"},
          Case{"not json", engine::LogLevel::Error, "is not a JSON object"},
          Case{"[1, 2]", engine::LogLevel::Error, "is not a JSON object"},
          Case{R"({"supportEmail": 5})", engine::LogLevel::Error, "supportEmail 5 is no address"},
          Case{R"({"supportEmail": ""})", engine::LogLevel::Error, "is no address"}}) {
        settings.LoadSettings(R"({"supportEmail": "help@other.example"})", "test");
        // The log is cleared after the good load, because two cases expect the same message and
        // the earlier one would satisfy the later check.
        m_log.Clear();
        settings.LoadSettings(c.text, "test");
        EXPECT_EQ(settings.SupportEmail(), SettingsMgr::DEFAULT_SUPPORT_EMAIL) << c.text;
        EXPECT_TRUE(m_log.Contains(c.level, c.says)) << c.text;
    }
}

}  // namespace
