/*
 * Runs the ski cross ladder of a race: it ties the race to its ladder files through control files,
 * copies ladders into the race's folder, takes heat results, moves racers on round by round and
 * prints ladder and finish order. The ladder file on disk holds the results; Mens and Ladies are
 * copies that LoadHeats fills from it, so results are written first and then read back. ShowLadder
 * has to make one ladder active before heats are opened or rounds processed. Changes to the ladder
 * that belong together go through ladderStep as one guarded pass. Questions and messages go
 * through boxes, file dialogs and menu updates through ports.
 */
#include "skicross/ski_cross.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#include "common/cp1252.h"
#include "common/guarded_files.h"
#include "common/ini_file.h"
#include "common/page_writer.h"
#include "common/pass_journal.h"
#include "common/path_routines.h"
#include "common/text_routines.h"
#include "common/texts.h"
#include "common/written_names.h"
#include "racefiles/race_journal.h"
#include "skicross/ladder_file.h"

namespace vexal {

namespace {

constexpr const char* Paths = "Paths";

namespace tid {
constexpr int Okay = 1082;
constexpr int SkiCrossQueryTitle = 1100;
constexpr int MessageTitle = 1101;
constexpr int ErrorTitle = 1102;
constexpr int Yes = 2142;
constexpr int No = 2143;
constexpr int PdfComplete = 2156;
constexpr int SaveEntryFirst = 2157;
constexpr int CopyReport = 6416;
constexpr int CopyTo = 6417;
constexpr int Copied = 6418;
constexpr int LoadLadder = 7002;
constexpr int OpenLadderFile = 7003;
constexpr int OpenQualification = 7005;
constexpr int DifferentGender = 7007;
constexpr int SameFile = 7008;
constexpr int PreviousName = 7009;
constexpr int IndicatedName = 7010;
constexpr int ProcessNew = 7011;
constexpr int InformationLoss = 7012;
constexpr int NotALadder = 7014;
constexpr int LadderLoaded = 7015;
constexpr int LadiesTitle = 7018;
constexpr int MensTitle = 7019;
constexpr int LadiesMissing = 7020;
constexpr int MensMissing = 7021;
constexpr int PositionTaken = 7023;
constexpr int AllPositions = 7025;
constexpr int ChooseClosest = 7026;
constexpr int ClosestAssigned = 7027;
constexpr int Ladies = 7039;
constexpr int Mens = 7040;
constexpr int WrongGender = 7041;
constexpr int SureOverwrite = 7042;
constexpr int ReprocessForces = 7043;
constexpr int ReprocessAgain = 7044;
constexpr int ReprocessSure = 7045;
constexpr int NotComplete = 7050;
constexpr int SaveOutputTitle = 7051;
constexpr int OutputCancelled = 7052;
constexpr int LadderFileFilter = 7053;
constexpr int OutputFailed = 7054;
constexpr int OutputSaved = 7055;
constexpr int LadderMode = 7056;
constexpr int LoadGenderLadder = 7057;
constexpr int UnplacedRacer = 7058;
constexpr int SixRacerField = 7059;
constexpr int OutputOntoLadder = 7060;
constexpr int PdfFailed = 7061;
// Heat h has its title at this number plus h, so heats 1 to 16 take 7101 to 7116, right below
// PairTitle. Those numbers must stay free for them.
constexpr int HeatTitleBase = 7100;
constexpr int PairTitle = 7117;
constexpr int LargestPosition = 7118;
constexpr int OutsideRaceFolder = 7130;
constexpr int PartnerElsewhere = 7131;
}  // namespace tid

std::string upper(const std::string& s) {
    return upperAscii(s);
}

// An empty folder stays empty, so a bare file name does not turn into a path at the root. A folder
// that already ends in either kind of slash is left as it is.
std::string folderWithSlash(const std::string& path) {
    std::string f = FolderOf(path);
    if (!f.empty() && f.back() != '/' && f.back() != '\\') f += '/';
    return f;
}

std::string fileNameOf(const std::string& path) {
    std::string drive, folder;
    return SplitPath(path, drive, folder);
}

// The same file on disk, whatever the spelling of the two paths.
bool sameFile(const std::string& a, const std::string& b) {
    // weakly_canonical also resolves a path whose last parts do not exist yet, so a save target
    // that has still to be made can be compared. A path that cannot be resolved counts as a
    // different file.
    std::error_code ec;
    const auto ca = std::filesystem::weakly_canonical(fileSystemPath(a), ec);
    if (ec) return false;
    const auto cb = std::filesystem::weakly_canonical(fileSystemPath(b), ec);
    if (ec) return false;
    if (ca == cb) return true;
    // Two hard links to one file have different canonical paths, so the file system is asked as
    // well. When the first path does not exist there is nothing to ask about, and the answer is
    // false.
    return std::filesystem::exists(ca, ec) && std::filesystem::equivalent(ca, cb, ec);
}

// Copies through a temporary file beside the target (created anew, never
// through a link), which then replaces it. A copy is a step of its own: a
// ladder file copied into the race's folder is there whole, or not at all.
void copyReplacing(const std::string& from, const std::string& to) {
    // The pass is open around the copy, so the copy counts only once the pass has ended well. A
    // failure at either point becomes the one exception thrown below, which the callers meet
    // inside boxes.runGuarded.
    guarded::Pass pass;
    std::string error;
    bool copied = guarded::copyReplacing(from, to, error);
    if (copied) {
        if (const guarded::PassEnd ended = pass.end(); !ended) {
            copied = false;
            error = ended.error;
        }
    }
    if (!copied)
        throw std::filesystem::filesystem_error(error, std::filesystem::path(fileSystemPath(to)),
                                                std::make_error_code(std::errc::io_error));
}

constexpr std::size_t kLongestPath = 4096;
// A control file holds a few lines: one far longer is no control file.
constexpr std::size_t kMaxControlBytes = 1u << 20;

// A path as a message shows it: a path too long for any system is cut.
std::string shownPath(const std::string& path) {
    return path.size() > 200 ? path.substr(0, 200) + "..." : path;
}

// True when path names a file in folder (or a folder below it) once every
// link is followed: an absolute path without "..", whose file, when it
// exists, is an ordinary file. Paths read from a control file pass this
// before anything is read from or written to them, as a race folder may come
// from anywhere.
bool insideFolder(const std::string& path, const std::string& folder) {
    namespace fs = std::filesystem;
    // No system takes a longer path; resolving a far longer one part by
    // part would take time that grows with the square of its length.
    if (path.size() > kLongestPath) return false;
    std::error_code ec;
    const fs::path p(fileSystemPath(TrimStr(path)));
    if (!p.is_absolute() || !p.has_filename()) return false;
    // The path is compared part by part, so a file name that merely contains two dots, such as
    // "a..b", still passes.
    for (const auto& part : p)
        if (part == "..") return false;
    const fs::path home = fs::weakly_canonical(fs::path(fileSystemPath(folder)), ec);
    if (ec || home.empty()) return false;
    // symlink_status looks at the entry itself and not at what it points to, so a link whose
    // target is gone still counts as existing and then fails in canonical. An error here, such as
    // no such file, only means that the path does not exist; the next call sets ec afresh.
    const fs::file_status link = fs::symlink_status(p, ec);
    const bool exists = !ec && fs::exists(link);
    // A link is followed to its end; one that leads nowhere is refused,
    // as writing through it would make a file wherever it points.
    const fs::path resolved = exists ? fs::canonical(p, ec) : fs::weakly_canonical(p, ec);
    if (ec) return false;
    if (exists && !fs::is_regular_file(resolved, ec)) return false;
    // A file outside gives a relative path that starts with "..", the folder itself gives ".", and
    // paths with no relation give an empty one. With home /r, /r/a/b gives a/b and passes, while
    // /s/x gives ../s/x and is refused.
    const fs::path rel = resolved.lexically_relative(home);
    return !rel.empty() && *rel.begin() != ".." && rel != ".";
}

}  // namespace

SkiCross::SkiCross(RaceSettings& race_, Boxes& boxes_, SettingsStore& settings_, SkiCrossPorts& ports_,
                   ReportHeaderSource& reportHeader_, std::string programFolder_)
    : race(race_),
      boxes(boxes_),
      settings(settings_),
      ports(ports_),
      reportHeader(reportHeader_),
      programFolder(std::move(programFolder_)) {}

std::string SkiCross::text(int id) const {
    return boxes.texts().ResText(id);
}

void SkiCross::message(const std::string& prompt, int title) {
    boxes.ButtonBox(prompt, text(title), {}, text(tid::Okay));
}

// Turns a status into a bool and shows the message of a failure. Steps run by ladderStep use it
// for each write, so a failure is told where it arises and the callers further up only have to
// stop.
bool SkiCross::ladderWritten(const FileStatus& status) {
    if (!status) boxes.ShowMsg(0, status.message());
    return status.ok();
}

bool SkiCross::finishOrderPlaced(const std::string& ladderFile, FinishOrderTable& table) {
    // Building the order also writes the overall places into the file, so even showing the list is
    // a write. As one step, a place that cannot be written takes the others back with it.
    return ladderStep([&] { return ladderWritten(BuildFinishOrder(ladderFile, table)); });
}

void SkiCross::logLines(const std::vector<std::string>& lines) {
    // A line the log refuses is told (by the port) and the ladder goes on.
    guarded::Pass pass;
    for (const std::string& line : lines) ports.logLine(line);
    const guarded::PassEnd ended = pass.end();
    ladderWritten(ended ? FileStatus() : FileStatus::failure(ended.error));
}

// Runs one set of ladder changes as a guarded pass. A step returns false after telling its own
// failure, and the pass is then dropped without a second message; otherwise the pass is ended, and
// a failure there is told here. Memory and screen should follow the change only after this has
// returned true.
bool SkiCross::ladderStep(const std::function<bool()>& step) {
    guarded::Pass pass;
    if (!step()) {
        pass.drop();
        return false;
    }
    const guarded::PassEnd ended = pass.end();
    return ladderWritten(ended ? FileStatus() : FileStatus::failure(ended.error));
}

// While the ladder screen is up the menu state is left alone. ExitLadder lowers the flag and then
// refreshes through the port directly.
void SkiCross::refreshUnlessScreen() {
    if (!LadderScreenUp) ports.refreshMenuState();
}

// ---- Control files ----

std::string SkiCross::ReadLadderControl(const std::string& racePath, std::string& ownControl,
                                        std::string& otherControl) {
    // The result says what is known afterwards: empty without a race path or control file,
    // ControlRefused after a message, "N" for no ladder, "M" or "F" for one, "B" for both, and
    // "True" when a missing ladder was filled in from the other control file. The letters are
    // worked out from MensLadderFile and LadiesLadderFile, which keep earlier values where the
    // file names none, so they describe the members and not only the file just read.
    if (TrimStr(racePath).empty()) return {};
    const std::string control = ChangeExt(racePath, written::LadderControl.ext);
    // A FIFO, a device or a folder in the control file's place, or a file
    // far too long for one, is refused at once, with its name.
    auto refuse = [this](const std::string& why) {
        boxes.ButtonBox(why, text(tid::ErrorTitle), {}, text(tid::Okay));
        return ControlRefused;
    };
    // Has to come before anything opens the file, as opening a FIFO can wait until something
    // writes to it.
    if (const std::string why = guarded::whyNotReadable(control, kMaxControlBytes); !why.empty()) return refuse(why);
    if (FileExists(control) != 1) return {};

    // Each control file is read once, whatever is asked of it.
    std::map<std::string, IniFile> files;
    // try_emplace builds an IniFile only for a path not yet in the map, and map entries do not
    // move, so a returned reference stays valid while further files are added. The key is the path
    // as it is spelled.
    auto ini = [&files](const std::string& path) -> const IniFile& {
        return files.try_emplace(path, path, kMaxControlBytes).first->second;
    };
    if (!ini(control).error().empty()) return refuse(ini(control).error());
    auto lines = ini(control).section("CONTROL FILES");
    // A file without the section is read as naming one unknown control: own then becomes this
    // file, and the placeholder in other is emptied below.
    if (lines.empty()) lines.push_back("UNKNOWN CONTROL");
    // The names are worked out in copies. The caller's arguments and the ladder members change
    // only after the last check that can refuse the file, so a refusal leaves them as they were.
    std::string own = ownControl, other = otherControl;
    // Which name is this race's own is found by comparing with the path just read, ignoring case.
    // One name that differs is the partner's; of two names, the second is taken as own when the
    // first does not match. With more than two, the names the caller passed in stand.
    if (lines.size() == 1) {
        if (upper(lines[0]) == upper(control)) {
            own = lines[0];
            other.clear();
        } else {
            own = control;
            other = lines[0];
        }
    } else if (lines.size() == 2) {
        if (upper(lines[0]) == upper(control)) {
            own = lines[0];
            other = lines[1];
        } else {
            own = lines[1];
            other = lines[0];
        }
    }
    if (own == "UNKNOWN CONTROL") own.clear();
    if (other == "UNKNOWN CONTROL") other.clear();

    // Every path the file names stays in the race's folder; one that does
    // not stops the reading before anything is taken from it.
    const std::string folder = FolderOf(fileSystemPath(control));
    std::vector<std::string> outside;
    auto check = [&](const std::string& path) {
        // A blank path passes, as a race may have no partner yet and only one ladder.
        if (!TrimStr(path).empty() && !insideFolder(path, folder)) outside.push_back(shownPath(TrimStr(path)));
    };
    // The first line of the section is the ladder's path. A blank control name, an empty section
    // and UNKNOWN LADDER all come back as an empty string, so callers have one test for no ladder.
    auto ladderOf = [&ini](const std::string& file, const char* section) -> std::string {
        if (TrimStr(file).empty()) return {};
        const auto l = ini(file).section(section);
        if (l.empty() || l[0] == "UNKNOWN LADDER") return {};
        return TrimStr(l[0]);
    };
    check(own);
    check(other);
    // Looking up a ladder opens the control file that names it, so this waits until both control
    // paths have passed. A partner outside the folder is reported without being opened.
    if (outside.empty()) {
        for (const std::string& file : {own, other})
            for (const char* section : {"MENS LADDER", "LADIES LADDER"}) check(ladderOf(file, section));
    }
    if (!outside.empty()) {
        std::string prompt = fillPlaceholders(text(tid::OutsideRaceFolder), {{"XfffX", control}});
        for (const auto& path : outside) prompt += LineEnd + path;
        boxes.ButtonBox(prompt, text(tid::ErrorTitle), {}, text(tid::Okay));
        return ControlRefused;
    }
    // The other control file that cannot be read (a FIFO, a device) is said.
    for (const std::string& file : {own, other})
        if (!TrimStr(file).empty() && !ini(file).error().empty()) return refuse(ini(file).error());
    ownControl = own;
    otherControl = other;
    if (ownControl.empty() && otherControl.empty()) return "N";

    // The race's own control file replaces ladder names already held in memory, while the
    // partner's, further down, only fills a gap. A section that names no ladder leaves the member
    // alone.
    if (auto m = ladderOf(ownControl, "MENS LADDER"); !m.empty()) MensLadderFile = m;
    if (auto f = ladderOf(ownControl, "LADIES LADDER"); !f.empty()) LadiesLadderFile = f;

    std::string result;
    if (!MensLadderFile.empty() && !LadiesLadderFile.empty())
        result = "B";
    else if (!MensLadderFile.empty())
        result = "M";
    else if (!LadiesLadderFile.empty())
        result = "F";
    else
        return "N";

    if (MensLadderFile.empty()) {
        if (auto m = ladderOf(otherControl, "MENS LADDER"); !m.empty()) {
            MensLadderFile = m;
            result = "True";
        }
    }
    if (LadiesLadderFile.empty()) {
        if (auto f = ladderOf(otherControl, "LADIES LADDER"); !f.empty()) {
            LadiesLadderFile = f;
            result = "True";
        }
    }
    return result;
}

void SkiCross::WriteLadderControl(const std::string& firstControl, const std::string& secondControl) {
    // Both files get the same lines, so the pair can be found from either race; ReadLadderControl
    // sorts out which name is its own. A blank second control means no partner and gets no file.
    // Failures are thrown and not shown, so a caller has to expect an exception.
    const std::vector<std::string> lines = {"[CONTROL FILES]", firstControl,      secondControl,   "[MENS LADDER]",
                                            MensLadderFile,    "[LADIES LADDER]", LadiesLadderFile};
    // The pair's control files name each other: both are written in one
    // pass, so neither is left naming a partner whose file does not name it.
    guarded::Pass pass;
    std::string why;
    if (!writeIniLines(firstControl, lines, &why))
        throw std::runtime_error("The ladder control file " + firstControl + " cannot be written: " + why);
    if (!TrimStr(secondControl).empty() && !writeIniLines(secondControl, lines, &why))
        throw std::runtime_error("The ladder control file " + secondControl + " cannot be written: " + why);
    if (const guarded::PassEnd ended = pass.end(); !ended) {
        const bool pair = !TrimStr(secondControl).empty();
        throw std::runtime_error((pair ? "The ladder control files " + firstControl + " and " + secondControl
                                       : "The ladder control file " + firstControl) +
                                 " cannot be written: " + ended.error);
    }
}

// Ties the race to its ladders. The state of the control file picks the way: Alone writes a
// control file without a partner, AskOther asks for the other gender's race and links the two,
// Load goes straight on to the ladders. One or two calls of LoadLadderInput follow, and the
// control files are written again with the result. A race of another discipline is turned away at
// once.
bool SkiCross::OpenQualificationRaces(const std::string& gender) {
    auto refresh = [this] { refreshUnlessScreen(); };
    if (TrimStr(race.Discipline) != "SX") return false;
    std::string ownControl, otherControl;
    const std::string kind = ReadLadderControl(race.RaceFilePath, ownControl, otherControl);
    if (kind == ControlRefused) return false;
    auto count = [this] { return int(!TrimStr(MensLadderFile).empty()) + int(!TrimStr(LadiesLadderFile).empty()); };
    const bool other = upper(gender) == "OTHER GENDERS";

    // n is where the load step begins: 0 loads one ladder, 1 loads the one still lacking.
    // askedOther makes a first load carry on to the second in the same call. Way::Alone is the
    // starting value, so it also serves a race with no control file or one that names no ladder.
    int n = 0;
    bool bothKnown = false, askedOther = false;
    enum class Way { Alone, AskOther, Load } way = Way::Alone;
    if (kind == "M" || kind == "F") {
        if (other) {
            // With "OTHER GENDERS" one known ladder is enough, and no partner is asked for.
            if (count() > 0) return true;
            way = Way::Alone;
        } else if (count() == 2) {
            n = 2;
            bothKnown = true;
            way = Way::Load;
        } else {
            way = Way::AskOther;
        }
    } else if (kind == "B") {
        n = 0;
        bothKnown = true;
        way = Way::Load;
    }

    if (way == Way::Alone) {
        ownControl = ChangeExt(race.RaceFilePath, written::LadderControl.ext);
        otherControl.clear();
        // The control file exists from here on, even if the operator then cancels the choice of a
        // ladder. A ladder loaded below reaches it through the second write at the end.
        WriteLadderControl(ownControl, otherControl);
        n = 0;
    } else if (way == Way::AskOther) {
        std::string chosen;
        // Asks again only while the answer is this same race. A cancelled dialog gives an empty
        // name, which also leaves the loop.
        for (;;) {
            auto answer = ports.openRaceFile(fillPlaceholders(text(tid::OpenQualification), {{"XgggX", gender}}),
                                             "Vexal Race (*.cfg)|*.cfg", settings.getSetting(Paths, "Race Path"));
            chosen = answer ? *answer : std::string();
            // A race typed without its extension is the race file of that name.
            if (!TrimStr(chosen).empty() && ExtOf(chosen).empty()) chosen = ChangeExt(chosen, written::RaceFile.ext);
            if (chosen.empty() || !sameFile(chosen, race.RaceFilePath)) break;
            message(text(tid::SameFile));
        }
        if (chosen.empty()) return false;
        // The pair's control files name each other and the ladder files, all
        // of which are only taken from the race's own folder.
        if (!insideFolder(chosen, FolderOf(fileSystemPath(race.RaceFilePath)))) {
            boxes.ButtonBox(fillPlaceholders(text(tid::PartnerElsewhere), {{"XfffX", chosen}}), text(tid::ErrorTitle),
                            {}, text(tid::Okay));
            return false;
        }
        // The other race opened: its pass journal is settled (and said in its
        // own log) before anything of it is read; one that is none of its
        // own refuses it, naming the journal.
        if (FileStatus settled = settleRaceJournal(chosen, boxes.texts()); !settled) {
            boxes.ButtonBox(settled.message(), text(tid::ErrorTitle), {}, text(tid::Okay));
            return false;
        }
        refresh();
        const std::string prompt = upper(fileNameOf(race.RaceFilePath)) + LineEnd + upper(fileNameOf(chosen)) +
                                   LineEnd + LineEnd + text(tid::DifferentGender);
        if (boxes.QueryButtons(prompt, text(tid::SkiCrossQueryTitle), text(tid::Yes)) != text(tid::Yes)) {
            if (!MensActive && !LadiesActive) refresh();
            return false;
        }
        if (FileExists(chosen) != 1) {
            // The other gender's race is made first, as the race choice makes a race.
            const RaceSettings before = race;
            const std::string mens = MensLadderFile, ladies = LadiesLadderFile;
            // createQualificationRace takes no argument: the race to make is handed over through
            // the shared race settings, which is why they were saved just before.
            race.RaceFilePath = chosen;
            refresh();
            ports.createQualificationRace();
            // Path and settings of the current race go back together.
            race = before;
            // The saved ladder names return only where the call left none, so a name set while the
            // race was being made is kept.
            if (MensLadderFile.empty()) MensLadderFile = mens;
            if (LadiesLadderFile.empty()) LadiesLadderFile = ladies;
            // The operator left the new-race wizard: there is no race to pair
            // with, and no control file may name one.
            if (FileExists(chosen) != 1) {
                if (!MensActive && !LadiesActive) refresh();
                return false;
            }
        }
        // Reading the partner's control file makes the partner own, so this race's control path is
        // put aside first.
        const std::string kept = ownControl;
        if (ReadLadderControl(chosen, ownControl, otherControl) == ControlRefused) return false;
        // Two names found from the partner's side are used as read, in whichever order they came,
        // since the control file's readers sort them out again. When other is still blank, the
        // chosen race's control becomes other and the path put aside returns as own. When both are
        // blank, both are derived from the race paths.
        if (TrimStr(ownControl).empty() && TrimStr(otherControl).empty()) {
            ownControl = ChangeExt(race.RaceFilePath, written::LadderControl.ext);
            otherControl = ChangeExt(chosen, written::LadderControl.ext);
        } else if (TrimStr(otherControl).empty()) {
            otherControl = ChangeExt(chosen, written::LadderControl.ext);
            ownControl = kept.empty() ? ChangeExt(race.RaceFilePath, written::LadderControl.ext) : kept;
        }
        WriteLadderControl(ownControl, otherControl);
        n = count();
        // With both ladders known there is nothing to load, and the control files just written
        // already name them.
        if (n == 2) return true;
        askedOther = true;
    }

    // The load step.
    if (TrimStr(ownControl).empty()) return false;
    // Ladders are copied beside the control file, because ReadLadderControl accepts ladder paths
    // only from that folder or below it.
    const std::string raceFolder = folderWithSlash(ownControl);
    if (n == 0) {
        if (!LoadLadderInput(raceFolder, gender)) return false;
        if (askedOther) n = 1;
    }
    if (n == 1) {
        if (LoadLadderInput(raceFolder, gender)) {
            n = 2;
        } else {
            if (!MensActive && !LadiesActive) refresh();
            return false;
        }
    }
    if (bothKnown && n == 2) {
        if (!LoadLadderInput(raceFolder, gender)) {
            if (!MensActive && !LadiesActive) refresh();
            return false;
        }
    }
    // LoadLadderInput changes the ladder names in memory only; this write is what makes them last.
    WriteLadderControl(ownControl, otherControl);
    if (!MensActive && !LadiesActive) refresh();
    return true;
}

// True means refused, and the operator has been told the size. Only fields of 8, 16 and 32 go
// through, so 24 or 48 is turned away, both when a ladder is loaded and when it is shown.
bool SkiCross::sixRacerLadderRefused(const std::string& ladderFile) {
    const int size = ladderFieldSizeOf(ladderFile);
    if (size == 8 || size == 16 || size == 32) return false;
    message(fillPlaceholders(text(tid::SixRacerField), {{"XnnnX", std::to_string(size)}}));
    return true;
}

// Takes in one ladder: uses the known file or asks for one, checks its gender, size and records,
// then copies it into the race's folder and lets the member of its gender name the copy. False
// leaves the members unchanged. True does not always mean a new copy, as it is also returned when
// a ladder already known stands.
bool SkiCross::LoadLadderInput(const std::string& raceFolder, const std::string& gender) {
    // Starts as the ladders already known, "M", "F" or "B" for both. After a dialog it is the
    // gender letter of the chosen file, so "B" further down means that no file was chosen.
    std::string codeLetter;
    const bool mensMissing = TrimStr(MensLadderFile).empty();
    const bool ladiesMissing = TrimStr(LadiesLadderFile).empty();
    if (!mensMissing) codeLetter = "M";
    if (!ladiesMissing) codeLetter = mensMissing ? "F" : "B";
    std::string toLoad = !mensMissing ? MensLadderFile : !ladiesMissing ? LadiesLadderFile : std::string();

    const std::string prefix = text(tid::OpenLadderFile);
    bool ask = false;
    std::string title, filter;
    auto genderFilter = [&] {
        title = fillPlaceholders(text(tid::LoadGenderLadder), {{"XgggX", gender}});
        filter = prefix + (gender == "Mens" ? " (*.Mrc)|*.Mrc" : " (*.Frc)|*.Frc");
    };
    // A file is asked for when the ladder of the named gender is missing, when none is known at
    // all, or when both are known and one is asked for by name, which is how a loaded ladder gets
    // replaced. In the other cases the known file is used without asking.
    if (gender == "Mens" && mensMissing) {
        ask = true;
        genderFilter();
    } else if (gender == "Ladies" && ladiesMissing) {
        ask = true;
        genderFilter();
    } else if (mensMissing && ladiesMissing) {
        ask = true;
        title = text(tid::LoadLadder);
        filter = prefix + " (*.Mrc,*.Frc)|*.Mrc;*.Frc";
    } else if (!mensMissing && !ladiesMissing && (gender == "Ladies" || gender == "Mens")) {
        ask = true;
        genderFilter();
    }

    if (ask) {
        auto answer = ports.openFile(title, filter, settings.getSetting(Paths, "Ldr Path"));
        if (!answer || answer->empty()) return false;
        if (FileExists(*answer) != 1) return false;
        toLoad = *answer;
        codeLetter = std::string(1, ladderGenderOf(toLoad));
    }
    if (TrimStr(toLoad).empty()) return false;
    // The folder is remembered before the checks below, so the next dialog opens there even when
    // this file is refused.
    settings.saveSetting(Paths, "Ldr Path", folderWithSlash(toLoad));

    const char fileLetter = ladderGenderOf(toLoad);
    // After a dialog both letters come from the same file and agree, so this catches a known
    // ladder whose gender does not fit the member that names it.
    if (codeLetter != std::string(1, fileLetter) && codeLetter != "B") {
        boxes.ShowMsg(0, text(tid::NotALadder));
        return false;
    }
    if (upper(gender) != "OTHER GENDERS") {
        // A gender that matches neither text leaves this empty, which no code letter equals. The
        // load is then refused with the gender message, unless both ladders are known and nothing
        // was chosen.
        std::string wanted;
        if (upper(gender) == upper(text(tid::Ladies))) wanted = "F";
        if (upper(gender) == upper(text(tid::Mens))) wanted = "M";
        if (codeLetter != wanted) {
            if (codeLetter == "B") return true;
            message(text(tid::WrongGender));
            return false;
        }
    }
    if (fileLetter != 'M' && fileLetter != 'F') return false;
    if (sixRacerLadderRefused(toLoad)) return false;
    // Only a file with a ladder's records is copied: anything else would
    // load as a ladder of whatever its bytes say.
    std::string fault;
    // Set only when the check has run to its end. If it is broken off by an exception, the empty
    // fault must not be taken for a file without one.
    bool checked = false;
    boxes.runGuarded(
        [&] {
            fault = LadderFileFault(toLoad);
            checked = true;
        },
        "LoadLadderInput");
    if (!checked) return false;
    if (!fault.empty()) {
        message(text(tid::NotALadder) + LineEnd + toLoad + LineEnd + fault);
        return false;
    }

    std::string& known = fileLetter == 'M' ? MensLadderFile : LadiesLadderFile;
    if (!TrimStr(known).empty()) {
        // The same name up to the extension counts as the ladder already loaded. An input file
        // therefore matches its own earlier copy, which has another extension, and the results in
        // that copy are not overwritten.
        if (upper(TextBeforeDot(fileNameOf(toLoad))) == upper(TextBeforeDot(fileNameOf(known)))) return true;
        const std::string first = text(tid::PreviousName) + " " + ChangeExt(fileNameOf(known), "MRC") + LineEnd +
                                  text(tid::IndicatedName) + " " + ChangeExt(fileNameOf(toLoad), "MRC") + LineEnd +
                                  LineEnd + text(tid::ProcessNew);
        if (boxes.QueryButtons(first, text(tid::ErrorTitle), text(tid::No)) == text(tid::No)) return false;
        const std::string second = text(tid::InformationLoss) + LineEnd + LineEnd + text(tid::SureOverwrite);
        if (boxes.QueryButtons(second, text(tid::ErrorTitle), text(tid::No)) == text(tid::No)) return false;
    }
    // The copy takes the working extension of its gender, whatever the input file had, so the
    // chosen file and the ladder worked on can lie side by side.
    const std::string target =
        raceFolder +
        ChangeExt(fileNameOf(toLoad), fileLetter == 'M' ? written::MensLadder.ext : written::LadiesLadder.ext);
    // Raised only after the copy, so one that throws leaves the member naming the previous ladder.
    // A file that already is the target counts as copied.
    bool copied = false;
    boxes.runGuarded(
        [&] {
            if (!sameFile(toLoad, target)) copyReplacing(toLoad, target);
            copied = true;
        },
        "LoadLadderInput");
    if (!copied) return false;
    known = target;
    boxes.ButtonBox(fillPlaceholders(text(tid::LadderLoaded), {{"XgggX", fileLetter == 'M' ? "Mens" : "Ladies"}}),
                    text(tid::SkiCrossQueryTitle), {}, text(tid::Okay));
    return true;
}

// Copies the ladder file to a name the operator chooses. The extension offered follows
// LadiesActive, so the ladder to be saved should be the active one, as SkelOut sees to by calling
// ShowLadder first. False covers a cancelled dialog as well as a failure already told.
bool SkiCross::SaveLadderOutput(const std::string& ladderFile) {
    const std::string folder = settings.getSetting(Paths, "Out Path", "c:\\");
    const std::string filter = text(tid::LadderFileFilter) + " (*.MdL or *.FdL)|*.MdL;*.FdL";
    auto answer = ports.saveFile(
        text(tid::SaveOutputTitle), filter,
        folderWithSlash(folder) + ChangeExt(fileNameOf(ladderFile), LadiesActive ? written::LadiesLadderOutput.ext
                                                                                 : written::MensLadderOutput.ext));
    if (!answer || answer->empty()) return false;
    const std::string chosen = *answer;
    // The ladder file itself is never the target: replacing it would lose the ladder.
    if (sameFile(chosen, ladderFile)) {
        message(text(tid::OutputOntoLadder));
        return false;
    }
    boxes.runGuarded([&] { copyReplacing(ladderFile, chosen); }, "SaveLadderOutput");
    if (FileExists(chosen) != 1) {
        message(text(tid::OutputFailed));
        return false;
    }
    settings.saveSetting(Paths, "Out Path", folderWithSlash(chosen));
    boxes.ButtonBox(text(tid::OutputSaved), text(tid::SkiCrossQueryTitle), {}, text(tid::Okay));
    return true;
}

// Reads heats 1 to 16 of one ladder into memory and works out flags for each: entered, when some
// racer has a place and none lacks one, and filled, which a numbered rank sets. It also raises
// this ladder's active flag without lowering the other's, so a caller that switches ladders lowers
// both first, as ShowLadder does.
void SkiCross::LoadHeats(bool ladies) {
    LadderHeats& t = ladies ? Ladies : Mens;
    const std::string& file = ladies ? LadiesLadderFile : MensLadderFile;
    const int rph = racersPerHeat();
    // Entry 0 is unused for heats and for slots, so both keep their own numbers as indexes.
    t.heats.assign(17, std::vector<HeatSlotRec>(static_cast<size_t>(rph) + 1));
    t.entered.fill(false);
    t.filled.fill(false);
    for (int h = 1; h <= 16; ++h) {
        bool anyPlaced = false, unplaced = false;
        for (int s = 1; s <= rph; ++s) {
            LadderRecord r;
            ReadLadderRecord(file, h, s, r);
            HeatSlotRec& x = t.heats[static_cast<size_t>(h)][static_cast<size_t>(s)];
            x.Rank = stripNul(r.Rank);
            x.Bib = stripNul(r.Bib);
            x.Place = stripNul(r.Place);
            x.Stat = stripNul(r.Stat);
            x.Colour = ladderNumber(stripNul(r.Colour));
            x.FinalPlace = stripNul(r.FinalPlace);
            x.StartSlot = stripNul(r.StartSlot);
            x.HeatSlot = stripNul(r.HeatSlot);
            x.NextSlot = stripNul(r.NextSlot);
            const std::string rank = TrimStr(x.Rank);
            if (!rank.empty()) {
                if (rank.find('?') == std::string::npos && ladderNumber(rank) > 0)
                    t.filled[static_cast<size_t>(h)] = true;
            } else if (!TrimStr(x.Bib).empty()) {
                t.filled[static_cast<size_t>(h)] = false;
            }
            // A heat counts as entered only when every racer in it has a place.
            if (!TrimStr(x.Bib).empty()) {
                if (ladderNumber(x.Place) > 0)
                    anyPlaced = true;
                else if (rank != "??")
                    unplaced = true;
            }
            const int bib = ladderNumber(x.Bib);
            // Name, nation and division are kept apart from the heats, in a record found by the
            // bib, for bibs 1 to 99. Empty slots and bibs outside that range keep these fields
            // blank.
            if (rank.find('?') == std::string::npos && ladderNumber(rank) > 0 && bib >= 1 && bib <= 99) {
                LadderRecord info;
                ReadLadderRecord(file, LadderInfoHeat, bib, info);
                x.Name = stripNul(info.Name);
                x.Nation = stripNul(info.Nation);
                x.Division = stripNul(info.Division);
            }
        }
        t.entered[static_cast<size_t>(h)] = anyPlaced && !unplaced;
    }
    if (ladies)
        LadiesActive = true;
    else
        MensActive = true;
}

// The first index is the field, 1 to 8, and the second the slot; the slots are then sorted by
// place. A heat number outside 1 to 16, or heats not loaded yet, gives a blank table of the same
// size, so callers need no check of their own.
TextTable SkiCross::SortedHeatRows(const LadderHeats& table, int heat) const {
    const int rph = racersPerHeat();
    TextTable rows(8, rph);
    if (heat < 1 || heat > 16 || table.heats.size() < 17) return rows;
    for (int i = 1; i <= rph && i < static_cast<int>(table.heats[static_cast<size_t>(heat)].size()); ++i) {
        const HeatSlotRec& x = table.heats[static_cast<size_t>(heat)][static_cast<size_t>(i)];
        rows.at(1, i) = x.Rank;
        rows.at(2, i) = x.Bib;
        rows.at(3, i) = x.Nation;
        rows.at(4, i) = x.Division;
        rows.at(5, i) = x.Name;
        rows.at(6, i) = x.Place;
        rows.at(7, i) = x.Stat;
        // A colour gets a blank where a minus sign would stand, 3 becoming " 3". After the sort a
        // colour of 0 is set to a bare "0".
        rows.at(8, i) = (x.Colour >= 0 ? " " : "") + std::to_string(x.Colour);
    }
    SortByColumns(rows, "6-A");
    for (int i = 1; i <= rph; ++i)
        if (ladderNumber(rows.at(8, i)) == 0) rows.at(8, i) = "0";
    return rows;
}

std::vector<std::array<std::string, 8>> SkiCross::HeatPairRows(int top, int bottom) const {
    std::vector<std::array<std::string, 8>> out;
    if (!LadiesActive && !MensActive) return out;
    const LadderHeats& t = active();
    const int rph = racersPerHeat();
    for (int heat : {top, bottom}) {
        TextTable rows = SortedHeatRows(t, heat);
        for (int i = 1; i <= rph; ++i) {
            const std::string stat = upper(TrimStr(rows.at(7, i)));
            if (TrimStr(rows.at(1, i)) == "??" || (heat > 14 && stat == "DNS")) {
                rows.at(1, i) = "??";
                for (int c : {2, 3, 4, 5, 7}) rows.at(c, i).clear();
                rows.at(6, i) = std::to_string(i);
            }
            if (heat > 14 && stat == "DNF") rows.at(7, i).clear();
        }
        SortByColumns(rows, "1-A");
        for (int i = 1; i <= rph; ++i) {
            std::array<std::string, 8> r;
            for (int c = 1; c <= 7; ++c) r[static_cast<size_t>(c)] = TrimStr(rows.at(c, i));
            out.push_back(r);
        }
    }
    return out;
}

// ---- The screen ----

void SkiCross::ShowLadderScreen() {
    // Only resets what the screen shows. Loaded heats and the active flags stay as they are, and
    // the bracket comes up with the next ShowLadder.
    LadderScreenUp = true;
    bracketVisible = false;
    finishOrderVisible = false;
    HeatEntryOpen = false;
    procVisible.fill(false);
}

// Follows from the heat in which a field starts: 32 racers begin in heats 1 to 8, 16 in heats 9 to
// 12 and 8 in heats 13 and 14. With a field of 16, heat 9 is enabled and heat 8 is not.
bool SkiCross::heatEnabled(int heat) const {
    if (heat >= 13) return true;
    if (heat <= 8) return LadderFieldSize == 32;
    return LadderFieldSize > 8;
}

// Makes one ladder the active one and rebuilds what is shown from its file. Both complete marks
// are lowered first, so after an early return neither ladder passes for finished; SkelOut relies
// on this.
void SkiCross::ShowLadder(bool ladies) {
    if (!ladies) finishOrderVisible = false;
    Ladies.complete = false;
    Mens.complete = false;
    refreshUnlessScreen();
    const std::string& file = ladies ? LadiesLadderFile : MensLadderFile;
    if (TrimStr(file).empty()) {
        message(text(ladies ? tid::LadiesMissing : tid::MensMissing));
        if (!LadiesActive && !MensActive) refreshUnlessScreen();
        return;
    }
    if (sixRacerLadderRefused(file)) return;
    LadderFieldSize = ladderFieldSizeOf(file);
    ladderTitle = fillPlaceholders(text(ladies ? tid::LadiesTitle : tid::MensTitle),
                                   {{"XnnnX", std::to_string(LadderFieldSize)}});
    // An output for the activity log is asked for only on the first way in, with none open and no
    // ladder active. Without one the ladder is not shown.
    if (!ports.activityOpen() && !LadiesActive && !MensActive) {
        if (!ports.chooseActivityOutput()) {
            if (ports.activityOpen()) ports.closeActivity();
            refreshUnlessScreen();
            return;
        }
        logLines({"", text(tid::LadderMode), ""});
    }
    bracketVisible = true;
    // Both flags go down before LoadHeats raises one, so exactly one ladder is active afterwards;
    // active() and the entry code work on that one.
    MensActive = LadiesActive = false;
    EntryPositions.assign(static_cast<size_t>(racersPerHeat()) + 1, 0);
    LoadHeats(ladies);
    LadderHeats& t = ladies ? Ladies : Mens;
    for (int r = 1; r <= 4; ++r) procVisible[static_cast<size_t>(r)] = IsRoundComplete(r, t.entered);
    // Completeness is judged by the overall places in the file and not by the entered flags, so
    // finals that are entered but not yet processed leave the ladder open for changes.
    t.complete = IsLadderComplete(file, racersPerHeat());
    if (t.complete)
        ShowLadderResults(file);
    else
        finishOrderVisible = false;
}

// True when the round may run. For each later round already entered, both questions must get an
// answer other than No, as its results would be lost. The complete mark is lowered on the way, and
// ProcessRound tests it straight after: a complete ladder can be opened again from an earlier
// round, while round 4 has nothing after it, asks nothing and stays blocked.
bool SkiCross::ConfirmReprocessRound(int round) {
    const LadderHeats& t = active();
    std::string prompt;
    for (int i = round + 1; i <= 4; ++i) {
        if (!IsRoundComplete(i, t.entered)) continue;
        prompt += text(tid::ReprocessForces) + LineEnd + LineEnd + text(tid::ReprocessAgain);
        if (boxes.QueryButtons(prompt, text(tid::MessageTitle), text(tid::No)) == text(tid::No)) return false;
        if (boxes.QueryButtons(text(tid::ReprocessSure), text(tid::ErrorTitle), text(tid::No)) == text(tid::No))
            return false;
        active().complete = false;
    }
    return true;
}

void SkiCross::ProcessRound(int index) {
    if (!MensActive && !LadiesActive) return;
    if (!ConfirmReprocessRound(index) || active().complete) return;
    // Entry rows still open were read before the round changes the file, so they are dropped
    // without being saved.
    CancelEntry();
    const std::string file = activeFile();
    const auto [first, last] = roundHeats(index);
    // Every racer of the round is placed before anything is cleared or moved on.
    if (first > 0) {
        if (const int h = heatWithUnplacedRacer(file, first, last); h != 0) {
            message(fillPlaceholders(text(tid::UnplacedRacer), {{"XhhhX", text(tid::HeatTitleBase + h)}}));
            return;
        }
    }
    struct Pair {
        int top, bottom, target;
    };
    std::vector<Pair> pairs;
    // The first heat of the next round, from which everything up to heat 16 is cleared; 0 for the
    // finals, which have nothing after them. Running round 2 again clears heats 13 to 16 and then
    // fills 13 and 14.
    int clearFrom = 0;
    switch (index) {
        case 1:
            clearFrom = 9;
            pairs = {{1, 2, 9}, {3, 4, 10}, {5, 6, 11}, {7, 8, 12}};
            break;
        case 2:
            clearFrom = 13;
            pairs = {{9, 10, 13}, {11, 12, 14}};
            break;
        case 3:
            clearFrom = 15;
            // One target stands for two heats here: ProcessHeatPair puts the first two of each
            // semi-final into heat 16 and the third and fourth into heat 15.
            pairs = {{13, 14, 15}};
            break;
        case 4:
            pairs = {{15, 16, 0}};
            break;
        default:
            break;
    }
    // The later heats cleared, the round's racers moved on and the finish
    // order placed: one step, on the ladder file whole or not at all.
    const bool processed = ladderStep([&] {
        // Clearing has to come first, as the pairs then write into the cleared heats. The other
        // way round would wipe out the racers just moved on.
        if (clearFrom > 0 && !ladderWritten(ClearHeatsFrom(file, clearFrom, racersPerHeat()))) return false;
        for (const Pair& p : pairs)
            if (!ladderWritten(ProcessHeatPair(file, p.top, p.bottom, p.target))) return false;
        // A round before the last clears the finals: the ladder has no
        // finish order then.
        if (clearFrom == 0 && IsRoundComplete(4, active().entered)) {
            // Only the places written to the file matter here, and the table is thrown away.
            // ShowLadder below finds the ladder complete and has the list built again for the
            // screen.
            FinishOrderTable table;
            if (!ladderWritten(BuildFinishOrder(file, table))) return false;
        }
        return true;
    });
    if (!processed) return;
    if (clearFrom > 0) {
        // Memory follows the file only after the step has succeeded; a failed one has returned
        // above with these flags unchanged.
        for (int h = clearFrom; h <= 16; ++h) {
            active().entered[static_cast<size_t>(h)] = false;
            active().filled[static_cast<size_t>(h)] = false;
        }
        active().complete = false;
    }
    // The finals pair has target 0, the unused entry, so for it no heat is marked.
    for (const Pair& p : pairs) active().filled[static_cast<size_t>(p.target)] = true;
    const bool ladies = LadiesActive;
    ShowLadder(ladies);
}

// Either heat of a pair gives the whole pair, the odd one on top: 12 gives 11 and 12. An index
// below 3 or above 16 gives heats 1 and 2. HeatPairTitle is set along with it.
std::pair<int, int> SkiCross::HeatPress(int index) {
    int top = 1;
    if (index >= 3 && index <= 16) top = index % 2 == 1 ? index : index - 1;
    const int bottom = top + 1;
    HeatPairTitle = fillPlaceholders(text(tid::PairTitle), {{"XfffX", text(tid::HeatTitleBase + top)},
                                                            {"XsssX", text(tid::HeatTitleBase + bottom)}});
    return {top, bottom};
}

void SkiCross::PrintLadder() {
    if (MensActive) PrintLadderFile(MensLadderFile);
    if (LadiesActive) PrintLadderFile(LadiesLadderFile);
}

void SkiCross::PrintFinishOrderCmd() {
    if (LadiesActive) PrintFinishOrder(LadiesLadderFile);
    if (MensActive) PrintFinishOrder(MensLadderFile);
}

// Loads or replaces one gender's ladder, Ladies for index 1 and Mens for any other. It goes on
// only when the control file gives "M", "F" or "B" and one of the two control names is this race's
// own; otherwise it returns without a message.
void SkiCross::SkelLoad(int index) {
    std::string c1, c2;
    const std::string kind = ReadLadderControl(ChangeExt(race.RaceFilePath, written::LadderControl.ext), c1, c2);
    if (kind != "M" && kind != "B" && kind != "F") return;
    const std::string own = ChangeExt(race.RaceFilePath, written::LadderControl.ext);
    if (upper(c1) != upper(own) && upper(c2) != upper(own)) return;
    if (index == 1) {
        // A gender without a ladder goes through the pairing of the races and is not shown
        // afterwards. One that has a ladder may get another file, and if it is on the screen it
        // has to be read again.
        if (TrimStr(LadiesLadderFile).empty()) {
            OpenQualificationRaces(text(tid::Ladies));
            return;
        }
        if (!OpenQualificationRaces("Ladies")) return;
        if (LadiesActive) ShowLadder(true);
        if (LadiesLadderFile != LadiesLadderFileAtChoice) ShowLadder(true);
    } else {
        if (TrimStr(MensLadderFile).empty()) {
            OpenQualificationRaces(text(tid::Mens));
            return;
        }
        if (OpenQualificationRaces("Mens") && MensActive) ShowLadder(false);
    }
}

// ShowLadder runs first to read the file afresh and settle the complete mark. If it returns early
// the mark is down, so a ladder that could not be shown is not saved. The ladder shown here stays
// the active one.
void SkiCross::SkelOut(int index) {
    const bool ladies = index == 1;
    ShowLadder(ladies);
    const LadderHeats& t = ladies ? Ladies : Mens;
    if (!t.complete) {
        message(text(tid::NotComplete));
        return;
    }
    if (SaveLadderOutput(ladies ? LadiesLadderFile : MensLadderFile)) return;
    message(text(tid::OutputCancelled));
}

// An open heat entry is dropped unsaved. The loaded heats stay in memory, but with neither ladder
// active, opening heats and processing rounds do nothing until ShowLadder runs again.
void SkiCross::ExitLadder() {
    MensActive = LadiesActive = false;
    if (ports.activityOpen()) ports.closeActivity();
    LadderScreenUp = false;
    HeatEntryOpen = false;
    bracketVisible = false;
    ports.refreshMenuState();
}

// ---- Finish order and print-out ----

void SkiCross::ShowLadderResults(const std::string& ladderFile) {
    FinishOrderTable table;
    // A list whose places the file does not hold is not shown.
    if (!finishOrderPlaced(ladderFile, table)) {
        finishOrderVisible = false;
        return;
    }
    const std::string lines = finishOrderLines(ladderFile, table);
    const std::string rpf = ChangeExt(ladderFile, written::LadderPrint.ext);
    std::string error;
    // The list is shown even when its file cannot be written; the failure is said.
    if (!guarded::replaceWith(rpf, singleByteText(lines), error)) message(error);
    finishOrderText = lines;
    finishOrderVisible = true;
}

void SkiCross::PrintFinishOrder(const std::string& ladderFile) {
    ReportWriter writer(settings, printerMarginQuestion(boxes), reportHeader);
    ReportHeading heading;
    auto textLine = [&](int line) {
        LadderRecord r;
        ReadLadderRecord(ladderFile, LadderTextHeat, line, r);
        return TrimStr(stripNul(r.Text));
    };
    for (int i = 0; i < 5; ++i) heading.titles[static_cast<size_t>(i)] = textLine(i + 1);
    for (int i = 0; i < 3; ++i) writer.PageLines.footer[static_cast<size_t>(i)] = textLine(6 + i);
    writer.VersionText = VersionText;
    writer.ProgramName = text(textid::ProgramName);
    heading.subtitle = "LADDER FINISH ORDER REPORT";
    // This heading and the rows below are both 65 characters wide and centred in 80, which is what
    // lines them up: nation at 5, division at 18, name at 22, place at 63. A width changed here
    // must be changed in the PutField calls too.
    const std::string columns =
        std::string("Bib ") + CenterText("Nation", 12, 1) + " Cat " + CenterText("Name", 40, 1) + " Pos";
    heading.columns = CenterText(columns, 80, 0);
    const std::string reportPath = ChangeExt(ladderFile, written::LadderOrder.ext);
    writer.ReportPath = reportPath;
    writer.ReportBaseName = TrimStr(TextBeforeDot(fileNameOf(reportPath)));

    FinishOrderTable table;
    if (!finishOrderPlaced(ladderFile, table)) return;
    int page = 0, count = 0;
    bool written = false;
    boxes.runGuarded(
        [&] {
            for (int i = 1; i <= table.lastRow(); ++i) {
                int infoBib = 0;
                if (!finishOrderRowListed(table, i, infoBib)) continue;
                const std::string bib = TrimStr(table.at(2, i));
                LadderRecord info;
                // A listed racer without an information record keeps his line with bib and place;
                // only the lookup is skipped.
                if (infoBib > 0) ReadLadderRecord(ladderFile, LadderInfoHeat, infoBib, info);
                std::string line(65, ' ');
                line = PutField(line, bib, 1, 3);
                line = PutField(line, stripNul(info.Nation), 5, 12);
                line = PutField(line, stripNul(info.Division), 18, 3);
                line = PutField(line, stripNul(info.Name), 22, 40);
                line = PutField(line, TrimStr(table.at(6, i)), 63, 3);
                writer.ReportLine(heading, CenterText(line, 80, 0), page, 3, 80, count, reportPath);
            }
            // page is still 0 when no row was listed. There is then no footer, and as written
            // stays false, neither the viewer nor the question about a copy follows.
            if (page > 0) {
                writer.ReportFooter(heading.subtitle, page, 3, 80, count);
                written = true;
            }
            writer.close();
        },
        "PrintFinishOrder");
    if (!written) return;
    ports.viewReport(reportPath);

    if (boxes.QueryButtons(text(tid::CopyReport), text(tid::SkiCrossQueryTitle), text(tid::No)) != text(tid::Yes)) return;
    auto answer = ports.saveFile(text(tid::CopyTo), "(*.ord)|*.ord",
                                 folderWithSlash(settings.getSetting(Paths, "Out Path")) + fileNameOf(reportPath));
    if (!answer || answer->empty()) return;
    boxes.runGuarded(
        [&] {
            // Choosing the report itself as the target is allowed: nothing needs copying, and the
            // operator gets the same answer.
            if (!sameFile(*answer, reportPath)) copyReplacing(reportPath, *answer);
        },
        "PrintFinishOrder");
    boxes.ButtonBox(text(tid::Copied), text(tid::MessageTitle), {}, text(tid::Okay));
    settings.saveSetting(Paths, "Out Path", folderWithSlash(*answer));
}

// LadderToPrint is kept from one print to the next, so it is cleared before loading. Empty slots
// are moved down once all heats are loaded, and the template is filled last, from the finished
// contents.
bool SkiCross::PrintLadderFile(const std::string& fileName) {
    LadderToPrint.ClearHeats();
    LadderToPrint.LoadLadderFile(fileName);
    LadderToPrint.MoveEmptyToBottomAll();
    LadderToPrint.ReadPrintTexts(fileName);
    return makeLadderPdf(TextBeforeDot(fileName));
}

// Fills the HTML template that fits the loaded ladder, writes the page and has the converter turn
// it into a PDF. Each failure is told with its path or reason and returns false; the viewer opens
// only after a conversion that succeeded. LadderToPrint must have been loaded before.
bool SkiCross::makeLadderPdf(const std::string& base) {
    const std::string folder = programFolder + "/SXRpt/";
    const std::string templatePath = folder + LadderToPrint.templateName();
    std::ifstream in(fileSystemPath(templatePath), std::ios::binary);
    if (!in) {
        message(text(tid::PdfFailed) + LineEnd + templatePath);
        return false;
    }
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string html = LadderToPrint.FillLadderTemplate(whole.str(), folder + "CSS/SkierCross.css");

    const std::string htmlPath = ChangeExt(base + "-TMPLDRRPT", written::LadderPage.ext);
    const std::string pdfPath = ChangeExt(base + "-LDRRPT", written::PrintedPdf.ext);
    if (std::string why; !guarded::replaceWith(htmlPath, html + "\r\n", why)) {
        message(text(tid::PdfFailed) + LineEnd + why);
        return false;
    }
    // Stands as the reason in the message if the converter fails without giving one of its own.
    std::string error = "no PDF converter";
    const bool converted = ports.converter().convert(htmlPath, pdfPath, error);
    // The page is the converter's input alone: it is not kept beside the
    // ladder, whether the PDF was made or not.
    std::error_code ec;
    std::filesystem::remove(fileSystemPath(htmlPath), ec);
    if (!converted) {
        message(text(tid::PdfFailed) + LineEnd + error);
        return false;
    }
    message(text(tid::PdfComplete));
    ports.openFile2View(pdfPath);
    return true;
}

// ---- Heat result entry ----

void SkiCross::OpenHeat(int index) {
    // Fills the entry rows of heat index, 1 to 16, from the heats in memory. A complete ladder
    // takes no entries; ProcessRound has to run an earlier round again first. One entry is open at
    // a time, so a second heat is refused until the first is saved or cancelled.
    if ((LadiesActive && Ladies.complete) || (MensActive && Mens.complete)) return;
    if (!LadiesActive && !MensActive) return;
    if (HeatEntryOpen) {
        message(text(tid::SaveEntryFirst));
        return;
    }
    const int rph = racersPerHeat();
    EntryPositions.assign(static_cast<size_t>(rph) + 1, 0);
    TextTable rows(7, rph);
    const LadderHeats& t = active();
    for (int s = 1; s <= rph; ++s) {
        const HeatSlotRec& x = t.heats[static_cast<size_t>(index)][static_cast<size_t>(s)];
        // Ranks are padded to two characters, which keeps 9 before 10 when they are compared as
        // text.
        rows.at(1, s) = rightAligned(x.Rank, 2);
        rows.at(2, s) = x.Bib;
        rows.at(3, s) = x.Name;
        rows.at(4, s) = x.Place;
        rows.at(5, s) = x.Stat;
        rows.at(6, s) = std::to_string(x.Colour);
        // The slot number travels with the row through the sort by rank, so SaveHeat can write the
        // row back to the slot it came from.
        rows.at(7, s) = std::to_string(s);
        const std::string stat = upper(TrimStr(x.Stat));
        // In the finals a DNS racer is entered like an empty slot. His bib is blanked in the row,
        // so SaveHeat finds him by the slot number alone.
        if (upper(TrimStr(x.Rank)) == "??" || (index > 14 && stat == "DNS")) {
            rows.at(1, s) = "??";
            for (int c : {2, 3, 5, 6}) rows.at(c, s).clear();
        }
        if (index > 14 && stat == "DNF") rows.at(5, s).clear();
    }
    SortByColumns(rows, "1-A");
    entryRows.assign(static_cast<size_t>(rph) + 1, EntryRow{});
    // A heat whose first row holds a place text (" 0" for a heat seeded from
    // the ladder input and not yet run, or its saved results) holds each
    // row's own place, 0 for none, so places can be given in any order. A
    // heat without place texts holds the row numbers.
    const bool placeTexts = !TrimStr(rows.at(4, 1)).empty();
    for (int r = 1; r <= rph; ++r) {
        EntryRow& e = entryRows[static_cast<size_t>(r)];
        e.slot = std::stoi(rows.at(7, r));
        e.rank = rows.at(1, r);
        e.bib = rows.at(2, r);
        e.name = rows.at(3, r);
        e.pos = TrimStr(rows.at(4, r));
        e.stat = TrimStr(rows.at(5, r));
        // An empty slot takes the place of its row.
        if (e.rank.find('?') != std::string::npos) e.pos = std::to_string(r);
        // In a heat with place texts, a racer at " 0" holds 0 and leaves all positions free, while
        // an empty slot in row 4 holds 4. In a heat without them, or in a row whose text is blank,
        // the row number is held from the start.
        EntryPositions[static_cast<size_t>(r)] = placeTexts && !e.pos.empty() ? ladderNumber(e.pos) : r;
    }
    HeatEntryOpen = true;
    EntryHeat = index;
    SelectedEntryRow = 0;
    entryTitle = text(tid::HeatTitleBase + index);
}

// Gives the row a position unless another row holds it; a refusal changes nothing, and giving a
// row the position it has succeeds. Where rows start out holding their own numbers, a racer can
// only move to a position that ClearRow has freed.
bool SkiCross::AssignHeatPosition(int row, int position) {
    for (int r = 1; r < static_cast<int>(EntryPositions.size()); ++r)
        if (EntryPositions[static_cast<size_t>(r)] == position && r != row) return false;
    EntryPositions[static_cast<size_t>(row)] = position;
    return true;
}

// Returns the largest place among the rows with this status and counts those placed above 0. Two
// DNF rows at 3 and 4 give 4 with a count of 2; with none the result is 0.
int SkiCross::CountStatus(const std::string& kind, int& count) const {
    int largest = 0;
    count = 0;
    for (size_t r = 1; r < entryRows.size(); ++r) {
        if (upper(TrimStr(entryRows[r].stat)) != upper(TrimStr(kind))) continue;
        const int p = ladderNumber(entryRows[r].pos);
        if (p > largest) largest = p;
        if (p > 0) ++count;
    }
    return largest;
}

// Racers with one status are placed in order from the one closest to the finish. That one comes
// first, once, and keeps the position the caller gave. Each later one gets the place after the
// largest so far, whatever position came in: with a DNF at 3 the next is 4. A place beyond the
// heat's size is refused.
bool SkiCross::CheckClosestToFinish(const std::string& kind, int& position, bool closest) {
    int count = 0;
    const int largest = CountStatus(kind, count);
    if (closest) {
        if (count > 0) {
            message(text(tid::ClosestAssigned));
            return false;
        }
        return true;
    }
    if (largest == 0) {
        message(text(tid::ChooseClosest));
        return false;
    }
    position = largest + 1;
    if (position > racersPerHeat()) {
        message(text(tid::LargestPosition));
        return false;
    }
    return true;
}

// The status check comes first because it may replace position, and it is the replaced value that
// has to be free. The caller gets that value back through the reference.
bool SkiCross::SetHeatPosition(int row, const std::string& kind, int& position, bool closest) {
    if ((kind == "DNF" || kind == "DSQ") && !CheckClosestToFinish(kind, position, closest)) return false;
    if (!AssignHeatPosition(row, position)) {
        message(fillPlaceholders(text(tid::PositionTaken), {{"XpppX", std::to_string(position)}}));
        return false;
    }
    return true;
}

bool SkiCross::ResultCommand(const std::string& kind, int place, bool closest) {
    const int row = SelectedEntryRow;
    if (!HeatEntryOpen || row < 1 || row >= static_cast<int>(entryRows.size())) return false;
    // With no DSQ entered yet this gives place 1, but SetHeatPosition then refuses it, as the
    // closest one has to be chosen first. With one at 3 it gives 4.
    if (kind == "DSQ" && !closest) {
        int count = 0;
        place = 1 + CountStatus("DSQ", count);
    }
    if (!SetHeatPosition(row, kind, place, closest)) return false;
    // Reached only once EntryPositions has taken the place, so the row's text and the list of
    // positions agree. A plain finish, "POS", is kept as an empty status.
    EntryRow& e = entryRows[static_cast<size_t>(row)];
    e.pos = std::to_string(place);
    e.stat = kind == "POS" ? std::string() : kind;
    logLines({std::string(LadiesActive ? "Ladies " : "Mens   ") + entryTitle + ": Bib= " + e.bib + " POS= " + e.pos +
              " " + e.stat});
    return true;
}

// Brings position, place text and status back together to the unplaced state, which frees the
// position for another row. The file is not touched, and SaveHeat refuses the heat until the row
// has a place again.
void SkiCross::ClearRow() {
    const int row = SelectedEntryRow;
    if (!HeatEntryOpen || row < 1 || row >= static_cast<int>(entryRows.size())) return;
    EntryPositions[static_cast<size_t>(row)] = 0;
    entryRows[static_cast<size_t>(row)].pos = "0";
    entryRows[static_cast<size_t>(row)].stat.clear();
}

// Writes the entry rows back into the heat they were opened from, then reloads the ladder and
// works out whether the round can be processed. If places are missing or a write fails, the entry
// stays open with what was typed.
void SkiCross::SaveHeat() {
    if (!HeatEntryOpen || (!LadiesActive && !MensActive)) return;
    const int n = racersPerHeat();
    const int h = EntryHeat;
    int count = 0;
    for (int r = 1; r <= n; ++r) {
        const EntryRow& e = entryRows[static_cast<size_t>(r)];
        const std::string p = TrimStr(stripNul(e.pos));
        if (p.empty()) continue;
        const int v = ladderNumber(p);
        // A racer counts once he has a place. An empty slot holds its row number from OpenHeat,
        // and at most r - 1 rows can have counted before row r, so as long as it is left unchanged
        // it counts without being given a place.
        if (TrimStr(e.rank) != "??") {
            if (v > 0) ++count;
        } else if (v > count) {
            ++count;
        }
    }
    if (count < n) {
        message(text(tid::AllPositions));
        return;
    }
    const bool ladies = LadiesActive;
    const std::string file = activeFile();
    std::vector<LadderRecord> f(static_cast<size_t>(n) + 1);
    // All records are read before the first write, so the fields the entry does not show, such as
    // the slot ids, go back with them.
    for (int s = 1; s <= n; ++s) ReadLadderRecord(file, h, s, f[static_cast<size_t>(s)]);
    // A racer given DNS now counts as one carried on as DNS: he finishes
    // behind every racer of the heat, never at his slot's number, which a
    // finisher may hold.
    auto givenDns = [&](const LadderRecord& x) {
        const std::string bib = TrimStr(stripNul(x.Bib));
        if (bib.empty()) return false;
        for (int r = 1; r <= n; ++r) {
            const EntryRow& e = entryRows[static_cast<size_t>(r)];
            if (ladderNumber(stripNul(e.bib)) == ladderNumber(bib) && upper(TrimStr(e.stat)) == "DNS") return true;
        }
        return false;
    };
    // Places for the finals, used for DNS racers: counted down from 8 starting at the last slot,
    // first for slots without a bib, then for DNS racers. In a heat of four with slot 4 lacking
    // bib and status and slot 2 DNS, slot 4 gets 8 and slot 2 gets 7, behind finishers placed 1 to
    // 4. Other slots get their own number here.
    std::vector<int> dnsPlace(static_cast<size_t>(n) + 1, 0);
    int next = 9;
    for (int s = n; s >= 1; --s)
        if (TrimStr(stripNul(f[static_cast<size_t>(s)].Bib)).empty()) dnsPlace[static_cast<size_t>(s)] = --next;
    for (int s = n; s >= 1; --s) {
        const LadderRecord& x = f[static_cast<size_t>(s)];
        if (TrimStr(stripNul(x.Stat)) == "DNS" || givenDns(x))
            dnsPlace[static_cast<size_t>(s)] = --next;
        else if (!TrimStr(stripNul(x.Bib)).empty())
            dnsPlace[static_cast<size_t>(s)] = s;
    }
    std::vector<bool> saved(static_cast<size_t>(n) + 1, false);
    // Covers the fields that belong to a slot. Name, nation and division are not among them, as
    // LoadHeats takes those from the information records.
    auto clean = [](LadderRecord& x) {
        for (std::string* field :
             {&x.Rank, &x.Bib, &x.Place, &x.Stat, &x.Colour, &x.FinalPlace, &x.StartSlot, &x.HeatSlot, &x.NextSlot})
            *field = stripNul(*field);
    };
    // Every row of the heat is saved, or none is.
    const bool heatSaved = ladderStep([&] {
        for (int t = 1; t <= n; ++t) {
            const EntryRow& e = entryRows[static_cast<size_t>(t)];
            // Each row goes back into the slot it was read from, whatever its
            // place in the rank order shown.
            int slot = e.slot;
            const std::string bib = TrimStr(stripNul(e.bib));
            if (ladies && bib.empty() && e.rank.find('?') != std::string::npos) {
                // The Ladies ladder keeps an empty row empty: it matches no
                // racer, and an empty slot ("??") is written back as it was with
                // the row's number as its place.
                if (upper(TrimStr(e.rank)) != "??" || slot < 1 || slot > n) continue;
                LadderRecord& x = f[static_cast<size_t>(slot)];
                clean(x);
                x.Place = std::to_string(t);
                if (!ladderWritten(WriteLadderRecord(file, h, slot, x))) return false;
                saved[static_cast<size_t>(slot)] = true;
                continue;
            }
            // The bib decides over the slot number: the first record with the same bib is taken.
            // Bibs are compared as numbers, so " 7" and "7" are the same racer.
            if (!bib.empty()) {
                for (int s = 1; s <= n; ++s) {
                    if (ladderNumber(stripNul(f[static_cast<size_t>(s)].Bib)) == ladderNumber(bib)) {
                        slot = s;
                        break;
                    }
                }
            }
            if (slot < 1 || slot > n) continue;
            LadderRecord& x = f[static_cast<size_t>(slot)];
            clean(x);
            x.Place = stripNul(e.pos);
            // A racer carried on as DNS keeps that status, whatever was entered for him. Anyone
            // else takes the status of his row, and an empty one clears what the record held.
            if (upper(TrimStr(x.Stat)) != "DNS") x.Stat = stripNul(e.stat);
            if (h > 14) {
                // In the finals an empty slot of the Mens ladder is a racer
                // carried on as DNS; the Ladies ladder gives it no status. A DNS
                // racer stays behind every finisher.
                if (upper(TrimStr(x.Rank)) == "??") x.Stat = ladies ? "" : "DNS";
                if (upper(TrimStr(x.Stat)) == "DNS") x.Place = std::to_string(dnsPlace[static_cast<size_t>(slot)]);
            }
            if (!ladderWritten(WriteLadderRecord(file, h, slot, x))) return false;
            // A slot written without a place does not count as saved, which keeps the heat from
            // being marked as entered below.
            if (ladderNumber(x.Place) > 0) saved[static_cast<size_t>(slot)] = true;
        }
        return true;
    });
    if (!heatSaved) return;
    LoadHeats(ladies);
    LadderHeats& t = active();
    // This replaces the mark LoadHeats has just set for the heat: it now counts as entered only if
    // each of its slots was saved here, so a row skipped above leaves the heat open.
    t.entered[static_cast<size_t>(h)] = true;
    for (int s = 1; s <= n; ++s)
        if (!saved[static_cast<size_t>(s)]) t.entered[static_cast<size_t>(h)] = false;
    const int round = roundOfHeat(h);
    // Saving one heat can complete only its own round, so the other rounds keep what ShowLadder
    // set.
    procVisible[static_cast<size_t>(round)] = IsRoundComplete(round, t.entered);
    HeatEntryOpen = false;
}

// The rows are given up and the file stays as it is. LadderScreenUp goes down as well, so
// refreshUnlessScreen refreshes the menu again until ShowLadderScreen raises the flag.
void SkiCross::CancelEntry() {
    HeatEntryOpen = false;
    LadderScreenUp = false;
}

}  // namespace vexal
