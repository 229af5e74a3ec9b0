// Masking of platform data before it is logged, and the e-mail address check.

#include <gtest/gtest.h>

#include <string>

#include "engine/bridge/EmailAddress.h"
#include "engine/bridge/LogMask.h"

namespace {

// An input and the exact text expected back, compared whole so that changes outside the masked
// parts show up too.
struct MaskCase {
    const char* text;
    const char* masked;
};

TEST(LogMask, SecretMembersAndAddressesAreMaskedAndTheRestIsKept) {
    const MaskCase cases[] = {
        {R"({"code":0,"msg":"ok"})", R"({"code":0,"msg":"ok"})"},
        {R"({"userId":7,"accountId":"acc-991","rewardAmount":350})",
         R"({"userId":7,"accountId":"***","rewardAmount":350})"},
        {R"({"token": "eyJhbGciOi.x.y", "Password":"hunter2"})", R"({"token": "***", "Password":"***"})"},
        {R"({"captcha":123456,"sessionKey":null,"key":true})",
         R"({"captcha":***,"sessionKey":null,"key":true})"},
        {R"({"email":""})", R"({"email":""})"},
        // Addresses anywhere, also outside secret members and outside JSON.
        {R"({"note":"mail bob.smith+x@mail.example.co.uk please"})", R"({"note":"mail b***@***.uk please"})"},
        {"alice@example.com", "a***@***.com"},
        {"alice@example.comtrigger{}", "a***@***.comtrigger{}"},
        {"to alice@example.com, carol@x.org.", "to a***@***.com, c***@***.org."},
        // Not addresses: left alone.
        {"@home and user@localhost and a@b.", "@home and user@localhost and a@b."},
        // Malformed JSON is masked as far as it goes.
        {R"({"token":"abc)", R"({"token":"***")"},
        {R"({"accessToken":"abc","data":{"mail":"x@y.io"}})",
         R"({"accessToken":"***","data":{"mail":"***"}})"},
        {R"(["token", "plain"])", R"(["token", "plain"])"},
    };
    for (const MaskCase& c : cases) EXPECT_EQ(engine::MaskSecrets(c.text), c.masked) << c.text;
}

// Names match whatever their case and also as part of a longer name, as in clientSecret. A plain
// substring search would be too wide, though: keyboard contains key and must stay readable, and a
// name is not secret just for ending in Id.
TEST(LogMask, SecretNames) {
    for (const char* name :
         {"token", "accessToken", "PASSWORD", "passwd", "clientSecret", "captcha", "email", "mail", "account",
          "accountId", "apiKey", "appkey", "key", "sessionId", "authorization", "credentials"})
        EXPECT_TRUE(engine::IsSecretName(name)) << name;
    for (const char* name :
         {"code", "data", "eventName", "rewardAmount", "taskId", "id", "price", "keyboard"})
        EXPECT_FALSE(engine::IsSecretName(name)) << name;
}

TEST(EmailAddress, PlausibleAddressesPassAndOthersAreRefused) {
    for (const char* ok : {"alice@example.com", "bob.smith+tag@mail.example.co.uk", "x_y-z@a-b.io", "1@2.de",
                           "o'neil@example.ie"})
        EXPECT_TRUE(engine::IsValidEmailAddress(ok)) << ok;
    // Each of these breaks one length limit: 65 characters before the @ where 64 are allowed, then
    // a domain label of 64 where 63 are allowed.
    const std::string longLocal = std::string(65, 'a') + "@example.com";
    const std::string longLabel = "a@" + std::string(64, 'b') + ".com";
    // 256 characters, every part within its own limit.
    const std::string longAll = std::string(60, 'a') + "@" + std::string(63, 'b') + "." +
                                std::string(63, 'c') + "." + std::string(63, 'd') + ".com";
    // The check is stricter than the mail standards: quoted names and bracketed IP addresses are
    // refused too. The last domain label needs at least two characters and no digit as in c0m, and
    // an underscore is accepted before the @ but not after it. The items are std::string because
    // one holds a zero byte: its explicit length of 19 covers the 17 visible characters, the zero
    // and the x. Built from a plain literal it would end at the zero and pass as a valid address.
    for (const std::string& bad : {std::string(),
                                   std::string("plainaddress"),
                                   std::string("@example.com"),
                                   std::string("alice@"),
                                   std::string("alice@@example.com"),
                                   std::string("a@b@example.com"),
                                   std::string("alice@example"),
                                   std::string("alice@example.c"),
                                   std::string("alice@example.c0m"),
                                   std::string(".alice@example.com"),
                                   std::string("alice.@example.com"),
                                   std::string("al..ice@example.com"),
                                   std::string("alice@-example.com"),
                                   std::string("alice@example-.com"),
                                   std::string("alice@exa..mple.com"),
                                   std::string("alice @example.com"),
                                   std::string(" alice@example.com"),
                                   std::string("alice@example.com\n"),
                                   std::string("\"al ice\"@example.com"),
                                   std::string("alice@[127.0.0.1]"),
                                   std::string("alice@exam_ple.com"),
                                   std::string("al<i>ce@example.com"),
                                   std::string("alice@example.com\0x", 19),
                                   longLocal,
                                   longLabel,
                                   longAll})
        EXPECT_FALSE(engine::IsValidEmailAddress(bad)) << bad;
}

}  // namespace
