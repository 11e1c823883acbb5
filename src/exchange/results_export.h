#pragma once
// Sending a race's results to other systems: files of chosen result fields
// (the sibling product's run file among them) and run times written straight
// into a sibling race file.

#include <map>
#include <optional>
#include <string>

#include "common/boxes.h"
#include "exchange/race_header_file.h"
#include "exchange/skel_file.h"
#include "racefiles/racer_rec.h"

namespace vexal {

struct RaceSettings;

// What the results output needs of the program around it.
class ExportServices {
public:
    virtual ~ExportServices() = default;
    // The save dialog: the chosen path, nullopt when cancelled. proposed is
    // the name (or path) filled in.
    virtual std::optional<std::string> saveFile(const std::string& title, const std::string& filter,
                                                const std::string& proposed) = 0;
    // The open dialog for the sibling race file to update.
    virtual std::optional<std::string> openFile(const std::string& title, const std::string& filter,
                                                const std::string& folder) = 0;
    // The operator's field list for a file of chosen fields; "" when cancelled.
    virtual std::string askOutputFields() = 0;
    // Refreshes the live standings of a category (nothing goes out while the
    // race's live link is off). The racers of decided are posted with those
    // records' statuses and run times (what the sibling update worked out),
    // the others as on file.
    virtual void updateStandings(int category, const std::map<int, RacerRec>& decided) = 0;
};

// The run time a racer's result files get for run 1 or 2: worked out from
// the times of day, or, for a run timed by hand or given an equivalent time
// (a time of day missing, the hand-time mark or status "HND"), the stored run
// time: worked from a missing time of day the run would go out empty, and the
// racer's result with it. 0 when there is none.
double exportRunTime(const RacerRec& racer, int run, const RaceSettings& race);

// The bib as the sibling product knows it: without the category's pad,
// right-aligned in 4 characters.
std::string unpaddedBibText(int bib, int pad);

// Sets field 22 (the better counted run) of a sibling racer from the time
// just stored (code 15 or 17 run 1, 16 or 18 run 2) and the other run's time.
void SkelBestRunField(SkelFields& fields, const std::string& timeText, int code);

class ResultsExport {
public:
    // header: the program's one record of the race header file read last.
    ResultsExport(RaceSettings& race, Boxes& boxes, RaceHeaderFileInfo& header, ExportServices& services);
    ExportServices& services() const { return services_; }

    // The discipline-gender-run code ("MS 1"), "" when the operator cancelled.
    std::string AskDiscGender();

    // Writes the chosen fields of the racers of the categories the operator
    // names into one file. fileName: the proposed name in, the chosen path
    // out. True when lines were written.
    bool WriteResultsFile(std::string& fileName, const std::string& fieldList, const std::string& delimiter,
                          const std::string& prefix);

    // Writes the current run's times and statuses of one category into a
    // sibling race file (kept first as ".RBK"). -1 when complete, 0 when
    // refused, cancelled, nothing updated or racers still lack times.
    int UpdateSkelFile();

    // The race header file read last (by an update or a report's pages).
    RaceHeaderFileInfo& header;

private:
    RaceSettings& race_;
    Boxes& boxes_;
    ExportServices& services_;
};

}  // namespace vexal
