#pragma once
// The knock-out phase of a ski cross race: the Mens and Ladies ladders of a
// pair of qualification races, their control files, the ladder input from
// and output to the sibling product, the ladder screen's commands (showing a
// ladder, processing rounds, the finish order, the print-out) and the heat
// result entry. The ladder file is the store of record: every change is
// written at once and the heat tables are read back from it.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/boxes.h"
#include "common/settings_store.h"
#include "racefiles/race_settings.h"
#include "skicross/ladder_file.h"
#include "skicross/ladder_rules.h"
#include "skicross/sx_ladder.h"

namespace vexal {

// One racer slot of a heat as the ladder screen holds it.
struct HeatSlotRec {
    std::string Rank, Bib, Place, Stat;
    int Colour = 0;
    std::string FinalPlace, StartSlot, HeatSlot, NextSlot;
    std::string Name, Nation, Division;
};

// One gender's ladder on the screen.
struct LadderHeats {
    std::vector<std::vector<HeatSlotRec>> heats;  // [heat 0..16][slot 0..RacersPerHeat]
    std::array<bool, 17> entered{};
    std::array<bool, 17> filled{};
    bool complete = false;
};

// Makes the PDF of the print-out from its HTML file and waits for it.
class PdfConverter {
public:
    virtual ~PdfConverter() = default;
    // True when the converter ended well and wrote the PDF; error says why not.
    virtual bool convert(const std::string& htmlPath, const std::string& pdfPath, std::string& error) = 0;
};

// What the ladder needs of the rest of the program.
class SkiCrossPorts {
public:
    virtual ~SkiCrossPorts() = default;
    // File dialogs: the chosen path, nullopt on Cancel.
    virtual std::optional<std::string> openFile(const std::string& title, const std::string& filter,
                                                const std::string& folder) = 0;
    virtual std::optional<std::string> saveFile(const std::string& title, const std::string& filter,
                                                const std::string& folder) = 0;
    // The other qualification race: an open dialog that also takes the
    // name of a race not made yet.
    virtual std::optional<std::string> openRaceFile(const std::string& title, const std::string& filter,
                                                    const std::string& folder) = 0;
    virtual void refreshMenuState() = 0;
    // Creates a missing qualification race (the race choice's "Ldr Race"
    // for RaceFilePath), after the ladder screen and the main menu are unloaded.
    virtual void createQualificationRace() = 0;
    virtual void viewReport(const std::string& path) = 0;
    // The timing log's activity output: the question where activity goes,
    // whether the race's timing log is held open, closing it, and one line.
    virtual bool chooseActivityOutput() = 0;
    virtual bool activityOpen() = 0;
    virtual void closeActivity() = 0;
    virtual void logLine(const std::string& line) = 0;
    // Opens a file in the desktop's viewer.
    virtual bool openFile2View(const std::string& path) = 0;
    // Makes the PDF of the print-out.
    virtual PdfConverter& converter() = 0;
    // A folder the operator picks, starting from and kept under the "Paths"
    // settings key given; "" when none is chosen.
    virtual std::string pickFolder(const std::string& title, const std::string& pattern, const std::string& key) = 0;
    // The progress window: shown or moved to value of maximum with the
    // text of a number, and closed.
    virtual void showProgress(int value, int maximum, int textNo) = 0;
    virtual void closeProgress() = 0;
};

// A row of the heat entry panel.
struct EntryRow {
    int slot = 0;  // the heat's slot the row shows
    std::string rank, bib, name, pos, stat;
};

class ReportHeaderSource;

class SkiCross {
public:
    SkiCross(RaceSettings& race, Boxes& boxes, SettingsStore& settings, SkiCrossPorts& ports,
             ReportHeaderSource& reportHeader, std::string programFolder);

    RaceSettings& race;
    Boxes& boxes;
    SettingsStore& settings;
    SkiCrossPorts& ports;
    // The race header file's lines, for the finish-order print-out's writer.
    ReportHeaderSource& reportHeader;
    std::string programFolder;
    std::string VersionText;

    // ---- State ----
    std::string MensLadderFile, LadiesLadderFile;
    std::string MensLadderFileAtChoice, LadiesLadderFileAtChoice;
    bool MensActive = false, LadiesActive = false;
    int LadderFieldSize = 0;
    LadderHeats Mens, Ladies;
    bool LadderScreenUp = false;
    // The screen as the form shows it.
    bool bracketVisible = false;
    std::string ladderTitle;
    std::array<bool, 5> procVisible{};  // 1..4
    bool finishOrderVisible = false;
    std::string finishOrderText;
    std::string HeatPairTitle;
    // The heat entry panel.
    bool HeatEntryOpen = false;
    int EntryHeat = 0;
    std::vector<int> EntryPositions;  // 1..RacersPerHeat
    std::vector<EntryRow> entryRows;  // 1..RacersPerHeat
    int SelectedEntryRow = 0;
    std::string entryTitle;

