// Golden bytes: every field of the race-file and racer-file records at its
// offset, and round trips that keep the bytes no field covers. These tests
// write each offset and size out as a number on purpose: they pin the layout
// that other programs read, so a change to a record's table must be made here
// too, knowingly. Every other test takes sizes and offsets from the program.

#include <gtest/gtest.h>

#include <set>

#include "file_bytes.h"
#include "racefiles/race_file.h"
#include "racefiles/race_records.h"
#include "racefiles/racer_rec.h"

namespace vexal {
namespace {

using test::Bytes;

// Every byte of a record is covered by at most one field; returns the
// offsets no field covers.
template <class Rec>
std::set<int> uncoveredBytes(const FieldTable<Rec>& table, int size) {
    // One counter per byte of the record. A field adds one to each byte it spans, so a second
    // field on the same byte finds a count other than 0 and is reported by name, and whatever
    // still counts 0 at the end is spare.
    std::vector<int> owner(static_cast<std::size_t>(size), 0);
    for (const auto& f : table) {
        EXPECT_GE(f.offset, 0) << f.name;
        EXPECT_LE(f.offset + f.width, size) << f.name;
        // The checks above only record a failure and go on, so the i < size bound keeps a field
        // that runs past the record's end from writing beyond owner.
        for (int i = f.offset; i < f.offset + f.width && i < size; ++i) {
            EXPECT_EQ(owner[static_cast<std::size_t>(i)], 0) << f.name << " overlaps at byte " << i;
            ++owner[static_cast<std::size_t>(i)];
        }
    }
    std::set<int> free;
    for (int i = 0; i < size; ++i)
        if (!owner[static_cast<std::size_t>(i)]) free.insert(i);
    return free;
}

// The offsets from up to but not including from + width: range(888, 388) gives 888 to 1275. It
// takes a start and a width, not a start and an end, so its arguments read like a field's offset
// and width.
std::set<int> range(int from, int width) {
    std::set<int> s;
    for (int i = from; i < from + width; ++i) s.insert(i);
    return s;
}

TEST(RecordLayout, FieldTablesCoverEachRecordExactlyOutsideItsSpareBytes) {
    // The spare stretch stops at 1275 because the four-character version tag stands in the
    // record's last bytes, 1276 to 1279.
    EXPECT_EQ(uncoveredBytes(raceHeaderFields(), kRaceRecordSize), range(888, 388));
    EXPECT_EQ(uncoveredBytes(categoryRecFields(), kRaceRecordSize), range(1278, 2));
    // This record has two spare stretches, 302 to 391 and 415 to 1279. The bytes between them hold
    // the texts around the category codex, so the two must be joined into one set before
    // comparing.
    std::set<int> bestSpare = range(302, 90);
    for (int i : range(415, 865)) bestSpare.insert(i);
    EXPECT_EQ(uncoveredBytes(bestTimesRecFields(), kRaceRecordSize), bestSpare);
    // A racer record has no spare bytes at all: a new or wider field there must take bytes from
    // another field or make the record longer.
    EXPECT_TRUE(uncoveredBytes(racerRecFields(), RacerRec::kSize).empty());
}

// Gives fields of each kind a value that can be told apart, encodes the header once, then looks at
// the raw bytes. For arrays it picks a late element where it can, so that a wrong stride shows as
// well as a wrong start.
TEST(RecordLayout, RaceHeaderFieldsSitAtTheirOffsets) {
    RaceHeader h;
    h.TimerModel = "ALG4 ";
    h.TimerMenuId = 2443;
    h.TimerLink = "TCPIP";
    h.TimerIP = "192.168.1.20";
    h.TimerComPort = "COM3 ";
    h.TimerLayout.FilterText = "AB";
    h.TimerLayout.ChanStart = 7;
    h.TimerLayout.FracLen = 3;
    h.TimerEol = 13;
    h.StartDelay = 0.5;
    h.FinishDelay = 1.25;
    h.RaceType = 3;
    h.DualType = 2;
    h.StartInterval = 40;
    h.MinOnCourse = 12.5;
    h.CatsCreated = 1;
    h.NumCats = 12;
    h.CurRun = 2;
    h.CurCat = {4, 5};
    h.TwoCourseRace = 1;
    h.SyncOffset = 36000.125;
    h.SyncStamp = 35999.5;
    h.IntCount = 2;
    h.TrapDistance[6] = 55.5;
    h.ChannelCodes[kChanStart] = "C0 ";
    h.ChannelCodes[kChanFinish2] = "C9 ";
    h.RacerLoadCols.ClubStart = 40;
    h.DspBoard.Model = "HL970";
    h.DspBoard.Width = 16;
    h.DspBoard.Codes[12] = "013";
    h.DspBoard.BoardAddr[2] = "R";
    h.DspBoard.Option = "NO";
    h.StartTrigger = "T";
    h.ParRound = 8;
    h.StartKind = 2;
    h.MtxBoard.Model = "RTNM ";
    h.MtxBoard.ComPort = "COM4 ";
    h.LiveLinkOn = 1;
    h.LivePcAddress = "10.0.0.7";
    h.ParmsConfirmed = "Y";
    h.Discipline = "GS";
    h.RunsInRace = "2";
    h.MtxBoard.Option = "YE";
    h.MtxBoard.Width = 20;
    h.MtxBoard.Template = "JBBB";
    h.MtxBoard.Codes[1] = "002";
    h.MtxBoard.BoardAddr[1] = "A";
    h.MtxBoard.BoardAddr[2] = "B";
    Bytes b(kRaceRecordSize);
    encodeRaceHeader(h, b.data());

    using namespace test;
    EXPECT_EQ(txtAt(b, 0, 5), "ALG4 ");
    EXPECT_EQ(i16At(b, 5), 2443);
    EXPECT_EQ(txtAt(b, 7, 5), "TCPIP");
    // Thirteen characters in a field of fifteen: the rest is filled with blanks, not zeros.
    EXPECT_EQ(txtAt(b, 12, 15), "192.168.1.20   ");
    EXPECT_EQ(txtAt(b, 40, 5), "COM3 ");
    EXPECT_EQ(txtAt(b, 51, 2), "AB");
    EXPECT_EQ(i16At(b, 55), 7);
    EXPECT_EQ(i16At(b, 83), 3);
    EXPECT_EQ(i16At(b, 87), 13);
    EXPECT_EQ(f64At(b, 91), 0.5);
    EXPECT_EQ(f64At(b, 99), 1.25);
    EXPECT_EQ(i16At(b, 107), 3);
    EXPECT_EQ(i16At(b, 109), 2);
    // Set as a whole number, but eight bytes of floating point in the file, unlike the two-byte
    // counts around it.
    EXPECT_EQ(f64At(b, 111), 40.0);
    EXPECT_EQ(f64At(b, 127), 12.5);
    EXPECT_EQ(i16At(b, 135), 1);
    EXPECT_EQ(i16At(b, 137), 12);
    EXPECT_EQ(i16At(b, 139), 2);
    EXPECT_EQ(i16At(b, 141), 4);
    EXPECT_EQ(i16At(b, 143), 5);
    EXPECT_EQ(i16At(b, 145), 1);
    EXPECT_EQ(f64At(b, 147), 36000.125);
    EXPECT_EQ(f64At(b, 155), 35999.5);
    EXPECT_EQ(i16At(b, 163), 2);
    // TrapDistance counts from 0 with eight bytes an element, so element 6 stands 6 * 8 = 48 bytes
    // in. The seven elements end at 221, where the channel codes begin.
    EXPECT_EQ(f64At(b, 165 + 48), 55.5);
    EXPECT_EQ(txtAt(b, 221, 3), "C0 ");
    // Codes are three bytes each, so 45 bytes in is the sixteenth code, fifteen places after
    // kChanStart's.
    EXPECT_EQ(txtAt(b, 221 + 45, 3), "C9 ");
    EXPECT_EQ(i16At(b, 277), 40);
    EXPECT_EQ(txtAt(b, 279, 5), "HL970");
    EXPECT_EQ(i16At(b, 322), 16);
    // The board's codes count from 1: code 12 stands (12 - 1) * 3 = 33 bytes after the first one
    // at 404.
    EXPECT_EQ(txtAt(b, 404 + 33, 3), "013");
    // One look at three neighbouring bytes: the start trigger at 440, a blank at 441 and
    // BoardAddr[2] at 442.
    EXPECT_EQ(txtAt(b, 440, 3), "T R");
    EXPECT_EQ(i16At(b, 443), 8);
    EXPECT_EQ(i16At(b, 457), 2);
    EXPECT_EQ(txtAt(b, 459, 2), "NO");
    EXPECT_EQ(txtAt(b, 461, 5), "RTNM ");
    EXPECT_EQ(txtAt(b, 499, 5), "COM4 ");
    EXPECT_EQ(i16At(b, 504), 1);
    EXPECT_EQ(txtAt(b, 506, 9), "10.0.0.7 ");
    EXPECT_EQ(txtAt(b, 761, 5), "Y GS2");
    EXPECT_EQ(txtAt(b, 766, 2), "YE");
    EXPECT_EQ(i16At(b, 768), 20);
    EXPECT_EQ(txtAt(b, 770, 5), "JBBB ");
    EXPECT_EQ(txtAt(b, 850, 3), "002");
    EXPECT_EQ(txtAt(b, 886, 2), "AB");
    EXPECT_EQ(txtAt(b, 888, 388), std::string(388, ' '));
    // The test never sets the tag; a fresh RaceHeader already holds it, and the encoder writes out
    // the tag the header holds.
    EXPECT_EQ(txtAt(b, 1276, 4), "V010");
}

// Both records share one buffer, one after the other; each encoder fills the record from offset 0.
TEST(RecordLayout, CategoryAndBestTimesFieldsSitAtTheirOffsets) {
    CategoryRec c;
    c.CatRacers = 75;
    c.CatBibPad = -1;
    c.CatBibList = "1-75,80";
    c.CatPenaltyTime = 2.5;
    c.CatPenaltyRuns = 2;
    c.Run2Invert = 1;
    c.Run2Reverse = 30;
    c.Run2ByFinish = 1;
    c.PairRacers = 16;
    c.Run2IncludeDnx = 1;
    Bytes b(kRaceRecordSize);
    encodeCategoryRec(c, b.data());
    using namespace test;
    EXPECT_EQ(i16At(b, 0), 75);
    EXPECT_EQ(i16At(b, 2), -1);
    EXPECT_EQ(txtAt(b, 4, 8), "1-75,80 ");
    // The last eight bytes before the penalty time at 1258 are blank, so the short bib list is
    // padded up to there.
    EXPECT_EQ(txtAt(b, 1250, 8), "        ");
    EXPECT_EQ(f64At(b, 1258), 2.5);
    EXPECT_EQ(i16At(b, 1266), 2);
    EXPECT_EQ(i16At(b, 1268), 1);
    EXPECT_EQ(i16At(b, 1270), 30);
    EXPECT_EQ(i16At(b, 1272), 1);
    EXPECT_EQ(i16At(b, 1274), 16);
    EXPECT_EQ(i16At(b, 1276), 1);

    BestTimesRec t;  // blank: empty slots
    t.NextStartPos = 9;
    t.BestTime[1] = 61.23;
    t.BestBib[1] = 17;
    t.TopTime[15] = 70.5;
    t.TopBib[15] = 3;
    t.CatCodex = "U16L";
    t.CatForerunner = "N";
    encodeBestTimesRec(t, b.data());
    EXPECT_EQ(i16At(b, 0), 9);
    EXPECT_EQ(f64At(b, 2), 61.23);
    EXPECT_EQ(i16At(b, 10), 17);
    EXPECT_EQ(f64At(b, 12), 99999.999);  // slot 2, never filled
    EXPECT_EQ(i16At(b, 20), 0);
    // Both tables count from 1 in slots of ten bytes, a time of eight and a bib of two. Best slot
    // 1 is at 2 and its fifteen slots end at 151; top slot 15 is (15 - 1) * 10 = 140 bytes after
    // top slot 1 at 152.
    EXPECT_EQ(f64At(b, 152 + 140), 70.5);
    EXPECT_EQ(i16At(b, 160 + 140), 3);
    EXPECT_EQ(txtAt(b, 392, 12), std::string(12, ' '));
    EXPECT_EQ(txtAt(b, 404, 11), "U16L      N");
}

// Record numbers count from 1, so the number of the last record times the record size is the
// file's size.
TEST(RecordLayout, RecordNumbersAndFileSize) {
    // The last record of a race is its last category's Red best times.
    EXPECT_EQ(static_cast<std::uintmax_t>(bestTimesRecNo(1, 1)) * kRaceRecordSize, test::raceFileSize(1));
    EXPECT_EQ(static_cast<std::uintmax_t>(bestTimesRecNo(4, 1)) * kRaceRecordSize, test::raceFileSize(4));
    // One header record comes first, then three records for each category: its own, then its two
    // best-times records. Category 3 therefore takes 8, 9 and 10, and 10 = 1 + 3 * 3.
    EXPECT_EQ(categoryRecNo(3), 8);
    EXPECT_EQ(bestTimesRecNo(3, 0), 9);
    EXPECT_EQ(bestTimesRecNo(3, 1), 10);
}

// Decoding and encoding arbitrary bytes must give the same bytes back. That holds for the spare
// stretches, for the version tag, which is not renewed on the way, and for texts with characters
// outside ASCII.
TEST(RecordLayout, RoundTripsKeepSpareBytes) {
    Bytes b(kRaceRecordSize);
    // Since 7 is odd, the pattern runs through all 256 byte values before it repeats; the 13 used
    // for the racer record below does the same.
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 3);

