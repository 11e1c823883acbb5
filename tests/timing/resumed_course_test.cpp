// What a continued run puts back on a course, fact by fact: small timing
// logs of a course's racers in (each line a pulse or a decision the racer
// got in the run), the fact out. The logs give both runs, the ghost racer,
// a start taken back, a penalty finish and a run timed across midnight.

#include "timing/resumed_course.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "courses/course_timing.h"
#include "racefiles/racer_rec.h"
#include "ranking/course_tables.h"
#include "timing/run_in_progress.h"

namespace vexal::resumed_course_test {
namespace {

// "hh:mm:ss.ff" as seconds of the day.
double tod(const std::string& text) {
    // All three parts start at zero, so a text with nothing in it comes out as 0 rather than as a
    // leftover value.
    int h = 0, m = 0;
    double s = 0;
    char colon = 0;
    // One char takes up both colons in turn. Neither is checked, so a case has to write its times
    // in the right form.
    std::istringstream in(text);
    in >> h >> colon >> m >> colon >> s;
    // For example 10:01:01.25 is 10 * 3600 + 1 * 60 + 1.25 = 36061.25 s.
    return h * 3600 + m * 60 + s;
}

// A course's racers as the records and the log leave them for one run.
struct Course {
    // A racer stands in at most one of these three, in the order the log first names him. Each
    // entry owns its record, so a Course can be moved but not copied.
    std::vector<ResumedRacer> finished, onCourse, withStatus;
    // Starts without a racer's record. readLog puts the ghost racer here and nobody else.
    std::vector<LoggedStart> logged;

