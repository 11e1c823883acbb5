#include "exchange/results_export.h"

#include <algorithm>
#include <filesystem>
#include <iterator>

#include "common/cp1252.h"
#include "common/guarded_files.h"
#include "common/pass_journal.h"
#include "common/path_routines.h"
#include "common/text_routines.h"
#include "common/time_units.h"
#include "common/written_names.h"
#include "exchange/import_text.h"
#include "exchange/sibling_paths.h"
#include "racefiles/cat_bibs.h"
#include "racefiles/race_settings.h"
#include "racefiles/racer_file.h"
#include "ranking/time_arithmetic.h"

namespace vexal {

namespace {

const std::string CrLf = "\r\n";

double storedSeconds(const std::string& text) {
    return SafeVal(TrimStr(text));
}

}  // namespace

double exportRunTime(const RacerRec& r, int run, const RaceSettings& race) {
    const bool first = run == 1;
    const double start = first ? r.S1Tod : r.S2Tod;
    const double finish = first ? r.F1Tod : r.F2Tod;
    const std::string& handMark = first ? r.H1Calc : r.H2Calc;
    const std::string& status = first ? r.Stat1 : r.Stat2;
    if (start < 0 || finish < 0 || !TrimStr(handMark).empty() || TrimStr(status) == "HND")
        return storedSeconds(first ? r.E1Sec : r.E2Sec);
    // No factor: a para racer's run of 1000 s or more must not lose its digits.
    std::string factor;
    return RunTime(start, finish, factor, race);
}

std::string unpaddedBibText(int bib, int pad) {
    std::string t = std::to_string(bib - std::max(0, pad));
    return t.size() >= 4 ? t : std::string(4 - t.size(), ' ') + t;
}

void SkelBestRunField(SkelFields& f, const std::string& timeText, int code) {
    if (code != 15 && code != 16 && code != 17 && code != 18) {
        f[22].clear();
        return;
    }
    auto norm = [](const std::string& s) {
        std::string t = TrimStr(s);
        if (t.empty()) return t;
        t = skelNumberText(SafeVal(t), 3, 2);
        return t == "000.00" ? std::string("999.99") : t;
    };
    // Compared as numbers: a time of four integer digits is the longer text.
    std::string time = norm(code >= 17 ? ApplyFactor(f[code], f[37]) : timeText);
    std::string other = norm(code == 15 || code == 17 ? f[16] : f[15]);
    if (other.empty())
        f[22] = time;
    else if (time.empty())
        f[22] = other;
    else
        f[22] = SafeVal(time) < SafeVal(other) ? time : other;
}

ResultsExport::ResultsExport(RaceSettings& race, Boxes& boxes, RaceHeaderFileInfo& header_, ExportServices& services)
    : header(header_), race_(race), boxes_(boxes), services_(services) {}

std::string ResultsExport::AskDiscGender() {
    Texts& t = boxes_.texts();
    while (true) {
        std::string answer;
        if (boxes_.InputQuery(t.ResText(2914), TrimStr(race_.Discipline), 0, 2, 0, answer,
                              t.ResText(textid::QueryTitle), t.OkayText) == 0)
            return {};
        struct Disc {
            const char* typed;
            const char* code;
            const char* kept;
        };
        static const Disc discs[] = {{"DH", "DH", "D"},  {"SL", "SL", "S"},  {"GS", "GS", "G"},  {"SG", "SG", "SG"},
                                     {"AC", "AC", "AC"}, {"SC", "SC", "SC"}, {"KK", "KK", "KK"}, {"SX", "SX", "SX"},
                                     {"D", "DH", "D"},   {"S", "SL", "S"},   {"G", "GS", "G"}};
        const Disc* chosen = nullptr;
        for (const Disc& d : discs)
            if (answer == d.typed) chosen = &d;
        if (!chosen) {
            boxes_.ShowMsg(0, t.ResText(2915));
            continue;
        }
        const std::string disc = (std::string(chosen->kept) + "  ").substr(0, 2);
        int g = boxes_.ButtonBox(t.ResText(2916), t.ResText(textid::QueryTitle), t.ResText(2919), t.ResText(2918),
                                 t.ResText(2917));
        if (g == 0) return {};
        const std::string gender = g == 1 ? "B" : g == 2 ? "F" : "M";
        const std::string genderText = t.ResText(g == 1 ? 2919 : g == 2 ? 2918 : 2917);
        int ok = boxes_.ButtonBox(replacePlaceholder(t.ResText(2920), "XdddX", chosen->code) + CrLf +
                                      replacePlaceholder(t.ResText(2921), "XgggX", genderText) + CrLf + CrLf +
                                      t.ResText(2922) + CrLf,
                                  t.ResText(textid::QueryTitle), t.NoText, t.YesText);
        if (ok == 0) return {};
        if (ok == 2) return gender + disc + std::to_string(race_.CurRun);
    }
}

bool ResultsExport::WriteResultsFile(std::string& fileName, const std::string& fieldList, const std::string& delimiter,
                                     const std::string& prefix) {
    Texts& t = boxes_.texts();
    const bool other = fileName == "VexalOut";
    const std::string datEntry = t.ResText(2924) + " (*.dat)|*.dat";
    const std::string txtEntry = t.ResText(2967) + " (*.txt)|*.txt";
    const std::string csvEntry = t.ResText(2969) + " (*.csv)|*.csv";
    const std::string anyEntry = t.ResText(2968) + " (*.*)|*.*";
    // The dialog starts on its first entry: a file of chosen fields starts on
    // the CSV entry.
    const std::string filter = other ? csvEntry + "|" + datEntry + "|" + txtEntry + "|" + anyEntry
                                     : datEntry + "|" + txtEntry + "|" + csvEntry + "|" + anyEntry;
    std::optional<std::string> chosen = services_.saveFile(t.ResText(2923), filter, fileName);
    if (!chosen || chosen->empty()) return false;
    fileName = *chosen;
    if (ExtOf(fileName).empty())
        fileName = ChangeExt(fileName, other ? written::ResultsText.ext : written::RunOutput.ext);
    std::string drive, folder;
    const std::string shortName = SplitPathEx(fileName, drive, folder);
    boxes_.FlashMsg(1000, false, t.ResText(2927) + CrLf + replacePlaceholder(t.ResText(2928), "XfffX", shortName));

    // Opened once, never through a link, a FIFO or a device (see guarded_files.h).
    guarded::OutFile out(fileName);
    if (!out) {
        boxes_.HideFlashMsg();
        boxes_.ButtonBox(out.error(), t.ResText(textid::ErrorTitle), {}, t.OkayText);
        return false;
    }
    int lines = 0;
    bool result = false, warning = false;
    std::string run2Answer;
    auto finish = [&] {
        boxes_.HideFlashMsg();
        if (!out.close()) {
            boxes_.ButtonBox(out.error(), t.ResText(textid::ErrorTitle), {}, t.OkayText);
            return false;
        }
        if (warning) boxes_.ButtonBox(t.ResText(2971), t.ResText(textid::QueryTitle), {}, t.OkayText);
        return lines > 0 && result;
    };

    // The racers whose statuses the export fills in, written back in one
    // pass at the category's end (or when the operator ends the export):
    // the whole category's, or none when a record or the pass fails.
    std::map<int, RacerRec> writeBacks;
    auto writeBackPending = [&] {
        guarded::Pass pass;
        for (const auto& [bib, rec] : writeBacks)
            if (FileStatus st = WriteRacerRec(race_, bib, rec); !st) {
                pass.drop();
                writeBacks.clear();
                boxes_.ButtonBox(st.message(), t.ResText(textid::ErrorTitle), {}, t.OkayText);
                return;
            }
        writeBacks.clear();
        if (const guarded::PassEnd ended = pass.end(); !ended)
            boxes_.ButtonBox(ended.error, t.ResText(textid::ErrorTitle), {}, t.OkayText);
    };

    while (true) {
        std::string answer;
        if (boxes_.InputQuery(t.ResText(2929), "", 2.0, 4, 0, answer, t.ResText(textid::QueryTitle), t.OkayText) == 0) {
            // Cancelled: the export ends with what it wrote, without the
            // closing warning.
            boxes_.HideFlashMsg();
            if (!out.close()) {
                boxes_.ButtonBox(out.error(), t.ResText(textid::ErrorTitle), {}, t.OkayText);
                return false;
            }
            return result;
        }
        const double value = LeadingNumber(answer);
        if (TrimStr(answer).empty() || value < 1 || value > race_.NumCats) {
            boxes_.ShowMsg(0, t.ResText(2723));
            continue;
        }
        const int cat = static_cast<int>(value);
        const CategorySettings& cs = race_.cat(cat);
        BibListCursor walk = catBibWalk(race_, cat);
        for (int k = 0; k < cs.CatRacers; ++k) {
            int bib = NextCatBib(walk);
            if (bib == 0) {
                walk.restart();
                bib = NextCatBib(walk);
            }
            // A racer met again sees what the export filled in for him.
            auto read = writeBacks.count(bib) ? FileResult<RacerRec>(writeBacks.at(bib)) : ReadRacerRec(race_, bib);
            if (!read) {
                boxes_.ButtonBox(read.message(), t.ResText(textid::ErrorTitle), {}, t.OkayText);
                continue;
            }
            RacerRec r = *read;
            const std::string bibText = unpaddedBibText(bib, cs.CatBibPad);
            std::string t1 = StripLeadZeros(TrimStr(r.E1Sec)), t2 = StripLeadZeros(TrimStr(r.E2Sec));
            std::string tot = StripLeadZeros(TrimStr(r.Total));
            std::string s1 = r.Stat1, s2 = r.Stat2;
            const double e1 = storedSeconds(r.E1Sec), e2 = storedSeconds(r.E2Sec);
            bool writeBack = false;
            if (e1 >= 3600) {
                t1.clear();
                if (race_.Run2IncludeDnx == 0) {
                    t2.clear();
                    s2.clear();
                }
            } else {
                const double rt1 = exportRunTime(r, 1, race_);
                t1 = rt1 == 0 ? std::string() : STRNUM(rt1, -5, 2);
                std::string total = t1;
                if (e2 > 0) {
                    const double rt2 = exportRunTime(r, 2, race_);
                    t2 = STRNUM(rt2, -5, 2);
                    total = STRNUM(fromUnits(toUnits(rt1) + toUnits(rt2)), -5, 2);
                } else if (e2 == 0 && race_.CurRun == 2 && !startsWithD(s1) && !startsWithD(s2)) {
                    if (run2Answer.empty()) {
                        int a = boxes_.ButtonBox(t.ResText(3340) + CrLf + CrLf + t.ResText(3341),
                                                 t.ResText(textid::MessageTitle), "NONE", "DNQ", "DNS");
                        if (a == 0) {
                            writeBackPending();
                            out.close();
                            std::error_code ec;
                            std::filesystem::remove(fileSystemPath(fileName), ec);
                            lines = 0;
                            return finish();
                        }
                        run2Answer = a == 1 ? "YES" : a == 2 ? "DNQ" : "DNS";
                    }
                    if (run2Answer != "YES") {
                        s2 = run2Answer;
                        writeBack = true;
                    }
                }
                tot = total;
            }
            const std::string st1 = TrimStr(s1);
            if ((!st1.empty() && (st1[0] == 'D' || st1[0] == 'N')) && race_.Run2IncludeDnx == 0) {
                s2.clear();
                t2.clear();
            }
            auto blank = [](const std::string& s) { return TrimStr(s).empty(); };
            if (race_.CurRun == 1 && blank(t1) && blank(tot) && blank(s1)) continue;
            if (race_.CurRun == 2 && blank(t1) && blank(t2) && blank(tot) && blank(s1) && blank(s2)) continue;

            auto value = [&](int field) -> std::string {
                switch (field) {
                    case 1:
                        return bibText;
                    case 2:
                        return r.Name;
                    case 3:
                        return TrimStr(r.NatClb).substr(0, 5);
                    case 4:
                        return r.Start1;
                    case 5:
                        return t1;
                    case 6:
                        return s1;
                    case 7:
                        return blank(s1) ? t1 : s1;
                    case 8:
                        return r.Edit1;
                    case 9:
                        return r.Start2;
                    case 10:
                        return t2;
                    case 11:
                        return s2;
                    case 12:
                        return blank(s2) ? t2 : s2;
                    case 13:
                        return r.Edit2;
                    case 14:
                        return tot;
                    default:
                        return {};
                }
            };
            std::string line = prefix, templ;
            for (const std::string& item : splitAtCommas(fieldList)) {
                const int field = static_cast<int>(LeadingNumber(item));
                if (field < 1 || field > 14) continue;
                line += CsvField(value(field), delimiter, "R", 0);
                templ += ",";
                if (field == 1 && !blank(bibText)) templ += CsvField(bibText, delimiter, "R", 0);
            }
            // The line is measured with its last delimiter: a lone value of
            // one character is a value.
            if (line.size() <= templ.size()) warning = true;
            if (!line.empty() && line.back() == ',') line.pop_back();
            out << singleByteText(line) << CrLf;
            ++lines;
            if (writeBack) {
                r.Stat2 = PutField("", s2, 1, 3);
                r.E2Sec = PutField("", t2, 1, 9);
                r.Total = std::string(9, ' ');
                writeBacks[bib] = r;
            }
        }
        writeBackPending();
        out.flush();
        services_.updateStandings(cat, {});
        if (boxes_.QueryButtons(t.ResText(2930), t.ResText(textid::QueryTitle), t.NoText) == t.NoText) {
            result = true;
            return finish();
        }
        result = true;
    }
}

namespace {

// A racer's run values as the sibling race file gets them.
struct SkelRunValues {
    std::string st1, st2;  // statuses
    std::string t1, t2;    // run times, "" for none
};

// One update of a sibling race file with the current run of one category:
// what its steps share, from the file chosen to the racers it still lacks a
// time for. UpdateSkelFile runs the steps in turn.
struct SkelUpdate {
    RaceSettings& race;
    Boxes& boxes;
    Texts& t;
    RaceHeaderFileInfo& header;

