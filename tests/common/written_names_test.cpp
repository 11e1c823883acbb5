// The names the program writes beside a race: one owner each. Two owners at
// one name means one writer replaces what the other keeps (the ladder's
// control file and the timing answers once were one file).

#include "common/written_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text_routines.h"

namespace vexal {
namespace {

using written::Form;
using written::Name;

// Where two names clash: the same characters in any case (race folders come
// from machines whose file names ignore case, and the program finds a race's
// files whatever their case), between two owners; or the same spelling listed
// twice, a name written from two places. One owner's names that differ only
// in case are that owner's own layout (the ladder file "MLD" and its output
// "MdL", written to the folder the operator chooses for the sibling product).
std::vector<std::string> clashes(const std::vector<Name>& names) {
    std::vector<std::string> found;
    for (std::size_t a = 0; a < names.size(); ++a)
        for (std::size_t b = a + 1; b < names.size(); ++b) {
            const Name& x = names[a];
            const Name& y = names[b];
            // A temporary's trailing characters and an extension never make
            // the same name: one follows a whole file name, the other its base.
            if ((x.form == Form::Trailing) != (y.form == Form::Trailing)) continue;
            if (upperAscii(std::string(x.ext)) != upperAscii(std::string(y.ext))) continue;
            if (x.owner != y.owner || x.ext == y.ext)
                found.push_back(std::string(x.what) + " and " + std::string(y.what) + " at \"" + std::string(x.ext) +
                                "\"");
        }
    return found;
}

TEST(WrittenNamesTest, NoTwoOwnersShareAName) {
    const std::vector<Name> all(written::All.begin(), written::All.end());
    const std::vector<std::string> found = clashes(all);
    EXPECT_TRUE(found.empty()) << [&] {
        std::string s;
        for (const auto& f : found) s += f + "\n";
        return s;
    }();
    for (const Name& n : all) {
        EXPECT_FALSE(n.ext.empty()) << n.what;
        EXPECT_FALSE(n.what.empty()) << n.ext;
    }
}

// The check itself: each way two names can clash is found, and what is no
// clash is left alone.
TEST(WrittenNamesTest, TheCheckFindsEveryKindOfClash) {
    using written::Owner;
    const Name answers{"timing answers", "ini", Owner::Timing, Form::Sibling};
    const Name control{"ladder control file", "ini", Owner::SkiCross, Form::Sibling};
    const Name controlUpper{"ladder control file", "INI", Owner::SkiCross, Form::Sibling};
    const Name answersUpper{"timing answers", "INI", Owner::Timing, Form::Sibling};
    const Name ladder{"mens ladder file", "MLD", Owner::SkiCross, Form::Companion};
    const Name output{"mens ladder output", "MdL", Owner::SkiCross, Form::Companion};
    const Name temp{"temporary", ".ini", Owner::Guarded, Form::Trailing};
    const Name tempAgain{"another temporary", ".ini", Owner::Shell, Form::Trailing};
    struct Case {
        const char* what;
        std::vector<Name> names;
        std::size_t clashes;
    };
    const Case cases[] = {
        {"two owners, one spelling", {answers, control}, 1},
        {"two owners, another case", {answersUpper, control}, 1},
        {"one owner, one name listed twice", {control, control}, 1},
        {"one owner, two cases of its own layout", {ladder, output}, 0},
        {"one owner, the same name in two cases", {control, controlUpper}, 0},
        {"a temporary's tail is no extension", {control, temp}, 0},
        {"two owners of one temporary's tail", {temp, tempAgain}, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(clashes(c.names).size(), c.clashes) << c.what;
}

}  // namespace
}  // namespace vexal
