#include "exchange/racer_import.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "common/cp1252.h"
#include "common/guarded_files.h"
#include "common/pass_journal.h"
#include "common/path_routines.h"
#include "common/text_routines.h"
#include "exchange/gms_table.h"
#include "exchange/skel_file.h"
#include "racefiles/cat_bibs.h"
#include "racefiles/race_settings.h"
#include "racefiles/racer_file.h"
#include "ranking/text_columns.h"

namespace vexal {

namespace {

// The largest racer file read: far beyond the longest list of racers a
// race can hold.
constexpr std::uint64_t MaxImportBytes = 64ull << 20;

// Where a role's value stands in a comma-separated line (0: nowhere).
struct FieldNumbers {
    int bib = 0, card = 0, name = 0, birth = 0, catText = 0, team = 0, club = 0, cls = 0, factor = 0;
};

// The values one line or record gives a racer.
struct Working {
    std::string bibText, name, card, catText, birth, team, club, cls, factor = RacerRec::kNeutralFactor;
    int bib = 0;
    bool bibValid = false;  // the bib field held a number
};

// A read failure: the file ends there, the closing steps still run.
struct ReadError {
    std::string description;
};
// A GMS step the operator did not retry: the load ends at once.
struct GmsAbandoned {};

int roundedBib(double value) {
    return static_cast<int>(std::nearbyint(value));
}

// The bib of a bib field: its number plus the category's pad. A field that
// is empty or not a number gives no bib, whatever the pad, so it can never
// land on the racer whose bib is the pad.
void takeBib(Working& w, const std::string& field, int pad) {
    std::string t = TrimStr(field);
    w.bibValid = !t.empty() && IsNumText(t, false, false);
    double value = w.bibValid ? LeadingNumber(t) + pad : 0;
    if (!w.bibValid || std::fabs(value) > 32767) {
        w.bibValid = false;
        w.bib = 0;
        return;
    }
    w.bib = roundedBib(value);
}

std::string rightBib(int bib) {
    std::string t = (bib >= 0 ? " " : "") + std::to_string(bib);
    std::string padded = "    " + t;
    return padded.substr(padded.size() - 4);
}

std::string columnsOf(const std::string& line, int start, int len) {
    if (start < 1 || len < 1) return {};
    std::string out;
    int column = 1;
    for (size_t i = 0; i < line.size();) {
        unsigned char ch = static_cast<unsigned char>(line[i]);
        size_t n = ch < 0x80 ? 1 : ch < 0xE0 ? 2 : ch < 0xF0 ? 3 : 4;
        if (column >= start && column < start + len) out += line.substr(i, n);
        i += n;
        ++column;
    }
    return out;
}

// The lines of a racer file's text (already UTF-8): a line ends at CR LF,
// at LF or at a CR alone (files saved by old Mac programs).
std::vector<std::string> textLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
    return lines;
}

// Whether the bytes are UTF-16 text: a byte-order mark, or a NUL as every
// other byte of the first characters (text of Latin letters and digits).
bool isUtf16(std::string_view bytes) {
    if (bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF')))
        return true;
    const std::size_t n = std::min<std::size_t>(bytes.size(), 64) & ~std::size_t{1};
    if (n < 4) return false;
    for (std::size_t parity : {0u, 1u}) {
        bool all = true;
        for (std::size_t i = parity; i < n && all; i += 2) all = bytes[i] == '\0' && bytes[i + 1 - 2 * parity] != '\0';
        if (all) return true;
    }
    return false;
}

// Lines of one kind of fault, told in one box at the end of the load.
struct BadLines {
    int count = 0;
    std::vector<std::string> firstBibs;  // the first few, as the file gives them
    void add(const std::string& bib) {
        ++count;
        if (firstBibs.size() < 5) firstBibs.push_back(TrimStr(bib));
    }
    std::string text(const std::string& heading) const {
        std::string out = replacePlaceholder(heading, "XnnnX", std::to_string(count));
        for (std::size_t i = 0; i < firstBibs.size(); ++i) out += (i ? ", " : " ") + firstBibs[i];
        if (count > static_cast<int>(firstBibs.size())) out += " ...";
        return out;
    }
};

}  // namespace

std::string gmsRacerName(const std::string& name) {
    size_t p = name.find("  ");
    if (p == std::string::npos) return name;
    return upperAscii(name.substr(0, p)) + " " + ProperCase(name.substr(p + 2));
}

RacerImport::RacerImport(RaceSettings& race, Boxes& boxes, SettingsStore& settings, ImportServices& services,
                         ImportProgress& progress)
    : race_(race), boxes_(boxes), settings_(settings), services_(services), progress_(progress) {}

namespace {

// What one line or record of the file came to.
enum class LineRead {
    Racer,  // values for a racer: they go to him
    Skip,   // no racer: the next line follows
    Stop,   // the load reads no further line
};

// The comma-separated fields under the standard heading line: bib, card,
// name, birth, category, team, club, class and factor.
constexpr FieldNumbers StandardHeadingFields{2, 3, 5, 6, 4, 7, 8, 13, 14};

// One load of one category: what its steps share, from the question of a
// para category to the closing boxes. LoadRacers runs the steps in turn.
struct RacerLoad {
    RaceSettings& race;
    Boxes& boxes;
    SettingsStore& settings;
    ImportServices& services;
    ImportProgress& progress;
    LoadWizardWindow& wizard;
    Texts& t;
    std::string& gmsDb;  // the importer's record of the last GMS load's database

