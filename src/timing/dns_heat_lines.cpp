#include "timing/dns_heat_lines.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "common/text_routines.h"
#include "common/time_routines.h"
#include "common/time_units.h"

namespace vexal {

namespace {

constexpr int TxtGhostHeat = 7666;  // "XcccX: racer XbbbX DNS - racer XnnnX races the ghost racer"
constexpr int TxtByeHeat = 7667;    // "XcccX: racer XbbbX DNS - racer XnnnX gets a bye at XtttX"
constexpr int TxtCourseName[2] = {7205, 7206};

bool isPlaceholderAt(const std::string& p, std::size_t at) {
    return at + 4 < p.size() && p[at] == 'X' && p[at + 4] == 'X' &&
           std::islower(static_cast<unsigned char>(p[at + 1])) && std::islower(static_cast<unsigned char>(p[at + 2])) &&
           std::islower(static_cast<unsigned char>(p[at + 3]));
}

// What a line holds at each of the text's placeholders, in the text's
// order; nothing when the line is not that text. Each placeholder takes
// what stands up to the text's next words.
std::optional<std::vector<std::string>> placeholderTexts(const std::string& line, const std::string& pattern) {
    std::vector<std::string> words{""};
    const std::string p = TrimStr(pattern);
    for (std::size_t i = 0; i < p.size();) {
        if (isPlaceholderAt(p, i)) {
            words.emplace_back();
            i += 5;
        } else {
            words.back() += p[i++];
        }
    }
    const std::string l = TrimStr(line);
    if (l.rfind(words.front(), 0) != 0) return std::nullopt;
    std::size_t pos = words.front().size();
    std::vector<std::string> held;
    for (std::size_t w = 1; w < words.size(); ++w) {
        const std::string& next = words[w];
        std::size_t end;
        if (w + 1 == words.size()) {
            if (l.size() < pos + next.size() || l.compare(l.size() - next.size(), next.size(), next) != 0)
                return std::nullopt;
            end = l.size() - next.size();
        } else {
            if (next.empty()) return std::nullopt;
            end = l.find(next, pos);
            if (end == std::string::npos) return std::nullopt;
        }
        held.push_back(l.substr(pos, end - pos));
        pos = end + next.size();
    }
    return held;
}

// A bib as the line writes it (a plain number of up to 3 digits).
std::optional<int> bibText(const std::string& t) {
    if (t.empty() || t.size() > 3 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoi(t);
}

}  // namespace

std::string dnsHeatLineText(const Texts& texts, const DnsHeatLine& heat) {
    const std::string course = texts.ResText(TxtCourseName[courseIndex(heat.course)]);
    const std::string bib = std::to_string(heat.bib), opponent = std::to_string(heat.opponent);
    const std::string at = heat.bye ? unitsTimeText(toUnits(heat.byeTime), kUnitDecimals, 0) : std::string();
    return fillPlaceholders(texts.ResText(heat.bye ? TxtByeHeat : TxtGhostHeat),
                            {{"XcccX", course}, {"XbbbX", bib}, {"XnnnX", opponent}, {"XtttX", at}});
}

std::optional<DnsHeatLine> readDnsHeatLine(const Texts& texts, const std::string& line) {
    for (const bool bye : {false, true}) {
        const auto held = placeholderTexts(line, texts.ResText(bye ? TxtByeHeat : TxtGhostHeat));
        if (!held || held->size() != (bye ? 4u : 3u)) continue;
        DnsHeatLine heat;
        heat.bye = bye;
        const std::string& courseName = (*held)[0];
        if (courseName == texts.ResText(TxtCourseName[1]))
            heat.course = Course::Red;
        else if (courseName != texts.ResText(TxtCourseName[0]))
            continue;
        const auto bib = bibText((*held)[1]), opponent = bibText((*held)[2]);
        if (!bib || !opponent) continue;
        heat.bib = *bib;
        heat.opponent = *opponent;
        if (bye) {
            const std::string& at = (*held)[3];
            if (at.empty() || !plainTimeUnits(at)) continue;
            heat.byeTime = fromUnits(*plainTimeUnits(at));
        }
        return heat;
    }
    return std::nullopt;
}

}  // namespace vexal
