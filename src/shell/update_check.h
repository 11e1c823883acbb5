#pragma once
// The update check run once at start-up: asks the maker's update service for
// the newest released version and, when it names any other version than the
// running one (an older one too: a release can be withdrawn), offers to hand
// that release's download address to the browser. The program itself never
// downloads or runs anything, never waits longer than its time-out, and any
// failure simply means "no update".

#include <optional>
#include <string>
#include <string_view>

#include "shell/http_client.h"

namespace vexal {

class UiPort;
class SettingsStore;
class Shell;

// The settings key naming the update service: a host ("updates.example.org")
// or a full http/https address, reached over HTTPS whichever scheme it names.
// No default: without it no check is made.
inline constexpr const char* UpdateServiceSection = "Settings";
inline constexpr const char* UpdateServiceKey = "Update Service";

enum class UpdateOutcome {
    Skipped,   // no service set, another program number, or a service setting that is no address
    Failed,    // no reply, an error status, time-out, or a reply without a usable version
    UpToDate,  // the service names the running version (letter case aside)
    Declined,  // another version was offered and the operator said No
    Accepted,  // the operator said Yes and the download address went to the browser: the program ends
};

class UpdateStatus {
public:
    static constexpr int DefaultTimeoutMs = 4000;

    UpdateStatus(HttpClient& http, Shell& shell, UiPort& ui, const SettingsStore& settings);

    // 1 selects this program's identifiers; any other number makes the check do nothing.
    void SetProgram(int prog) { program_ = prog; }
    UpdateOutcome CheckforUpdate(std::string_view runningVersion);

    int timeoutMs = DefaultTimeoutMs;

    // The service's base address, "https://" and the host (with its port)
    // the setting names, an http address's too; nothing for an empty or
    // unusable setting.
    static std::optional<std::string> serviceBase(std::string_view setting);
    static std::string requestUrl(std::string_view base);
    // Where a release is fetched from: the service's own host, over HTTPS,
    // so an executable never comes over plain HTTP.
    static std::string downloadUrl(std::string_view base, std::string_view version);
    // The version at data/info/version of a reply, without surrounding
    // blanks, when it is a short text of letters, digits, ".", "-" and "_"
    // (it becomes part of an address given to the browser); nothing for
    // anything else.
    static std::optional<std::string> versionFromReply(const std::string& body);

private:
    HttpClient& http_;
    Shell& shell_;
    UiPort& ui_;
    const SettingsStore& settings_;
    int program_ = 0;
};

}  // namespace vexal
