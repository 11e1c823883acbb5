#pragma once
// The racer editor: the operator corrects one racer of the open race, his
// run-1 and run-2 statuses, the start and finish times of day of both runs
// and the section rows (speed traps and intermediates) of one run. Each box
// the operator leaves is checked and what depends on it recomputed (run
// times, total, elapsed, differences, speeds); Okay writes the racer's
// record, re-ranks him, writes the audit lines of the timing log and, while
// a race is timed, brings the course in line: it may put him on course or
// into the finish through a made-up timer line that the timing loop takes
// like a line from the timer.
//
// This is the form's model: the box texts, read-outs, enabled and visible
// flags and every rule. The window (frmEditRacer) only shows the boxes and
// reports focus changes and buttons; tests drive the model directly.
//
// The editor works on its own copy of the racer's record, read when the form
// loads; the commit writes that copy with the edited fields, so a racer the
// timing loop reads meanwhile can never end up under this bib.

#include <array>
#include <string>
#include <vector>

#include "editing/editor_rows.h"
#include "racefiles/racer_rec.h"
#include "timing/timing_core.h"

namespace vexal {

class RacerEditor;

// The four audit lines of one racer field changed in the editor: a row of 38
// asterisks, "*** EDIT BIB " bib and name, "*** RACER RUN " run and field,
// and "*** '" old "' to '" new "'", both values padded or cut to the width:
// 3 for the field "STATUS", else the timer's fraction digits + 9, at least 12.
std::vector<std::string> editAuditLines(int fracLen, const std::string& bib, const std::string& name,
                                        const std::string& run, const std::string& field, const std::string& oldText,
                                        const std::string& newText);

// What the editor hands to the program around it.
class RacerEditorHooks {
public:
    virtual ~RacerEditorHooks() = default;
    // The bib query: the number typed, below 1 for none.
    virtual int askBib(const std::string& header) = 0;
    // Shows the form modally over the editor; returns when it is closed.
    virtual void showForm(RacerEditor& editor) = 0;
    // The live standings of a category rebuilt after an edit (bib given).
    virtual void updateStandings(int category, int bib) = 0;
};

class RacerEditor {
public:
    RacerEditor(TimingEditParts timing, RacerEditorHooks& hooks);
    RacerEditor(const RacerEditor&) = delete;
    RacerEditor& operator=(const RacerEditor&) = delete;

    RacerEditorHooks& hooks;

    // --- Opening ---
    // The "Edit Racers" step and the timing loop's F7 command. lineInHand is
    // the timer line the loop holds for this pass (the command path); the
    // editor is not opened while one waits. A line the commit makes (a start
    // or finish of the edited racer) comes back in it; without lineInHand
    // (the main menu) such a line waits for the loop's next pass.
    void EditRacerFromTiming(std::string* lineInHand = nullptr);

    // --- The form's events ---
    // Form Load: false when the form is unloaded at once (no category,
    // the record could not be read).
    bool FormLoad();
    // A box gets the focus with its text; returns the text it shows then.
    std::string GotFocus(int box, const std::string& text);
    // A box loses the focus: its rule runs on the texts given with setBox.
    void LostFocus(int box);
    // The operator's text in a box.
    void setBox(int box, const std::string& text) { Box[static_cast<std::size_t>(box)] = text; }
    // Okay: the commit; the form is unloaded afterwards.
    void Okay();
    // Cancel and Escape: unloaded, nothing written.
    void Cancel();
    // The buttons got the focus: no return to a box is pending.
    void ButtonGotFocus();
    // The pending return of the focus: the box to focus, -1 for none; the
    // request is cleared.
    int RefocusRacerEdit();
    // The operator clicked a box with the mouse: that is where he goes. A
    // pending return that only leads the keyboard on (the next box after a
    // status, the opening's first box) is dropped; one after a refusal
    // stays, so the refused box is corrected first.
    void BoxClicked();
    bool unloaded() const { return unloaded_; }

    // --- What the form shows ---
    std::array<std::string, kEditBoxCount> Box{};
    std::array<bool, kEditBoxCount> BoxEnabled{};
    std::array<bool, kEditBoxCount> BoxVisible{};
    std::array<std::string, kEditReadoutCount> Readout{};
    std::array<bool, kEditReadoutCount> ReadoutVisible{};
    std::array<bool, kEditLabelCount> LabelVisible{};
    // Twips taken off the bottom of the form for intermediates not in use.
    int LayoutShrink = 0;

    // --- Form data ---
    int Bib2Edit = 0;
    int EditRuns = 1;
    std::string EditCourse = "BLU";
    int RacerCat = 0;
    int CatSwitched = 0;
    int SavedCat = 0;
    int StartPos1 = 0, StartPos2 = 0;
    std::string Start1Text, Start2Text, BibText, NameText, CatText;
    std::string S1TodText, F1TodText, S2TodText, F2TodText;
    std::string Run1Text, Run2Text, TotalText;
    std::string H1CalcText, H2CalcText;
    std::string Stat1Text, Stat2Text;
    std::string Edit1Text, Edit2Text;
    int FinFlgValue = 0;
    int FinishedThisRun = 0;
    std::string OrigS1Tod, OrigF1Tod, OrigS2Tod, OrigF2Tod, OrigTotal;
    std::array<double, 7> OrigSecs{};
    std::string OrigStat1, OrigStat2;
    std::array<std::string, 7> IntTodText, IntSecText, IntDifText, TrapTodText, TrapSpdText;
    std::array<TimingPoint, 7> SavedSect{};
    int S1Changed = 0, S2Changed = 0, F1Changed = 0, F2Changed = 0;
    int S1Logged = 0, S2Logged = 0, F1Logged = 0, F2Logged = 0;
    int ChangeSeen = 0;
    int PendingGroup = 0;
    bool StatusReplaced = false;

