/*
 * Copies a finished ladder file to a path picked in a save dialog and reports the outcome in a
 * box, except after a cancelled dialog. The dialog starts in the stored output folder, and that
 * setting is rewritten once the copy is found in place. A cancelled dialog, a choice that is the
 * ladder file itself and a missing copy each return false and leave the setting as it was.
 */
#include "skicross/ladder_output.h"

#include <filesystem>
#include <system_error>

#include "common/boxes.h"
#include "common/path_routines.h"
#include "common/settings_store.h"
#include "common/text_routines.h"
#include "common/texts.h"
#include "racefiles/record_io.h"

namespace vexal {

namespace {
namespace tid {
constexpr int SaveTitle = 7051;
constexpr int LadderFile = 7053;
constexpr int NotSaved = 7054;
constexpr int Saved = 7055;
}  // namespace tid

// Existing files are compared by identity, so a link or another spelling of the path still counts
// as the same file. A target that does not exist yet cannot be compared that way; then the
// normalized paths decide.
bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    if (std::filesystem::exists(fileSystemPath(b), ec) &&
        std::filesystem::equivalent(fileSystemPath(a), fileSystemPath(b), ec))
        return true;
    const auto ca = std::filesystem::weakly_canonical(fileSystemPath(a), ec);
    const auto cb = std::filesystem::weakly_canonical(fileSystemPath(b), ec);
    return !ec && ca == cb;
}
}  // namespace

bool SaveLadderOutput(Boxes& boxes, SettingsStore& settings, const LadderSaveDialog& dialog,
                      const std::string& ladderFile, bool ladies) {
    Texts& texts = boxes.texts();
    std::string drive, folder;
    const std::string name = TextBeforeDot(SplitPath(ladderFile, drive, folder)) + (ladies ? ".FdL" : ".MdL");
    const std::string start = settings.getSetting("Paths", "Out Path", "c:\\");
    const auto chosen = dialog ? dialog(texts.ResText(tid::SaveTitle),
                                        texts.ResText(tid::LadderFile) + " (*.MdL or *.FdL)|*.MdL;*.FdL", start, name)
                               : std::nullopt;
    // A path of blanks counts as cancelled.
    if (!chosen || TrimStr(*chosen).empty()) return false;
    const std::string title = texts.ResText(textid::MessageTitle);
    const std::string okay = texts.ResText(textid::Okay);
    if (sameFile(ladderFile, *chosen)) {
        boxes.ButtonBox("The ladder file itself cannot take its own copy - please choose another file name", title, {},
                        okay);
        return false;
    }
    boxes.runGuarded(
        [&] {
            FileStatus st = fileio::copyFile(ladderFile, *chosen);
            if (!st) throw VexalError(errnum::PathFileAccess, st.message(), "SaveLadderOutput");
        },
        "SaveLadderOutput");
    if (FileExists(*chosen) != 1) {
        boxes.ButtonBox(texts.ResText(tid::NotSaved), title, {}, okay);
        return false;
    }
    // The folder as it is spelled: folder names are case-sensitive here.
    const std::size_t cut = chosen->find_last_of("/\\");
    // The trailing separator is kept: "/race/out/run.MdL" stores "/race/out/". A bare file name
    // stores an empty string.
    settings.saveSetting("Paths", "Out Path", cut == std::string::npos ? std::string() : chosen->substr(0, cut + 1));
    boxes.ButtonBox(texts.ResText(tid::Saved), texts.ResText(textid::QueryTitle), {}, okay);
    return true;
}

}  // namespace vexal