    std::string path;  // the sibling race file
    SkelIndex index;
    std::string bytes;   // the file's records, changed where they lie
    bool dirty = false;  // a record changed: the file is written at the end
    int category = 0;
    bool run1 = false;
    std::string run2Choice;  // for racers without a run-2 result: asked once an update
    // Each racer found in the file as the update decided him, for the live link.
    std::map<int, RacerRec> decided;
    int updated = 0;  // records written

    SkelUpdate(RaceSettings& race_, Boxes& boxes_, RaceHeaderFileInfo& header_)
        : race(race_), boxes(boxes_), t(boxes_.texts()), header(header_) {}

    void message(const std::string& text) { boxes.ButtonBox(text, t.ResText(textid::MessageTitle), {}, t.OkayText); }
    void errorBox(const std::string& text) { boxes.ButtonBox(text, t.ResText(textid::ErrorTitle), {}, t.OkayText); }

    // ---- Before the file is changed ----

    // A run must have started, and the operator confirms that the
    // disqualifications are entered.
    bool confirmRun() {
        if (race.CurRun < 1) {
            message(t.ResText(2940));
            return false;
        }
        return boxes.QueryButtons(t.ResText(2945), t.ResText(textid::QueryTitle), t.YesText) != t.NoText;
    }

    // The sibling race file from the open dialog; false when cancelled or
    // when it is no sibling race file (said).
    bool chooseFile(ExportServices& services) {
        std::optional<std::string> chosen =
            services.openFile(t.ResText(2932), t.ResText(2931) + " (*.rcr)|*.rcr", "c:\\Skelvane");
        if (!chosen) return false;
        path = *chosen;
        std::string firstRecord;
        if (ReadSkelHdr(path, firstRecord) == 0) {
            boxes.ShowMsg(0, t.ResText(2933));
            return false;
        }
        return true;
    }

