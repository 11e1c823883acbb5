#pragma once
// A course view whose live part is a live link and which has no timing
// screen: for tests that rank or build lists with the live link beside them,
// as the timing core's own view does with its screen.

#include <string>

#include "live/live_link.h"
#include "ranking/course_view.h"

namespace vexal::test {

class LiveCourseView : public CourseView {
public:
    explicit LiveCourseView(LiveLink& live) : live_(live) {}
    bool timerLinkOpen() const override { return false; }
    bool timingActive() const override { return false; }
    void writeCategoryHeaders(const std::string&) override {}
    void ShowCourseHeaders(const std::string&, const std::string&) override {}
    int liveCategoryOf(int bib) const override { return live_.liveCategoryOf(bib); }
    void SetLiveCategory(int flag) override { live_.SetLiveCategory(flag); }
    void AddRosterLine(int line, int bib, int category, const RacerRec& racer) override {
        live_.AddRosterLine(line, bib, category, racer);
    }
    void AddHeldRosterLine(int line, int bib, int category, const HeldRacerRec& racer) override {
        live_.AddHeldRosterLine(line, bib, category, racer);
    }
    void UpdateStandings(int category, int bib) override { live_.UpdateStandings(category, bib); }
    void setLiveChanged() override { live_.setLiveChanged(); }
    void LiveFalseStart(int section, int slot) override { live_.LiveFalseStart(section, slot); }

private:
    LiveLink& live_;
};

}  // namespace vexal::test
