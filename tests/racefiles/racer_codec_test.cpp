// The racer record's codec takes the whole record's texts as plain copies
// when none of them holds a byte outside ASCII, and goes field by field
// otherwise; both must give what the field table gives. The check of the
// files before timing reads each racer's category from his record's bytes.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "race_folder_test.h"
#include "racefiles/held_files.h"
#include "racefiles/race_records.h"
#include "racefiles/race_settings.h"
#include "racefiles/racer_file.h"
#include "racefiles/racer_rec.h"
#include "support/fixture_pass.h"
#include "support/temp_dir.h"

namespace vexal {
namespace {

// Where a field of the racer record stands, from the program's own layout.
std::size_t at(const char* field) {
    return static_cast<std::size_t>(racerRecField(field).offset);
}

using test::Bytes;

RacerRec viaTable(const Bytes& b) {
    RacerRec r;
    decodeFields(racerRecFields(), b.data(), r);
    return r;
}

// A racer as a timed race holds him: every text filled, in ASCII.
RacerRec timedRacer() {
    RacerRec r;
    r.Start1 = "  7";
    r.Cat = "  1";
    r.Bib = "  12";
    r.Name = rec::fitText("Anna Berg", 30);
    r.S1Tod = 36000.25;
    r.F1Tod = 36061.5;
    r.E1Sec = "00061.25 ";
    r.Sect[3].IntTod = 36030.5;
    r.Sect[3].IntSec = "00030.25 ";
    r.SumSect[6].SumDif = "0041.00  ";
    r.Stat2 = "DSQ";
    r.FinFlg = 2;
    r.FinPos = -3;
    return r;
}

// One Windows-1252 letter (ü, 0xFC) as the last byte of any one text, the
// other texts in ASCII and the numbers with their high bits set (-1.0 and
// negative integers): decoded as the field table decodes it, into a fresh
// racer and over one decoded before, and written back byte for byte.
TEST(RacerCodec, ALetterOutsideAsciiInAnyTextIsReadAsWindows1252) {
    Bytes ascii(RacerRec::kSize);
    encodeRacerRec(timedRacer(), ascii.data());
    for (const auto& f : racerRecFields()) {
        if (f.kind != FieldKind::Text) continue;
        SCOPED_TRACE(f.name);
        Bytes b = ascii;
        b[static_cast<std::size_t>(f.offset + f.width - 1)] = 0xFC;
        const RacerRec expected = viaTable(b);
        RacerRec e = expected;
        const std::string& text = f.text(e);
        ASSERT_GE(text.size(), 2u);
        EXPECT_EQ(text.substr(text.size() - 2), "\xC3\xBC");  // ü in UTF-8

        EXPECT_EQ(decodeRacerRec(b.data()), expected);
        RacerRec reused = decodeRacerRec(ascii.data());
        decodeRacerRec(b.data(), reused);
        EXPECT_EQ(reused, expected);
        // And back to plain ASCII over the same value.
        decodeRacerRec(ascii.data(), reused);
        EXPECT_EQ(reused, viaTable(ascii));
        // Over a racer whose texts are all longer, or all shorter, than
        // their fields: each text becomes the field's, nothing of the old.
        for (const std::size_t length : {std::size_t{0}, std::size_t{2}, std::size_t{40}}) {
            RacerRec other = timedRacer();
            for (const auto& g : racerRecFields())
                if (g.kind == FieldKind::Text) g.text(other) = std::string(length, 'o');
            decodeRacerRec(b.data(), other);
            EXPECT_EQ(other, expected) << length;
            RacerRec table = timedRacer();
            for (const auto& g : racerRecFields())
                if (g.kind == FieldKind::Text) g.text(table) = std::string(length, 'o');
            decodeFields(racerRecFields(), b.data(), table);
            EXPECT_EQ(table, expected) << length;
        }

        Bytes out(RacerRec::kSize, 0);
        encodeRacerRec(expected, out.data());
        EXPECT_EQ(out, b);
    }
}

// A text holding exactly its field's width in bytes but a letter outside
// ASCII (fewer characters than the field): written in Windows-1252 and
// padded, as the field table writes it, whichever field it is in.
TEST(RacerCodec, ATextOfItsFieldsBytesOutsideAsciiIsWrittenAsWindows1252) {
    // The other texts of the record as the timed racer has them, shorter
    // than their fields (padded with blanks) and longer (cut).
    enum class Others { AsTimed, Short, Long };
    for (const Others others : {Others::AsTimed, Others::Short, Others::Long})
        for (const auto& f : racerRecFields()) {
            if (f.kind != FieldKind::Text) continue;
            SCOPED_TRACE(f.name + " others " + std::to_string(static_cast<int>(others)));
            RacerRec r = timedRacer();
            for (const auto& g : racerRecFields()) {
                if (g.kind != FieldKind::Text || others == Others::AsTimed) continue;
                const auto gw = static_cast<std::size_t>(g.width);
                g.text(r) = others == Others::Short ? std::string("7") : std::string(gw + 3, 'L');
            }
            const auto w = static_cast<std::size_t>(f.width);
            // A width of one holds a lone byte that is no UTF-8 at all.
            f.text(r) = w >= 2 ? std::string(w - 2, 'q') + "\xC3\xBC" : std::string("\xFC");
            Bytes direct(RacerRec::kSize, 0), table(RacerRec::kSize, 0);
            encodeRacerRec(r, direct.data());
            encodeFields(racerRecFields(), r, table.data());
            EXPECT_EQ(direct, table);
            if (w >= 2) {
                EXPECT_EQ(direct[static_cast<std::size_t>(f.offset) + w - 2], 0xFC);
                EXPECT_EQ(direct[static_cast<std::size_t>(f.offset) + w - 1], ' ');
            }
            for (const auto& g : racerRecFields()) {
                if (g.kind != FieldKind::Text || g.name == f.name || others == Others::AsTimed) continue;
                const auto at = static_cast<std::size_t>(g.offset);
                const auto gw = static_cast<std::size_t>(g.width);
                const std::string stored(direct.begin() + static_cast<std::ptrdiff_t>(at),
                                         direct.begin() + static_cast<std::ptrdiff_t>(at + gw));
                EXPECT_EQ(stored, others == Others::Short ? ("7" + std::string(gw - 1, ' ')) : std::string(gw, 'L'))
                    << g.name;
            }
        }
}

// Every byte value in every text and every number: a record read and written
// again is the same record, and both ways agree with the field table.
TEST(RacerCodec, EveryByteValueRoundTrips) {
    for (int shift = 0; shift < 4; ++shift) {
        Bytes b(RacerRec::kSize);
        for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 5 + 61 * shift);
        RacerRec r = decodeRacerRec(b.data());
        // Some of these numbers are NaN, unequal to themselves: the texts are compared.
        RacerRec t = viaTable(b);
        for (const auto& f : racerRecFields()) {
            if (f.kind != FieldKind::Text) continue;
            EXPECT_EQ(f.text(r), f.text(t)) << f.name << " " << shift;
        }
        Bytes out(RacerRec::kSize, 0);
        encodeRacerRec(r, out.data());
        EXPECT_EQ(out, b) << shift;
    }
}

// A racer copied into another is the racer copied from, every field of him,
// whatever the racer copied over held: a blank record, another racer, texts
// of their field's width, of other lengths, with letters outside ASCII, or
// empty, and numbers of every kind.
TEST(RacerCopy, IntoAnyRacerGivesTheRacerCopiedFrom) {
    // Every number set apart from the timed racer's, every text of its width.
    auto numbered = [](double base) {
        RacerRec r = timedRacer();
        int i = 0;
        for (const auto& f : racerRecFields()) {
            ++i;
            if (f.kind == FieldKind::Double) f.dbl(r) = base + i * 0.25;
            if (f.kind == FieldKind::Int16) f.int16(r) = static_cast<std::int16_t>(-i);
        }
        return r;
    };
    const std::string texts[] = {"", "x", "\xC3\xBC", std::string(40, 'w'), "ab\xC3\xBC"};
    for (const auto& f : racerRecFields()) {
        if (f.kind != FieldKind::Text) continue;
        SCOPED_TRACE(f.name);
        for (const std::string& text : texts) {
            RacerRec from = numbered(100.0);
            f.text(from) = text;
            RacerRec odd = numbered(-5.0);
            f.text(odd) = text + "z";
            for (RacerRec into : {RacerRec(), timedRacer(), numbered(-1.0), odd}) {
                copyRacerRec(from, into);
                EXPECT_EQ(into, from) << text;
                // And back over the same value, to a racer of field-width texts.
                const RacerRec plain = numbered(7.5);
                copyRacerRec(plain, into);
                EXPECT_EQ(into, plain) << text;
            }
        }
    }
    RacerRec self = timedRacer();
    copyRacerRec(self, self);
    EXPECT_EQ(self, timedRacer());
}

// A course's best times, written field by field, lie where the field table
// puts them, over the record's spare bytes as read.
TEST(BestTimesCodec, AgreesWithTheFieldTable) {
    BestTimesRec t;
    for (std::size_t i = 0; i < t.raw.size(); ++i) t.raw[i] = static_cast<std::uint8_t>(i * 11 + 5);
    t.NextStartPos = -7;
    for (std::size_t k = 0; k < 16; ++k) {
        t.BestTime[k] = 60.0 + static_cast<double>(k) / 8;
        t.BestBib[k] = static_cast<std::int16_t>(100 + k);
        t.TopTime[k] = -1.0 - static_cast<double>(k);
        t.TopBib[k] = static_cast<std::int16_t>(-200 - static_cast<int>(k));
    }
    for (const char* codex : {"U16L", "Zoë Jr.", "much too long a codex"}) {
        SCOPED_TRACE(codex);
        t.BestTimesText = "1:01.23";
        t.CatCodex = codex;
        t.CatForerunner = "é";
        Bytes direct(kRaceRecordSize, 0);
        encodeBestTimesRec(t, direct.data());
        Bytes table(t.raw.begin(), t.raw.end());
        encodeFields(bestTimesRecFields(), t, table.data());
        EXPECT_EQ(direct, table);
        // Over its own bytes, as a save does.
        BestTimesRec own = t;
        encodeBestTimesRec(own, own.raw.data());
        EXPECT_EQ(Bytes(own.raw.begin(), own.raw.end()), table);
    }
}

class RacerCodecFileTest : public test::RaceFolderTest {};

// Racers with Windows-1252 letters written and read through the race's held
// racer file, in a timing pass (where the pass decodes a racer again over the
// value it kept) and outside one: read back as written, the file holding the
// single bytes.
TEST_F(RacerCodecFileTest, RacersWithWindows1252LettersReadBackAsWritten) {
    RacerRec plain = timedRacer();
    RacerRec accented = timedRacer();
    accented.Name = rec::fitText("Zoë Müller-Lüdenscheid", 30);
    accented.Club = rec::fitText("Bâle", 5);
    accented.Sect[5].TrapSpd = "€     ";
    {
        test::FixtureWrites written;
        for (int bib = 1; bib <= 20; ++bib) ASSERT_TRUE(WriteRacerRec(race, bib, plain).ok());
    }
    {
        RaceFilesPass pass(race);
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(*ReadRacerRec(race, 5), plain);
            ASSERT_TRUE(WriteRacerRec(race, 5, accented).ok());
            EXPECT_EQ(*ReadRacerRec(race, 5), accented);
            ASSERT_TRUE(WriteRacerRec(race, 5, plain).ok());
        }
        ASSERT_TRUE(WriteRacerRec(race, 6, accented).ok());
        ASSERT_TRUE(pass.end().ok);
    }
    EXPECT_EQ(*ReadRacerRec(race, 6), accented);
    EXPECT_EQ(*ReadRacerRec(race, 5), plain);
    const Bytes file = test::readBytes(vxl);
    EXPECT_EQ(test::txtAt(file, 5 * RacerRec::kSize + at("Name"), 22),
              "Zo\xEB M\xFCller-L\xFC"
              "denscheid");
    EXPECT_EQ(test::txtAt(file, 5 * RacerRec::kSize + at("Club"), 5), "B\xE2le ");
    EXPECT_EQ(test::txtAt(file, 5 * RacerRec::kSize + at("Sect(5).TrapSpd"), 6), "\x80     ");
}

