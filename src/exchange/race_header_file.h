#pragma once
// The race header file of a sibling race (the race file's name with the
// extension "HDR"): 65-character records without line ends. The records
// before the data line (the first beginning "XXX", else the last record)
// are the page header lines, those after it the page footer lines; the data
// line gives the race's discipline (characters 47-48) and gender (49).

#include <string>

#include "common/boxes.h"
#include "common/page_writer.h"

namespace vexal {

struct RaceHeaderFileInfo {
    ReportHeaderLines lines;    // PageHeaderLines 1..5, PageFooterLines 1..4
    std::string HdrDiscipline;  // as written: " S", "GS" ...
    std::string HdrGender;      // one letter
};

// Reads the header file into info: -1 when it held at least one record, 0
// when it is missing or empty (nothing is created). Its records are its
// length in 65-byte records rounded to the nearest whole one. Lines the file
// does not supply keep their values; records beyond the five header or four
// footer lines are left out. A file that cannot be read, or is no race
// header file (characters that are no text in its records, no known
// discipline or gender on a data line marked "XXX", far too many records),
// throws std::runtime_error naming the file and changes nothing in info.
int ReadRaceHeaderFile(const std::string& path, RaceHeaderFileInfo& info);

// The page writer's header lines from a race's header file: text 2934 when
// there is none.
class RaceHeaderLinesSource : public ReportHeaderSource {
public:
    // last: the program's one record of the race header file read last.
    RaceHeaderLinesSource(Boxes& boxes, RaceHeaderFileInfo& last) : last(last), boxes_(boxes) {}
    bool readReportHeader(const std::string& headerPath, ReportHeaderLines& lines) override;
    // The discipline and gender of the last file read.
    RaceHeaderFileInfo& last;

private:
    Boxes& boxes_;
};

}  // namespace vexal
