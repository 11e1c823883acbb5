#pragma once
// Every name the program writes, appends to, replaces or copies beside a race
// (and the few it writes elsewhere), each with its one owner. A writer takes
// its file's extension from here and from nowhere else; two owners never
// share a name, so that one writer can never replace what another keeps
// (the ski cross ladder's control file and the timing's answers once did).
// The tests plant a link, a second name, a FIFO and a folder at the names
// this list holds: a file added here is tried with the others.

#include <array>
#include <string_view>

namespace vexal::written {

// Who writes the file (the subsystem whose routines own its layout).
enum class Owner {
    RaceFiles,  // the race file, the racer file and their companions
    Timing,     // the timing screen's own files
    Reports,    // the timing log, report files and printed documents
    Ranking,    // the run-2 start order
    Shell,      // run control's copies of a race
    Parallel,   // the round robin of a parallel race
    SkiCross,   // the ski cross ladder's files
    Exchange,   // files exchanged with other programs: results, GMS tables
    Guarded,    // the guarded access's own temporaries
    Platform,   // the sound cache
};

// How the file's name is made from the race's (or another file's) name.
enum class Form {
    Sibling,    // the race file's name with this extension: Slalom.VXL
    Suffixed,   // the race's name up to its first ".", a suffix, this extension
    Companion,  // another file's name (a ladder, a chosen file) with this extension
    Trailing,   // a file's whole name followed by these characters (temporaries, journals)
    Elsewhere,  // a file in a folder of the program's own, never beside a race
};

struct Name {
    std::string_view what;  // in words, as messages name it
    std::string_view ext;   // the extension (or the trailing characters)
    Owner owner;
    Form form;
    // One of the race's own files, named as the race is: written only in
    // passes, through the race's pass journal (common/pass_journal.h).
    bool kept = false;
};

// --- Siblings of the race file: the race's file set and the files beside it.
inline constexpr Name RaceFile{"race file", "cfg", Owner::RaceFiles, Form::Sibling, true};
inline constexpr Name RacerFile{"racer file", "VXL", Owner::RaceFiles, Form::Sibling, true};
// The racer file as it was before an older version was converted; it lasts
// only as long as the conversion.
inline constexpr Name RacerFileBackup{"racer file backup", "OLD", Owner::RaceFiles, Form::Sibling};
// The race file as it was before an older version was converted, under the
// tag of that version ("V000" for a file without one, "V009" ...): the ".V0"
// and the version's number. It lasts only as long as the conversion.
inline constexpr Name RaceFileBackup{"race file backup", "V0", Owner::RaceFiles, Form::Sibling};
inline constexpr Name PairingFile{"pairing file", "PRS", Owner::RaceFiles, Form::Sibling, true};
inline constexpr Name RaceList{"race list", "PAR", Owner::RaceFiles, Form::Sibling, true};
inline constexpr Name TimingLog{"timing log", "log", Owner::Reports, Form::Sibling, true};
// The operator's answers the timing keeps with the race (lines of channels the
// race does not use); replaced whole through a temporary when answered. A name
// of its own: nothing else is ever kept in it.
inline constexpr Name TimingAnswers{"timing answers", "VXA", Owner::Timing, Form::Sibling, true};
// The ski cross ladder's control file of a qualification race.
inline constexpr Name LadderControl{"ladder control file", "ini", Owner::SkiCross, Form::Sibling, true};
inline constexpr Name Run2OrderBackup{"run-2 start order backup", "CAT", Owner::Ranking, Form::Sibling, true};
inline constexpr Name Qualifiers{"round robin qualifiers", "QFY", Owner::Parallel, Form::Sibling, true};
// Named to the operator as a report's output file when its categories are
// asked, and copied with the race's file set: the name is the report's.
inline constexpr Name EetOutput{"EET calculation output", "EET", Owner::Reports, Form::Sibling};
inline constexpr Name FinishOrderOutput{"finish order output", "RPT", Owner::Reports, Form::Sibling};
inline constexpr Name AnalysisOutput{"competitor analysis output", "ANA", Owner::Reports, Form::Sibling};
// Report files named after the race by their kind.
inline constexpr Name EetReportRun1{"EET report of run 1", "EE1", Owner::Reports, Form::Sibling};
inline constexpr Name EetReportRun2{"EET report of run 2", "EE2", Owner::Reports, Form::Sibling};
inline constexpr Name OtherReport{"report", "TMP", Owner::Reports, Form::Sibling};
inline constexpr Name CalculationReport{"calculation report", "CLC", Owner::Reports, Form::Sibling};
inline constexpr Name StartListRun1{"start list of run 1", "RN1", Owner::Reports, Form::Sibling};
inline constexpr Name StartListRun2{"start list of run 2", "RN2", Owner::Reports, Form::Sibling};
inline constexpr Name OfficialResults{"official results", "OFC", Owner::Reports, Form::Sibling};
inline constexpr Name UnofficialResults{"unofficial results", "UFC", Owner::Reports, Form::Sibling};
inline constexpr Name RacerList{"racer list", "LST", Owner::Reports, Form::Sibling};
inline constexpr Name PointsReport{"points report", "PTS", Owner::Reports, Form::Sibling};
inline constexpr Name Labels{"labels", "LBL", Owner::Reports, Form::Sibling};
inline constexpr Name ShadowList{"shadow list", "SDW", Owner::Reports, Form::Sibling};
inline constexpr Name SummaryReport{"summary report", "SMF", Owner::Reports, Form::Sibling};
inline constexpr Name RacerCards{"racer cards", "CRD", Owner::Reports, Form::Sibling};
inline constexpr Name TeamResults{"team results", "TRN", Owner::Reports, Form::Sibling};

// --- Named after the race with a suffix.
// The analysis and finish order reports: "Slalom_Analysis 1 R1.RTF".
inline constexpr Name SuffixedReport{"report", "RTF", Owner::Reports, Form::Suffixed};
// A printed copy of the timing log (a report kind no menu asks for today).
inline constexpr Name LogReport{"log report", "LOG", Owner::Reports, Form::Suffixed};
// One GMS table per category: "Slalom-C3.GMS".
inline constexpr Name GmsTable{"GMS table", "GMS", Owner::Exchange, Form::Suffixed};
// The results of a run for the results programs: "Slalom R Run1.dat" and
// "Slalom Final Run 1.csv"; the results export gives a chosen name without
// an extension the same ones.
inline constexpr Name RunOutput{"run output file", "dat", Owner::Exchange, Form::Suffixed};
inline constexpr Name ResultsText{"results file", "csv", Owner::Exchange, Form::Suffixed};

// --- Named after another file.
// The sibling product's race file, updated in place after a backup.
inline constexpr Name SkelRaceBackup{"sibling race file backup", "RBK", Owner::Exchange, Form::Companion};
// The ski cross ladder: the input from the sibling product (or built from a
// race: its ladder name and the gender letter before "RC"), the ladder file
// in the race folder, the output the sibling product reads back.
// A ladder input built from a race: the gender letter of the race's header
// followed by these ("MRC", "FRC"), as the sibling product names its own.
inline constexpr Name LadderInput{"ladder input", "RC", Owner::SkiCross, Form::Companion};
inline constexpr Name MensLadder{"mens ladder file", "MLD", Owner::SkiCross, Form::Companion, true};
inline constexpr Name LadiesLadder{"ladies ladder file", "FLD", Owner::SkiCross, Form::Companion, true};
inline constexpr Name MensLadderOutput{"mens ladder output", "MdL", Owner::SkiCross, Form::Companion};
inline constexpr Name LadiesLadderOutput{"ladies ladder output", "FdL", Owner::SkiCross, Form::Companion};
inline constexpr Name LadderPrint{"ladder print file", "rpf", Owner::SkiCross, Form::Companion};
inline constexpr Name LadderOrder{"ladder order report", "ord", Owner::SkiCross, Form::Companion};
inline constexpr Name LadderPage{"ladder report page", "HTML", Owner::SkiCross, Form::Companion};
// A printed document kept as PDF (a report, the ladder's pages).
inline constexpr Name PrintedPdf{"PDF document", "pdf", Owner::Reports, Form::Companion};

// The journal of a race's passes: what the pass being ended writes, on the
// disk before any of the race's files changes (common/pass_journal.h).
inline constexpr Name PassJournal{"pass journal", "VXJ", Owner::Guarded, Form::Sibling};

// --- Temporaries and journals: a file's whole name and these characters.
inline constexpr Name Replacement{"replacement being written", ".tmp~", Owner::Guarded, Form::Trailing};
inline constexpr Name RaceCopyTemp{"race copy being written", ".copying", Owner::Shell, Form::Trailing};
inline constexpr Name RecordsTemp{"records being written", ".writing", Owner::RaceFiles, Form::Trailing};
inline constexpr Name SkelUpdateTemp{"sibling file being written", ".tmp", Owner::Exchange, Form::Trailing};
// SQLite's journals of a GMS table: only ever beside its working copy, in a
// folder of the program's own, never beside the race.
inline constexpr Name GmsJournal{"GMS table journal", "-journal", Owner::Exchange, Form::Elsewhere};
inline constexpr Name GmsWriteAhead{"GMS table write-ahead log", "-wal", Owner::Exchange, Form::Elsewhere};
inline constexpr Name GmsSharedMemory{"GMS table shared memory", "-shm", Owner::Exchange, Form::Elsewhere};
inline constexpr Name SoundTemp{"sound being written", ".part", Owner::Platform, Form::Trailing};

// --- In the program's own folders.
inline constexpr Name SoundFile{"sound file", "wav", Owner::Platform, Form::Elsewhere};

// Every name above, for the check that no two owners share one and for the
// tests that plant things at them.
inline constexpr std::array All{
    RaceFile,        RacerFile,         RacerFileBackup,   RaceFileBackup,   PairingFile,
    RaceList,        TimingLog,         TimingAnswers,     LadderControl,    Run2OrderBackup,
    Qualifiers,      EetOutput,         FinishOrderOutput, AnalysisOutput,   EetReportRun1,
    EetReportRun2,   OtherReport,       CalculationReport, StartListRun1,    StartListRun2,
    OfficialResults, UnofficialResults, RacerList,         PointsReport,     Labels,
    ShadowList,      SummaryReport,     RacerCards,        TeamResults,      SuffixedReport,
    LogReport,       GmsTable,          RunOutput,         ResultsText,      SkelRaceBackup,
    LadderInput,     MensLadder,        LadiesLadder,      MensLadderOutput, LadiesLadderOutput,
    LadderPrint,     LadderOrder,       LadderPage,        PrintedPdf,       Replacement,
    RaceCopyTemp,    RecordsTemp,       SkelUpdateTemp,    GmsJournal,       GmsWriteAhead,
    GmsSharedMemory, SoundTemp,         SoundFile,         PassJournal};

// Every name a race's timing writes, appends to or holds open for writing
// from the timer's lines alone (the timing answers are written when the
// operator answers a question).
inline constexpr std::array BesideTheRace{RaceFile, RacerFile, TimingLog};

}  // namespace vexal::written
