#include "shell/pickers.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "common/path_routines.h"
#include "common/text_routines.h"
#include "shell/race_copy.h"

namespace vexal {

namespace {

constexpr int MsgBadName = 117;     // "Names CAN NOT contain Commas, Periods, ..."
constexpr int MsgFileExists = 119;  // "FILE ALREADY EXISTS - TRY AGAIN"

// "\\" folded to "\" (a dialog joining a folder that ends in "\" with "\name").
std::string foldDoubledBackslashes(std::string p) {
    for (std::size_t at = p.find("\\\\"); at != std::string::npos; at = p.find("\\\\", at)) p.erase(at, 1);
    return p;
}

bool isFolder(const std::string& path) {
    std::error_code ec;
    const std::string p = fileSystemPath(path);
    return !p.empty() && std::filesystem::is_directory(p, ec);
}

std::string fileSystemRoot() {
#ifdef _WIN32
    return "c:\\";
#else
    return "/";
#endif
}

}  // namespace

std::string filterExtension(const std::string& filter) {
    // The pattern follows the first "|": "*.cfg" or "*.cfg;*.bak".
    const std::size_t bar = filter.find('|');
    std::string pattern = bar == std::string::npos ? filter : filter.substr(bar + 1);
    pattern = pattern.substr(0, pattern.find_first_of("|;"));
    const std::size_t dot = pattern.rfind('.');
    if (dot == std::string::npos) return "";
    std::string ext = TrimStr(pattern.substr(dot + 1));
    if (ext.find_first_of("*?") != std::string::npos) return "";
    return ext;
}

std::string HomeFolder(const std::string& namedFolder, const std::string& documentsFolder) {
    auto withSeparator = [](std::string folder) {
        if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
        return folder;
    };
    const std::string named = TrimStr(namedFolder);
    return withSeparator(named.empty() ? withSeparator(documentsFolder) + "Vexal" : named);
}

Pickers::Pickers(Boxes& boxes, SettingsStore& settings, FileDialogPort& dialogs)
    : boxes_(boxes), settings_(settings), dialogs_(dialogs) {}

std::string Pickers::PickFolder(const std::string& title, const std::string& pattern, const std::string& key) {
    const std::string stored = settings_.getSetting("Paths", key);
    // A folder that is gone (a removed stick, a renamed share) starts the tree at the root.
    const std::string start = isFolder(stored) ? stored : fileSystemRoot();
    std::optional<std::string> chosen = dialogs_.pickFolder(title, pattern, start);
    if (!chosen || chosen->empty()) return "";
    if (TrimStr(*chosen) != TrimStr(stored)) settings_.saveSetting("Paths", key, *chosen);
    return *chosen;
}

std::string Pickers::PickSaveFile(const std::string& title, const std::string& filter, const std::string& key,
                                  int existCheck, bool wholeRaceSet) {
    const std::string start = settings_.getSetting("Paths", key);
    std::string folder, answer;
    for (;;) {
        std::optional<std::string> chosen = dialogs_.saveFileName(title, filter, start);
        if (!chosen) {
            boxes_.errors().ErrFlag = 1;
            return "";
        }
        const std::string path = foldDoubledBackslashes(*chosen);
        const std::size_t cut = path.find_last_of("\\/");
        folder = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
        std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
        std::string ext;
        if (CountOf(name, ".") == 1) {
            ext = ExtOf(name);
            name = TextBeforeDot(name);
        }
        if (raceNameHasForbiddenChar(name)) {
            boxes_.ShowMsg(MsgBadName);
            continue;
        }
        if (TrimStr(name).empty()) continue;
        // A name typed without extension takes the filter's, so that the file
        // is found again by the same filter.
        if (ext.empty()) ext = filterExtension(filter);
        answer = ChangeExt(folder + upperAscii(name), ext);
        if (existCheck != 0) {
            // The file of that name in any spelling; with none, the name
            // itself, which may be a folder's or another entry's.
            const std::string existing = findFileAnyCase(answer);
            int errFlag = 0;
            const int found = FileExists(existing.empty() ? answer : existing, &errFlag);
            if (found == 1 || (wholeRaceSet && raceSetInUse(answer))) {
                boxes_.ShowMsg(MsgFileExists);
                continue;
            }
            // Refused silently: a name the file system will not open (a folder's name, no access).
            if (found != -1 && errFlag != -1) continue;
        }
        break;
    }
    if (!folder.empty() && TrimStr(folder) != TrimStr(start)) settings_.saveSetting("Paths", key, folder);
    return answer;
}

}  // namespace vexal
