#include "racefiles/cat_bibs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "common/text_routines.h"
#include "racefiles/race_settings.h"

namespace vexal {

namespace {

// The number a bib list part reads as; a part that is no number reads 0.
int partValue(const std::string& part) {
    const double v = LeadingNumber(part);
    if (!(v > -32768.0 && v < 32768.0)) return 0;
    return static_cast<int>(std::lround(v));
}

}  // namespace

long leadingBibValue(const std::string& text) {
    // A part reads as any number does (blanks skipped, an exponent or "&H"
    // taken), so the walk and the list's bib range read one list alike.
    const double v = LeadingNumber(text);
    if (!std::isfinite(v)) return 0;
    return std::lround(std::clamp(v, -32768.0, 32767.0));  // bibs are 16-bit: a damaged list cannot make a walk endless
}

BibListCursor::BibListCursor(std::string bibList) : list_(std::move(bibList)) {
    list_.erase(std::remove(list_.begin(), list_.end(), '\0'), list_.end());
}

void BibListCursor::restart() {
    Phase = 1;
    ListPos = 1;
    CurBib = 0;
}

bool BibListCursor::nextItem(long& from, long& to) {
    for (;;) {
        if (ListPos < 1) return false;
        auto start = static_cast<std::size_t>(ListPos - 1);
        std::size_t comma = list_.find(',', start);
        std::string item = list_.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        ListPos = comma == std::string::npos ? 0 : static_cast<long long>(comma) + 2;
        std::size_t dash = item.find('-');
        if (dash == std::string::npos) {
            if (item.empty()) continue;
            from = to = leadingBibValue(item);
            // A 0 is the ghost of a parallel round's heat (a bye): it
            // keeps its heat's place, and the racers after it stay listed.
            if (from == 0 && item.find_first_of("0123456789") != std::string::npos) continue;
            return true;
        }
        // A range: the part before the first "-" and the part after it.
        std::string first = item.substr(0, dash);
        if (first.empty()) continue;
        std::size_t dash2 = item.find('-', dash + 1);
        std::string last = item.substr(dash + 1, dash2 == std::string::npos ? std::string::npos : dash2 - dash - 1);
        // The part after the last dash ends the item: blanks after it are
        // no bib ("5- " is bib 5 alone).
        if (dash2 == std::string::npos) last = TrimStr(last);
        if (last.empty()) last = first;
        from = leadingBibValue(first);
        to = leadingBibValue(last);
        return true;
    }
}

int BibListCursor::next() {
    for (;;) {
        if (Phase == 1) {
            if (!nextItem(RangeFrom, RangeTo)) {
                CurBib = 0;
                return 0;
            }
            CurBib = RangeFrom - 1;
            Phase = 3;
            continue;
        }
        // Phase 3: step through the range (a single bib is a range of one).
        ++CurBib;
        if (RangeFrom <= CurBib && CurBib <= RangeTo) return static_cast<int>(CurBib);
        Phase = 1;
    }
}

bool BibListCursor::gives(int bib) {
    restart();
    long from = 0, to = 0;
    while (nextItem(from, to)) {
        if (from > to) continue;  // a range that gives nothing
        // A walk ends at the first bib below 1 it gives.
        if (from < 1) return false;
        if (from <= bib && bib <= to) return true;
    }
    return false;
}

BibListCursor catBibWalk(const RaceSettings& s, int cat) {
    if (cat < 1 || cat > s.catTableBound()) return BibListCursor();
    return BibListCursor(s.cat(cat).CatBibList);
}

int CategoryOfBib(const RaceSettings& s, int bib) {
    const int last = std::min<int>(s.NumCats, s.catTableBound());
    if (bib < 1 || bib > 32767 || last < 1) return 0;
    // Each list is read item by item: a range is looked at whole, not walked.
    for (int c = 1; c <= last; ++c)
        if (catBibWalk(s, c).gives(bib)) return c;
    return 0;
}

void CatBibRange(const RaceSettings& race, int cat, int& lowest, int& highest) {
    lowest = 0;
    highest = 0;
    if (cat < 1 || cat > race.catTableBound()) return;
    std::string list = TrimStr(race.cat(cat).CatBibList);
    if (list.empty()) return;
    int low = 1000;
    int high = 0;
    while (!list.empty()) {
        std::string item = NextToken(list, ",");
        if (TrimView(item).empty()) continue;
        const std::size_t dash = item.find('-');
        const int first = partValue(item.substr(0, dash));
        int second = dash == std::string::npos ? 0 : partValue(item.substr(dash + 1));
        if (first > 0 && second == 0) second = first;
        if (first < low) low = first;
        if (second > high) high = second;
    }
    lowest = low == 1000 ? 0 : low;
    highest = high;
}

int CatHighBib(const RaceSettings& race, int cat) {
    if (cat < 1 || cat > race.catTableBound()) return 0;
    int low = 0;
    int high = 0;
    if (!TrimStr(race.cat(cat).CatBibList).empty()) {
        CatBibRange(race, cat, low, high);
        return high;
    }
    if (cat - 1 >= 1) {
        CatBibRange(race, cat - 1, low, high);
        return high;
    }
    return 0;
}

}  // namespace vexal
