// Over Take: one racer one step down the course. Inside a section he
// changes places with the racer ahead; the last racer of a section passes
// the next timing point in use (after a question), taking his interval and
// trap speed there from his record; the racer next at the finish stays.

#include <gtest/gtest.h>

#include "courses/pulse_race.h"

namespace vexal {
namespace {

using test::boxTexts;
using test::PulseRace;
using test::todUnits;

const std::int64_t t0 = todUnits(10, 0, 0);

// The bell of a move made.
int dings(const PulseRace& race) {
    int n = 0;
    for (const auto& b : race.ui.ofKind("sound")) n += b.text == "Ding" ? 1 : 0;
    return n;
}

// Section 0 of a course without intermediates holds A = 3 (slot 1, the
// newest), B = 2 and C = 1 (next at the finish).
TEST(MoveDownhill, InsideASectionTheRacerChangesPlacesWithTheOneAhead) {
    struct Case {
        int bib;
        std::vector<int> after;
        const char* message;  // "" when the move is made
    };
    const std::vector<Case> cases = {
        {3, {2, 3, 1}, ""},
        {2, {3, 1, 2}, ""},
        {1, {3, 2, 1}, "CLOSEST TO FINISH ALREADY"},
        {9, {3, 2, 1}, "RACER NOT ON COURSE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bib);
        PulseRace race{{"1-9"}};
        for (int b = 1; b <= 9; ++b) race.write({b, b});
        race.beginTiming(1);
        for (int i = 0; i < 3; ++i) race.start(t0 + i * 1000000);
        race.ui.shown.clear();
        const int changes = race.view.liveChanges;
        race.ops.bibAnswers = {c.bib};
        race.pulses.MoveDownhill(Course::Blue);
        EXPECT_EQ(race.ops.bibQueries.back(), "OVERTAKE BY RACER");
        EXPECT_EQ(race.onCourse(), std::vector<std::vector<int>>{c.after});
        const bool moved = std::string(c.message).empty();
        EXPECT_EQ(boxTexts(race), moved ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        EXPECT_EQ(race.view.liveChanges, changes + (moved ? 1 : 0));
        EXPECT_EQ(dings(race), moved ? 1 : 0);
        if (moved) {
            const int slot = c.bib == 3 ? 1 : 2;
            EXPECT_EQ(race.live.sections.back(), "REORDER 0 " + std::to_string(slot) + " DOWN");
            // The whole entry moved with him.
            const OnCourseEntry& e = race.blue.CourseTable[0][static_cast<std::size_t>(slot + 1)];
            EXPECT_EQ(e.StartTime, 36000 + (c.bib - 1) * 10);
        }
    }
}

TEST(MoveDownhill, NothingOnCourseNoBibOrTheCommandsBib) {
    PulseRace race{{"1-9"}};
    for (int b = 1; b <= 9; ++b) race.write({b, b});
    race.beginTiming(1);
    race.ops.bibAnswers = {1};
    race.pulses.MoveDownhill(Course::Blue);
    EXPECT_EQ(boxTexts(race), std::vector<std::string>{"NO RACERS ON COURSE"});
    EXPECT_TRUE(race.ops.bibQueries.empty());

    race.start(t0);
    race.start(t0 + 1000000);
    race.ui.shown.clear();
    race.ops.bibAnswers = {};  // the query escaped: nothing is said
    race.pulses.MoveDownhill(Course::Blue);
    EXPECT_TRUE(race.ui.shown.empty());
    // A bib that came with the command is not asked.
    race.loop.CommandBib = "2";
    race.pulses.MoveDownhill(Course::Blue);
    EXPECT_EQ(race.ops.bibQueries.size(), 1u);
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{1, 2}}));
    EXPECT_TRUE(race.loop.CommandBib.empty());
}

// A course with three intermediates: racers 2, 3 and 4 in section 0 (4 the
// newest), racer 1 in section 1. Racer 2's record holds his elapsed time
// and speed at intermediate 1, racer 1's his elapsed time at intermediate 2.
class MoveDownhillPast : public ::testing::Test {
protected:
    PulseRace race{{"1-9"}, "Y", 1, 3};
    CourseTables& t = race.blue;

