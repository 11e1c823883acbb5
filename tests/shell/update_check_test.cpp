// The update check's decisions over a scripted HTTP client; the real client
// against a local server is in ui/update_check_http_test.cpp.

#include "shell/update_check.h"

#include <gtest/gtest.h>

#include "common/ui_port.h"
#include "shell/shell_fixture.h"
#include "support/memory_settings.h"
#include "support/scripted_ui.h"

namespace vexal::test {
namespace {

struct ReplyCase {
    const char* name;
    bool ok;
    const char* body;
    UpdateOutcome outcome;
    bool offered;
};

// A check against the service the settings name, answered with one reply.
struct ServiceRig {
    ScriptedHttp http;
    RecordingShell shell;
    ScriptedUi ui;
    MemorySettings settings;
    UpdateStatus check{http, shell, ui, settings};
    explicit ServiceRig(const std::string& body, bool ok = true) {
        settings.saveSetting("Settings", "Update Service", "updates.example.org");
        http.reply.ok = ok;
        http.reply.status = ok ? 200 : 500;
        http.reply.body = body;
        check.SetProgram(1);
    }
};

class UpdateDecision : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(UpdateDecision, OffersEveryOtherVersionThatIsSafeInAnAddress) {
    const auto& c = GetParam();
    ServiceRig r(c.body, c.ok);
    r.ui.buttonAnswers = {0};  // No
    EXPECT_EQ(r.check.CheckforUpdate("2.2.13"), c.outcome);
    ASSERT_EQ(r.ui.shown.size(), c.offered ? 1u : 0u);
    if (c.offered) {
        EXPECT_EQ(r.ui.shown[0].text, "There is an update for the software please update.");
        EXPECT_EQ(r.ui.shown[0].title, "Software Update");
    }
    EXPECT_TRUE(r.shell.opened.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Shell, UpdateDecision,
    ::testing::Values(
        ReplyCase{"Same", true, R"({"data":{"info":{"version":"2.2.13"}}})", UpdateOutcome::UpToDate, false},
        ReplyCase{"SameWithBlanks", true, R"({"data":{"info":{"version":" 2.2.13 "}}})", UpdateOutcome::UpToDate,
                  false},
        // Any other text is another version: an older one, one with letters,
        // one that only a number comparison would call the same.
        ReplyCase{"Older", true, R"({"data":{"info":{"version":"2.2.9"}}})", UpdateOutcome::Declined, true},
        ReplyCase{"OlderMajor", true, R"({"data":{"info":{"version":"1.99.99"}}})", UpdateOutcome::Declined, true},
        ReplyCase{"SameNumbersOtherText", true, R"({"data":{"info":{"version":"2.2.13.0"}}})", UpdateOutcome::Declined,
                  true},
        ReplyCase{"NewerRevision", true, R"({"data":{"info":{"version":"2.2.14"}}})", UpdateOutcome::Declined, true},
        ReplyCase{"NewerByNumberNotText", true, R"({"data":{"info":{"version":"2.10"}}})", UpdateOutcome::Declined,
                  true},
        ReplyCase{"LettersInVersion", true, R"({"data":{"info":{"version":"2.3.0-rc1"}}})", UpdateOutcome::Declined,
                  true},
        ReplyCase{"EveryCharacterAVersionTakes", true, R"({"data":{"info":{"version":"azAZ09.-_"}}})",
                  UpdateOutcome::Declined, true},
        ReplyCase{"LongestVersion", true, R"({"data":{"info":{"version":"1.234567890123456789012345678901"}}})",
                  UpdateOutcome::Declined, true},
        // A text that would change the download address shows nothing.
        ReplyCase{"TooLongVersion", true, R"({"data":{"info":{"version":"1.2345678901234567890123456789012"}}})",
                  UpdateOutcome::Failed, false},
        ReplyCase{"PathInVersion", true, R"({"data":{"info":{"version":"../../evil"}}})", UpdateOutcome::Failed, false},
        ReplyCase{"QueryInVersion", true, R"({"data":{"info":{"version":"2.3?x=1"}}})", UpdateOutcome::Failed, false},
        ReplyCase{"BlankInsideVersion", true, R"({"data":{"info":{"version":"2.3 beta"}}})", UpdateOutcome::Failed,
                  false},
        ReplyCase{"EmptyVersion", true, R"({"data":{"info":{"version":"  "}}})", UpdateOutcome::Failed, false},
        ReplyCase{"NumberNotText", true, R"({"data":{"info":{"version":3}}})", UpdateOutcome::Failed, false},
        ReplyCase{"NoInfo", true, R"({"data":{"version":"9.9.9"}})", UpdateOutcome::Failed, false},
        ReplyCase{"NoData", true, R"({"version":"9.9.9"})", UpdateOutcome::Failed, false},
        ReplyCase{"ArrayReply", true, R"([1,2,3])", UpdateOutcome::Failed, false},
        ReplyCase{"NotJson", true, "<html>Service unavailable</html>", UpdateOutcome::Failed, false},
        ReplyCase{"Truncated", true, R"({"data":{"info":{"version":"9.9)", UpdateOutcome::Failed, false},
        ReplyCase{"Empty", true, "", UpdateOutcome::Failed, false},
        ReplyCase{"ServerError", false, R"({"data":{"info":{"version":"9.9.9"}}})", UpdateOutcome::Failed, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UpdateCheck, YesOpensTheOfferedReleasesDownloadAndNothingElse) {
    ServiceRig r(R"({"data":{"info":{"version":"3.0"}}})");
    auto& [http, shell, ui, settings, check] = r;
    ui.buttonAnswers = {1};
    EXPECT_EQ(check.CheckforUpdate("2.2.13"), UpdateOutcome::Accepted);
    ASSERT_EQ(http.urls.size(), 1u);
    EXPECT_EQ(http.urls[0],
              "https://updates.example.org/?wc-api=wc-am-api&request=information&product_id=180&plugin_name=Vexal");
    ASSERT_EQ(http.headers[0].size(), 1u);
    EXPECT_EQ(http.headers[0][0].first, "User-Agent");
    EXPECT_EQ(http.timeouts[0], UpdateStatus::DefaultTimeoutMs);
    EXPECT_EQ(shell.opened, std::vector<std::string>{"https://updates.example.org/Vexal/Vexal-3.0.exe"});
    // Yes and No under the stop icon, Yes the default.
    EXPECT_EQ(ui.lastButtonBox.icon, BoxIcon::Error);
    EXPECT_EQ(ui.lastButtonBox.captions[0], "&Yes");
    EXPECT_EQ(ui.lastButtonBox.cancelCaption, "&No");
    EXPECT_EQ(ui.lastButtonBox.defaultButton, 1);

    // A browser that cannot be started leaves the program running.
    shell.accept = false;
    ui.buttonAnswers = {1};
    EXPECT_EQ(check.CheckforUpdate("2.2.13"), UpdateOutcome::Failed);

    // An older release is fetched by its own name too.
    shell.accept = true;
    shell.opened.clear();
    http.reply.body = R"({"data":{"info":{"version":"2.2.9"}}})";
    ui.buttonAnswers = {1};
    EXPECT_EQ(check.CheckforUpdate("2.2.13"), UpdateOutcome::Accepted);
    EXPECT_EQ(shell.opened, std::vector<std::string>{"https://updates.example.org/Vexal/Vexal-2.2.9.exe"});
}

// A service named by an http address: the version is asked and the release
// handed to the browser over HTTPS, never in the clear.
TEST(UpdateCheck, AnHttpServiceIsAskedAndItsReleaseFetchedOverHttps) {
    ServiceRig r(R"({"data":{"info":{"version":"3.0"}}})");
    auto& [http, shell, ui, settings, check] = r;
    settings.saveSetting("Settings", "Update Service", "http://updates.example.org:8080");
    ui.buttonAnswers = {1};
    EXPECT_EQ(check.CheckforUpdate("2.2.13"), UpdateOutcome::Accepted);
    ASSERT_EQ(http.urls.size(), 1u);
    EXPECT_EQ(http.urls[0].rfind("https://updates.example.org:8080/?", 0), 0u) << http.urls[0];
    EXPECT_EQ(shell.opened, std::vector<std::string>{"https://updates.example.org:8080/Vexal/Vexal-3.0.exe"});
}

// Every end of the characters a version may hold, and the character just
// outside each: only what can stand in the download address's file name.
TEST(UpdateCheck, AVersionHoldsLettersDigitsPointsDashesAndUnderscoresOnly) {
    auto reply = [](const std::string& v) { return R"({"data":{"info":{"version":")" + v + R"("}}})"; };
    for (const char* ok : {"2.3a", "2.3z", "2.3A", "2.3Z", "2.30", "2.39", "2.3-", "2.3.", "2.3_"})
        EXPECT_EQ(UpdateStatus::versionFromReply(reply(ok)).value_or(""), ok);
    for (const char* bad : {"2.3`", "2.3{", "2.3@", "2.3[", "2.3/", "2.3:", "2.3,", "2.3^", "2.3%", "2.3\\u00e9"})
        EXPECT_FALSE(UpdateStatus::versionFromReply(reply(bad))) << bad;
}

TEST(UpdateCheck, TheSameVersionInOtherLetterCaseIsNoUpdate) {
    ServiceRig r(R"({"data":{"info":{"version":"2.3.0-RC1"}}})");
    auto& [http, shell, ui, settings, check] = r;
    ui.buttonAnswers = {0};
    EXPECT_EQ(check.CheckforUpdate("2.3.0-rc1"), UpdateOutcome::UpToDate);
    EXPECT_EQ(check.CheckforUpdate("2.3.0-rc2"), UpdateOutcome::Declined);
    EXPECT_EQ(ui.shown.size(), 1u);
}

TEST(UpdateCheck, SkippedWithoutServiceOrForAnotherProgram) {
    ScriptedHttp http;
    RecordingShell shell;
    ScriptedUi ui;
    MemorySettings settings;
    UpdateStatus check(http, shell, ui, settings);
    check.SetProgram(1);
    EXPECT_EQ(check.CheckforUpdate("2.2.13"), UpdateOutcome::Skipped);
    settings.saveSetting("Settings", "Update Service", "   ");
    EXPECT_EQ(check.CheckforUpdate("2.2.13"), UpdateOutcome::Skipped);
    settings.saveSetting("Settings", "Update Service", "updates.example.org");
    check.SetProgram(2);
    EXPECT_EQ(check.CheckforUpdate("2.2.13"), UpdateOutcome::Skipped);
    EXPECT_TRUE(http.urls.empty());
}

TEST(UpdateCheck, ServiceSettingBecomesAnHttpsAddressOrNothing) {
    struct Case {
        const char* setting;
        const char* base;  // "" = refused
    };
    for (const auto& c : std::vector<Case>{
             {"updates.example.org", "https://updates.example.org"},
             {"  updates.example.org/ ", "https://updates.example.org"},
             {"updates.example.org:8443", "https://updates.example.org:8443"},
             {"https://updates.example.org", "https://updates.example.org"},
             // Plain HTTP is never spoken: the service the setting names is
             // asked, and its release fetched, over HTTPS.
             {"HTTP://127.0.0.1:8080/", "https://127.0.0.1:8080"},
             {"http://updates.example.org", "https://updates.example.org"},
             {"HtTp://updates.example.org:8443", "https://updates.example.org:8443"},
             {"http://", ""},
             {"http:///updates.example.org", ""},
             {"", ""},
             {"ftp://updates.example.org", ""},
             {"file:///etc/passwd", ""},
             {"updates.example.org/path?x=1", ""},
             {"user@updates.example.org", ""},
             {"https://", ""},
             {"-rf", ""},
             // Every end of the letters and digits a host name takes, and the
             // character just outside each.
             {"Az.Za-09.aZ", "https://Az.Za-09.aZ"},
             {"a@b", ""},
             {"a[b", ""},
             {"a`b", ""},
             {"a{b", ""},
             {"a/b", ""},
             {"a_b", ""},
             // The port: one to five digits after the colon, nothing else.
             {"updates.example.org:1", "https://updates.example.org:1"},
             {"updates.example.org:65535", "https://updates.example.org:65535"},
             {"updates.example.org:", ""},
             {"updates.example.org:123456", ""},
             {"updates.example.org:8a", ""},
             {"updates.example.org:/8", ""},
             {":8443", ""},
             {".example.org", ""},
             {"-example.org", ""},
         }) {
        auto base = UpdateStatus::serviceBase(c.setting);
        EXPECT_EQ(base.value_or(""), c.base) << c.setting;
    }
}

}  // namespace
}  // namespace vexal::test