// The files before timing: each racer's category, as his record holds it.
class FilesForTimingTest : public RacerCodecFileTest {
protected:
    static constexpr int kCats = 12;
    void SetUp() override {
        race.NumCats = kCats;
        // The categories as the category form leaves them when nothing was entered.
        Bytes raceBytes(test::raceFileSize(kCats), 0);
        for (int c = 1; c <= kCats; ++c)
            encodeCategoryRec(CategoryRec(),
                              raceBytes.data() + static_cast<std::size_t>(categoryRecNo(c) - 1) * kRaceRecordSize);
        test::writeBytes(race.RaceFilePath, raceBytes);
        Bytes all;
        for (int bib = 1; bib <= kRacerFileRecords; ++bib) {
            RacerRec r = timedRacer();
            r.Cat = rec::fitText(std::to_string(1 + bib % kCats), 3);
            Bytes one(RacerRec::kSize);
            encodeRacerRec(r, one.data());
            test::append(all, one);
        }
        test::writeBytes(vxl, all);
    }
    void setCat(int bib, const std::string& bytes) {
        Bytes all = test::readBytes(vxl);
        test::putTxt(all, static_cast<std::size_t>(bib - 1) * RacerRec::kSize + 6, bytes);
        test::writeBytes(vxl, all);
    }
};

