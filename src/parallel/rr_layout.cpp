/*
 * Holds the table that says how each place of a round robin is filled, and lets it be built by
 * hand, filled with a standard layout, or exchanged with a file. Rows stay text in eight cells
 * until cell() turns one into flags and a number. gridRows() is the row count plus two, so
 * comparing it with NR + 2 asks whether there is one row for each place. Load() resets the state,
 * Activate() adds the standard rows if FISLayout is set, and Process() or Cancel() ends the form
 * by setting hidden.
 */
#include "parallel/rr_layout.h"

#include <algorithm>
#include <cstdint>

#include "common/boxes.h"
#include "common/error_state.h"
#include "common/text_routines.h"
#include "racefiles/record_io.h"

namespace vexal {

namespace {

// A layout holds a row of eight short cells for each place of a round robin:
// a few kilobytes. A larger file is no layout and is never read whole.
constexpr std::uint64_t kMaxLayoutFileBytes = 1ull << 20;

namespace tid {
constexpr int SaveTitle = 2310;
constexpr int LoadTitle = 2311;
constexpr int MustContain = 1313;
constexpr int CannotAdd = 1314;
constexpr int Saved = 6601;
constexpr int Loaded = 6602;
constexpr int BadFinishingPosition = 7822;
constexpr int BadFinishingPositionInRow = 7823;
}  // namespace tid

int cellNumber(const std::string& t) {
    return static_cast<int>(LeadingNumber(TrimStr(t)));
}

}  // namespace

// Accepts 1 to 999 after trimming: "007" passes, while "000", "+5" and "1000" do not. The length
// and digit tests come first so that stoi can neither throw nor overflow.
bool validFinishingPosition(const std::string& text) {
    const std::string t = TrimStr(text);
    if (t.empty() || t.size() > 3) return false;
    if (!std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    return std::stoi(t) >= 1;
}

RRLayout::RRLayout(Boxes& boxes, LayoutFileChooser& files) : boxes_(boxes), files_(files) {}

std::string RRLayout::text(int id) const {
    return boxes_.texts().ResText(id);
}

void RRLayout::okayBox(const std::string& message) {
    boxes_.ButtonBox(message, text(textid::QueryTitle), {}, text(textid::Okay));
}

void RRLayout::Load() {
    CancelPending = false;
    hidden = false;
    NextRRPos = 1;
    txtRRPos = "1";
    AddingRows = true;
}

// The standard row for place p ranks by total time over both courses and takes finishing position
// p, so place 5 is "5,0,0,1,0,0,1,5". Clearing FISLayout at the end makes a second call add
// nothing.
void RRLayout::Activate() {
    if (!FISLayout) return;
    for (int k = 0; k < NR; ++k) {
        const std::string p = std::to_string(NextRRPos);
        const auto at = std::min<std::size_t>(static_cast<std::size_t>(NextRRPos - 1), rows.size());
        rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), LayoutRow{p, "0", "0", "1", "0", "0", "1", p});
        ++NextRRPos;
    }
    txtRRPos = std::to_string(NextRRPos);
    FISLayout = false;
    AddingRows = false;
}

void RRLayout::AddToLayout() {
    const int p = cellNumber(txtRRPos);
    if (p > NR) {
        okayBox(replacePlaceholder(text(tid::CannotAdd), "XnnnX", std::to_string(NR)));
        return;
    }
    // A place filled by "no position" would take no racer: refused here.
    if (!validFinishingPosition(txtFinPos)) {
        boxes_.ShowMsg(0, text(tid::BadFinishingPosition));
        return;
    }
    LayoutRow row;
    row[0] = txtRRPos;
    for (int k = 1; k <= 3; ++k) {
        row[static_cast<std::size_t>(k)] = optRun == k ? "1" : "0";
        row[static_cast<std::size_t>(k + 3)] = optCrs == k ? "1" : "0";
    }
    row[7] = TrimStr(txtFinPos);
    // While adding, the row goes in at its place number: place 3 lands at index 2 and the entry
    // control moves on to 4. The index is held between 0 and the row count, so the insert cannot
    // go past the end.
    if (AddingRows) {
        const auto at = std::min<std::size_t>(static_cast<std::size_t>(std::max(p, 1) - 1), rows.size());
        rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), row);
        txtRRPos = std::to_string(p + 1);
    } else if (selectedRow >= 1 && selectedRow <= static_cast<int>(rows.size())) {
        LayoutRow& target = rows[static_cast<std::size_t>(selectedRow - 1)];
        // Starts at cell 1, so an edited row keeps its own place number.
        for (std::size_t k = 1; k < 8; ++k) target[k] = row[k];
    }
    txtFinPos.clear();
}