    void SetUp() override {
        for (int b = 1; b <= 9; ++b) race.write({b, b});
        RacerRec two = test::makeRacer({2, 2});
        two.Sect[1].IntSec = "00083.45 ";
        two.Sect[1].TrapSpd = "88.50 ";
        ASSERT_TRUE(WriteRacerRec(race.s, 2, two).ok());
        RacerRec one = test::makeRacer({1, 1});
        one.Sect[2].IntSec = "00101.00 ";
        ASSERT_TRUE(WriteRacerRec(race.s, 1, one).ok());
        race.beginTiming(1);
        for (int i = 0; i < 4; ++i) race.start(t0 + i * 1000000);
        race.split(1, t0 + 5000000);
        ASSERT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{4, 3, 2}, {1}, {}, {}}));
    }
    // The question offers "&No" with "&Yes" on its cancel button: 1 answers
    // No, Esc (0) answers Yes.
    void move(int bib, int answer) {
        race.ui.shown.clear();
        race.ops.bibAnswers = {bib};
        race.ui.buttonAnswers = {answer == 1 ? 0 : 1};
        race.pulses.MoveDownhill(Course::Blue);
    }
};

TEST_F(MoveDownhillPast, TheLastOfASectionPassesTheNextPointAfterAYes) {
    move(2, 0);  // No: nothing moves
    EXPECT_EQ(race.ops.bibQueries.back(), "MOVE RACER DOWNHILL");
    EXPECT_EQ(boxTexts(race), std::vector<std::string>{"MOVE RACER 2 to INTERMEDIATE 1 Correct?"});
    const auto asked = race.ui.ofKind("button");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, "Vexal Query");
    EXPECT_EQ(asked[0].buttons, (std::vector<std::string>{"&No", "", "", "", "&Yes"}));
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{4, 3, 2}, {1}, {}, {}}));
    EXPECT_EQ(dings(race), 0);

    move(2, 1);  // Esc: Yes
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{4, 3}, {2, 1}, {}, {}}));
    EXPECT_EQ(t.CourseTable[0][3].bib(), 0);  // his old slot is blank
    const OnCourseEntry& two = t.CourseTable[1][1];
    EXPECT_EQ(two.StartTime, 36010);
    EXPECT_EQ(TrimStr(two.IntervalText), "1:23.45");
    EXPECT_EQ(two.Speed[1], "88.50 ");
    EXPECT_EQ(race.live.sections.back(), "REORDER 1 0 DOWN moved");
    EXPECT_EQ(dings(race), 1);

    // Racer 3's record holds nothing at intermediate 1.
    move(3, 1);
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{4}, {3, 2, 1}, {}, {}}));
    EXPECT_EQ(TrimStr(t.CourseTable[1][1].IntervalText), "");
    EXPECT_EQ(TrimStr(t.CourseTable[1][1].Speed[1]), "");

    // Racer 1 passes intermediate 2 with his elapsed time there.
    move(1, 1);
    EXPECT_EQ(boxTexts(race), std::vector<std::string>{"MOVE RACER 1 to INTERMEDIATE 2 Correct?"});
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{4}, {3, 2}, {1}, {}}));
    EXPECT_EQ(TrimStr(t.CourseTable[2][1].IntervalText), "1:41.00");
}

TEST_F(MoveDownhillPast, AFullSectionRefusesTheMove) {
    t.MaxPerSection = 3;
    move(2, 1);
    move(3, 1);  // the third racer fills section 1
    ASSERT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{4}, {3, 2, 1}, {}, {}}));
    move(4, 1);
    EXPECT_EQ(boxTexts(race),
              (std::vector<std::string>{"MOVE RACER 4 to INTERMEDIATE 1 Correct?", "INTERMEDIATE 1 - HAS NO ROOM"}));
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{4}, {3, 2, 1}, {}, {}}));
    EXPECT_EQ(dings(race), 0);
}

