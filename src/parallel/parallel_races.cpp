/*
 * Gives the race steps their shared file access and the rules for judging and clearing a racer's
 * results. A failed read or write becomes a VexalError with the PathFileAccess number, so the
 * steps built on these helpers need no status checks of their own. Racer records travel as copies:
 * a step reads one, changes it and must write it back for the change to reach the file.
 */
#include "parallel/parallel_races.h"

#include "common/error_state.h"
#include "common/text_routines.h"
#include "racefiles/race_file.h"
#include "racefiles/racer_file.h"

namespace vexal {

// Keeps references only, so all seven objects must outlive this one.
ParallelRaces::ParallelRaces(RaceSettings& race_, Boxes& boxes_, const Clock& clock_, RunLinesOwner& runLines_,
                             ParallelHooks& hooks_, ParallelForms& forms_, LayoutView& layoutView_)
    : race(race_),
      boxes(boxes_),
      clock(clock_),
      runLines(runLines_),
      hooks(hooks_),
      forms(forms_),
      layoutView(layoutView_) {}

std::string ParallelRaces::text(int id) const {
    return boxes.texts().ResText(id);
}
// Serves both as button label and as the text the operator's answer is compared with.
std::string ParallelRaces::yes() const {
    return text(textid::Yes);
}
std::string ParallelRaces::no() const {
    return text(textid::No);
}
std::string ParallelRaces::cancel() const {
    return text(textid::Cancel);
}

// Reached only when the step returned normally; a step that throws leaves wholeStep before this
// call.
void ParallelRaces::endStep(guarded::Pass& pass, const char* where) {
    if (const guarded::PassEnd ended = pass.end(); !ended) throw VexalError(errnum::PathFileAccess, ended.error, where);
}

void ParallelRaces::loadCategory(int cat) {
    // Milliseconds to seconds with the fraction kept: 36000500 becomes 36000.5.
    const double pcSecs = static_cast<double>(clock.now().msOfDay()) / 1000.0;
    auto loaded = LoadRaceHdr(race, cat, Course::Blue, pcSecs);
    if (!loaded) throw VexalError(errnum::PathFileAccess, loaded.message(), "ParallelRaces");
}

// Callers set CurCat[0] first to choose the category stored along with the header.
void ParallelRaces::saveHeader() {
    if (FileStatus st = SaveRaceHdr(race, Course::Blue); !st)
        throw VexalError(errnum::PathFileAccess, st.message(), "ParallelRaces");
}

RacerRec ParallelRaces::readRacer(int bib) const {
    auto racer = ReadRacerRec(race, bib);
    if (!racer) throw VexalError(errnum::PathFileAccess, racer.message(), "ParallelRaces");
    return *racer;
}

void ParallelRaces::writeRacer(int bib, const RacerRec& racer) const {
    if (FileStatus st = WriteRacerRec(race, bib, racer); !st)
        throw VexalError(errnum::PathFileAccess, st.message(), "ParallelRaces");
}

std::vector<RaceListEntry> ParallelRaces::readRaces() const {
    auto races = readRaceList(raceListPath(race.RaceFilePath));
    if (!races) throw VexalError(errnum::PathFileAccess, races.message(), "ParallelRaces");
    return *races;
}

// "1:02.35" passes; "DNF", "-5" and a text with a blank in it do not.
bool isTimeText(const std::string& t) {
    if (t.empty()) return false;
    bool digit = false;
    for (char c : t) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c != ':' && c != '.')
            return false;
    }
    // Separators alone, such as ":", are no time.
    return digit;
}

// Case-sensitive, and a blank status gives false.
bool beginsWithD(const std::string& status) {
    const std::string t = TrimStr(status);
    return !t.empty() && t[0] == 'D';
}

// Changes only the record in memory; Start1 is left as it was.
void clearForNewRound(RacerRec& racer) {
    racer.Start2 = rec::blanks(3);
    racer.S1Tod = racer.F1Tod = racer.S2Tod = racer.F2Tod = -1.0;
    for (std::string* t : {&racer.E1Sec, &racer.E2Sec, &racer.Total}) *t = rec::blanks(9);
    for (std::string* t : {&racer.H1Calc, &racer.H2Calc, &racer.Edit1, &racer.Edit2}) *t = rec::blanks(1);
    for (std::string* t : {&racer.H1STod, &racer.H1FTod, &racer.H2STod, &racer.H2FTod}) *t = rec::blanks(12);
    racer.Stat1 = racer.Stat2 = rec::blanks(3);
    // Every timing point of both runs: a new round starts with no section
    // times at all, whichever run the last round ended in.
    racer.Sect.fill(TimingPoint{});
    racer.Run1Sect.fill(TimingPoint{});
    racer.SumSect.fill(SumPoint{});
    racer.FinFlg = 0;
    racer.FalseStartRun = 0;
}

}  // namespace vexal
