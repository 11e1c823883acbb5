// The racers on course: finding, removing and moving entries keeps the slot
// discipline (occupied slots 1..count without gaps, blank slots above).

#include "ranking/course_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace vexal {
namespace {

OnCourseEntry racer(int bib, double start = 36000.0) {
    OnCourseEntry e;
    std::string bibText = std::to_string(bib);
    if (bib == 0) bibText = "000";
    e.setRacerText(std::string(4 - bibText.size(), ' ') + bibText + " Racer " + std::to_string(bib));
    e.StartTime = start;
    e.StartPcTime = start - 1.0;
    return e;
}

// Puts racers into a section as arrivals do: the newest in slot 1.
void arrive(CourseTables& t, int section, int bib) {
    auto& sec = t.CourseTable[static_cast<size_t>(section)];
    int& count = t.OnCourseCount[static_cast<size_t>(section)];
    for (int k = count; k >= 1; --k) sec[static_cast<size_t>(k + 1)] = sec[static_cast<size_t>(k)];
    sec[1] = racer(bib);
    ++count;
}

std::vector<int> sectionBibs(const CourseTables& t, int section) {
    std::vector<int> out;
    for (int k = 1; k <= t.OnCourseCount[static_cast<size_t>(section)]; ++k)
        out.push_back(t.CourseTable[static_cast<size_t>(section)][static_cast<size_t>(k)].bib());
    return out;
}

void expectBlankAbove(const CourseTables& t, int section) {
    for (int k = t.OnCourseCount[static_cast<size_t>(section)] + 1; k <= t.MaxPerSection; ++k)
        EXPECT_EQ(t.CourseTable[static_cast<size_t>(section)][static_cast<size_t>(k)], OnCourseEntry{})
            << "section " << section << " slot " << k;
}

// An entry's bib is the number in its first 4 characters, its texts keep
// their widths whatever they are given, and a text set again over a longer
// one leaves nothing of it behind.
TEST(CourseTables, EntryBibAndFixedWidthTexts) {
    const struct {
        std::string text;
        int bib;
        std::string bibText;
    } cases[] = {
        {"   5 Racer", 5, "5"},
        {" 000 Ghost Racer", 0, "000"},
        {"", 0, ""},
        {"12345 Racer", 1234, "1234"},
        {"  -7 Racer", -7, "-7"},
        {"\t 9  Racer", 9, "\t 9"},
        {"12 3", 12, "12 3"},
        {"  x1", 0, "x1"},
        {std::string("1\0"
                     "23",
                     4),
         1,
         std::string("1\0"
                     "23",
                     4)},
    };
    for (const auto& c : cases) {
        OnCourseEntry e;
        e.setRacerText(c.text);
        EXPECT_EQ(e.RacerText.size(), 35u);
        EXPECT_EQ(e.bib(), c.bib) << c.text;
        EXPECT_EQ(e.bibText(), c.bibText) << c.text;
    }
    OnCourseEntry e;
    e.setRunText(std::string(20, '9'));
    EXPECT_EQ(e.RunText, std::string(12, '9'));
    e.setRunText("1:05.43");
    EXPECT_EQ(e.RunText, "1:05.43     ");
    e.setSpeed(6, "123.4567");
    EXPECT_EQ(e.Speed[6], "123.45");
    e.setSpeed(6, "");
    EXPECT_EQ(e.Speed[6], std::string(6, ' '));
    e.setIntervalText(e.IntervalText);
    EXPECT_EQ(e.IntervalText, std::string(12, ' '));
    e.setRacerText("  42 " + std::string(40, 'N'));
    e.setRacerText(e.RacerText.substr(0, 4));
    EXPECT_EQ(e.RacerText, "  42" + std::string(31, ' '));
    // A name's accented letters count one column each: the text keeps its
    // 35 characters and is never cut inside a letter.
    e.setRacerText("   2 ABPLANALP Zoë Élodie Åsa Ünals");
    EXPECT_EQ(e.RacerText, "   2 ABPLANALP Zoë Élodie Åsa Ünals");
    e.setRacerText("   2 ABPLANALP Zoë Élodie Åsa Ünalsky");
    EXPECT_EQ(e.RacerText, "   2 ABPLANALP Zoë Élodie Åsa Ünals");
    e.setRacerText("   3 Åsa");
    EXPECT_EQ(e.RacerText, "   3 Åsa" + std::string(27, ' '));
    EXPECT_EQ(e.bib(), 3);
}

TEST(CourseTables, SetUpSizesBothCourses) {
    CourseTables blue(Course::Blue), red(Course::Red);
    blue.setUp(3);
    red.setUp(3);
    EXPECT_EQ(blue.MaxPerSection, 8);
    EXPECT_EQ(red.MaxPerSection, 10);
    EXPECT_EQ(blue.CourseTable.size(), 4u);
    EXPECT_EQ(blue.CourseTable[0].size(), 9u);
    blue.setUp(0);
    EXPECT_EQ(blue.MaxPerSection, 10);
    EXPECT_EQ(blue.SectionOn[6], 'Y');
    EXPECT_EQ(blue.blankEntry().StartTime, -1);
    EXPECT_TRUE(blue.blankEntry().isFree());
}

TEST(CourseTables, FindAndRemoveCloseTheGap) {
    CourseTables t(Course::Blue);
    t.setUp(2);
    arrive(t, 0, 7);
    arrive(t, 0, 8);
    arrive(t, 0, 9);  // slots: 9, 8, 7
    arrive(t, 1, 3);
    int section = -1, slot = -1;
    EXPECT_EQ(t.ONCOURSE(3, section, slot, OnCourseOp::Check), 1);
    EXPECT_EQ(section, 1);
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(t.ONCOURSE(7, section, slot, OnCourseOp::Check), 3);
    EXPECT_EQ(section, 0);
    EXPECT_EQ(slot, 3);
    EXPECT_EQ(t.ONCOURSE(9, section, slot, OnCourseOp::Remove), 1);
    EXPECT_EQ(section, 0);
    EXPECT_EQ(sectionBibs(t, 0), (std::vector<int>{8, 7}));
    expectBlankAbove(t, 0);
    section = slot = -5;
    EXPECT_EQ(t.ONCOURSE(42, section, slot, OnCourseOp::Check), 0);
    EXPECT_EQ(section, -5);  // untouched when not found
    EXPECT_EQ(t.ONCOURSE(3, OnCourseOp::Remove), 1);
    EXPECT_EQ(t.OnCourseCount[1], 0);
    expectBlankAbove(t, 1);
    EXPECT_EQ(t.NumOnCourse(), 2);
}

TEST(CourseTables, GhostRacerFirstMatchAndBlankSlots) {
    CourseTables t(Course::Red);
    t.setUp(1);
    arrive(t, 1, 5);
    arrive(t, 0, 0);  // the ghost racer "000"
    arrive(t, 0, 5);  // the same bib twice (not made by the program)
    int section = 0, slot = 0;
    EXPECT_EQ(t.ONCOURSE(0, section, slot, OnCourseOp::Check), 2);
    EXPECT_EQ(t.CourseTable[0][2].bibText(), "000");
    EXPECT_EQ(t.ONCOURSE(5, section, slot, OnCourseOp::Check), 1);
    EXPECT_EQ(section, 0);
    // A blank slot inside the occupied range is skipped but still counted.
    t.CourseTable[0][1] = OnCourseEntry{};
    EXPECT_EQ(t.ONCOURSE(5, section, slot, OnCourseOp::Check), 1);
    EXPECT_EQ(section, 1);
    EXPECT_EQ(t.NumOnCourse(), 3);
    EXPECT_EQ(t.FirstOnCourse(section, slot), 0);  // the ghost in slot 2 of section 0
    EXPECT_EQ(slot, 2);
}

TEST(CourseTables, FirstOnCourseLastActiveSectionAndCounts) {
    CourseTables t(Course::Blue);
    t.setUp(3);
    int section = 0, slot = 0;
    EXPECT_EQ(t.FirstOnCourse(section, slot), 0);
    EXPECT_EQ(t.LastActiveSection(), 3);
    arrive(t, 1, 4);
    arrive(t, 2, 2);
    EXPECT_EQ(t.FirstOnCourse(section, slot), 4);
    EXPECT_EQ(section, 1);
    EXPECT_EQ(t.LastActiveSection(), 2);
    t.SectionOn[2] = 'N';
    EXPECT_EQ(t.LastActiveSection(), 1);
    t.OnCourseCount[6] = 3;  // sections 6 and 7 are not counted
    EXPECT_EQ(t.NumOnCourse(), 2);

    // The racer furthest down is the oldest arrival of the lowest section
    // holding racers; a blank slot inside it is passed over. On Red as on Blue.
    CourseTables red(Course::Red);
    red.setUp(2);
    EXPECT_EQ(red.LastOnCourse(section, slot), 0);
    arrive(red, 1, 4);
    arrive(red, 2, 2);
    arrive(red, 2, 6);
    arrive(red, 2, 8);  // section 2: 8, 6, 2
    red.CourseTable[2][3] = OnCourseEntry{};
    section = slot = -1;
    EXPECT_EQ(red.LastOnCourse(section, slot), 6);
    EXPECT_EQ(section, 2);
    EXPECT_EQ(slot, 2);
    red.CourseTable[2][1] = red.CourseTable[2][2] = OnCourseEntry{};
    EXPECT_EQ(red.LastOnCourse(section, slot), 4);
    EXPECT_EQ(section, 1);
    EXPECT_EQ(slot, 1);
}

TEST(CourseTables, MoveEntryKeepsOnlyTheTravellingFields) {
    CourseTables t(Course::Blue);
    t.setUp(2);
    arrive(t, 0, 11);
    arrive(t, 0, 12);
    arrive(t, 1, 13);
    OnCourseEntry& e = t.CourseTable[0][1];  // bib 12
    e.setRun1Text("1:01.00");
    e.setIntervalText("20.10");
    e.setSpeed(0, "80.1");
    e.setSpeed(2, "90.2");
    t.MoveOnCourseEntry(0, 1, 1);
    EXPECT_EQ(sectionBibs(t, 0), (std::vector<int>{11}));
    EXPECT_EQ(sectionBibs(t, 1), (std::vector<int>{13, 12}));
    const OnCourseEntry& moved = t.CourseTable[1][2];
    EXPECT_EQ(moved.StartTime, 36000.0);
    EXPECT_EQ(moved.Speed[2], "90.2  ");
    EXPECT_EQ(moved.Speed[0], "      ");
    EXPECT_EQ(moved.Run1Text, std::string(12, ' '));
    EXPECT_EQ(moved.IntervalText, std::string(12, ' '));
    expectBlankAbove(t, 0);
    // Moving within its own section puts the racer last.
    t.MoveOnCourseEntry(1, 1, 1);
    EXPECT_EQ(sectionBibs(t, 1), (std::vector<int>{12, 13}));
}

TEST(CourseTables, MoveIntoAFullSectionLosesNobody) {
    CourseTables t(Course::Blue);
    t.setUp(1);
    for (int b = 1; b <= t.MaxPerSection; ++b) arrive(t, 1, b);
    arrive(t, 0, 50);
    t.MoveOnCourseEntry(0, 1, 1);
    EXPECT_EQ(sectionBibs(t, 0), (std::vector<int>{50}));
    EXPECT_EQ(t.OnCourseCount[1], t.MaxPerSection);
}

// A move, a cleared speed or a speed set outside the table leaves every
// entry and count as it was; the last section, the last slot and trap 6
// are still inside. Blue with two intermediates holds sections 0..2 of 8
// slots, Red without one a single section of 10.
TEST(CourseTables, StepsOutsideTheTableChangeNothing) {
    struct Case {
        const char* what;
        Course course;
        int intCount;
        std::function<void(CourseTables&)> step;
        bool changes;
    };
    const std::vector<Case> cases{
        {"move from section -1", Course::Blue, 2, [](CourseTables& t) { t.MoveOnCourseEntry(-1, 1, 1); }, false},
        {"move from section 3", Course::Blue, 2, [](CourseTables& t) { t.MoveOnCourseEntry(3, 1, 1); }, false},
        {"move from section 2", Course::Blue, 2, [](CourseTables& t) { t.MoveOnCourseEntry(2, 1, 1); }, true},
        {"move to section -1", Course::Blue, 2, [](CourseTables& t) { t.MoveOnCourseEntry(0, 1, -1); }, false},
        {"move to section 3", Course::Blue, 2, [](CourseTables& t) { t.MoveOnCourseEntry(0, 1, 3); }, false},
        {"move to section 2", Course::Blue, 2, [](CourseTables& t) { t.MoveOnCourseEntry(0, 1, 2); }, true},
        {"move from slot 0", Course::Blue, 2, [](CourseTables& t) { t.MoveOnCourseEntry(0, 0, 1); }, false},
        {"move from slot 9", Course::Blue, 2, [](CourseTables& t) { t.MoveOnCourseEntry(0, 9, 1); }, false},
        {"move from slot 1", Course::Blue, 2, [](CourseTables& t) { t.MoveOnCourseEntry(0, 1, 1); }, true},
        {"move from an emptied section",
         Course::Blue,
         2,
         [](CourseTables& t) {
             t.ONCOURSE(11, OnCourseOp::Remove);
             t.ONCOURSE(12, OnCourseOp::Remove);
             t.MoveOnCourseEntry(1, 1, 2);
         },
         true},
        {"Red, move to section 1", Course::Red, 0, [](CourseTables& t) { t.MoveOnCourseEntry(0, 1, 1); }, false},
        {"Red, move from slot 11", Course::Red, 0, [](CourseTables& t) { t.MoveOnCourseEntry(0, 11, 0); }, false},
        {"clear column -1", Course::Blue, 2, [](CourseTables& t) { t.ClearSpeedColumn(-1, 1); }, false},
        {"clear column 3", Course::Blue, 2, [](CourseTables& t) { t.ClearSpeedColumn(3, 1); }, false},
        {"clear column 2", Course::Blue, 2, [](CourseTables& t) { t.ClearSpeedColumn(2, 1); }, true},
        {"clear slot -1", Course::Blue, 2, [](CourseTables& t) { t.ClearSpeedColumn(0, -1); }, false},
        {"clear slot 9", Course::Blue, 2, [](CourseTables& t) { t.ClearSpeedColumn(0, 9); }, false},
        {"Red, clear slot 11", Course::Red, 0, [](CourseTables& t) { t.ClearSpeedColumn(0, 11); }, false},
        {"Red, clear slot 1", Course::Red, 0, [](CourseTables& t) { t.ClearSpeedColumn(0, 1); }, true},
        {"speed of trap -1", Course::Blue, 2, [](CourseTables& t) { t.CourseTable[0][1].setSpeed(-1, "55.55"); },
         false},
        {"speed of trap 7", Course::Blue, 2, [](CourseTables& t) { t.CourseTable[0][1].setSpeed(7, "55.55"); },
         false},
        {"speed of trap 6", Course::Blue, 2, [](CourseTables& t) { t.CourseTable[0][1].setSpeed(6, "55.55"); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CourseTables t(c.course);
        t.setUp(c.intCount);
        for (int s = 0; s <= c.intCount; ++s) {
            for (int b = 1; b <= 2; ++b) arrive(t, s, 10 * s + b);
            // Each racer in slot 1 holds the speed of the trap after his
            // section, as a trap writes it.
            t.CourseTable[static_cast<size_t>(s)][1].setSpeed(s + 1, "88.88");
        }
        const CourseTables before = t;
        c.step(t);
        EXPECT_EQ(t.CourseTable != before.CourseTable || t.OnCourseCount != before.OnCourseCount, c.changes);
        // No section ever counts fewer than no racers.
        for (int s = 0; s <= 5; ++s) EXPECT_GE(t.OnCourseCount[static_cast<size_t>(s)], 0) << "section " << s;
    }
}

TEST(CourseTables, ClearSpeedColumnAndWhichCourse) {
    CourseTables blue(Course::Blue), red(Course::Red);
    blue.setUp(1);
    red.setUp(1);
    arrive(blue, 1, 5);
    blue.CourseTable[1][1].setSpeed(2, "99.9");
    blue.ClearSpeedColumn(1, 1);
    EXPECT_EQ(blue.CourseTable[1][1].Speed[2], "      ");
    const CourseTables before = blue;
    blue.ClearSpeedColumn(6, 1);
    EXPECT_EQ(blue.CourseTable, before.CourseTable);
    arrive(red, 0, 5);
    arrive(red, 0, 6);
    EXPECT_EQ(WhichCourse(blue, red, 5), 1);
    EXPECT_EQ(WhichCourse(blue, red, 6), 2);
    EXPECT_EQ(WhichCourse(blue, red, 7), 0);
}

// A Blue course with intermediates holds 8 racers a section, without one 10;
// the Red course always 10. One intermediate is already "with".
TEST(CourseTables, SectionSizeFollowsTheIntermediates) {
    const struct {
        Course course;
        int intCount;
        int max;
    } cases[] = {
        {Course::Blue, 0, 10}, {Course::Blue, 1, 8}, {Course::Blue, 2, 8}, {Course::Blue, 5, 8},
        {Course::Red, 0, 10},  {Course::Red, 1, 10}, {Course::Red, 5, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.course == Course::Blue ? "Blue" : "Red") + " with " + std::to_string(c.intCount));
        CourseTables t(c.course);
        t.setUp(c.intCount);
        EXPECT_EQ(t.MaxPerSection, c.max);
        ASSERT_EQ(t.CourseTable.size(), static_cast<size_t>(c.intCount + 1));
        for (const auto& section : t.CourseTable) EXPECT_EQ(section.size(), static_cast<size_t>(c.max + 1));
    }
}

// Every section from the start to the last one before the finish counts,
// the sixth (after intermediate 5) as much as the first: a racer there is on
// course and is found and taken off like any other.
TEST(CourseTables, EverySectionCountsOnCourse) {
    for (Course course : {Course::Blue, Course::Red}) {
        for (int section = 0; section <= 5; ++section) {
            SCOPED_TRACE(std::string(course == Course::Blue ? "Blue" : "Red") + " section " + std::to_string(section));
            CourseTables t(course);
            t.setUp(5);
            arrive(t, section, 27);
            EXPECT_EQ(t.NumOnCourse(), 1);
            int s = -1, k = -1;
            EXPECT_EQ(t.ONCOURSE(27, s, k, OnCourseOp::Check), 1);
            EXPECT_EQ(s, section);
            EXPECT_EQ(t.FirstOnCourse(s, k), 27);
            EXPECT_EQ(t.ONCOURSE(27, OnCourseOp::Remove), 1);
            EXPECT_EQ(t.NumOnCourse(), 0);
        }
    }
}

// Taking a racer off a full section moves every racer behind him up one
// slot, the last one too: nobody is lost and nobody is there twice, and the
// last slot is blank again. Blue with intermediates (8), Blue without and
// Red (10); the first, a middle and the last slot.
TEST(CourseTables, RemoveFromAFullSectionKeepsEveryOtherRacer) {
    const struct {
        Course course;
        int intCount;
    } courses[] = {{Course::Blue, 2}, {Course::Blue, 0}, {Course::Red, 2}};
    for (const auto& c : courses) {
        CourseTables full(c.course);
        full.setUp(c.intCount);
        const int max = full.MaxPerSection;
        const int section = c.intCount;
        for (int b = 1; b <= max; ++b) arrive(full, section, 100 + b);  // slot k holds 100 + max + 1 - k
        for (int slot : {1, max / 2, max - 1, max}) {
            SCOPED_TRACE(std::string(c.course == Course::Blue ? "Blue" : "Red") + " with " +
                         std::to_string(c.intCount) + ", slot " + std::to_string(slot));
            CourseTables t = full;
            const int bib = 100 + max + 1 - slot;
            int s = -1, k = -1;
            EXPECT_EQ(t.ONCOURSE(bib, s, k, OnCourseOp::Remove), slot);
            std::vector<int> expected;
            for (int b = 100 + max; b > 100; --b)
                if (b != bib) expected.push_back(b);
            EXPECT_EQ(sectionBibs(t, section), expected);
            EXPECT_EQ(t.OnCourseCount[static_cast<size_t>(section)], max - 1);
            expectBlankAbove(t, section);
        }
    }
}

// A racer moved keeps his start and every speed he took in the sections
// he passed (traps 1 to 5); the speed of the trap in his own section and
// the finish speed are his new slot's.
TEST(CourseTables, MoveKeepsEverySpeedOfTheSectionsPassed) {
    for (Course course : {Course::Blue, Course::Red}) {
        SCOPED_TRACE(course == Course::Blue ? "Blue" : "Red");
        CourseTables t(course);
        t.setUp(5);
        arrive(t, 5, 31);
        arrive(t, 5, 32);
        OnCourseEntry& e = t.CourseTable[5][1];  // bib 32
        for (int trap = 0; trap <= 6; ++trap) e.setSpeed(trap, std::to_string(60 + trap) + ".5");
        t.MoveOnCourseEntry(5, 1, 5);
        EXPECT_EQ(sectionBibs(t, 5), (std::vector<int>{31, 32}));
        const OnCourseEntry& moved = t.CourseTable[5][2];
        for (size_t trap = 1; trap <= 5; ++trap)
            EXPECT_EQ(moved.Speed[trap], std::to_string(60 + trap) + ".5  ") << "trap " << trap;
        EXPECT_EQ(moved.Speed[0], "      ");
        EXPECT_EQ(moved.Speed[6], "      ");
    }
}

// A move within a section that is full moves the racer to its end: the
// section has room for him, since he leaves it first. Into another full
// section nothing moves.
TEST(CourseTables, MoveWithinAFullSectionPutsTheRacerLast) {
    for (Course course : {Course::Blue, Course::Red}) {
        SCOPED_TRACE(course == Course::Blue ? "Blue" : "Red");
        CourseTables t(course);
        t.setUp(1);
        const int max = t.MaxPerSection;
        std::vector<int> order;
        for (int b = 1; b <= max; ++b) arrive(t, 1, b);
        for (int b = max; b >= 1; --b) order.push_back(b);
        t.MoveOnCourseEntry(1, 1, 1);
        std::rotate(order.begin(), order.begin() + 1, order.end());
        EXPECT_EQ(sectionBibs(t, 1), order);
        EXPECT_EQ(t.OnCourseCount[1], max);
        arrive(t, 0, 50);
        t.MoveOnCourseEntry(0, 1, 1);
        EXPECT_EQ(sectionBibs(t, 1), order);
        EXPECT_EQ(sectionBibs(t, 0), (std::vector<int>{50}));
    }
}

}  // namespace
}  // namespace vexal