    // The category and what it asks of its racers.
    const int category;
    const std::string catText;
    const CategorySettings* const cs;  // null for a number that is no category
    const bool natRec;                 // the club field holds the club (NAT and REC codices), else the team
    const bool paraEvent;
    bool paraCat = false;  // the racers keep their para class and factor
    int pad = 0;
    RacerLoadCols layout;

    // The file.
    int& format;
    const ImportFieldEntries& entries;
    std::string path;
    bool standardHeading = false;
    std::string bytes;
    int recordSize = 0;              // of a sibling race file's records
    std::vector<std::string> lines;  // of a text file
    int count = 0;                   // records or lines

    // The category's GMS table, when the file is a GMS file.
    bool gms = false, gmsAsked = false;
    GmsTable table;

    // Reading.
    FieldNumbers numbers;  // where a comma-separated line's values stand
    bool showProgress = false;
    int progressStep = 1;
    bool cancelled = false;
    // The racers' records as the load makes them, written once every line is
    // read: a load cancelled before then leaves the racer file as it was.
    std::map<int, RacerRec> pending;

    // What the load did, told at its end.
    // Names loaded: every line given to a racer counts, also a later line of
    // a bib named before (it wins over the earlier one).
    int loaded = 0;
    bool factorsRemoved = false;
    BadLines noCategory, nulNames, cutLines, nulLines;
    int unfitNames = 0;

    RacerLoad(RaceSettings& race_, Boxes& boxes_, SettingsStore& settings_, ImportServices& services_,
              ImportProgress& progress_, LoadWizardWindow& wizard_, std::string& gmsDb_, int category_, int& format_,
              const ImportFieldEntries& entries_)
        : race(race_),
          boxes(boxes_),
          settings(settings_),
          services(services_),
          progress(progress_),
          wizard(wizard_),
          t(boxes_.texts()),
          gmsDb(gmsDb_),
          category(category_),
          catText(std::to_string(category_)),
          cs(category_ >= 1 && category_ <= race_.catTableBound() ? &race_.cat(category_) : nullptr),
          natRec(isNatOrRec(cs)),
          paraEvent(TrimStr(race_.ParaEvent) == "1"),
          format(format_),
          entries(entries_) {}

    static bool isNatOrRec(const CategorySettings* c) {
        const std::string codex = c ? upperAscii(TrimStr(c->CatCodex)) : std::string();
        return codex.rfind("NAT", 0) == 0 || codex.rfind("REC", 0) == 0;
    }

    void okayBox(const std::string& text, int title) { boxes.ButtonBox(text, t.ResText(title), {}, t.OkayText); }

    bool readsRecords() const {
        return format == importformat::Sibling || format == importformat::SiblingOld ||
               format == importformat::SiblingCurrent;
    }