    // The file's race header file must be of the discipline and gender the
    // operator confirmed (code: "MS 1"); false when it is not or cannot be
    // read (said).
    bool matchRaceHeader(const std::string& code) {
        auto withoutSpaces = [](std::string text) {
            text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
            return text;
        };
        const std::string gender = code.substr(0, 1);
        const std::string disc = withoutSpaces(code.substr(1, 2));
        int headerRead = 0;
        try {
            headerRead = ReadRaceHeaderFile(companionFile(path, "HDR"), header);
        } catch (const std::exception& e) {
            errorBox(e.what());
            return false;
        }
        if (headerRead == 0) {
            boxes.ShowMsg(0, t.ResText(2934));
            boxes.ShowMsg(0, t.ResText(2935));
            return false;
        }
        if (withoutSpaces(header.HdrDiscipline) != disc) {
            boxes.ShowMsg(0, t.ResText(2936) + CrLf + t.ResText(2935));
            return false;
        }
        if (upperAscii(header.HdrGender) != gender) {
            boxes.ShowMsg(0, t.ResText(2937) + CrLf + t.ResText(2935));
            return false;
        }
        return true;
    }

    // The update writes into the sibling product's own file: its state before
    // the update is kept first (".RBK"), and the operator told where.
    bool backUp() {
        const std::string backup = companionFile(path, std::string(written::SkelRaceBackup.ext));
        if (std::string why; !guarded::copyReplacing(path, backup, why)) {
            errorBox("The backup \"" + backup + "\" cannot be written: " + why);
            return false;
        }
        std::string drive, folder;
        message(replacePlaceholder(t.ResText(2938), "XfffX", SplitPathEx(backup, drive, folder)));
        return true;
    }

