#pragma once
// The timing log's lines of a racer's run: "XbbbX -- Run 1 Time: XtttX",
// and in run 2 "Run 2 Time: XtttX" below it (then his total). A finish
// writes them with the run time, a DNS or DNF with the status, each pass
// as it takes the racer (the ghost racer's DNF too, with bib "000"). The
// log is the only place that keeps the order in which the course took its
// finishers and status rows: a run continued after a stop reads it back
// from these lines.

#include <string>
#include <vector>

#include "common/texts.h"

namespace vexal {

// The run-1 line: the racer's bib as the log writes it and his run 1 as
// shown (a time or a status).
std::string runOneLogLine(const Texts& texts, const std::string& bibText, const std::string& shown);
// The run-2 line below it, indented as the log indents it.
std::string runTwoLogLine(const Texts& texts, const std::string& shown);

// One racer's run as the log took it.
struct LoggedRun {
    int bib = 0;        // 0 the ghost racer of a parallel heat, whose DNF is logged too
    int run = 1;        // a run-1 line alone is run 1; with a run-2 line below, run 2
    std::string shown;  // the run's time or status as written
};

// The runs the lines hold, in the lines' order.
std::vector<LoggedRun> readLoggedRuns(const Texts& texts, const std::vector<std::string>& lines);

}  // namespace vexal
