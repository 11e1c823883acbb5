// A race whose header holds a value no step of the program writes, or whose
// list of parallel races is damaged, is refused when the operator opens it:
// the box names the file and the field or line, no race becomes current,
// Time Race stays closed and not a byte of the race's folder changes. The
// values on the other side of each limit open as before.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <random>

#include "shell/wired_program.h"

namespace vexal::test {
namespace {

using FolderBytes = std::map<std::string, std::string>;

FolderBytes folderBytes(const std::string& folder) {
    FolderBytes files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        if (e.is_regular_file()) files[e.path().string()] = TempDir::readFile(e.path().string());
    return files;
}

// A box's text with the lines its layout broke joined again.
std::string oneLine(std::string text) {
    std::string out;
    for (char c : text)
        if (c != '\r') out += c == '\n' ? ' ' : c;
    return out;
}

void putI16(std::string& b, std::size_t off, int v) {
    const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
    b[off] = static_cast<char>(u & 0xFF);
    b[off + 1] = static_cast<char>(u >> 8);
}

void putF64(std::string& b, std::size_t off, double v) {
    const auto u = std::bit_cast<std::uint64_t>(v);
    for (std::size_t i = 0; i < 8; ++i) b[off + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

// Header offsets of the fields the table damages.
constexpr std::size_t StartDelayAt = 91, FinishDelayAt = 99, RaceTypeAt = 107, DualTypeAt = 109, MaxOnCourseAt = 119,
                      NumCatsAt = 137, CurRunAt = 139, CurCatBlueAt = 141, CurCatRedAt = 143, IntCountAt = 163,
                      FinishTrapAt = 165 + 6 * 8, StartTriggerAt = 440, ParRoundAt = 443, MaxParRoundAt = 455,
                      StartKindAt = 457, VersionAt = 1276;
// Where a course's record of a category's best times begins (its first
// field is the next start position).
constexpr std::size_t nextStartAt(int cat, int course) {
    return static_cast<std::size_t>(3 * cat + course - 1) * 1280;
}

struct Damage {
    const char* what;
    bool parallel;  // a parallel race of two categories and its race list; else one category
    std::function<void(std::string& cfg, std::string& par)> damage;
    // What the refusal names ("" = the race opens): the field or line, and
    // the damaged file's extension.
    const char* names;
    const char* file = "cfg";
};

std::string randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(n, ' ');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

auto int16At(std::size_t off, int v) {
    return [off, v](std::string& cfg, std::string&) { putI16(cfg, off, v); };
}
// A parallel race of the given kind (DualType) in the given round.
auto roundOfKind(int dualType, int round) {
    return [dualType, round](std::string& cfg, std::string&) {
        putI16(cfg, DualTypeAt, dualType);
        putI16(cfg, ParRoundAt, round);
    };
}
auto doubleAt(std::size_t off, double v) {
    return [off, v](std::string& cfg, std::string&) { putF64(cfg, off, v); };
}

const std::vector<Damage>& damages() {
    static const std::vector<Damage> table = {
        // The current run: starts of run 3 or 7 went into the run-2 fields and
        // their finishes were logged and not stored.
        {"CurRun 3", false, int16At(CurRunAt, 3), "CurRun (the current run) holds 3"},
        {"CurRun 7", false, int16At(CurRunAt, 7), "CurRun (the current run) holds 7"},
        {"CurRun -2", false, int16At(CurRunAt, -2), "CurRun (the current run) holds -2"},
        {"CurRun 2", false, int16At(CurRunAt, 2), ""},
        {"CurRun -1, a new parallel round", true, int16At(CurRunAt, -1), ""},
        // Intermediates: 6 and more dropped every finish as "before INTERVAL 1".
        {"IntCount 6", false, int16At(IntCountAt, 6),
         "IntCount (the number of intermediate timing points in use) holds 6"},
        {"IntCount 7", false, int16At(IntCountAt, 7),
         "IntCount (the number of intermediate timing points in use) holds 7"},
        {"IntCount 99", false, int16At(IntCountAt, 99),
         "IntCount (the number of intermediate timing points in use) holds 99"},
        {"IntCount -1", false, int16At(IntCountAt, -1),
         "IntCount (the number of intermediate timing points in use) holds -1"},
        {"IntCount 5", false, int16At(IntCountAt, 5), ""},
        // Current categories beyond the race's: every line was ignored.
        {"CurCat(0) 999 of one category", false, int16At(CurCatBlueAt, 999),
         "CurCat(0) (the Blue course's current category) holds 999"},
        {"CurCat(0) 2 of one category", false, int16At(CurCatBlueAt, 2),
         "CurCat(0) (the Blue course's current category) holds 2"},
        {"CurCat(0) -1", false, int16At(CurCatBlueAt, -1), "CurCat(0) (the Blue course's current category) holds -1"},
        {"CurCat(1) 3 of two categories", true, int16At(CurCatRedAt, 3),
         "CurCat(1) (the Red course's current category) holds 3"},
        {"CurCat(1) 2 of two categories", true, int16At(CurCatRedAt, 2), ""},
        {"CurCat(0) 1 of one category", false, int16At(CurCatBlueAt, 1), ""},
        {"NumCats -1", false, int16At(NumCatsAt, -1), "NumCats (the number of categories) holds -1"},
        {"RaceType 4", false, int16At(RaceTypeAt, 4), "RaceType (the race type) holds 4"},
        {"DualType 4", true, int16At(DualTypeAt, 4), "DualType (the kind of parallel race) holds 4"},
        {"StartKind 3", false, int16At(StartKindAt, 3), "StartKind (the start kind) holds 3"},
        {"StartTrigger X", false, [](std::string& cfg, std::string&) { cfg[StartTriggerAt] = 'X'; },
         "StartTrigger (how the starts are given) holds \"X\""},
        {"StartTrigger T", true, [](std::string& cfg, std::string&) { cfg[StartTriggerAt] = 'T'; }, ""},
        {"StartDelay infinite", false, doubleAt(StartDelayAt, Inf), "StartDelay holds no number"},
        {"FinishDelay NaN", false, doubleAt(FinishDelayAt, NaN), "FinishDelay holds no number"},
        {"MaxOnCourse NaN", false, doubleAt(MaxOnCourseAt, NaN), "MaxOnCourse holds no number"},
        {"finish speed trap NaN", false, doubleAt(FinishTrapAt, NaN), "TrapDistance(6) holds no number"},
        // The kind of parallel race and its rounds: a parallel race of no
        // kind timed no Red racer, a round of 1000 racers offered no race.
        {"DualType 0 in a parallel race", true, int16At(DualTypeAt, 0),
         "DualType (the kind of parallel race) holds 0 in a parallel race (RaceType 3)"},
        {"ParRound 1000 in a round robin", true, roundOfKind(2, 1000), "ParRound (the parallel round) holds 1000"},
        {"ParRound 513 in a round robin", true, roundOfKind(2, 513), "ParRound (the parallel round) holds 513"},
        {"ParRound 512 in a round robin", true, roundOfKind(2, 512), ""},
        {"ParRound 1 in a race that qualifies first", true, roundOfKind(3, 1), ""},
        {"ParRound -1 of racers side by side", true, int16At(ParRoundAt, -1), ""},
        {"ParRound -2", true, int16At(ParRoundAt, -2), "ParRound (the parallel round) holds -2"},
        {"ParRound -2 in a race on one course", false, int16At(ParRoundAt, -2), ""},
        // A race in rounds holds its round: no rounds is for racers side by
        // side.
        {"ParRound -1 in a round robin", true, roundOfKind(2, -1),
         "ParRound (the parallel round) holds -1 (no rounds) in a race in rounds (DualType 2)"},
        {"ParRound -1 in a race that qualifies first", true, roundOfKind(3, -1),
         "ParRound (the parallel round) holds -1 (no rounds) in a race in rounds (DualType 3)"},
        {"ParRound 0 in a round robin", true, roundOfKind(2, 0), ""},
        {"MaxParRound 1000", true, int16At(MaxParRoundAt, 1000),
         "MaxParRound (the largest round of the parallel races) holds 1000"},
        {"MaxParRound 512", true, int16At(MaxParRoundAt, 512), ""},
        // The next start position of each course: below 0 the gate stayed
        // empty and a start was logged with no racer.
        {"the Blue NextStartPos -1", false, int16At(nextStartAt(1, 0), -1),
         "Blue course's record of category 1 cannot have been written by the program (NextStartPos (the next start "
         "position) holds -1"},
        {"the Blue NextStartPos -32768", false, int16At(nextStartAt(1, 0), -32768),
         "NextStartPos (the next start position) holds -32768"},
        {"the Red NextStartPos -1 of category 2", true, int16At(nextStartAt(2, 1), -1),
         "Red course's record of category 2 cannot have been written by the program (NextStartPos (the next start "
         "position) holds -1"},
        {"the Blue NextStartPos 0", false, int16At(nextStartAt(1, 0), 0), ""},
        {"the Red NextStartPos 0 of category 2", true, int16At(nextStartAt(2, 1), 0), ""},
        // A file of an older version is refused before it is converted.
        {"a V009 file with CurRun 7", false,
         [](std::string& cfg, std::string&) {
             cfg.replace(VersionAt, 4, "V009");
             putI16(cfg, CurRunAt, 7);
         },
         "CurRun (the current run) holds 7"},
        // The race list of a parallel race.
        {"a race list of random bytes", true, [](std::string&, std::string& par) { par = randomBytes(par.size(), 89); },
         "The race list's line 1", "PAR"},
        {"a race list one byte short", true, [](std::string&, std::string& par) { par.pop_back(); },
         "The race list's line 1 is not 54 characters and a line end (the list holds 55 bytes)", "PAR"},
        {"a race list naming category 3 of two", true, [](std::string&, std::string& par) { par[51] = '3'; },
         "The race list's line 1 names the Blue category 3, beyond the race's 2 categories", "PAR"},
        {"a race list without its Red category", true, [](std::string&, std::string& par) { par[53] = ' '; },
         "The race list's line 1 names no Red category", "PAR"},
        {"a race list naming race 2 on its first line", true, [](std::string&, std::string& par) { par[0] = '2'; },
         "The race list's line 1 does not begin with its race number 1", "PAR"},
        {"the race list as the set-up writes it", true, [](std::string&, std::string&) {}, ""},
    };
    return table;
}

// One program opens the races of the table in turn, each in a folder of its
// own: a refused race leaves the race opened before it current.
TEST(DamagedRaceOpen, AValueNoStepWritesIsRefusedAtTheOpenAndChangesNoFile) {
    WiredProgram p;
    std::string current;
    for (const Damage& d : damages()) {
        SCOPED_TRACE(d.what);
        TempDir folder;
        const std::string path = writeRace(
            folder, d.parallel ? RaceSpec{.racers = 4, .raceType = 3, .dualType = 1} : RaceSpec{.racers = 10});
        const std::string listPath = raceListPath(path);
        if (d.parallel) {
            ASSERT_TRUE(writeRaceList(listPath, {{1, "Duals", 1, 2}}).ok());
            ASSERT_TRUE(createPairingFile(pairingFilePath(path)).ok());
        }
        std::string cfg = TempDir::readFile(path);
        std::string par = d.parallel ? TempDir::readFile(listPath) : std::string();
        d.damage(cfg, par);
        TempDir::writeFile(path, cfg);
        if (d.parallel) TempDir::writeFile(listPath, par);
        const FolderBytes before = folderBytes(folder.path().string());
        p.ui.shown.clear();

        p.dialogs.openAnswers = {path};
        p.app->RaceEntry(2);

        if (std::string(d.names).empty()) {
            EXPECT_EQ(p.app->race.RaceFilePath, path) << p.ui.lastBoxText();
            EXPECT_EQ(p.app->boxes.errors().ErrFlag, 0);
            current = p.app->race.RaceFilePath;
            continue;
        }
        const std::string damaged = std::string(d.file) == "PAR" ? listPath : path;
        const std::string said = oneLine(p.ui.lastBoxText());
        EXPECT_NE(said.find("File < " + damaged + " > Read Error - Aborting"), std::string::npos) << said;
        EXPECT_NE(said.find(d.names), std::string::npos) << said;
        EXPECT_EQ(p.app->race.RaceFilePath, current) << "the race opened before stays current";
        if (current.empty()) {
            EXPECT_NE(menuStepsText(p.app->state.Steps).substr(8, 1), "1") << "Time Race stays closed";
        }
        EXPECT_TRUE(folderBytes(folder.path().string()) == before) << "not a byte of the race's folder changes";
    }
}

// A race list damaged once the race is open (the race file had opened whole):
// Time Race refuses it with the list's name before the race settings are
// saved or any of its races is loaded, so the race file keeps its bytes and
// nothing is timed.
TEST(DamagedRaceOpen, ARaceListDamagedAfterTheOpenIsRefusedBeforeTheRaceFileIsWritten) {
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        const char* says;
    } cases[] = {
        {"random bytes", [](std::string& par) { par = randomBytes(par.size(), 7); }, "line 1"},
        {"one byte short", [](std::string& par) { par.pop_back(); }, "is not 54 characters and a line end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WiredProgram p;
        const std::string path = p.writeCourseRace(true);
        {
            // Both categories without a codex on either course, as a race
            // made by the sibling product may have them: what a save of the
            // settings held in memory writes shows in the race file's bytes.
            std::string cfg = TempDir::readFile(path);
            for (int record : {3, 4, 6, 7}) cfg.replace(static_cast<std::size_t>(record - 1) * 1280 + 404, 10, 10, ' ');
            TempDir::writeFile(path, cfg);
        }
        p.dialogs.openAnswers = {path};
        p.app->RaceEntry(2);
        ASSERT_EQ(p.app->race.RaceFilePath, path) << p.ui.lastBoxText();
        const std::string listPath = raceListPath(path);
        std::string par = TempDir::readFile(listPath);
        c.damage(par);
        TempDir::writeFile(listPath, par);
        const std::string cfg = TempDir::readFile(path);

        p.ui.buttonAnswers = {2, 1, 2, 1};  // no copy, continue run 1, no inverted start orders
        p.app->DoMenuCommand(p.app->hotKeyFree(2409));
        p.ui.buttonAnswers = {1};
        for (int i = 0; i < 20 && p.app->neighbours.TimingActive; ++i) p.tick();

        std::vector<std::string> said;
        for (const ShownBox& b : p.ui.shown) said.push_back(oneLine(b.text));
        const bool named = std::any_of(said.begin(), said.end(), [&](const std::string& m) {
            return m.find("File < " + listPath + " > Read Error - Aborting") != std::string::npos &&
                   m.find(c.says) != std::string::npos;
        });
        EXPECT_TRUE(named) << ::testing::PrintToString(said);
        EXPECT_FALSE(p.timing->session().TimingActive) << "nothing is timed";
        EXPECT_TRUE(TempDir::readFile(path) == cfg) << "the race file keeps its bytes";
        EXPECT_TRUE(TempDir::readFile(listPath) == par);
    }
}

}  // namespace
}  // namespace vexal::test
