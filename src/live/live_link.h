#pragma once
// The live results link: text frames over one TCP connection to the
// federation's live-timing manager PC while a race is timed. HEARTBEAT every
// 10 s, the ROSTER of a category, its STANDINGS after each finish, and ICONIC
// frames naming the racers between the timing points of the Blue (or only)
// course. The link only sends; a failed link never stops timing: the frame
// is dropped, a flash says so and the timing loop's polls reconnect.
//
// Every text that comes from a racer file or the race set-up goes into a
// frame without "{", "}", CR or LF (they would forge fields or frames), and
// into comma-separated values without ",".
//
// One LiveLink per timing core. It is the live part of the course view (the
// run-list builds and corrections tell it what changed), the pulse routines'
// live link and the timing loop's live results port.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/boxes.h"
#include "common/clock.h"
#include "common/texts.h"
#include "courses/pulse_ports.h"
#include "devices/link.h"
#include "live/live_results_port.h"
#include "racefiles/race_settings.h"
#include "racefiles/racer_rec.h"
#include "ranking/course_view.h"

namespace vexal {

class Ranking;

// Numbered texts of the live link.
namespace livetext {
inline constexpr int ManagerUnreachable = 3701;  // "TCPIP - Communications Error with ..."
inline constexpr int TransmittingNames = 3240;
inline constexpr int NamesLoaded = 3241;  // "< XrrrX >  Racers loaded from Category XcccX to ..."
inline constexpr int NoCodex = 1292;
inline constexpr int ForerunnerCategory = 1293;
inline constexpr int RosterHeading = 4500;
inline constexpr int ConnectFailed = 5404;
inline constexpr int CheckAddress = 5405;
inline constexpr int TimingContinues = 5406;
inline constexpr int SendFailedFlash = 5407;  // the send-error flash
}  // namespace livetext

// Where the send-error flash stands: at the main window's foot, clear of the
// board switch, the top three, the category lines and every course row the
// operator times by; its own X takes it away.
inline constexpr int SendErrorFlashTop = FlashAtFoot;

// --- Frame texts ---

// The text without "{", "}", CR and LF: it cannot open a field or end a frame.
std::string frameText(const std::string& text);
// The same, also without ",": one value of a comma-separated line.
std::string csvValue(const std::string& text);
// csvValue(text) appended to out.
void appendCsvValue(std::string& out, std::string_view text);
// A frame as the manager reads it: one byte per character of the Windows
// code page (1252) the race files use; a character it cannot hold is "?".
std::string frameBytes(std::string_view frame);

// --- Timing points in use (from the channel codes) ---

// Location n: 0 the speed trap SPD0, 1..5 the intermediates INT1..INT5, 6
// the speed trap SPD6. False for any other n.
bool IntermediateUsed(const RaceSettings& race, int n);
// The speed trap after location n (SPD0..SPD6) has a channel.
bool SpeedTrapUsed(const RaceSettings& race, int n);
// The names of the timing points the HEARTBEAT lists: "S0", "I1", "S1" ...
std::vector<std::string> heartbeatPointNames(const RaceSettings& race);

// --- Tables ---

struct LiveBibRec {
    int Blocked = 0;   // the bib's category is not sent
    int Category = 0;  // 0 while not known: readers use CategoryOfBib
    int InStandings = 0;
    int InStandingsRun2 = 0;
};

// One course section as the manager sees it: bibs, trimmed.
struct LiveSectionRec {
    std::string NextBib, LastBib, TrapBib, LeadBib;
    bool operator==(const LiveSectionRec&) const = default;
};

struct LivePointRec {
    std::string Tag, NextBib, LastBib, PointTime, PointTotal, PointRank, PointDiff;
};

// The result being added to a standings list.
struct LiveResultRec {
    std::string Status, Start1, Start2, Bib, Time1, Time2, Total;
};

// One entry of a standings list: columns 1..7 (0 unused).
using StandingsEntry = std::array<std::string, 8>;

// The racer-load wizard the operator sends a category's names from: it is
// hidden (false) while they go out and shown again (true) once their count
// was told.
class RosterWizard {
public:
    virtual ~RosterWizard() = default;
    virtual void showRacerLoadForm(bool shown) = 0;
};

struct LiveParts {
    RaceSettings& race;
    Boxes& boxes;
    Texts& texts;
    const Clock& clock;
    Ranking& ranking;
    // On-course information (sections, points, roster) goes out: the
    // operator's setting, which the limits form changes.
    const bool& sendOnCourseInfo;
    // Each racer's run-1 time, rank and time behind, by bib, as the timing
    // set-up worked them out; the START point shows them in run 2.
    const LiveRankTable& runOne;
    // The socket to the manager: none where the program has no live link
    // (the replay), and then a race that wants one is told it cannot connect.
    Link* socket;
    // What runs the events while the link waits on its socket: none where
    // no event loop runs.
    EventPump* pump;
};

class LiveLink : public PulseLiveLink, public LiveResultsPort {
public:
    explicit LiveLink(LiveParts parts);
    // The manager's port (8888; tests listen on a free one).
    int LivePort = 8888;
    // Sent in the HEARTBEAT ("2.2.13").
    std::string VersionNumber;
    // The bib whose DNQ the racer editor is committing, 0 otherwise: the
    // editor sets and clears it.
    int DnqBib = 0;

