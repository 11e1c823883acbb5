#pragma once
// What the timing screen hands the live results link on each tick: the
// newest finisher's result and his category's standings. The live link
// implements it; RecordingLiveResults stands in where it does not run and
// keeps every call for a test to read.

#include <string>
#include <vector>

namespace vexal {

class LiveResultsPort {
public:
    virtual ~LiveResultsPort() = default;
    // The link is open (the last poll said so).
    virtual bool linkOpen() const = 0;
    // The bib's results are not to be posted.
    virtual bool blocked(int bib) const = 0;
    // Posts one racer's result; false when the send failed.
    virtual bool PostLiveResult(const std::string& stat1, const std::string& stat2, const std::string& start1,
                                const std::string& start2, int bib, const std::string& e1Sec, const std::string& e2Sec,
                                const std::string& total) = 0;
    // Sorts the standings list of the bib's category ("SRT").
    virtual void UpdateStandingsList(const std::string& mode, int bib) = 0;
    // Sends the standings of the bib's category.
    virtual void SendStandings(int bib) = 0;
};

class RecordingLiveResults : public LiveResultsPort {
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
};

}  // namespace vexal
