#pragma once
// A live results port that keeps every call of the timing loop for a test to
// read, with the link's answers set by the test.

#include <string>
#include <vector>

#include "live/live_results_port.h"

namespace vexal {

// No live link runs: it stays closed, takes nothing and sends nothing, so
// every call but the answers does nothing.
class ClosedLiveResults : public LiveResultsPort {
public:
    bool linkOpen() const override { return false; }
    bool blocked(int) const override { return false; }
    bool PostLiveResult(const std::string&, const std::string&, const std::string&, const std::string&, int,
                        const std::string&, const std::string&, const std::string&) override {
        return false;
    }
    void UpdateStandingsList(const std::string&, int) override {}
    void SendStandings(int) override {}
    void connectForTiming() override {}
    void timingSetUp() override {}
    void pollLink() override {}
    bool beginSections(const std::string&) override { return false; }
    void LivePointPassed(int, int, const std::string&) override {}
    bool takesPoints() const override { return false; }
    void LiveSectionPoint(int) override {}
    void endSections(bool) override {}
    void LiveRacerAtStart(const std::string&) override {}
    void LiveFinishPoint() override {}
    void setLiveChanged() override {}
    void heartbeat() override {}
    void screenClosed() override {}
};

// The timing screen's own link is not this one: the set-up, the sections
// and the heartbeat are left to the closed link's bodies and not recorded.
class RecordingLiveResults : public ClosedLiveResults {
public:
    bool open = false;
    bool postOk = true;
    std::vector<int> blockedBibs;
    // One text per call: "POST 12", "SRT 12", "STANDINGS 12".
    std::vector<std::string> calls;

    bool linkOpen() const override { return open; }
    bool blocked(int bib) const override {
        for (int b : blockedBibs)
            if (b == bib) return true;
        return false;
    }
    bool PostLiveResult(const std::string&, const std::string&, const std::string&, const std::string&, int bib,
                        const std::string&, const std::string&, const std::string&) override {
        calls.push_back("POST " + std::to_string(bib));
        return postOk;
    }
    void UpdateStandingsList(const std::string& mode, int bib) override {
        calls.push_back(mode + " " + std::to_string(bib));
    }
    void SendStandings(int bib) override { calls.push_back("STANDINGS " + std::to_string(bib)); }

    // The course sections as the on-course rows tell them, one text per
    // call: "GATE 4" (the racer in the Blue gate), "BEGIN 4", "SECTION 0",
    // "FINISH", "END 1" (with the change flag), "CHANGED".
    std::vector<std::string> sections;
    // What beginSections answers (the sections changed since the last
    // ICONIC frame).
    bool sectionsChanged = false;
    void LiveRacerAtStart(const std::string& bib) override { sections.push_back("GATE " + bib); }
    bool beginSections(const std::string& inGateBib) override {
        std::string bib = inGateBib;
        bib.erase(0, bib.find_first_not_of(' '));
        sections.push_back("BEGIN " + bib);
        return sectionsChanged;
    }
    void LiveSectionPoint(int section) override { sections.push_back("SECTION " + std::to_string(section)); }
    void LiveFinishPoint() override { sections.push_back("FINISH"); }
    void endSections(bool changed) override { sections.push_back(std::string("END ") + (changed ? "1" : "0")); }
    void setLiveChanged() override { sections.push_back("CHANGED"); }
};

}  // namespace vexal