// The race file must hold whole records, the categories' records and best
// times after the header: the last category's Blue and Red best times
// missing, or a stray byte after them, and nothing is timed; one record more
// than needed is fine.
TEST_F(FilesForTimingTest, TheRaceFileMustHoldTheRecordsOfEveryCategory) {
    const Bytes whole = test::readBytes(race.RaceFilePath);
    struct Case {
        const char* what;
        long long size;
        bool ok;
    };
    const long long full = static_cast<long long>(whole.size());
    const Case cases[] = {
        {"exactly its records", full, true},
        {"one record more", full + kRaceRecordSize, true},
        {"the last best times missing", full - 2 * kRaceRecordSize, false},
        {"one byte more", full + 1, false},
        {"one byte short", full - 1, false},
    };
    for (const Case& c : cases) {
        Bytes b = whole;
        b.resize(static_cast<std::size_t>(c.size), 0);
        test::writeBytes(race.RaceFilePath, b);
        const FileStatus st = checkFilesForTiming(race);
        EXPECT_EQ(st.ok(), c.ok) << c.what << ": " << st.message();
        if (!c.ok) {
            EXPECT_EQ(st.message(), "The race file \"" + race.RaceFilePath + "\" is damaged: it holds " +
                                        std::to_string(c.size) + " bytes, not the records of its " +
                                        std::to_string(kCats) + " categories. Nothing was timed.")
                << c.what;
        }
        EXPECT_EQ(test::readBytes(race.RaceFilePath), b) << c.what;
    }
}

