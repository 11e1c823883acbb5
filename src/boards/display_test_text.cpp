/*
 * Finds the racer behind a bib by adding the category's pad, reading the record of that number,
 * and working back through the racer's own category to the bib that was typed. If the two bibs
 * differ, neither name nor number is given. While a board test runs, the test name replaces the
 * racer's.
 */
#include "boards/display_test_text.h"

#include <cmath>

#include "boards/board_settings.h"
#include "common/text_routines.h"

namespace vexal {

namespace {

// The number right-aligned in width characters, keeping its last digits.
std::string bibText(long long number, int width) {
    if (width <= 0) return {};
    std::string s = std::to_string(number);
    // In width 3, 7 becomes "  7" and 1234 becomes "234".
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), ' ');
    return s.substr(s.size() - static_cast<size_t>(width));
}

bool testModel(const std::string& model) {
    return model == "DLINE" || model == "ALGE " || model == "RTNM ";
}

}  // namespace

std::string DisplayTestText(const BoardRaceView& race, const BoardSettings& boards, int bibWidth,
                            const std::string& testName, const std::string& bib, std::string& name, int category) {
    name.clear();
    const std::string bibTrim = TrimStr(bib);
    if (bibTrim.empty()) return {};
    const bool testing = boards.BoardTestActive != 0;

    // Without a current Blue category no record is read; a test can still show its name on the
    // listed models.
    if (race.blueCurrentCategory() == 0) {
        if (testing && (testModel(boards.DspBoard.Model) || testModel(boards.MtxBoard.Model))) name = testName;
        return {};
    }

    const long long absolute = std::llround(LeadingNumber(bibTrim) + (category != 0 ? race.catBibPad(category) : 0));
    const std::string absText = bibText(absolute, bibWidth);
    const long long recordNo = std::llround(LeadingNumber(absText));
    if (recordNo < 1 || recordNo > 32767) return {};

    const std::optional<BoardRacer> racer = race.readRacer(static_cast<int>(recordNo));
    if (!racer) return {};

    const std::string catText = TrimStr(racer->Cat);
    const int racerCat = catText.empty() ? 0 : static_cast<int>(std::llround(LeadingNumber(catText)));
    // With a pad of 100, bib 12 reads record 112 and 112 - 100 gives 12 again, a match. Typed as
    // 112 with category 0, the same record gives 12, so no name is returned.
    const std::string ownBib = TrimStr(bibText(absolute - race.catBibPad(racerCat), bibWidth));
    if (ownBib != bibTrim) return {};
    name = testing ? testName : racer->Name;
    return absText;
}

}  // namespace vexal