    // Turns the pointers lastFinishersAsLogged hands back into plain bibs, keeping their order, so
    // that a failed case prints numbers.
    std::vector<int> bibs(const std::vector<ResumedRacer*>& racers) const {
        std::vector<int> out;
        for (const ResumedRacer* r : racers) out.push_back(r->bib);
        return out;
    }
};

// A log line: "<bib> <what> [<time of day>]", what one of start, int1..int5,
// finish, penalty (his finish was the penalty the program gave), false (his
// start was taken back), back (put back on course from the finish, his
// finish kept), DNF, DNS. Bib 000 is the ghost racer, whom only
// the log keeps.
Course readLog(const std::vector<std::string>& lines, int run) {
    // Lines are gathered per bib first and sorted into the course's lists at the end, since a
    // later line (finish, back, DNF) can change which list a racer belongs in.
    std::map<int, RacerRec> records;
    // The map sorts by bib, so the order of first mention is kept apart. The cases with two equal
    // times depend on it: with 8 listed before 3, the order must not turn into 3, 8.
    std::vector<int> order;
    std::map<int, bool> penalty;
    // There is one ghost entry for the whole log, so a second start line for bib 000 would
    // overwrite the first.
    LoggedStart ghost;
    bool ghostSeen = false;
    for (const std::string& line : lines) {
        std::istringstream in(line);
        std::string bibText, what, at;
        in >> bibText >> what >> at;
        // "000" reads as 0, the number that stands for the ghost racer from here on. A line that
        // does not begin with a number throws and ends the test.
        const int bib = std::stoi(bibText);
        if (bib == 0) {
            ghostSeen = true;
            if (what == "start") {
                // The bib fills the first four characters, right-aligned, as in the texts built
                // for the other racers, so that bib() reads 0 from it.
                ghost.entry.setRacerText(" 000 Ghost Racer");
                // Arrival is the time he came into his present section. At the start that is the
                // start time; an intermediate moves it on and leaves StartTime alone.
                ghost.entry.StartTime = ghost.arrival = tod(at);
                ghost.onCourse = true;
            } else if (what.rfind("int", 0) == 0) {
                // The digit after "int" is the section he enters: "int1" gives '1' - '0' = 1. One
                // digit is read, which is enough for int1 to int5.
                ghost.section = what[3] - '0';
                ghost.arrival = tod(at);
            } else {
                // Anything else the log says of him ends his run. His start stays in the entry and
                // still counts as a start of the course.
                ghost.onCourse = false;
            }
            // Leaves before a record is made, so bib 0 never gets into the three lists built from
            // records.
            continue;
        }
        // The first line naming a bib makes his record, whatever that line says; a racer with
        // nothing but a DNS gets one too.
        if (!records.count(bib)) {
            order.push_back(bib);
            RacerRec& fresh = records[bib];
            // -1 means no time taken. Zero could not serve, because 00:00:00.00 is a real start in
            // one of the cases across midnight.
            fresh.S1Tod = fresh.S2Tod = fresh.F1Tod = fresh.F2Tod = -1;
            // The flag holds the last run he is done with, so before the run in question it is one
            // less: 0 in run 1, 1 in run 2.
            fresh.FinFlg = static_cast<std::int16_t>(run - 1);
            fresh.Bib = std::to_string(bib);
        }
        RacerRec& r = records[bib];
        // The run picks the field, so the same log lines can be read as run 1 or as run 2. The
        // other run's times stay at -1.
        if (what == "start") {
            (run == 1 ? r.S1Tod : r.S2Tod) = tod(at);
        } else if (what.rfind("int", 0) == 0) {
            // The time goes in under the point's own number, even for a point the course does not
            // use. Sorting that out is left to placeBySectionAndStart.
            r.Sect[static_cast<std::size_t>(what[3] - '0')].IntTod = tod(at);
        } else if (what == "finish") {
            (run == 1 ? r.F1Tod : r.F2Tod) = tod(at);
            (run == 1 ? r.E1Sec : r.E2Sec) = "61.25";
            // The flag goes with the elapsed text set above. That text is 61.25 for every finish,
            // whatever the start and finish times, so no case may expect a run time worked out
            // from them.
            r.FinFlg = static_cast<std::int16_t>(run);
        } else if (what == "penalty") {
            // Marks the finish as given by the program, no more. The finish time comes from a
            // finish line of its own, so a penalty case needs both lines.
            penalty[bib] = true;
        } else if (what == "false") {
            // Holds the number of the run whose start was taken back. The start time stays, which
            // is why such a start can still be the newest one.
            r.FalseStartRun = static_cast<std::int16_t>(run);
        } else if (what == "back") {
            (run == 1 ? r.E1Sec : r.E2Sec).clear();
            // Undoes what the finish line set except the finish time itself. The line has to
            // follow the finish, or the finish would mark him as done again.
            r.FinFlg = static_cast<std::int16_t>(run - 1);
        } else {
            (run == 1 ? r.Stat1 : r.Stat2) = what;
            // Every word not known above lands here and becomes his status text. A misspelt event
            // in a case would therefore turn into a status instead of an error.
            r.FinFlg = static_cast<std::int16_t>(run);
        }
    }
    Course course;
    // Goes by first mention, so each list comes out in log order and not by bib or by time.
    for (int bib : order) {
        const RacerRec& r = records[bib];
        ResumedRacer f;
        f.bib = bib;
        // Arrival is the bare start time even for a racer with intermediates; his section and the
        // time he reached it are worked out later, from the record.
        f.start = f.arrival = run == 1 ? r.S1Tod : r.S2Tod;
        f.finish = run == 1 ? r.F1Tod : r.F2Tod;
        // A bib without a penalty line gets false here, since looking it up in the map adds it
        // with that value.
        f.made = penalty[bib];
        // Each racer gets his own copy, because the records end with this function while the
        // course lives on.
        f.rec = std::make_unique<RacerRec>(r);
        // The code under test's own questions about a record decide the list, and the first that
        // says yes takes the racer. One who fits none of the three is dropped, so he would be
        // missing from a case without notice.
        if (RunInProgress::finishedWithTime(r, run))
            course.finished.push_back(std::move(f));
        else if (RunInProgress::startedUnfinished(r, run))
            course.onCourse.push_back(std::move(f));
        else if (RunInProgress::endedWithStatus(r, run))
            course.withStatus.push_back(std::move(f));
    }
    // The ghost is kept even when his run is over; the onCourse flag tells the readers that care.
    if (ghostSeen) course.logged.push_back(ghost);
    return course;
}

// Takes all the racers of the course together, because a time of day alone does not tell which
// side of midnight it is on: 23:59:59.99 has to come before 00:00:00.00 when both belong to one
// run.
DayOrder dayOrderOf(const Course& c) {
    return courseDayOrder(c.finished, c.onCourse, c.withStatus, c.logged);
}

// The start may sit in any of the four lists, so a racer who has finished, has a DNF or is the
// ghost counts as much as one still on course.
TEST(ResumedCourse, TheNewestStartIsTheLastStartOfAnyRacer) {
    struct Case {
        const char* name;
        int run;
        std::vector<std::string> log;
        bool any;
        int bib;
        const char* at;
    };
    // Of equal times, one not taken back beats one taken back, and otherwise the first listed
    // wins. At 11:00:20.00 with 8 taken back, the answer is 3 whether he is listed before or after
    // 8.
    const std::vector<Case> cases = {
        {"nobody started", 1, {"5 DNS"}, false, 0, "00:00:00"},
        {"a finisher", 1, {"4 start 10:00:00.00", "4 finish 10:01:01.25"}, true, 4, "10:00:00.00"},
        {"the racer on course after the finisher",
         1,
         {"4 start 10:00:00.00", "7 start 10:00:30.01", "4 finish 10:01:01.25"},
         true,
         7,
         "10:00:30.01"},
        {"the finisher started after the racer on course",
         2,
         {"7 start 10:00:30.00", "4 start 10:00:30.01", "4 finish 10:01:01.25"},
         true,
         4,
         "10:00:30.01"},
        {"a DNF keeps his start", 2, {"3 start 11:00:00.00", "8 start 11:00:20.00", "8 DNF"}, true, 8, "11:00:20.00"},
        {"a DNS has none", 1, {"3 start 11:00:00.00", "8 DNS"}, true, 3, "11:00:00.00"},
        {"the ghost racer starts as any racer",
         1,
         {"3 start 11:00:00.00", "000 start 11:00:00.01"},
         true,
         0,
         "11:00:00.01"},
        {"across midnight the start after it is newest",
         2,
         {"6 start 23:59:59.99", "9 start 00:00:00.00"},
         true,
         9,
         "00:00:00.00"},
        {"a start taken back is the newest when it is",
         1,
         {"3 start 11:00:00.00", "8 start 11:00:20.00", "8 false"},
         true,
         8,
         "11:00:20.00"},
        {"of two starts at one time the one not taken back, listed after",
         1,
         {"8 start 11:00:20.00", "8 false", "3 start 11:00:20.00"},
         true,
         3,
         "11:00:20.00"},
        {"of two starts at one time the one not taken back, listed before",
         2,
         {"3 start 11:00:20.00", "8 start 11:00:20.00", "8 false"},
         true,
         3,
         "11:00:20.00"},
        {"of two starts at one time not taken back, the first listed",
         1,
         {"3 start 11:00:20.00", "8 start 11:00:20.00"},
         true,
         3,
         "11:00:20.00"},
    };
    for (const Case& c : cases) {
        const Course course = readLog(c.log, c.run);
        const NewestStart newest =
            newestStart(course.finished, course.onCourse, course.withStatus, course.logged, dayOrderOf(course), c.run);
        EXPECT_EQ(newest.any, c.any) << c.name;
        // Without a start, the bib and time in the table are mere fillers and are not compared.
        if (!c.any) continue;
        EXPECT_EQ(newest.bib, c.bib) << c.name;
        // Compared through toUnits and not as raw doubles, since a fraction such as 30.01 has no
        // exact double and could differ in its last bits.
        EXPECT_EQ(toUnits(newest.timeOfDay), toUnits(tod(c.at))) << c.name;
    }
}

// Racers on course are looked at too, because one put back from the finish still has the pulse he
// gave.
TEST(ResumedCourse, TheNewestFinishIsTheTimersNewestFinishPulse) {
    struct Case {
        const char* name;
        int run;
        std::vector<std::string> log;
        const char* at;  // "" none
    };
    // In the penalty case 10:30:00.00 is the later time, but the program made it, so the answer
    // stays 10:01:00.00.
    const std::vector<Case> cases = {
        {"nobody finished", 1, {"4 start 10:00:00.00"}, ""},
        {"the later of two",
         2,
         {"4 start 10:00:00.00", "4 finish 10:01:00.01", "5 start 10:00:10.00", "5 finish 10:01:00.00"},
         "10:01:00.01"},
        {"a penalty finish is no pulse",
         1,
         {"4 start 10:00:00.00", "4 finish 10:01:00.00", "5 start 10:00:00.00", "5 finish 10:30:00.00", "5 penalty"},
         "10:01:00.00"},
        {"only a penalty finish", 2, {"5 start 10:00:00.00", "5 finish 10:30:00.00", "5 penalty"}, ""},
        {"across midnight",
         1,
         {"4 start 23:58:00.00", "4 finish 23:59:59.99", "5 start 23:59:00.00", "5 finish 00:00:00.01"},
         "00:00:00.01"},
        // A finisher put back on course: his finish was a pulse taken.
        {"the newest finisher put back",
         2,
         {"4 start 10:00:00.00", "4 finish 10:01:00.00", "5 start 10:00:10.00", "5 finish 10:01:00.01", "5 back"},
         "10:01:00.01"},
        {"a finisher put back before the newest",
         1,
         {"4 start 10:00:00.00", "4 finish 10:01:00.01", "4 back", "5 start 10:00:10.00", "5 finish 10:01:00.02"},
         "10:01:00.02"},
        {"the newest finisher put back, across midnight",
         1,
         {"4 start 23:58:00.00", "4 finish 23:59:59.99", "5 start 23:59:00.00", "5 finish 00:00:00.01", "5 back"},
         "00:00:00.01"},
    };
    for (const Case& c : cases) {
        const Course course = readLog(c.log, c.run);
        const double pulse = newestFinishPulse(course.finished, course.onCourse, dayOrderOf(course));
        // No finish pulse is reported as 0, which is what an empty text in the table stands for.
        EXPECT_EQ(toUnits(pulse), std::string(c.at).empty() ? 0 : toUnits(tod(c.at))) << c.name;
    }
}

// Finishers are ordered by time, while racers with a DNF or DNS have no finish time and are fitted
// in by where the log's run lines name them.
TEST(ResumedCourse, TheLastFinishersStandAsTheCourseTookThem) {
    struct Case {
        const char* name;
        int run;
        std::vector<std::string> log;
        std::vector<LoggedRun> runLines;  // the log's run lines read back, in order
        // Whether the run lines reach back to the beginning of the log. It settles a racer they do
        // not name: with the whole log read he is newer than all of it, with a part read he is
        // older.
        bool logWhole;
        std::vector<int> newestFirst;
    };
    // The penalty finish of 10:30:00.01 is thirty minutes after the start at 10:00:00.01. Taken as
    // it stands it would be newest; placed at the start it falls behind 10:00:59.00 and
    // 10:00:58.00, giving 4, 6, 5. In the long case eleven finish and ten are shown, so bib 1, the
    // oldest, drops out.
    const std::vector<Case> cases = {
        {"by finish, newest first",
         1,
         {"4 start 10:00:00.00", "4 finish 10:01:00.02", "5 start 10:00:10.00", "5 finish 10:01:00.01",
          "6 start 10:00:20.00", "6 finish 10:01:00.03"},
         {},
         true,
         {6, 4, 5}},
        {"a penalty finish where the DNF was given: at his start",
         2,
         {"4 start 10:00:00.00", "4 finish 10:00:59.00", "5 start 10:00:00.01", "5 finish 10:30:00.01", "5 penalty",
          "6 start 10:00:20.00", "6 finish 10:00:58.00"},
         {},
         true,
         {4, 6, 5}},
        {"two at one time: as listed",
         1,
         {"4 start 10:00:00.00", "4 finish 10:01:00.00", "5 start 10:00:10.00", "5 finish 10:01:00.00"},
         {},
         true,
         {4, 5}},
        {"no more than the list shows",
         1,
         {"1 start 10:00:00.00",  "1 finish 10:01:01.00", "2 start 10:00:00.00",  "2 finish 10:01:02.00",
          "3 start 10:00:00.00",  "3 finish 10:01:03.00", "4 start 10:00:00.00",  "4 finish 10:01:04.00",
          "5 start 10:00:00.00",  "5 finish 10:01:05.00", "6 start 10:00:00.00",  "6 finish 10:01:06.00",
          "7 start 10:00:00.00",  "7 finish 10:01:07.00", "8 start 10:00:00.00",  "8 finish 10:01:08.00",
          "9 start 10:00:00.00",  "9 finish 10:01:09.00", "10 start 10:00:00.00", "10 finish 10:01:10.00",
          "11 start 10:00:00.00", "11 finish 10:01:11.00"},
         {},
         true,
         {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}},
        {"a DNF where the log gives it, between two finishers",
         2,
         {"4 start 10:00:00.00", "4 finish 10:01:00.00", "5 start 10:00:10.00", "5 DNF", "6 start 10:00:20.00",
          "6 finish 10:01:20.00"},
         {{4, 1, "59.00"}, {4, 2, "61.00"}, {5, 1, "58.00"}, {5, 2, "DNF"}, {6, 1, "60.00"}, {6, 2, "60.00"}},
         true,
         {6, 5, 4}},
        {"a run-1 line of the same racer is not his DNF of run 2",
         2,
         {"4 start 10:00:00.00", "4 finish 10:01:00.00", "5 start 10:00:10.00", "5 DNF"},
         {{5, 1, "DNF"}, {4, 2, "61.00"}},
         true,
         {5, 4}},
        {"a DNS the log has not written yet: newest of all",
         1,
         {"4 start 10:00:00.00", "4 finish 10:01:00.00", "5 DNS"},
         {{4, 1, "60.00"}},
         true,
         {5, 4}},
        {"a DNS the part of the log read does not show: before all of it",
         1,
         {"4 start 10:00:00.00", "4 finish 10:01:00.00", "5 DNS"},
         {{4, 1, "60.00"}},
         false,
         {4, 5}},
        {"a DNF the log gives before another's finish",
         1,
         {"4 start 10:00:00.00", "4 finish 10:01:00.00", "5 start 10:00:10.00", "5 DNF"},
         {{5, 1, "DNF"}, {4, 1, "60.00"}},
         true,
         {4, 5}},
    };
    for (const Case& c : cases) {
        // Not const, as the result points into the course's own racers. The course must therefore
        // outlive the list.
        Course course = readLog(c.log, c.run);
        const DayOrder order = dayOrderOf(course);
        const std::vector<ResumedRacer*> shown = lastFinishersAsLogged(
            finishersNewestFirst(course.finished, order), course.withStatus, c.runLines, c.logWhole, c.run);
        EXPECT_EQ(course.bibs(shown), c.newestFirst) << c.name;
    }
}

// A racer whose start was taken back goes to the gate only if that start is the newest of the
// course. Failing that, the gate goes to the latest starter among those the operator says are not
// on course, and with none of these it stays empty, bib 0.
TEST(ResumedCourse, TheGateHoldsTheRacerWhoseFalseStartIsNewestElseTheLastAnsweredOff) {
    struct Case {
        const char* name;
        int run;
        std::vector<std::string> log;
        std::vector<int> answeredOff;  // bibs the operator says are not on course
        int gate;
    };
    // With 5 and 4 answered off, 4 gets the gate: he started at 10:00:10.00 and 5 at 10:00:00.00.
    // That 6 started later still does not matter, as he is on course.
    const std::vector<Case> cases = {
        {"nobody", 1, {"4 start 10:00:00.00"}, {}, 0},
        {"the newest start taken back", 2, {"4 start 10:00:00.00", "5 start 10:00:10.00", "5 false"}, {4}, 5},
        {"an older start taken back: not him", 1, {"4 start 10:00:10.00", "5 start 10:00:00.00", "5 false"}, {}, 0},
        {"the later started of two answered off",
         2,
         {"4 start 10:00:10.00", "5 start 10:00:00.00", "6 start 10:00:20.00"},
         {5, 4},
         4},
        {"answered off across midnight",
         1,
         {"4 start 23:59:59.00", "5 start 00:00:01.00", "6 start 23:59:00.00"},
         {5, 4},
         5},
        {"an older start taken back, one answered off",
         1,
         {"4 start 10:00:10.00", "5 start 10:00:00.00", "5 false", "6 start 10:00:05.00"},
         {6},
         6},
    };
    for (const Case& c : cases) {
        Course course = readLog(c.log, c.run);
        // Asked before takeOutFalseStarts works on the racers on course, so that a start taken
        // back can still be found as the newest.
        const NewestStart newest =
            newestStart(course.finished, course.onCourse, course.withStatus, course.logged, dayOrderOf(course), c.run);
        const std::vector<int> takenBack = takeOutFalseStarts(course.onCourse, c.run);
        std::vector<double> starts;
        for (const ResumedRacer& f : course.onCourse) starts.push_back(f.start);
        // Built from the starts of all who are on course, not just those answered off, so that
        // 00:00:01.00 is known to follow 23:59:59.00.
        const DayOrder startOrder(starts);
        std::vector<ResumedRacer> off;
        // The racers come out in the order of the course's list, not of the answers, so the gate
        // cannot depend on who was named first. They are moved, which leaves empty shells in
        // onCourse; it must not be read after this loop.
        for (ResumedRacer& f : course.onCourse)
            if (std::find(c.answeredOff.begin(), c.answeredOff.end(), f.bib) != c.answeredOff.end())
                off.push_back(std::move(f));
        EXPECT_EQ(gateAfterResume(newest, takenBack, off, startOrder, c.run), c.gate) << c.name;
    }
}

TEST(ResumedCourse, TheNewestStartIsKeptAsTheStartPulseKeepsIt) {
    struct Case {
        const char* name;
        NewestStart newest;
        int gate;
        int startedBib;
        // At most one of the two is set: the start time counts as a false start when the same
        // racer is back in the gate, and as the last start otherwise.
        double lastStart, falseStart;
        const char* tod;
    };
    const double at = tod("10:00:20.25");
    // The ghost's bib and an empty gate are both 0. Comparing the two bibs alone would take him
    // for a racer back in the gate, so the last case expects an ordinary start.
    const std::vector<Case> cases = {
        {"no start: the gate alone", {}, 7, 0, 0, 0, ""},
        {"a racer on course", {true, at, 5}, 0, 5, at, 0, "10:00:20.25"},
        {"another racer in the gate", {true, at, 5}, 6, 5, at, 0, "10:00:20.25"},
        {"back in the gate after his false start", {true, at, 5}, 5, 5, 0, at, "10:00:20.25"},
        {"the ghost racer is never back in the gate so", {true, at, 0}, 0, 0, at, 0, "10:00:20.25"},
    };
    for (const Case& c : cases) {
        CourseTiming fresh = CourseTiming::atRunStart();
        // A value unlike the one at the run's start, there to show that finish data passes through
        // untouched.
        fresh.LastFinishTime = 3.0;
        const CourseTiming timing = withNewestStart(fresh, c.newest, c.gate, 2);
        // Begins as a copy and gets just the expected changes, so the comparison at the end also
        // catches any other field that was altered.
        CourseTiming wanted = fresh;
        wanted.GateBib = c.gate;
        if (c.newest.any) {
            wanted.StartedBib = c.startedBib;
            wanted.LastStartTime = c.lastStart;
            wanted.FalseStartTime = c.falseStart;
            // Taken over from the result so the full comparison does not hang on the exact text;
            // the next check asks only that the text contains the time of day.
            wanted.LastStartTod = timing.LastStartTod;
            EXPECT_NE(timing.LastStartTod.find(c.tod), std::string::npos) << c.name << ": " << timing.LastStartTod;
        }
        EXPECT_EQ(timing, wanted) << c.name;
    }
}

TEST(ResumedCourse, RacersOnCourseGoIntoTheirSectionsAsTheyReachedThem) {
    struct Case {
        const char* name;
        bool blue;
        // The number of intermediates in use. A course with n of them has n + 1 sections, numbered
        // from 0, the one after the start.
        int intCount;
        int run;
        int room;  // racers a section holds
        std::vector<std::string> log;
        std::vector<std::vector<int>> bySection;  // by section, slot 1 (newest) first
        // takenUp goes by start, not by arrival: in the second case 5 comes last, having started
        // last, though the others reached their sections after him. leftOff names everyone not put
        // back, noRoom those among them whose section was full.
        std::vector<int> takenUp, leftOff, noRoom;
    };
    // In the full section two places go to 4 and 6, who started at 10:00:00.00 and 10:00:05.00,
    // and so 5 and 7 are left off. With two intermediates in use, a time at int3 does not move 4
    // beyond section 1, and one at int5 leaves 5 in section 0.
    const std::vector<Case> cases = {
        {"one section, newest in slot 1",
         true,
         0,
         1,
         3,
         {"4 start 10:00:00.00", "5 start 10:00:10.00", "6 start 10:00:05.00"},
         {{5, 6, 4}},
         {4, 6, 5},
         {},
         {}},
        {"an intermediate puts him a section down",
         true,
         2,
         2,
         3,
         {"4 start 10:00:00.00", "4 int1 10:00:30.00", "5 start 10:00:10.00", "6 start 10:00:05.00",
          "6 int2 10:00:50.00", "7 start 10:00:02.00", "7 int1 10:00:31.00"},
         {{5}, {7, 4}, {6}},
         {4, 7, 6, 5},
         {},
         {}},
        {"the Red course has no intermediates",
         false,
         2,
         1,
         3,
         {"4 start 10:00:00.00", "4 int1 10:00:30.00", "5 start 10:00:10.00"},
         {{5, 4}, {}, {}},
         {4, 5},
         {},
         {}},
        {"a full section: the newest arrivals are not put back",
         true,
         0,
         1,
         2,
         {"4 start 10:00:00.00", "5 start 10:00:10.00", "6 start 10:00:05.00", "7 start 10:00:15.00"},
         {{6, 4}},
         {4, 6},
         {5, 7},
         {5, 7}},
        {"across midnight, in the order they came",
         true,
         0,
         2,
         3,
         {"4 start 00:00:01.00", "5 start 23:59:59.00"},
         {{4, 5}},
         {5, 4},
         {},
         {}},
        // Every intermediate a course uses places him, the fifth too; a time
        // of a point the course does not use places nobody.
        {"past the fifth intermediate",
         true,
         5,
         1,
         3,
         {"4 start 10:00:00.00", "4 int1 10:00:20.00", "4 int4 10:00:50.00", "4 int5 10:01:00.00",
          "5 start 10:00:10.00", "5 int4 10:00:55.00", "6 start 10:00:20.00"},
         {{6}, {}, {}, {}, {5}, {4}},
         {4, 5, 6},
         {},
         {}},
        {"a time of a point the course does not use",
         true,
         2,
         1,
         3,
         {"4 start 10:00:00.00", "4 int1 10:00:20.00", "4 int3 10:00:40.00", "5 start 10:00:10.00",
          "5 int5 10:00:50.00"},
         {{5}, {4}, {}},
         {4, 5},
         {},
         {}},
        {"the ghost racer among them",
         true,
         1,
         1,
         3,
         {"4 start 10:00:00.00", "000 start 10:00:05.00", "000 int1 10:00:40.00", "4 int1 10:00:30.00"},
         {{}, {0, 4}},
         {4, 0},
         {},
         {}},
    };
    for (const Case& c : cases) {
        Course course = readLog(c.log, c.run);
        // Has to run before the rows are built, since it gives each racer the section and arrival
        // time that are copied into them.
        placeBySectionAndStart(course.onCourse, c.blue, c.intCount, c.run);
        std::vector<OnCourseRow> racers;
        for (const ResumedRacer& f : course.onCourse) {
            OnCourseEntry e;
            // Pads the bib to four places, so 4 becomes "   4 Racer". Bibs in these logs may have
            // four digits at most: the subtraction is unsigned and would wrap round for a longer
            // one.
            e.setRacerText(std::string(4 - std::to_string(f.bib).size(), ' ') + std::to_string(f.bib) + " Racer");
            racers.push_back({f.bib, f.section, f.arrival, e});
        }
        // The ghost is added after the racers with records, and only while he is still on course.
        for (const LoggedStart& g : course.logged)
            if (g.onCourse) racers.push_back({g.entry.bib(), g.section, g.arrival, g.entry});
        const SectionRows rows = rowsOnCourse(racers, c.intCount + 1, c.room);
        std::vector<std::vector<int>> bySection;
        // A section with nobody in it still adds an empty list, so the number of sections is
        // compared along with the bibs.
        for (const std::vector<OnCourseEntry>& section : rows.bySection) {
            std::vector<int>& bibs = bySection.emplace_back();
            for (const OnCourseEntry& e : section) bibs.push_back(e.bib());
        }
        EXPECT_EQ(bySection, c.bySection) << c.name;
        EXPECT_EQ(rows.takenUp, c.takenUp) << c.name;
        EXPECT_EQ(rows.leftOff, c.leftOff) << c.name;
        EXPECT_EQ(rows.noRoom, c.noRoom) << c.name;
    }
}

TEST(ResumedCourse, ASectionTheCourseLacksPutsNobodyBack) {
    OnCourseEntry e;
    e.setRacerText("   4 Racer");
    // Two sections are numbered 0 and 1, so section 3 does not exist. The room of 5 rules out a
    // full section as the reason he is left off.
    const SectionRows rows = rowsOnCourse({{4, 3, tod("10:00:00.00"), e}}, 2, 5);
    EXPECT_EQ(rows.bySection.size(), 2u);
    EXPECT_TRUE(rows.takenUp.empty());
    // He is reported as left off, so the caller can tell he is missing, but not under noRoom,
    // which is kept for full sections.
    EXPECT_EQ(rows.leftOff, std::vector<int>{4});
    EXPECT_TRUE(rows.noRoom.empty());
}

}  // namespace
}  // namespace vexal::resumed_course_test
