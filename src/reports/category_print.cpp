/*
 * Lists the racers of the current category through the timing log, which echoes each line to the
 * activity printer. PrintCatList checks that a category is loaded and printing is on, asks which
 * bibs to take, then logs the headings and one catListLine per racer inside a guarded pass. The
 * pass is ended before any result is returned, so a failure in the list and one in the ending can
 * both be reported.
 */
#include "reports/category_print.h"

#include "common/text_routines.h"
#include "common/time_routines.h"
#include "racefiles/cat_bibs.h"
#include "racefiles/race_settings.h"
#include "racefiles/racer_file.h"
#include "racefiles/step_pass.h"

namespace vexal {

namespace {

// A stored time: seconds ("00085.34") or, for a total after run 1, minutes
// and seconds ("1:25.34").
std::string timeCell(const std::string& stored) {
    const std::string t = TrimStr(stored);
    const double value = t.empty() ? 0 : TimeToSecs(t);
    if (!(value > 0)) return std::string(9, ' ');
    return PutRight("", SecsToMinSec(value, 2), 9);
}

std::string runCell(const std::string& seconds, const std::string& status) {
    // A status wins over a stored time, so a racer with both shows only the status.
    std::string st = TrimStr(status);
    if (!st.empty()) return PutField("", "   " + st, 1, 9);
    return timeCell(seconds);
}

}  // namespace

std::string catListLine(const RacerRec& r) {
    // The start positions and the bib go in unpadded, so the columns line up only while those
    // record fields keep their widths. The other parts make up 69 of the 79 characters.
    return r.Start2 + "   " + r.Start1 + "  " + r.Bib + "  " + PutField("", r.Name, 1, 29) + "  " +
           runCell(r.E1Sec, r.Stat1) + "  " + runCell(r.E2Sec, r.Stat2) + "  " + timeCell(r.Total);
}

FileStatus PrintCatList(const RaceSettings& race, ActivityPrinter& activity, Boxes& boxes,
                        const std::vector<int>& validOnlyBibs) {
    Texts& t = boxes.texts();
    const int cat = race.CurCat[0];
    if (cat == 0) {
        boxes.ShowMsg(46);
        return {};
    }
    if (activity.selection().LogOnly != 0) {
        boxes.ShowMsg(0, t.ResText(2726));
        return {};
    }
    activity.NewActivityPage();
    int answer = boxes.ButtonBox(replacePlaceholder(t.ResText(4401), "XrrrX", std::to_string(race.CurRun)),
                                 t.ResText(textid::QueryTitle), t.NoText, t.YesText);
    if (answer == 0) return {};
    std::vector<int> bibs;
    // Button 2 (yes) takes only the racers valid for the run; button 1 walks the category's whole
    // bib list until the walk returns 0.
    if (answer == 2) {
        bibs = validOnlyBibs;
    } else {
        BibListCursor walk = catBibWalk(race, cat);
        for (int bib = NextCatBib(walk); bib != 0; bib = NextCatBib(walk)) bibs.push_back(bib);
    }
    auto log = [&](const std::string& line) { return activity.LogLine(race, line, race.TimerEol); };
    const std::string heading[] = {
        "",
        std::string(31, ' ') + replacePlaceholder(t.ResText(3231), "XcccX", std::to_string(cat)),
        "",
        CatListHeading1,
        CatListHeading2,
        ""};
    // The list's lines reach the log in one pass; the lines logged before a
    // failure were printed too, so they stay.
    auto logList = [&]() -> FileStatus {
        for (const auto& line : heading)
            if (FileStatus st = log(line); !st) return st;
        auto file = leaseRacerFile(race, false);
        if (!file) return file.status();
        // Starts at 6 for the six heading lines. A blank line therefore comes after the first 56
        // racers and then after every 61.
        int counter = 6;
        for (int bib : bibs) {
            if (bib < 1) continue;  // a start-list filler names no racer
            auto racer = file->GetRacerRec(bib);
            if (!racer) return racer.status();
            if (counter >= 62) {
                if (FileStatus st = log(""); !st) return st;
                counter = 1;
            }
            if (FileStatus st = log(catListLine(*racer)); !st) return st;
            ++counter;
        }
        file->close();
        return {};
    };
    guarded::Pass pass;
    const FileStatus logged = logList();
    const FileStatus ended = passEnded(pass.end());
    // The list's failure comes first, with the pass's own message added when that failed too.
    if (!logged) return ended ? logged : FileStatus::failure(logged.message() + "\r\n" + ended.message());
    if (!ended) return ended;
    boxes.ButtonBox(t.ResText(3232), t.ResText(textid::QueryTitle), {}, t.OkayText);
    activity.NewActivityPage();
    return {};
}

}  // namespace vexal
