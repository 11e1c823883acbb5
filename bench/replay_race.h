#pragma once
// The race the replay benchmarks time, written to a folder: a run of an
// individual race on a course with intermediates, every racer's start,
// intermediate and finish lines as an ALGE Timy sends them, in the order
// they happen. Racer i starts 10 s after racer i - 1 and passes a point
// every 9 s and a little, so at most two racers share a section.
//
// Split in two categories, the second half of the bibs is a category of its
// own: the operator puts its first racer in the gate (an F1 command in the
// lines) while the last racers of the first category are still on course.
// The same race feeds the test that keeps the timing outputs unchanged.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/pass_journal.h"
#include "devices/timer_catalogue.h"
#include "racefiles/race_file.h"
#include "racefiles/racer_file.h"
#include "reports/timing_log.h"

namespace vexal::bench {

struct ReplayRacePlan {
    int racers = 999;
    int intermediates = 5;
    int categories = 1;  // 1 or 2
};

struct ReplayRace {
    std::string race;   // the race file
    std::string lines;  // the timer lines, CR LF ended
    std::size_t lineCount = 0;
};

inline std::string replayBibField(int value, int width) {
    std::string t = std::to_string(value);
    return std::string(static_cast<std::size_t>(std::max(0, width - static_cast<int>(t.size()))), ' ') + t;
}

// A Timy line: bib field, channel, time of day with four decimals.
inline std::string replayTimyLine(const std::string& channel, std::int64_t units) {
    const std::int64_t tenThousandths = units / 10;
    char buf[64];
    std::snprintf(buf, sizeof buf, " 0000 %-3s %02lld:%02lld:%02lld.%04lld 00", channel.c_str(),
                  static_cast<long long>(tenThousandths / 36000000),
                  static_cast<long long>(tenThousandths / 600000 % 60),
                  static_cast<long long>(tenThousandths / 10000 % 60), static_cast<long long>(tenThousandths % 10000));
    return buf;
}

inline ReplayRace writeReplayRace(const std::filesystem::path& dir, const ReplayRacePlan& plan) {
    ReplayRace out;
    std::filesystem::create_directories(dir);
    out.race = (dir / "Bench.cfg").string();
    out.lines = (dir / "lines.txt").string();
    const int n = plan.racers;
    const bool split = plan.categories == 2;
    const int firstOfSecond = split ? n / 2 + 1 : n + 1;

    // A race that cannot be written is no race to measure.
    auto must = [](const FileStatus& st) {
        if (!st) throw std::runtime_error(st.message());
    };
    // The race is written as one step: whole on the disk when it ends.
    guarded::Pass pass;
    RaceSettings s;
    s.RaceFilePath = out.race;
    s.RaceType = 2;
    s.NumCats = static_cast<std::int16_t>(split ? 2 : 1);
    s.CatsCreated = s.NumCats;
    s.CurRun = 1;
    s.StartTrigger = "Y";
    s.ParaEvent = "0";
    applyTimerModel(s, *std::ranges::find(timerCatalogue(), "Timy", &TimerModelRow::code));
    s.TimerComPort = "COM1 ";
    s.StartDelay = 5;
    s.FinishDelay = 0.3;
    s.StartInterval = 10;
    s.MaxOnCourse = 120;
    s.IntCount = static_cast<std::int16_t>(plan.intermediates);
    s.ChannelCodes[kChanStart] = "C0 ";
    s.ChannelCodes[kChanFinish] = "C1 ";
    for (int k = 1; k <= plan.intermediates; ++k)
        s.ChannelCodes[static_cast<std::size_t>(kChanInt1 + k - 1)] = "C" + std::to_string(1 + k) + " ";
    s.SyncOffset = 36000;
    s.SyncStamp = 36000;
    s.Cats.assign(static_cast<std::size_t>(s.NumCats) + 1, CategorySettings{});
    for (int c = 1; c <= s.NumCats; ++c) {
        s.Cats[static_cast<std::size_t>(c)].CatBibList =
            c == 1 ? "1-" + std::to_string(firstOfSecond - 1) : std::to_string(firstOfSecond) + "-" + std::to_string(n);
        s.Cats[static_cast<std::size_t>(c)].CatCodex = "NONE";
        s.Cats[static_cast<std::size_t>(c)].CatForerunner = "N";
    }
    // Every category's record, the first one's last: the race opens on it.
    for (int c = s.NumCats; c >= 1; --c) {
        s.CurCat[0] = static_cast<std::int16_t>(c);
        s.NextStartPos[0] = 1;
        must(SaveRaceHdr(s, Course::Blue));
    }
    // The racer file holds a record for every possible bib; those beyond the
    // field stay blank.
    for (int bib = n + 1; bib <= 999; ++bib) must(WriteRacerRec(s, bib, RacerRec{}));
    for (int bib = 1; bib <= n; ++bib) {
        const bool second = bib >= firstOfSecond;
        RacerRec r;
        r.Bib = replayBibField(bib, 4);
        r.Start1 = replayBibField(second ? bib - firstOfSecond + 1 : bib, 3);
        r.Cat = replayBibField(second ? 2 : 1, 3);
        r.Name = "Racer " + std::to_string(bib);
        r.Name.resize(30, ' ');
        must(WriteRacerRec(s, bib, r));
    }
    must(createEmptyTimingLog(out.race));
    if (const guarded::PassEnd written = pass.end(); !written) throw std::runtime_error(written.error);

    struct Event {
        std::int64_t at;
        std::string line;
    };
    std::vector<Event> events;
    for (int i = 0; i < n; ++i) {
        const std::int64_t start = (36000LL + 60 + 10LL * i) * 100000 + (i % 97) * 100;
        // The operator puts the second category's first racer in the gate
        // half a start interval before his start.
        if (i + 1 == firstOfSecond) events.push_back({start - 500000, "#F1 " + std::to_string(firstOfSecond)});
        events.push_back({start, replayTimyLine("C0", start)});
        std::int64_t at = start;
        for (int k = 1; k <= plan.intermediates + 1; ++k) {
            at += 900000 + (i * 7 + k) % 50 * 1000;
            events.push_back(
                {at, replayTimyLine(k <= plan.intermediates ? "C" + std::to_string(1 + k) : "C1", at)});
        }
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.at < b.at; });
    std::ofstream lines(out.lines, std::ios::binary);
    for (const auto& e : events) {
        lines << e.line << "\r\n";
        if (e.line[0] != '#') ++out.lineCount;
    }
    return out;
}

}  // namespace vexal::bench
