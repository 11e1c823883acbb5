/*
 * Finds the wording for a numbered text: the loaded text set comes first, then a small built-in
 * table, and an id found in neither goes back to the text set.
 */
#include "setup/setup_texts.h"

#include <map>

namespace vexal {

namespace {

// Wordings for texts that a text set may not list yet.
const std::map<int, std::string>& fallbackTexts() {
    // Built once, on the first lookup, and shared by later calls. An entry here takes effect only
    // while the text set lacks that id.
    static const std::map<int, std::string> texts = {
        {setupText::EnterLiveAddress, "Enter the IP Address of the Live Timing Manager PC"},
        {setupText::LiveLink, "Are Results Sent to the Federation's Live Timing Manager PC"},
        {setupText::LiveAddress, "Enter the IP Address of the Live Timing Manager PC"},
        {setupText::CodexFis, "FIS = nnnn ( Must be the same as in the Federation's Race Software )"},
        {setupText::ForerunnerNote,
         "FORERUNNER Categories are NOT sent to the Display Boards or to the Live Timing Manager PC"},
        {setupText::ForerunnerRaceNote,
         "FORERUNNER Races are NOT sent to the Display Boards or to the Live Timing Manager PC"},
        {setupText::NotForerunnerWarning,
         "WARNING: Marking a Forerunner Category or Race as NOT a Forerunner may let Racer Times be Overwritten "
         "when Results are passed to the Live Timing Manager PC"},
    };
    return texts;
}

}  // namespace

std::string setupResText(const Texts& texts, int id) {
    // hasText is asked first because ResText reports a missing text to the operator.
    if (!texts.hasText(id)) {
        auto it = fallbackTexts().find(id);
        if (it != fallbackTexts().end()) return it->second;
    }
    return texts.ResText(id);
}

}  // namespace vexal