    Bytes out(kRaceRecordSize);
    encodeRaceHeader(decodeRaceHeader(b.data()), out.data());
    EXPECT_EQ(out, b);
    encodeCategoryRec(decodeCategoryRec(b.data()), out.data());
    EXPECT_EQ(out, b);
    encodeBestTimesRec(decodeBestTimesRec(b.data()), out.data());
    EXPECT_EQ(out, b);

    Bytes r(RacerRec::kSize);
    for (std::size_t i = 0; i < r.size(); ++i) r[i] = static_cast<std::uint8_t>(i * 13 + 1);
    Bytes rout(RacerRec::kSize);
    encodeRacerRec(decodeRacerRec(r.data()), rout.data());
    EXPECT_EQ(rout, r);
}

// The racer codec, written out field by field, lays every field where the
// field table puts it: both read the same bytes as the same racer (into a
// fresh value or over one already filled) and write each field alike.
TEST(RecordLayout, RacerCodecAgreesWithTheFieldTable) {
    // The second pass puts 0xE9, é in Windows-1252, in every fifth byte. Such a character takes
    // one byte in the file but two in the UTF-8 text in memory, so lengths counted in bytes and in
    // characters differ.
    for (const bool single : {false, true}) {
        Bytes b(RacerRec::kSize);
        for (std::size_t i = 0; i < b.size(); ++i)
            b[i] = static_cast<std::uint8_t>(single && i % 5 == 0 ? 0xE9 : 'A' + (i * 7) % 26);
        RacerRec viaTable;
        decodeFields(racerRecFields(), b.data(), viaTable);
        EXPECT_EQ(decodeRacerRec(b.data()), viaTable);
        RacerRec reused = decodeRacerRec(b.data());
        // Leftovers of an earlier racer: a shorter text, an emptied one and another number.
        // Decoding over them must replace each one, or a reused record would mix two racers.
        reused.Name = "x";
        reused.Sect[3].IntSec.clear();
        reused.FinPos = 7;
        decodeRacerRec(b.data(), reused);
        EXPECT_EQ(reused, viaTable);

        // Changes one field at a time, so a mismatch names the field on which the codec and the
        // table disagree.
        for (const auto& f : racerRecFields()) {
            RacerRec r = viaTable;
            switch (f.kind) {
                case FieldKind::Text:
                    // A character outside ASCII (é) in the last place when single.
                    f.text(r) = single ? std::string(static_cast<std::size_t>(f.width - 1), 'q') + "\xC3\xA9"
                                       : std::string(static_cast<std::size_t>(f.width), 'z');
                    break;
                case FieldKind::Int16:
                    f.int16(r) = -12345;
                    break;
                case FieldKind::Double:
                    f.dbl(r) = -2.5;
                    break;
            }
            // Both buffers start out alike, so a non-zero byte that only one of the two writers
            // puts down shows as a difference.
            Bytes direct(RacerRec::kSize, 0), table(RacerRec::kSize, 0);
            encodeRacerRec(r, direct.data());
            encodeFields(racerRecFields(), r, table.data());
            EXPECT_EQ(direct, table) << f.name;
        }
    }
}

TEST(RecordLayout, RacerFieldsSitAtTheirOffsets) {
    RacerRec r;
    r.Start1 = "  7";
    r.Bib = "  12";
    r.Name = "Müller Zoë";  // Windows-1252 in the file
    r.NatClb = "SUI  ";
    r.Factor = "00.8765000";
    r.S1Tod = 36000.12345;
    r.E1Sec = "00061.23 ";
    r.H2FTod = "10:01:02.345";
    r.Total = "1:01.23  ";
    r.TotalKey = "00061.23 ";
    // Points count from 0 and take 40 bytes each from 205, so point 3 begins at 205 + 3 * 40 =
    // 325, with its section time 8 bytes further on.
    r.Sect[3].IntTod = 36030.5;
    r.Sect[3].IntSec = "00030.50 ";
    r.Sect[6].TrapSpd = "101.23";
    r.SumSect[2].SumSec = "00091.23 ";
    r.SumSect[6].SumDif = "0041.00  ";
    r.Run1Sect[0].TrapTod = 35999.9;
    r.Run1Sect[6].TrapSpd = "099.99";
    r.Stat1 = "DNF";
    r.Edit2 = "H";
    r.FinFlg = 2;
    r.FinPos = 4;
    r.Version = "V002";  // the codec writes what the record holds
    Bytes b(RacerRec::kSize);
    encodeRacerRec(r, b.data());
    using namespace test;
    EXPECT_EQ(txtAt(b, 0, 3), "  7");
    EXPECT_EQ(txtAt(b, 9, 4), "  12");
    // Ten characters are ten bytes here, although the UTF-8 text has twelve; the eleventh byte is
    // already padding.
    EXPECT_EQ(txtAt(b, 13, 11), "M\xFCller Zo\xEB ");
    EXPECT_EQ(txtAt(b, 50, 5), "SUI  ");
    EXPECT_EQ(txtAt(b, 77, 10), "00.8765000");
    EXPECT_EQ(f64At(b, 87), 36000.12345);
    // Not set above: a time of day without a value is written as -1.0.
    EXPECT_EQ(f64At(b, 95), -1.0);
    EXPECT_EQ(txtAt(b, 103, 9), "00061.23 ");
    EXPECT_EQ(txtAt(b, 175, 12), "10:01:02.345");
    EXPECT_EQ(txtAt(b, 187, 9), "1:01.23  ");
    EXPECT_EQ(txtAt(b, 196, 9), "00061.23 ");
    EXPECT_EQ(f64At(b, 325), 36030.5);
    EXPECT_EQ(txtAt(b, 333, 9), "00030.50 ");
    EXPECT_EQ(txtAt(b, 445 + 34, 6), "101.23");
    EXPECT_EQ(txtAt(b, 521, 9), "00091.23 ");
    // Sums take 18 bytes a point from 485, two texts of nine: point 6 begins at 485 + 6 * 18 = 593
    // and its second text 9 bytes later.
    EXPECT_EQ(txtAt(b, 593 + 9, 9), "0041.00  ");
    EXPECT_EQ(f64At(b, 611 + 26), 35999.9);
    EXPECT_EQ(txtAt(b, 851 + 34, 6), "099.99");
    EXPECT_EQ(txtAt(b, 891, 3), "DNF");
    EXPECT_EQ(txtAt(b, 898, 1), "H");
    EXPECT_EQ(i16At(b, 899), 2);
    EXPECT_EQ(i16At(b, 901), 4);
    EXPECT_EQ(i16At(b, 903), 0);
    EXPECT_EQ(txtAt(b, 905, 4), "V002");
    RacerRec back = decodeRacerRec(b.data());
    EXPECT_EQ(back.Name, "Müller Zoë" + std::string(20, ' '));  // full width, UTF-8 again
    EXPECT_EQ(back.Sect[3].IntSec, r.Sect[3].IntSec);
    EXPECT_EQ(back.Run1Sect[0].TrapTod, 35999.9);
}

TEST(RecordLayout, RacerRecordSizeAndVersionPlace) {
    EXPECT_EQ(RacerRec::kSize, 909);
    EXPECT_EQ(RacerRec::kVersionAt, 905);
    EXPECT_EQ(racerRecField("Version").offset, RacerRec::kVersionAt);
    EXPECT_EQ(racerRecField("Factor").offset, 77);
}

// What a racer record holds before anything is entered. The defaults are not all blanks and zeros,
// so a record filled with either would not be an empty racer.
TEST(RecordLayout, BlankRacerRecord) {
    Bytes b(RacerRec::kSize);
    encodeRacerRec(RacerRec(), b.data());
    using namespace test;
    EXPECT_EQ(txtAt(b, 0, 77), std::string(77, ' '));
    EXPECT_EQ(txtAt(b, 77, 10), "01.0000000");
    for (std::size_t off : {87u, 95u, 137u, 145u}) EXPECT_EQ(f64At(b, off), -1.0) << off;
    // Each of the seven points is a time (8 bytes), two texts (18), a trap time (8) and a trap
    // speed (6), 40 in all, in the current points from 205 and in the run 1 copy from 611.
    for (std::size_t k = 0; k < 7; ++k) {
        for (std::size_t base : {205u, 611u}) {
            EXPECT_EQ(f64At(b, base + 40 * k), -1.0);
            EXPECT_EQ(txtAt(b, base + 40 * k + 8, 18), std::string(18, ' '));
            EXPECT_EQ(f64At(b, base + 40 * k + 26), -1.0);
            EXPECT_EQ(txtAt(b, base + 40 * k + 34, 6), std::string(6, ' '));
        }
    }
    EXPECT_EQ(txtAt(b, 485, 126), std::string(126, ' '));
    EXPECT_EQ(txtAt(b, 891, 8), std::string(8, ' '));
    EXPECT_EQ(i16At(b, 899), 0);
    // The finish position starts at 1000, not 0.
    EXPECT_EQ(i16At(b, 901), 1000);
    EXPECT_EQ(i16At(b, 903), 0);
    EXPECT_EQ(txtAt(b, 905, 4), "V003");
}

TEST(RecordLayout, LongTextsAreCutShortOnesPadded) {
    RaceHeader h;
    h.TimerIP = "192.168.100.2001";  // sixteen characters in a field of fifteen
    Bytes b(kRaceRecordSize);
    encodeRaceHeader(h, b.data());
    EXPECT_EQ(test::txtAt(b, 12, 15), "192.168.100.200");
    RacerRec r;
    r.Name = std::string(35, 'x');
    Bytes rb(RacerRec::kSize);
    encodeRacerRec(r, rb.data());
    EXPECT_EQ(test::txtAt(rb, 13, 30), std::string(30, 'x'));
    // The five characters too many are dropped: the name ends at byte 42 and the next bytes stay
    // blank.
    EXPECT_EQ(test::txtAt(rb, 43, 7), std::string(7, ' '));
}

}  // namespace
}  // namespace vexal