    // ---- Opening a ladder ----
    // What ReadLadderControl gives when its control file names a path outside
    // the race's folder: the operator was told, nothing was taken from it.
    static inline const std::string ControlRefused = "Refused";
    std::string ReadLadderControl(const std::string& racePath, std::string& ownControl, std::string& otherControl);
    void WriteLadderControl(const std::string& firstControl, const std::string& secondControl);
    bool OpenQualificationRaces(const std::string& gender);
    bool LoadLadderInput(const std::string& raceFolder, const std::string& gender);
    bool SaveLadderOutput(const std::string& ladderFile);
    void LoadHeats(bool ladies);
    // The rows of one heat for the heat-pair view: columns 1..8 rank, bib,
    // nation, division, name, place, status, colour; sorted by place.
    TextTable SortedHeatRows(const LadderHeats& table, int heat) const;
    // The heat-pair view's rows (upper heat then lower heat), columns 1..7.
    std::vector<std::array<std::string, 8>> HeatPairRows(int top, int bottom) const;

    // ---- The ladder screen ----
    void ShowLadderScreen();
    void ShowLadder(bool ladies);  // "Process Ladies Race" / "Process Mens Race"
    void ProcessRound(int index);
    // A press on a heat button: the pair's heats (the title is set).
    std::pair<int, int> HeatPress(int index);
    void PrintLadder();
    void PrintFinishOrderCmd();
    void SkelLoad(int index);  // 1 Ladies, 2 Mens
    void SkelOut(int index);
    void ExitLadder();
    bool heatEnabled(int heat) const;
    int racersPerHeat() const { return RacersPerHeat(LadderFieldSize); }
    const LadderHeats& active() const { return LadiesActive ? Ladies : Mens; }
    LadderHeats& active() { return LadiesActive ? Ladies : Mens; }
    const std::string& activeFile() const { return LadiesActive ? LadiesLadderFile : MensLadderFile; }

    // ---- Finish order and print-out ----
    void ShowLadderResults(const std::string& ladderFile);
    void PrintFinishOrder(const std::string& ladderFile);
    // The HTML and the PDF of a ladder file; false (with a message shown) when
    // the PDF could not be made.
    bool PrintLadderFile(const std::string& fileName);
    SXLadder LadderToPrint;

    // ---- Ladder from a qualification race ----
    // The qualification race in the sibling product: the path of its race
    // file without the extension. Its header file ("HDR") gives the
    // discipline, the gender and the page lines; its race file ("rcr") the
    // racers with their ranks and seeded slots; its name ends the ladder's
    // texts.
    std::string ReportBaseName;
    // False after a build that found a racer without a seeded slot.
    bool LadderBuildOk = true;
    // The ladder's text lines 1..10 of the last build: page header lines,
    // footer lines, the program's version and the race's name.
    std::array<std::string, 11> LadderPrintTexts;
    // Builds the ladder of the race's racers, filled up with empty seeds to
    // a field of 8, 16 or 32: into LadderToPrint (inMemory), or as a ladder
    // input file written in a folder the operator picks. ladderName: the
    // gender letter and the field size ("M16"); blank lets the racers'
    // slots decide (or the operator when none does), and it is set. True
    // when a ladder was built.
    bool BuildLadderFromRace(bool inMemory, std::string& ladderName);
    // The print-out of the ladder built in memory from the qualification
    // race; nothing is printed when no ladder was built.
    bool PrintLadderMemory();

    // ---- Heat result entry ----
    void OpenHeat(int index);
    // kind "POS", "DNF", "DSQ", "DNS"; place as the menu gives it; closest:
    // "Closest to finish" (true) or "Next closest" (false, DNF and DSQ).
    bool ResultCommand(const std::string& kind, int place, bool closest);
    void ClearRow();
    void SaveHeat();
    void CancelEntry();
    // Rules of one result.
    bool SetHeatPosition(int row, const std::string& kind, int& position, bool closest);
    bool CheckClosestToFinish(const std::string& kind, int& position, bool closest);
    int CountStatus(const std::string& kind, int& count) const;
    bool AssignHeatPosition(int row, int position);
    static int ReverseFinishPos(int index) { return index >= 1 && index <= 6 ? 7 - index : 0; }
    bool ConfirmReprocessRound(int round);

    std::string text(int id) const;
    void message(const std::string& prompt, int title = 1101);
    // Whether a write to the ladder file went through; when it did not, the
    // operator is told why and the caller stops the step it was taking.
    bool ladderWritten(const FileStatus& status);
    // One of the operator's steps over a ladder's records (a heat saved, a
    // round processed), in a pass of its own: on the disk whole, or not at
    // all when a write of it fails (step returns false, having said why) or
    // the pass cannot be ended (said as a failed write is).
    bool ladderStep(const std::function<bool()>& step);
    // The finish order of a complete ladder, each racer's overall place
    // written into the ladder file as it is shown: a step of its own.
    bool finishOrderPlaced(const std::string& ladderFile, FinishOrderTable& table);
    // Lines of the activity log, in one pass.
    void logLines(const std::vector<std::string>& lines);

private:
    void refreshUnlessScreen();
    // The HTML and PDF of LadderToPrint, named from base; the PDF is shown.
    bool makeLadderPdf(const std::string& base);
    void HeaderFromMemory();
    bool sixRacerLadderRefused(const std::string& ladderFile);
};

}  // namespace vexal
