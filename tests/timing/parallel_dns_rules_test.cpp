// A DNS given in the gate of one course of a parallel race, while the
// opponent waits in the other gate: which races ask what becomes of the heat,
// the question asked, and each answer's heat, on either course.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>

#include "common/text_routines.h"
#include "racefiles/pairing_file.h"
#include "timing/timing_race.h"

namespace vexal::test {
namespace {

// What the DNS leaves behind, as the switch in the first test checks it. Stands: the DNS is
// recorded, the next racer is in the gate and no pair is written. Bye: the opponent is finished at
// once and paired with the DNS'd racer. Ghost: the gate shows 000, and the opponent is paired but
// still has to run. Reversed: the status is blank again, the racer is back in his gate and there
// is no pair.
enum class Heat { Stands, Bye, Ghost, Reversed };

// One row of the table, run once for each course. The rows name no course and no bib: the test
// derives both from its outer loop, so a new row covers Blue and Red alike.
struct DnsCase {
    const char* what;
    const char* trigger;
    int round;                // ParRound
    std::deque<int> answers;  // the heat question's answer, then any restart questions
    bool asked;
    // Compared only when a question is expected; in a row with asked false it has no effect.
    bool byeOffered;
    Heat heat;
};

const char* name(Heat h) {
    switch (h) {
        case Heat::Stands:
            return "stands";
        case Heat::Bye:
            return "bye";
        case Heat::Ghost:
            return "ghost";
        case Heat::Reversed:
            return "reversed";
    }
    // Reached only by a value outside the four enumerators. The switch has no default, so a
    // compiler that warns of unhandled enumerators will point here when one is added.
    return "";
}

// Eight rows on two courses give sixteen races. Each puts the DNS on the first racer of one course
// through F4, then reads the heat from the question's text, both gates, the racer records and the
// pairing file.
TEST(ParallelDnsRules, EachRaceAndAnswerLeavesItsHeatOnEitherCourse) {
    // Rounds ask with buttons (1 "Race Ghost", 2 "Get By", 0 cancel); a
    // qualification asks yes/no (1 "&No", 2 "&Yes", 0 "&Cancel").
    const DnsCase cases[] = {
        {"separate starts in the rounds: no question", "Y", 16, {}, false, false, Heat::Stands},
        {"one trigger, no round running: no question", "S", 0, {}, false, false, Heat::Stands},
        {"separate starts, qualification, No", "Y", 1, {1}, true, false, Heat::Stands},
        {"one trigger, qualification, Yes: the ghost", "S", 1, {2}, true, false, Heat::Ghost},
        {"one trigger, qualification, Cancel: reversed", "S", 1, {0, 1, 1}, true, false, Heat::Reversed},
        {"one trigger, rounds, Get By", "T", 16, {2}, true, true, Heat::Bye},
        {"one trigger, rounds (2 racers), Race Ghost", "S", 2, {1}, true, true, Heat::Ghost},
        {"one trigger, rounds, cancel: reversed", "S", 16, {0, 1, 1}, true, true, Heat::Reversed},
    };
    for (const bool red : {false, true}) {
        for (const DnsCase& c : cases) {
            SCOPED_TRACE(std::string(red ? "Red: " : "Blue: ") + c.what);
            // A new race for each row, so that no DNS, finisher or pair of one row reaches the
            // next.
            TimingRace race({.racers = 4, .raceType = 3, .dualType = 1});
            race.start();
            race.openCourses();
            // Trigger and round are set once the courses are open and the gates filled, just
            // before the command whose question depends on them.
            race.rig.race.StartTrigger = c.trigger;
            race.rig.race.ParRound = static_cast<std::int16_t>(c.round);
            const Course own = red ? Course::Red : Course::Blue;
            const Course other = red ? Course::Blue : Course::Red;
            // The first in the gate is 1 on Blue and 5 on Red, followed by 2 and 6. With red true,
            // 5 gets the DNS, 1 is the opponent and 6 should step up.
            const int bib = red ? 5 : 1, opponent = red ? 1 : 5, next = red ? 6 : 2;
            CourseTables& ownTables = race.rig.ranking().tables(own);
            CourseTables& otherTables = race.rig.ranking().tables(other);
            // The heat question makes sense only with an opponent waiting, so the test stops here
            // if he is not. The bib is read from the first four characters of the gate's text.
            ASSERT_EQ(TrimStr(otherTables.InGateText.substr(0, 4)), std::to_string(opponent));
            // Dropping what was shown so far lets the box counts below cover the F4 command alone.
            race.ui.shown.clear();
            // Answers are used in the order asked, so the course comes first. The reversed row on
            // Red queues 1, 0, 1, 1: Red, Cancel, then the restart answers.
            race.ui.buttonAnswers = {red ? 1 : 2};  // the course: 1 Red, 2 Blue
            for (int a : c.answers) race.ui.buttonAnswers.push_back(a);
            race.command("F4", std::to_string(bib));

            std::string question;
            for (const auto& b : race.ui.shown)
                if (b.text.find("is being DNS'd") != std::string::npos) question = b.text;
            ASSERT_EQ(!question.empty(), c.asked) << question;
            if (c.asked) {
                EXPECT_NE(question.find("RACER < " + std::to_string(bib) + " > is being DNS'd on " +
                                        (red ? "RED" : "BLUE") + " Course"),
                          std::string::npos)
                    << question;
                EXPECT_NE(question.find("Should RACER < " + std::to_string(opponent) + " > on " +
                                        (red ? "BLUE" : "RED") + " Course"),
                          std::string::npos)
                    << question;
                // Checks both ways: the bye must be offered in the rounds and must be absent in a
                // qualification.
                EXPECT_EQ(question.find("GET a BY") != std::string::npos, c.byeOffered) << question;
                EXPECT_NE(question.find("Race a GHOST Racer"), std::string::npos);
                EXPECT_NE(question.find("Cancel = REVERSE DNS"), std::string::npos);
            }

            const std::string ownGate = TrimStr(ownTables.InGateText.substr(0, 4));
            const std::string otherGate = TrimStr(otherTables.InGateText.substr(0, 4));
            auto pair = readPairedBib(pairingFilePath(race.rig.race.RaceFilePath), bib);
            // A failed read counts as 0, the same as no partner, so the rows expecting 0 accept
            // either.
            const int paired = pair.ok() ? pair.value() : 0;
            SCOPED_TRACE(name(c.heat));
            switch (c.heat) {
                case Heat::Stands:
                    // The course question is always one box; the heat question, where asked, makes
                    // it two.
                    EXPECT_EQ(race.ui.ofKind("button").size(), c.asked ? 2u : 1u) << "nothing asked after it";
                    EXPECT_EQ(TrimStr(race.racer(bib).Stat1), "DNS");
                    EXPECT_EQ(ownGate, std::to_string(next));
                    EXPECT_EQ(otherGate, std::to_string(opponent));
                    EXPECT_EQ(paired, 0);
                    break;
                case Heat::Bye:
                    EXPECT_EQ(TrimStr(race.racer(bib).Stat1), "DNS");
                    EXPECT_EQ(race.racer(opponent).FinFlg, 1) << "the opponent has his bye";
                    EXPECT_EQ(otherTables.LastFinishers[1].bib(), opponent);
                    EXPECT_EQ(ownTables.LastFinishers[1].bib(), bib) << "the DNS heads his own course";
                    // This array counts courses from 0, Blue then Red, while ActiveCourse below
                    // counts from 1. For a DNS on Red, index 0 is the opponent's Blue course and
                    // ActiveCourse must be 2.
                    EXPECT_EQ(race.loop.courses[red ? 0 : 1].LastFinishersCount, 1);
                    EXPECT_EQ(race.loop.courses[red ? 1 : 0].LastFinishersCount, 1);
                    EXPECT_EQ(paired, opponent);
                    EXPECT_EQ(race.rig.loop().ActiveCourse, red ? 2 : 1) << "back on the DNS'd racer's course";
                    break;
                case Heat::Ghost:
                    EXPECT_EQ(ownGate, "000");
                    EXPECT_EQ(otherGate, std::to_string(opponent));
                    // Unlike after a bye, the opponent has no finish yet, although the pair is
                    // already written.
                    EXPECT_EQ(race.racer(opponent).FinFlg, 0);
                    EXPECT_EQ(paired, opponent);
                    EXPECT_EQ(race.rig.loop().ActiveCourse, red ? 2 : 1);
                    break;
                case Heat::Reversed:
                    EXPECT_EQ(TrimStr(race.racer(bib).Stat1), "") << "the DNS is reversed";
                    EXPECT_EQ(ownGate, std::to_string(bib));
                    EXPECT_EQ(paired, 0);
                    break;
            }
        }
    }
}

// The heat's pair cannot be written (a folder stands where the pairing file
// goes): the operator is told in the error box, and Ignore leaves the DNS
// and the ghost racer in the gate as they are, on either course.
TEST(ParallelDnsRules, APairThatCannotBeWrittenIsSaidInTheErrorBox) {
    for (const bool red : {false, true}) {
        SCOPED_TRACE(red ? "Red" : "Blue");
        TimingRace race({.racers = 4, .raceType = 3, .dualType = 1});
        race.start();
        race.openCourses();
        race.rig.race.StartTrigger = "T";
        race.rig.race.ParRound = 1;
        const std::string pairing = pairingFilePath(race.rig.race.RaceFilePath);
        // The path has to be free first: create_directory does not replace an ordinary file and
        // returns false for a folder already there.
        std::filesystem::remove(pairing);
        ASSERT_TRUE(std::filesystem::create_directory(pairing));
        const int bib = red ? 5 : 1;
        race.ui.shown.clear();
        // The course; Yes: the ghost; the error box: Ignore (closed).
        race.ui.buttonAnswers = {red ? 1 : 2, 2, 0};
        race.command("F4", std::to_string(bib));
        const auto boxes = race.ui.ofKind("button");
        // Course question, heat question and error box, in that order. The test must stop on
        // another count, because boxes[2] is read next.
        ASSERT_EQ(boxes.size(), 3u);
        EXPECT_EQ(boxes[2].title, "Error Message");
        // The box wraps its text at a width: read it as one line.
        std::string said = boxes[2].text;
        std::replace(said.begin(), said.end(), '\n', ' ');
        EXPECT_NE(said.find("generated by PutPair"), std::string::npos) << said;
        EXPECT_NE(said.find("is a folder, not an ordinary file"), std::string::npos) << said;
        EXPECT_EQ(TrimStr(race.racer(bib).Stat1), "DNS");
        EXPECT_EQ(TrimStr(race.rig.ranking().tables(red ? Course::Red : Course::Blue).InGateText.substr(0, 4)), "000");
    }
}

// The ghost racer waits in the other gate: he is no racer to pair with.
TEST(ParallelDnsRules, NoPairIsWrittenWithTheGhostRacer) {
    // The ghost is put in the opponent's gate first, then the DNS is answered with the ghost as
    // well, so neither gate offers a real partner.
    for (const bool red : {false, true}) {
        SCOPED_TRACE(red ? "Red" : "Blue");
        TimingRace race({.racers = 4, .raceType = 3, .dualType = 1});
        race.start();
        race.openCourses();
        race.rig.race.StartTrigger = "S";
        race.rig.race.ParRound = 16;
        const Course other = red ? Course::Blue : Course::Red;
        race.ui.buttonAnswers = {red ? 2 : 1};  // the ghost goes into the other course's gate
        race.command("G");
        ASSERT_EQ(TrimStr(race.rig.ranking().tables(other).InGateText.substr(0, 4)), "000");
        const int bib = red ? 5 : 1;
        // Replaces the earlier answers. In round 16 a 1 means the ghost; in a qualification the
        // same number would be No.
        race.ui.buttonAnswers = {red ? 1 : 2, 1};  // the course; "Race Ghost"
        race.command("F4", std::to_string(bib));
        EXPECT_EQ(TrimStr(race.racer(bib).Stat1), "DNS");
        auto pair = readPairedBib(pairingFilePath(race.rig.race.RaceFilePath), bib);
        // The same answer with a real opponent waiting does write a pair, as the ghost rows of the
        // first test show; here 0 or a failed read passes.
        EXPECT_EQ(pair.ok() ? pair.value() : 0, 0);
    }
}

}  // namespace
}  // namespace vexal::test
