// The race file and racer file of today's layout, written by the program
// itself and kept under tests/fixtures/todays_files (see its README): every
// build opens them and takes them through the upgrades; the shell's tests
// time a racer on them. A layout changed so that files of today's layout are
// no longer read as they were fails here.

#include "racefiles/todays_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "common/path_routines.h"
#include "common/text_routines.h"
#include "racefiles/race_file.h"
#include "racefiles/racer_file.h"
#include "racefiles/racer_layouts.h"

namespace vexal::test {
namespace {

namespace fs = std::filesystem;
using todays::kRacers;
using todays::Racer;

// The value a field holds in a record's bytes, whatever its width: a text
// without its trailing spaces, or a number (an Integer widened to a Double
// holds the same one).
struct FieldValue {
    bool number = false;
    std::string text;
    double value = 0;
    bool operator==(const FieldValue&) const = default;
};
FieldValue valueAt(const racerlayout::Spot& f, const std::uint8_t* record) {
    FieldValue v;
    v.number = f.kind != FieldKind::Text;
    if (f.kind == FieldKind::Text) {
        v.text = rec::getText(record, f.offset, f.width);
        v.text.erase(v.text.find_last_not_of(' ') + 1);
    } else if (f.kind == FieldKind::Int16) {
        v.value = rec::getInt16(record, f.offset);
    } else {
        v.value = rec::getDouble(record, f.offset);
    }
    return v;
}
void PrintTo(const FieldValue& v, std::ostream* os) {
    *os << (v.number ? numberText(v.value) : "\"" + v.text + "\"");
}

// A run time as the racer record keeps it: five integer digits, two
// decimals, a blank.
std::string recordTime(int hundredths) {
    char text[16];
    std::snprintf(text, sizeof text, "%05d.%02d ", hundredths / 100, hundredths % 100);
    return text;
}

// Opened as they are: versions the program reads, the race as it was set up and
// every racer as the import and the timing left him.
TEST(TodaysRaceFiles, OpenAsTheProgramWroteThem) {
    TempDir dir;
    const std::string raceFile = todays::copiedInto(dir);
    const std::string racerFile = racerFilePath(raceFile);
    // Of a version this program reads (today's, or once there is a newer
    // one, an older one it converts).
    auto raceVersion = detectRaceFileVersion(raceFile);
    ASSERT_TRUE(raceVersion.ok()) << raceVersion.message();
    auto racerVersion = detectRacerFileVersion(racerFile);
    ASSERT_TRUE(racerVersion.ok()) << racerVersion.message();

    RaceSettings s;
    s.RaceFilePath = raceFile;
    auto loaded = LoadRaceHdr(s, 0, Course::Blue, 36000);
    ASSERT_TRUE(loaded.ok()) << loaded.message();
    EXPECT_EQ(s.NumCats, 1);
    EXPECT_EQ(s.IntCount, 1);
    EXPECT_EQ(s.CurRun, 1);
    EXPECT_EQ(s.cat(1).CatBibList, "1-6");
    EXPECT_TRUE(checkFilesForTiming(s).ok());
    for (const Racer& r : kRacers) {
        SCOPED_TRACE(r.bib);
        auto racer = ReadRacerRec(s, r.bib);
        ASSERT_TRUE(racer.ok()) << racer.message();
        EXPECT_EQ(TrimStr(racer->Name), r.name);
        if (r.atFinish == 0) {
            EXPECT_EQ(racer->S1Tod, -1.0);
            EXPECT_EQ(TrimStr(racer->E1Sec), "");
            continue;
        }
        EXPECT_EQ(racer->E1Sec, recordTime(r.atFinish));
        EXPECT_EQ(racer->Sect[1].IntSec, recordTime(r.atInt));
        EXPECT_EQ(racer->TotalKey, recordTime(r.atFinish));
        EXPECT_EQ(racer->FinFlg, 1);
    }
    s.heldFiles.drop();
}

// The upgrades take the files from the released layout of their tag: a racer
// file of today's tag reads, field by field, as that released layout holds
// it, and the upgrades leave both files current and every racer as he was:
// each field the old record held holds its value under its name, wherever
// it stands now and however wide it has become. Once the racer record has a
// new tag, these files are of an older release and this is the test of
// their upgrade.
TEST(TodaysRaceFiles, TheUpgradesTakeThemFromTheLayoutOfTheirTag) {
    TempDir dir;
    const std::string raceFile = todays::copiedInto(dir);
    const std::string racerFile = racerFilePath(raceFile);
    const std::string oldText = TempDir::readFile(racerFile);
    const std::vector<std::uint8_t> old(oldText.begin(), oldText.end());
    // The released layout the file's tag names.
    const racerlayout::ReleasedLayout* layout = nullptr;
    for (const auto& l : racerlayout::kReleasedLayouts)
        if (l.tagAt >= 0 && old.size() >= static_cast<std::size_t>(l.size) &&
            std::memcmp(old.data() + l.tagAt, l.tag.data(), 4) == 0 && old.size() % l.size == 0)
            layout = &l;
    ASSERT_NE(layout, nullptr) << "the racer file's tag names no released layout";

    auto upgraded = UpgradeRaceFile(raceFile);
    ASSERT_TRUE(upgraded.ok()) << upgraded.message();
    ASSERT_TRUE(UpgradeRacerFile(racerFile, 1).ok());
    EXPECT_FALSE(fs::exists(ChangeExt(racerFile, "OLD")));

    RaceSettings s;
    s.RaceFilePath = raceFile;
    ASSERT_TRUE(LoadRaceHdr(s, 0, Course::Blue, 36000).ok());
    const std::size_t records = old.size() / static_cast<std::size_t>(layout->size);
    for (std::size_t n = 1; n <= records; ++n) {
        auto racer = ReadRacerRec(s, static_cast<int>(n));
        ASSERT_TRUE(racer.ok()) << racer.message();
        std::vector<std::uint8_t> now(RacerRec::kSize);
        encodeRacerRec(*racer, now.data());
        const std::uint8_t* was = old.data() + (n - 1) * static_cast<std::size_t>(layout->size);
        // Every field the old record held, but its tag, stands in the
        // upgraded record under its name.
        const racerlayout::Spots current = racerlayout::currentSpots();
        for (std::size_t i = 0; i < layout->spots.count(); ++i) {
            const racerlayout::Spot& f = layout->spots[i];
            if (f.name == "Version") continue;
            const racerlayout::Spot* there = nullptr;
            for (std::size_t j = 0; j < current.count(); ++j)
                if (current[j].group == f.group && current[j].groupIndex == f.groupIndex && current[j].name == f.name &&
                    current[j].nameIndex == f.nameIndex)
                    there = &current[j];
            ASSERT_NE(there, nullptr) << "racer " << n << ": field " << layout::fieldName(f) << " of the "
                                      << layout->tag << " layout is gone";
            const FieldValue old = valueAt(f, was);
            const FieldValue is = valueAt(*there, now.data());
            EXPECT_EQ(is, old) << "racer " << n << ": " << layout::fieldName(f);
        }
    }
    s.heldFiles.drop();
}

}  // namespace
}  // namespace vexal::test
