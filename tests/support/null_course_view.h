#pragma once
// A course view for tests that rank or build lists without a timing screen
// or a live link: it shows nothing and knows no live categories.

#include <string>

#include "ranking/course_view.h"

namespace vexal::test {

class NullCourseView : public CourseView {
public:
    bool timerLinkOpen() const override { return false; }
    bool timingActive() const override { return false; }
    void writeCategoryHeaders(const std::string&) override {}
    void ShowCourseHeaders(const std::string&, const std::string&) override {}
    int liveCategoryOf(int) const override { return 0; }
    void SetLiveCategory(int) override {}
    void AddRosterLine(int, int, int, const RacerRec&) override {}
    void UpdateStandings(int, int) override {}
    void setLiveChanged() override {}
    void LiveFalseStart(int, int) override {}
};

}  // namespace vexal::test
