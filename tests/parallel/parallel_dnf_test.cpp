// The decision when one racer of a parallel heat does not finish: refused,
// a finish for the racer closest to the finish, the set penalty, or a plain DNF.

#include "parallel/parallel_dnf.h"

#include <cstdio>

#include "parallel_fixture.h"

namespace vexal::test {
namespace {

// The racer of the command on his course, his partner in slot 1 of the
// other one (or, once he has left it, on no course): bib 12 on the Blue
// course and 7 on the Red one.
struct RecordingCourses : DnfCourses {
    std::vector<std::tuple<int, int, double, std::string>> finishers;
    int headers = 0;
    int commanded = 12, dnfCourse = 1;
    int partner = 7, partnerCourse = 2;
    int whichCourse(int bib) override { return bib == commanded ? dnfCourse : bib == partner ? partnerCourse : 0; }
    int slotOnCourse(int course, int bib) override {
        return bib == partner && course == partnerCourse && course > 0 ? 1 : 0;
    }
    void setPartnerFinisher(int course, int partner, double start, const std::string& first) override {
        finishers.emplace_back(course, partner, start, first);
    }
    void showCourseHeaders() override { ++headers; }
};

TEST(ParallelDnf, DecisionsOfTheOperatorAndThePenaltyRule) {
    struct Case {
        const char* what;
        int curRun;
        int partnerSlot;
        int rule;
        double penalty;
        const char* bibStatus;
        const char* partnerStatus;
        std::vector<int> buttons;
        int result;
        int courseAfter;
        double time;  // -1: not set
        int bibAfter;
        int partnerCourse = 2;  // where the partner is when the roles are exchanged
        int blueCat = 1;        // the Blue course's category, whose penalty rule counts
        int dnfCourse = 1;      // the command's racer: 12 on Blue, or 7 on Red
        int partner = -1;       // -1: the racer of the other course; 0: a heat without a partner (a ghost's place)
    };
    // Bib 12 on Blue started at 36000.10 (run 1) / 37000.10 (run 2); his
    // partner 7 on Red at 36000.20 / 37000.20.
    const Case cases[] = {
        {"partner still racing: not both DNF", 1, 3, 1, 1800, "", "", {1}, kDnfRefused, 1, -1, 12},
        {"both DNF, this racer closest", 1, 3, 1, 1800, "", "", {0, 1}, 7, 1, 36000.10, 12},
        {"both DNF, the partner closest", 1, 3, 1, 1800, "", "", {0, 0}, 12, 2, 36000.20, 7},
        {"both DNF, the partner closest but no longer on course", 1, 3, 1, 1800, "", "", {0, 0}, 12, 0, 37800.10, 7, 0},
        {"partner finished, penalty in run 1", 1, 0, 1, 1800, "", "", {}, 7, 1, 37800.20, 12},
        {"partner finished, run-1 penalty in run 2", 2, 0, 1, 1800, "", "", {}, -12, 1, -1, 12},
        {"partner finished, penalty in both runs", 2, 0, 2, 5, "", "", {}, 7, 1, 37005.20, 12},
        {"no penalty rule", 1, 0, 0, 0, "", "", {}, -12, 1, -1, 12},
        {"no category on the Blue course", 1, 0, 1, 1800, "", "", {}, -12, 1, -1, 12, 2, 0},
        {"the Blue course's category past the race's table", 1, 0, 1, 1800, "", "", {}, -12, 1, -1, 12, 2, 3},
        {"no partner: the penalty needs one, a plain DNF", 1, 0, 1, 1800, "", "", {}, -12, 1, -1, 12, 2, 1, 1, 0},
        {"partner disqualified", 1, 0, 1, 1800, "", "DSQ", {}, 0, 1, 36000.10, 12},
        {"this racer already out", 1, 0, 1, 1800, "DNS", "", {}, 7, 1, 36000.10, 12},
        // The same decisions for the racer of the Red course, 7, whose partner is 12 on Blue.
        {"Red: partner still racing", 1, 3, 1, 1800, "", "", {1}, kDnfRefused, 2, -1, 7, 1, 1, 2},
        {"Red: both DNF, this racer closest", 2, 3, 1, 1800, "", "", {0, 1}, 12, 2, 37000.20, 7, 1, 1, 2},
        {"Red: both DNF, the partner closest", 1, 3, 1, 1800, "", "", {0, 0}, 7, 1, 36000.10, 12, 1, 1, 2},
        {"Red: partner finished, penalty in run 1", 1, 0, 1, 1800, "", "", {}, 12, 2, 37800.10, 7, 1, 1, 2},
        {"Red: partner finished, penalty in both runs", 2, 0, 2, 5, "", "", {}, 12, 2, 37005.10, 7, 1, 1, 2},
        {"Red: partner finished, run-1 penalty in run 2", 2, 0, 1, 1800, "", "", {}, -7, 2, -1, 7, 1, 1, 2},
        {"Red: partner disqualified", 2, 0, 1, 1800, "", "DSQ", {}, 0, 2, 37000.20, 7, 1, 1, 2},
        {"Red: this racer already out", 1, 0, 1, 1800, "DNF", "", {}, 12, 2, 36000.20, 7, 1, 1, 2},
    };
    for (const Case& c : cases) {
        ParallelFixture f(2);
        f.race.CurRun = static_cast<std::int16_t>(c.curRun);
        f.race.NumCats = 2;
        f.race.Cats.resize(3);
        f.race.CurCat = {static_cast<std::int16_t>(c.blueCat), 2};
        f.race.cat(1).CatPenaltyRuns = static_cast<std::int16_t>(c.rule);
        f.race.cat(1).CatPenaltyTime = c.penalty;
        const bool red = c.dnfCourse == 2;
        const int commanded = red ? 7 : 12, other = red ? 12 : 7;
        for (auto [bib, start, status] : {std::tuple{12, 36000.10, red ? c.partnerStatus : c.bibStatus},
                                          std::tuple{7, 36000.20, red ? c.bibStatus : c.partnerStatus}}) {
            RacerRec r;
            r.S1Tod = start;
            r.S2Tod = start + 1000;
            (c.curRun == 2 ? r.Stat2 : r.Stat1) = rec::fitText(status, 3);
            FixturePass pass;
            ASSERT_TRUE(WriteRacerRec(f.race, bib, r).ok());
        }
        RecordingCourses courses;
        courses.commanded = commanded;
        courses.dnfCourse = c.dnfCourse;
        courses.partner = other;
        courses.partnerCourse = c.partnerCourse;
        for (int b : c.buttons) f.ui.buttonAnswers.push_back(b);

        int slot = c.partnerSlot, course = c.dnfCourse, bib = commanded, partner = c.partner < 0 ? other : c.partner;
        double time = -1;
        std::string commandBib;
        ParallelDnfRules rules(f.race, f.boxes, courses);
        EXPECT_EQ(rules.ParallelDnf(slot, course, bib, partner, time, commandBib), c.result) << c.what;
        EXPECT_EQ(course, c.courseAfter) << c.what;
        EXPECT_EQ(bib, c.bibAfter) << c.what;
        EXPECT_DOUBLE_EQ(time, c.time) << c.what;
        EXPECT_EQ(commandBib, c.result < 0 && c.result != kDnfRefused ? std::to_string(commanded) : "") << c.what;
        EXPECT_TRUE(f.scriptUsedUp()) << c.what;
        // The questions asked, each with its lone button.
        const auto asked = f.ui.ofKind("button");
        if (c.buttons.empty()) {
            EXPECT_TRUE(asked.empty()) << c.what;
        } else {
            ASSERT_GE(asked.size(), c.buttons.size()) << c.what;
            EXPECT_EQ(asked[0].text, "Did BOTH Racers ' DNF '") << c.what;
            EXPECT_EQ(asked[0].buttons[0], "&No") << c.what;
            if (c.buttons.size() > 1) {
                EXPECT_EQ(asked[1].text, "Did Racer < " + std::to_string(commanded) + " >  DNF CLOSEST to Finish")
                    << c.what;
                EXPECT_EQ(asked[1].buttons[0], "&Yes") << c.what;
            }
        }
        if (c.result == kDnfRefused) {
            EXPECT_EQ(f.shownWith("DNF again AFTER Racer " + std::to_string(other) + " FINISHES"), 1) << c.what;
        }
        if (c.bibAfter == other) {
            EXPECT_EQ(courses.headers, 1) << c.what;
        }
        // A racer whose partner has finished: the partner's finish, on the
        // other course, stands against this racer's start, with no time of
        // its own.
        if (c.partnerSlot == 0 && std::string(c.bibStatus).empty()) {
            ASSERT_EQ(courses.finishers.size(), 1u) << c.what;
            EXPECT_EQ(std::get<0>(courses.finishers[0]), red ? 1 : 2) << c.what;
            EXPECT_EQ(std::get<1>(courses.finishers[0]), partner) << c.what;
            EXPECT_DOUBLE_EQ(std::get<2>(courses.finishers[0]),
                             (red ? 36000.20 : 36000.10) + (c.curRun == 2 ? 1000 : 0))
                << c.what;
            EXPECT_EQ(std::get<3>(courses.finishers[0]), "0:00.00");
        } else {
            EXPECT_TRUE(courses.finishers.empty()) << c.what;
        }
    }
}

// A racer record that cannot be read stops the decision with the file's
// error for the caller's error box; nothing is decided from an empty record.
TEST(ParallelDnf, AnUnreadableRacerFileStopsTheDecision) {
    for (int slot : {0, 3}) {
        ParallelFixture f(2);
        f.race.NumCats = 2;
        f.race.Cats.resize(3);
        f.race.CurCat = {1, 2};
        f.race.cat(1).CatPenaltyRuns = 2;
        f.race.cat(1).CatPenaltyTime = 5;
        ASSERT_EQ(std::remove(racerFilePath(f.race.RaceFilePath).c_str()), 0);
        RecordingCourses courses;
        f.buttons({0, 1});
        int partnerSlot = slot, course = 1, bib = 12, partner = 7;
        double time = -1;
        std::string commandBib;
        ParallelDnfRules rules(f.race, f.boxes, courses);
        EXPECT_THROW(rules.ParallelDnf(partnerSlot, course, bib, partner, time, commandBib), VexalError) << slot;
        EXPECT_DOUBLE_EQ(time, -1) << slot;
        EXPECT_TRUE(courses.finishers.empty()) << slot;
    }
}

}  // namespace
}  // namespace vexal::test