    // The file's bib index and its records.
    bool load() {
        auto indexed = LoadSkelRaceFile(path);
        if (!indexed) {
            errorBox(indexed.message());
            return false;
        }
        index = std::move(*indexed);
        if (std::string why; !guarded::readWhole(path, guarded::kMaxReadBytes, bytes, why)) {
            errorBox(why);
            return false;
        }
        return true;
    }

    // ---- The racers ----

    std::string recordAt(int recordNo) const {
        return bytes.substr(static_cast<size_t>(recordNo - 1) * SkelRecordSize, SkelRecordSize);
    }
    void putRecord(int recordNo, const std::string& record) {
        bytes.replace(static_cast<size_t>(recordNo - 1) * SkelRecordSize, SkelRecordSize, record);
        dirty = true;
    }

    // The category, asked until it is one of the race's; false when cancelled.
    bool askCategory() {
        while (true) {
            std::string answer;
            if (boxes.InputQuery(t.ResText(2929), "", 2.0, 4, 0, answer, t.ResText(textid::QueryTitle), t.OkayText) ==
                0)
                return false;
            double value = LeadingNumber(answer);
            if (!TrimStr(answer).empty() && value >= 1 && value <= race.NumCats) {
                category = static_cast<int>(value);
                run1 = race.CurRun == 1;
                return true;
            }
            boxes.ShowMsg(0, t.ResText(2723));
        }
    }

