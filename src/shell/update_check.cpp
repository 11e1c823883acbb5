#include "shell/update_check.h"

#include <cctype>
#include <nlohmann/json.hpp>

#include "common/settings_store.h"
#include "common/ui_port.h"
#include "shell/shell_port.h"

namespace vexal {

namespace {

// The header the maker's service has always been sent.
constexpr const char* UserAgent =
    "Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 6.0; Trident/4.0; SLCC1; .NET CLR 2.0.50727; Media Center PC "
    "5.0; .NET CLR 1.1.4322; .NET CLR 3.5.30729; .NET CLR 3.0.30618; .NET4.0C; .NET4.0E; BCD2000; BCD2000)";

std::string trimmed(std::string_view s) {
    std::size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    std::size_t e = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(b, e - b + 1));
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A version text goes into the download address: nothing that could end its
// path, start a query or climb out of the release folder.
constexpr std::size_t MaxVersionLength = 32;

bool isVersionChar(char c) {
    return isLetter(c) || isDigit(c) || c == '.' || c == '-' || c == '_';
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A host name or IPv4 address with an optional port: nothing that could
// carry a path, a query or a user name into the address.
bool isHostAndPort(std::string_view s) {
    std::string_view host = s;
    auto colon = s.find(':');
    if (colon != std::string_view::npos) {
        std::string_view port = s.substr(colon + 1);
        if (port.empty() || port.size() > 5) return false;
        for (char c : port)
            if (!isDigit(c)) return false;
        host = s.substr(0, colon);
    }
    if (host.empty() || host.front() == '.' || host.front() == '-') return false;
    for (char c : host) {
        bool ok = isLetter(c) || isDigit(c) || c == '.' || c == '-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

UpdateStatus::UpdateStatus(HttpClient& http, Shell& shell, UiPort& ui, const SettingsStore& settings)
    : http_(http), shell_(shell), ui_(ui), settings_(settings) {}

std::optional<std::string> UpdateStatus::serviceBase(std::string_view setting) {
    std::string s = trimmed(setting);
    while (!s.empty() && s.back() == '/') s.pop_back();
    if (s.empty()) return std::nullopt;
    std::string host = s;
    auto sep = s.find("://");
    if (sep != std::string::npos) {
        std::string scheme = s.substr(0, sep);
        for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (scheme != "https" && scheme != "http") return std::nullopt;
        host = s.substr(sep + 3);
    }
    if (!isHostAndPort(host)) return std::nullopt;
    // The version named decides which program the browser fetches: the
    // service is asked, and its release fetched, over HTTPS only. An http
    // address names the same host and port, reached so.
    return "https://" + host;
}

std::string UpdateStatus::requestUrl(std::string_view base) {
    return std::string(base) + "/?wc-api=wc-am-api&request=information&product_id=180&plugin_name=Vexal";
}

std::string UpdateStatus::downloadUrl(std::string_view base, std::string_view version) {
    return std::string(base) + "/Vexal/Vexal-" + std::string(version) + ".exe";
}

std::optional<std::string> UpdateStatus::versionFromReply(const std::string& body) {
    nlohmann::json doc = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    auto data = doc.find("data");
    if (data == doc.end() || !data->is_object()) return std::nullopt;
    auto info = data->find("info");
    if (info == data->end() || !info->is_object()) return std::nullopt;
    auto version = info->find("version");
    if (version == info->end() || !version->is_string()) return std::nullopt;
    std::string text = trimmed(version->get<std::string>());
    if (text.empty() || text.size() > MaxVersionLength) return std::nullopt;
    for (char c : text)
        if (!isVersionChar(c)) return std::nullopt;
    return text;
}

UpdateOutcome UpdateStatus::CheckforUpdate(std::string_view runningVersion) {
    if (program_ != 1) return UpdateOutcome::Skipped;
    auto base = serviceBase(settings_.getSetting(UpdateServiceSection, UpdateServiceKey));
    if (!base) return UpdateOutcome::Skipped;

    HttpReply reply = http_.get(requestUrl(*base), {{"User-Agent", UserAgent}}, timeoutMs);
    if (!reply.ok) return UpdateOutcome::Failed;
    auto offered = versionFromReply(reply.body);
    if (!offered) return UpdateOutcome::Failed;
    // Any other version is offered, an older one too.
    if (sameIgnoringCase(*offered, runningVersion)) return UpdateOutcome::UpToDate;

    ButtonBoxRequest box;
    box.prompt = "There is an update for the software please update.";
    box.title = "Software Update";
    box.icon = BoxIcon::Error;
    box.captions[0] = "&Yes";
    box.cancelCaption = "&No";
    box.defaultButton = 1;
    if (ui_.showButtonBox(box) != 1) return UpdateOutcome::Declined;
    // A shell that refuses the address leaves the program running as if no
    // update had been offered.
    if (!shell_.openUrl(downloadUrl(*base, *offered))) return UpdateOutcome::Failed;
    return UpdateOutcome::Accepted;
}

}  // namespace vexal
