#pragma once
// A race opened by any road (the race choice, a continued run, the replay,
// a utility) first settles its pass journal (common/pass_journal.h): the
// last step a stop cut after its journal was on the disk is finished, one
// cut before is dropped, and the race's timing log says which. A journal that
// is none of the race's refuses the race, naming it: nothing of it is read or
// written until the journal is taken away.

#include <string>

#include "racefiles/file_result.h"

namespace vexal {

class Texts;

// The log's lines that tell what became of a journal ("" for none).
std::string journalLogLine(const Texts& texts, int found, const std::string& journal);

// Settles the journal of the race whose file is raceFile; a failure when the
// journal refuses the race, or when a finish or a drop could not be said in
// its log (the race itself is whole then).
FileStatus settleRaceJournal(const std::string& raceFile, const Texts& texts);

}  // namespace vexal