    // Every racer of the category in bib-list order into his record of the
    // file. False when the update stopped: the file holds no racer, or the
    // operator cancelled a question.
    bool updateRacers() {
        const CategorySettings& cs = race.cat(category);
        BibListCursor walk = catBibWalk(race, category);
        for (int k = 0; k < cs.CatRacers; ++k) {
            const int bib = NextCatBib(walk);
            if (bib == 0) break;
            auto read = ReadRacerRec(race, bib);
            if (!read) {
                errorBox(read.message());
                continue;
            }
            if (!updateRacer(bib, unpaddedBibText(bib, cs.CatBibPad), *read)) return false;
        }
        return true;
    }

    // One racer: found in the file by his bib (one the file lacks is said
    // and passed), his values decided, stored in his record's fields and
    // written. False when the update stopped.
    bool updateRacer(int bib, const std::string& bibText, const RacerRec& r) {
        if (index.entries.empty()) {
            boxes.ShowMsg(38);
            return false;
        }
        const int found = FindBibInList(index, bibText);
        if (found < 0) {
            boxes.ShowMsg(0, replacePlaceholder(t.ResText(2208), "XbbbX", bibText));
            return true;
        }
        const int recordNo = index.entries[found].recordNo;
        SkelFields f = SkelRacerToFields(recordAt(recordNo));
        SkelRunValues v;
        if (!decideRunValues(r, v)) return false;
        RacerRec& posted = decided[bib] = r;
        posted.Stat1 = v.st1;
        posted.Stat2 = v.st2;
        posted.E1Sec = v.t1;
        posted.E2Sec = v.t2;
        std::string store;
        const bool written = storeRun(f, v, store);
        if (store == "DSQ") askDsqGate(f);
        if (written) {
            putRecord(recordNo, FieldsToSkelRacer(f));
            ++updated;
        }
        return true;
    }

