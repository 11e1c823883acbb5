#pragma once
// What the ranking and the course tables show on the timing screen: the
// category lines and the course headers, written while the screen runs.
// The live link's part is handed on to the view given (the live results
// link, or a view that shows nothing).

#include <string>

#include "courses/course_view.h"

namespace vexal {

class TimingSession;

class TimingCourseView : public CourseView {
public:
    explicit TimingCourseView(CourseView& live) : live_(live) {}

    // The screen the headers are written on; nothing is written before.
    void attach(TimingSession& session) { session_ = &session; }

    bool timerLinkOpen() const override;
    bool timingActive() const override;
    void writeCategoryHeaders(const std::string& text) override;
    void ShowCourseHeaders(const std::string& blueValue, const std::string& redValue) override;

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
    CourseView& live_;
    TimingSession* session_ = nullptr;
};

}  // namespace vexal