// A switched-off point is passed unless its section still holds racers;
// the last racer of the last section is next at the finish.
TEST_F(MoveDownhillPast, ASwitchedOffPointIsPassedUnlessItsSectionHoldsRacers) {
    move(1, 1);  // into section 2 while its point is on
    ASSERT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{4, 3, 2}, {}, {1}, {}}));
    t.SectionOn[2] = 'N';
    move(2, 1);
    move(2, 1);  // section 2 is off but holds racer 1
    EXPECT_EQ(boxTexts(race), std::vector<std::string>{"MOVE RACER 2 to INTERMEDIATE 2 Correct?"});
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{4, 3}, {}, {2, 1}, {}}));
    move(1, 1);
    move(2, 1);
    move(3, 1);
    ASSERT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{4}, {3}, {}, {2, 1}}));
    move(3, 1);  // section 2 is off and empty: on to section 3
    EXPECT_EQ(boxTexts(race), std::vector<std::string>{"MOVE RACER 3 to INTERMEDIATE 3 Correct?"});
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{4}, {}, {}, {3, 2, 1}}));
    // Point 3 off too: the last section in use that holds racers is the
    // start's, with one racer, so slot 1 of the last section counts as next
    // at the finish, though two racers stand after him there.
    t.SectionOn[3] = 'N';
    move(3, 1);
    EXPECT_EQ(boxTexts(race), std::vector<std::string>{"CLOSEST TO FINISH ALREADY"});
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{4}, {}, {}, {3, 2, 1}}));
    // Every point off: section 3 still holds racers, so racer 4 goes there.
    for (std::size_t k = 1; k <= 3; ++k) t.SectionOn[k] = 'N';
    move(4, 1);
    EXPECT_EQ(boxTexts(race), std::vector<std::string>{"MOVE RACER 4 to INTERMEDIATE 3 Correct?"});
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{}, {}, {}, {4, 3, 2, 1}}));
    move(1, 1);
    EXPECT_EQ(boxTexts(race), std::vector<std::string>{"CLOSEST TO FINISH ALREADY"});
    move(2, 1);
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{}, {}, {}, {4, 3, 1, 2}}));
}

// No section below is on or holds racers: the move is refused, nothing
// changes.
TEST(MoveDownhill, NoSectionBelowRefusesTheMove) {
    PulseRace race{{"1-9"}, "Y", 1, 1};
    for (int b = 1; b <= 9; ++b) race.write({b, b});
    race.beginTiming(1);
    race.start(t0);
    race.start(t0 + 1000000);
    race.blue.SectionOn[1] = 'N';
    race.ui.shown.clear();
    race.ops.bibAnswers = {1};
    race.ui.buttonAnswers = {1};
    race.pulses.MoveDownhill(Course::Blue);
    EXPECT_EQ(boxTexts(race), std::vector<std::string>{"INTERMEDIATE 1 - HAS NO ROOM"});
    EXPECT_EQ(race.onCourse(), (std::vector<std::vector<int>>{{2, 1}, {}}));
}

// The Red course moves its own racers and tells the live feed nothing.
TEST(MoveDownhill, TheRedCourseSendsNothingLive) {
    PulseRace race{{"1-2"}};
    race.s.RaceType = 3;
    race.s.DualType = 2;
    ASSERT_TRUE(SaveRaceHdr(race.s, Course::Blue).ok());
    for (int b = 1; b <= 2; ++b) race.write({b, b});
    race.beginTiming(1);
    race.ranking->BuildRunList(Course::Red, 1);
    race.openGate(Course::Red);
    race.start(t0, Course::Red);
    race.start(t0 + 1000000, Course::Red);
    ASSERT_EQ(race.onCourse(Course::Red), (std::vector<std::vector<int>>{{2, 1}}));
    const int changes = race.view.liveChanges;
    const auto sections = race.live.sections;
    race.ops.bibAnswers = {2};
    race.pulses.MoveDownhill(Course::Red);
    EXPECT_EQ(race.onCourse(Course::Red), (std::vector<std::vector<int>>{{1, 2}}));
    EXPECT_EQ(race.view.liveChanges, changes);
    EXPECT_EQ(race.live.sections, sections);
    EXPECT_EQ(dings(race), 1);
}

}  // namespace
}  // namespace vexal