    // --- Connection ---
    bool LiveLinkOpen = false;
    // The live link's own error mark; the timer's and boards' flag is never touched.
    int LiveCommsError = 0;
    // Opens the link when the race uses it: true when it is (or was) open.
    bool ConnectLiveLink();
    // Every timing tick: true while open. The 50th closed poll starts a
    // silent reconnection and returns at once; the polls after it look at
    // the connection until it is made (true), fails or has taken
    // ConnectWaitMs, after which the count starts again.
    bool PollLiveLink();
    // A reconnection by the polls is under way.
    bool reconnecting() const { return reconnectSinceMs_.has_value(); }
    void CloseLiveLink();
    // Every 10 ms tick: at most one HEARTBEAT every 10 s (monotonic clock).
    void SendHeartbeat();
    // The send step of every frame; false (flash shown, link marked closed) when it failed.
    bool sendFrame(const std::string& frame);
    // The frame head "{0}NAME{1}time{2}codex".
    std::string frameHead(const std::string& name, const std::string& codex) const;
    // The HEARTBEAT line (CR LF included) for the time text given.
    std::string heartbeatFrame(const std::string& timeText) const;

    // --- Bib table ---
    std::array<LiveBibRec, 1000> LiveBibTable{};
    // The bib counted inside its category ("" for 0).
    std::string LiveBibNumber(const std::string& bibText) const;
    // The bib's category from the table, else from the bib lists.
    int categoryOf(int bib) const;

    // --- Roster ---
    std::string LiveRosterText;
    std::string rosterHeading(const std::string& codex) const;
    // The 14 comma-separated values of one racer (operator: the transmission
    // after a racer load, which never carries run times).
    std::string rosterLine(const RacerRec& racer, int bib, int category, bool operatorSend) const;
    // The line of each bib as the roster last took it, with what it was made
    // from (the racer's fields, or the stamp of his held record): a run-list
    // build that lists an unchanged racer again reuses it.
    struct RosterMemo {
        bool known = false;
        int pad = 0;
        bool run2 = false;
        std::uint64_t stamp = 0;  // the held record the line was made from (0: none)
        // The texts of the record it was made from, as the run's roster
        // fields keep them (when fieldsKnown).
        std::vector<std::string> fields;
        bool fieldsKnown = false;
        std::string line;
    };
    std::vector<RosterMemo> rosterMemo;
    // Appends the head of roster line lineNo; line 1 clears the roster first.
    void startRosterLine(int lineNo);
    // The memo of a bib in the bib table. current: its line was made for the
    // pad and run a line of the category takes now; when not, the memo is
    // set to them and marked unknown until its line is made again.
    RosterMemo& rosterMemoFor(int bib, int category, bool& current);
    // The operator's transmission of a category's names from the racer-load wizard.
    bool TransmitRoster(int category, RosterWizard& loadForm);
    void SendRoster(int category);
    bool SendCurrentRoster();

    // --- Standings ---
    std::map<int, std::vector<StandingsEntry>> StandingsLists;  // by category; entry 0 unused
    LiveResultRec ResultRec;
    std::string StandingsBody;
    std::string LiveCatId;
    void StandingsListCommand(std::vector<StandingsEntry>& list, const std::string& command, int bib);
    bool postResult(std::string stat1, std::string stat2, std::string start1, std::string start2, std::string bibText,
                    std::string time1, std::string time2, std::string total);
    void ResetLiveState();
    // Timing starts: every category's bibs marked and, for every category
    // that is sent, its standings list made afresh from the results on file
    // (nothing goes out: the lists wait for the next STANDINGS frame).
    void seedStandings();
    // The entry of a racer that PostLiveResult would not post, built from
    // his record as timing starts (a racer out of both runs, a run-1 time of
    // an hour or more with a run-2 status ...); true when one was added.
    bool postRecordEntry(int bib, const RacerRec& racer);

    // --- Sections ---
    std::vector<LiveSectionRec> LiveSections;
    bool LiveChanged = false;
    std::string LiveCarryBib;
    void ClearLiveSections();
    bool IsLiveBibBlocked(std::string_view bibText) const;
    std::string SectionLeadBib(int section, const std::string& fallback) const;
    void LivePointPassedImpl(int section, int slot, const std::string& column);