    // ---- Before the file ----

    // In a para event the operator says whether the category's racers keep
    // their class and factor; a forerunner category is never a para category.
    void askParaCategory() {
        paraCat = paraEvent && !(cs && TrimStr(cs->CatForerunner) == "Y");
        if (paraCat)
            paraCat = boxes.ButtonBox(replacePlaceholder(t.ResText(2586), "XcccX", catText),
                                      t.ResText(textid::QueryTitle), t.YesText) == 1;
    }

    // The open-file dialog of the format. False when the load ends: the
    // dialog cancelled (said), an empty name (not said), or a path that is no
    // ordinary file of a racer file's size. A file chosen gives the folder
    // the next dialog opens in.
    bool chooseFile(std::string& folder) {
        std::string title, filter;
        switch (format) {
            case importformat::Sibling:
                title = t.ResText(2907);
                filter = t.ResText(2621) + " (*.Rcr,*.csv)|*.rcr;*.csv";
                break;
            case importformat::FixedColumns:
                title = t.ResText(2899);
                filter = t.ResText(2622) + " (*.txt)|*.txt|Any Flat File (*.*)|*.*";
                break;
            case importformat::Comma:
                title = t.ResText(2909);
                filter = t.ResText(2623) + " (*.csv)|*.csv|Racer Text CSV File (*.txt)|*.TXT";
                break;
            default:
                title = t.ResText(2907);
                filter = t.ResText(2624) + " (*.*)|*.*";
                break;
        }
        std::optional<std::string> chosen = services.openFile(title, filter, folder);
        // A cancelled dialog is said; an empty name ends the load without a word.
        if (!chosen) {
            okayBox(t.ResText(7670), textid::ErrorTitle);
            return false;
        }
        if (chosen->empty()) return false;
        path = *chosen;
        // Only an ordinary file of a racer file's size is read: a FIFO, a device
        // or a folder is refused at once, with its name.
        if (const std::string why = guarded::whyNotReadable(path, MaxImportBytes); !why.empty()) {
            okayBox(why, textid::ErrorTitle);
            return false;
        }
        if (FileExists(path) == 1) {
            folder = FolderOf(path);
            settings.saveSetting("Paths", "Out Path", folder);
        }
        return true;
    }

    // A sibling race file or a comma-separated file by its name and its
    // first line: refused, or read under the standard heading line. False
    // when refused.
    bool checkHeading() {
        if (format != importformat::Sibling && format != importformat::Comma) return true;
        CheckImportHeader(path, format, t.ResText(4500), t.ResText(4501));
        if (format == importformat::Refused) {
            okayBox(t.ResText(2629), textid::ErrorTitle);
            return false;
        }
        if (format == importformat::StandardHeading) {
            format = importformat::Comma;
            standardHeading = true;
        }
        return true;
    }

    // Reads the whole file: a sibling race file as records of its version's
    // size, any other as lines of text. False when the file cannot be read,
    // is UTF-16 text, or holds no racer (said).
    bool readFile() {
        pad = cs ? std::max<int>(0, cs->CatBibPad) : 0;
        layout = race.RacerLoadCols;
        std::string whyNot;
        if (!guarded::readWhole(path, MaxImportBytes, bytes, whyNot)) {
            okayBox("The racer file \"" + path + "\" cannot be read: " + whyNot, textid::ErrorTitle);
            return false;
        }
        if (format == importformat::Sibling) {
            switch (skelFileVersion(bytes)) {
                case SkelVersion::Current:
                    format = importformat::SiblingCurrent;
                    recordSize = SkelRecordSize;
                    break;
                case SkelVersion::Old:
                    format = importformat::SiblingOld;
                    recordSize = SkelRecordOldSize;
                    break;
                case SkelVersion::Unknown:
                    recordSize = SkelRecordOldSize;
                    break;
            }
            count = static_cast<int>(std::lround(static_cast<double>(bytes.size()) / recordSize));
        } else {
            // Saved as UTF-8 (with or without its mark) or as Windows-1252.
            if (isUtf16(bytes)) {
                okayBox(replacePlaceholder(t.ResText(7650), "XfffX", path), textid::ErrorTitle);
                return false;
            }
            lines = textLines(racerFileText(bytes));
            count = static_cast<int>(lines.size());
        }
        // A file without one whole record or one line that is not blank holds no racer.
        const bool records = readsRecords();
        if ((records && bytes.size() < static_cast<std::size_t>(recordSize)) ||
            (!records &&
             std::all_of(lines.begin(), lines.end(), [](const std::string& l) { return TrimStr(l).empty(); }))) {
            okayBox(replacePlaceholder(t.ResText(2508), "XfffX", path), textid::ErrorTitle);
            return false;
        }
        return true;
    }

