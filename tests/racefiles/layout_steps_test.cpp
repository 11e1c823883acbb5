// An upgrade step sets every field it names and no field it copies: a step
// that names a field and leaves it as the blank record has it, or writes a
// field it copies, stops the upgrade naming the field before any file is
// written.

#include "racefiles/layout_steps.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vexal::layout_steps_test {
namespace {

using layout::LaidOutRecord;
using layout::ReleasedLayout;
using layout::Spots;

// A small record and the next layout of it: a club added, two points kept.
template <class D>
constexpr void before(D& d) {
    d.text("Name", 0, 4);
    d.int16("Count", 4);
    d.dbl("Time", 6);
    for (int k = 0; k < 2; ++k) {
        d.group("Pt", k);
        d.text("Sec", 14 + 2 * k, 2);
        d.group();
    }
}
template <class D>
constexpr void after(D& d) {
    before(d);
    d.text("Club", 18, 3);
}
constexpr ReleasedLayout kBefore = layout::releasedLayout("T001", [](Spots& d) { before(d); });
constexpr ReleasedLayout kAfter = layout::releasedLayout("T002", [](Spots& d) { after(d); });

struct MakesTheClub : layout::AddingStep {
    static constexpr std::array<std::string_view, 1> made = {"Club"};
    static void make(const LaidOutRecord&, LaidOutRecord& to) { to.setText("Club", "SCA"); }
};
struct LeavesTheClub : layout::AddingStep {
    static constexpr std::array<std::string_view, 1> made = {"Club"};
    static void make(const LaidOutRecord&, LaidOutRecord&) {}
};
struct BlanksTheClub : layout::AddingStep {
    static constexpr std::array<std::string_view, 1> made = {"Club"};
    static void make(const LaidOutRecord&, LaidOutRecord& to) { to.setBlank("Club"); }
};
struct CountsAgain {
    static constexpr std::array<std::string_view, 1> made = {"Club"};
    static constexpr std::array<std::string_view, 1> madeAgain = {"Count"};
    static constexpr std::array<std::string_view, 0> dropped{};
    static void make(const LaidOutRecord& from, LaidOutRecord& to) {
        to.setBlank("Club");
        to.setInt16("Count", static_cast<std::int16_t>(from.int16("Count") + 1));
    }
};
// Names the count made again and leaves it: its earlier 7 would read 0.
struct LeavesTheCountMadeAgain {
    static constexpr std::array<std::string_view, 1> made = {"Club"};
    static constexpr std::array<std::string_view, 1> madeAgain = {"Count"};
    static constexpr std::array<std::string_view, 0> dropped{};
    static void make(const LaidOutRecord&, LaidOutRecord& to) { to.setBlank("Club"); }
};
// Names the whole group made again and sets one point of it.
struct SetsOnePointOfTwo {
    static constexpr std::array<std::string_view, 1> made = {"Club"};
    static constexpr std::array<std::string_view, 1> madeAgain = {"Pt"};
    static constexpr std::array<std::string_view, 0> dropped{};
    static void make(const LaidOutRecord&, LaidOutRecord& to) {
        to.setBlank("Club");
        to.setText("Pt(0).Sec", "12");
    }
};
struct SetsBothPoints {
    static constexpr std::array<std::string_view, 1> made = {"Club"};
    static constexpr std::array<std::string_view, 1> madeAgain = {"Pt"};
    static constexpr std::array<std::string_view, 0> dropped{};
    static void make(const LaidOutRecord&, LaidOutRecord& to) {
        to.setBlank("Club");
        to.setBlank("Pt");
        to.setText("Pt(0).Sec", "12");
    }
};
// Writes the time, which it copies and does not name.
struct SetsACopiedField : layout::AddingStep {
    static constexpr std::array<std::string_view, 1> made = {"Club"};
    static void make(const LaidOutRecord&, LaidOutRecord& to) {
        to.setText("Club", "SCA");
        to.setDbl("Time", 0);
    }
};
// Blanks the name, which it copies and does not name.
struct BlanksACopiedField : layout::AddingStep {
    static constexpr std::array<std::string_view, 1> made = {"Club"};
    static void make(const LaidOutRecord&, LaidOutRecord& to) {
        to.setText("Club", "SCA");
        to.setBlank("Name");
    }
};

template <class Step>
LaidOutRecord stepped(const LaidOutRecord& from) {
    return layout::runStep<Step>(kAfter, from);
}

TEST(UpgradeStep, SetsEveryFieldItNamesAndNoFieldItCopies) {
    struct Case {
        const char* what;
        std::function<LaidOutRecord(const LaidOutRecord&)> step;
        // The field the refusal names; "" when the step is sound.
        const char* refused;
        const char* verb;
    };
    const Case cases[] = {
        {"a made field set", stepped<MakesTheClub>, "", ""},
        {"a made field set blank", stepped<BlanksTheClub>, "", ""},
        {"a made field left unset", stepped<LeavesTheClub>, "Club", "names"},
        {"a field made again set", stepped<CountsAgain>, "", ""},
        {"a field made again left unset", stepped<LeavesTheCountMadeAgain>, "Count", "names"},
        {"a group made again, every point set", stepped<SetsBothPoints>, "", ""},
        {"a group made again, one point of two set", stepped<SetsOnePointOfTwo>, "Pt(1).Sec", "names"},
        {"a copied field set", stepped<SetsACopiedField>, "Time", "sets"},
        {"a copied field set blank", stepped<BlanksACopiedField>, "Name", "sets"},
    };
    LaidOutRecord from(kBefore);
    from.setText("Name", "Anna");
    from.setInt16("Count", 7);
    from.setDbl("Time", 36000.25);
    from.setText("Pt(0).Sec", "ab");
    from.setText("Pt(1).Sec", "cd");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (*c.refused == '\0') {
            const LaidOutRecord to = c.step(from);
            EXPECT_EQ(to.text("Name"), "Anna");
            EXPECT_EQ(to.dbl("Time"), 36000.25);
            continue;
        }
        try {
            c.step(from);
            ADD_FAILURE() << "the step was taken";
        } catch (const std::logic_error& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(std::string(c.verb) + " " + c.refused + " "), std::string::npos) << message;
            EXPECT_NE(message.find("from the \"T001\" layout to the \"T002\" layout"), std::string::npos) << message;
        }
    }
}

// What each sound step leaves: a value set, a blank set, a value made again
// from the earlier one, the points it did not set blank.
TEST(UpgradeStep, TheNamedFieldsHoldWhatItsMakeSet) {
    LaidOutRecord from(kBefore);
    from.setText("Name", "Anna");
    from.setInt16("Count", 7);
    from.setText("Pt(0).Sec", "ab");
    from.setText("Pt(1).Sec", "cd");
    EXPECT_EQ(stepped<MakesTheClub>(from).text("Club"), "SCA");
    EXPECT_EQ(stepped<BlanksTheClub>(from).text("Club"), "   ");
    EXPECT_EQ(stepped<BlanksTheClub>(from).int16("Count"), 7);
    EXPECT_EQ(stepped<CountsAgain>(from).int16("Count"), 8);
    const LaidOutRecord points = stepped<SetsBothPoints>(from);
    EXPECT_EQ(points.text("Pt(0).Sec"), "12");
    EXPECT_EQ(points.text("Pt(1).Sec"), "  ");
}

}  // namespace
}  // namespace vexal::layout_steps_test
