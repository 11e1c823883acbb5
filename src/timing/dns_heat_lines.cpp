/*
 * Writes a heat decision as one log line from the language's text templates, and reads such a line
 * back by matching it against the same templates. The reader takes the held texts by position
 * (course, bib, opponent, time), so a template with another order or number of placeholders would
 * no longer read back.
 */
#include "timing/dns_heat_lines.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "common/placeholder_texts.h"
#include "common/text_routines.h"
#include "common/time_routines.h"
#include "common/time_units.h"
#include "courses/run_log_lines.h"

namespace vexal {

namespace {

constexpr int TxtGhostHeat = 7666;  // "XcccX: racer XbbbX DNS - racer XnnnX races the ghost racer"
constexpr int TxtByeHeat = 7667;    // "XcccX: racer XbbbX DNS - racer XnnnX gets a bye at XtttX"
constexpr int TxtReversedDns = 7668;  // "XcccX: racer XbbbX DNS reversed - back in his gate"

// A bib as the line writes it (a plain number of up to 3 digits).
std::optional<int> bibText(const std::string& t) {
    // Checked before stoi, which throws on text without digits: "007" reads as 7, while "", "1000"
    // and "-5" give nothing.
    if (t.empty() || t.size() > 3 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoi(t);
}

}  // namespace

std::string dnsHeatLineText(const Texts& texts, const DnsHeatLine& heat) {
    const std::string course = logCourseName(texts, heat.course);
    const std::string bib = std::to_string(heat.bib), opponent = std::to_string(heat.opponent);
    // Reverse is looked at first, so opponent, bye and byeTime have no effect on a reversal's
    // line.
    if (heat.reverse)
        return fillPlaceholders(texts.ResText(TxtReversedDns), {{"XcccX", course}, {"XbbbX", bib}});
    const std::string at = heat.bye ? unitsTimeText(toUnits(heat.byeTime), kUnitDecimals, 0) : std::string();
    return fillPlaceholders(texts.ResText(heat.bye ? TxtByeHeat : TxtGhostHeat),
                            {{"XcccX", course}, {"XbbbX", bib}, {"XnnnX", opponent}, {"XtttX", at}});
}

std::optional<DnsHeatLine> readDnsHeatLine(const Texts& texts, const std::string& line) {
    if (const auto held = placeholderTexts(line, texts.ResText(TxtReversedDns)); held && held->size() == 2) {
        DnsHeatLine heat;
        heat.reverse = true;
        const auto bib = bibText((*held)[1]);
        const auto course = loggedCourse(texts, (*held)[0]);
        // A line that fits the reversal template but names no known course ends the reading here;
        // in the loop below, a misfit goes on to the next template.
        if (!course) return std::nullopt;
        heat.course = *course;
        if (!bib) return std::nullopt;
        heat.bib = *bib;
        return heat;
    }
    for (const bool bye : {false, true}) {
        const auto held = placeholderTexts(line, texts.ResText(bye ? TxtByeHeat : TxtGhostHeat));
        if (!held || held->size() != (bye ? 4u : 3u)) continue;
        DnsHeatLine heat;
        heat.bye = bye;
        const auto course = loggedCourse(texts, (*held)[0]);
        if (!course) continue;
        heat.course = *course;
        const auto bib = bibText((*held)[1]), opponent = bibText((*held)[2]);
        // This tests whether a number was read, not its value, so opponent 0, the ghost racer,
        // passes.
        if (!bib || !opponent) continue;
        heat.bib = *bib;
        heat.opponent = *opponent;
        if (bye) {
            const std::string& at = (*held)[3];
            // A bye is given back only with a time that could be read.
            if (at.empty() || !plainTimeUnits(at)) continue;
            heat.byeTime = fromUnits(*plainTimeUnits(at));
        }
        return heat;
    }
    return std::nullopt;
}

}  // namespace vexal
