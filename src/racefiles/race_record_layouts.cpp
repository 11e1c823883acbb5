/*
 * Brings a category or best-time record of an older race file up to the current layout. The race
 * file version, and for categories sometimes the record's own bytes, gives the record's place in
 * its layout list. From that place the record runs through one step after another, each building
 * the next layout's record from the one before, and the last result is decoded. The step tables
 * are built at compile time from the layout lists, so the two stay the same length.
 */
#include "racefiles/race_record_layouts.h"

#include <stdexcept>
#include <string>

namespace vexal::racerecords {

void CategoryStep<1>::make(const LaidOutRecord& from, LaidOutRecord& to) {
    to.setText("CatBibList", from.text("CatBibList"));
}

// The characters of a longer list beyond the first 1254 are lost.
void CategoryStep<2>::make(const LaidOutRecord& from, LaidOutRecord& to) {
    to.setText("CatBibList", from.text("CatBibList"));
    to.setDbl("CatPenaltyTime", 0);
    to.setInt16("CatPenaltyRuns", 0);
    to.setInt16("Run2IncludeDnx", 0);
}

// The slots a "V003" list lacks read 99999.99 with bib 0: a time no run
// reaches, so they stay at the end of the list and show no racer (not the
// 99999.999 of a slot the program empties).
void BestTimesStep<1>::make(const LaidOutRecord&, LaidOutRecord& to) {
    // Slot 11 cannot be copied by offset: BestTime(11) lies at byte 102, where a "V003" record
    // holds TopTime(1).
    for (int k = 11; k <= 15; ++k) {
        const std::string slot = "(" + std::to_string(k) + ")";
        to.setDbl("BestTime" + slot, 99999.99);
        to.setInt16("BestBib" + slot, 0);
        to.setDbl("TopTime" + slot, 99999.99);
        to.setInt16("TopBib" + slot, 0);
    }
}

void BestTimesStep<2>::make(const LaidOutRecord& from, LaidOutRecord& to) {
    to.setText("CatCodex", from.text("CatCodex"));
}

namespace {

template <std::size_t To>
LaidOutRecord categoryStep(const LaidOutRecord& from) {
    return layout::runStep<CategoryStep<To>>(kReleasedCategoryLayouts[To], from);
}
template <std::size_t To>
LaidOutRecord bestTimesStep(const LaidOutRecord& from) {
    return layout::runStep<BestTimesStep<To>>(kReleasedBestTimesLayouts[To], from);
}

using StepRun = LaidOutRecord (*)(const LaidOutRecord&);
template <std::size_t... To>
constexpr std::array<StepRun, sizeof...(To)> categorySteps(std::index_sequence<To...>) {
    // Steps are numbered by the layout they lead to, so none has number 0: three layouts give the
    // indices 0 and 1, hence steps 1 and 2.
    return {&categoryStep<To + 1>...};
}
template <std::size_t... To>
constexpr std::array<StepRun, sizeof...(To)> bestTimesSteps(std::index_sequence<To...>) {
    return {&bestTimesStep<To + 1>...};
}
// k...Steps[i] takes a record of the layout at i to the one at i + 1.
constexpr auto kCategorySteps = categorySteps(std::make_index_sequence<kReleasedCategoryLayouts.size() - 1>{});
constexpr auto kBestTimesSteps = bestTimesSteps(std::make_index_sequence<kReleasedBestTimesLayouts.size() - 1>{});

template <std::size_t N, std::size_t S>
std::vector<std::uint8_t> upgraded(const std::array<ReleasedLayout, N>& layouts, const std::array<StepRun, S>& steps,
                                   std::size_t from, const std::uint8_t* bytes) {
    // A place of -1 converted to std::size_t is huge and ends here too, so callers must sort out
    // unknown layouts first.
    if (from >= N) throw std::logic_error("No released record layout stands at place " + std::to_string(from) + ".");
    LaidOutRecord r(layouts[from], bytes);
    // From place 0 both steps run; from the last place none does and the bytes pass through
    // unchanged.
    for (std::size_t i = from; i + 1 < N; ++i) r = steps[i](r);
    return r.bytes();
}

}  // namespace

int categoryLayoutOf(std::size_t version, const std::uint8_t* bytes) {
    const int at = placeOf(kReleasedCategoryLayouts, kRecordsOfRaceVersion.at(version).categories);
    const int withPenalty = placeOf(kReleasedCategoryLayouts, "V005");
    if (at == withPenalty) {
        // A "V004" bib list fills bytes 4 to 1267, so its last two characters lie where the runs
        // are read: two blanks give 8224, and the record is taken as "V004".
        const int penaltyRuns = rec::getInt16(
            bytes, kReleasedCategoryLayouts[static_cast<std::size_t>(at)].spots.find("CatPenaltyRuns")->offset);
        if (penaltyRuns < 0 || penaltyRuns > 2) return withPenalty - 1;
    }
    return at;
}

// An empty tag matches no layout and gives -1; a version beyond the table throws
// std::out_of_range.
int bestTimesLayoutOf(std::size_t version) {
    return placeOf(kReleasedBestTimesLayouts, kRecordsOfRaceVersion.at(version).bestTimes);
}

CategoryRec upgradeCategoryRecord(std::size_t from, const std::uint8_t* bytes) {
    return decodeCategoryRec(upgraded(kReleasedCategoryLayouts, kCategorySteps, from, bytes).data());
}

BestTimesRec upgradeBestTimesRecord(std::size_t from, const std::uint8_t* bytes) {
    return decodeBestTimesRec(upgraded(kReleasedBestTimesLayouts, kBestTimesSteps, from, bytes).data());
}

}  // namespace vexal::racerecords
