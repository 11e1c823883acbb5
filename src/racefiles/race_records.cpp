#include "racefiles/race_records.h"

#include <cstring>

namespace vexal {

namespace {

using H = RaceHeader;
using C = CategoryRec;
using B = BestTimesRec;

void addBoard(FieldTable<H>& t, bool second) {
    auto bd = [second](H& h) -> BoardCfg& { return second ? h.MtxBoard : h.DspBoard; };
    std::string n = second ? "MtxBoard." : "DspBoard.";
    int model = second ? 461 : 279;
    t.push_back(textField<H>(n + "Model", model, 5, [bd](H& h) -> std::string& { return bd(h).Model; }));
    t.push_back(textField<H>(n + "Link", model + 5, 5, [bd](H& h) -> std::string& { return bd(h).Link; }));
    t.push_back(textField<H>(n + "IpAddress", model + 10, 15, [bd](H& h) -> std::string& { return bd(h).IpAddress; }));
    t.push_back(textField<H>(n + "IpPort", model + 25, 5, [bd](H& h) -> std::string& { return bd(h).IpPort; }));
    t.push_back(textField<H>(n + "Baud", model + 30, 5, [bd](H& h) -> std::string& { return bd(h).Baud; }));
    t.push_back(textField<H>(n + "Parity", model + 35, 1, [bd](H& h) -> std::string& { return bd(h).Parity; }));
    t.push_back(textField<H>(n + "DataBits", model + 36, 1, [bd](H& h) -> std::string& { return bd(h).DataBits; }));
    t.push_back(textField<H>(n + "StopBits", model + 37, 1, [bd](H& h) -> std::string& { return bd(h).StopBits; }));
    t.push_back(textField<H>(n + "ComPort", model + 38, 5, [bd](H& h) -> std::string& { return bd(h).ComPort; }));
    int option = second ? 766 : 459;
    int width = second ? 768 : 322;
    int templ = second ? 770 : 324;
    int codes = second ? 850 : 404;
    int addr = second ? 886 : 441;
    t.push_back(textField<H>(n + "Option", option, 2, [bd](H& h) -> std::string& { return bd(h).Option; }));
    t.push_back(int16Field<H>(n + "Width", width, [bd](H& h) -> std::int16_t& { return bd(h).Width; }));
    t.push_back(textField<H>(n + "Template", templ, 80, [bd](H& h) -> std::string& { return bd(h).Template; }));
    for (int k = 1; k <= 12; ++k) {
        auto i = static_cast<std::size_t>(k);
        t.push_back(textField<H>(n + "Codes(" + std::to_string(k) + ")", codes + 3 * (k - 1), 3,
                                 [bd, i](H& h) -> std::string& { return bd(h).Codes[i]; }));
    }
    for (int k = 1; k <= 2; ++k) {
        auto i = static_cast<std::size_t>(k);
        t.push_back(textField<H>(n + "BoardAddr(" + std::to_string(k) + ")", addr + k - 1, 1,
                                 [bd, i](H& h) -> std::string& { return bd(h).BoardAddr[i]; }));
    }
}

}  // namespace

void addTimerToLoadColumnFields(FieldTable<H>& t, int at) {
#define TXT(name, off, w) t.push_back(textField<H>(#name, off, w, [](H& h) -> std::string& { return h.name; }))
#define DBL(name, off) t.push_back(doubleField<H>(#name, off, [](H& h) -> double& { return h.name; }))
#define INT(name, off) t.push_back(int16Field<H>(#name, off, [](H& h) -> std::int16_t& { return h.name; }))
    TXT(TimerBaud, at, 5);
    TXT(TimerParity, at + 5, 1);
    TXT(TimerDataBits, at + 6, 1);
    TXT(TimerStopBits, at + 7, 1);
    TXT(TimerComPort, at + 8, 5);
    INT(TimerLayout.FilterField, at + 13);
    INT(TimerLayout.FilterStart, at + 15);
    INT(TimerLayout.FilterLen, at + 17);
    TXT(TimerLayout.FilterText, at + 19, 2);
    INT(TimerLayout.ChanField, at + 21);
    INT(TimerLayout.ChanStart, at + 23);
    INT(TimerLayout.ChanLen, at + 25);
    INT(TimerLayout.TodField, at + 27);
    INT(TimerLayout.HourField, at + 29);
    INT(TimerLayout.HourStart, at + 31);
    INT(TimerLayout.HourLen, at + 33);
    INT(TimerLayout.MinField, at + 35);
    INT(TimerLayout.MinStart, at + 37);
    INT(TimerLayout.MinLen, at + 39);
    INT(TimerLayout.SecField, at + 41);
    INT(TimerLayout.SecStart, at + 43);
    INT(TimerLayout.SecLen, at + 45);
    INT(TimerLayout.FracField, at + 47);
    INT(TimerLayout.FracStart, at + 49);
    INT(TimerLayout.FracLen, at + 51);
    INT(TimerFieldSep, at + 53);
    INT(TimerEol, at + 55);
    INT(TimerLineLen, at + 57);
    DBL(StartDelay, at + 59);
    DBL(FinishDelay, at + 67);
    INT(RaceType, at + 75);
    INT(DualType, at + 77);
    DBL(StartInterval, at + 79);
    DBL(MaxOnCourse, at + 87);
    DBL(MinOnCourse, at + 95);
    INT(CatsCreated, at + 103);
    INT(NumCats, at + 105);
    INT(CurRun, at + 107);
    INT(CurCat[0], at + 109);
    INT(CurCat[1], at + 111);
    INT(TwoCourseRace, at + 113);
    DBL(SyncOffset, at + 115);
    DBL(SyncStamp, at + 123);
    INT(IntCount, at + 131);
    for (int k = 0; k < 7; ++k) {
        auto i = static_cast<std::size_t>(k);
        t.push_back(doubleField<H>("TrapDistance(" + std::to_string(k) + ")", at + 133 + 8 * k,
                                   [i](H& h) -> double& { return h.TrapDistance[i]; }));
    }
    for (int k = 0; k < kChannelCodeCount; ++k) {
        auto i = static_cast<std::size_t>(k);
        t.push_back(textField<H>("ChannelCodes(" + std::to_string(k) + ")", at + 189 + 3 * k, 3,
                                 [i](H& h) -> std::string& { return h.ChannelCodes[i]; }));
    }
    INT(RacerLoadCols.NameStart, at + 237);
    INT(RacerLoadCols.NameLen, at + 239);
    INT(RacerLoadCols.BibStart, at + 241);
    INT(RacerLoadCols.FourthStart, at + 243);
    INT(RacerLoadCols.ClubStart, at + 245);
#undef TXT
#undef DBL
#undef INT
}

namespace {

FieldTable<H> buildHeaderTable() {
    FieldTable<H> t;
#define TXT(name, off, w) t.push_back(textField<H>(#name, off, w, [](H& h) -> std::string& { return h.name; }))
#define DBL(name, off) t.push_back(doubleField<H>(#name, off, [](H& h) -> double& { return h.name; }))
#define INT(name, off) t.push_back(int16Field<H>(#name, off, [](H& h) -> std::int16_t& { return h.name; }))
    TXT(TimerModel, 0, 5);
    INT(TimerMenuId, 5);
    TXT(TimerLink, 7, 5);
    TXT(TimerIP, 12, 15);
    TXT(TimerPort, 27, 5);
    addTimerToLoadColumnFields(t, 32);
    addBoard(t, false);
    TXT(StartTrigger, 440, 1);
    INT(ParRound, 443);
    TXT(Spare445, 445, 8);
    TXT(Spare453, 453, 2);
    INT(MaxParRound, 455);
    INT(StartKind, 457);
    addBoard(t, true);
    INT(LiveLinkOn, 504);
    TXT(LivePcAddress, 506, 255);
    TXT(ParmsConfirmed, 761, 1);
    TXT(ParaEvent, 762, 1);
    TXT(Discipline, 763, 2);
    TXT(RunsInRace, 765, 1);
    TXT(Version, 1276, 4);
#undef TXT
#undef DBL
#undef INT
    return t;
}

FieldTable<C> buildCategoryTable() {
    FieldTable<C> t;
#define TXT(name, off, w) t.push_back(textField<C>(#name, off, w, [](C& c) -> std::string& { return c.name; }))
#define DBL(name, off) t.push_back(doubleField<C>(#name, off, [](C& c) -> double& { return c.name; }))
#define INT(name, off) t.push_back(int16Field<C>(#name, off, [](C& c) -> std::int16_t& { return c.name; }))
    INT(CatRacers, 0);
    INT(CatBibPad, 2);
    TXT(CatBibList, 4, 1254);
    DBL(CatPenaltyTime, 1258);
    INT(CatPenaltyRuns, 1266);
    INT(Run2Invert, 1268);
    INT(Run2Reverse, 1270);
    INT(Run2ByFinish, 1272);
    INT(PairRacers, 1274);
    INT(Run2IncludeDnx, 1276);
#undef TXT
#undef DBL
#undef INT
    return t;
}

FieldTable<B> buildBestTimesTable() {
    FieldTable<B> t;
    t.push_back(int16Field<B>("NextStartPos", 0, [](B& b) -> std::int16_t& { return b.NextStartPos; }));
    for (int k = 1; k <= 15; ++k) {
        auto i = static_cast<std::size_t>(k);
        std::string n = "(" + std::to_string(k) + ")";
        t.push_back(doubleField<B>("BestTime" + n, 2 + 10 * (k - 1), [i](B& b) -> double& { return b.BestTime[i]; }));
        t.push_back(
            int16Field<B>("BestBib" + n, 10 + 10 * (k - 1), [i](B& b) -> std::int16_t& { return b.BestBib[i]; }));
    }
    for (int k = 1; k <= 15; ++k) {
        auto i = static_cast<std::size_t>(k);
        std::string n = "(" + std::to_string(k) + ")";
        t.push_back(doubleField<B>("TopTime" + n, 152 + 10 * (k - 1), [i](B& b) -> double& { return b.TopTime[i]; }));
        t.push_back(
            int16Field<B>("TopBib" + n, 160 + 10 * (k - 1), [i](B& b) -> std::int16_t& { return b.TopBib[i]; }));
    }
    t.push_back(textField<B>("BestTimesText", 392, 12, [](B& b) -> std::string& { return b.BestTimesText; }));
    t.push_back(textField<B>("CatCodex", 404, 10, [](B& b) -> std::string& { return b.CatCodex; }));
    t.push_back(textField<B>("CatForerunner", 414, 1, [](B& b) -> std::string& { return b.CatForerunner; }));
    return t;
}

}  // namespace

RaceHeader::RaceHeader() {
    raw.fill(' ');
    for (auto& c : ChannelCodes) c = rec::blanks(3);
    TimerIP = rec::blanks(15);
    TimerPort = rec::blanks(5);
    TimerBaud = rec::blanks(5);
    for (BoardCfg* b : {&DspBoard, &MtxBoard}) {
        b->IpAddress = rec::blanks(15);
        b->IpPort = rec::blanks(5);
        b->Baud = rec::blanks(5);
        for (std::size_t k = 1; k <= 12; ++k) b->Codes[k] = rec::blanks(3);
        b->BoardAddr[1] = b->BoardAddr[2] = rec::blanks(1);
    }
    LivePcAddress = rec::blanks(255);
    encodeRaceHeader(*this, raw.data());
}

CategoryRec::CategoryRec() {
    raw.fill(' ');
    encodeCategoryRec(*this, raw.data());
}

BestTimesRec::BestTimesRec() {
    raw.fill(' ');
    for (std::size_t k = 1; k <= 15; ++k) BestTime[k] = TopTime[k] = kEmptyTime;
    encodeBestTimesRec(*this, raw.data());
}

const FieldTable<RaceHeader>& raceHeaderFields() {
    static const FieldTable<RaceHeader> table = buildHeaderTable();
    return table;
}
const FieldTable<CategoryRec>& categoryRecFields() {
    static const FieldTable<CategoryRec> table = buildCategoryTable();
    return table;
}
const FieldTable<BestTimesRec>& bestTimesRecFields() {
    static const FieldTable<BestTimesRec> table = buildBestTimesTable();
    return table;
}

RaceHeader decodeRaceHeader(const std::uint8_t* bytes) {
    RaceHeader h;
    std::memcpy(h.raw.data(), bytes, kRaceRecordSize);
    decodeFields(raceHeaderFields(), bytes, h);
    return h;
}

void encodeRaceHeader(const RaceHeader& hdr, std::uint8_t* bytes) {
    if (bytes != hdr.raw.data()) std::memcpy(bytes, hdr.raw.data(), kRaceRecordSize);
    encodeFields(raceHeaderFields(), hdr, bytes);
}

CategoryRec decodeCategoryRec(const std::uint8_t* bytes) {
    CategoryRec c;
    std::memcpy(c.raw.data(), bytes, kRaceRecordSize);
    decodeFields(categoryRecFields(), bytes, c);
    return c;
}

void encodeCategoryRec(const CategoryRec& cat, std::uint8_t* bytes) {
    if (bytes != cat.raw.data()) std::memcpy(bytes, cat.raw.data(), kRaceRecordSize);
    encodeFields(categoryRecFields(), cat, bytes);
}

BestTimesRec decodeBestTimesRec(const std::uint8_t* bytes) {
    BestTimesRec b;
    std::memcpy(b.raw.data(), bytes, kRaceRecordSize);
    decodeFields(bestTimesRecFields(), bytes, b);
    return b;
}

// Laid out as bestTimesRecFields() lays it out, field by field without the
// table's accessors: a course's best times are saved with every finish.
void encodeBestTimesRec(const BestTimesRec& best, std::uint8_t* bytes) {
    if (bytes != best.raw.data()) std::memcpy(bytes, best.raw.data(), kRaceRecordSize);
    rec::putInt16(bytes, 0, best.NextStartPos);
    for (std::size_t k = 1; k <= 15; ++k) {
        const int at = 10 * static_cast<int>(k - 1);
        rec::putDouble(bytes, 2 + at, best.BestTime[k]);
        rec::putInt16(bytes, 10 + at, best.BestBib[k]);
        rec::putDouble(bytes, 152 + at, best.TopTime[k]);
        rec::putInt16(bytes, 160 + at, best.TopBib[k]);
    }
    rec::putText(bytes, 392, 12, best.BestTimesText);
    rec::putText(bytes, 404, 10, best.CatCodex);
    rec::putText(bytes, 414, 1, best.CatForerunner);
}

}  // namespace vexal
