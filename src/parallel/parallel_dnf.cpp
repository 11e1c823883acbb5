// The decision when one racer of a parallel heat does not finish.

#include "parallel/parallel_dnf.h"

#include <utility>

#include "common/error_state.h"
#include "common/text_routines.h"
#include "common/texts.h"
#include "common/time_routines.h"
#include "common/time_units.h"
#include "parallel/parallel_races.h"
#include "racefiles/racer_file.h"

namespace vexal {

namespace {
namespace tid {
constexpr int BothDnf = 3299;
constexpr int Closest = 3510;
constexpr int DnfAgain = 3511;
}  // namespace tid
}  // namespace

int ParallelDnfRules::ParallelDnf(int& partnerSlot, int& course, int& bib, int& partner, double& time,
                                  std::string& commandBib) {
    const Texts& texts = boxes_.texts();
    const std::string title = texts.ResText(textid::QueryTitle);
    const std::string yes = texts.ResText(textid::Yes);
    const std::string no = texts.ResText(textid::No);
    const bool run2 = race_.CurRun == 2;
    auto readRacer = [&](int b) {
        auto racer = ReadRacerRec(race_, b);
        if (!racer) throw VexalError(errnum::PathFileAccess, racer.message(), "ParallelDnf");
        return *racer;
    };
    auto startTod = [&](int b) {
        const RacerRec r = readRacer(b);
        return run2 ? r.S2Tod : r.S1Tod;
    };
    auto dStatus = [&](int b) {
        const RacerRec r = readRacer(b);
        return beginsWithD(run2 ? r.Stat2 : r.Stat1);
    };

    if (partnerSlot > 0) {
        if (boxes_.QueryButtons(texts.ResText(tid::BothDnf), title, no) == no) {
            boxes_.ShowMsg(0, replacePlaceholder(texts.ResText(tid::DnfAgain), "XbbbX", std::to_string(partner)));
            return kDnfRefused;
        }
        if (boxes_.QueryButtons(replacePlaceholder(texts.ResText(tid::Closest), "XbbbX", std::to_string(bib)), title,
                                yes) == yes) {
            time = startTod(bib);
            return partner;
        }
        std::swap(bib, partner);
        course = courses_.whichCourse(bib);
        courses_.showCourseHeaders();
        partnerSlot = course > 0 ? courses_.slotOnCourse(course, bib) : 0;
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
        courses_.setPartnerFinisher(other, partner, startTod(bib), SecsToMinSec(0.0, race_.KeepDecimals));
    }

    // Without a partner there is nothing to decide: a plain DNF.
    if (partner > 0) {
        if (dStatus(partner)) {
            time = startTod(bib);
            return 0;
        }
        const int cat = race_.CurCat[0];
        if (cat >= 1 && cat <= race_.catTableBound()) {
            const CategorySettings& cs = race_.cat(cat);
            if (cs.CatPenaltyRuns == 2 || (cs.CatPenaltyRuns == 1 && !run2)) {
                // The partner's start as his record holds it: with one start
                // for both courses the first of a pair to finish keeps his
                // finish there (his run is 0 and this racer's clock runs from
                // it), so the made finish gives this racer exactly the
                // penalty. The wand's start plus the penalty would give him
                // the penalty less his partner's run.
                time = fromUnits(toUnits(startTod(partner)) + toUnits(cs.CatPenaltyTime));
                return partner;
            }
        }
    }
    commandBib = std::to_string(bib);
    return -bib;
}

}  // namespace vexal