    // The racer's statuses and run times as the file gets them: a run 1 of
    // 3600 s or more has no time, a run 2 without time or status gets the
    // operator's choice, and a racer out in run 1 has no run 2 unless the
    // race's run 2 includes its non-finishers. False when the choice was
    // cancelled.
    bool decideRunValues(const RacerRec& r, SkelRunValues& v) {
        v.st1 = TrimStr(r.Stat1);
        v.st2 = TrimStr(r.Stat2);
        v.t2 = StripLeadZeros(TrimStr(r.E2Sec));
        const double e1 = storedSeconds(r.E1Sec), e2 = storedSeconds(r.E2Sec);
        if (e1 >= 3600) {
            if (race.Run2IncludeDnx == 0) {
                v.st2.clear();
                v.t2.clear();
            }
        } else {
            const double rt1 = exportRunTime(r, 1, race);
            v.t1 = rt1 == 0 ? std::string() : STRNUM(rt1, -5, 2);
            if (e2 > 0) {
                v.t2 = STRNUM(exportRunTime(r, 2, race), -5, 2);
            } else if (!run1 && !startsWithD(v.st1) && !startsWithD(v.st2) && e2 == 0) {
                if (run2Choice.empty()) {
                    int a = boxes.ButtonBox(t.ResText(3340) + CrLf + CrLf + t.ResText(3341),
                                            t.ResText(textid::MessageTitle), "NONE", "DNQ", "DNS");
                    if (a == 0) return false;
                    run2Choice = a == 1 ? "NONE" : a == 2 ? "DNQ" : "DNS";
                }
                if (run2Choice != "NONE") v.st2 = run2Choice;
            }
        }
        if (startsWithD(v.st1) && race.Run2IncludeDnx == 0) {
            v.st2.clear();
            v.t2.clear();
        }
        return true;
    }

