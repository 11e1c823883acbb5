// Which racer a pulse belongs to. A timer sends a channel and a time, never a
// bib: the pulse goes to the racer who has been longest in the section just
// above its timing point. When that section is empty the racer further up is
// taken, silently where a timing point between him and the pulse is switched
// off (he may have passed it unseen), otherwise only when the operator says so.

#include "common/text_routines.h"
#include "common/texts.h"
#include "courses/pulse_routines.h"

namespace vexal {

int PulseRoutines::ConfirmPulse(Course course, int& point, int& section, int& slot) {
    CourseTables& t = tables(course);
    const bool finish = point >= 6;
    if (finish) point = t.IntCount;
    if (t.NumOnCourse() == 0) return 0;

    int s = point;
    while (s >= 0 && t.OnCourseCount[static_cast<size_t>(s)] <= 0) --s;
    if (s < 0) return 0;
    section = s;
    slot = t.OnCourseCount[static_cast<size_t>(s)];
    if (s == point) return 1;
    if (t.SectionOn[static_cast<size_t>(s + 1)] != 'Y') return 1;
    if (s != 0 && t.SectionOn[static_cast<size_t>(s)] != 'Y') return 1;

    const std::string bib = t.CourseTable[static_cast<size_t>(section)][static_cast<size_t>(slot)].bibText();
    std::string question;
    if (finish) {
        question = text(s == 0 ? 3151 : 3152);
    } else {
        question = text(s == 0 ? 3149 : 3150);
        question = replacePlaceholder(question, "XffX", std::to_string(point + 1));
    }
    question = fillPlaceholders(question, {{"XiiX", std::to_string(s)}, {"XrrX", bib}});

    Texts& tx = boxes_.texts();
    const int answer = boxes_.ButtonBox(question, tx.ResText(textid::QueryTitle), tx.ResText(textid::No));
    if (answer == 1) {
        logLine(text(3154));
        return 0;
    }
    boxes_.ShowMsg(0, text(3155));
    return 1;
}

}  // namespace vexal
