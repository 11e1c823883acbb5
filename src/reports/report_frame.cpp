/*
 * Holds what the reports share: asking for titles and categories, preparing the writer for a kind
 * of report, gathering racers and start order, and showing and copying the result. AskCategoryList
 * fills UtilCats and UtilCatPads, from which LoadSelectedRacers makes the bib list;
 * BuildStartOrder calls that itself and then fills the slots that StartedBibAt looks up.
 * UtilRacerCount must be set before the racers are loaded, and UtilRun before records are read
 * through reportRacer. These lists count from 1 and leave entry 0 unused.
 */
#include "reports/report_frame.h"

#include <cmath>

#include "common/cp1252.h"
#include "common/error_state.h"
#include "common/path_routines.h"
#include "common/text_routines.h"
#include "common/texts.h"
#include "common/time_routines.h"
#include "common/written_names.h"
#include "racefiles/cat_bibs.h"
#include "racefiles/racer_file.h"
#include "racefiles/record_io.h"

namespace vexal {

namespace {

constexpr int kMaxCategories = 99;
// The product banner under the first title line.
constexpr const char* kBanner = "V E X A L   R A C E   T I M I N G";

namespace tid {
constexpr int FrameWinVexal = 6509;
constexpr int Banner = 6510;
constexpr int RaceTitle = 6413;
constexpr int ExitUtility = 6414;
constexpr int ReportRaceTitle = 6010;
constexpr int Date = 2254;
constexpr int Time = 2182;
constexpr int NoSuchCategory = 2723;
constexpr int AlreadyEntered = 6224;
constexpr int Another = 6223;
constexpr int EetCategory = 6202;
constexpr int TooManyRacers = 1284;
constexpr int CopyOut = 6416;
constexpr int CopyTo = 6417;
constexpr int CopiedOut = 6418;
}  // namespace tid

namespace msg {
constexpr int RaceNameMustBeEntered = 70;
constexpr int RaceNameMust = 47;
}  // namespace msg

// Half goes to the even whole number.
int roundToEven(double v) {
    return static_cast<int>(std::nearbyint(v));
}

}  // namespace

// Puts half of the unused part of an 80-column line in front of the text: 20 characters get 30
// blanks, and 75 get 2, as 2.5 rounds to even. The count is made before going back to UTF-8, where
// an accented letter takes more than one byte and would shift the line.
std::string CenterLine(const std::string& text, int limit) {
    // Counted in the report file's single-byte characters.
    std::string bytes = singleByteText(text);
    if (static_cast<int>(bytes.size()) > limit) bytes.resize(80);
    const std::string t = cp1252ToUtf8(bytes);
    const int n = roundToEven((80.0 - static_cast<double>(bytes.size())) / 2.0);
    return n >= 1 ? std::string(static_cast<std::size_t>(n), ' ') + t : t;
}

// The label becomes part of a file name: "5" gives "Cat 5" and "1,2" gives "Cats 1_2".
std::string CatsFileLabel(const std::string& list) {
    std::string label = list;
    for (char& ch : label)
        if (ch == ',') ch = '_';
    return (list.find(',') == std::string::npos ? "Cat " : "Cats ") + label;
}

std::string TimeOfDayText(double seconds, int decimals, int pad) {
    // -1 marks a time that was not taken. It prints as a blank time of the same shape, so the
    // columns after it stay in place; a negative number of decimals counts as 0 here, as it cannot
    // be a string length.
    if (seconds == -1) return "  :  :  ." + std::string(static_cast<std::size_t>(std::max(decimals, 0)), ' ');
    return SecsToTime(seconds, decimals, pad);
}

UtilityReports::UtilityReports(RaceSettings& race_, Boxes& boxes_, const Clock& clock_, ReportWriter& writer_,
                               ReportHooks& hooks_)
    : race(race_), boxes(boxes_), clock(clock_), writer(writer_), hooks(hooks_) {}

std::string UtilityReports::text(int id) const {
    return boxes.texts().ResText(id);
}

std::string UtilityReports::banner() const {
    // The language files may not carry the banner line: then the built-in one,
    // without a missing-text message in the middle of the report's questions.
    return boxes.texts().hasText(tid::Banner) ? text(tid::Banner) : kBanner;
}

std::string UtilityReports::dateLine(const std::string& date, const std::string& time) const {
    const LocalDateTime now = clock.now();
    return date + ": " + twoDigits(now.month) + "-" + twoDigits(now.day) + "-" + std::to_string(now.year) + "  " +
           time + ": " + twoDigits(now.hour) + ":" + twoDigits(now.minute) + ":" + twoDigits(now.second);
}

// Sets page format, extension and path for one kind of report. The caller's page, margin, width
// and count are overwritten, so values put in them before the call are lost.
void UtilityReports::SetupReport(const std::string& kind, int& page, int& margin, int& width, int& count,
                                 const std::string& suffix) {
    writer.ReportPageLen = 57;
    writer.ReportNoHeader = 0;
    TextOnlyPrinter = PrinterName.find("Generic / Text Only") != std::string::npos;
    // Kinds are told apart by their first 8 characters, which is why "FINISHORDER" is compared as
    // "FINISHOR" below. A kind not listed keeps the defaults given to k.
    const std::string first8 = kind.substr(0, 8);
    namespace w = written;
    struct Kind {
        std::string_view ext;
        float size, margin;
        int bold;
    } k{w::OtherReport.ext, 10, 0, 0};
    if (first8 == "ANALYSIS")
        k = {w::SuffixedReport.ext, 11, 0, 1};
    else if (first8 == "CALCEET1")
        k = {w::EetReportRun1.ext, 11, 0, 0};
    else if (first8 == "CALCEET2")
        k = {w::EetReportRun2.ext, 11, 0, 0};
    else if (first8 == "LOGFILE") {
        k = {w::LogReport.ext, 10, 0, 0};
        writer.ReportNoHeader = -1;
    } else if (first8 == "FINISHOR")
        k = {w::SuffixedReport.ext, 10, 5, 1};
    writer.ReportExt = std::string(k.ext);
    writer.ReportFontSize = k.size;
    // A text-only printer gets no left margin, whatever the kind asks for, and the caller's margin
    // is rounded from the result.
    writer.ReportLeftMargin = TextOnlyPrinter ? 0 : k.margin;
    writer.ReportBold = k.bold;
    writer.ReportTopLines = 0;
    writer.ReportOrient = 1;
    writer.ReportKind = kind;
    page = 0;
    margin = roundToEven(writer.ReportLeftMargin);
    width = 80;
    count = 0;
    // The race's name up to its first "." (a "." of a folder never counts).
    const std::string folder = FolderOf(race.RaceFilePath);
    std::string name = race.RaceFilePath.substr(folder.size());
    name = name.substr(0, name.find('.'));
    // Trimming takes off blanks at the end of the suffix, so none is left before the dot of the
    // extension.
    writer.ReportPath = TrimStr(folder + name + suffix) + "." + std::string(k.ext);
}

int UtilityReports::AskReportTitle() {
    Texts& texts = boxes.texts();
    auto& titles = frame.heading.titles;
    titles[0] = text(tid::FrameWinVexal);
    titles[1] = banner();
    titles[2].clear();
    titles[3].clear();
    if (race.DualType == 0) {
        for (;;) {
            std::string answer;
            const int button = boxes.InputQuery(text(tid::RaceTitle), "", 1.0, 80, 0, answer, text(textid::QueryTitle),
                                                text(textid::Okay));
            // Cancelling asks for confirmation first. Without a yes the answer is emptied, so the
            // check below shows its message and the question comes again.
            if (button == 0) {
                if (boxes.QueryButtons(text(tid::ExitUtility), text(textid::QueryTitle), texts.NoText) == texts.YesText)
                    return 0;
                answer.clear();
            }
            if (TrimView(answer).empty()) {
                boxes.ShowMsg(msg::RaceNameMustBeEntered);
                continue;
            }
            titles[3] = TrimStr(answer);
            break;
        }
    }
    titles[4] = dateLine("DATE", "TIME");
    return -1;
}

// Like AskReportTitle, but the title is asked for whatever the DualType and a cancel leaves at
// once with 0, before the date line is set.
int UtilityReports::SetUtilityTitle(int textNo) {
    auto& titles = frame.heading.titles;
    titles[0] = "Vexal";
    titles[1] = banner();
    titles[2] = text(textNo);
    titles[3].clear();
    for (;;) {
        std::string answer;
        const int button = boxes.InputQuery(text(tid::ReportRaceTitle), "", 1.0, 50, 0, answer,
                                            text(textid::QueryTitle), text(textid::Okay));
        if (button == 0) return 0;
        if (TrimView(answer).empty()) {
            boxes.ShowMsg(msg::RaceNameMust);
            continue;
        }
        titles[3] = TrimStr(answer);
        break;
    }
    titles[4] = dateLine(text(tid::Date), text(tid::Time));
    return -1;
}

// Returns 1 when the category is new and 0 when it is among the first count entries. The search
// also stops at the end of the list, so a count that is too large reads nothing beyond it.
int UtilityReports::CategoryNotChosen(int c, int count) const {
    if (count < 1) return 1;
    for (int i = 1; i <= count && i < static_cast<int>(UtilCats.size()); ++i)
        if (UtilCats[static_cast<std::size_t>(i)] == c) return 0;
    return 1;
}

// Asks for one category after another until the user has no more, and returns -1 with the list
// filled. A cancel returns 0 even if categories were already taken, so the caller must go by the
// result and not by UtilCatCount. The notice is taken down on each way out.
int UtilityReports::AskCategoryList(int promptText, int warningText, int fileLineText, const std::string& path) {
    Texts& texts = boxes.texts();
    std::string notice = text(warningText) + LineEnd;
    if (!path.empty() && TrimStr(text(fileLineText)).size() > 3) {
        std::string drive, folder;
        notice += replacePlaceholder(text(fileLineText), "XfffX", SplitPathEx(path, drive, folder));
    }
    boxes.FlashMsg(4000, false, notice, 0, 0, "L");
    UtilCatCount = 0;
    UtilCats.assign(kMaxCategories + 1, 0);
    UtilCatPads.assign(kMaxCategories + 1, 0);
    for (;;) {
        std::string answer;
        const int button =
            boxes.InputQuery(text(promptText), "", 2.0, 4, 0, answer, text(textid::QueryTitle), text(textid::Okay));
        if (button == 0) {
            boxes.HideFlashMsg();
            return 0;
        }
        const int c = static_cast<int>(std::lround(LeadingNumber(answer)));
        if (c < 1 || c > race.NumCats) {
            boxes.ShowMsg(0, text(tid::NoSuchCategory));
            continue;
        }
        if (CategoryNotChosen(c, UtilCatCount) == 1) {
            // The list holds 99 categories; one more is not taken.
            if (UtilCatCount < kMaxCategories) {
                ++UtilCatCount;
                UtilCats[static_cast<std::size_t>(UtilCatCount)] = c;
                UtilCatPads[static_cast<std::size_t>(UtilCatCount)] = 0;
                // This prompt takes a single category: it returns after the first one, with the
                // pad left at 0.
                if (promptText == tid::EetCategory) {
                    boxes.HideFlashMsg();
                    return -1;
                }
                if (c <= race.catTableBound())
                    UtilCatPads[static_cast<std::size_t>(UtilCatCount)] = race.cat(c).CatBibPad;
            }
        } else {
            boxes.ShowMsg(0, text(tid::AlreadyEntered));
        }
        // Button 1 is the No that ends the list; another answer asks for the next category.
        if (boxes.ButtonBox(text(tid::Another), text(textid::QueryTitle), texts.NoText) == 1) {
            boxes.HideFlashMsg();
            return UtilCatCount > 0 ? -1 : 0;
        }
    }
}

// A category outside the table adds nothing to the sum.
int UtilityReports::CountSelectedRacers() const {
    int n = 0;
    for (int i = 1; i <= UtilCatCount; ++i) {
        const int c = UtilCats[static_cast<std::size_t>(i)];
        if (c >= 1 && c <= race.catTableBound()) n += race.cat(c).CatRacers;
    }
    return n;
}

// Fills UtilBibs and UtilBibPads category by category, in the order they were entered. With a
// UtilRacerCount of 0 it returns at once and leaves the lists as they were.
void UtilityReports::LoadSelectedRacers() {
    if (UtilRacerCount == 0) return;
    UtilBibs.assign(static_cast<std::size_t>(UtilRacerCount) + 1, 0);
    UtilBibPads.assign(static_cast<std::size_t>(UtilRacerCount) + 1, 0);
    int n = 0;
    for (int i = 1; i <= UtilCatCount; ++i) {
        BibListCursor walk = catBibWalk(race, UtilCats[static_cast<std::size_t>(i)]);
        for (int bib = NextCatBib(walk); bib != 0; bib = NextCatBib(walk)) {
            // The lists were sized from UtilRacerCount, so a bib list longer than that must stop
            // here before it writes past their end.
            if (n + 1 > UtilRacerCount) {
                boxes.ShowMsg(0, text(tid::TooManyRacers));
                break;
            }
            ++n;
            // The bib-list entry is the racer's record number, whatever his
            // record's bib text holds (it may still be blank).
            UtilBibs[static_cast<std::size_t>(n)] = bib;
            // Stored negative, so that adding it to the bib takes the pad off: bib 112 with -100
            // gives 12.
            UtilBibPads[static_cast<std::size_t>(n)] = -UtilCatPads[static_cast<std::size_t>(i)];
        }
    }
}

// Makes the racer look like one with no run-2 data at all. Times of day become -1, the mark for
// none, and text fields become blanks of fixed width so that printed columns hold. Section 1 keeps
// its IntDif.
void UtilityReports::notStartedInRun2(RacerRec& r) const {
    r.Stat2 = "DNS";
    for (std::size_t k = 1; k <= 5; ++k) {
        TimingPoint& p = r.Sect[k];
        p.IntTod = -1;
        p.TrapTod = -1;
        p.IntSec = std::string(9, ' ');
        p.TrapSpd = std::string(6, ' ');
        if (k >= 2) p.IntDif = std::string(9, ' ');
    }
    r.S2Tod = -1;
    r.F2Tod = -1;
    r.E2Sec = std::string(9, ' ');
}

// Reads a record as the reports want it: in run 2 a racer without a start time counts as not
// started. The change is made in the returned copy and is not written to the race files.
RacerRec UtilityReports::reportRacer(int bib) const {
    auto got = ReadRacerRec(race, bib);
    if (!got) throw VexalError(errnum::FileNotFound, got.message(), "ReportRacer");
    RacerRec r = std::move(got.value());
    if (UtilRun == 2 && r.S2Tod == -1) notStartedInRun2(r);
    return r;
}

// Places each bib in the slot of its start position, so slot 5 holds the bib that starts fifth.
// Slots nobody holds stay 0, and UtilStartCount counts the filled slots, not the racers.
void UtilityReports::BuildStartOrder(int run) {
    LoadSelectedRacers();
    UtilStartCount = 0;
    UtilStartOrder.assign(static_cast<std::size_t>(std::max(UtilRacerCount, 0)) + 1, 0);
    // The second limit matters because the bib list may be shorter than UtilRacerCount says.
    for (int i = 1; i <= UtilRacerCount && i < static_cast<int>(UtilBibs.size()); ++i) {
        const int bib = UtilBibs[static_cast<std::size_t>(i)];
        // Entries the bib lists did not fill are still 0 and have no record to read.
        if (bib < 1) continue;
        const RacerRec r = reportRacer(bib);
        const int p = static_cast<int>(LeadingNumber(run == 1 ? r.Start1 : r.Start2));
        // A start position beyond the list has no slot: that racer is left out.
        if (p > 0 && p <= UtilRacerCount && UtilStartOrder[static_cast<std::size_t>(p)] == 0) {
            // The first racer to claim a position keeps it; a later one with the same position is
            // left out of the order.
            UtilStartOrder[static_cast<std::size_t>(p)] = bib;
            ++UtilStartCount;
        }
    }
}

// Answers with the position p itself, not the bib, when the racer there has a blank status for the
// run, and with 0 for an empty slot, a position out of range or a racer with a status. In run 2
// the "DNS" set by reportRacer makes a racer without a start time count as 0 too.
int UtilityReports::StartedBibAt(int p) {
    if (p < 1 || p >= static_cast<int>(UtilStartOrder.size())) return 0;
    const int bib = UtilStartOrder[static_cast<std::size_t>(p)];
    if (bib == 0) return 0;
    const RacerRec r = reportRacer(bib);
    return TrimView(UtilRun == 1 ? r.Stat1 : r.Stat2).empty() ? p : 0;
}

// Shows the finished report, then offers a copy. It works on writer.ReportPath, so the report must
// be written and closed before the call.
void UtilityReports::viewAndCopyOut() {
    const std::string path = writer.ReportPath;
    hooks.viewReport(path);
    hooks.hideAreaList();
    Texts& texts = boxes.texts();
    if (boxes.QueryButtons(text(tid::CopyOut), text(textid::QueryTitle), texts.NoText) != texts.YesText) return;
    const std::optional<std::string> target = hooks.saveAs(text(tid::CopyTo), path);
    if (!target) return;
    // An error thrown while copying is raised inside runGuarded under the name "CopyReport", apart
    // from the report itself, which is complete by then.
    boxes.runGuarded(
        [&] {
            // A copy onto the report itself copies nothing.
            if (lowerAscii(TrimStr(*target)) != lowerAscii(TrimStr(path))) {
                const FileStatus st = fileio::copyFile(path, *target);
                if (!st) throw VexalError(errnum::PathFileAccess, st.message(), "CopyReport");
            }
            boxes.ButtonBox(text(tid::CopiedOut), text(textid::MessageTitle), {}, text(textid::Okay));
        },
        "CopyReport");
}

}  // namespace vexal