void RRLayout::EditRow(int row) {
    // Editing opens only once the layout is complete. With NR 16, 15 rows make a grid of 17 and
    // are refused, while 16 rows make 18 and pass.
    if (gridRows() <= NR + 1) return;
    if (row < 1 || row > static_cast<int>(rows.size())) return;
    selectedRow = row;
    const LayoutRow& r = rows[static_cast<std::size_t>(row - 1)];
    txtRRPos = r[0];
    // If no cell of a group holds "1", the option chosen before stays. If several do, the last one
    // counts.
    for (int k = 1; k <= 3; ++k) {
        if (TrimStr(r[static_cast<std::size_t>(k)]) == "1") optRun = k;
        if (TrimStr(r[static_cast<std::size_t>(k + 3)]) == "1") optCrs = k;
    }
    txtFinPos = r[7];
    AddingRows = false;
}

// Needs exactly NR rows, and otherwise returns with the form still open. Setting hidden is what
// lets the form close and the round robin go on.
void RRLayout::Process() {
    if (gridRows() != NR + 2) return;
    // A loaded file may hold any text as a finishing position.
    for (std::size_t k = 0; k < rows.size(); ++k) {
        if (!validFinishingPosition(rows[k][7])) {
            boxes_.ShowMsg(0, replacePlaceholder(text(tid::BadFinishingPositionInRow), "XpppX", TrimStr(rows[k][0])));
            return;
        }
    }
    hidden = true;
}

// Sets hidden as Process does, so CancelPending is what tells the caller the two endings apart.
void RRLayout::Cancel() {
    CancelPending = true;
    hidden = true;
}

void RRLayout::Clear() {
    rows.clear();
    NextRRPos = 1;
    txtRRPos = "1";
    AddingRows = true;
    selectedRow = 0;
}

void RRLayout::Save() {
    if (gridRows() != NR + 2) {
        boxes_.ShowMsg(0, replacePlaceholder(text(tid::MustContain), "XrrrX", std::to_string(NR)));
        return;
    }
    const auto path = files_.chooseLayoutFile(text(tid::SaveTitle));
    if (!path || path->empty()) return;
    std::string body;
    for (const LayoutRow& r : rows) {
        std::string line;
        for (std::size_t k = 0; k < r.size(); ++k) line += (k ? "," : "") + r[k];
        body += line + "\r\n";
    }
    // A failed write throws inside the guard, so the message that the layout was saved appears
    // only when the outcome is Done.
    const auto outcome = boxes_.runGuarded(
        [&] {
            FileStatus st = fileio::replaceFile(*path, std::vector<std::uint8_t>(body.begin(), body.end()));
            if (!st) throw VexalError(errnum::PathFileAccess, st.message(), "frmRRSchema");
        },
        "frmRRSchema");
    if (outcome == Boxes::Outcome::Done) okayBox(text(tid::Saved));
}

void RRLayout::LoadFile() {
    // Clears before the file is chosen, so a cancelled dialog or a failed read leaves an empty
    // layout and not the former one.
    Clear();
    const auto path = files_.chooseLayoutFile(text(tid::LoadTitle));
    if (!path || path->empty()) return;
    std::string all;
    const auto outcome = boxes_.runGuarded(
        [&] {
            auto bytes = fileio::readWholeFile(*path, kMaxLayoutFileBytes);
            if (!bytes) throw VexalError(errnum::PathFileAccess, bytes.message(), "frmRRSchema");
            all.assign(bytes->begin(), bytes->end());
        },
        "frmRRSchema");
    if (outcome != Boxes::Outcome::Done) return;
    NextRRPos = 1;
    for (const std::string& line : TextLines(all)) {
        LayoutRow row;
        std::size_t from = 0;
        // Cells missing from a short line stay empty and those past the eighth are ignored.
        // Setting from to size + 1 after the last cell ends the loop, while a closing comma still
        // gives one more empty cell.
        for (std::size_t k = 0; k < row.size() && from <= line.size(); ++k) {
            std::size_t comma = line.find(',', from);
            row[k] = line.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
            from = comma == std::string::npos ? line.size() + 1 : comma + 1;
        }
        const auto at = std::min<std::size_t>(static_cast<std::size_t>(NextRRPos - 1), rows.size());
        rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), row);
        ++NextRRPos;
    }
    txtRRPos = std::to_string(NextRRPos);
    txtFinPos.clear();
    okayBox(text(tid::Loaded));
    if (gridRows() >= NR + 2) AddingRows = false;
}

RoundRobinCell RRLayout::cell(int p) const {
    RoundRobinCell c;
    // A place without a row gives a cell with no flags and position 0, which the round robin
    // leaves unfilled.
    if (p < 1 || p > static_cast<int>(rows.size())) return c;
    const LayoutRow& r = rows[static_cast<std::size_t>(p - 1)];
    c.run1 = cellNumber(r[1]) > 0;
    c.run2 = cellNumber(r[2]) > 0;
    c.total = cellNumber(r[3]) > 0;
    c.blue = cellNumber(r[4]) > 0;
    c.red = cellNumber(r[5]) > 0;
    c.both = cellNumber(r[6]) > 0;
    c.finPos = cellNumber(r[7]);
    return c;
}

}  // namespace vexal
