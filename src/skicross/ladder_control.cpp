/*
 * Keeps track of which mens and ladies ladder files belong to a race, through a small control file
 * beside the race file. ReadLadderControl reads the race's own control file and, for a ladder it
 * lacks, the other control file named there. LoadLadderInput lets the operator choose a ladder and
 * copies it into the race folder, but records the new path only in LadderFiles. WriteLadderControl
 * stores such paths in the control files, so it has to run after a load for the choice to be read
 * back later.
 */
#include "skicross/ladder_control.h"

#include "common/boxes.h"
#include "common/cp1252.h"
#include "common/path_routines.h"
#include "common/settings_store.h"
#include "common/text_routines.h"
#include "common/texts.h"
#include "racefiles/race_file.h"
#include "racefiles/record_io.h"

namespace vexal {

namespace {

namespace tid {
constexpr int LoadLadder = 7002;
constexpr int OpenLadderFile = 7003;
constexpr int PreviousName = 7009;
constexpr int IndicatedName = 7010;
constexpr int UseNewFile = 7011;
constexpr int MayLoseInformation = 7012;
constexpr int NotALadderFile = 7014;
constexpr int LadderLoaded = 7015;
constexpr int Ladies = 7039;
constexpr int Mens = 7040;
constexpr int WrongGender = 7041;
constexpr int SureOverwrite = 7042;
constexpr int LoadGenderLadder = 7057;
}  // namespace tid

constexpr const char* CrLf = "\r\n";

// Gives an empty text alike for a missing file, an empty section and the entry "UNKNOWN LADDER";
// lines after the first are ignored.
std::string firstLine(const std::string& path, const std::string& section) {
    const auto lines = readIniSection(path, section);
    if (lines.empty() || upperAscii(lines.front()) == "UNKNOWN LADDER") return {};
    return lines.front();
}

// Folder (with its separator) and file name of a path.
std::pair<std::string, std::string> splitFolder(const std::string& path) {
    const std::size_t cut = path.find_last_of("/\\");
    if (cut == std::string::npos) return {std::string(), path};
    return {path.substr(0, cut + 1), path.substr(cut + 1)};
}

// The gender letter of a ladder name: third character from the end of the
// name before its first ".".
std::string genderLetter(const std::string& name) {
    const std::string base = TextBeforeDot(name);
    // Example: "ABCM01.Mrc" has the base "ABCM01" and gives "M". A base under three characters
    // gives an empty text.
    return TrimStr(base).empty() || base.size() < 3 ? std::string() : base.substr(base.size() - 3, 1);
}

}  // namespace

std::vector<std::string> readIniSection(const std::string& path, const std::string& section) {
    std::vector<std::string> lines;
    auto bytes = fileio::readWholeFile(path);
    if (!bytes) return lines;
    const std::string all = cp1252ToUtf8(std::string(bytes->begin(), bytes->end()));
    const std::string wanted = "[" + upperAscii(section) + "]";
    bool inside = false;
    std::size_t pos = 0;
    while (pos < all.size()) {
        std::size_t end = all.find('\n', pos);
        std::string line =
            TrimStr(StripCrLf(all.substr(pos, end == std::string::npos ? std::string::npos : end - pos)));
        pos = end == std::string::npos ? all.size() : end + 1;
        // A line that opens with "[" ends the current section. The whole trimmed line must equal
        // the wanted header, so text after the "]" stops it from matching; a section that appears
        // twice yields the lines of both.
        if (!line.empty() && line.front() == '[') {
            inside = upperAscii(line) == wanted;
            continue;
        }
        if (inside && !line.empty() && line.front() != ';') lines.push_back(line);
    }
    return lines;
}

// Returns an empty text without a race path or control file, "N" for no ladder, "M", "F" or "B"
// for those found through the race's own control file, or "True" once the other file supplied one.
// Entries the caller already has in files count as found, so files should be passed in empty for a
// fresh reading.
std::string ReadLadderControl(const std::string& racePath, std::string& own, std::string& other, LadderFiles& files) {
    if (TrimStr(racePath).empty()) return {};
    const std::string control = raceSiblingPath(racePath, "ini");
    if (FileExists(control) != 1) return {};
    std::vector<std::string> lines = readIniSection(control, "CONTROL FILES");
    if (lines.empty()) lines = {"UNKNOWN CONTROL"};
    // Paths are compared in any letter case, as the sibling product writes them.
    auto same = [](const std::string& a, const std::string& b) { return upperAscii(a) == upperAscii(b); };
    // A single line may name either file. If it is not this race's control file, it is taken as
    // the other one, and own is set to the path just read.
    if (lines.size() == 1) {
        own = same(lines[0], control) ? lines[0] : control;
        other = same(lines[0], control) ? std::string() : lines[0];
    } else if (lines.size() == 2) {
        const bool firstIsOwn = same(lines[0], control);
        own = firstIsOwn ? lines[0] : lines[1];
        other = firstIsOwn ? lines[1] : lines[0];
    }
    if (own == "UNKNOWN CONTROL") own.clear();
    if (other == "UNKNOWN CONTROL") other.clear();
    if (own.empty() && other.empty()) return "N";

    if (const std::string m = firstLine(own, "MENS LADDER"); !TrimStr(m).empty()) files.mens = m;
    if (const std::string f = firstLine(own, "LADIES LADDER"); !TrimStr(f).empty()) files.ladies = f;
    std::string result = !files.mens.empty() && !files.ladies.empty() ? "B"
                         : !files.mens.empty()                        ? "M"
                         : !files.ladies.empty()                      ? "F"
                                                                      : "N";
    // The other control file is consulted only when exactly one ladder is known by now; with none
    // the answer stays "N".
    if (result == "N") return result;
    if (files.mens.empty()) {
        if (const std::string m = firstLine(other, "MENS LADDER"); !TrimStr(m).empty()) {
            files.mens = m;
            result = "True";
        }
    }
    if (files.ladies.empty()) {
        if (const std::string f = firstLine(other, "LADIES LADDER"); !TrimStr(f).empty()) {
            files.ladies = f;
            result = "True";
        }
    }
    return result;
}

FileStatus WriteLadderControl(const std::string& first, const std::string& second, const LadderFiles& files) {
    // Both files get the same text, which is why reading has to compare the listed paths with its
    // own. An empty ladder path leaves a blank line that readIniSection skips, so it reads back as
    // no ladder.
    const std::string text = std::string("[CONTROL FILES]") + CrLf + first + CrLf + second + CrLf + "[MENS LADDER]" +
                             CrLf + files.mens + CrLf + "[LADIES LADDER]" + CrLf + files.ladies + CrLf;
    const std::string bytes = utf8ToCp1252(text);
    for (const std::string& path : {first, second}) {
        if (TrimStr(path).empty()) continue;
        if (FileStatus st = fileio::replaceFile(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end())); !st)
            return st;
    }
    return {};
}

