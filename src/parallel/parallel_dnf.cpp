// The decision when one racer of a parallel heat does not finish.

#include "common/text_routines.h"
#include "common/time_routines.h"
#include "common/time_units.h"
#include "parallel/parallel_races.h"

namespace vexal {

namespace {
namespace tid {
constexpr int BothDnf = 3299;
constexpr int Closest = 3510;
constexpr int DnfAgain = 3511;
}  // namespace tid
}  // namespace

int ParallelRaces::ParallelDnf(const DnfCourses& courses, int& partnerSlot, int& course, int& bib, int& partner,
                               double& time, std::string& commandBib) {
    const std::string title = text(textid::QueryTitle);
    const bool run2 = race.CurRun == 2;
    auto startTod = [&](int b) {
        const RacerRec r = readRacer(b);
        return run2 ? r.S2Tod : r.S1Tod;
    };
    auto dStatus = [&](int b) {
        const RacerRec r = readRacer(b);
        return beginsWithD(run2 ? r.Stat2 : r.Stat1);
    };

    if (partnerSlot > 0) {
        if (boxes.QueryButtons(text(tid::BothDnf), title, no()) == no()) {
            boxes.ShowMsg(0, replacePlaceholder(text(tid::DnfAgain), "XbbbX", std::to_string(partner)));
            return kDnfRefused;
        }
        if (boxes.QueryButtons(replacePlaceholder(text(tid::Closest), "XbbbX", std::to_string(bib)), title, yes()) ==
            yes()) {
            time = startTod(bib);
            return partner;
        }
        std::swap(bib, partner);
        course = courses.whichCourse ? courses.whichCourse(bib) : 0;
        if (courses.showCourseHeaders) courses.showCourseHeaders();
        partnerSlot = course > 0 && courses.slotOnCourse ? courses.slotOnCourse(course, bib) : 0;
        if (partnerSlot > 0) {
            time = startTod(bib);
            return partner;
        }
    } else {
        if (dStatus(bib)) {
            time = startTod(bib);
            return partner;
        }
        // The partner's finish stands against this racer's start: both left
        // the gate together.
        const int other = course == 2 ? 1 : 2;
        if (courses.setNewestFinisher)
            courses.setNewestFinisher(other, startTod(bib), SecsToMinSec(0.0, race.KeepDecimals));
    }

    // Without a partner there is nothing to decide: a plain DNF.
    if (partner > 0) {
        if (dStatus(partner)) {
            time = startTod(bib);
            return 0;
        }
        const int cat = race.CurCat[0];
        if (cat >= 1 && cat <= race.catTableBound()) {
            const CategorySettings& cs = race.cat(cat);
            if (cs.CatPenaltyRuns == 2 || (cs.CatPenaltyRuns == 1 && !run2)) {
                time = fromUnits(toUnits(startTod(partner)) + toUnits(cs.CatPenaltyTime));
                return partner;
            }
        }
    }
    commandBib = std::to_string(bib);
    return -bib;
}

}  // namespace vexal
