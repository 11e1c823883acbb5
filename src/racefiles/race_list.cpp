#include "racefiles/race_list.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "common/boxes.h"
#include "common/cp1252.h"
#include "common/text_routines.h"
#include "common/texts.h"
#include "common/written_names.h"
#include "racefiles/cat_bibs.h"
#include "racefiles/pairing_file.h"
#include "racefiles/race_file.h"
#include "racefiles/race_settings.h"
#include "racefiles/record_codec.h"
#include "racefiles/record_io.h"
#include "racefiles/step_pass.h"

namespace vexal {

namespace {

constexpr int kMaxCategory = 99;  // two columns per category
constexpr int kMaxRace = 99999;   // five columns for the race number, all read back
// A line is 54 columns and its line end; a list edited by hand may carry
// blanks after them. A longer file is no race list and is never read whole.
constexpr std::uint64_t kMaxRaceListBytes = static_cast<std::uint64_t>(kMaxRace) * 128;

std::string trimmed(const std::string& t) {
    std::size_t a = t.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    std::size_t b = t.find_last_not_of(' ');
    return t.substr(a, b - a + 1);
}

std::string twoColumns(int cat) {
    std::string t = " " + std::to_string(cat);
    return t.substr(t.size() - 2);
}

constexpr std::size_t kLineWidth = 54;

// Why line `number` (54 characters, no line end) is not one the program
// writes: "" when it is one.
std::string lineFault(const std::string& line, int number, int numCats) {
    const std::string at = "line " + std::to_string(number);
    const std::string numberText = std::to_string(number);
    if (line.compare(0, 5, numberText + rec::blanks(5 - static_cast<int>(numberText.size()))) != 0)
        return at + " does not begin with its race number " + numberText;
    for (char ch : line) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x20 || b == 0x7F) return at + " holds a character that is no text";
    }
    for (const auto& [column, course] : {std::pair<std::size_t, const char*>{50, "Blue"}, {52, "Red"}}) {
        const std::string cols = line.substr(column, 2);
        const bool written = (cols[0] == ' ' || (cols[0] >= '1' && cols[0] <= '9')) && cols[1] >= '0' && cols[1] <= '9';
        const int cat = written ? (cols[0] == ' ' ? 0 : 10 * (cols[0] - '0')) + (cols[1] - '0') : 0;
        if (cat < 1) return at + " names no " + course + " category (\"" + cp1252ToUtf8(cols) + "\")";
        if (numCats >= 0 && cat > numCats)
            return at + " names the " + course + " category " + std::to_string(cat) + ", beyond the race's " +
                   std::to_string(numCats) + " categories";
    }
    return {};
}

std::vector<RaceListEntry> parseRaceList(const std::vector<std::uint8_t>& bytes) {
    std::vector<RaceListEntry> races;
    std::string all(bytes.begin(), bytes.end());
    for (const std::string& line : TextLines(all))
        races.push_back(parseRaceListLine(cp1252ToUtf8(line), static_cast<int>(races.size()) + 1));
    return races;
}

}  // namespace

std::string raceListFault(const std::vector<std::uint8_t>& bytes, int numCats) {
    const std::string all(bytes.begin(), bytes.end());
    int number = 0;
    for (std::size_t at = 0; at < all.size(); at += kLineWidth + 2) {
        ++number;
        // Every line is written whole with its line end: a list one byte
        // short, or one line longer or shorter than the rest, is no list the
        // program wrote.
        if (all.size() - at < kLineWidth + 2 || all.compare(at + kLineWidth, 2, "\r\n") != 0)
            return "line " + std::to_string(number) + " is not " + std::to_string(kLineWidth) +
                   " characters and a line end (the list holds " + std::to_string(all.size()) + " bytes)";
        if (std::string fault = lineFault(all.substr(at, kLineWidth), number, numCats); !fault.empty()) return fault;
    }
    return {};
}

FileResult<std::string> raceListFaultAt(const std::string& path, int numCats) {
    if (fileio::nothingAt(path)) return std::string();
    auto bytes = fileio::readWholeFile(path, kMaxRaceListBytes);
    if (!bytes) return bytes.status();
    return raceListFault(*bytes, numCats);
}

std::string raceListPath(const std::string& raceFilePath) {
    return raceSiblingPath(raceFilePath, std::string(written::RaceList.ext));
}

FileResult<std::string> formatRaceListLine(const RaceListEntry& e) {
    if (e.number < 1 || e.number > kMaxRace)
        return FileResult<std::string>::failure("Parallel race " + std::to_string(e.number) +
                                                " cannot be kept in the race list: at most " +
                                                std::to_string(kMaxRace) + " races can be listed.");
    for (int c : {e.blueCat, e.redCat})
        if (c < 1 || c > kMaxCategory)
            return FileResult<std::string>::failure("Parallel race " + std::to_string(e.number) + " (" + e.name +
                                                    ") cannot be kept in the race list: its category " +
                                                    std::to_string(c) + " is not between 1 and " +
                                                    std::to_string(kMaxCategory) + ".");
    std::string number = std::to_string(e.number);
    return number + rec::blanks(5 - static_cast<int>(number.size())) + rec::fitText(e.name, 45) +
           twoColumns(e.blueCat) + twoColumns(e.redCat);
}

RaceListEntry parseRaceListLine(const std::string& line, int number) {
    auto cols = [&](std::size_t from, std::size_t width) {
        return from < line.size() ? line.substr(from, width) : std::string();
    };
    RaceListEntry e;
    e.number = number;
    e.name = trimmed(cols(5, 45));
    e.blueCat = static_cast<int>(leadingBibValue(cols(50, 2)));
    e.redCat = static_cast<int>(leadingBibValue(cols(52, 2)));
    return e;
}

