/*
 * Passes header writes and status questions on to the attached timing session. Until attach has
 * supplied one, the questions answer false and the header writes are silently dropped.
 */
#include "timing/timing_course_view.h"

#include "timing/timing_session.h"

namespace vexal {

bool TimingCourseView::timerLinkOpen() const {
    return session_ && session_->timerLinkOpen();
}

bool TimingCourseView::timingActive() const {
    return session_ && session_->TimingActive;
}

void TimingCourseView::writeCategoryHeaders(const std::string& text) {
    if (session_) session_->writeCategoryHeaders(text);
}

void TimingCourseView::ShowCourseHeaders(const std::string& blueValue, const std::string& redValue) {
    if (session_) session_->showCourseHeaders(blueValue, redValue);
}

}  // namespace vexal
