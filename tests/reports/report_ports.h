#pragma once
// The ports and objects every report needs, over a race in a temporary
// folder: scripted boxes and clock, settings in memory, a report writer that
// never asks for printer margins, over a race header file with empty lines,
// and the report frame over the race.

#include "common/error_state.h"
#include "common/page_writer.h"
#include "common/texts.h"
#include "racefiles/race_settings.h"
#include "reports/report_frame.h"
#include "support/fixed_header.h"
#include "support/memory_settings.h"
#include "support/recorded_report_windows.h"
#include "support/scripted_clock.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace vexal::test {

struct ReportPorts {
    TempDir dir;
    ScriptedUi ui;
    MemorySettings store;
    ScriptedClock clock;
    ErrorState errors;
    Texts texts{ui, store};
    Boxes boxes{ui, texts, errors};
    FixedHeader raceHeader;
    ReportWriter writer{store, [] { return true; }, raceHeader};
    RaceSettings race;
    RecordedReportWindows windows;
    UtilityReports util{race, boxes, clock, writer, windows};
};

}  // namespace vexal::test
