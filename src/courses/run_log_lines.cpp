/*
 * Builds the timing log's lines and reads the same facts back out of them. Except for pulse lines,
 * a writer fills the placeholders of a resource text and its reader compares a line with that same
 * text, so a line is recognized only while the text reads as it did when the line was written.
 * Pulse lines are searched for the timing point's word instead. Bibs and course names read back
 * pass through loggedBib and loggedCourse, and a line failing either check is passed over rather
 * than half used. No state is kept between calls.
 */
#include "courses/run_log_lines.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "common/placeholder_texts.h"
#include "common/text_routines.h"
#include "common/time_routines.h"
#include "common/time_units.h"

namespace vexal {

namespace {

constexpr int TxtRunOne = 3170;  // "XbbbX -- Run 1 Time: XtttX"
constexpr int TxtRunTwo = 3171;  // "Run 2 Time: XtttX"

// A bib as the run-1 line writes it, right-aligned: 1 to 999, or "000"
// for the ghost racer (bib 0).
std::optional<int> loggedBib(const std::string& field) {
    const std::string t = TrimStr(field);
    // Checking length and digits first keeps std::stoi from throwing on other text or on a number
    // too large.
    if (t.empty() || t.size() > 3 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int bib = std::stoi(t);
    // The value alone does not tell the ghost racer from a stray zero: "000" gives 0, while "0"
    // and "00" are refused. Leading zeros on a real bib pass, so "007" gives 7.
    if (bib < 1 && t != "000") return std::nullopt;
    return bib;
}

// Picked by courseIndex, so the ids must stand in that order.
constexpr int TxtCourseName[2] = {7205, 7206};  // "Blue course", "Red course"
constexpr int TxtStartWord = 5051;              // "Strt"
constexpr int TxtIntermediateWord = 5054;       // "Int", before the point's number
constexpr int TxtFinishWord = 5056;             // "Fini"

constexpr int TxtGhostInGate = 7669;     // "XcccX: the ghost racer put in the gate"
constexpr int TxtGhostOutOfGate = 7673;  // "XcccX: the ghost racer taken out of the gate"
constexpr int TxtRacerInGate = 7674;     // "XcccX: racer XbbbX put in the gate"
constexpr int TxtDueDnf = 7675;          // "XcccX: racer XbbbX DNF due - his partner finishes first"
// Slot 0 is the start's text, slot 1 the finish's; writer and reader both pick by the finish flag.
constexpr int TxtTypedTime[2] = {
    7690, 7691};                      // "XcccX: racer XbbbX given the start / finish XtttX typed in the racer editor"
constexpr int TxtCourseOrder = 7692;  // "XcccX: on course in the order the operator left - XoooX"

// The timing point's word of a pulse's log line.
std::string pointWord(const Texts& texts, int point) {
    // Any point but 0 and 6 gets the intermediate word with its number, 3 as well as 9, so the
    // range has to be checked by the caller, as pulseLogBib does.
    if (point == 0) return texts.ResText(TxtStartWord);
    if (point == 6) return texts.ResText(TxtFinishWord);
    return texts.ResText(TxtIntermediateWord) + std::to_string(point);
}

// The course and the racer a log line of the text names ("XcccX" and
// "XbbbX"); nothing when the line is not that text.
std::optional<std::pair<Course, int>> courseAndBib(const Texts& texts, const std::string& line, int textId) {
    // The held texts are taken by position, course first and bib second, so a reworded text must
    // keep that order.
    const auto held = placeholderTexts(line, texts.ResText(textId));
    if (!held || held->size() != 2) return std::nullopt;
    const std::optional<int> bib = loggedBib((*held)[1]);
    const auto c = loggedCourse(texts, (*held)[0]);
    if (!bib || !c) return std::nullopt;
    return std::pair{*c, *bib};
}

// For bibs 1 to 999: a 0 would be written "0", which loggedBib refuses when the line is read back.
std::string courseAndBibLine(const Texts& texts, int textId, Course course, int bib) {
    return fillPlaceholders(texts.ResText(textId),
                            {{"XcccX", logCourseName(texts, course)}, {"XbbbX", std::to_string(bib)}});
}

}  // namespace

std::string logCourseName(const Texts& texts, Course course) {
    return texts.ResText(TxtCourseName[courseIndex(course)]);
}

std::optional<Course> loggedCourse(const Texts& texts, const std::string& name) {
    // Compares with the very names logCourseName writes, exactly: a differing blank or letter case
    // gives nothing.
    for (Course c : {Course::Blue, Course::Red})
        if (name == logCourseName(texts, c)) return c;
    return std::nullopt;
}

std::string pulseLogLine(const Texts& texts, const std::string& pulseLine, int point, const std::string& bibText) {
    return pulseLine + " " + pointWord(texts, point) + " " + bibText;
}

std::optional<int> pulseLogBib(const Texts& texts, const std::string& line, int point) {
    if (point < 0 || point > 6) return std::nullopt;
    // Trailing blanks and line ends go first, because a start's or finish's bib must reach the end
    // of the line.
    std::string l = line;
    while (!l.empty() && (l.back() == ' ' || l.back() == '\r' || l.back() == '\n')) l.pop_back();
    // The blanks on both sides make the word match whole, not as part of a longer one.
    const std::string word = " " + pointWord(texts, point) + " ";
    // The last occurrence counts, since the word is written after the pulse's own line, which
    // might hold the same word.
    const std::size_t at = l.rfind(word);
    if (at == std::string::npos) return std::nullopt;
    std::size_t from = at + word.size();
    while (from < l.size() && l[from] == ' ') ++from;
    std::size_t to = from;
    while (to < l.size() && l[to] >= '0' && l[to] <= '9') ++to;
    const std::optional<int> bib = loggedBib(l.substr(from, to - from));
    if (!bib) return std::nullopt;
    const bool intermediate = point >= 1 && point <= 5;
    // Text after the bib rules out a start or a finish: a line ending in the finish word and "12"
    // gives 12, one going on after the "12" gives nothing.
    if (!intermediate) return to == l.size() ? bib : std::nullopt;
    // An intermediate given goes on with the racer's time there.
    std::size_t time = to;
    while (time < l.size() && l[time] == ' ') ++time;
    // The time must follow after at least one blank and begin with a digit: "12 45.10" gives bib
    // 12, a bare "12" gives nothing.
    if (time == to || time >= l.size() || l[time] < '0' || l[time] > '9') return std::nullopt;
    return bib;
}

std::string ghostGateLogLine(const Texts& texts, Course course, bool inGate) {
    return replacePlaceholder(texts.ResText(inGate ? TxtGhostInGate : TxtGhostOutOfGate), "XcccX",
                              logCourseName(texts, course));
}

std::optional<GhostGateLine> readGhostGateLogLine(const Texts& texts, const std::string& line) {
    // A line is tried against both texts; a mismatch with the first, or a course name not known,
    // only moves on to the second.
    for (const bool inGate : {true, false}) {
        const auto held = placeholderTexts(line, texts.ResText(inGate ? TxtGhostInGate : TxtGhostOutOfGate));
        if (!held || held->size() != 1) continue;
        if (const auto c = loggedCourse(texts, (*held)[0])) return GhostGateLine{*c, inGate};
    }
    return std::nullopt;
}

std::string racerInGateLogLine(const Texts& texts, Course course, int bib) {
    return courseAndBibLine(texts, TxtRacerInGate, course, bib);
}

std::optional<RacerInGateLine> readRacerInGateLogLine(const Texts& texts, const std::string& line) {
    const auto named = courseAndBib(texts, line, TxtRacerInGate);
    if (!named) return std::nullopt;
    return RacerInGateLine{named->first, named->second};
}

std::string dueDnfLogLine(const Texts& texts, Course course, int bib) {
    return courseAndBibLine(texts, TxtDueDnf, course, bib);
}

std::optional<DueDnfLine> readDueDnfLogLine(const Texts& texts, const std::string& line) {
    const auto named = courseAndBib(texts, line, TxtDueDnf);
    if (!named) return std::nullopt;
    return DueDnfLine{named->first, named->second};
}

// A section's racers are written with blanks between them ("-" for a
// section with none), the sections with " / " between them.
std::string courseOrderLogLine(const Texts& texts, Course course, const std::vector<std::vector<int>>& sections) {
    std::string order;
    for (std::size_t s = 0; s < sections.size(); ++s) {
        if (s > 0) order += " / ";
        if (sections[s].empty()) order += "-";
        for (std::size_t i = 0; i < sections[s].size(); ++i) {
            if (i > 0) order += " ";
            // The ghost racer needs all three zeros, or loggedBib would refuse him on reading.
            // Sections {12, 0}, {} and {7} become "12 000 / - / 7".
            order += sections[s][i] == 0 ? std::string("000") : std::to_string(sections[s][i]);
        }
    }
    return fillPlaceholders(texts.ResText(TxtCourseOrder), {{"XcccX", logCourseName(texts, course)}, {"XoooX", order}});
}

std::optional<CourseOrderLine> readCourseOrderLogLine(const Texts& texts, const std::string& line) {
    const auto held = placeholderTexts(line, texts.ResText(TxtCourseOrder));
    if (!held || held->size() != 2) return std::nullopt;
    const auto c = loggedCourse(texts, (*held)[0]);
    if (!c) return std::nullopt;
    CourseOrderLine out{*c, {}};
    const std::string order = TrimStr((*held)[1]);
    std::size_t from = 0;
    // Takes one section per turn. In "12 000 / - / 7" the first separator is at 6, so the next
    // part begins at 9, and the last part is the one with no separator after it.
    while (true) {
        const std::size_t cut = order.find(" / ", from);
        const std::string part = TrimStr(order.substr(from, cut == std::string::npos ? std::string::npos : cut - from));
        // Added before its text is looked at, so an empty section ("-") still holds its place and
        // the later ones keep their index.
        std::vector<int>& section = out.sections.emplace_back();
        if (part != "-") {
            std::size_t at = 0;
            while (at < part.size()) {
                std::size_t end = part.find(' ', at);
                if (end == std::string::npos) end = part.size();
                const std::optional<int> bib = loggedBib(part.substr(at, end - at));
                // One bad bib refuses the whole line, as a partial order would misplace the other
                // racers. Two blanks in a row also end here, through the empty piece between them.
                if (!bib) return std::nullopt;
                section.push_back(*bib);
                at = end + 1;
            }
            // An empty section must be written "-"; a part with no text at all is refused.
            if (section.empty()) return std::nullopt;
        }
        if (cut == std::string::npos) break;
        from = cut + 3;
    }
    return out;
}

std::string typedTimeLogLine(const Texts& texts, const TypedTimeLine& typed) {
    return fillPlaceholders(texts.ResText(TxtTypedTime[typed.finish ? 1 : 0]),
                            {{"XcccX", logCourseName(texts, typed.course)},
                             {"XbbbX", std::to_string(typed.bib)},
                             {"XtttX", TrimStr(typed.time)}});
}

std::optional<TypedTimeLine> readTypedTimeLogLine(const Texts& texts, const std::string& line) {
    for (const bool finish : {false, true}) {
        const auto held = placeholderTexts(line, texts.ResText(TxtTypedTime[finish ? 1 : 0]));
        if (!held || held->size() != 3) continue;
        const std::optional<int> bib = loggedBib((*held)[1]);
        const auto c = loggedCourse(texts, (*held)[0]);
        const std::string time = TrimStr((*held)[2]);
        // A line that matched one of the texts is settled here and not tried against the other.
        // The ghost racer is turned down too, and the time must be one plainTimeUnits can read.
        if (!bib || *bib < 1 || !c || !plainTimeUnits(time)) return std::nullopt;
        return TypedTimeLine{*c, *bib, finish, time};
    }
    return std::nullopt;
}

std::string runOneLogLine(const Texts& texts, const std::string& bibText, const std::string& shown) {
    return fillPlaceholders(texts.ResText(TxtRunOne), {{"XbbbX", bibText}, {"XtttX", shown}});
}

std::string runTwoLogLine(const Texts& texts, const std::string& shown) {
    return std::string(8, ' ') + replacePlaceholder(texts.ResText(TxtRunTwo), "XtttX", shown);
}

std::vector<LoggedRun> readLoggedRuns(const Texts& texts, const std::vector<std::string>& lines) {
    const std::string one = texts.ResText(TxtRunOne), two = texts.ResText(TxtRunTwo);
    std::vector<LoggedRun> runs;
    // A run-1 line opens a run, and only the line directly below can make it run 2. Other lines, a
    // run-2 line without its run-1 line among them, are passed over. A racer logged twice yields
    // two entries.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto held = placeholderTexts(lines[i], one);
        if (!held || held->size() != 2) continue;
        const std::optional<int> bib = loggedBib((*held)[0]);
        if (!bib) continue;
        LoggedRun r{*bib, 1, TrimStr((*held)[1])};
        if (i + 1 < lines.size()) {
            if (const auto second = placeholderTexts(lines[i + 1], two); second && second->size() == 1) {
                r.run = 2;
                // Run 2's time or status replaces the run-1 text taken above, so a LoggedRun shows
                // only the later run.
                r.shown = TrimStr((*second)[0]);
                // The run-2 line is used up, so the walk steps over it.
                ++i;
            }
        }
        runs.push_back(std::move(r));
    }
    return runs;
}

}  // namespace vexal
