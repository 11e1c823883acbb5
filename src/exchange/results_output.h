#pragma once
// The rules of the results output form ("Output Race Results"): the
// sibling product's run file, a direct update of a sibling race file, a file
// of chosen fields, and the Special Olympics GMS results file of a category.

#include <string>

#include "common/boxes.h"
#include "common/clock.h"
#include "exchange/results_export.h"

namespace vexal {

struct RaceSettings;

namespace outputoption {
inline constexpr int RunFile = 0;
inline constexpr int SiblingUpdate = 1;
inline constexpr int ChosenFields = 2;
inline constexpr int Gms = 3;
}  // namespace outputoption

class ResultsOutput {
public:
    ResultsOutput(RaceSettings& race, Boxes& boxes, ResultsExport& exporter, const Clock& clock);

    // The race's folder holds a GMS database: the GMS option is offered (and chosen first).
    bool gmsOffered() const;
    // The race file's name without folder and extension.
    std::string raceName() const;

    // Carries out the chosen output (-1 none); the form unloads afterwards.
    void Okay(int option);

    // The GMS score of a racer: run 1, or both runs, in seconds, with 3600
    // for a run with a "D" status, right-aligned in 8 with two decimals.
    static std::string gmsScore(const RacerRec& racer, int curRun);

private:
    void complete();
    void runFile();
    void gmsResults();

    RaceSettings& race_;
    Boxes& boxes_;
    ResultsExport& exporter_;
    const Clock& clock_;
};

}  // namespace vexal