    // --- Points ---
    std::array<LivePointRec, 16> LivePoints{};
    std::array<int, 9> IntPointMap{};
    std::array<int, 9> SpeedPointMap{};
    void MapLivePoints();
    void InitLivePointTags();
    // Every point blank with its tag, and no racer remembered at any.
    void BlankLivePoints();
    static std::string IntermediatePointName(int s) { return s == 0 ? "START" : "I" + std::to_string(s); }
    static std::string SpeedPointName(int s) { return "S" + std::to_string(s); }
    bool IsBibInLiveCategory(const std::string& bibText) const;
    bool TakeLiveChanged();
    void LiveFinishPoint();
    std::string SendIconic(const std::string& bibText);

    // --- The live part of the timing core's course view ---
    int liveCategoryOf(int bib) const;
    void SetLiveCategory(int flag);
    void AddRosterLine(int line, int bib, int category, const RacerRec& racer);
    void AddHeldRosterLine(int line, int bib, int category, const HeldRacerRec& racer);
    void UpdateStandings(int category, int bib);
    // The same, posting the racers of decided with those values in place of
    // their records on file: results worked out (and written elsewhere) that
    // the racer file does not hold.
    void UpdateStandings(int category, int bib, const std::map<int, RacerRec>& decided);
    void setLiveChanged() override { LiveChanged = true; }
    void LiveFalseStart(int section, int slot);

    // --- PulseLiveLink ---
    void LiveRacerAtStart(const std::string& bibText) override;
    void LiveSectionRemove(int section, const std::string& bibText) override;
    void LiveSectionEnter(int section, const std::string& bibText) override;
    void LiveSectionRefresh(int section) override;
    void LiveSectionReorder(int section, int slot, const std::string& direction, bool crossed) override;

    // --- LiveResultsPort (the timing loop) ---
    bool linkOpen() const override { return LiveLinkOpen; }
    bool blocked(int bib) const override;
    bool PostLiveResult(const std::string& stat1, const std::string& stat2, const std::string& start1,
                        const std::string& start2, int bib, const std::string& e1Sec, const std::string& e2Sec,
                        const std::string& total) override;
    void UpdateStandingsList(const std::string& command, int bib) override;
    // Sends the standings of the bib's category; while the link is closed
    // (or when the send fails) the category waits for the link instead.
    void SendStandings(int bib) override;
    // The categories whose standings wait for the link, by number.
    const std::set<int>& standingsDue() const { return standingsDue_; }
    // The whole current standings of every waiting category, once the link
    // is open.
    void sendDueStandings();
    void connectForTiming() override;
    void timingSetUp() override;
    // A link that has come back sends the standings that waited for it.
    void pollLink() override;
    bool beginSections(const std::string& inGateBib) override;
    void LivePointPassed(int section, int slot, const std::string& column) override {
        LivePointPassedImpl(section, slot, column);
    }
    bool takesPoints() const override { return gateOpen() && currentCategorySent(); }
    void LiveSectionPoint(int section) override;
    void endSections(bool changed) override;
    void heartbeat() override { SendHeartbeat(); }
    void screenClosed() override;

private:
    enum class Wait { Open, Failed };
    Wait waitForConnection();
    // Closes the socket and connects it afresh; true once connected.
    bool openSocket();
    void showSendError();
    bool onCourseInfo() const { return p_.sendOnCourseInfo; }
    bool gateOpen() const { return LiveLinkOpen && onCourseInfo(); }
    // The Blue course's current category is sent (codex set, not forerunners).
    bool currentCategorySent() const;
    std::string codexOf(int category) const;
    bool codexSent(int category) const;
    std::string bibAt(int section, int slot) const;
    // The same as a view into the on-course entry (valid until the tables change).
    std::string_view bibViewAt(int section, int slot) const;
    std::string text(int id) const { return p_.texts.ResText(id); }
    std::vector<StandingsEntry>* listOf(int bib);
    std::optional<RacerRec> readRacer(int bib) const;
    // Works out the point at index i of LivePoints from ranking column p
    // (START 0, I<n> 2n + 1, S<n> 2n + 2, FINISH 15); start: the point is
    // the START.
    void setPoint(int i, int p, bool start, std::string_view next, std::string_view last);

    LiveParts p_;
    Link* const socket_;
    EventPump* const pump_;
    int LivePollCount = 0;
    // When the polls' reconnection started (monotonic ms); none while no
    // attempt is under way.
    std::optional<std::int64_t> reconnectSinceMs_;
    // The timing loop polls the link: a closed link is left to its polls.
    bool timingPolls_ = false;
    // Monotonic time before which no HEARTBEAT goes out; none until the first.
    std::optional<std::int64_t> heartbeatDueMs_;
    // The last racer worked out per timing point, by category (0 none).
    std::vector<std::array<int, 16>> LastPointBib;
    // Categories whose standings changed while the link was closed.
    std::set<int> standingsDue_;
    // Builds and sends the STANDINGS frame of a category (its roster first).
    bool sendStandingsOf(int category);
};

}  // namespace vexal
