#pragma once
// The report windows as a test sees them: each report shown in the viewer,
// the main menu's message list shown and hidden, and the copy-out's save
// dialog answered from the script (cancelled when no answer is set).

#include <optional>
#include <string>
#include <vector>

#include "reports/report_frame.h"

namespace vexal::test {

class RecordedReportWindows final : public ReportHooks {
public:
    std::vector<std::string> viewed;
    std::vector<std::string> area;
    int areaShown = 0;
    int areaHidden = 0;
    // The save dialog's titles and its answer.
    std::vector<std::string> saveTitles;
    std::optional<std::string> saveAnswer;

    void viewReport(const std::string& path) override { viewed.push_back(path); }
    std::optional<std::string> saveAs(const std::string& title, const std::string&) override {
        saveTitles.push_back(title);
        return saveAnswer;
    }
    void showAreaList(const std::vector<std::string>& lines) override {
        area = lines;
        ++areaShown;
    }
    void hideAreaList() override { ++areaHidden; }
};

}  // namespace vexal::test