TEST_F(FilesForTimingTest, EachRacersCategoryMustBeOneOfTheRace) {
    struct Case {
        std::string bytes;  // the category field, three bytes
        std::string shown;  // "" when the racer is fine
    };
    const std::vector<Case> cases{
        {"  1", ""},
        {"1  ", ""},
        {" 12", ""},
        {"012", ""},
        {"   ", ""},    // no category
        {"  0", ""},    // no category
        {"000", ""},    // a number, and none beyond the race's
        {" 13", "13"},  // one more than the race has
        {"999", "999"},
        {" 1x", "1x"},
        {"-1 ", "-1"},
        {"1 2", "1 2"},
        {"+1 ", "+1"},
        {"\xB9  ", "¹"},  // superscript one, Windows-1252: shown as the letter
        {"\xE9t\xE9", "été"},
        {"\xA0"
         "1 ",
         "\xC2\xA0"
         "1"},  // a no-break space is no blank
    };
    const Bytes raceBefore = test::readBytes(race.RaceFilePath);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        SetUp();
        setCat(700, c.bytes);
        const Bytes racersBefore = test::readBytes(vxl);
        const FileStatus st = checkFilesForTiming(race);
        if (c.shown.empty()) {
            EXPECT_TRUE(st.ok()) << st.message();
        } else {
            ASSERT_FALSE(st.ok());
            EXPECT_EQ(st.message(), "The racer file \"" + vxl + "\" is damaged: racer 700 names category \"" + c.shown +
                                        "\", which the race does not have. Nothing was timed.");
        }
        EXPECT_EQ(test::readBytes(vxl), racersBefore);
        EXPECT_EQ(test::readBytes(race.RaceFilePath), raceBefore);
    }
}

// The first racer by bib that names a wrong category is the one named, the
// last racer of the file counts too, and fewer categories in the race make
// racers that were fine wrong.
TEST_F(FilesForTimingTest, TheFirstWrongRacerIsNamed) {
    setCat(999, " 77");
    setCat(400, "abc");
    auto st = checkFilesForTiming(race);
    ASSERT_FALSE(st.ok());
    EXPECT_NE(st.message().find("racer 400 names category \"abc\""), std::string::npos) << st.message();
    setCat(400, "  4");
    st = checkFilesForTiming(race);
    ASSERT_FALSE(st.ok());
    EXPECT_NE(st.message().find("racer 999 names category \"77\""), std::string::npos) << st.message();
    setCat(999, "  4");
    EXPECT_TRUE(checkFilesForTiming(race).ok());
    // Racers at either side of where the file is read in parts.
    for (const int bib : {1, 111, 112, 222, 223, 888, 889}) {
        setCat(bib, " 13");
        st = checkFilesForTiming(race);
        ASSERT_FALSE(st.ok()) << bib;
        EXPECT_NE(st.message().find("racer " + std::to_string(bib) + " names category \"13\""), std::string::npos)
            << st.message();
        setCat(bib, "  1");
    }
    EXPECT_TRUE(checkFilesForTiming(race).ok());
    race.NumCats = 3;
    st = checkFilesForTiming(race);
    ASSERT_FALSE(st.ok());
    // Racer 3 is of category 4 (1 + bib % 12).
    EXPECT_NE(st.message().find("racer 3 names category \"4\""), std::string::npos) << st.message();
}