bool LoadLadderInput(Boxes& boxes, SettingsStore& settings, const LadderOpenDialog& dialog,
                     const std::string& raceFolder, const std::string& gender, LadderFiles& files) {
    Texts& texts = boxes.texts();
    const auto [mensFolder, mensName] = splitFolder(files.mens);
    const auto [ladiesFolder, ladiesName] = splitFolder(files.ladies);
    const bool mensMissing = files.mens.empty();
    const bool ladiesMissing = files.ladies.empty();
    // The code tells which ladders are loaded: "M", "F", "B" for both, empty for none. A file
    // chosen in the dialog replaces it with the letter from its own name.
    std::string code = !mensMissing ? "M" : "";
    if (!ladiesMissing) code = mensName.empty() ? "F" : "B";
    std::string toLoad = !TrimStr(mensName).empty() ? files.mens : !TrimStr(ladiesName).empty() ? files.ladies : "";

    const std::string open = texts.ResText(tid::OpenLadderFile);
    std::string title, filter;
    // No dialog opens when the wanted gender's ladder is the only one loaded. toLoad is then that
    // ladder itself, and if its name carries the right letter the name test further down ends with
    // true and no copy.
    if (gender == "Mens" && (mensMissing || !ladiesMissing)) {
        title = replacePlaceholder(texts.ResText(tid::LoadGenderLadder), "XgggX", gender);
        filter = open + " (*.Mrc)|*.Mrc";
    } else if (gender == "Ladies" && (ladiesMissing || !mensMissing)) {
        title = replacePlaceholder(texts.ResText(tid::LoadGenderLadder), "XgggX", gender);
        filter = open + " (*.Frc)|*.Frc";
    } else if (mensMissing && ladiesMissing) {
        title = texts.ResText(tid::LoadLadder);
        filter = open + " (*.Mrc,*.Frc)|*.Mrc;*.Frc";
    }
    if (!title.empty()) {
        const auto chosen = dialog ? dialog(title, filter, settings.getSetting("Paths", "Ldr Path")) : std::nullopt;
        if (!chosen || chosen->empty() || FileExists(*chosen) != 1) return false;
        toLoad = *chosen;
        code = genderLetter(splitFolder(toLoad).second);
    }
    if (toLoad.empty()) return false;
    const auto [loadFolder, loadName] = splitFolder(toLoad);
    // Saved before the tests below, so the folder is remembered even if the file is then refused.
    settings.saveSetting("Paths", "Ldr Path", loadFolder);
    const std::string letter = genderLetter(loadName);
    if (upperAscii(code) != upperAscii(letter) && code != "B") {
        boxes.ShowMsg(0, texts.ResText(tid::NotALadderFile));
        return false;
    }
    if (upperAscii(gender) != "OTHER GENDERS") {
        // A gender that matches neither text leaves wanted empty, so a single "M" or "F" is
        // refused; "B" is accepted without loading anything.
        const std::string wanted = upperAscii(gender) == upperAscii(texts.ResText(tid::Ladies)) ? "F"
                                   : upperAscii(gender) == upperAscii(texts.ResText(tid::Mens)) ? "M"
                                                                                                : "";
        if (upperAscii(code) != wanted) {
            if (code == "B") return true;
            boxes.ButtonBox(texts.ResText(tid::WrongGender), texts.ResText(textid::MessageTitle), {},
                            texts.ResText(textid::Okay));
            return false;
        }
    }
    const std::string upperLetter = upperAscii(letter);
    if (upperLetter != "M" && upperLetter != "F") return false;
    const bool mens = upperLetter == "M";
    const std::string currentName = mens ? mensName : ladiesName;
    if (!TrimStr(currentName).empty()) {
        // Extensions are dropped because the chosen file ends in .Mrc or .Frc and the race's copy
        // in .MLD or .FLD. With the same name nothing is copied and the race's existing file
        // stays.
        if (upperAscii(TextBeforeDot(currentName)) == upperAscii(TextBeforeDot(loadName))) return true;
        const std::string no = texts.ResText(textid::No);
        const std::string errorTitle = texts.ResText(textid::ErrorTitle);
        const std::string prompt = texts.ResText(tid::PreviousName) + " " + ChangeExt(currentName, "MRC") + CrLf +
                                   texts.ResText(tid::IndicatedName) + " " + ChangeExt(loadName, "MRC") + CrLf + CrLf +
                                   texts.ResText(tid::UseNewFile);
        if (boxes.QueryButtons(prompt, errorTitle, no) == no) return false;
        if (boxes.QueryButtons(texts.ResText(tid::MayLoseInformation) + CrLf + CrLf + texts.ResText(tid::SureOverwrite),
                               errorTitle, no) == no)
            return false;
    }
    // raceFolder must end with its separator, since the name is added directly. The path in files
    // changes only after the copy has succeeded.
    const std::string target = raceFolder + TextBeforeDot(loadName) + (mens ? ".MLD" : ".FLD");
    if (FileStatus st = fileio::copyFile(toLoad, target); !st) {
        boxes.ShowMsg(0, st.message());
        return false;
    }
    (mens ? files.mens : files.ladies) = target;
    boxes.ButtonBox(replacePlaceholder(texts.ResText(tid::LadderLoaded), "XgggX", mens ? "Mens" : "Ladies"),
                    texts.ResText(textid::QueryTitle), {}, texts.ResText(textid::Okay));
    return true;
}

}  // namespace vexal