namespace {
FileStatus writeRaceListNow(const std::string& path, const std::vector<RaceListEntry>& races) {
    std::string text;
    for (std::size_t i = 0; i < races.size(); ++i) {
        RaceListEntry e = races[i];
        e.number = static_cast<int>(i) + 1;  // a race's number is its line
        auto line = formatRaceListLine(e);
        if (!line) return FileStatus::failure(line.message() + " The race list was not written.");
        text += singleByteText(*line) + "\r\n";
    }
    return fileio::replaceFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

}  // namespace

FileStatus writeRaceList(const std::string& path, const std::vector<RaceListEntry>& races) {
    return inOwnPass([&] { return writeRaceListNow(path, races); });
}

FileResult<std::vector<RaceListEntry>> readRaceList(const std::string& path) {
    auto bytes = fileio::readWholeFile(path, kMaxRaceListBytes);
    if (!bytes) return bytes.status();
    return parseRaceList(*bytes);
}

FileResult<std::string> CourseOfCategory(const RaceSettings& s, int cat) {
    if (s.DualType == 0) return std::string("BLU");
    auto races = readRaceList(raceListPath(s.RaceFilePath));
    if (!races) return races.status();
    for (const RaceListEntry& e : *races) {
        const int blue = s.CurRun == 2 ? e.redCat : e.blueCat;
        const int red = s.CurRun == 2 ? e.blueCat : e.redCat;
        if (blue == cat) return std::string("BLU");
        if (red == cat) return std::string("RED");
    }
    return std::string("BLU");
}

FileResult<std::optional<ChosenRace>> ChooseRace(RaceSettings& s, Boxes& boxes, double pcClockSecs) {
    const std::string path = raceListPath(s.RaceFilePath);
    auto bytes = fileio::readWholeFile(path, kMaxRaceListBytes);
    if (!bytes) return bytes.status();
    auto readError = [&](const std::string& why) {
        const std::string msg = replacePlaceholder(boxes.texts().ResText(1310), "XnnnX", path);
        boxes.ShowMsg(0, why.empty() ? msg : msg + LineEnd + why + ".");
        return std::optional<ChosenRace>();
    };
    // A damaged list (cut short, a line that names no category or one the
    // race does not have) is refused before the race settings are saved or
    // any race is loaded: nothing is written.
    if (const std::string fault = raceListFault(*bytes, s.NumCats); !fault.empty()) return readError(fault);
    const std::vector<RaceListEntry> races = parseRaceList(*bytes);
    s.ParRaceCount = static_cast<int>(races.size());
    // A list without a race offers nothing to choose: the file is named, as
    // for a line without its categories.
    if (races.empty()) return readError("");
    // The race chosen is timed (or reported) with the partners of its
    // pairing file: a damaged one is refused before anything is asked.
    if (FileStatus st = checkPairingFile(pairingFilePath(s.RaceFilePath)); !st) return st;

    // Each race's own settings tell whether it takes part in the current
    // round: they are read into a copy, so the settings held in memory stay
    // as they are and nothing is written before the operator has chosen (a
    // cancelled choice writes nothing at all). A race file damaged since it
    // was opened is refused here, naming the file and the field.
    const int remembered = s.CurCat[0];
    std::vector<std::string> choices;
    int defaultChoice = 1;
    {
        RaceSettings each = s;
        for (const RaceListEntry& e : races) {
            if (e.blueCat == remembered) defaultChoice = e.number;
            auto loaded = LoadRaceHdr(each, e.blueCat, Course::Blue, pcClockSecs);
            if (!loaded) return loaded.status();
            if (s.RaceType == 3 && s.ParRound > 1 && s.ParRound > each.PairRacers) continue;
            choices.resize(static_cast<std::size_t>(e.number));
            std::string number = std::to_string(e.number);
            choices.back() = number + rec::blanks(5 - static_cast<int>(std::min<std::size_t>(number.size(), 5))) +
                             rec::fitText(e.name, 45);
        }
    }
    // A round that no race of the list runs offers nothing to choose: the
    // race file says a round its races never reach.
    if (s.RaceType == 3 && s.ParRound > 1 &&
        std::none_of(choices.begin(), choices.end(), [](const std::string& c) { return !c.empty(); }))
        return FileStatus::failure(
            "The race file \"" + s.RaceFilePath + "\" cannot be timed: its ParRound (the parallel round) holds " +
            std::to_string(s.ParRound) + ", but no race of its race list has a round of " + std::to_string(s.ParRound) +
            " racers (PairRacers), and its MaxParRound (the largest round) holds " + std::to_string(s.MaxParRound) +
            ". No race can be chosen.");

    std::string answer;
    do {
        answer = boxes.PickFromList(boxes.texts().ResText(6227), choices, defaultChoice);
        if (answer.empty()) return std::optional<ChosenRace>();
    } while (TrimView(answer).empty());

    // The whole number column: race 100 is not race 10.
    const long number = leadingBibValue(TrimStr(answer).substr(0, 5));
    ChosenRace chosen;
    if (number >= 1 && number <= static_cast<long>(races.size())) {
        const RaceListEntry& e = races[static_cast<std::size_t>(number - 1)];
        chosen = ChosenRace{e.blueCat, e.redCat, e.name};
    }
    if (chosen.blueCat == 0 || chosen.redCat == 0) return readError("");
    // The settings held in memory are kept in the race file before the
    // chosen race's categories are loaded over them.
    if (auto st = SaveRaceHdr(s, Course::Blue); !st) return st;
    return std::optional<ChosenRace>(chosen);
}

}  // namespace vexal
