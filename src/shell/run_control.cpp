/*
 * Decides whether a run is timed and which one, prepares the race for it, and afterwards settles
 * how timing is left. ChooseRun checks the channels, lets the round control go first, asks its
 * questions, and for a new run raises CurRun, clears the best tables and has the start order
 * prepared; then it stores the header and opens the timing log. One shared RaceSettings object
 * serves both as working state and as the buffer for category headers, so the order of loads,
 * changes and saves matters. ExitRun answers with a number that tells its caller where to go next.
 */
#include "shell/run_control.h"

#include <exception>
#include <vector>

#include "common/guarded_files.h"
#include "common/path_routines.h"
#include "common/required.h"
#include "common/text_routines.h"
#include "common/written_names.h"
#include "racefiles/race_file.h"
#include "racefiles/race_list.h"
#include "racefiles/record_io.h"
#include "shell/race_copy.h"

namespace vexal {

namespace {

namespace msg {
// Numbers for ShowMsg; those in tid below are looked up as texts through ResText, so the two sets
// must not be mixed.
constexpr int UnknownChannel = 14;
constexpr int TwoRunsMax = 15;
constexpr int NoCategories = 16;
constexpr int CannotContinueRunZero = 18;
constexpr int BadName = 117;
constexpr int FileExists = 119;
}  // namespace msg

namespace tid {
constexpr int ExitRun = 2160;
constexpr int ContinueRun = 3127;
constexpr int StartNewRun = 3128;
constexpr int CannotGoBack = 3129;
constexpr int DidYouDsq = 3130;
constexpr int InvertForRace = 3131;
constexpr int DumpResults = 3211;
constexpr int StillOnCourse = 3212;
constexpr int CopyWithNewName = 3323;
constexpr int PresentName = 3324;
constexpr int EnterNewName = 3325;
constexpr int NamesSame = 3326;
constexpr int ParallelHas = 3327;
constexpr int HigherInBlue = 3328;
constexpr int LowerInRed = 3329;
constexpr int ForRaceNamed = 3330;
constexpr int SwitchLower = 3331;
constexpr int InvertFor = 3332;
constexpr int InvertSome = 3334;
constexpr int SwitchAny = 3335;
constexpr int CopyWithRun1 = 3342;
}  // namespace tid

}  // namespace

// ---- The timing log ----

void TimingLogFile::open(const std::string& raceFilePath) {
    // Closing first means that a refused open leaves no log at all, rather than the log of the
    // race before.
    close();
    // Every line of the race goes to one log: one spelled otherwise (a race
    // made on Windows) is appended to under the name it has.
    const std::string path = raceSiblingPath(raceFilePath, std::string(written::TimingLog.ext));
    // Never through a link out of the race's folder (see guarded_files.h):
    // its lines are appended by the passes that write them.
    std::string why;
    if (!guarded::mayOpen(path, guarded::OpenFor::Append, why))
        throw VexalError(errnum::PathFileAccess,
                         "The timing log \"" + path + "\" cannot be opened for appending: " + why, "ChooseRun");
    // Set only after the check has passed: a non-empty path is all that isOpen() goes by, and no
    // file handle is kept here.
    path_ = path;
}

// Only forgets the path, so closing twice, or closing from the destructor after an explicit close,
// does no harm.
void TimingLogFile::close() {
    path_.clear();
}

// ---- Run control ----

RunControl::RunControl(RaceSettings& race_, Boxes& boxes_, const Clock& clock_, RoundControl roundControl,
                       Run2SetupHooks& run2Hooks, RunControlHooks& hooks_)
    : race(race_),
      boxes(boxes_),
      clock(clock_),
      hooks(hooks_),
      run2(race_, boxes_, clock_, run2Hooks),
      roundControl_(required(std::move(roundControl), "roundControl")) {}

std::string RunControl::text(int id) const {
    return boxes.texts().ResText(id);
}

// Seconds since midnight with the milliseconds as the fraction: 12:00:00.500 is 43200500 ms and
// gives 43200.5.
double RunControl::pcClockSecs() const {
    return static_cast<double>(clock.now().msOfDay()) / 1000.0;
}

// The common way out of ChooseRun when nothing is timed; it returns false so that callers can hand
// its result straight on.
bool RunControl::endWithoutTiming() {
    hooks.refreshMenuState();
    hooks.focusMainWindow();
    return false;
}

// Writes the race as it stands in memory. A failed status is turned into a VexalError so that
// runGuarded handles it like other file errors.
void RunControl::saveHeader() {
    boxes.runGuarded(
        [&] {
            FileStatus st = SaveRaceHdr(race, Course::Blue);
            if (!st) throw VexalError(errnum::PathFileAccess, st.message(), "ChooseRun");
        },
        "ChooseRun");
}

// Reads the header of one category into the shared race object, so changes meant to last must be
// saved before the next load.
void RunControl::loadCategory(int cat) {
    boxes.runGuarded(
        [&] {
            auto loaded = LoadRaceHdr(race, cat, Course::Blue, pcClockSecs());
            if (!loaded) throw VexalError(errnum::PathFileAccess, loaded.message(), "ChooseRun");
        },
        "ChooseRun");
}

bool RunControl::ChooseRun() {
    Texts& texts = boxes.texts();
    const std::string title = text(textid::QueryTitle);
    const std::string yes = texts.ResText(textid::Yes);
    const std::string no = texts.ResText(textid::No);
    const std::string cancel = texts.ResText(textid::Cancel);

    hooks.refreshMenuState();

    // A blank finish channel stops every race, a blank start channel only race types below 3: type
    // 2 without a start code ends here, type 3 goes on.
    const bool startBlank = TrimStr(race.ChannelCodes[kChanStart]).empty();
    const bool finishBlank = TrimStr(race.ChannelCodes[kChanFinish]).empty();
    if ((startBlank && race.RaceType < 3) || finishBlank) {
        boxes.ShowMsg(msg::UnknownChannel);
        return endWithoutTiming();
    }

    // Comes before CurRun is looked at, so the questions below see the race as the round control
    // leaves it.
    if (!roundControl_()) return endWithoutTiming();

    // Yes to continuing clears both flags. No in run 1 leaves both set, so the next question
    // offers run 2.
    bool newRun = true;
    bool askNewRun = true;
    if (race.CurRun > 0) {
        const std::string answer =
            boxes.QueryButtons(text(tid::ContinueRun) + "  " + std::to_string(race.CurRun), title, no, yes);
        if (answer == cancel) return endWithoutTiming();
        if (answer == yes) {
            newRun = false;
            askNewRun = false;
        } else if (race.CurRun >= 2) {
            // With run 2 declined there is nothing left to time, as a race has two runs at most.
            return endWithoutTiming();
        }
    } else if (race.CurRun == 0) {
        const std::string answer = boxes.QueryButtons(text(tid::CopyWithNewName), title, yes, no);
        if (answer == cancel) return endWithoutTiming();
        if (answer == yes && !copyRace()) return endWithoutTiming();
    }

    if (askNewRun) {
        const std::string prompt =
            replacePlaceholder(text(tid::StartNewRun), "XrrX", "# " + std::to_string(race.CurRun + 1));
        const std::string answer = boxes.QueryButtons(prompt, title, yes, no);
        if (answer == cancel) return endWithoutTiming();
        if (answer != yes) {
            // A run that never started cannot be continued.
            if (race.CurRun <= 0) {
                boxes.ShowMsg(msg::CannotContinueRunZero);
                return endWithoutTiming();
            }
            // Only run 1 gets here: declining run 2 times run 1 again, with its best tables kept.
            newRun = false;
        } else if (race.CurRun + 1 == 2) {
            const std::string copy = boxes.QueryButtons(text(tid::CopyWithRun1), title, yes, no);
            if (copy == cancel) return endWithoutTiming();
            if (copy == yes && !copyRace()) return endWithoutTiming();
            if (boxes.QueryButtons(text(tid::CannotGoBack), title, no) == no) return endWithoutTiming();
            if (boxes.QueryButtons(text(tid::DidYouDsq), title, no) == no) return endWithoutTiming();
        }
    }

    if (newRun) {
        if (race.CurRun + 1 > 2) {
            boxes.ShowMsg(msg::TwoRunsMax);
            return endWithoutTiming();
        }
        if (race.NumCats == 0) {
            boxes.ShowMsg(msg::NoCategories);
            return endWithoutTiming();
        }
        // Kept so that a cancelled run 2 can be undone, since the run number and both courses'
        // best tables change before Run2Order is asked.
        const std::int16_t runBefore = race.CurRun;
        const auto bestBefore = race.Best;
        race.CurRun = static_cast<std::int16_t>(race.CurRun + 1);
        race.best(Course::Blue).reset();
        race.best(Course::Red).reset();
        if (race.CurRun == 1) {
            // Stored before the start order questions, because these load category headers into
            // the same race object.
            saveHeader();
            if (race.StartKind == 0 && !startOrderQuestions()) return endWithoutTiming();
        } else if (race.CurRun == 2) {
            // Run2Order works with CurRun already at 2; any result but 0 means it was cancelled.
            // The header is not saved here before it succeeds, so restoring the memory is enough
            // for this function's own changes.
            const int cancelled = run2.Run2Order();
            if (cancelled != 0) {
                // Run 2 did not start: the race stays in run 1 as stored.
                race.CurRun = runBefore;
                race.Best = bestBefore;
                return endWithoutTiming();
            }
        }
    }

    saveHeader();
    hooks.refreshMenuState();
    hooks.focusMainWindow();
    boxes.runGuarded([&] { timingLog.open(race.RaceFilePath); }, "ChooseRun");
    return true;
}

bool RunControl::copyRace() {
    std::string drive, folder;
    const std::string fileName = SplitPath(race.RaceFilePath, drive, folder);
    const std::string current = TextBeforeDot(fileName);
    // Takes either kind of slash and keeps it: "races/cup/Sat.x" gives "races/cup/". A path
    // without a slash gives an empty folder, and the copy's path is then relative too.
    const std::size_t cut = race.RaceFilePath.find_last_of("\\/");
    const std::string raceFolder = cut == std::string::npos ? std::string() : race.RaceFilePath.substr(0, cut + 1);
    const std::string prompt =
        replacePlaceholder(text(tid::PresentName), "XnnnX", current) + LineEnd + LineEnd + text(tid::EnterNewName);

    std::string target;
    for (;;) {
        std::string answer;
        const int button =
            boxes.InputQuery(prompt, current, 1, 70, 0, answer, text(textid::MessageTitle), text(textid::Okay));
        const std::string name = TrimStr(answer);
        if (button == 0 || name.empty()) return false;
        // Letter case is ignored, as "sat" and "Sat" can be the same file on Windows.
        if (sameNameAnyCase(name, current)) {
            boxes.ButtonBox(text(tid::NamesSame), text(textid::ErrorTitle), {}, text(textid::Okay));
            continue;
        }
        if (raceNameHasForbiddenChar(name)) {
            boxes.ShowMsg(msg::BadName);
            continue;
        }
        target = raceFolder + name + "." + std::string(written::RaceFile.ext);
        // What a copy of this name cut short by a stop left is taken back
        // first (or finished, when it named its race).
        if (boxes.runGuarded([&] { settleCutCopy(target); }, "CopyRaceFiles") != Boxes::Outcome::Done) return false;
        // A copy never goes over another race: its files would mix with these.
        if (raceSetInUse(target)) {
            boxes.ShowMsg(msg::FileExists);
            continue;
        }
        break;
    }

    // RaceFilePath is not changed: the operator goes on in the present race, and the new name
    // holds the state before the coming run.
    const std::string source = race.RaceFilePath;
    boxes.runGuarded([&] { CopyRaceFiles(source, target); }, "CopyRaceFiles");
    return true;
}

bool RunControl::startOrderQuestions() {
    Texts& texts = boxes.texts();
    const std::string title = text(textid::QueryTitle);
    const std::string yes = texts.ResText(textid::Yes);
    const std::string no = texts.ResText(textid::No);
    const std::string cancel = texts.ResText(textid::Cancel);
    const bool parallel = race.DualType == 1;

    std::vector<RaceListEntry> races;
    const std::string listPath = raceListPath(race.RaceFilePath);
    if (parallel) {
        auto read = readRaceList(listPath);
        if (read) {
            races = read.value();
        } else if (!fileio::nothingAt(listPath)) {
            // A race list that is there but cannot be read (damaged, far too
            // large) is said, and the run is not set up on half its races.
            boxes.ButtonBox(read.message(), text(textid::ErrorTitle), {}, text(textid::Okay));
            return false;
        }
        // A missing list file is no error: the count becomes 0 and the questions go on with empty
        // race names.
        race.ParRaceCount = static_cast<int>(races.size());
    }

    const std::string invert =
        boxes.QueryButtons(text(parallel ? tid::InvertForRace : tid::InvertSome), title, yes, no);
    if (invert == cancel) return false;
    if (invert == yes) {
        const std::string label = parallel ? "Race < XnnnX >" : "Category XnnnX";
        // Filled in two steps: the label put in here brings its own XnnnX, which the loop replaces
        // with the race name or category number.
        const std::string question = TrimStr(replacePlaceholder(text(tid::InvertFor), "XrrrX", label));
        int raceNo = 1;
        // Parallel races take two categories each: with 6 categories c is 1, 3, 5 while raceNo is
        // 1, 2, 3, so race 2 covers categories 3 and 4.
        for (int c = 1; c <= race.NumCats; c += parallel ? 2 : 1, ++raceNo) {
            std::string item = std::to_string(c);
            if (parallel)
                item = raceNo <= static_cast<int>(races.size())
                           ? TrimStr(races[static_cast<std::size_t>(raceNo - 1)].name)
                           : std::string();
            loadCategory(c);
            const std::int16_t inverted =
                boxes.QueryButtons(replacePlaceholder(question, "XnnnX", item), title, yes) == yes ? 1 : 0;
            // Any answer but yes stores 0, which also clears an inversion chosen earlier.
            // Answering no to the general question skips this loop and leaves the stored values
            // alone.
            race.Run2Invert = inverted;
            race.NextStartPos = {0, 0};
            saveHeader();
            // The second category of the pair gets the same answer without being asked. With an
            // odd count, such as 5, the last category has no partner and is left single.
            if (parallel && c + 1 <= race.NumCats) {
                loadCategory(c + 1);
                race.Run2Invert = inverted;
                race.NextStartPos = {0, 0};
                saveHeader();
            }
        }
        // The loop leaves the last category's header in memory; category numbers start at 1, so 0
        // on both courses selects none.
        race.CurCat = {0, 0};
        saveHeader();
    }
    if (!parallel) return true;

    const std::string prompt = text(tid::ParallelHas) + LineEnd + LineEnd + text(tid::HigherInBlue) + LineEnd +
                               text(tid::LowerInRed) + LineEnd + LineEnd + text(tid::SwitchAny) + LineEnd;
    if (boxes.QueryButtons(prompt, text(textid::MessageTitle), no) != yes) return true;

    for (auto& entry : races) {
        const std::string ask = replacePlaceholder(text(tid::ForRaceNamed), "XnnnX", TrimStr(entry.name)) + LineEnd +
                                LineEnd + text(tid::SwitchLower);
        if (boxes.QueryButtons(ask, text(textid::MessageTitle), no) == yes) std::swap(entry.blueCat, entry.redCat);
    }
    // The swaps above are made in memory only and written once, after the last race has been asked
    // about.
    boxes.runGuarded(
        [&] {
            FileStatus st = writeRaceList(listPath, races);
            if (!st) throw VexalError(errnum::PathFileAccess, st.message(), "ChooseRun");
        },
        "ChooseRun");
    return true;
}

int RunControl::ExitRun() {
    Texts& texts = boxes.texts();
    const std::string title = text(textid::QueryTitle);
    const std::string yes = texts.ResText(textid::Yes);
    const std::string no = texts.ResText(textid::No);

    std::string dump = no;
    // Race types from 4 up skip both this question and the on-course check, so for them the result
    // is only 0 or 1.
    if (race.RaceType < 4) {
        dump = boxes.QueryButtons(text(tid::DumpResults), title, no);
        const int onCourse = hooks.numOnCourse();
        // Racers still on course overrule the answer about the results: with 2 on course and a
        // sound link the result is 0 even after a yes.
        if (onCourse > 0) {
            boxes.ShowMsg(0, text(tid::StillOnCourse));
            // A failed timer link cannot bring the racers in: timing is left.
            if (hooks.commsError() == 1) {
                hooks.closeTimer();
                return 1;
            }
            return 0;
        }
    }
    if (dump == yes) {
        hooks.closeTimer();
        return 2;
    }
    return boxes.QueryButtons(text(tid::ExitRun), title, no) == yes ? 1 : 0;
}

}  // namespace vexal
