#include "courses/course_operations.h"

#include <cstring>
#include <functional>

#include "common/text_routines.h"
#include "common/time_units.h"
#include "courses/pulse_routines.h"
#include "courses/start_gate.h"
#include "racefiles/pairing_file.h"
#include "ranking/best_lists.h"
#include "ranking/ranking.h"
#include "ranking/section_ranks.h"

namespace vexal {

namespace {

int bibOf(const std::string& text) {
    return static_cast<int>(LeadingNumber(text));
}

// The bib in the first four characters of a racer text.
int racerTextBib(const std::string& racerText) {
    return static_cast<int>(LeadingNumber(std::string_view(racerText).substr(0, 4)));
}

// A text of N blanks, as a blank record holds it (one compare of fixed size).
template <std::size_t N>
bool isBlanks(const std::string& text) {
    static constexpr char kBlanks[] = "         ";
    static_assert(N < sizeof kBlanks);
    return text.size() == N && std::memcmp(text.data(), kBlanks, N) == 0;
}

// Whether a timing point (or the sums at one) is as a blank record holds it:
// the same as comparing it with a blank one, without making one.
bool isBlankPoint(const TimingPoint& p) {
    return p.IntTod == -1.0 && p.TrapTod == -1.0 && isBlanks<9>(p.IntSec) && isBlanks<9>(p.IntDif) &&
           isBlanks<6>(p.TrapSpd);
}
bool isBlankSum(const SumPoint& p) {
    return isBlanks<9>(p.SumSec) && isBlanks<9>(p.SumDif);
}

void resetPoint(TimingPoint& p) {
    p.IntTod = -1;
    p.TrapTod = -1;
    p.IntSec = std::string(9, ' ');
    p.IntDif = std::string(9, ' ');
    p.TrapSpd = std::string(6, ' ');
}

}  // namespace

int firstNumberIn(const std::string& text) {
    long long n = 0;
    for (char c : FirstNumberIn(text))
        if (n < 100000000) n = n * 10 + (c - '0');
    return static_cast<int>(n);
}

CourseOps::CourseOps(RaceSettings& race, const Texts& texts, const Clock& clock, Ranking& ranking, StartGate& gate,
                     PulseLoopState& loop, OperatorQueries& desk, CourseOpsHooks& hooks)
    : race_(race),
      ranking_(ranking),
      gate_(gate),
      loop_(loop),
      clock_(clock),
      texts_(texts),
      desk_(desk),
      hooks_(hooks) {}

CourseTables& CourseOps::tables(Course c) {
    return ranking_.tables(c);
}

std::string& CourseOps::finishTotal1(Course c) {
    return loop_.courses[c].FinisherTotalText1;
}

std::string& CourseOps::finishTotal2(Course c) {
    return loop_.courses[c].FinisherTotalText2;
}

double CourseOps::timerNow() const {
    const double pc = static_cast<double>(clock_.now().msOfDay()) / 1000.0;
    return timerTimeOfDay(pc, race_.SyncStamp, race_.SyncOffset);
}

// ---- Hand-ons ----

int CourseOps::AskBibOrCat(const std::string& header, std::string& queryText) {
    return desk_.askBibOrCat(header, queryText);
}

ParallelDnsAnswer CourseOps::AskParallelDns(Course course, int bib) {
    return hooks_.askParallelDns(course, bib);
}

void CourseOps::ParallelDns(Course course, int bib, int& countBlue, int& countRed, const ParallelDnsAnswer& answer) {
    hooks_.parallelDns(course, bib, countBlue, countRed, answer);
}

void CourseOps::SetCategory(int category, const std::string& startAtBib) {
    desk_.setCategory(category, startAtBib);
}

void CourseOps::SendDisplayBoards(int course, const std::string& rowText, const std::string& timeText, int category) {
    hooks_.sendDisplayBoards(course, rowText, timeText, category);
}

// ---- Best lists ----

void clearFinishedRun(RacerRec& racer, int run) {
    racer.FinFlg = static_cast<std::int16_t>(run - 1);
    if (run == 1) {
        racer.E1Sec = std::string(9, ' ');
        racer.Total = std::string(9, ' ');
        racer.Stat1 = std::string(3, ' ');
    } else {
        racer.E2Sec = std::string(9, ' ');
        // The total falls back to the run-1 time.
        racer.Total = racer.E1Sec;
        racer.Stat2 = std::string(3, ' ');
    }
}

void CourseOps::UpdateBestAndRank(Course course, const std::string& bibText, const std::string& mode) {
    std::string m = mode;
    UpdateBestAndRank(course, bibText, m);
}

void CourseOps::UpdateBestAndRank(Course course, const std::string& bibText, std::string& mode) {
    mode = upperAscii(mode);
    const bool best = mode != "RANK";
    const bool rank = mode != "BEST";
    const int b = bibOf(bibText);
    if (b < 1 || b > kMaxBib) return;
    const std::size_t ci = static_cast<std::size_t>(courseIndex(course));

    RacerRec racer = ranking_.readRacer(b);
    const int previous = race_.CurCat[ci];
    const int own = bibOf(racer.Cat);
    const bool switched = own != previous;
    if (switched) ranking_.BuildRunList(course, own, -1);

    const int p = bibOf(racer.Start1);
    if (p > 0) {
        BestTimes& lists = race_.best(course);
        if (best) removeBest(lists, p);
        if (rank) {
            removeTop(lists, p);
            // Without a finish time the racer ranks after every time.
            ranking_.FinishRank(course, b, 0, "");
            if (course == Course::Blue) ranking_.IntRank(kFinishColumn, b, 0);
        }
        if (mode == "FINI") {
            racer = ranking_.readRacer(b);
            CategoryCounters& tally = ranking_.counters();
            const std::string& stat = race_.CurRun == 1 ? racer.Stat1 : racer.Stat2;
            if (startsWithD(stat))
                --tally.StatusCount;
            else
                --tally.FinishedCount;
            clearFinishedRun(racer, race_.CurRun);
            ranking_.writeRacer(b, racer);
        }
    }
    if (switched) ranking_.BuildRunList(course, previous, -1);
}

// ---- Last finishers ----

void CourseOps::RemoveFromLastFinishers(Course course, const std::string& bibText, int& lastFinishersCount) {
    if (lastFinishersCount == 0) return;
    CourseTables& t = tables(course);
    const std::string wanted = TrimStr(bibText);
    int n = 0;
    for (int i = 1; i <= kLastFinishersSize; ++i) {
        // The first run of digits of the racer text, as written there.
        const std::string digits = FirstNumberIn(t.LastFinishers[static_cast<std::size_t>(i)].RacerText);
        if (!digits.empty() && digits == wanted) {
            n = i;
            break;
        }
    }
    if (n == 0) return;
    for (int i = n; i < kLastFinishersSize; ++i)
        t.LastFinishers[static_cast<std::size_t>(i)] = t.LastFinishers[static_cast<std::size_t>(i + 1)];
    t.LastFinishers[kLastFinishersSize] = OnCourseEntry{};
    --lastFinishersCount;
    if (n == 1) {
        finishTotal1(course) = finishTotal2(course);
        finishTotal2(course).clear();
    } else if (n == 2) {
        finishTotal2(course).clear();
    }
}

// ---- Cleared times ----

void CourseOps::ClearSectionTimes(Course course, int section, int slot) {
    CourseTables& t = tables(course);
    if (section < -1 || section > t.IntCount || slot < 0 || slot > t.MaxPerSection) return;
    OnCourseEntry* entry = nullptr;
    if (section >= 0) entry = &t.CourseTable[static_cast<std::size_t>(section)][static_cast<std::size_t>(slot)];
    const int b = entry ? racerTextBib(entry->RacerText) : 0;
    // Trap k's speed on his entry goes with the point: nothing from a former
    // pass further down stays with him.
    for (int k = 0; k <= 6; ++k)
        if (section < k && entry) entry->setSpeed(k, "");
    // The ghost racer (and an empty slot) has no record: nothing to read or write.
    if (b < 1 || b > kMaxBib) return;
    // Points already blank (the usual case: he has not been further down
    // yet) leave the record as it is, unwritten.
    bool blank = true;
    auto look = [&](const RacerRec& r) {
        for (int k = section + 1; k <= 6 && blank; ++k) {
            if (k < 0) continue;
            const std::size_t kk = static_cast<std::size_t>(k);
            blank = isBlankPoint(r.Sect[kk]) &&
                    (race_.CurRun != 1 || (isBlankPoint(r.Run1Sect[kk]) && isBlankSum(r.SumSect[kk])));
        }
    };
    ranking_.withRacer(b, std::ref(look));  // by reference: no copy of the lambda to the heap
    if (blank) return;
    RacerRec racer = ranking_.readRacer(b);
    clearPointsPast(racer, section, race_.CurRun);
    ranking_.writeRacer(b, racer);
}

void clearPointsPast(RacerRec& racer, int section, int run) {
    for (int k = 0; k <= 6; ++k) {
        if (section >= k) continue;
        const std::size_t kk = static_cast<std::size_t>(k);
        resetPoint(racer.Sect[kk]);
        if (run == 1) {
            resetPoint(racer.Run1Sect[kk]);
            racer.SumSect[kk] = SumPoint{};
        }
    }
}

int CourseOps::LastOnCourse(Course course, int& section, int& slot) {
    return tables(course).LastOnCourse(section, slot);
}

}  // namespace vexal
