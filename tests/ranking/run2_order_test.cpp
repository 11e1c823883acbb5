// The run-2 questions: every way of ordering run 2 stores the category
// settings and the plan it should, a confirmed plan moves the race to run 2
// with its racers made ready, and every Cancel or rejection leaves the race
// and racer files exactly as run 1 left them. The backup file's lines.

#include "ranking/run2_order.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>

#include "common/time_routines.h"
#include "common/written_names.h"
#include "ranking/race_folder.h"
#include "ranking/run2_operator.h"
#include "ranking/time_arithmetic.h"
#include "support/plants.h"

namespace vexal::test {
namespace {

// A category's stored run-2 settings and next start positions.
struct Stored {
    int byFinish, reverse, inverted, include;
    // All four settings are compared at once, so a setting that should have stayed as it was is
    // checked along with those the answers change.
    bool operator==(const Stored&) const = default;
};

// Lets a failed comparison print the settings by name instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const Stored& s) {
    return os << "{byFinish " << s.byFinish << ", reverse " << s.reverse << ", inverted " << s.inverted << ", include "
              << s.include << "}";
}

// A race after run 1: three categories whose racers have run-1 times, the
// first two timed (their gates moved on, best lists filled), and run-2
// settings stored from an earlier choice.
struct Run2Race : RaceFolder, private Run2SetupHooks {
    // The order of these members matters. The boxes hold the operator and the setup takes the
    // boxes, so both must be declared after what they use. The settings, texts, errors and clock
    // come from the RaceFolder base, which is built earlier still. The race itself serves as the
    // setup's hooks through the private base.
    CaptionOperator op;
    Boxes opBoxes{op, texts, errors};
    Run2Setup setup{s, opBoxes, clock, *this};
    std::vector<std::string> plan;
    // Copied while the plan is on show, because the backup file is gone again once the ordering
    // has ended.
    std::string backupDuringPlan;
    int planHidden = 0;
    int liveResets = 0;
    // Scripted steps of a test while the plan is shown.
    std::function<void()> whilePlanShown;

    explicit Run2Race(const std::string& trigger = "Y") : RaceFolder({"1-6", "7-9", "10,11"}, trigger, 1) {
        texts.LoadButtonTexts();

        // Start positions begin again at 1 in each category: bib 6 starts sixth in category 1, bib
        // 7 first in category 2 and bib 11 second in category 3.
        for (int bib = 1; bib <= 11; ++bib) {
            RacerRec r = makeRacer({bib,
                                    bib <= 6   ? bib
                                    : bib <= 9 ? bib - 6
                                               : bib - 9,
                                    "",
                                    bib <= 6   ? 1
                                    : bib <= 9 ? 2
                                               : 3});
            // Run-1 times rise with the bib, so finish order and start order agree: bib 1 has
            // 51.25, bib 4 has 55.00 and bib 11 has 63.75.
            const double secs = 50 + bib * 1.25;
            r.E1Sec = fitText(secondsText(secs, 2), 9);
            r.Total = fitText(SecsToMinSec(secs, 2), 9);
            r.TotalKey = r.E1Sec;
            r.FinFlg = 1;
            // A different value for each bib makes the run-1 points recognisable. Bib 4 gets
            // 36004, which must later be found under Run1Sect and no longer under Sect.
            r.Sect[6].IntTod = 36000 + bib;
            r.Sect[6].IntSec = fitText(secondsText(secs, 2), 9);
            writeRecord(bib, r);
        }
        // The three categories start from different settings, so an answer written to the wrong
        // category, or a backup put back in the wrong place, shows up. Category 1 has 9 reversed,
        // inverted and with non-finishers; category 2 has finish order alone; category 3 has
        // nothing set.
        store(1, {0, 9, 1, 1}, 7, 51.25);
        store(2, {1, 0, 0, 0}, 4, 58.75);
        store(3, {0, 0, 0, 0}, 0, 0);
        // Category 1 current, as the race was left.
        EXPECT_TRUE(LoadRaceHdr(s, 1, Course::Blue, 36000).ok());
        // The store calls above leave category 3 current. Loading category 1 and saving again
        // makes 1 the current category in the file, which the Cancel tests expect to find there
        // afterwards.
        EXPECT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    }

    void store(int c, const Stored& st, int nextStart, double best) {
        // The category has to be made current before the save below, since the run-2 settings held
        // in the race settings are saved for the current category.
        s.CurCat[0] = static_cast<std::int16_t>(c);
        s.Run2ByFinish = static_cast<std::int16_t>(st.byFinish);
        s.Run2Reverse = static_cast<std::int16_t>(st.reverse);
        s.Run2Invert = static_cast<std::int16_t>(st.inverted);
        s.Run2IncludeDnx = static_cast<std::int16_t>(st.include);
        // These counts match the bib lists given to the constructor: 1-6, 7-9 and 10,11. A change
        // to one needs the same change to the other.
        s.cat(c).CatRacers = c == 1 ? 6 : c == 2 ? 3 : 2;
        // Category 1 alone carries a penalty, 12.5 with 2 runs, so that the last two fields of its
        // backup line hold something other than zero.
        s.cat(c).CatPenaltyTime = c == 1 ? 12.5 : 0;
        s.cat(c).CatPenaltyRuns = static_cast<std::int16_t>(c == 1 ? 2 : 0);
        s.NextStartPos = {static_cast<std::int16_t>(nextStart), 0};
        // The same settings object serves all three categories. Without this reset category 3,
        // stored with a best time of 0, would be saved with the best list of category 2.
        s.best(Course::Blue).reset();
        if (best > 0) {
            s.best(Course::Blue).BestTime[1] = s.best(Course::Blue).TopTime[1] = best;
            s.best(Course::Blue).BestBib[1] = s.best(Course::Blue).TopBib[1] = 1;
        }
        EXPECT_TRUE(SaveRaceHdr(s, Course::Blue).ok());
    }

    // The race as the program holds it when run control starts run 2.
    void openForRun2() {
        // Loading the header again drops whatever a test changed in memory, so a test must save
        // its changes before it calls this. The run number is then raised in memory alone: the
        // file goes on saying run 1, which is what lets the tests see when the change is written.
        ASSERT_TRUE(LoadRaceHdr(s, 0, Course::Blue, 36000).ok());
        s.CurRun = 2;
        s.best(Course::Blue).reset();
    }

