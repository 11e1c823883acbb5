// F8 on the newest racer of a section below an intermediate: after the
// question he goes back above the timing point he had passed, as the racer
// expected next there, with the interval of that point from his record and
// the speed of the trap below it cleared; where the section above is full,
// or he is the newest racer of the start section, nothing moves.

#include <gtest/gtest.h>

#include "common/text_routines.h"
#include "timing/timing_race.h"

namespace vexal::test {
namespace {

using Sections = std::vector<std::vector<int>>;

Sections sections(const CourseTables& t) {
    Sections out;
    for (int s = 0; s <= t.IntCount; ++s) {
        std::vector<int> bibs;
        for (int k = 1; k <= t.OnCourseCount[static_cast<std::size_t>(s)]; ++k)
            bibs.push_back(t.CourseTable[static_cast<std::size_t>(s)][static_cast<std::size_t>(k)].bib());
        out.push_back(bibs);
    }
    return out;
}

struct UpCase {
    const char* what;
    bool int1On;
    bool twoAtInt1;  // racer 2 passed intermediate 1
    int maxPerSection;
    int bib;
    int answer;            // to the question: 1 Yes, 0 No
    const char* question;  // "" when none is asked
    const char* refusal;   // "" when none
    Sections after;
    const char* interval;  // the moved racer's interval text afterwards
};

TEST(MoveUpRules, TheNewestRacerOfASectionGoesBackAboveThePointHePassed) {
    const UpCase cases[] = {
        {"1 from section 2 to section 1",
         true,
         true,
         8,
         1,
         1,
         "MOVE RACER 1 to INTERMEDIATE 1 Correct?",
         "",
         {{3}, {2, 1}, {}},
         "40.00"},
        {"2 from section 1 to the start section",
         true,
         true,
         8,
         2,
         1,
         "MOVE RACER 2 BEFORE INTERMEDIATE 1 - Correct?",
         "",
         {{3, 2}, {}, {1}},
         ""},
        {"intermediate 1 off and empty: to the start section",
         false,
         false,
         8,
         1,
         1,
         "MOVE RACER 1 to INTERMEDIATE 1 Correct?",
         "",
         {{3, 2, 1}, {}, {}},
         ""},
        {"intermediate 1 off but occupied: to section 1",
         false,
         true,
         8,
         1,
         1,
         "MOVE RACER 1 to INTERMEDIATE 1 Correct?",
         "",
         {{3}, {2, 1}, {}},
         "40.00"},
        {"No to the question", true, true, 8, 1, 0, "MOVE RACER 1 to INTERMEDIATE 1 Correct?", "", {{3}, {2}, {1}}, ""},
        {"section 1 one short of full",
         true,
         true,
         2,
         1,
         1,
         "MOVE RACER 1 to INTERMEDIATE 1 Correct?",
         "",
         {{3}, {2, 1}, {}},
         "40.00"},
        {"section 1 full",
         true,
         true,
         1,
         1,
         1,
         "MOVE RACER 1 to INTERMEDIATE 1 Correct?",
         "MAX RACERS AT INTERMEDIATE 1",
         {{3}, {2}, {1}},
         ""},
        {"the start section full",
         true,
         true,
         1,
         2,
         1,
         "MOVE RACER 2 BEFORE INTERMEDIATE 1 - Correct?",
         "MAX RACERS AT START OF COURSE",
         {{3}, {2}, {1}},
         ""},
        {"the newest racer of the start section",
         true,
         true,
         8,
         3,
         1,
         "",
         "CLOSEST TO START ALREADY",
         {{3}, {2}, {1}},
         ""},
    };
    for (const UpCase& c : cases) {
        SCOPED_TRACE(c.what);
        TimingRace race({.racers = 10, .intCount = 2, .traps = {{1, 20}, {2, 20}}});
        race.start();
        race.openCourses();
        CourseTables& t = race.rig.blue();
        race.pulse("C0", tod(10, 1, 0));
        race.pulse("C0", tod(10, 1, 30));
        race.pulse("C5", tod(10, 1, 40));      // 1 at intermediate 1
        race.pulse("D1", tod(10, 1, 40, 50));  // and through trap 1
        race.pulse("C0", tod(10, 2, 0));
        race.pulse("C6", tod(10, 2, 10));      // 1 at intermediate 2
        race.pulse("D2", tod(10, 2, 10, 50));  // and through trap 2
        if (c.twoAtInt1) race.pulse("C5", tod(10, 2, 20));
        ASSERT_EQ(sections(t), (c.twoAtInt1 ? Sections{{3}, {2}, {1}} : Sections{{3, 2}, {}, {1}}));
        const OnCourseEntry before = t.CourseTable[2][1];
        ASSERT_FALSE(TrimStr(before.Speed[1]).empty());
        ASSERT_FALSE(TrimStr(before.Speed[2]).empty());
        if (!c.int1On) t.SectionOn[1] = 'N';
        t.MaxPerSection = c.maxPerSection;
        const Sections start = sections(t);

        race.ui.shown.clear();
        race.ui.buttonAnswers = {c.answer == 1 ? 0 : 1};  // Yes is the cancel button (Esc)
        race.command("F8", std::to_string(c.bib));
        const auto asked = race.ui.ofKind("button");
        std::string question, refusal;
        for (const auto& b : asked) {
            if (b.text.find("MOVE RACER") != std::string::npos)
                question = b.text;
            else
                refusal = b.text;
        }
        EXPECT_EQ(question, c.question);
        if (*c.refusal != 0) {
            EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
        } else {
            EXPECT_EQ(refusal, "");
        }
        EXPECT_EQ(sections(t), c.after);
        if (sections(t) == start) continue;
        int s = 0, slot = 0;
        ASSERT_GT(t.ONCOURSE(c.bib, s, slot, OnCourseOp::Check), 0);
        const OnCourseEntry& moved = t.CourseTable[static_cast<std::size_t>(s)][static_cast<std::size_t>(slot)];
        EXPECT_EQ(slot, t.OnCourseCount[static_cast<std::size_t>(s)]) << "the racer expected next at the point";
        EXPECT_EQ(TrimStr(moved.IntervalText), c.interval);
        if (c.bib == 1) {
            // The speed of the trap below his new section is gone; the
            // speed of the trap above it stays.
            EXPECT_EQ(TrimStr(moved.Speed[static_cast<std::size_t>(s + 1)]), "");
            if (s >= 1) {
                EXPECT_EQ(moved.Speed[1], before.Speed[1]);
            }
        }
    }
}

// Intermediate 1 switched off, F8 puts racer 1 of section 2 back in the
// start section; switched on again, F5 takes him down past it. A move taken
// back loses nothing: his record keeps his times at both intermediates and
// his speeds, his entry loses only the speed of the trap below the section
// he is put in, and he reaches section 1 again with his interval there.
TEST(MoveUpRules, AMoveUpTakenBackLosesNothing) {
    TimingRace race({.racers = 10, .intCount = 2, .traps = {{1, 20}, {2, 20}}});
    race.start();
    race.openCourses();
    CourseTables& t = race.rig.blue();
    race.pulse("C0", tod(10, 1, 0));
    race.pulse("C0", tod(10, 1, 30));
    race.pulse("C5", tod(10, 1, 40));
    race.pulse("D1", tod(10, 1, 40, 50));
    race.pulse("C0", tod(10, 2, 0));
    race.pulse("C6", tod(10, 2, 10));
    race.pulse("D2", tod(10, 2, 10, 50));
    ASSERT_EQ(sections(t), (Sections{{3, 2}, {}, {1}}));
    ASSERT_EQ(TrimStr(t.CourseTable[2][1].Speed[1]), "144.00");
    ASSERT_EQ(TrimStr(t.CourseTable[2][1].Speed[2]), "144.00");
    const RacerRec before = race.racer(1);
    ASSERT_EQ(TrimStr(before.Sect[1].IntSec), "00040.00");
    ASSERT_EQ(TrimStr(before.Sect[2].IntSec), "00070.00");

    t.SectionOn[1] = 'N';
    race.ui.buttonAnswers = {0};  // Yes is the cancel button (Esc)
    race.command("F8", "1");
    ASSERT_EQ(sections(t), (Sections{{3, 2, 1}, {}, {}}));
    EXPECT_EQ(TrimStr(t.CourseTable[0][3].Speed[1]), "") << "the trap below the start section";
    EXPECT_EQ(TrimStr(t.CourseTable[0][3].Speed[2]), "144.00");
    EXPECT_EQ(race.racer(1), before) << "his record is not changed";

    t.SectionOn[1] = 'Y';
    race.ui.buttonAnswers = {0};
    race.command("F5", "1");
    ASSERT_EQ(sections(t), (Sections{{3, 2}, {1}, {}}));
    EXPECT_EQ(TrimStr(t.CourseTable[1][1].IntervalText), "40.00");
    EXPECT_EQ(TrimStr(t.CourseTable[1][1].Speed[1]), "144.00");
    EXPECT_EQ(TrimStr(t.CourseTable[1][1].Speed[2]), "144.00");
    EXPECT_EQ(race.racer(1), before);
}

}  // namespace
}  // namespace vexal::test