    // ---- The lines ----

    // Every record or line in turn, a long file with its progress. Ends early
    // when the operator cancels (cancelled), at a line that stops the load,
    // or by ReadError or GmsAbandoned.
    void readLines() {
        showProgress = count >= ProgressFromLines;
        progressStep = std::max(1, count / 100);
        if (showProgress && !progress.showProgress(0, count)) cancelled = true;
        for (int i = 1; i <= count && !cancelled; ++i) {
            if (showProgress && i % progressStep == 0 && !progress.showProgress(i, count)) {
                cancelled = true;
                break;
            }
            Working w;
            std::vector<std::string> fields;
            const LineRead read = readsRecords() ? readRecord(i, w) : readTextLine(i, w, fields);
            if (read == LineRead::Stop) break;
            if (read == LineRead::Skip) continue;
            if (giveToRacer(w, fields) == LineRead::Stop) break;
        }
    }

    // Record i of a sibling race file. A file of unknown version is read as
    // its oldest variant: name, club and bib through the racer-load layout.
    LineRead readRecord(int i, Working& w) {
        const size_t at = static_cast<size_t>(i - 1) * recordSize;
        if (at + recordSize > bytes.size()) return LineRead::Stop;  // a short last record is no racer
        const std::string record = bytes.substr(at, recordSize);
        if (format == importformat::Sibling) {
            std::string fixedLine(165, ' ');
            fixedLine = PutField(fixedLine, skelText(record, 0, 40), layout.NameStart, layout.NameLen);
            if (layout.ClubStart > 0)
                fixedLine = PutField(fixedLine, skelText(record, 47, 5), layout.ClubStart, layout.ClubLen);
            fixedLine = PutField(fixedLine, skelText(record, 59, 3), layout.BibStart, layout.BibLen);
            return takeFixedLine(fixedLine, w);
        }
        const bool current = format == importformat::SiblingCurrent;
        w.name = TrimStr(skelText(record, 0, 40));
        if (upperAscii(w.name) == SkelDeletedName) return LineRead::Skip;
        w.bibText = skelText(record, 59, 3);
        takeBib(w, w.bibText, pad);
        w.card = skelText(record, 40, 7);
        w.catText = skelText(record, 68, current ? 3 : 2);
        w.birth = skelText(record, current ? 106 : 105, 4);
        w.team = skelText(record, current ? 110 : 109, 5);
        w.club = skelText(record, 47, 5);
        if (current) {
            w.cls = skelText(record, 186, 10);
            w.factor = STRNUM(skelSingle(record, 199), 2, 7);
        }
        return LineRead::Racer;
    }

    // Line i of a text file: damaged lines are counted and skipped, the rest
    // read by the racer-load layout or as comma-separated fields (kept in
    // fields for the GMS table).
    LineRead readTextLine(int i, Working& w, std::vector<std::string>& fields) {
        std::string line = lines[i - 1];
        if (line.empty()) return LineRead::Skip;
        // A NUL is no character of a racer file's text: the line is
        // damaged, and which of its fields it belongs to cannot be told.
        if (line.find('\0') != std::string::npos) {
            nulLines.add(std::to_string(i));
            return LineRead::Skip;
        }
        // A quoted field that runs to the end of its line: the line
        // was cut, and its fields cannot be told apart.
        if (format != importformat::FixedColumns && CsvLineCut(line)) {
            cutLines.add(std::to_string(i));
            return LineRead::Skip;
        }
        line = CsvQuoteFix(line);
        if (format == importformat::FixedColumns) return takeFixedLine(line, w);
        if (standardHeading) {
            if (i == 1) {
                numbers = StandardHeadingFields;
                return LineRead::Skip;
            }
        } else {
            numbers = {};
            numbers.name = static_cast<int>(LeadingNumber(entries[0]));
            numbers.bib = static_cast<int>(LeadingNumber(entries[1]));
            numbers.club = static_cast<int>(LeadingNumber(entries[2]));
        }
        fields = splitAtCommas(line);
        return takeCommaFields(fields, w);
    }

