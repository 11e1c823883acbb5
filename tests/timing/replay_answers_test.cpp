// The operator's answers in a lines file: "#ANSWER CAPTION" after a command
// or a timer line answers the next box it brings with that button (or list
// entry), "#ANSWER =TEXT" types into a box that asks for text. A box with no
// answer waiting is answered as Enter answers it. An answer no box takes, or
// one naming what its box does not offer, ends the replay (exit 5) naming
// its line; the summary counts the commands that were declined or refused.

#include <gtest/gtest.h>

#include <sstream>

#include "common/boxes.h"
#include "common/text_routines.h"
#include "racefiles/race_list.h"
#include "racefiles/racer_file.h"
#include "reports/timing_log.h"
#include "support/memory_settings.h"
#include "timing/replay.h"
#include "timing/timing_race.h"

namespace vexal {
namespace {

using test::RaceSpec;
using test::TempDir;
using test::tod;

struct Replayed {
    int rc = -1;
    std::string out, err;
};

Replayed replay(const std::string& raceFile, TempDir& dir, const std::string& lines) {
    TempDir::writeFile(dir.file("lines.txt"), lines);
    std::ostringstream out, err;
    Replayed r;
    r.rc = replayMain({raceFile, dir.file("lines.txt")}, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

std::string declinedOf(const std::string& summary) {
    const auto at = summary.find("commands_declined=");
    if (at == std::string::npos) return "(none)";
    const std::string rest = summary.substr(at + 18);
    return rest.substr(0, rest.find_first_of(" \n"));
}

// Six racers of one category. Racer 1's start pulse was racer 2's (the
// same start: racer 1 never left the gate), and the finish pulse taken by
// racer 2 was racer 3's (the same finish: racer 2 goes back on course and
// finishes later). Each question answered Yes, the run is exact; answered as
// Enter answers it (No), both corrections are declined and counted.
TEST(ReplayAnswers, ASameStartAndASameFinishAnsweredYesAreTakenExactly) {
    test::TimerSimulator timy("Timy");
    const std::string lines = timy.pulseText("C0", tod(10, 1, 0)) + "\r\n" +      // racer 1 (racer 2's start)
                              "#SS\r\n" + "%SS%" +                                // racer 2 takes it
                              timy.pulseText("C0", tod(10, 1, 30)) + "\r\n" +     // the next racer
                              timy.pulseText("C1", tod(10, 2, 0, 11)) + "\r\n" +  // racer 3's finish
                              "#SF\r\n" + "%SF%" +                                // racer 3 takes it
                              timy.pulseText("C1", tod(10, 2, 10, 55)) + "\r\n";  // racer 2's finish
    struct Case {
        const char* answer;  // after each command; "" none
        // Run 1 of racers 1 to 3 ("" none), and the commands declined.
        std::vector<std::string> runs;
        const char* declined;
    };
    const Case cases[] = {
        {"#ANSWER Yes\r\n", {"", "00070.55 ", "00030.11 "}, "0"},
        {"#ANSWER &Yes\r\n", {}, nullptr},  // the hot key is no part of the caption
        {"#ANSWER No\r\n", {"00060.11 ", "00040.55 ", ""}, "2"},
        {"", {"00060.11 ", "00040.55 ", ""}, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        TempDir dir;
        const std::string raceFile = test::writeRace(dir, RaceSpec{6});
        std::string file = lines;
        for (const char* at : {"%SS%", "%SF%"}) file.replace(file.find(at), 4, c.answer);
        const Replayed r = replay(raceFile, dir, file);
        if (!c.declined) {
            EXPECT_EQ(r.rc, 5) << r.err;
            EXPECT_NE(r.err.find("line 3: \"#ANSWER &Yes\" names no button of the box (it offers \"No\", \"Yes\""),
                      std::string::npos)
                << r.err;
            continue;
        }
        ASSERT_EQ(r.rc, 0) << r.err;
        EXPECT_EQ(declinedOf(r.out), c.declined) << r.out;
        RaceSettings s;
        s.RaceFilePath = raceFile;
        for (int bib = 1; bib <= 3; ++bib)
            EXPECT_EQ(ReadRacerRec(s, bib).value().E1Sec, c.runs[static_cast<std::size_t>(bib - 1)].empty()
                                                              ? ReadRacerRec(s, 6).value().E1Sec
                                                              : c.runs[static_cast<std::size_t>(bib - 1)])
                << "racer " << bib << "\n"
                << r.err;
    }
}

// Answers that cannot be given end the replay with exit 5 and name their
// line: one that no box takes (after a line or a command that asks nothing,
// or before the first line when the set-up asks nothing), a caption the box
// does not offer, text for a box that asks for none.
TEST(ReplayAnswers, AnAnswerNoBoxTakesOrThatNamesWhatTheBoxDoesNotOfferEndsTheReplay) {
    test::TimerSimulator timy("Timy");
    const std::string start = timy.pulseText("C0", tod(10, 1, 0)) + "\r\n";
    const std::string finish = timy.pulseText("C1", tod(10, 2, 0)) + "\r\n";
    struct Case {
        std::string lines;
        const char* says;
    } cases[] = {
        {start + "#ANSWER Yes\r\n" + finish, "line 2: no box took the answer \"#ANSWER Yes\""},
        {"#ANSWER No\r\n" + start + finish, "line 1: no box took the answer \"#ANSWER No\""},
        {start + "\r\n#SS\r\n#ANSWER Maybe\r\n" + finish,
         "line 4: \"#ANSWER Maybe\" names no button of the box (it offers \"No\", \"Yes\""},
        {start + "#SS\r\n#ANSWER =12\r\n" + finish,
         "line 3: \"#ANSWER =12\" types an answer into a box that asks for none"},
        {start + "#SS\r\n#ANSWER Yes\r\n#ANSWER Yes\r\n" + finish, "line 4: no box took the answer \"#ANSWER Yes\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        TempDir dir;
        const std::string raceFile = test::writeRace(dir, RaceSpec{6});
        const Replayed r = replay(raceFile, dir, c.lines);
        EXPECT_EQ(r.rc, 5) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

// A list is answered by the text of one of its entries, and answers before
// the first line are the set-up's: the parallel race chosen at the start is
// the one named (its Blue category's racers take the Blue course's pulses),
// Enter takes the one the list opens on; an entry the list does not hold,
// or a button box's caption, ends the replay naming the line.
TEST(ReplayAnswers, ARaceOfTheListChosenByItsEntryAtTheSetUp) {
    struct Case {
        const char* answers;
        int blueStarter;   // whose run 1 the Blue start and finish make; 0 none
        const char* says;  // "" timed to the end
    } cases[] = {
        {"", 1, ""},
        {"#ANSWER 2    Men\r\n", 4, ""},
        {"#ANSWER 1    Ladies\r\n", 1, ""},
        {"#ANSWER 3    Juniors\r\n", 0, "line 1: \"#ANSWER 3    Juniors\" names no entry of the list"},
        {"#ANSWER Cancel\r\n#ANSWER Red\r\n", 0, "line 2: no box took the answer \"#ANSWER Red\""},
    };
    test::TimerSimulator timy("Timy");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        TempDir dir;
        const std::string raceFile = test::writeRace(dir, RaceSpec{.racers = 3, .raceType = 3, .dualType = 1});
        ASSERT_TRUE(writeRaceList(raceListPath(raceFile), {RaceListEntry{1, "Ladies", 1, 2}, {2, "Men", 2, 1}}).ok());
        const Replayed r = replay(raceFile, dir,
                                  std::string(c.answers) + timy.pulseText("C0", tod(10, 1, 0)) + "\r\n" +
                                      timy.pulseText("C1", tod(10, 2, 0, 27)) + "\r\n");
        if (*c.says) {
            EXPECT_NE(r.rc, 0) << r.err;
            EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
            EXPECT_TRUE(r.out.empty()) << r.out;
            continue;
        }
        ASSERT_EQ(r.rc, 0) << r.err;
        RaceSettings s;
        s.RaceFilePath = raceFile;
        for (int bib : {1, 4})
            EXPECT_EQ(ReadRacerRec(s, bib).value().E1Sec == "00060.27 ", bib == c.blueStarter) << "racer " << bib;
    }
}

// A box that asks for text takes "=TEXT" as typed and Enter, any other box
// refuses it; a caption answers a box with a field by its button, the text
// as the box opened with it.
TEST(ReplayAnswers, TextIsTypedIntoABoxThatAsksForIt) {
    std::ostringstream shown;
    ReplayUi ui(shown);
    test::MemorySettings store;
    ErrorState errors;
    Texts texts{ui, store};
    texts.LoadButtonTexts();
    Boxes boxes{ui, texts, errors};
    const std::string exit = StripHotKeys(texts.ResText(textid::Exit));
    struct Case {
        ReplayAnswer answer;
        int button;
        const char* typed;
        std::string fault;  // "" none
    } cases[] = {
        {{"12", true, 7}, 1, "12", ""},
        {{"", true, 7}, 1, "", ""},
        {{exit, false, 7}, 0, "5", ""},
        {{"Okay", false, 7}, 1, "5", ""},
        {{"Yes", false, 7},
         0,
         "5",
         "line 7: \"#ANSWER Yes\" names no button of the box (it offers \"Okay\", \"" + exit + "\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.text);
        ui.answers = {c.answer};
        ui.answerFault.clear();
        std::string typed;
        const int button = boxes.InputQuery("Bib of the racer", "5", 0, 4, 0, typed, "Vexal Query", "&Okay");
        EXPECT_EQ(button, c.button);
        if (button != 0) {
            EXPECT_EQ(typed, c.typed);
        }
        EXPECT_TRUE(ui.answers.empty());
        EXPECT_NE(ui.answerFault.find(c.fault), std::string::npos) << ui.answerFault;
        EXPECT_EQ(ui.answerFault.empty(), c.fault.empty()) << ui.answerFault;
    }
    ui.answers = {{"12", true, 9}};
    ui.answerFault.clear();
    EXPECT_NE(StripHotKeys(boxes.QueryButtons("Correct?", "Vexal Query", "&No", "&Yes")), "Yes");
    EXPECT_NE(ui.answerFault.find("line 9: \"#ANSWER =12\" types an answer into a box that asks for none"),
              std::string::npos)
        << ui.answerFault;
}

TEST(ReplayAnswers, HelpSaysHowToAnswer) {
    std::ostringstream out, err;
    ASSERT_EQ(replayMain({"--help"}, out, err), 0);
    const std::string help = out.str();
    for (const char* part :
         {"#ANSWER CAPTION", "#ANSWER =TEXT", "hot-key", "no answer waiting", "exit status 5", "commands_declined"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
}

}  // namespace
}  // namespace vexal