    RaceSettings stored(int c, Course course = Course::Blue) const {
        // Reads into settings of its own, so that looking at the file in the middle of an ordering
        // leaves the settings the setup is working on untouched. Category 0 is used by the tests
        // to look at the race header itself.
        RaceSettings r;
        r.RaceFilePath = s.RaceFilePath;
        EXPECT_TRUE(LoadRaceHdr(r, c, course, 36000).ok());
        return r;
    }
    Stored settingsOf(int c) const {
        const RaceSettings r = stored(c);
        return {r.Run2ByFinish, r.Run2Reverse, r.Run2Invert, r.Run2IncludeDnx};
    }
    std::string racerFile() const { return TempDir::readFile(racerFilePath(s.RaceFilePath)); }

private:
    // The backup is copied before the scripted step runs. A step that cuts or enlarges the file
    // therefore does not alter the copy.
    void showPlan(const std::vector<std::string>& lines) override {
        plan = lines;
        backupDuringPlan = TempDir::readFile(catFilePath(s.RaceFilePath));
        if (whilePlanShown) whilePlanShown();
    }
    void hidePlan() override { ++planHidden; }
    void resetLiveState() override { ++liveResets; }
};

// The plan and the live results where a test only needs them present: the
// plan is not looked at, the live resets are counted.
struct Run2Surroundings final : Run2SetupHooks {
    int liveResets = 0;
    void showPlan(const std::vector<std::string>&) override {}
    void hidePlan() override {}
    void resetLiveState() override { ++liveResets; }
};

struct OrderCase {
    const char* name;
    std::string trigger;
    // The parallel case sets these to 4 and 1. The test takes any parRound other than 0 to mean
    // that no plan is shown.
    int parRound, dualType;
    std::vector<Say> script;
    std::vector<Stored> expected;  // categories 1..3
    std::vector<std::string> plan;
};

// A test adds the number and the closing mark, as in "1 >". The operator compares without blanks,
// so the piece sought is "IncludeALLCategory<1>", and the right category must be asking before the
// answer is given.
const std::string kInclude = "Include ALL Category < ";
// Plan lines are compared character for character, unlike the questions, so the two blanks before
// FINISH ORDER count.
const std::string kFinishPlan = "'RUN 2' has 'RUN 1'  FINISH ORDER with ";
const std::string kWithDnx = " including 'RUN 1' (DNSs, DNFs, NPS and DSQs)";

TEST(Run2Order, EveryWayOfOrderingStoresItsSettingsAndPlan) {
    // The expected settings include those no question touched. In the first case category 1 goes
    // from {0, 9, 1, 1} to {1, 15, 1, 1}: finish order asks nothing about inversion, so the stored
    // 1 stays. Category by category, a category sorted by finish is not asked about non-finishers
    // either, and category 1 keeps its include of 1. The number typed is stored as it is, 15 even
    // for a category of two racers.
    const std::vector<OrderCase> cases = {
        {"all finish order, the same number reversed",
         "Y",
         0,
         0,
         {{"Sort ALL Categories in 'RUN 1' FINISH ORDER", "Yes"},
          {"REVERSE the SAME number", "Yes"},
          {"REVERSE HOW MANY RACERS FOR ALL CATEGORIES", "15"},
          {kInclude + "1 >", "Yes"},
          {kInclude + "2 >", "No"},
          {kInclude + "3 >", "No"},
          {"IS 'RUN 2' SETUP CORRECT", "Yes"},
          {"LAST CHANCE", "Yes"}},
         {{1, 15, 1, 1}, {1, 15, 0, 0}, {1, 15, 0, 0}},
         {"CATEGORY 1 " + kFinishPlan + "15 RACERS REVERSED" + kWithDnx,
          "CATEGORY 2 " + kFinishPlan + "15 RACERS REVERSED", "CATEGORY 3 " + kFinishPlan + "15 RACERS REVERSED"}},
        {"all finish order, a number per category offering the one before",
         "Y",
         0,
         0,
         {{"FINISH ORDER", "Yes"},
          {"REVERSE the SAME number", "No"},
          {kInclude + "1 >", "No"},
          {"REVERSE HOW MANY RACERS FOR CATEGORY 1", "5"},
          {kInclude + "2 >", "No"},
          {"FOR CATEGORY 2", "7"},
          {kInclude + "3 >", "No"},
          {"FOR CATEGORY 3", "0"},
          {"SETUP CORRECT", "Yes"},
          {"LAST CHANCE", "Yes"}},
         {{1, 5, 1, 0}, {1, 7, 0, 0}, {1, 0, 0, 0}},
         {"CATEGORY 1 " + kFinishPlan + "5 RACERS REVERSED", "CATEGORY 2 " + kFinishPlan + "7 RACERS REVERSED",
          "CATEGORY 3 " + kFinishPlan + "0 RACERS REVERSED"}},
        {"all start order, all inverted",
         "Y",
         0,
         0,
         {{"FINISH ORDER", "No"},
          {"Sort ALL Categories in 'RUN 1' START ORDER", "Yes"},
          {"MUST INVERT AGAIN to MAKE 'RUN 2' the SAME! INVERT 'ALL' Category", "Yes"},
          {kInclude + "1 >", "No"},
          {kInclude + "2 >", "Yes"},
          {kInclude + "3 >", "No"},
          {"SETUP CORRECT", "Yes"},
          {"LAST CHANCE", "Yes"}},
         {{0, 0, 1, 0}, {0, 0, 1, 1}, {0, 0, 1, 0}},
         {"CATEGORY 1 'RUN 2' has 'RUN 1'  START ORDER INVERTED",
          "CATEGORY 2 'RUN 2' has 'RUN 1'  START ORDER INVERTED" + kWithDnx,
          "CATEGORY 3 'RUN 2' has 'RUN 1'  START ORDER INVERTED"}},
        {"all start order, one category inverted",
         "Y",
         0,
         0,
         {{"FINISH ORDER", "No"},
          {"START ORDER", "Yes"},
          {"INVERT 'ALL'", "No"},
          {"INVERT Category 1 'RUN 1' START ORDER", "Yes"},
          {kInclude + "1 >", "No"},
          {"INVERT Category 2", "No"},
          {kInclude + "2 >", "No"},
          {"INVERT Category 3", "No"},
          {kInclude + "3 >", "No"},
          {"SETUP CORRECT", "Yes"},
          {"LAST CHANCE", "Yes"}},
         {{0, 0, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
         {"CATEGORY 1 'RUN 2' has 'RUN 1'  START ORDER INVERTED", "CATEGORY 2 'RUN 2' has 'RUN 1'  START ORDER",
          "CATEGORY 3 'RUN 2' has 'RUN 1'  START ORDER"}},
        {"category by category",
         "Y",
         0,
         0,
         {{"FINISH ORDER", "No"},
          {"START ORDER", "No"},
          {"SORT Category 1 in 'RUN 1' FINISH ORDER", "Yes"},
          {"REVERSE HOW MANY RACERS FOR CATEGORY 1", "30"},
          {"SORT Category 2", "No"},
          {"INVERT Category 2", "Yes"},
          {kInclude + "2 >", "Yes"},
          {"SORT Category 3", "No"},
          {"INVERT Category 3", "No"},
          {kInclude + "3 >", "No"},
          {"SETUP CORRECT", "Yes"},
          {"LAST CHANCE", "Yes"}},
         {{1, 30, 1, 1}, {0, 0, 1, 1}, {0, 0, 0, 0}},
         {"CATEGORY 1 " + kFinishPlan + "30 RACERS REVERSED" + kWithDnx,
          "CATEGORY 2 'RUN 2' has 'RUN 1'  START ORDER INVERTED" + kWithDnx,
          "CATEGORY 3 'RUN 2' has 'RUN 1'  START ORDER"}},
        {"one typed start for both courses: finish order, nothing reversed",
         "T",
         0,
         0,
         {{kInclude + "1 >", "No"},
          {kInclude + "2 >", "No"},
          {kInclude + "3 >", "Yes"},
          {"SETUP CORRECT", "Yes"},
          {"LAST CHANCE", "Yes"}},
         {{1, 0, 1, 0}, {1, 0, 0, 0}, {1, 0, 0, 1}},
         {"CATEGORY 1 " + kFinishPlan + "0 RACERS REVERSED", "CATEGORY 2 " + kFinishPlan + "0 RACERS REVERSED",
          "CATEGORY 3 " + kFinishPlan + "0 RACERS REVERSED" + kWithDnx}},
        {"parallel rounds: start order, one inversion answer for all, no plan",
         "Y",
         4,
         1,
         {{"Do you wish to INVERT Racers Run 1 Start Order for Run 2", "Yes"},
          {kInclude + "1 >", "No"},
          {kInclude + "2 >", "No"},
          {kInclude + "3 >", "No"}},
         {{0, 0, 1, 0}, {0, 0, 1, 0}, {0, 0, 1, 0}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Run2Race race(c.trigger);
        race.s.ParRound = static_cast<std::int16_t>(c.parRound);
        race.s.DualType = static_cast<std::int16_t>(c.dualType);
        // Saved before openForRun2, which reads the header back from the file and would otherwise
        // lose the round and the race type just set.
        ASSERT_TRUE(SaveRaceHdr(race.s, Course::Blue).ok());
        const RacerRec before = race.read(4);
        race.openForRun2();
        // Questions must come in exactly this order, since the operator compares a prompt with the
        // front entry and nothing further back.
        race.op.script.assign(c.script.begin(), c.script.end());

        ASSERT_EQ(race.setup.Run2Order(), 0);
        // The message after << is built on a failure alone, so front() is not reached while the
        // list is empty.
        EXPECT_TRUE(race.op.unexpected.empty()) << race.op.unexpected.front();
        // An entry left over means a question that was expected but not asked. Together with the
        // check above, this pins the whole sequence of questions.
        EXPECT_TRUE(race.op.script.empty());
        for (int cat = 1; cat <= 3; ++cat)
            EXPECT_EQ(race.settingsOf(cat), c.expected[static_cast<std::size_t>(cat - 1)]) << "category " << cat;
        EXPECT_EQ(race.plan, c.plan);
        // A plan that was shown must be taken down exactly once. The parallel case shows none and
        // so has none to hide.
        EXPECT_EQ(race.planHidden, c.parRound == 0 ? 1 : 0);

        // Run 2 is set up: no current category, every gate at the start, the
        // best lists of both courses empty, the backup gone.
        const RaceSettings header = race.stored(0);
        EXPECT_EQ(header.CurRun, 2);
        EXPECT_EQ(header.CurCat, (std::array<std::int16_t, 2>{0, 0}));
        for (int cat = 1; cat <= 3; ++cat) {
            // Both courses are read, because each has its own next start position and best list.
            // Before the ordering category 1 stood at 7 on Blue with a best of 51.25, so a
            // category passed over would show here.
            for (Course course : {Course::Blue, Course::Red}) {
                const RaceSettings r = race.stored(cat, course);
                EXPECT_EQ(r.NextStartPos[static_cast<std::size_t>(courseIndex(course))], 0) << cat;
                EXPECT_EQ(r.best(course), BestTimes{}) << cat;
            }
        }
        EXPECT_EQ(race.liveResets, 1);
        EXPECT_FALSE(std::filesystem::exists(catFilePath(race.s.RaceFilePath)));
        // The racers' run-1 points are kept, run 2's start empty.
        const RacerRec after = race.read(4);
        // Bib 4 shows the move: its points of run 1, with 36004 at index 6, now stand in Run1Sect,
        // while the points that run 2 will fill are blank. The run-1 time itself stays where it
        // was.
        EXPECT_EQ(after.Run1Sect, before.Sect);
        for (const TimingPoint& p : after.Sect) EXPECT_EQ(p, TimingPoint{});
        EXPECT_EQ(after.E1Sec, before.E1Sec);
    }
}

// Each question offers its buttons in its own order under its own title, each
// number box offers its own default, and while the questions run every saved
// header still says run 1.
TEST(Run2Order, EachQuestionOffersItsButtonsAndEachNumberItsDefault) {
    struct Case {
        const char* name;
        int dualType;
        std::vector<Say> script;
        // The expected text is the title followed by the captions, joined with bars in the order
        // of the buttons. A case with an empty list checks no box in this way, though its
        // questions and number defaults are still checked.
        std::vector<std::pair<std::string, std::string>> boxes;  // a piece of the prompt: title and buttons
        std::vector<std::pair<std::string, int>> defaults;       // the number boxes: prompt and default
    };
    const std::string query = "Vexal Query|";
    // The defaults to note are those of the number boxes. One number for all offers 30. A number
    // per category offers 0 first and then the answer just given: after 5 and 7 typed for
    // categories 1 and 2, the boxes offer 0, 5 and 7. The race types differ too: type 3 asks once
    // about inversion after the finish-order answers, under another title, and type 2 does not
    // ask.
    const std::vector<Case> cases = {
        {"all finish order, the same number",
         0,
         {{"FINISH ORDER", "Yes"},
          {"SAME number", "Yes"},
          {"ALL CATEGORIES", "12"},
          {kInclude + "1 >", "No"},
          {kInclude + "2 >", "No"},
          {kInclude + "3 >", "No"},
          {"SETUP CORRECT", "Yes"},
          {"LAST CHANCE", "Yes"}},
         {{"Sort ALL Categories in 'RUN 1' FINISH ORDER", query + "&No|&Yes|&Cancel"},
          {"REVERSE the SAME number", query + "&No|&Yes|&Cancel"},
          {kInclude + "1 >", query + "&Yes|&No|&Cancel"},
          {"IS 'RUN 2' SETUP CORRECT", query + "&No|&Yes"},
          {"LAST CHANCE - IS SETUP FOR 'RUN 2' OKAY", query + "&No|&Yes"}},
         {{"REVERSE HOW MANY RACERS FOR ALL CATEGORIES", 30}}},
        {"all finish order, a number per category",
         0,
         {{"FINISH ORDER", "Yes"},
          {"SAME number", "No"},
          {kInclude + "1 >", "No"},
          {"FOR CATEGORY 1", "5"},
          {kInclude + "2 >", "No"},
          {"FOR CATEGORY 2", "7"},
          {kInclude + "3 >", "No"},
          {"FOR CATEGORY 3", "9"},
          {"SETUP CORRECT", "Yes"},
          {"LAST CHANCE", "Yes"}},
         {},
         {{"REVERSE HOW MANY RACERS FOR CATEGORY 1", 0},
          {"REVERSE HOW MANY RACERS FOR CATEGORY 2", 5},
          {"REVERSE HOW MANY RACERS FOR CATEGORY 3", 7}}},
        {"category by category",
         0,
         {{"FINISH ORDER", "No"},
          {"START ORDER", "No"},
          {"SORT Category 1", "Yes"},
          {"FOR CATEGORY 1", "30"},
          {"SORT Category 2", "No"},
          {"INVERT Category 2", "No"},
          {kInclude + "2 >", "No"},
          {"SORT Category 3", "Yes"},
          {"FOR CATEGORY 3", "8"},
          {"SETUP CORRECT", "Yes"},
          {"LAST CHANCE", "Yes"}},
         {{"Sort ALL Categories in 'RUN 1' START ORDER", query + "&Yes|&No|&Cancel"},
          {"SORT Category 1 in 'RUN 1' FINISH ORDER", query + "&No|&Yes|&Cancel"},
          {"INVERT Category 2 'RUN 1' START ORDER for 'RUN 2'", query + "&Yes|&No|&Cancel"}},
         {{"REVERSE HOW MANY RACERS FOR CATEGORY 1", 30}, {"REVERSE HOW MANY RACERS FOR CATEGORY 3", 30}}},
        {"all start order",
         0,
         {{"FINISH ORDER", "No"},
          {"START ORDER", "Yes"},
          {"INVERT 'ALL'", "No"},
          {"INVERT Category 1", "No"},
          {kInclude + "1 >", "No"},
          {"INVERT Category 2", "No"},
          {kInclude + "2 >", "No"},
          {"INVERT Category 3", "No"},
          {kInclude + "3 >", "No"},
          {"SETUP CORRECT", "Yes"},
          {"LAST CHANCE", "Yes"}},
         {{"INVERT 'ALL' Category 'RUN 1' START ORDER'S for 'RUN 2'", query + "&Yes|&No|&Cancel"}},
         {}},
        {"two courses started in turn",
         3,
         {{"FINISH ORDER", "Yes"},
          {"SAME number", "Yes"},
          {"ALL CATEGORIES", "30"},
          {"Do you wish to INVERT Racers Run 1 Start Order for Run 2", "No"},
          {kInclude + "1 >", "No"},
          {kInclude + "2 >", "No"},
          {kInclude + "3 >", "No"},
          {"SETUP CORRECT", "Yes"},
          {"LAST CHANCE", "Yes"}},
         {{"Do you wish to INVERT Racers Run 1 Start Order for Run 2", "Vexal Message|&Yes|&No|&Cancel"}},
         {{"REVERSE HOW MANY RACERS FOR ALL CATEGORIES", 30}}},
        {"two courses of type 2: no inversion question",
         2,
         {{"FINISH ORDER", "Yes"},
          {"SAME number", "Yes"},
          {"ALL CATEGORIES", "30"},
          {kInclude + "1 >", "No"},
          {kInclude + "2 >", "No"},
          {kInclude + "3 >", "No"},
          {"SETUP CORRECT", "Yes"},
          {"LAST CHANCE", "Yes"}},
         {},
         {{"REVERSE HOW MANY RACERS FOR ALL CATEGORIES", 30}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Run2Race race;
        race.s.DualType = static_cast<std::int16_t>(c.dualType);
        ASSERT_TRUE(SaveRaceHdr(race.s, Course::Blue).ok());
        race.openForRun2();
        std::vector<int> runsSaved;
        // Reads the file while the ordering waits for a number, the moment at which a run number
        // written too soon could be seen.
        race.op.beforeNumber = [&] { runsSaved.push_back(race.stored(0).CurRun); };
        race.whilePlanShown = [&] {
            // Category 0 and the three real ones are read, so the plan adds four entries. In the
            // first case the single number box adds one more, five in all.
            for (int cat = 0; cat <= 3; ++cat) runsSaved.push_back(race.stored(cat).CurRun);
        };
        race.op.script.assign(c.script.begin(), c.script.end());
        ASSERT_EQ(race.setup.Run2Order(), 0);
        EXPECT_TRUE(race.op.unexpected.empty()) << race.op.unexpected.front();
        for (const auto& [piece, expected] : c.boxes) {
            // Stays in place if no box matches, so the failure says the question was not asked
            // instead of showing an empty text.
            std::string seen = "not asked";
            for (const ShownBox& b : race.op.shown) {
                // The piece is sought without blanks and line breaks, because a long prompt is
                // broken into lines in the box.
                if (CaptionOperator::squeezed(b.text).find(CaptionOperator::squeezed(piece)) == std::string::npos)
                    continue;
                seen = b.title;
                // Unused buttons have empty captions and are left out, so a question with two
                // buttons gives "Vexal Query|&No|&Yes" without trailing bars.
                for (const std::string& caption : b.buttons)
                    if (!caption.empty()) seen += "|" + caption;
                // The first box that matches is the one judged; a later box with the same piece is
                // not looked at.
                break;
            }
            EXPECT_EQ(seen, expected) << piece;
        }
        // The whole list is compared, so a number box too many, one missing or two in the wrong
        // order fails as well as a wrong default.
        EXPECT_EQ(race.op.numberDefaults, c.defaults);
        // The category of the inclusion question stands between blanks.
        // (The box breaks the long prompt into lines.)
        for (const ShownBox& b : race.op.shown) {
            // With 0 as the place to search from, rfind can match at the very start alone, which
            // makes this a test for prompts beginning with these words.
            if (b.text.rfind("Include ALL", 0) != 0) continue;
            std::string prompt = b.text;
            // Line breaks become blanks but no blank is dropped. The comparison below is therefore
            // stricter than the operator's and notices a missing blank beside the category number.
            std::replace(prompt.begin(), prompt.end(), '\n', ' ');
            bool exact = false;
            for (int cat = 1; cat <= 3; ++cat)
                exact = exact || prompt == "Include ALL Category < " + std::to_string(cat) +
                                               " >  Racers from 'RUN 1' whether they DNSd, DNFd, NPS or DSQd?";
            EXPECT_TRUE(exact) << prompt;
        }
        // Compared with a list of the same length holding nothing but 1. An empty list would pass
        // too, which is why the next line is needed.
        EXPECT_EQ(runsSaved, std::vector<int>(runsSaved.size(), 1));
        EXPECT_FALSE(runsSaved.empty());
    }
}

TEST(Run2Order, TheBackupHoldsEveryCategoryWhileThePlanIsShown) {
    Run2Race race;
    race.openForRun2();
    // The answers differ from what is stored, 30 reversed against 9 in category 1. A backup
    // written after the answers instead of before them would therefore hold the wrong numbers.
    race.op.script = {{"FINISH ORDER", "Yes"},  {"SAME number", "Yes"},   {"ALL CATEGORIES", "30"},
                      {kInclude + "1 >", "No"}, {kInclude + "2 >", "No"}, {kInclude + "3 >", "No"},
                      {"SETUP CORRECT", "Yes"}, {"LAST CHANCE", "Yes"}};
    ASSERT_EQ(race.setup.Run2Order(), 0);
    // Category, next start Blue and Red, reversed, inverted, by finish,
    // with non-finishers, penalty time and runs: as before the questions.
    const std::string expected = catFileLine(Run2Backup{1, 7, 0, 9, 1, 0, 1, 12.5, 2}) +
                                 catFileLine(Run2Backup{2, 4, 0, 0, 0, 1, 0, 0, 0}) +
                                 catFileLine(Run2Backup{3, 0, 0, 0, 0, 0, 0, 0, 0});
    // The fields stand in another order than in Stored: inverted comes before by finish. Category
    // 1, stored as {0, 9, 1, 1}, is thus written as 9, 1, 0, 1 after its next starts 7 and 0.
    EXPECT_EQ(race.backupDuringPlan, expected);
}

// Cancel anywhere, or a plan rejected at either confirmation, puts back every
// category already answered: settings, next start positions and best lists
// stay as run 1 left them, byte for byte, and the race stays in run 1.
TEST(Run2Order, CancelOrRejectionLeavesRunOneExactlyAsItWas) {
    // The scripts stop at different depths on purpose. At the first question nothing has been
    // answered yet. Where the number box is closed at category 2, category 1 has already been
    // given finish order with 12 reversed and must return to start order with 9. The last two go
    // through all the questions and are turned down at the plan.
    const std::vector<std::pair<const char*, std::vector<Say>>> cases = {
        {"cancel at the first question", {{"FINISH ORDER", "Cancel"}}},
        {"cancel at the all-start question", {{"FINISH ORDER", "No"}, {"START ORDER", "Cancel"}}},
        {"cancel at the same-number question", {{"FINISH ORDER", "Yes"}, {"SAME number", "Cancel"}}},
        {"number box for all categories closed",
         {{"FINISH ORDER", "Yes"}, {"SAME number", "Yes"}, {"ALL CATEGORIES", "Cancel"}}},
        {"cancel at a category's finish order after one was answered",
         {{"FINISH ORDER", "No"},
          {"START ORDER", "No"},
          {"SORT Category 1", "Yes"},
          {"FOR CATEGORY 1", "20"},
          {"SORT Category 2", "Cancel"}}},
        {"cancel at the all-inversion question",
         {{"FINISH ORDER", "No"}, {"START ORDER", "Yes"}, {"INVERT 'ALL'", "Cancel"}}},
        {"cancel at the third category",
         {{"FINISH ORDER", "Yes"},
          {"SAME number", "Yes"},
          {"ALL CATEGORIES", "30"},
          {kInclude + "1 >", "Yes"},
          {kInclude + "2 >", "No"},
          {kInclude + "3 >", "Cancel"}}},
        {"number box closed at the second category",
         {{"FINISH ORDER", "Yes"},
          {"SAME number", "No"},
          {kInclude + "1 >", "No"},
          {"FOR CATEGORY 1", "12"},
          {kInclude + "2 >", "No"},
          {"FOR CATEGORY 2", "Cancel"}}},
        {"inversion question cancelled",
         {{"FINISH ORDER", "No"}, {"START ORDER", "No"}, {"SORT Category 1", "No"}, {"INVERT Category 1", "Cancel"}}},
        // Category 1 answered inverted: left so, run 1 would go on with its
        // start list turned round.
        {"cancel at the second category after the first was inverted",
         {{"FINISH ORDER", "No"},
          {"START ORDER", "No"},
          {"SORT Category 1", "No"},
          {"INVERT Category 1", "Yes"},
          {kInclude + "1 >", "No"},
          {"SORT Category 2", "Cancel"}}},
        {"plan rejected",
         {{"FINISH ORDER", "No"},
          {"START ORDER", "Yes"},
          {"INVERT 'ALL'", "Yes"},
          {kInclude + "1 >", "No"},
          {kInclude + "2 >", "No"},
          {kInclude + "3 >", "No"},
          {"SETUP CORRECT", "No"}}},
        {"plan rejected at the last chance",
         {{"FINISH ORDER", "Yes"},
          {"SAME number", "Yes"},
          {"ALL CATEGORIES", "3"},
          {kInclude + "1 >", "No"},
          {kInclude + "2 >", "No"},
          {kInclude + "3 >", "No"},
          {"SETUP CORRECT", "Yes"},
          {"LAST CHANCE", "No"}}},
    };
    for (const auto& [name, script] : cases) {
        SCOPED_TRACE(name);
        Run2Race race;
        // Both files are read before the ordering begins and compared whole afterwards, so a
        // change in a field that no other check looks at is found too.
        const std::string raceBytes = TempDir::readFile(race.s.RaceFilePath);
        const std::string racerBytes = race.racerFile();
        race.openForRun2();
        race.op.script.assign(script.begin(), script.end());

        // 1 is the answer for a Cancel and for a rejected plan alike; 0 is returned after both
        // confirmations.
        EXPECT_EQ(race.setup.Run2Order(), 1);
        EXPECT_TRUE(race.op.unexpected.empty()) << race.op.unexpected.front();
        EXPECT_TRUE(race.op.script.empty());
        // openForRun2 had set the run to 2 in memory, so the setup has to take it back there as
        // well as leave the file at run 1.
        EXPECT_EQ(race.s.CurRun, 1);
        EXPECT_EQ(race.s.CurCat[0], 1);
        // Compared inside EXPECT_TRUE, so a difference is reported without printing two whole
        // binary files.
        EXPECT_TRUE(TempDir::readFile(race.s.RaceFilePath) == raceBytes);
        EXPECT_TRUE(race.racerFile() == racerBytes);
        EXPECT_FALSE(std::filesystem::exists(catFilePath(race.s.RaceFilePath)));
        // The live results still belong to run 1 and must not be cleared when run 2 is not begun.
        EXPECT_EQ(race.liveResets, 0);
    }
}

// A race with no current category on the Blue course keeps none after a
// Cancel, though putting back the backup loaded every category in turn.
TEST(Run2Order, ACancelWithNoCurrentCategoryLeavesNoneCurrent) {
    Run2Race race;
    race.s.CurCat[0] = 0;
    // Saved first, because openForRun2 loads the header again and would bring back category 1 from
    // the file.
    ASSERT_TRUE(SaveRaceHdr(race.s, Course::Blue).ok());
    const std::string raceBytes = TempDir::readFile(race.s.RaceFilePath);
    race.openForRun2();
    race.op.script = {{"FINISH ORDER", "Cancel"}};
    EXPECT_EQ(race.setup.Run2Order(), 1);
    EXPECT_TRUE(race.op.script.empty());
    // Memory and file are checked apart: the first could be right while the last category loaded
    // had been saved as the current one.
    EXPECT_EQ(race.s.CurCat[0], 0);
    EXPECT_EQ(race.stored(0).CurCat[0], 0);
    EXPECT_TRUE(TempDir::readFile(race.s.RaceFilePath) == raceBytes);
}

// A backup that lost a category's line (cut short on disk): rejecting the
// plan puts back the categories it holds and says which one it cannot.
TEST(Run2Order, ABackupWithoutACategorysLineSaysSoAndKeepsWhatIsStored) {
    Run2Race race;
    race.openForRun2();
    race.whilePlanShown = [&] {
        const std::string path = catFilePath(race.s.RaceFilePath);
        std::string bytes = TempDir::readFile(path);
        // Keeps the first two lines with their line ends. With "aa", "bb" and "cc" as lines, the
        // first end is at 2, the search from 4 finds the second at 6, and the 8 characters kept
        // are the lines "aa" and "bb".
        bytes = bytes.substr(0, bytes.find("\r\n", bytes.find("\r\n") + 2) + 2);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    };
    // The last entry is the error box, which comes after the rejection, when the backup is read
    // back. Had the loss of category 3 gone unsaid, this entry would be left in the script.
    race.op.script = {
        {"FINISH ORDER", "Yes"},
        {"SAME number", "Yes"},
        {"ALL CATEGORIES", "30"},
        {kInclude + "1 >", "No"},
        {kInclude + "2 >", "No"},
        {kInclude + "3 >", "Yes"},
        {"SETUP CORRECT", "No"},
        {"The run-2 backup holds no settings of category 3; its run-2 settings stay as they are now.", "Okay"}};
    EXPECT_EQ(race.setup.Run2Order(), 1);
    EXPECT_TRUE(race.op.unexpected.empty()) << race.op.unexpected.front();
    EXPECT_TRUE(race.op.script.empty());
    EXPECT_EQ(race.settingsOf(1), (Stored{0, 9, 1, 1}));
    EXPECT_EQ(race.settingsOf(2), (Stored{1, 0, 0, 0}));
    // With no line to go back to, category 3 keeps the answers just given: finish order, 30
    // reversed, non-finishers included. Its inversion was not asked and is still 0.
    EXPECT_EQ(race.settingsOf(3), (Stored{1, 30, 0, 1}));
}

// A backup grown far past what it can hold (a sparse file of 2 GB) is not
// read when the plan is rejected: the error box names it and its size at
// once, and each category then says it has no settings from it.
TEST(Run2Order, ABackupLargerThanAnyBackupIsRefusedByNameAtOnce) {
    ::alarm(60);  // a backup read whole would hold the test: it ends it instead
    Run2Race race;
    race.openForRun2();
    const std::string path = catFilePath(race.s.RaceFilePath);
    // 2 shifted left by 30 is 2147483648, the size the error box must name. Growing a file this
    // way writes no data, so the step itself is quick where the file system keeps sparse files.
    race.whilePlanShown = [&] { std::filesystem::resize_file(path, 2ull << 30); };
    // After the rejection four boxes are expected in this order: the refusal with path and size,
    // answered by Ignore, then one for each category, since none of the three can be put back.
    race.op.script = {{"FINISH ORDER", "Yes"},
                      {"SAME number", "Yes"},
                      {"ALL CATEGORIES", "30"},
                      {kInclude + "1 >", "No"},
                      {kInclude + "2 >", "No"},
                      {kInclude + "3 >", "Yes"},
                      {"SETUP CORRECT", "No"},
                      {"\"" + path + "\" holds 2147483648 bytes", "Ignore"},
                      {"holds no settings of category 1", "Okay"},
                      {"holds no settings of category 2", "Okay"},
                      {"holds no settings of category 3", "Okay"}};
    EXPECT_EQ(race.setup.Run2Order(), 1);
    EXPECT_TRUE(race.op.unexpected.empty()) << race.op.unexpected.front();
    EXPECT_TRUE(race.op.script.empty());
    ::alarm(0);
}

// Whatever stands at the backup's name when run 2 is ordered (a link, a
// second name of a file elsewhere, a FIFO, a folder) is never written through
// and never waited on: the backup takes the name, or the ordering is refused
// with the backup named and the race kept as run 1 left it. The plan is
// rejected, so the backup is read back too.
TEST(Run2Order, NothingIsWrittenThroughWhatStandsAtTheBackupsName) {
    ::alarm(60);  // a FIFO waited on would hold the test: it ends it instead
    for (Plant plant : kEveryPlant) {
        SCOPED_TRACE(plantName(plant));
        Run2Race race;
        race.openForRun2();
        const std::string racersBefore = race.racerFile();
        TempDir elsewhere;
        // Put in place after the race is open and before the ordering starts, so the setup meets
        // it when it comes to write the backup.
        const Planted planted(plant, catFilePath(race.s.RaceFilePath), racerFilePath(race.s.RaceFilePath), elsewhere);
        // Kept as a constant beside the operator's copy, because its length is needed again once
        // the operator has used up its own.
        const std::deque<Say> script = {{"FINISH ORDER", "Yes"},     {"SAME number", "Yes"}, {"ALL CATEGORIES", "30"},
                                        {kInclude + "1 >", "No"},    {kInclude + "2 >", "No"},
                                        {kInclude + "3 >", "Yes"},   {"SETUP CORRECT", "No"}};
        race.op.script = script;
        // Both permitted endings return 1, the ordering refused at the start and the plan rejected
        // at the end, so the return value alone cannot tell them apart.
        EXPECT_EQ(race.setup.Run2Order(), 1);
        // All seven entries still there means that no question was answered, which is how a
        // refusal is told from a rejected plan.
        const bool refused = race.op.script.size() == script.size();
        std::vector<std::string> said;
        for (const ShownBox& b : race.op.shown) said.push_back(b.text);
        planted.victimsKept();
        const std::string verdict = planted.verdict(refused, said);
        EXPECT_NE(verdict, "NEITHER") << (said.empty() ? std::string("nothing said") : said.front());
        // When the ordering is refused, a box that reports it matches no entry and lands among the
        // unexpected prompts, with the script still full. These two checks therefore hold for a
        // rejected plan alone.
        if (!refused) {
            EXPECT_TRUE(race.op.unexpected.empty()) << race.op.unexpected.front();
            EXPECT_TRUE(race.op.script.empty());
        }
        // Refused or rejected, the race is as run 1 left it.
        EXPECT_EQ(race.settingsOf(1), (Stored{0, 9, 1, 1}));
        EXPECT_EQ(race.settingsOf(2), (Stored{1, 0, 0, 0}));
        EXPECT_EQ(race.stored(0).CurRun, 1);
        EXPECT_EQ(race.racerFile(), racersBefore);
        // Prints one row for each kind of plant with its verdict, so the test's output shows which
        // of the two endings occurred.
        std::cout << "run-2 start order backup (" << written::Run2OrderBackup.ext << ") | " << plantName(plant)
                  << " | " << verdict << "\n";
    }
    ::alarm(0);
}

TEST(Run2Order, BackupLinesStandInPrintZonesAndReadBack) {
    struct Case {
        Run2Backup backup;
        std::string line;
    };
    // A value begins a new zone every 14 characters, with the first place kept for the sign: " 12"
    // is filled up to 14, and -1 puts its minus where the others have a blank. The last value is
    // followed by one blank and the line end, without filling.
    const std::vector<Case> cases = {
        {{3, 0, 0, 30, 0, 1, 0, 0, 0},
         " 3             0             0             30           "
         " 0             1             0             0             0 \r\n"},
        {{12, 41, -1, 0, 1, 0, 1, 12.5, 2},
         " 12            41           -1             0            "
         " 1             0             1             12.5          2 \r\n"},
        {{1, 0, 0, 0, 0, 0, 0, 0.1, 1},
         " 1             0             0             0            "
         " 0             0             0             0.1           1 \r\n"},
    };
    for (const auto& c : cases) {
        const std::string line = catFileLine(c.backup);
        EXPECT_EQ(line, c.line);
        Run2Backup back;
        // Asserted rather than expected, since comparing the fields would mean little if the line
        // had not been read.
        ASSERT_TRUE(readCatFileLine(line, back));
        EXPECT_EQ(back, c.backup);
    }
    // A penalty time that needs every digit comes back exactly.
    Run2Backup exact{1, 0, 0, 0, 0, 0, 0, 0.1 + 0.2, 1};
    // 0.1 + 0.2 is not the same double as 0.3 and needs 17 significant digits to be written
    // without loss. A shorter form would come back as a different number and fail the exact
    // comparison below.
    Run2Backup back;
    ASSERT_TRUE(readCatFileLine(catFileLine(exact), back));
    EXPECT_EQ(back.penaltyTime, 0.1 + 0.2);
    // The refused lines are an empty one, one with three of the nine fields, a letter in place of
    // the penalty time, 99999 for the penalty runs, which is more than the 16-bit setting can
    // hold, and a number with a letter behind it.
    for (const std::string bad : {"", " 1 2 3", " 1 0 0 0 0 0 0 x 0", " 1 0 0 0 0 0 0 0 99999", " 1 0 0 0 0 0 0 0 2a"})
        EXPECT_FALSE(readCatFileLine(bad, back)) << bad;
}

// From the questions to the start list: each way of ordering run 2 gives the
// run-2 start positions it should, written into the racers' records.
TEST(Run2Order, TheAnswersGiveTheRunTwoStartList) {
    struct Case {
        const char* name;
        std::vector<Say> script;
        int reversed;       // the fastest so many reversed; -1: run-1 start order inverted
        bool nonFinishers;  // the racers out of run 1 start last
    };
    // The race has a single category, so the inclusion question comes once. Of 40 racers 37 have a
    // time, which leaves both 15 and 30 within the number that can be reversed.
    const std::vector<Case> cases = {
        {"finish order, 15 reversed, non-finishers along",
         {{"FINISH ORDER", "Yes"},
          {"SAME number", "Yes"},
          {"ALL CATEGORIES", "15"},
          {kInclude + "1 >", "Yes"},
          {"SETUP CORRECT", "Yes"},
          {"LAST CHANCE", "Yes"}},
         15,
         true},
        {"finish order, 30 reversed, finishers only",
         {{"FINISH ORDER", "Yes"},
          {"SAME number", "Yes"},
          {"ALL CATEGORIES", "30"},
          {kInclude + "1 >", "No"},
          {"SETUP CORRECT", "Yes"},
          {"LAST CHANCE", "Yes"}},
         30,
         false},
        {"start order inverted",
         {{"FINISH ORDER", "No"},
          {"START ORDER", "Yes"},
          {"INVERT 'ALL'", "Yes"},
          {kInclude + "1 >", "No"},
          {"SETUP CORRECT", "Yes"},
          {"LAST CHANCE", "Yes"}},
         -1,
         false},
    };
    // The same three bibs are treated apart twice below, when their records get a status instead
    // of a time and when the expected list is built.
    const std::set<int> out = {5, 12, 27};  // DNF, DNS, DSQ in run 1
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RaceFolder race({"1-40"});
        race.texts.LoadButtonTexts();
        // Declared in this order because the boxes use the operator, and the setup uses the boxes
        // and the surroundings; they must outlive it.
        CaptionOperator op;
        Boxes boxes{op, race.texts, race.errors};
        Run2Surroundings surroundings;
        Run2Setup setup{race.s, boxes, race.clock, surroundings};
        std::vector<int> byTime;
        std::map<int, int> placeOf;
        for (int bib = 1; bib <= 40; ++bib) {
            RacerRec r = makeRacer({bib, bib});
            r.FinFlg = 1;
            if (out.count(bib)) {
                r.Stat1 = bib == 5 ? "DNF" : bib == 12 ? "DNS" : "DSQ";
            } else {
                // 7 and 40 share no factor, so bib * 7 % 40 gives 40 different places and no two
                // racers tie. Bib 40 has place 0 and 60.00 seconds, bib 23 place 1 and 60.50, bib
                // 1 place 7 and 63.50. Finish order thus differs clearly from bib order.
                placeOf[(bib * 7) % 40] = bib;
                r.E1Sec = fitText(secondsText(60 + ((bib * 7) % 40) * 0.5, 2), 9);
                r.Total = fitText(SecsToMinSec(60 + ((bib * 7) % 40) * 0.5, 2), 9);
            }
            race.writeRecord(bib, r);
        }
        // The map runs through its places in rising order, so this lists the bibs from fastest to
        // slowest. The places of the three racers without a time are missing and leave no gap in
        // the list.
        for (const auto& [place, bib] : placeOf) byTime.push_back(bib);
        race.s.cat(1).CatRacers = 40;
        race.s.CurCat[0] = 1;
        // Saved and loaded again so that the setup begins from what the file holds, as in
        // openForRun2. The run number is set after the load, which would otherwise overwrite it.
        ASSERT_TRUE(SaveRaceHdr(race.s, Course::Blue).ok());
        ASSERT_TRUE(LoadRaceHdr(race.s, 0, Course::Blue, 36000).ok());
        race.s.CurRun = 2;
        op.script.assign(c.script.begin(), c.script.end());
        ASSERT_EQ(setup.Run2Order(), 0);
        ASSERT_TRUE(op.unexpected.empty()) << op.unexpected.front();

        std::vector<int> expected;
        if (c.reversed < 0) {
            // Racers start in bib order in run 1, so the inverted order simply counts down from 40
            // and leaves out the three without a time.
            for (int bib = 40; bib >= 1; --bib)
                if (!out.count(bib)) expected.push_back(bib);
        } else {
            expected = byTime;
            // Turns round the fastest so many and leaves the rest by time. With 15, the fifteenth
            // fastest, bib 25, starts first, bib 40 as the fastest starts fifteenth, and bib 8
            // follows in sixteenth place.
            std::reverse(expected.begin(), expected.begin() + c.reversed);
            // The non-finishers come behind the slowest time from the highest bib to the lowest,
            // whatever their status: DSQ, DNS, DNF here.
            if (c.nonFinishers) expected.insert(expected.end(), {27, 12, 5});
        }
        // The ordering stored settings and made the racers ready; the start positions are worked
        // out in this call, so the records are read after it.
        race.ranking->BuildRunList(Course::Blue, 1);
        ASSERT_EQ(race.startOrder(Course::Blue), expected);
        // Index 0 is start 1, and the field is three characters wide and right-aligned: the first
        // racer's record holds "  1".
        for (std::size_t m = 0; m < expected.size(); ++m)
            EXPECT_EQ(race.read(expected[m]).Start2, rightText(std::to_string(m + 1), 3)) << expected[m];
        for (int bib : out)
            if (!c.nonFinishers) {
                // A racer left off the list must have a blank run-2 start, three blanks wide, and
                // no number that could bring him back into the order.
                EXPECT_EQ(race.read(bib).Start2, "   ") << bib;
            }
    }
}

}  // namespace
}  // namespace vexal::test