    // Name, bib and club of a line by the racer-load layout's columns. A
    // line shorter than the bib's width, or a deleted record, is no racer.
    LineRead takeFixedLine(const std::string& fixedLine, Working& w) {
        if (textLength(TrimStr(fixedLine)) < layout.BibLen) return LineRead::Skip;
        w.name = columnsOf(fixedLine, layout.NameStart, layout.NameLen);
        if (upperAscii(TrimStr(w.name)) == SkelDeletedName) return LineRead::Skip;
        std::string bibField = columnsOf(fixedLine, layout.BibStart, layout.BibLen);
        if (layout.ClubStart > 0) w.club = columnsOf(fixedLine, layout.ClubStart, layout.ClubLen);
        takeBib(w, bibField, pad);
        w.bibText = rightBib(w.bib);
        return LineRead::Racer;
    }

    // The values of a comma-separated line by their field numbers. A line
    // whose bib field reads "BIB" is a heading, no racer; the first GMS
    // heading begins the GMS table.
    LineRead takeCommaFields(const std::vector<std::string>& fields, Working& w) {
        bool headingLine = false;
        for (int k = 1; k <= static_cast<int>(fields.size()); ++k) {
            const std::string& f = fields[k - 1];
            if (numbers.bib == k) {
                w.bibText = f;
                if (upperAscii(TrimStr(f)) == "BIB") headingLine = true;
                takeBib(w, f, pad);
                w.bibText = rightBib(w.bib);
                if (k == 13 && numbers.name == 9 && upperAscii(TrimStr(f)) == "BIB" &&
                    upperAscii(TrimStr(w.name)) == "NAME" && !gmsAsked)
                    beginGmsTable();
            } else if (numbers.card == k) {
                w.card = f;
            } else if (numbers.name == k) {
                w.name = gms ? gmsRacerName(f) : f;
            } else if (numbers.birth == k) {
                w.birth = f;
            } else if (numbers.catText == k) {
                w.catText = f;
            } else if (numbers.team == k) {
                w.team = f;
            } else if (numbers.club == k) {
                w.club = f;
            } else if (numbers.cls == k) {
                w.cls = f;
            } else if (numbers.factor == k) {
                w.factor = f;
            }
        }
        return headingLine ? LineRead::Skip : LineRead::Racer;
    }

    // ---- The GMS table ----

    // Runs one step of the GMS table until it succeeds or the operator gives
    // up at the error box (GmsAbandoned: the load ends at once).
    void gmsStep(const std::function<FileStatus()>& op) {
        while (true) {
            FileStatus st = op();
            if (st) return;
            boxes.errors().record(errnum::DeviceIo, st.message(), "LoadRacers");
            if (boxes.ErrorReport() != ErrRetry) throw GmsAbandoned{};
        }
    }

    // A GMS file's heading: asked once per load whether it is one (a heading
    // repeated later in the file is skipped); the category's table starts
    // afresh, the one of an earlier load gone.
    void beginGmsTable() {
        gmsAsked = true;
        gms = boxes.ButtonBox(t.ResText(2154), t.ResText(textid::QueryTitle), t.YesText) == 1;
        gmsDb = gmsDbPath(race.RaceFilePath, category);
        if (FileExists(gmsDb) == 1)
            gmsStep([&] {
                try {
                    KillFile(gmsDb);
                } catch (const std::exception& e) {
                    return FileStatus::failure(e.what());
                }
                return FileStatus();
            });
        if (gms) gmsStep([&] { return table.create(gmsDb); });
    }

