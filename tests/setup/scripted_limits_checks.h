#pragma once
// What the race-limits form asks of the program, as a test scripts it: the
// boards configured or not, the printers that exist (each makes itself
// current at its place in the list) and the codexes accepted; every codex
// checked is recorded.

#include <algorithm>
#include <string>
#include <vector>

#include "setup/limits_form.h"

namespace vexal::test {

struct ScriptedLimitsChecks : LimitsChecks {
    bool boards = false;
    std::vector<std::string> printers;
    // Every codex is valid unless the test names those that are.
    bool onlyListedCodexes = false;
    std::vector<std::string> validCodexes;
    std::vector<std::string> checked;

    bool boardsConfigured() override { return boards; }
    int selectPrinter(const std::string& name) override {
        const auto at = std::find(printers.begin(), printers.end(), name);
        return at == printers.end() ? -1 : static_cast<int>(at - printers.begin());
    }
    int checkCodex(const std::string& codex) override {
        checked.push_back(codex);
        if (!onlyListedCodexes) return 0;
        return std::find(validCodexes.begin(), validCodexes.end(), codex) == validCodexes.end() ? 1 : 0;
    }
};

}  // namespace vexal::test