    // --- The editor's own state while a race runs ---
    int RacerEditOpen = 0;
    int RefocusPending = 0;
    int RefocusField = 0;
    // The pending return follows a refusal: the rule of the box just left
    // showed a message (the box holds a text that was refused or put back).
    // A return without one only leads the keyboard on to the next box.
    bool RefocusAfterMessage = false;
    // Bib of the racer being edited when his run-2 status is "DNQ": the live
    // link's, which posts that racer's standings by his run-1 time.
    int& DnqBib;

    // The racer record as the editor holds it.
    const RacerRec& racer() const { return racer_; }
    // A timer channel has a code (SPD0, INT1..5, SPD6): the run-2 question
    // about which run's section data to edit.
    // The course a category runs on in the current run: "BLU" or "RED".

    // --- Record mapping (exposed for the tests of the rows) ---
    void LoadIntermediates();
    void StoreIntermediates();
    void TrackTodChange(int firstBox);
    void LogTimeEdits(int skipBox);

private:
    // Field-exit rules.
    void statusRule1(int& focus);
    void statusRule2(int& focus);
    void start1Rule(int& focus);
    void finish1Rule(int& focus);
    void start2Rule(int& focus);
    void finish2Rule(int& focus);
    void trapEndRule(int first, int section);
    void intervalRule(int n);
    void trapRule(int n);
    // The tests of a start or finish change while the timer link is open;
    // false ends the rule.
    enum class TodGroup { Start1, Finish1, Start2, Finish2 };
    bool linkTests(TodGroup g, int& focus);
    void totalWithRun2(double r1);
    void penaltyRun1(double r2);

    // The commit.
    bool nothingToCommit() const;
    void fillRecord();
    // The on-course questions, asked before anything is written: their
    // answers, and the start or finish the racer is given, go to the log
    // with the edit's lines.
    void askCourseMoves();
    // Where the racer stands on his course (slot 0: not on course) and the
    // current run's start and finish, as edited and as loaded (0: none).
    struct CommitPlace {
        int section = 0, slot = 0;
        double start = 0, finish = 0, start0 = 0, finish0 = 0;
    };
    CommitPlace commitPlace();
    void onCourseMoves();
    // The lines of the racer's run the commit logs (none when his total
    // stayed, or when a start or finish line waits for the loop, which logs
    // them), and his run as the last finishers show it: its time, or the
    // status that ended it.
    std::vector<std::string> rerankLines() const;
    std::string shownRunText() const;
    // Whether the commit's writes and moves leave the run lines as they
    // are before his record is written (they then go with the edit's).
    bool runLinesKnownBeforeWrite();
    void rerank();
    void closeForm();
    void formUnload();

    // Helpers.
    void mapChannelRows(const std::string& keyword, bool visible, bool enabled);
    void showIntermediateRow(int section);
    void splitToBoxes(int first, const std::string& time);
    std::string joinBoxes(int first) const;
    double runTime(const std::string& start, const std::string& finish);
    std::string runText(double seconds) const;
    std::string speedText(double speed) const;
    void showEndSpeed(int section, const std::string& reference);
    void settleRun2(int box, const std::string& tod);
    const std::string& runStart(int run) const { return run == 2 ? S2TodText : S1TodText; }
    const std::string& runFinish(int run) const { return run == 2 ? F2TodText : F1TodText; }
    void logStatus(const std::string& run, const std::string& oldStatus, const std::string& newStatus);
    void LogEdit(const std::string& run, const std::string& field, const std::string& oldText,
                 const std::string& newText);
    void logLine(const std::string& text);
    // The edits' audit lines go to the log when Okay stores the racer.
    void writeEdits();
    void showText(int textId, const std::string& status = {});
    std::string text(int id) const;
    bool linkOpen() const;
    Course course() const { return EditCourse == "BLU" ? Course::Blue : Course::Red; }
    std::size_t courseSlot() const { return static_cast<std::size_t>(courseIndex(course())); }
    double timerNow() const;

    TimingEditParts timing_;
    // What timing keeps of each course: the commit changes it through its
    // operations.
    CourseTimings& courses_;
    RaceSettings& race_;
    RacerRec racer_;
    std::string madeLine_;
    // The operator's answers to "Put Racer On Course" and "Place Racer in
    // FINISH" in this commit.
    bool putOn_ = false, toFinish_ = false;
    // The commit left a finish line for the loop.
    bool madeFinish_ = false;
    // The run lines went to the log with the edit's, before his record.
    bool runLinesLogged_ = false;
    // Audit lines of the edits the boxes took in, held until Okay stores
    // them: a Cancel leaves the racer and the log as they were.
    std::vector<std::string> edits_;
    bool unloaded_ = true;
};

}  // namespace vexal
