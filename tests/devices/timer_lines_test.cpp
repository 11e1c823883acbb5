// Timer lines of every listed model cut into channel code and time of day.

#include "devices/timer_lines.h"

#include <gtest/gtest.h>

#include <string>

#include "common/time_routines.h"
#include "devices/timer_catalogue.h"
#include "support/timer_models.h"
#include "support/timer_simulator.h"

namespace vexal {
namespace {

using test::TimerSimulator;
using test::todUnits;

RaceHeaderFields timerFor(const std::string& code, TimerModelChoice choice = {}) {
    RaceHeaderFields t;
    const TimerModelRow* row = findTimerModel(code);
    EXPECT_NE(row, nullptr) << code;
    if (row) applyTimerModel(t, *row, choice);
    return t;
}

struct Cut {
    std::string channel, tod;
    bool dropped = false;
    std::int64_t units = -1;  // of the line cut once
};

// The order the timing loop uses on every line it reads. The line cut once
// for a pass gives what each piece gives.
Cut cutLine(const RaceHeaderFields& timer, const std::string& raw) {
    std::string line = DropTimerStatusLine(timer, raw);
    line = ReformatTimerLine(timer, line);
    line = FilterTimerLine(timer, line);
    if (line.empty()) return {"", "", true};
    const TimerLineCut once = cutTimerLine(timer, line);
    EXPECT_EQ(once.line, line);
    EXPECT_EQ(once.channel, PulseChannel(timer, line));
    EXPECT_EQ(once.timeOfDay, PulseTimeOfDay(timer, line));
    EXPECT_EQ(once.seconds, TimeToSecs(PulseTimeOfDay(timer, line)));
    return {PulseChannel(timer, line), PulseTimeOfDay(timer, line), false, once.units};
}

// A channel as wide as the model writes it.
std::string channelFor(int width) {
    return width == 1 ? "4" : width == 2 ? "C4" : "M4 ";
}

TEST(TimerCatalogue, ListsTheFifteenModelsWithTheirLayouts) {
    ASSERT_EQ(timerCatalogue().size(), 15u);
    for (const auto& sim : test::simulatedModels()) {
        const RaceHeaderFields t = timerFor(sim.code);
        SCOPED_TRACE(sim.code);
        EXPECT_EQ(timerModel(t), sim.code);
        EXPECT_EQ(t.TimerModel.size(), 5u);
        EXPECT_EQ(t.TimerLayout.ChanStart, sim.chanStart);
        EXPECT_EQ(t.TimerLayout.ChanLen, sim.chanLen);
        EXPECT_EQ(t.TimerLayout.HourStart, sim.hourStart);
        EXPECT_EQ(t.TimerLayout.MinStart, sim.minStart);
        EXPECT_EQ(t.TimerLayout.SecStart, sim.secStart);
        EXPECT_EQ(t.TimerLayout.FracStart, sim.fracStart);
        EXPECT_EQ(t.TimerLayout.FracLen, sim.fracLen);
        EXPECT_EQ(t.TimerEol, sim.eol);
        EXPECT_EQ(t.TimerLineLen, sim.lineLen);
        EXPECT_EQ(t.TimerFieldSep, sim.fieldSep);
        EXPECT_EQ(t.TimerLink, "RS232");
        EXPECT_EQ(t.TimerParity, "N");
        EXPECT_EQ(t.TimerStopBits, "1");
    }
}

TEST(TimerCatalogue, ModelVariants) {
    EXPECT_EQ(timerFor("TG540", {.tcp = true}).TimerLineLen, 38);
    EXPECT_EQ(timerFor("TG540", {.tcp = true}).TimerLink, "TCPIP");
    EXPECT_EQ(timerFor("TG540").TimerLineLen, 42);
    // Only the TG540 may be on TCP among the listed models.
    EXPECT_EQ(timerFor("Timy", {.tcp = true}).TimerLink, "RS232");
    EXPECT_EQ(timerFor("TG605", {.ptbVersion = 705}).TimerLayout.ChanStart, 14);
    EXPECT_EQ(timerFor("TG605", {.ptbVersion = 606}).TimerLayout.ChanStart, 13);
    EXPECT_EQ(timerFor("TG605", {.newerTimeBase = true}).TimerModel, "CP605");
    // The newer time base is one of the 605 family (605 and 606 alike); a 705
    // is the 605 model with its own channel column, whatever it answered.
    struct Ptb {
        int version;
        bool newer;
        const char* model;
        int chanStart;
    } ptbs[] = {{605, false, "TG605", 13}, {605, true, "CP605", 13}, {606, false, "TG605", 13},
                {606, true, "CP605", 13},  {705, false, "TG605", 14}, {705, true, "TG605", 14}};
    for (const Ptb& p : ptbs) {
        const RaceHeaderFields t = timerFor("TG605", {.ptbVersion = p.version, .newerTimeBase = p.newer});
        EXPECT_EQ(t.TimerModel, p.model) << p.version << " " << p.newer;
        EXPECT_EQ(t.TimerLayout.ChanStart, p.chanStart) << p.version << " " << p.newer;
    }
    const RaceHeaderFields wireless = timerFor("TG650", {.wireless = true});
    EXPECT_EQ(wireless.TimerLayout.ChanStart, 3);
    EXPECT_EQ(wireless.TimerLayout.ChanLen, 3);
    EXPECT_EQ(timerFor("Timy").TimerModel, "Timy ");
    EXPECT_EQ(timerFor("S3PRT").TimerDataBits, "7");
    EXPECT_EQ(timerFor("RTME2").TimerBaud, "1200");

    const RaceHeaderFields srt = timerFor("S1000");
    EXPECT_EQ(srt.TimerFieldSep, 9);
    EXPECT_EQ(srt.TimerLayout.FilterText, "s ");
    EXPECT_EQ(srt.TimerLayout.FilterField, 6);
    EXPECT_EQ(srt.TimerLayout.FilterStart, 3);
    EXPECT_EQ(srt.TimerLayout.ChanField, 5);
    EXPECT_EQ(srt.TimerLayout.TodField, 7);
}

// Every model: pulses as its row lays them out come back as the channel and
// time of day the timer wrote, at the model's decimals.
TEST(TimerLines, EveryModelGivesChannelAndTimeOfDay) {
    const std::int64_t times[] = {todUnits(9, 5, 7, 12345), todUnits(23, 59, 59, 99999), todUnits(0, 0, 1, 0),
                                  todUnits(12, 0, 0, 50000)};
    for (const auto& sim : test::simulatedModels()) {
        for (bool crlf : {false, true}) {
            const RaceHeaderFields timer = timerFor(sim.code);
            TimerSimulator device(sim);
            device.crBeforeLf = crlf;
            const std::string channel = channelFor(sim.chanLen);
            for (std::int64_t t : times) {
                SCOPED_TRACE(sim.code + " " + TimerSimulator::timeText(t, 5));
                const Cut cut = cutLine(timer, device.pulse(channel, t));
                ASSERT_FALSE(cut.dropped);
                EXPECT_EQ(cut.channel, (channel + "   ").substr(0, 3));
                EXPECT_EQ(cut.tod, TimerSimulator::timeText(t, sim.fracLen));
                // The seconds read back whole, never off by a unit.
                const std::int64_t cutTo = sim.fracLen == 4 ? 10 : 100;
                EXPECT_EQ(timeOfDayUnits(cut.tod), t / cutTo * cutTo);
                EXPECT_EQ(cut.units, t / cutTo * cutTo);
            }
        }
    }
}

// The seconds of a line cut once are those TimeToSecs reads from its time
// of day, to the last bit, across the day at every model's decimals (each
// cut is checked against the pieces in cutLine).
TEST(TimerLines, TheCutLinesSecondsAreThoseTheTimeTextReads) {
    constexpr std::int64_t day = 86400LL * 100000;
    for (const auto& sim : test::simulatedModels()) {
        const RaceHeaderFields timer = timerFor(sim.code);
        TimerSimulator device(sim);
        const std::string channel = channelFor(sim.chanLen);
        SCOPED_TRACE(sim.code);
        for (std::int64_t t = 7; t < day; t += 2876543) (void)cutLine(timer, device.pulse(channel, t));
        for (std::int64_t t : {std::int64_t{0}, day - 1, todUnits(0, 0, 0, 5), todUnits(9, 59, 59, 99995)})
            (void)cutLine(timer, device.pulse(channel, t));
        // A damaged line: each character in turn replaced by one no clean time has.
        const std::string good = device.pulse(channel, todUnits(10, 15, 20, 12345));
        for (std::size_t k = 0; k < good.size(); ++k) {
            for (char bad : {'O', ' ', ':', '.', '-'}) {
                std::string line = good;
                line[k] = bad;
                (void)cutLine(timer, line);
            }
        }
    }
    // An unlisted timer may send any number of decimals: the cut reads each
    // time as the time text says, also past the five places a unit holds.
    for (int decimals = 0; decimals <= 7; ++decimals) {
        RaceHeaderFields timer = timerFor("Timy");
        timer.TimerLayout.FracLen = static_cast<std::int16_t>(decimals);
        SCOPED_TRACE(decimals);
        (void)cutLine(timer, " 0001 C0  10:04:55.6513157 00");
        (void)cutLine(timer, " 0001 C0  10:04:55.6513150 00");
        // A sixth place of 5 that the seconds' binary value puts a hair
        // below the half.
        (void)cutLine(timer, " 0001 C0  10:04:00.0000750 00");
    }
}

TEST(TimerLines, ChannelColumns) {
    RaceHeaderFields s4 = timerFor("S4232");
    struct Case {
        std::string columns6to8, expected;
    } cases[] = {
        {"C1 ", "C1 "},
        {"1  ", "1  "},
        {"...", "..."},
        {"   ", "   "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PulseChannel(s4, "     " + c.columns6to8 + " 10:00:00.000"), c.expected) << c.columns6to8;
    }
    // A one-wide channel holding a dot is no channel at all.
    RaceHeaderFields tg = timerFor("TG502");
    EXPECT_EQ(PulseChannel(tg, "    .100000000"), "...");
    EXPECT_EQ(PulseChannel(tg, "    1100000000"), "1  ");
    // No channel columns: never a code.
    RaceHeaderFields none;
    EXPECT_EQ(PulseChannel(none, "anything"), "...");
    // A line shorter than the channel columns.
    EXPECT_EQ(PulseChannel(s4, "ab"), "   ");

    // Any layout and line: the columns' first three characters, blanks
    // making up fewer; "..." when the layout's width (three at most) holds
    // points only.
    RaceHeaderFields any;
    for (const std::string line : {"", ".", "..", "....", " .. x", "C1", ".C1", "..C", "abcdef", ".. . ."}) {
        for (int start = 0; start <= 3; ++start) {
            for (int len = 0; len <= 5; ++len) {
                any.TimerLayout.ChanStart = static_cast<std::int16_t>(start);
                any.TimerLayout.ChanLen = static_cast<std::int16_t>(len);
                const std::string field =
                    start >= 1 && static_cast<std::size_t>(start) <= line.size()
                        ? line.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(len))
                        : std::string();
                const std::string code = (field + "   ").substr(0, 3);
                const bool points = len <= 3 && code.substr(0, static_cast<std::size_t>(len)) ==
                                                    std::string(static_cast<std::size_t>(len), '.');
                EXPECT_EQ(PulseChannel(any, line), points ? "..." : code) << "'" << line << "' " << start << " " << len;
            }
        }
    }
}

TEST(TimerLines, TimeOfDayParts) {
    RaceHeaderFields s4 = timerFor("S4232");
    // columns:        123456789012345678901
    EXPECT_EQ(PulseTimeOfDay(s4, "     C1                "), "00:00:00.000");
    EXPECT_EQ(PulseTimeOfDay(s4, "     C1   9:05:07.12   "), "09:05:07.120");
    EXPECT_EQ(PulseTimeOfDay(s4, "     C1   9:05: 7.5    "), "09:05:07.500");

    RaceHeaderFields timy = timerFor("Timy");
    EXPECT_EQ(PulseTimeOfDay(timy, " 0001 C0  10:04:55.6513 00"), "10:04:55.6513");
    RaceHeaderFields three = timy;
    three.TimerLayout.FracLen = 3;
    EXPECT_EQ(PulseTimeOfDay(three, " 0001 C0  10:04:55.6513 00"), "10:04:55.651");
    RaceHeaderFields none = timy;
    none.TimerLayout.FracLen = 0;
    EXPECT_EQ(PulseTimeOfDay(none, " 0001 C0  10:04:55.6513 00"), "10:04:55.");
}

TEST(TimerLines, FourAndFiveDecimalsStayExact) {
    RaceHeaderFields five = timerFor("Timy");
    five.TimerLayout.FracLen = 5;
    const std::string line = " 0001 C0  10:04:55.65131";
    EXPECT_EQ(PulseTimeOfDay(five, line), "10:04:55.65131");
    EXPECT_EQ(timeOfDayUnits(PulseTimeOfDay(five, line)), todUnits(10, 4, 55, 65131));
    EXPECT_EQ(timeOfDayUnits("10:04:55.6513"), todUnits(10, 4, 55, 65130));
    // Values where seconds * 100 in binary floating point fall a hair short.
    EXPECT_EQ(timeOfDayUnits("00:00:00.29"), 29000);
    EXPECT_EQ(timeOfDayUnits("00:00:01.1"), 110000);
    EXPECT_EQ(timeOfDayUnits("23:59:59.99999"), todUnits(23, 59, 59, 99999));
    EXPECT_EQ(timeOfDayUnits("34:56.7"), todUnits(0, 34, 56, 70000));
    EXPECT_EQ(timeOfDayUnits("00:00:00.123456"), 12346);  // the sixth place rounds
    EXPECT_EQ(timeOfDayUnits(""), -1);
    EXPECT_EQ(timeOfDayUnits("12:3x:00.0"), -1);
    EXPECT_EQ(timeOfDayUnits("12:30:00.0x"), -1);
    EXPECT_EQ(timeOfDayUnits("12:30:00.1 5"), todUnits(12, 30, 0, 15000));  // a blank among the decimals is passed over
}

TEST(TimerLines, FilterKeepsOnlyLinesWithTheFilterText) {
    const RaceHeaderFields srt = timerFor("S1000");
    std::string good(50, ' '), bad(50, ' ');
    good[2] = 's';
    bad[2] = 'x';
    EXPECT_EQ(FilterTimerLine(srt, good), good);
    EXPECT_EQ(FilterTimerLine(srt, bad), "");
    EXPECT_EQ(FilterTimerLine(srt, std::string(20, ' ')), std::string(20, ' '));
    // Case counts.
    bad[2] = 'S';
    EXPECT_EQ(FilterTimerLine(srt, bad), "");
    // No filter: every line passes.
    EXPECT_EQ(FilterTimerLine(timerFor("Timy"), "anything"), "anything");
}

TEST(TimerLines, StatusLinesOfTheAlgePrintersAreDropped) {
    const RaceHeaderFields s4 = timerFor("S4232");
    EXPECT_EQ(DropTimerStatusLine(s4, "     C1   10:00:00.000"), "     C1   10:00:00.000");
    EXPECT_EQ(DropTimerStatusLine(s4, " RUN 0001"), "");
    EXPECT_EQ(DropTimerStatusLine(s4, "    NAME"), "");
    EXPECT_EQ(DropTimerStatusLine(s4, "    name"), "    name");
    EXPECT_EQ(DropTimerStatusLine(timerFor("S4PRT"), "N"), "");
    // An "R" alone marks a status line as an "N" alone does, on either S4.
    for (const char* code : {"S4232", "S4PRT"}) {
        SCOPED_TRACE(code);
        const RaceHeaderFields s = timerFor(code);
        EXPECT_EQ(DropTimerStatusLine(s, "   R 0012"), "");
        EXPECT_EQ(DropTimerStatusLine(s, "   N 0012"), "");
        EXPECT_EQ(DropTimerStatusLine(s, "   r 0012"), "   r 0012");
        EXPECT_EQ(DropTimerStatusLine(s, "     001   10:00:02.000"), "     001   10:00:02.000");
    }
    const RaceHeaderFields s3 = timerFor("S3PRT");
    EXPECT_EQ(DropTimerStatusLine(s3, "          10:00:00.000"), "");
    EXPECT_EQ(DropTimerStatusLine(s3, "     C1   10:00:00.000"), "     C1   10:00:00.000");
    // Other models keep N and R lines.
    EXPECT_EQ(DropTimerStatusLine(timerFor("Timy"), "RT  00:00:59.76"), "RT  00:00:59.76");
}

TEST(TimerLines, SeparatedLinesRebuiltIntoColumns) {
    const RaceHeaderFields srt = timerFor("S1000");
    const std::string rebuilt = ReformatTimerLine(srt, "0001\tT\t\t0\t1\t1\ts\t12:34:56.789");
    ASSERT_EQ(rebuilt.size(), 50u);
    EXPECT_EQ(rebuilt.substr(0, 16), "1 s 12:34:56.789");
    EXPECT_EQ(rebuilt.find_first_not_of(' ', 16), std::string::npos);

    struct Case {
        std::string tod, expected;
    } cases[] = {
        {"12:34:56.789", "12:34:56.789"}, {"34:56.7", "00:34:56.700"},  // one colon: no hours
        {"56.7", "00:00:56.700"},                                       // no colon: seconds only
        {"1:2:3.4", "01:02:03.400"},      {"12:34:56", "12:34:56.000"}, {"12:34:56.78912", "12:34:56.789"},
    };
    for (const auto& c : cases) {
        const std::string line = "a\tb\tc\td\t2\ts\t" + c.tod;
        const std::string out = ReformatTimerLine(srt, line);
        EXPECT_EQ(PulseTimeOfDay(srt, out), c.expected) << c.tod;
        EXPECT_EQ(PulseChannel(srt, out), "2  ");
    }
    // A layout that gives no columns for the parts of the time of day puts
    // them one after another behind the channel: hours straight after it,
    // each further part one column past the one before and its separator.
    RaceHeaderFields unplaced = srt;
    unplaced.TimerLayout.HourStart = unplaced.TimerLayout.MinStart = 0;
    unplaced.TimerLayout.SecStart = unplaced.TimerLayout.FracStart = 0;
    for (const auto& [tod, placed] : {std::pair{"12:34:56.789", "12:34:56.789"}, std::pair{"34:56.7", "00:34:56.700"},
                                      std::pair{"56.7", "00:00:56.700"}}) {
        const std::string out = ReformatTimerLine(unplaced, std::string("a\tb\tc\td\t2\ts\t") + tod);
        EXPECT_EQ(out.substr(0, 14), std::string("2") + placed + " ") << tod;
    }
    // A line with too few fields gives no part of another field.
    const std::string shortLine = ReformatTimerLine(srt, "a\tb\tc");
    EXPECT_EQ(FilterTimerLine(srt, shortLine), "");
    // Fixed-column models pass through unchanged.
    EXPECT_EQ(ReformatTimerLine(timerFor("Timy"), "a\tb"), "a\tb");
    EXPECT_EQ(ReformatTimerLine(srt, "   "), "   ");
}

TEST(TimerLines, SeparatedFieldsWithoutAWholeTimeOfDayField) {
    RaceHeaderFields t = timerFor("S1000");
    t.TimerLayout.TodField = 0;
    t.TimerLayout.ChanField = 1;
    t.TimerLayout.HourField = 2;
    t.TimerLayout.MinField = 3;
    t.TimerLayout.SecField = 4;
    t.TimerLayout.FracField = 5;
    t.TimerLayout.FilterField = 0;
    t.TimerLayout.FilterStart = 0;
    const std::string out = ReformatTimerLine(t, "7\t08\t15\t42\t123");
    EXPECT_EQ(PulseChannel(t, out), "7  ");
    EXPECT_EQ(PulseTimeOfDay(t, out), "08:15:42.123");

    // Whichever part the timer sends first, field 1 is a field like the others.
    struct Order {
        int chan, hour, minute, second, frac;
        std::string line;
    } orders[] = {
        {1, 2, 3, 4, 5, "7\t08\t15\t42\t123"},
        {5, 1, 2, 3, 4, "08\t15\t42\t123\t7"},
        {4, 5, 1, 2, 3, "15\t42\t123\t7\t08"},
        {3, 4, 5, 1, 2, "42\t123\t7\t08\t15"},
        {2, 3, 4, 5, 1, "123\t7\t08\t15\t42"},
    };
    for (const auto& o : orders) {
        t.TimerLayout.ChanField = static_cast<std::int16_t>(o.chan);
        t.TimerLayout.HourField = static_cast<std::int16_t>(o.hour);
        t.TimerLayout.MinField = static_cast<std::int16_t>(o.minute);
        t.TimerLayout.SecField = static_cast<std::int16_t>(o.second);
        t.TimerLayout.FracField = static_cast<std::int16_t>(o.frac);
        const std::string rebuilt = ReformatTimerLine(t, o.line);
        EXPECT_EQ(PulseChannel(t, rebuilt), "7  ") << o.line;
        EXPECT_EQ(PulseTimeOfDay(t, rebuilt), "08:15:42.123") << o.line;
    }
}

TEST(PcClockPulse, LineInTheModelsLayout) {
    for (const auto& sim : test::simulatedModels()) {
        RaceHeaderFields t = timerFor(sim.code);
        t.ChannelCodes[kChanFinish] = (channelFor(sim.chanLen) + "   ").substr(0, 3);
        t.ChannelCodes[kChanStart] = "ST ";
        const std::string line = PcClockPulseAt(t, "Finish", todUnits(8, 5, 3) / 100);
        SCOPED_TRACE(sim.code);
        EXPECT_EQ(line.size(), static_cast<std::size_t>(sim.lineLen));
        EXPECT_EQ(PulseChannel(t, line), t.ChannelCodes[kChanFinish].substr(0, static_cast<std::size_t>(sim.chanLen)) +
                                             std::string(3 - static_cast<std::size_t>(sim.chanLen), ' '));
        EXPECT_EQ(PulseTimeOfDay(t, line), "08:05:03." + std::string(static_cast<std::size_t>(sim.fracLen), '0'));
        // A role that is not a timing point leaves the channel blank.
        EXPECT_EQ(PulseChannel(t, PcClockPulseAt(t, "Lunch", 0)), "   ");
    }
    RaceHeaderFields none = timerFor("Timy");
    none.TimerLineLen = 0;
    EXPECT_EQ(PcClockPulseAt(none, "Finish", 0), "");
}

// Every timing point writes its own channel code, whatever the case of the
// role name; a name that is no timing point leaves the channel blank.
TEST(PcClockPulse, EachTimingPointWritesItsOwnCode) {
    RaceHeaderFields t = timerFor("S4232");
    const struct {
        const char* role;
        int code;
        const char* channel;
    } points[] = {
        {"start", kChanStart, "SB "},   {"Start2", kChanStart2, "SR "}, {"SPD0", kChanSpd0, "V0 "},
        {"int1", kChanInt1, "I1 "},     {"Spd1", kChanSpd1, "V1 "},     {"INT2", kChanInt2, "I2 "},
        {"spd2", kChanSpd2, "V2 "},     {"Int3", kChanInt3, "I3 "},     {"SPD3", kChanSpd3, "V3 "},
        {"int4", kChanInt4, "I4 "},     {"Spd4", kChanSpd4, "V4 "},     {"INT5", kChanInt5, "I5 "},
        {"spd5", kChanSpd5, "V5 "},     {"Spd6", kChanSpd6, "V6 "},     {"finish", kChanFinish, "FB "},
        {"Finish2", kChanFinish2, "FR "},
    };
    for (const auto& p : points) t.ChannelCodes[static_cast<std::size_t>(p.code)] = p.channel;
    for (const auto& p : points) EXPECT_EQ(PulseChannel(t, PcClockPulseAt(t, p.role, 0)), p.channel) << p.role;
    for (const char* other : {"INT6", "SPD7", "FINISH3", "START1", ""})
        EXPECT_EQ(PulseChannel(t, PcClockPulseAt(t, other, 0)), "   ") << other;
}

TEST(PcClockPulse, CarriesTimerTimeWhileSynchronised) {
    RaceHeaderFields t = timerFor("Timy");
    t.ChannelCodes[kChanFinish] = "C1 ";
    LocalDateTime pc{2026, 12, 12, 10, 0, 0, 400};
    // Not synchronised: the PC clock either way.
    EXPECT_EQ(PulseTimeOfDay(t, PcClockPulse(t, "Finish", pc, true)), "10:00:00.0000");

    // The timer runs 2.75 s ahead of the PC.
    t.SyncOffset = 3600.0 + 2.75;
    t.SyncStamp = 3600.0;
    EXPECT_EQ(PulseTimeOfDay(t, PcClockPulse(t, "Finish", pc, true)), "10:00:03.0000");
    // The synchronisation itself keeps the raw PC clock.
    EXPECT_EQ(PulseTimeOfDay(t, PcClockPulse(t, "Finish", pc, false)), "10:00:00.0000");

    // Across midnight, both ways.
    LocalDateTime late{2026, 12, 12, 23, 59, 58, 0};
    EXPECT_EQ(PulseTimeOfDay(t, PcClockPulse(t, "Finish", late, true)), "00:00:00.0000");
    t.SyncOffset = 100.0;
    t.SyncStamp = 105.5;  // the timer is 5.5 s behind
    LocalDateTime early{2026, 12, 12, 0, 0, 2, 0};
    EXPECT_EQ(PulseTimeOfDay(t, PcClockPulse(t, "Finish", early, true)), "23:59:56.0000");
    EXPECT_EQ(pulseTimeOfDayMs(t, early, true), 86400000 - 3500);
}

// The bib a pulse line carries: where the model's layout puts one, as the
// timer wrote it; nothing from a model whose lines carry none, from columns
// that hold no number, or from a line the timer marks as having no valid bib.
TEST(TimerLineBib, TheBibColumnsOfTheModelsThatCarryOne) {
    struct Case {
        const char* model;
        const char* line;
        int bib;
    };
    const std::vector<Case> cases{
        {"Timy", " 0116 C1  10:05:55.4113 00", 116},
        {"Timy", "\r 0116 C1  10:05:55.4113 00", 116},
        {"T8001", " 0007 C0  10:05:55.4113 00", 7},
        {"Timy", "?0116 C1  10:05:55.4113 00", 0},
        {"Timy", "m0116 C1  10:05:55.4113 00", 116},
        {"Timy", " 0000 C1  10:05:55.4113 00", 0},
        {"Timy", "   12 C1  10:05:55.4113 00", 12},
        {"Timy", " 01A6 C1  10:05:55.4113 00", 0},
        {"Timy", " 01", 0},
        {"S4232", "0116 C1M 10:05:55.411", 0},
        {"TG520", " 0116        C1 10:05:55.411", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(timerLineBib(timerFor(c.model), c.line), c.bib) << c.model << " " << c.line;
    RaceHeaderFields unlisted;
    unlisted.TimerModel = "OTHER";
    EXPECT_EQ(timerLineBib(unlisted, " 0116 C1  10:05:55.4113 00"), 0);
}

}  // namespace
}  // namespace vexal

// A time of day a clock can show: "hh:mm:ss." with digits in every other place,
// each field inside its range; anything short, misplaced or out of range is refused.
TEST(TimerLines, PossibleTimeOfDayTakesOnlyClockTimes) {
    const struct {
        const char* text;
        bool possible;
    } cases[] = {
        {"00:00:00.0", true},   {"23:59:59.99", true}, {"12:30:45.", true},
        {"24:00:00.0", false},  {"23:60:00.0", false}, {"23:59:60.0", false},
        {"12:30:45", false},    {"12:30", false},      {"", false},
        {"12-30:45.1", false},  {"12:30-45.1", false}, {"12:30:45,1", false},
        {"1a:30:45.1", false},  {"12:3a:45.1", false}, {"12:30:4a.1", false},
        {"12:30:45.x", false},  {"12:30:45.1x", false},
    };
    for (const auto& c : cases) EXPECT_EQ(vexal::possibleTimeOfDay(c.text), c.possible) << c.text;
}