    // ---- One racer ----

    // The values of one line to the racer of its bib, when he is of the
    // category. A line without a bib stops the load; a bib of no category or
    // a name holding a NUL is counted and skipped.
    LineRead giveToRacer(Working& w, const std::vector<std::string>& fields) {
        const int cat = w.bibValid ? CategoryOfBib(race, w.bib) : 0;
        if (cat == 0 && (!w.bibValid || w.bib == 0)) {
            boxes.ShowMsg(0, t.ResText(2209));
            return LineRead::Stop;
        }
        if (cat == 0) {
            noCategory.add(w.bibText);
            return LineRead::Skip;
        }
        if (cat != category) return LineRead::Skip;
        // A NUL is no character of a name: such a line is damaged.
        if (w.name.find('\0') != std::string::npos) {
            nulNames.add(w.bibText);
            return LineRead::Skip;
        }
        if (!fitsRacerFile(TrimStr(w.name))) ++unfitNames;

        RacerRec& r = pendingRecord(w.bib);
        ++loaded;
        r.Start1 = startField(r.Start1);
        r.Name = PutField("", TrimStr(w.name), 1, 30);
        r.Card = PutField("", w.card, 1, 7);
        r.NatClb = PutField("", w.team, 1, 5);
        r.Club = PutField("", natRec ? w.club : w.team, 1, 5);
        r.Birth = PutField("", w.birth, 1, 4);
        r.CatText = PutField("", w.catText, 1, 3);
        takeParaValues(w);
        r.ParaClass = PutField("", w.cls, 1, 10);
        r.Factor = PutField("", TrimStr(w.factor), 1, 10);
        normaliseFactor(r);
        if (gms) gmsStep([&] { return table.storeRow(fields); });
        return LineRead::Racer;
    }

    // The racer's pending record, read from the racer file the first time
    // his bib comes: a file naming the same racers over and over copies no
    // record. A record that cannot be read ends the reading (ReadError).
    RacerRec& pendingRecord(int bib) {
        auto at = pending.find(bib);
        if (at == pending.end()) {
            auto read = ReadRacerRec(race, bib);
            if (!read) throw ReadError{read.message()};
            at = pending.emplace(bib, std::move(*read)).first;
        }
        return at->second;
    }

    // A racer of a para category keeps his class and factor; the first one
    // without both is said, and the category loses every factor (at the
    // end). Any other racer's are cleared.
    void takeParaValues(Working& w) {
        if (paraEvent && paraCat) {
            if (TrimStr(w.cls).empty() || TrimStr(w.factor).empty()) {
                const std::string crlf = "\r\n";
                boxes.ShowMsg(0, replacePlaceholder(t.ResText(2581), "XnnnX", TrimStr(w.name)) + crlf +
                                     replacePlaceholder(t.ResText(2582), "XcccX", w.cls) + crlf +
                                     replacePlaceholder(t.ResText(2583), "XfffX", w.factor) + crlf + t.ResText(2584) +
                                     crlf + crlf + t.ResText(2585));
                paraCat = false;
                factorsRemoved = true;
            }
        } else {
            w.cls.clear();
            w.factor = RacerRec::kNeutralFactor;
        }
    }

    // ---- The end ----

    // The racers' records go to the racer file in one pass: all of them, or
    // (a record that cannot be written, a pass that cannot end) none.
    void writePending() {
        guarded::Pass pass;
        for (const auto& [bib, rec] : pending)
            if (FileStatus st = WriteRacerRec(race, bib, rec); !st) {
                pass.drop();
                pending.clear();
                okayBox(st.message(), textid::ErrorTitle);
                return;
            }
        pending.clear();
        if (const guarded::PassEnd ended = pass.end(); !ended) okayBox(ended.error, textid::ErrorTitle);
    }

    // A GMS step given up: what was read so far is kept, nothing more is said.
    void endAbandoned() {
        if (showProgress) progress.closeProgress();
        if (FileStatus st = table.close(); !st) okayBox(st.message(), textid::ErrorTitle);
        writePending();
    }

