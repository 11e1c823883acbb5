/*
 * Drives a timing screen from loading to unloading by plain calls. Load resets the shared run
 * state and leaves a set-up due; the next Timer1 runs it, and once it has succeeded each Timer1
 * runs at most one pass, until Unload clears TimingActive. The board button works beside this: a
 * click flips BoardsOn, then ShowBoardStatus writes the label and blanks the boards to match.
 */
#include "timing/timing_session.h"

#include "common/text_routines.h"

namespace vexal {

// Members are initialised in the order the class declares them: the three references must bind
// before parts is moved from, and p_ must stand ahead of pass_ and setUp_, which are built on it.
TimingSession::TimingSession(TimingParts parts)
    : TimingActive(parts.run.TimingActive),
      grid(parts.screen.grid),
      rows(parts.screen.rows),
      p_(std::move(parts)),
      pass_(p_),
      setUp_(RunSetUpParts{p_, pass_, *this}) {}

// ---- Life of the screen ----

void TimingSession::Load() {
    p_.screen.load();
    setUpFailed_ = 0;
    p_.run.linkDown = false;
    for (std::size_t k = 0; k < 2; ++k) {
        p_.loop.courses[k].FinishArmed = 0;
        p_.loop.courses[k].IgnorePulses = -1;
    }
    p_.loop.ActiveCourse = 1;
    p_.loop.AltHeld = 0;
    setUpPending_ = -1;
    p_.TimingCommand.clear();
    p_.run.PendingDnfBibs.clear();
    pass_.load();
    p_.run.TimingActive = -1;
    // Comes after the course flags are set, since the banners are worked out from them.
    p_.screen.showBanners();
}

void TimingSession::Unload() {
    p_.devices.DeviceIO("TIMER", "", "CLOSE");
    if (p_.boards.BoardsOn == 1) {
        p_.services.blankBoards(1, false);
        p_.boards.BoardsOn = 0;
    }
    p_.live.screenClosed();
    p_.run.TimingActive = 0;
    pass_.holdPasses(false);
    p_.devices.TimerLinkOpen = 0;
}

void TimingSession::Timer1() {
    if (setUpPending_) {
        // A box inside the set-up keeps events running: a tick arriving then
        // must not start a second set-up.
        if (setUpRunning_) return;
        setUpRunning_ = true;
        bool failed = true;
        try {
            failed = setUp_.StartTimingSession();
        } catch (...) {
            // Left set, this flag would turn away every later tick. The set-up stays pending, so
            // the next tick tries it again.
            setUpRunning_ = false;
            throw;
        }
        setUpRunning_ = false;
        if (failed) {
            setUpFailed_ = -1;
            p_.host.exitTimingRace(true);
            return;
        }
        // No return here: the tick that finishes the set-up goes on to the first pass.
        setUpPending_ = 0;
    }
    if (pass_.busy() || !p_.run.TimingActive) return;
    pass_.TimingLoop();
    // Read again because timing may have ended while the pass ran.
    if (p_.run.TimingActive) pass_.logBoardLost();
}

void TimingSession::TimerHeartBeat() {
    p_.screen.heartBeat();
    p_.live.heartbeat();
}

// ---- The board button ----

void TimingSession::ShowBoardStatus(const std::string& state, const std::string& detail, const std::string& prefix) {
    if (!p_.services.boardsConfigured()) return;
    const int inUse = p_.services.boardsInUse();
    const bool any = inUse != 0;
    const std::string name = inUse == 1 ? text(2382) : inUse == 2 ? text(2383) : inUse == 3 ? text(2384) : "";
    const std::string extra = detail.empty() || !p_.boards.BoardsOn ? std::string() : detail + ": " + prefix;
    grid.DisplayButton.text = TrimStr(name + " = " + upperAscii(state) + " " + extra);
    grid.DisplayButton.visible = any;
    if (any && p_.devices.CommsError == 0) {
        // A board with an address for each course is blanked on both.
        const bool perCourse = p_.boards.DspBoard.CourseBoards > 1;
        // Switching off: BoardsOn is 1 only while the blanking calls run, then 0 again.
        if (p_.boards.BoardsOn == 0) {
            p_.boards.BoardsOn = 1;
            const std::string model = TrimStr(p_.boards.DspBoard.Model);
            if (perCourse && (model == "HL980" || model == "HL970")) {
                p_.services.blankBoards(1, false);
                p_.services.blankBoards(2, false);
            } else {
                const bool ok = p_.services.blankBoards(1, false);
                if (!ok && setUpPending_) p_.boards.ClearDisplay1([this] { p_.pulses.saveHeader(Course::Blue); });
            }
            p_.boards.BoardsOn = 0;
        } else if (p_.boards.BoardsOn == 1) {
            if (!p_.services.blankBoards(1, true)) {
                // A board that cannot be reached has said so in its own box:
                // the boards go off and the switch reads OFF, so no tick tries
                // (and tells) again until the operator switches them on.
                p_.boards.BoardsOn = 0;
                grid.DisplayButton.text = TrimStr(name + " = " + upperAscii(std::string("Off")));
            } else if (perCourse) {
                p_.services.blankBoards(2, false);
            }
        }
    }
    // A communication error skips the blanking for one call only; the next call tries again.
    p_.devices.CommsError = 0;
}

void TimingSession::DisplayButtonClick() {
    // BoardsOn changes first because ShowBoardStatus branches on it. If switching on fails there,
    // it is back at 0 and the next click tries on again.
    if (p_.boards.BoardsOn) {
        p_.boards.BoardsOn = 0;
        ShowBoardStatus("Off", "", "");
    } else {
        p_.boards.BoardsOn = 1;
        ShowBoardStatus("On", "", "");
    }
}

}  // namespace vexal