// A race file or racer file that is missing, empty, cut short or a folder
// is named and nothing is timed; a folder is said to be one, never to be
// missing. A race with no category yet holds its header alone.
TEST_F(FilesForTimingTest, AMissingEmptyOrUnusableFileIsNamedAndNothingIsTimed) {
    const Bytes raceBytes = test::readBytes(race.RaceFilePath);
    const Bytes racerBytes = test::readBytes(vxl);
    auto restore = [&] {
        std::filesystem::remove_all(race.RaceFilePath);
        std::filesystem::remove_all(vxl);
        test::writeBytes(race.RaceFilePath, raceBytes);
        test::writeBytes(vxl, racerBytes);
        race.NumCats = kCats;
    };
    const std::string racePath = "\"" + race.RaceFilePath + "\"";
    const std::string racerPath = "\"" + vxl + "\"";
    struct Case {
        const char* what;
        std::function<void()> change;
        std::string message;  // "" when the files are fine
    };
    const Case cases[] = {
        {"as set up", [] {}, ""},
        {"no race file", [&] { std::filesystem::remove(race.RaceFilePath); },
         "The race file " + racePath + " does not exist."},
        {"a folder for the race file",
         [&] {
             std::filesystem::remove(race.RaceFilePath);
             std::filesystem::create_directory(race.RaceFilePath);
         },
         "The file " + racePath + " is a folder, not an ordinary file: it is not used."},
        {"no racer file", [&] { std::filesystem::remove(vxl); },
         "The racer file " + racerPath + " does not exist. Nothing was timed."},
        {"a folder for the racer file",
         [&] {
             std::filesystem::remove(vxl);
             std::filesystem::create_directory(vxl);
         },
         "The file " + racerPath + " is a folder, not an ordinary file: it is not used. Nothing was timed."},
        {"an empty racer file", [&] { test::writeBytes(vxl, Bytes()); },
         "The racer file " + racerPath + " is empty. Nothing was timed."},
        {"the last racer cut off",
         [&] {
             Bytes b = racerBytes;
             b.resize(b.size() - RacerRec::kSize);
             test::writeBytes(vxl, b);
         },
         "The racer file " + racerPath + " is damaged: it holds " +
             std::to_string((kRacerFileRecords - 1) * RacerRec::kSize) + " bytes, not the 999 racers of " +
             std::to_string(RacerRec::kSize) + " bytes. Nothing was timed."},
        {"no category: the header alone, racers without one",
         [&] {
             race.NumCats = 0;
             test::writeBytes(race.RaceFilePath, Bytes(raceBytes.begin(), raceBytes.begin() + kRaceRecordSize));
             Bytes b = test::readBytes(vxl);
             for (int bib = 1; bib <= kRacerFileRecords; ++bib)
                 test::putTxt(b, static_cast<std::size_t>(bib - 1) * RacerRec::kSize + 6, "   ");
             test::writeBytes(vxl, b);
         },
         ""},
        {"no category and a stray byte after the header",
         [&] {
             race.NumCats = 0;
             test::writeBytes(race.RaceFilePath, Bytes(raceBytes.begin(), raceBytes.begin() + kRaceRecordSize + 1));
         },
         "The race file " + racePath +
             " is damaged: it holds 1281 bytes, not the records of its 0 categories. "
             "Nothing was timed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restore();
        c.change();
        const FileStatus st = checkFilesForTiming(race);
        if (c.message.empty())
            EXPECT_TRUE(st.ok()) << st.message();
        else
            EXPECT_EQ(st.message(), c.message);
    }
    restore();
}

// The timer's serial settings as one text, made again at every save of the
// race header: the port trimmed of blanks, the rest as it stands.
TEST(SerialSettingsText, PortTrimmedTheRestAsItStands) {
    struct Case {
        const char* port;
        const char* baud;
        const char* shown;
    };
    for (const Case& c : std::vector<Case>{{"COM1 ", "9600", "COM1: 9600,N,8,1"},
                                           {"  COM12", "19200", "COM12: 19200,N,8,1"},
                                           {"CO M3", " 9600", "CO M3:  9600,N,8,1"},
                                           {"     ", "", ": ,N,8,1"},
                                           {"", "115200", ": 115200,N,8,1"}})
        EXPECT_EQ(joinSerialSettings(c.port, c.baud, "N", "8", "1"), c.shown) << c.port;
}

}  // namespace
}  // namespace vexal
