// What a course operations object under test hands on to the rest of the
// program: its header saves counted, the bib query left without an answer,
// and the category forms, parallel DNS and board rows recorded.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "courses/course_operations.h"

namespace vexal::test {

class OpsHooks : public CourseOpsHooks, public OperatorQueries {
public:
    int askBibOrCat(const std::string&, std::string&) override { return -1; }
    void setCategory(int category, const std::string& startAtBib) override {
        categoryForms.emplace_back(category, startAtBib);
    }
    ParallelDnsAnswer askParallelDns(Course, int) override { return {}; }
    void parallelDns(Course, int bib, int&, int&, const ParallelDnsAnswer&) override { parallelDnsBibs.push_back(bib); }
    void sendDisplayBoards(int course, const std::string& row, const std::string& time, int category) override {
        boardRows.emplace_back(course, row, time, category);
    }
    void saveHeader(Course) override { ++saved; }

    int saved = 0;
    std::vector<std::pair<int, std::string>> categoryForms;
    std::vector<int> parallelDnsBibs;
    std::vector<std::tuple<int, std::string, std::string, int>> boardRows;
};

}  // namespace vexal::test
