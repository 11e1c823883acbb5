// Parallel races: the bye given to a racer whose partner did not start, the
// winner of a pair, and the category that names a code in its bib list.

#include <cmath>

#include "common/text_routines.h"
#include "common/time_routines.h"
#include "common/time_units.h"
#include "courses/course_operations.h"
#include "courses/pulse_routines.h"
#include "courses/start_gate.h"
#include "racefiles/pairing_file.h"
#include "ranking/ranking.h"

namespace vexal {

namespace {

std::string fill(std::string text, const std::string& key, const std::string& value) {
    const std::size_t at = text.find(key);
    if (at != std::string::npos) text.replace(at, key.size(), value);
    return text;
}

// The newest finisher's bib of a list; -1 when the entry is blank.
int newestBib(const CourseTables& t) {
    const std::string bib = TrimStr(t.LastFinishers[1].RacerText.substr(0, 4));
    if (bib.empty()) return -1;
    return static_cast<int>(LeadingNumber(bib));
}

// A run text as seconds; false when it is empty or no time.
bool runSeconds(const std::string& text, double& out) {
    const std::string t = TrimStr(text);
    if (t.empty() || !IsNumText(t, true, false)) return false;
    out = TextToSecs(t);
    return true;
}

}  // namespace

namespace {

// The bib of the racer in the course's gate who can be given a bye: in the
// first 4 characters of the gate's entry, 1 to 999, and in the start list
// (his position there in at); 0 when there is none.
int byeBib(const CourseTables& t, StartGate& gate, Course course, int& at) {
    const std::string bibText = t.InGateText.substr(0, std::min<std::size_t>(4, t.InGateText.size()));
    if (TrimView(bibText).empty()) return 0;
    const int b = static_cast<int>(LeadingNumber(bibText));
    if (b < 1 || b > kMaxBib) return 0;
    at = gate.FindStartBib(course, b);
    return at == 0 ? 0 : b;
}

}  // namespace

double CourseOps::ByeTime() const {
    return fromUnits(toUnits(timerNow()));
}

std::vector<std::string> CourseOps::ByeLines(Course course) {
    CourseTables& t = tables(course);
    int at = 0;
    const int b = byeBib(t, gate_, course, at);
    if (b == 0) return {};
    const std::string bibText = t.InGateText.substr(0, 4);
    const bool run2 = race_.CurRun == 2;
    const std::string runText = STRNUM(0, 3, 3);
    const double run1 = SafeVal(TrimStr(ranking_.readRacer(b).E1Sec));
    const double total = run2 ? run1 : 0;
    const std::string run = std::to_string(race_.CurRun);
    const std::string byeText = texts_.ResText(3291);
    std::vector<std::string> lines{std::string(22, '.')};
    if (!run2) {
        lines.push_back(fill(fill(fill(byeText, "XbbbX", bibText), "XrrrX", run), "XtttX", runText));
    } else {
        const bool separate = TrimView(race_.StartTrigger) == "Y";
        const std::string run1Text = SecsToMinSec(run1, 2);
        if (separate)
            lines.push_back(fill(fill(fill(byeText, "XbbbX", bibText), "XrrrX", run), "XtttX", run1Text));
        else
            lines.push_back(fill(texts_.ResText(3292), "XrrrX", run));
        lines.push_back(fill(fill(fill(byeText, "XbbbX", "    "), "XrrrX", run), "XtttX", run1Text));
        lines.push_back(fill(fill(texts_.ResText(3293), "XbbbX", "    "), "XtttX",
                             separate ? SecsToMinSec(total, 2) : STRNUM(total, 3, 3)));
    }
    return lines;
}

void CourseOps::AwardBye(Course course, int& lastFinishersCount, double when) {
    CourseTables& t = tables(course);
    int p = 0;
    const int b = byeBib(t, gate_, course, p);
    if (b == 0) return;

    const double now = when;
    const bool run2 = race_.CurRun == 2;
    // Start and finish at the same moment: no time on course.
    const double r = 0;
    const std::string runText = STRNUM(r, 3, 3);
    RacerRec racer = ranking_.readRacer(b);
    const std::string e1 = TrimStr(racer.E1Sec);
    const double run1 = SafeVal(e1);

    lastFinishersCount = std::min(lastFinishersCount + 1, kLastFinishersSize);
    for (int i = kLastFinishersSize - 1; i >= 1; --i)
        t.LastFinishers[static_cast<std::size_t>(i + 1)] = t.LastFinishers[static_cast<std::size_t>(i)];
    OnCourseEntry bye;
    bye.setRacerText(t.StartList.at(static_cast<std::size_t>(p)));
    bye.StartTime = now;
    bye.setRunText(runText);
    if (run2) bye.setRun1Text(SecsToTime(run1, 2, 0));
    bye.StartPcTime = r;
    t.LastFinishers[1] = bye;

    const std::size_t ci = static_cast<std::size_t>(courseIndex(course));
    std::string bibField = std::to_string(b);
    bibField.insert(0, 4 - std::min<std::size_t>(4, bibField.size()), ' ');
    racer = ranking_.readRacer(b);
    racer.Bib = bibField;
    double total = r;
    if (!run2) {
        setRunStart(racer, 1, now);
        racer.F1Tod = now;
        racer.E1Sec = runText;
        racer.Total = STRNUM(r, 5, race_.KeepDecimals);
        loop_.courses[ci].LastTotalText.clear();
        racer.FinFlg = 1;
    } else {
        setRunStart(racer, 2, now);
        racer.F2Tod = now;
        racer.E2Sec = runText;
        racer.E1Sec = e1;
        total = run1 + r;
        racer.Total = STRNUM(total, 5, race_.KeepDecimals);
        loop_.courses[ci].LastTotalText = SecsToMinSec(total, race_.KeepDecimals);
        racer.FinFlg = 2;
    }
    ranking_.writeRacer(b, racer);
    // Only now that his record has the bye does the gate move past him: due
    // last but one, he would otherwise be shown next up again and put back
    // in the gate by the last racer's start.
    gate_.MovePast(course);
    hooks_.saveHeader(course);
}

bool CourseOps::ParallelWinner(const std::string& courseText, int& second) {
    second = 0;
    const std::string trigger = TrimStr(race_.StartTrigger);
    if (trigger != "S" && trigger != "T") return false;
    CourseTables& blue = tables(Course::Blue);
    CourseTables& red = tables(Course::Red);
    const int bB = newestBib(blue);
    const int bR = newestBib(red);
    const bool isBlue = courseText == "BLU";
    const int x = isBlue ? bB : bR;
    // A blank newest finisher has no partner to beat.
    if (x < 1 || bB < 1 || bR < 1) return false;
    const int q = GetPairedBib(x);
    if (q == 0 || (isBlue && q != bR) || (!isBlue && q != bB)) return false;

    double tB = 0, tR = 0;
    if (!runSeconds(blue.LastFinishers[1].RunText, tB) || !runSeconds(red.LastFinishers[1].RunText, tR)) return false;
    if (race_.CurRun == 2) {
        double r1B = 0, r1R = 0;
        if (!runSeconds(blue.LastFinishers[1].Run1Text, r1B) || !runSeconds(red.LastFinishers[1].Run1Text, r1R))
            return false;
        tB += r1B;
        tR += r1R;
    }
    const TimeUnits uB = toUnits(tB);
    const TimeUnits uR = toUnits(tR);
    return isBlue ? uB <= uR : uR <= uB;
}

int CourseOps::GetPairedBib(int bib) const {
    const auto pair = readPairedBib(pairingFilePath(race_.RaceFilePath), bib);
    return pair.ok() ? pair.value() : 0;
}

}  // namespace vexal
