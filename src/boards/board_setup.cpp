#include "boards/board_setup.h"

#include "boards/board_lines.h"
#include "common/text_routines.h"
#include "common/texts.h"

namespace vexal {

namespace {

std::string spaces(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}

struct ListedModel {
    const char* code;
    std::vector<const char*> speeds;  // more than one: asked
    const char* parity;
    const char* dataBits;
    bool optionNo;
    int width;
    std::string templ;
    std::vector<std::pair<int, const char*>> codes;  // letter index (1 = a), decimal text
    bool sharedPortCheck;
};

// The listed models, in menu order (entries 1..10).
const std::vector<ListedModel>& listedModels() {
    static const std::vector<ListedModel> models{
        {"ALGE ", {"9600", "2400"}, "N", "8", false, 23, "BBB" + spaces(9) + "M:SS.DD RRa", {{1, "13"}}, true},
        {"ALGEA",
         {"9600", "2400"},
         "N",
         "8",
         false,
         24,
         "JBBB" + spaces(9) + "M:SS.DD" + spaces(3) + "a",
         {{1, "13"}},
         true},
        {"DLINE", {"9600", "2400"}, "N", "8", false, 23, "BBB" + spaces(9) + "M:SS.DD RRa", {{1, "13"}}, true},
        {"RTNM ",
         {"9600", "4800", "2400"},
         "N",
         "8",
         false,
         68,
         "BBB" + spaces(8) + "MM:SS.DDRRR" + std::string(40, 'N') + "AAAAA" + "a",
         {{1, "13"}},
         false},
        {"OMEGA",
         {"9600"},
         "E",
         "7",
         true,
         24,
         "aef02bdBBBb" + spaces(3) + "MM:SS.DD c",
         {{1, "1"}, {2, "2"}, {3, "4"}, {4, "8"}, {5, "20"}, {6, "83"}},
         false},
        {"HL970",
         {"9600"},
         "N",
         "8",
         false,
         48,
         "a13NNNNNNNNba23NNNNNNNNba33BBB M:SSba43.DD  RRRb",
         {{1, "02"}, {2, "10"}},
         true},
        {"HL980",
         {"9600"},
         "N",
         "8",
         false,
         48,
         "a13NNNNNNNNba23NNNNNNNNba33BBB M:SSba43.DD  RRRb",
         {{1, "02"}, {2, "10"}},
         true},
        {"HL990",
         {"9600"},
         "N",
         "8",
         false,
         24,
         "abcdeBBBd" + spaces(4) + "M:SS.DDcdfg",
         {{1, "02"}, {2, "76"}, {3, "48"}, {4, "09"}, {5, "65"}, {6, "13"}, {7, "10"}},
         true},
        {"TTECH", {"1200"}, "E", "7", true, 8, "", {{1, "13"}}, false},
        {"SMART",
         {"1200", "2400", "9600"},
         "N",
         "8",
         false,
         25,
         "BBB" + spaces(10) + "MM:SS.DD RRa",
         {{1, "13"}},
         true},
    };
    return models;
}

// "Must Choose COM Port from List".
constexpr int MsgNoBoardPort = 8;

// Menu text ids of a board: the ten models, then OTHER, NONE, TEST, EXIT.
int entryId(int board, int entry) {
    const int base = board == 1 ? 2340 : 1940;
    return entry <= 10 ? base + entry : base + 25 + (entry - 10);
}

}  // namespace

int BoardModelMenuId(int board, const std::string& model) {
    const std::vector<ListedModel>& models = listedModels();
    for (std::size_t i = 0; i < models.size(); ++i)
        if (model == models[i].code) return entryId(board, static_cast<int>(i) + 1);
    return model == "OTHER" ? entryId(board, 11) : 0;
}

BoardSetup::BoardSetup(RaceSettings& race, BoardSettings& boards, Boxes& boxes, RaceHeaderStore& header,
                       BoardSetupHooks& hooks)
    : race_(race), boards_(boards), boxes_(boxes), header_(header), hooks_(hooks) {}

std::string BoardSetup::text(int id) const {
    return boxes_.texts().ResText(id);
}

void BoardSetup::reload() {
    header_.reloadRaceHdr();
}

void BoardSetup::cancelledCaption(int board, bool flag) {
    if (flag) hooks_.setFrameCaption(StripHotKeys(text(board == 1 ? 2422 : 1922)));
}

void BoardSetup::completed(int board, bool flag) {
    BoardCfg& b = board == 1 ? boards_.DspBoard : boards_.MtxBoard;
    // The entry a board was chosen by is not kept with the race: once a race
    // is opened, or when the operator leaves the unlisted board's serial
    // settings and the board keeps what it had, the caption names the entry
    // of the model the board has.
    const int id = BoardModelMenuId(board, b.Model);
    b.MenuId = id > 0 ? id : entryId(board, 12);
    header_.saveRaceHdr();
    boxes_.ui().playSound("Ding");
    if (flag)
        hooks_.setFrameCaption(StripHotKeys(text(board == 1 ? 2370 : 1970)) + "  < " + StripHotKeys(text(b.MenuId)) +
                               " >");
}

void BoardSetup::closingSteps(int board, bool flag) {
    BoardCfg& b = board == 1 ? boards_.DspBoard : boards_.MtxBoard;
    if (TrimStr(b.Link) == "RS232") hooks_.checkPortConflicts();
    if (TrimStr(b.Model) == "NONE") {
        b.MenuId = board == 1 ? 2367 : 1967;
        if (flag)
            hooks_.setFrameCaption(StripHotKeys(text(board == 1 ? 2370 : 1970)) + "  < " +
                                   StripHotKeys(text(b.MenuId)) + " >");
    }
}

void BoardSetup::ChooseBoard(int board, const std::string& caption, bool flag) {
    BoardCfg& b = board == 1 ? boards_.DspBoard : boards_.MtxBoard;
    int entry = 0;
    for (int e = 1; e <= 14 && entry == 0; ++e)
        if (caption == StripHotKeys(text(entryId(board, e)))) entry = e;
    auto save = [this] { header_.saveRaceHdr(); };
    auto clear = [&] {
        if (board == 1)
            boards_.ClearDisplay1(save);
        else
            boards_.ClearDisplay2(save);
    };

    if (entry >= 1 && entry <= 10) {
        if (!listedModel(board, entry, flag)) return;
    } else if (entry == 11) {
        if (hooks_.otherBoardSerial(board)) {
            if (TrimStr(b.ComPort).empty()) {
                // A board on no port would be sent nothing while the screen
                // says the boards are on: the operator picks one first.
                boxes_.ShowMsg(MsgNoBoardPort);
                reload();
            } else {
                hooks_.otherBoardTemplate(board);
                b.Model = "OTHER";
                b.MenuId = entryId(board, 11);
                // The serial settings form sets a serial port: the board is
                // driven on it.
                b.Link = "RS232";
                b.IpAddress.clear();
                b.IpPort.clear();
            }
        }
        completed(board, flag);
    } else if (entry == 12) {
        b.Model = "NONE ";
        b.MenuId = entryId(board, 12);
        clear();
        completed(board, flag);
    } else if (entry == 13) {
        if (TrimStr(b.Model) == "NONE" || TrimStr(b.Model).empty()) {
            boxes_.ShowMsg(0, upperAscii(StripHotKeys(text(board == 1 ? 2425 : 1925))));
        } else {
            hooks_.testBoard(board, flag);
        }
    } else if (entry == 14) {
        hooks_.leaveMenu();
        if (TrimStr(b.Link) == "RS232") hooks_.checkPortConflicts();
        return;
    } else {
        b.Model = "NONE ";
        clear();
        cancelledCaption(board, flag);
        boxes_.ShowMsg(4);
        header_.saveRaceHdr();
    }
    closingSteps(board, flag);
}

bool BoardSetup::listedModel(int board, int entry, bool flag) {
    BoardCfg& b = board == 1 ? boards_.DspBoard : boards_.MtxBoard;
    const ListedModel& m = listedModels()[static_cast<std::size_t>(entry - 1)];
    const std::string caption = StripHotKeys(text(entryId(board, entry)));

    // 1. The serial port.
    const std::string port = hooks_.chooseComPort(caption);
    if (TrimStr(port).empty()) {
        cancelledCaption(board, flag);
        return false;
    }
    // 2. The speed.
    std::string baud = m.speeds[0];
    if (m.speeds.size() > 1) {
        const int answer =
            boxes_.ButtonBox(text(board == 1 ? 2371 : 1971), text(textid::MessageTitle), m.speeds[0], m.speeds[1],
                             m.speeds.size() > 2 ? m.speeds[2] : "", "", text(textid::Cancel));
        if (answer < 1 || answer > static_cast<int>(m.speeds.size())) {
            reload();
            return false;
        }
        baud = m.speeds[static_cast<std::size_t>(answer - 1)];
    }
    // 3. The record.
    b.Model = m.code;
    b.MenuId = entryId(board, entry);
    b.Link = "RS232";
    b.IpAddress.clear();
    b.IpPort.clear();
    b.ComPort = port;
    b.Baud = baud;
    b.Parity = m.parity;
    b.DataBits = m.dataBits;
    b.StopBits = "1";
    if (m.optionNo) b.Option = "NO";
    b.Width = static_cast<std::int16_t>(m.width);
    std::string modelTemplate = m.templ;

    // 4. The model's own question.
    const std::string code = m.code;
    if (code == "ALGEA") {
        auto ask = [&](const std::string& course) {
            const std::string a =
                boxes_.AskAllowed(fillPlaceholders(text(3239), {{"XcccX", course}}) + ": ", "/10/1/2/3/4/5/6/7/8/9");
            return std::string(1, static_cast<char>(64 + static_cast<int>(LeadingNumber(a))));
        };
        if (race_.RaceType >= 3) {
            b.BoardAddr[1] = ask("'Blue Course' ");
            b.BoardAddr[2] = ask("'Red Course' ");
            if (b.BoardAddr[1] == b.BoardAddr[2]) {
                boxes_.ShowMsg(0, "ERROR - THUMB WHEELS SAME");
                cancelledCaption(board, flag);
                // Nothing of the half-made choice stays in memory.
                reload();
                return false;
            }
        } else {
            b.BoardAddr[1] = ask("");
            b.BoardAddr[2].clear();
        }
    } else if (code == "HL980") {
        if (race_.DualType > 0) {
            const std::string yes =
                boxes_.QueryButtons(text(2414) + "\r\n" + text(2415), text(textid::QueryTitle), boxes_.texts().NoText);
            if (yes != boxes_.texts().YesText) {
                reload();
                return false;
            }
            while (true) {
                b.BoardAddr = {};
                std::string blue, red;
                if (boxes_.InputQuery(text(2416), "", 4.0, 1, 0, blue, text(textid::QueryTitle), text(textid::Okay)) ==
                        0 ||
                    boxes_.InputQuery(text(2417), "", 4.0, 1, 0, red, text(textid::QueryTitle), text(textid::Okay)) ==
                        0) {
                    cancelledCaption(board, flag);
                    reload();
                    return false;
                }
                blue = TrimStr(blue);
                red = TrimStr(red);
                if (blue.empty() || red.empty() || blue == red) {
                    boxes_.ButtonBox(text(2418), text(textid::QueryTitle), "", text(textid::Okay));
                    continue;
                }
                b.BoardAddr[1] = blue;
                b.BoardAddr[2] = red;
                b.Width = 12;
                modelTemplate = "a 3 M:SS:DDb";
                break;
            }
        } else {
            const int n =
                boxes_.ButtonBox(text(2413), text(textid::QueryTitle), "4", "2", "1", "", text(textid::Cancel));
            if (n < 1 || n > 3) {
                reload();
                return false;
            }
            if (n == 2) {
                b.Width = 24;
                modelTemplate = "a13BBB M:SSba23.DD  RRRb";
            } else if (n == 3) {
                b.Width = 12;
                modelTemplate = "a13 M:SS:DDb";
            }
        }
    } else if (code == "TTECH") {
        const std::string course = boxes_.AskAllowed(text(3238) + " (1/2/3/4/5/6/7/8/9): ", "/1/2/3/4/5/6/7/8/9");
        modelTemplate = "#" + TrimStr(course) + "MSSDDa";
    }

    // 5. The hour form of the template.
    std::string current = b.Template;
    b.Template = board == 1 ? AskDisplayHourFormat(boxes_, b, race_.StartKind, current, modelTemplate)
                            : AskMatrixHourFormat(boxes_, b, race_.StartKind, current, modelTemplate);
    // 6. The codes.
    for (auto& c : b.Codes) c.clear();
    for (const auto& [letter, value] : m.codes) b.Codes[static_cast<std::size_t>(letter)] = value;
    // 7. A board on the serial port of a precision time base at its speed.
    const std::string timer = TrimStr(race_.TimerModel);
    if (m.sharedPortCheck && (timer == "TG605" || timer == "CP605") &&
        TrimStr(race_.TimerComPort) == TrimStr(b.ComPort) && TrimStr(b.Baud) == "9600") {
        auto save = [this] { header_.saveRaceHdr(); };
        if (board == 1)
            boards_.ClearDisplay1(save);
        else
            boards_.ClearDisplay2(save);
    }
    // 8. Done.
    completed(board, flag);
    return true;
}

}  // namespace vexal
