// Which racer a pulse belongs to: the racer longest in the section above
// the point; further up only silently where a point between is switched
// off, otherwise when the operator says so; nobody below the point.

#include <gtest/gtest.h>

#include <filesystem>

#include "courses/pulse_race.h"

namespace vexal {
namespace {

using test::PulseRace;

TEST(PulseOwnerRules, ThePulseGoesToTheRacerLongestAboveThePointOrAsTheOperatorSays) {
    struct Case {
        const char* what;
        int intCount;
        std::vector<int> racersIn;  // the section of each racer on course, bibs 1, 2, ...
        std::string sectionOn;      // flags of intermediates 1.. ("" all on)
        int point;                  // 6 for a finish pulse
        int answer;                 // to the question: 0 "&Yes", 1 "&No"
        int result;
        int section, slot;          // where the racer named stands
        const char* question;       // "" when none is asked
    };
    const Case cases[] = {
        {"finish, no intermediates", 0, {0, 0}, "", 6, 0, 1, 0, 2, ""},
        {"finish, the last section", 2, {2, 1}, "", 6, 0, 1, 2, 1, ""},
        {"finish, racer after intermediate 1, answered Yes", 2, {1}, "", 6, 0, 1, 1, 1,
         "Pulse from FINISH is for Racer 1 on course after INTERVAL 1. Is this correct"},
        {"finish, racer before intermediate 1, answered No", 2, {0}, "", 6, 1, 0, 0, 1,
         "Pulse from FINISH is for Racer 1 on course before INTERVAL 1. Is this correct"},
        {"finish, intermediate 2 off", 2, {1}, "YN", 6, 0, 1, 1, 1, ""},
        {"intermediate 3, racer before intermediate 1", 3, {0}, "", 2, 0, 1, 0, 1,
         "Pulse from INTERVAL 3 is for Racer 1 on course before INTERVAL 1. Is this correct"},
        {"intermediate 3, racer after intermediate 1", 3, {1}, "", 2, 1, 0, 1, 1,
         "Pulse from INTERVAL 3 is for Racer 1 on course after INTERVAL 1. Is this correct"},
        {"intermediate 3, intermediate 1 off above him", 3, {1}, "NYY", 2, 0, 1, 1, 1, ""},
        {"intermediate 2, intermediate 1 off below him", 2, {0}, "NY", 1, 0, 1, 0, 1, ""},
        {"intermediate 2, nobody above it", 2, {2}, "", 1, 0, 0, -1, -1, ""},
        {"intermediate 1, the racer longest in section 0", 2, {0, 0, 0}, "", 0, 0, 1, 0, 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PulseRace race{{"1-5"}, "Y", 1, c.intCount};
        for (int b = 1; b <= 5; ++b) race.write({b, b});
        race.beginTiming(1);
        CourseTables& t = race.blue;
        for (std::size_t k = 0; k < c.sectionOn.size(); ++k) t.SectionOn[k + 1] = c.sectionOn[k];
        // Racers enter their section in bib order: the first stands longest.
        for (std::size_t i = 0; i < c.racersIn.size(); ++i) {
            const std::size_t s = static_cast<std::size_t>(c.racersIn[i]);
            const int n = ++t.OnCourseCount[s];
            for (int k = n; k >= 2; --k)
                t.CourseTable[s][static_cast<std::size_t>(k)] = t.CourseTable[s][static_cast<std::size_t>(k - 1)];
            t.CourseTable[s][1].setRacerText(t.StartList[i + 1]);
        }
        race.ui.buttonAnswers = {c.answer};
        int point = c.point, section = -1, slot = -1;
        EXPECT_EQ(race.pulses.ConfirmPulse(Course::Blue, point, section, slot), c.result);
        EXPECT_EQ(section, c.section);
        EXPECT_EQ(slot, c.slot);
        if (c.point >= 6) {
            EXPECT_EQ(point, c.intCount);
        }
        std::vector<std::string> asked;
        for (std::string q : test::boxTexts(race)) {
            for (char& ch : q)
                if (ch == '\n') ch = ' ';
            asked.push_back(q);
        }
        std::vector<std::string> expected;
        if (*c.question) {
            expected.push_back(c.question);
            if (c.answer == 0) expected.push_back("USE F3 - TO DEACTIVATE EYES");
        }
        EXPECT_EQ(asked, expected);
        // A pulse given to a racer writes nothing here: no log yet.
        race.settle();
        const auto log = std::filesystem::exists(timingLogPath(race.s.RaceFilePath)) ? race.log()
                                                                                      : std::vector<std::string>{};
        EXPECT_EQ(!log.empty() && log.back() == "*** P U L S E   I G N O R E D", *c.question && c.answer == 1);
    }
}

}  // namespace
}  // namespace vexal