    // The current run's time and status into the record's fields, the
    // run's earlier values cleared first. store: the status stored (out).
    // True when the record is to be written: always in run 1; in run 2 not
    // for a racer out in run 1 without a run-2 time.
    bool storeRun(SkelFields& f, const SkelRunValues& v, std::string& store) {
        double value = SafeVal(run1 ? v.t1 : v.t2);
        store = run1 ? v.st1 : v.st2;
        if (value >= 3600) value = 999.99;
        std::string timeText = skelNumberText(value, 3, 2);
        if (run1) {
            for (int c : {12, 13, 14, 15, 16, 17, 18, 22, 45}) f[c].clear();
        } else {
            if (TrimStr(f[13]) == "DNQ") {
                timeText = "000.00";
                store.clear();
            } else {
                f[13].clear();
            }
            for (int c : {16, 18, 45}) f[c].clear();
        }
        f[10].clear();
        f[11].clear();
        if (!run1 && store == "DNQ") {
            f[13] = "DNQ";
            timeText = "000.00";
        } else if (store == "DSQ" || store == "DNF" || store == "DNS") {
            f[run1 ? 12 : 13] = store;
            timeText = "000.00";
        }
        if (run1) {
            f[17] = timeText;
            f[15] = ApplyFactor(f[17], f[37]);
            SkelBestRunField(f, timeText, 17);
            return true;
        }
        if (!startsWithD(f[12]) || SafeVal(timeText) > 0) {
            f[18] = timeText;
            f[16] = ApplyFactor(f[18], f[37]);
            SkelBestRunField(f, timeText, 18);
            return true;
        }
        SkelBestRunField(f, timeText, 18);
        return false;
    }

    // The gate of a disqualification, asked until it is a number other than
    // 0: a cancelled question gives no gate and is asked again.
    void askDsqGate(SkelFields& f) {
        while (true) {
            std::string gate;
            const int b =
                boxes.InputQuery(replacePlaceholder(t.ResText(2946), "XbbbX", f[5]) + CrLf + CrLf + t.ResText(2947), "",
                                 4.0, 2, 0, gate, t.ResText(textid::QueryTitle), t.OkayText);
            if (b != 0 && !TrimStr(gate).empty() && LeadingNumber(gate) != 0) {
                f[14] = TrimStr(gate);
                return;
            }
        }
    }

    // ---- The end ----

    // The racers of the whole file still without a time for the run, shown
    // ten to a box; in run 2 a racer with a run-1 status gets "000.00"
    // instead of being listed. -1 when no list is left unshown at the end
    // (none at all, or the last one full), else 0.
    int listUntimed() {
        const int column = run1 ? 15 : 16;
        std::string list;
        int listed = 0;
        for (const SkelIndexEntry& e : index.entries) {
            SkelFields f = SkelRacerToFields(recordAt(e.recordNo));
            if (!TrimStr(f[column]).empty()) continue;
            if (!run1 && f[15] == "000.00") {
                f[16] = "000.00";
                putRecord(e.recordNo, FieldsToSkelRacer(f));
                continue;
            }
            if (listed == 0) list = t.ResText(2949) + CrLf + CrLf;
            list += replacePlaceholder(t.ResText(2950), "XbbbX", f[5]) + CrLf;
            if (++listed == 10) {
                message(list);
                listed = 0;
            }
        }
        if (listed > 0) {
            message(list);
            return 0;
        }
        return -1;
    }

    // Writes the changed records into the file: result, or 0 when they
    // cannot be written (said).
    int finish(int result) {
        if (dirty) {
            if (FileStatus st = replaceFileBytes(path, bytes); !st) {
                errorBox(st.message());
                return 0;
            }
        }
        return result;
    }
};

}  // namespace

int ResultsExport::UpdateSkelFile() {
    SkelUpdate update(race_, boxes_, header);
    if (!update.confirmRun() || !update.chooseFile(services_)) return 0;
    const std::string code = AskDiscGender();
    if (code.empty()) return 0;
    if (!update.matchRaceHeader(code) || !update.backUp() || !update.load()) return 0;
    // From here every end writes what the update changed.
    if (!update.askCategory() || !update.updateRacers()) return update.finish(0);
    services_.updateStandings(update.category, update.decided);
    if (update.updated == 0) {
        update.message(boxes_.texts().ResText(2948));
        return update.finish(0);
    }
    return update.finish(update.listUntimed());
}

}  // namespace vexal
