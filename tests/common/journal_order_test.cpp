// The watch on a timing pass's order of writes, as every test program sets
// it: a record written before the pass's first line in the log is a fault;
// the log first, or an operator's form edit set aside, is not.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

#include "common/guarded_files.h"

namespace vexal::guarded {
namespace {

const std::string kLog = "/race/race.log";
const std::string kRacers = "/race/race.VXL";
const std::string kRace = "/race/race.cfg";

const JournalFiles& files() {
    static const JournalFiles f(kLog, {kRacers, kRace});
    return f;
}

void recordThenLog() {
    const JournalPass pass(files());
    beforeWrite(kRacers);
    beforeWrite(kLog);
}

void formEditThenRecordThenLog() {
    const JournalPass pass(files());
    {
        const JournalPassAside aside;
        beforeWrite(kRace);
    }
    beforeWrite(kRacers);
    beforeWrite(kLog);
}

TEST(JournalOrder, ARecordWrittenBeforeThePassesLineFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(recordThenLog(), "wrote \"/race/race.VXL\" before its lines in the log \"/race/race.log\"");
    // The pass's own write after a form edit set aside is still watched.
    EXPECT_NONFATAL_FAILURE(formEditThenRecordThenLog(), "wrote \"/race/race.VXL\"");
}

TEST(JournalOrder, TheLogFirstAFormEditAsideAndWritesOutsideAPassAreNoFault) {
    {
        const JournalPass pass(files());
        beforeWrite(kLog);
        beforeWrite(kRacers);
        beforeWrite(kRace);
    }
    {
        const JournalPass pass(files());
        {
            const JournalPassAside aside;
            beforeWrite(kRace);
            beforeWrite(kRacers);
        }
        beforeWrite(kLog);
        beforeWrite(kRacers);
    }
    // Outside a pass (the racer editor, an import) nothing is watched, and a
    // file that is none of the pass's records never is.
    beforeWrite(kRacers);
    beforeWrite(kLog);
    {
        const JournalPass pass(files());
        beforeWrite("/race/race.RPT");
        beforeWrite(kLog);
    }
}

}  // namespace
}  // namespace vexal::guarded