    // Closes the progress and the GMS table and writes the racers. False
    // when the operator cancelled: nothing is written, and the category's
    // table of this load goes too.
    bool closeLoad() {
        if (showProgress) progress.closeProgress();
        // The category's table is written to its file when it is closed.
        const FileStatus tableClosed = table.close();
        if (cancelled) {
            // The category's table of this load is not whole either.
            if (gms) KillFile(gmsDb);
            okayBox(replacePlaceholder(t.ResText(2625), "XfffX", path), textid::MessageTitle);
            return false;
        }
        if (!tableClosed) okayBox(tableClosed.message(), textid::ErrorTitle);
        writePending();
        return true;
    }

    // Lines that could not be loaded, one box for each kind of fault.
    void tellBadLines() {
        if (noCategory.count == 1)
            boxes.ShowMsg(0, replacePlaceholder(t.ResText(2211), "XbbbX", noCategory.firstBibs[0]));
        else if (noCategory.count > 1)
            boxes.ShowMsg(0, noCategory.text(t.ResText(2513)));
        if (nulNames.count > 0) boxes.ShowMsg(0, nulNames.text(t.ResText(2514)));
        if (cutLines.count > 0) boxes.ShowMsg(0, cutLines.text(t.ResText(7260)));
        if (nulLines.count > 0) boxes.ShowMsg(0, nulLines.text(t.ResText(7262)));
    }

    // Every racer of the category without para class and factor (a para
    // category in which a racer lacked them).
    // One pass: every racer of the category loses them, or none does.
    void removeFactors() {
        guarded::Pass pass;
        BibListCursor walk = catBibWalk(race, category);
        for (int bib = NextCatBib(walk); bib != 0; bib = NextCatBib(walk)) {
            auto read = ReadRacerRec(race, bib);
            if (!read) continue;  // a racer the file never held keeps nothing to remove
            RacerRec r = *read;
            r.ParaClass = std::string(10, ' ');
            r.Factor = RacerRec::kNeutralFactor;
            if (FileStatus st = WriteRacerRec(race, bib, r); !st) {
                pass.drop();
                okayBox(st.message(), textid::ErrorTitle);
                return;
            }
        }
        if (const guarded::PassEnd ended = pass.end(); !ended) okayBox(ended.error, textid::ErrorTitle);
    }

    // The names loaded, and while the live link is on the offer to send the
    // category's racers to the live results.
    void tellLoaded() {
        if (loaded == 0) return;
        std::string summary = replacePlaceholder(t.ResText(2507), "XcccX", std::to_string(loaded));
        if (factorsRemoved) {
            removeFactors();
            summary += "\r\n\r\n" + t.ResText(2587);
        }
        if (unfitNames > 0)
            summary += "\r\n\r\n" + replacePlaceholder(t.ResText(2515), "XnnnX", std::to_string(unfitNames));
        okayBox(summary, textid::QueryTitle);
        if (race.LiveLinkOn) {
            wizard.setFormVisible(false);
            bool yes = boxes.ButtonBox(t.ResText(3228), t.ResText(textid::QueryTitle), t.YesText) == 1;
            wizard.setFormVisible(true);
            if (yes && !services.transmitRoster(category, wizard)) boxes.ShowMsg(0, t.ResText(3229));
        }
    }
};

}  // namespace

void RacerImport::LoadRacers(std::string& folder, int category, int& format, const ImportFieldEntries& entries,
                             LoadWizardWindow& wizard) {
    loaded_ = 0;
    RacerLoad load(race_, boxes_, settings_, services_, progress_, wizard, GmsDbPath, category, format, entries);
    load.askParaCategory();
    if (!load.chooseFile(folder) || !load.checkHeading() || !load.readFile()) return;
    try {
        load.readLines();
    } catch (const ReadError& e) {
        // The file ends there; what was read is loaded.
        load.okayBox(e.description, textid::ErrorTitle);
    } catch (const GmsAbandoned&) {
        load.endAbandoned();
        loaded_ = load.loaded;
        return;
    }
    if (!load.closeLoad()) return;
    loaded_ = load.loaded;
    load.tellBadLines();
    load.tellLoaded();
}

}  // namespace vexal
