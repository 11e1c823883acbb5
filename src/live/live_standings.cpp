// The ROSTER and STANDINGS frames: the racers of a category and the
// standings lists, one per category, kept result by result.

#include <algorithm>
#include <optional>
#include <string_view>

#include "common/text_routines.h"
#include "common/time_routines.h"
#include "common/time_units.h"
#include "live/live_link.h"
#include "racefiles/cat_bibs.h"
#include "racefiles/racer_file.h"
#include "ranking/ranking.h"
#include "ranking/text_columns.h"

namespace vexal {

namespace {

// A status: DNF, DSQ, DNS, DNQ, NPS ...
bool isDnx(const std::string& text) {
    // A text that begins with D or N once trimmed and upper-cased counts, so "dnf " passes, while
    // "", "AOK" and a time such as "00:01:23.456" do not. Callers can therefore hand over a column
    // that holds either a time or a status.
    const std::string t = upperAscii(TrimStr(text));
    return !t.empty() && (t[0] == 'D' || t[0] == 'N');
}

std::string withoutNul(std::string text) {
    // NULs inside the text go as well as those at its ends, which a trim alone would leave.
    std::erase(text, '\0');
    return text;
}

// A seconds text as a standings time "00:01:23.456".
std::string listTime(const std::string& seconds) {
    return SecsToTime(SafeVal(TrimStr(seconds)), 3, 1);
}

// A seconds text of the roster "00:01:23.45".
std::string rosterTime(const std::string& seconds) {
    return SecsToTime(SafeVal(TrimStr(seconds)), 2, 1);
}

// The list time of exactly 3600 s. postResult and postRecordEntry compare listTime's result with
// it, so the text must keep listTime's form with three decimals.
constexpr const char* NoRun1Time = "01:00:00.000";

// Seconds of a list time, or 3600 for a status or the stand-in run-1 time.
double keySeconds(const std::string& text) {
    // A status and a missing run-1 time both weigh 3600 s, so in a run-2 sort key they push the
    // racer behind those with real times.
    const std::string t = TrimStr(text);
    if (isDnx(t) || t == NoRun1Time) return 3600.0;
    return TimeToSecs(t);
}

// resize cuts as well as pads: a status of more than three characters loses its end at width 3.
std::string fixed(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

// Bib 7 at width 4 becomes "   7"; a number wider than the column is kept whole, not cut.
std::string rightAligned(int n, std::size_t width) {
    std::string t = std::to_string(n);
    return t.size() >= width ? t : std::string(width - t.size(), ' ') + t;
}

}  // namespace

std::optional<RacerRec> LiveLink::readRacer(int bib) const {
    // A racer record that cannot be read is left out of the feed; timing
    // and the racer file are not touched.
    auto r = ReadRacerRec(p_.race, bib);
    if (!r.ok()) return std::nullopt;
    return r.value();
}

// ---- ROSTER ----

std::string LiveLink::rosterHeading(const std::string& codex) const {
    // The numbered text is worded for codexes beginning with "NAT"; for the others its first
    // "Team" becomes "NAT". The search respects case, and a heading without the word is left as it
    // is.
    std::string heading = text(livetext::RosterHeading);
    if (codex.rfind("NAT", 0) != 0) {
        const auto at = heading.find("Team");
        if (at != std::string::npos) heading.replace(at, 4, "NAT");
    }
    return frameText(heading);
}

namespace {

// csvValue(TrimStr(withoutNul(text))) appended: the blanks and NULs at
// either end go too.
void appendClean(std::string& out, std::string_view text) {
    // Trims by moving two indexes over the view, so no temporary string is made. Blanks between
    // words stay.
    std::size_t first = 0, last = text.size();
    while (first < last && (text[first] == ' ' || text[first] == '\0')) ++first;
    while (last > first && (text[last - 1] == ' ' || text[last - 1] == '\0')) --last;
    // The runs between the NULs left inside.
    while (first < last) {
        // find gives npos when no NUL is left, and a NUL in the trimmed tail lies beyond last; min
        // stops the run at last in both cases.
        const std::size_t nul = std::min(text.find('\0', first), last);
        appendCsvValue(out, text.substr(first, nul - first));
        // After the final run this is last + 1, which also ends the loop.
        first = nul + 1;
    }
}

}  // namespace

std::string LiveLink::rosterLine(const RacerRec& racer, int bib, int category, bool operatorSend) const {
    // The result depends on the racer's fields, the bib, the category's CatBibPad, CurRun and
    // operatorSend, and on nothing else. rosterMemoFor checks the pad and the run for that reason:
    // a further race setting read here has to be checked there too, or old lines would be reused.
    const RaceSettings& r = p_.race;
    // A name with "Racer " anywhere in it marks an entry without real data; below, its card,
    // category text, nation and club go out blank.
    const bool placeholder = racer.Name.find("Racer ") != std::string::npos;
    // An operator's transmission counts as run 1 even during run 2: it takes Start1 and leaves the
    // three time values blank.
    const bool run2 = !operatorSend && r.CurRun == 2;
    // A category outside the table, or a negative pad, counts bibs from the plain number.
    int pad = category >= 1 && category <= r.catTableBound() ? r.cat(category).CatBibPad : 0;
    if (pad < 0) pad = 0;

    std::string time1, time2, total;
    if (run2) {
        const std::string stat1 = TrimStr(racer.Stat1), stat2 = TrimStr(racer.Stat2);
        const std::string e1 = TrimStr(racer.E1Sec), e2 = TrimStr(racer.E2Sec);
        // A run-1 status shuts out the run-1 time. With "DNF" and nothing in run 2, both the run-1
        // value and the total read "DNF"; a run-2 time or D status then fills the second value and
        // blanks the total. A run-1 status that does not begin with D leaves all three values
        // blank.
        if (!stat1.empty()) {
            if (stat1[0] == 'D') {
                time1 = total = stat1;
                if (!e2.empty()) {
                    time2 = rosterTime(e2);
                    total.clear();
                } else if (!stat2.empty() && stat2[0] == 'D') {
                    time2 = stat2;
                    total.clear();
                }
            }
        } else if (!e1.empty()) {
            // Until run 2 brings something, the run-1 time is also the total: 62.5 s gives
            // "00:01:02.50" twice. A run-2 status beginning with D blanks the total; any other
            // run-2 status leaves it standing.
            time1 = total = rosterTime(e1);
            if (!e2.empty()) {
                time2 = rosterTime(e2);
                // The total may be a seconds or a minutes text.
                total = SecsToTime(TimeToSecs(TrimStr(racer.Total)), 2, 1);
            } else if (!stat2.empty() && stat2[0] == 'D') {
                time2 = stat2;
                total.clear();
            }
        }
    }
    // The 14 values, comma-separated.
    std::string line;
    line.reserve(96);
    appendClean(line, run2 ? racer.Start2 : racer.Start1);
    line += ',';
    // Bib 215 in a category with pad 200 goes out as 15.
    line += std::to_string(bib - pad);
    line += ',';
    if (!placeholder) appendClean(line, racer.Card);
    line += ',';
    if (!placeholder) appendClean(line, racer.CatText);
    line += ',';
    appendClean(line, racer.Name);
    line += ',';
    // Unlike the other personal values, the birth value of such an entry is held back only in the
    // operator's transmission.
    if (!(placeholder && operatorSend)) appendClean(line, racer.Birth);
    line += ',';
    if (!placeholder) appendClean(line, racer.NatClb);
    line += ',';
    if (!placeholder) appendClean(line, racer.Club);
    line += ',';
    appendCsvValue(line, time1);
    line += ',';
    appendCsvValue(line, time2);
    line += ',';
    appendCsvValue(line, total);
    // Two commas in a row leave the twelfth of the 14 values empty. Without the second one
    // ParaClass and Factor would each move up a place.
    line += ",,";
    appendClean(line, racer.ParaClass);
    line += ',';
    appendClean(line, racer.Factor);
    return line;
}

void LiveLink::startRosterLine(int lineNo) {
    if (lineNo == 1) LiveRosterText.clear();
    LiveRosterText += '{';
    LiveRosterText += std::to_string(lineNo + 9);
    LiveRosterText += '}';
}

LiveLink::RosterMemo& LiveLink::rosterMemoFor(int bib, int category, bool& current) {
    // Everything rosterLine reads of the race.
    const RaceSettings& r = p_.race;
    // The same clamping as in rosterLine, so that equal pads here mean equal bib numbers in the
    // line.
    const int pad = std::max(0, category >= 1 && category <= r.catTableBound() ? int{r.cat(category).CatBibPad} : 0);
    const bool run2 = r.CurRun == 2;
    // Made on first use and then kept at the bib table's size, so the reference returned is not
    // moved by later calls. The caller must have checked that the bib lies inside the table.
    if (rosterMemo.size() < LiveBibTable.size()) rosterMemo.resize(LiveBibTable.size());
    RosterMemo& m = rosterMemo[static_cast<std::size_t>(bib)];
    current = m.known && m.pad == pad && m.run2 == run2;
    if (!current) {
        // The old line and fields stay in the memo but no longer count. The caller has to make the
        // line again and set known, as both roster routines do.
        m.known = false;
        m.pad = pad;
        m.run2 = run2;
    }
    return m;
}

void LiveLink::AddRosterLine(int lineNo, int bib, int category, const RacerRec& racer) {
    startRosterLine(lineNo);
    // A bib outside the table has no memo, so its line is made on each call.
    if (bib < 0 || bib >= static_cast<int>(LiveBibTable.size())) {
        LiveRosterText += rosterLine(racer, bib, category, false);
        return;
    }
    bool same = false;
    RosterMemo& m = rosterMemoFor(bib, category, same);
    // Everything a roster line of the run reads of the racer.
    static const RacerFieldSet run1Fields(racerfield::RosterRun1), run2Fields(racerfield::RosterRun2);
    // rosterMemoFor has just set m.run2 to the current run, so this is the field set that the line
    // for this run reads.
    const RacerFieldSet& fields = m.run2 ? run2Fields : run1Fields;
    // The line is known to stand for these fields, not for any held record.
    m.stamp = 0;
    // Comparing the kept texts is what lets an unchanged racer reuse his line. A memo last filled
    // from a held record has fieldsKnown false, so its line is made once more here and its fields
    // are kept from then on.
    if (!(same && m.fieldsKnown && fields.sameTexts(racer, m.fields))) {
        m.line = rosterLine(racer, bib, category, false);
        m.known = true;
        fields.keepTexts(racer, m.fields);
        m.fieldsKnown = true;
    }
    LiveRosterText += m.line;
}

void LiveLink::AddHeldRosterLine(int lineNo, int bib, int category, const HeldRacerRec& racer) {
    // Stamp 0 identifies no held record, and in a memo it means "none". Comparing it would make
    // unrelated records look alike, so the fields are compared instead.
    if (racer.stamp == 0 || bib < 0 || bib >= static_cast<int>(LiveBibTable.size())) {
        AddRosterLine(lineNo, bib, category, racer.record());
        return;
    }
    bool current = false;
    RosterMemo& m = rosterMemoFor(bib, category, current);
    startRosterLine(lineNo);
    // current already includes known, so a line that was dropped because the pad or run changed
    // cannot come back through an equal stamp.
    if (current && m.stamp == racer.stamp) {
        // The same record with the same pad and run: the line it made before.
        LiveRosterText += m.line;
        return;
    }
    m.line = rosterLine(racer.record(), bib, category, false);
    m.known = true;
    m.stamp = racer.stamp;
    // The fields are not kept: a line made from a record given whole makes
    // its own again.
    m.fieldsKnown = false;
    LiveRosterText += m.line;
}

void LiveLink::SendRoster(int category) {
    // LiveRosterText goes out as the last build left it; category supplies only the codex and
    // heading, it does not choose the racers.
    if (!LiveLinkOpen || !onCourseInfo()) return;
    if (!codexSent(category)) return;
    const RaceSettings& r = p_.race;
    // This looks at the course's current category, not at the one passed in: while forerunners are
    // on the course, no roster goes out for any category.
    if (r.CurCat[0] >= 1 && upperAscii(TrimStr(r.cat(r.CurCat[0]).CatForerunner)) == "Y") return;
    const std::string codex = codexOf(category);
    sendFrame(frameHead("ROSTER", codex) + "{3}" + rosterHeading(codex) + LiveRosterText + "{EOP}\r\n");
}

// True whether or not a roster went out, so the result says nothing about the link.
bool LiveLink::SendCurrentRoster() {
    if (LiveLinkOpen) SendRoster(p_.race.CurCat[0]);
    return true;
}

bool LiveLink::TransmitRoster(int category, RosterWizard& loadForm) {
    RaceSettings& r = p_.race;
    if (category < 1 || category > r.catTableBound()) return false;
    // Taken before ConnectLiveLink, so that done can tell a link opened for this transmission from
    // one that was already in use. Each return after the connection must go through done, or a
    // link opened here would stay open.
    const bool wasOpen = LiveLinkOpen;
    if (!ConnectLiveLink()) return false;
    CategorySettings& cat = r.cat(category);
    auto done = [&](bool result) {
        // The link is left as the caller had it.
        if (!wasOpen) CloseLiveLink();
        return result;
    };
    if (TrimStr(cat.CatCodex).empty()) {
        p_.boxes.ShowMsg(0, text(livetext::NoCodex));
        return done(false);
    }
    // This changes the category's settings themselves, not a copy: a forerunner category keeps the
    // codex "NONE" after the call, and the next test then refuses it.
    if (upperAscii(TrimStr(cat.CatForerunner)) == "Y") cat.CatCodex = "NONE";
    if (upperAscii(TrimStr(cat.CatCodex)) == "NONE") {
        p_.boxes.ShowMsg(0, text(livetext::ForerunnerCategory));
        return done(false);
    }
    loadForm.showRacerLoadForm(false);
    p_.boxes.FlashMsg(-1, false, text(livetext::TransmittingNames), 0, 0, "L", "");
    std::string frame = frameHead("ROSTER", cat.CatCodex) + "{3}" + rosterHeading(cat.CatCodex);
    BibListCursor walk = catBibWalk(r, category);
    int lines = 0;
    for (int i = 1; i <= cat.CatRacers; ++i) {
        const int bib = NextCatBib(walk);
        if (bib <= 0) break;
        const std::optional<RacerRec> racer = readRacer(bib);
        // The field number follows the racer's place in the category, not the lines sent. With the
        // third of five racers unreadable the fields are {10}, {11}, {13} and {14}, and the count
        // told is 4.
        if (!racer) continue;
        frame += "{" + std::to_string(i + 9) + "}" + rosterLine(*racer, bib, category, true);
        ++lines;
    }
    frame += "{EOP}\r\n";
    const bool sent = sendFrame(frame);
    p_.boxes.HideFlashMsg();
    if (sent)
        p_.boxes.ButtonBox(fillPlaceholders(text(livetext::NamesLoaded),
                                            {{"XrrrX", std::to_string(lines)}, {"XcccX", std::to_string(category)}}),
                           text(textid::MessageTitle), "", text(textid::Okay));
    // Reached after a failed send too, so the operator gets the wizard back either way.
    loadForm.showRacerLoadForm(true);
    return done(sent);
}

// ---- Standings lists ----

std::vector<StandingsEntry>* LiveLink::listOf(int bib) {
    // No list for a blocked bib or one without a category; UpdateStandingsList then does nothing,
    // whatever the command.
    if (blocked(bib)) return nullptr;
    const int c = categoryOf(bib);
    if (c < 1) return nullptr;
    auto& list = StandingsLists[c];
    // Entry 0 is never a racer, so a list of size n holds n - 1 racers and an entry's index is
    // also its place in the standings.
    if (list.empty()) list.resize(1);
    return &list;
}

void LiveLink::UpdateStandingsList(const std::string& command, int bib) {
    if (auto* list = listOf(bib)) StandingsListCommand(*list, command, bib);
}

// ADD takes its values from ResultRec, which must be filled just before. SRT has to precede BLD,
// because BLD reads ranks and times behind from the order it finds. BLD leaves its result in
// StandingsBody. The command's case does not matter, and an unknown command changes nothing.
void LiveLink::StandingsListCommand(std::vector<StandingsEntry>& list, const std::string& command, int bib) {
    const std::string cmd = upperAscii(command);
    const RaceSettings& r = p_.race;
    const bool run2 = r.CurRun == 2;
    if (list.empty()) list.resize(1);
    auto bibOf = [](const StandingsEntry& e) { return static_cast<int>(SafeVal(TrimStr(e[3]))); };
    // Null for bib 0, which callers pass when a command concerns the whole list.
    LiveBibRec* flags = bib >= 1 && bib <= 999 ? &LiveBibTable[static_cast<std::size_t>(bib)] : nullptr;
    const int dnq = DnqBib;

    if (cmd == "ADD") {
        std::size_t at = 0;
        // A bib already listed is overwritten in its place, so posting a racer twice does not list
        // him twice. Index 0 can mean "not found" because no racer stands there.
        for (std::size_t i = 1; i < list.size(); ++i)
            if (bibOf(list[i]) == bib) at = i;
        if (at == 0) {
            list.emplace_back();
            at = list.size() - 1;
        }
        StandingsEntry& e = list[at];
        const LiveResultRec& x = ResultRec;
        // Columns: 1 status, 2 run-1 start, 3 bib, 4 run-1 time, 5 run-2 time, 6 total, 7 run-2
        // sort key. Column 7 stays blank in run 1, where the total is the sort column.
        e = {"", x.Status, x.Start1, x.Bib, x.Time1, x.Time2, x.Total, ""};
        if (run2) {
            const double k1 = keySeconds(x.Time1);
            double k2;
            const std::string t2 = TrimStr(x.Time2);
            if (isDnx(t2) || t2 == NoRun1Time || bib == dnq)
                k2 = 3600.0;
            else if (!t2.empty())
                k2 = TimeToSecs(t2);
            else
                // Still to finish run 2: after every finisher, in run-1 order.
                k2 = SafeVal(TrimStr(x.Start2)) + 1800.0;
            // Two runs of 62.5 s and 63.1 s give the key 125.6. With the same first run, no second
            // time yet and run-2 start 12, the key is 62.5 + 1812 = 1874.5, behind the finisher; a
            // run-2 status gives 3662.5.
            e[7] = STRNUM(fromUnits(toUnits(k1) + toUnits(k2)), 6, 2);
            if (bib == dnq) e[4] = e[6];
        }
        if (flags) {
            flags->InStandings = 1;
            if (run2) flags->InStandingsRun2 = 1;
        }
    } else if (cmd == "RMV" || cmd == "DEL") {
        for (std::size_t i = 1; i < list.size(); ++i) {
            if (bibOf(list[i]) == bib) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                // ADD keeps a bib to one entry, so the first match is enough; the loop must also
                // stop because the erase has shifted the later entries.
                break;
            }
        }
        if (flags) {
            flags->InStandingsRun2 = 0;
            // Taking a racer out during run 2 leaves his run-1 mark; in run 1 both marks go.
            if (!run2) flags->InStandings = 0;
        }
    } else if (cmd == "CLR") {
        list.resize(1);
    } else if (cmd == "SRT") {
        // Entry 0 and a single racer make size 2, which needs no sorting.
        if (blocked(bib) || list.size() < 3) return;
        TextTable t(7, static_cast<int>(list.size()) - 1);
        for (std::size_t i = 1; i < list.size(); ++i)
            for (int c = 1; c <= 7; ++c) t.at(c, static_cast<int>(i)) = list[i][static_cast<std::size_t>(c)];
        // Column 1 comes first, so "AOK" stands ahead of the statuses in D and N. Then the total
        // decides in run 1 and the key of column 7 in run 2, and equal ones go by the run-1 start,
        // descending.
        SortByColumns(t, run2 ? "1-A,7-A,2-D" : "1-A,6-A,2-D");
        for (std::size_t i = 1; i < list.size(); ++i)
            for (int c = 1; c <= 7; ++c) list[i][static_cast<std::size_t>(c)] = t.at(c, static_cast<int>(i));
    } else if (cmd == "BLD") {
        StandingsBody.clear();
        TimeUnits leader = 0;
        for (std::size_t i = 1; i < list.size(); ++i) {
            const StandingsEntry& e = list[i];
            std::string status = TrimStr(e[1]);
            const std::string bibNo = LiveBibNumber(e[3]);
            std::string t1 = TrimStr(e[4]), t2 = TrimStr(e[5]), tot = TrimStr(e[6]);
            // A racer listed as "AOK" can have a status in his run-1 column (postResult puts it
            // there when he has a run-2 time). Taking it over here keeps him from getting a rank.
            if (isDnx(t1)) status = t1;
            std::string rank, diff;
            if (isDnx(status)) {
                // In run 1 the status fills both the time and the total. In run 2 with
                // Run2IncludeDnx 1 only the total is blanked and the time columns stay; otherwise
                // the status replaces run-2 time and total, except "DZZ", which leaves both blank.
                if (!run2) {
                    t1 = status;
                    t2.clear();
                    tot = status;
                } else if (r.Run2IncludeDnx == 1) {
                    tot.clear();
                } else {
                    t2 = tot = status == "DZZ" ? std::string() : status;
                }
            } else {
                // The rank is the place in the list, so equal totals still get different ranks.
                rank = std::to_string(i);
                const TimeUnits mine = toUnits(TimeToSecs(tot));
                if (i == 1) {
                    leader = mine;
                } else {
                    diff = "+" + STRNUM(fromUnits(mine - leader), -5, 3);
                    // Without a run-2 time the total covers one run only, and a difference to a
                    // leader with two would mean nothing; the rank is kept.
                    if (run2 && t2.empty()) diff.clear();
                }
            }
            StandingsBody += "{" + std::to_string(9 + i) + "}";
            // Each value is followed by a comma, the last one included, so an entry ends in ",".
            for (const std::string& v : {rank, bibNo, t1, t2, tot, diff}) StandingsBody += csvValue(v) + ",";
        }
    }
}

bool LiveLink::PostLiveResult(const std::string& stat1, const std::string& stat2, const std::string& start1,
                              const std::string& start2, int bib, const std::string& e1Sec, const std::string& e2Sec,
                              const std::string& total) {
    // A race that does not use the link keeps no standings.
    if (!p_.race.LiveLinkOn) return false;
    return postResult(stat1, stat2, start1, start2, rightAligned(bib, 4), StripLeadZeros(TrimStr(e1Sec)),
                      StripLeadZeros(TrimStr(e2Sec)), StripLeadZeros(TrimStr(total)));
}

bool LiveLink::postResult(std::string stat1, std::string stat2, std::string start1, std::string start2,
                          std::string bibText, std::string time1, std::string time2, std::string total) {
    // The arguments are passed by value so that they can be cleaned in place; later tests for
    // empty then also catch fields of blanks or NULs.
    for (std::string* t : {&stat1, &stat2, &start1, &start2, &bibText, &time1, &time2, &total})
        *t = TrimStr(withoutNul(*t));
    if (bibText.empty()) return false;
    const int bib = static_cast<int>(LeadingNumber(bibText));
    if (bib < 1 || bib > 999 || blocked(bib)) return false;
    LiveBibRec& flags = LiveBibTable[static_cast<std::size_t>(bib)];
    const RaceSettings& r = p_.race;
    // The total may be a seconds or a minutes text.
    const std::string totalText = total.empty() ? std::string() : SecsToTime(TimeToSecs(total), 3, 1);
    std::string status, t1, t2, tot;

    if (r.CurRun == 1) {
        // The old entry goes before the new values are looked at. A racer whose time was taken
        // back, with neither status nor time left, thus drops out of the list although the call
        // returns false.
        if (flags.InStandings) UpdateStandingsList("RMV", bib);
        if (isDnx(stat1)) {
            status = stat1;
        } else {
            if (time1.empty()) return false;
            status = "AOK";
            // In run 1 the total is the run-1 time: "83.456" gives "00:01:23.456" in both columns.
            t1 = listTime(time1);
            tot = t1;
        }
        flags.InStandings = 1;
    } else if (r.CurRun == 2) {
        // The run-2 status is tested before the run-1 one, so a racer with both is posted with the
        // run-2 status.
        if (isDnx(stat2)) {
            status = stat2;
            t2 = stat2;
            flags.InStandingsRun2 = 1;
            if (!time1.empty()) {
                t1 = listTime(time1);
                // A run-1 time of an hour or more is refused here; when timing starts,
                // seedStandings passes such a racer on to postRecordEntry.
                if (SafeVal(time1) >= 3600.0) return false;
            }
        } else {
            if (isDnx(stat1) && r.Run2IncludeDnx == 0) return false;
            if (!time2.empty()) {
                // Without a run-1 time there is no sum to rank, so a run-2 time alone is not
                // posted.
                if (time1.empty()) return false;
                status = "AOK";
                t1 = listTime(time1);
                if (t1 == NoRun1Time && r.Run2IncludeDnx == 1) t1 = stat1;
                t2 = listTime(time2);
                tot = totalText;
                flags.InStandingsRun2 = 1;
            } else {
                // With Run2IncludeDnx 0 the run-2 list takes a racer only once he has a run-2 time
                // or status. With other values those still to start are listed too, with their
                // run-1 time or status.
                if (r.Run2IncludeDnx == 0) return false;
                if (isDnx(stat1)) {
                    status = t1 = tot = stat1;
                } else if (!time1.empty()) {
                    status = "AOK";
                    t1 = listTime(time1);
                    tot = totalText;
                } else {
                    return false;
                }
            }
        }
    } else {
        return false;
    }
    const int dnq = DnqBib;
    if (bib == dnq) tot = t1;
    // Fixed widths keep the text columns comparable in the sort: 12 is the length of
    // "00:01:23.456". ADD reads this record, so nothing may refill it in between.
    ResultRec = {fixed(status, 3), startField(start1), startField(start2), rightAligned(bib, 4),
                 fixed(t1, 12),    fixed(t2, 12),      fixed(tot, 12)};
    UpdateStandingsList("ADD", bib);
    return true;
}

void LiveLink::SendStandings(int bib) {
    const int c = categoryOf(bib);
    LiveCatId = codexOf(c);
    if (c < 1 || blocked(bib)) {
        // Such a bib has no list, so BLD does nothing and the body stays empty: a category that is
        // not sent leaves no old standings behind, and no frame goes out.
        StandingsBody.clear();
        UpdateStandingsList("BLD", bib);
        return;
    }
    if (!LiveLinkOpen) {
        // The list holds the result; the whole of it goes out when the
        // link is back, so nobody who finished meanwhile is left out.
        standingsDue_.insert(c);
        return;
    }
    if (!sendStandingsOf(c)) standingsDue_.insert(c);
}

bool LiveLink::sendStandingsOf(int category) {
    LiveCatId = codexOf(category);
    SendCurrentRoster();
    StandingsBody.clear();
    auto found = StandingsLists.find(category);
    // Bib 0 will do because BLD works on the whole list. A category without a list still gets a
    // frame, holding just the head and the end mark.
    if (found != StandingsLists.end()) StandingsListCommand(found->second, "BLD", 0);
    return sendFrame(frameHead("STANDINGS", TrimStr(LiveCatId)) + StandingsBody + "{EOP}\r\n");
}

void LiveLink::pollLink() {
    LiveLinkOpen = PollLiveLink();
    if (LiveLinkOpen) sendDueStandings();
}

void LiveLink::sendDueStandings() {
    while (LiveLinkOpen && !standingsDue_.empty()) {
        const int c = *standingsDue_.begin();
        // Taken out before the send and put back if it fails. Each round therefore either shortens
        // the set or returns, and a failed category waits for the next poll instead of being tried
        // over and over here.
        standingsDue_.erase(standingsDue_.begin());
        // A category without a codex to send, or without racers in its list, is dropped from the
        // waiting set, not kept for later.
        if (!codexSent(c)) continue;
        auto found = StandingsLists.find(c);
        if (found == StandingsLists.end() || found->second.size() < 2) continue;
        // Sorted afresh: the list may have changed since its last sort.
        StandingsListCommand(found->second, "SRT", 0);
        if (!sendStandingsOf(c)) {
            standingsDue_.insert(c);
            return;
        }
    }
}

void LiveLink::UpdateStandings(int category, int bib) {
    UpdateStandings(category, bib, {});
}

void LiveLink::UpdateStandings(int category, int bib, const std::map<int, RacerRec>& decided) {
    RaceSettings& r = p_.race;
    if (!r.LiveLinkOn) return;
    // A bib above 0 decides the category, and the argument is then ignored; with bib 0 the
    // argument counts.
    if (bib > 0) category = CategoryOfBib(r, bib);
    if (category < 1 || category > r.catTableBound()) return;
    const bool sent = codexSent(category);
    CategorySettings& cat = r.cat(category);
    // Every bib of the category is marked first, so nothing of a category
    // without codex goes out.
    std::vector<int> bibs;
    {
        BibListCursor walk = catBibWalk(r, category);
        for (int i = 1; i <= cat.CatRacers; ++i) {
            const int b = NextCatBib(walk);
            if (b <= 0) break;
            if (b > 999) continue;
            bibs.push_back(b);
            LiveBibRec& flags = LiveBibTable[static_cast<std::size_t>(b)];
            flags.Blocked = sent ? 0 : 1;
            flags.Category = category;
        }
    }
    if (!sent) {
        LiveLinkOpen = false;
        p_.boxes.HideFlashMsg();
        return;
    }
    const bool wasOpen = LiveLinkOpen;
    // While timing, a run-list build is never held up, neither by a box nor
    // by a connection wait: a closed link is left to the timing loop's
    // polls, which reconnect it, and the list made here waits for them.
    const bool waitForPolls = !wasOpen && timingPolls_;
    if (waitForPolls) {
        LiveCommsError = 1;
        showSendError();
    } else if (!wasOpen) {
        // One quiet attempt outside timing. With the manager unreachable
        // nothing is posted.
        if (!openSocket()) {
            LiveCommsError = 1;
            showSendError();
            return;
        }
        LiveCommsError = 0;
        p_.boxes.HideFlashMsg();
        LiveLinkOpen = true;
        InitLivePointTags();
        SendIconic("");
    }
    LiveCatId = cat.CatCodex;
    // Emptied down to entry 0 and filled again, so racers who have left the category do not
    // linger.
    StandingsLists[category].assign(1, StandingsEntry{});
    int lastPosted = 0;
    for (int b : bibs) {
        const auto given = decided.find(b);
        const std::optional<RacerRec> racer = given != decided.end() ? given->second : readRacer(b);
        if (!racer) continue;
        // postResult would accept a racer with DNF in run 1 and DNS in run 2, because it tests the
        // run-2 status first; this keeps him out when run-1 statuses are not included.
        if (r.CurRun == 2 && isDnx(racer->Stat1) && r.Run2IncludeDnx == 0) continue;
        if (PostLiveResult(racer->Stat1, racer->Stat2, racer->Start1, racer->Start2, b, racer->E1Sec, racer->E2Sec,
                           racer->Total))
            lastPosted = b;
    }
    // An empty category sends nothing.
    if (lastPosted > 0 && (LiveLinkOpen || waitForPolls)) {
        // Any posted bib will serve, since both calls use it just to find the category's list.
        UpdateStandingsList("SRT", lastPosted);
        SendStandings(lastPosted);
    }
    if (waitForPolls) return;
    // A link the timing loop holds open stays open; one opened here closes.
    if (!wasOpen) {
        CloseLiveLink();
        LiveLinkOpen = false;
    }
}

void LiveLink::ResetLiveState() {
    standingsDue_.clear();
    LiveRosterText.clear();
    StandingsBody.clear();
    LiveChanged = false;
    LiveCarryBib.clear();
    BlankLivePoints();
    // The blocked marks and known categories go with it, so bibs have to be marked again by
    // seedStandings or UpdateStandings. rosterMemo can stay: its lines are checked against pad,
    // run and record before they are reused.
    LiveBibTable.fill(LiveBibRec{});
    StandingsLists.clear();
}

void LiveLink::seedStandings() {
    RaceSettings& r = p_.race;
    if (!r.LiveLinkOn) return;
    // Every category, whether the link is open or not: a finisher's
    // standings sent once the manager is reached carry the whole category,
    // whichever category the course is on by then.
    for (int c = 1; c <= std::min<int>(r.NumCats, r.catTableBound()); ++c) {
        const bool sent = codexSent(c);
        std::vector<int> bibs;
        BibListCursor walk = catBibWalk(r, c);
        for (int b = NextCatBib(walk); b > 0; b = NextCatBib(walk)) {
            if (b > 999) continue;
            LiveBibRec& flags = LiveBibTable[static_cast<std::size_t>(b)];
            // All bibs of the category are marked before any is posted, since postResult turns
            // down a bib still marked as blocked.
            flags.Blocked = sent ? 0 : 1;
            flags.Category = c;
            bibs.push_back(b);
        }
        if (!sent) continue;
        // The list holds what the racer file holds now.
        StandingsLists[c].assign(1, StandingsEntry{});
        for (int b : bibs) {
            const std::optional<RacerRec> racer = readRacer(b);
            if (!racer) continue;
            // postRecordEntry is tried only for racers refused here. The entries stay in the order
            // of the bib walk until a later SRT.
            if (!PostLiveResult(racer->Stat1, racer->Stat2, racer->Start1, racer->Start2, b, racer->E1Sec, racer->E2Sec,
                                racer->Total))
                postRecordEntry(b, *racer);
        }
    }
}

bool LiveLink::postRecordEntry(int bib, const RacerRec& racer) {
    const RaceSettings& r = p_.race;
    // The bib is not checked before it indexes the table; the caller must keep it within 1 to 999,
    // as seedStandings does.
    LiveBibRec& flags = LiveBibTable[static_cast<std::size_t>(bib)];
    auto clean = [](const std::string& t) { return TrimStr(withoutNul(t)); };
    std::string t1 = clean(racer.E1Sec), t2 = clean(racer.E2Sec), tot = clean(racer.Total);
    const std::string a1 = clean(racer.Stat1), a2 = clean(racer.Stat2);
    if (!t1.empty()) {
        tot = t1;
        t1 = listTime(t1);
        if (t1 == NoRun1Time && r.Run2IncludeDnx == 1) t1 = a1;
        flags.InStandings = 1;
    } else if (!a1.empty()) {
        flags.InStandings = 1;
        tot.clear();
    }
    if (!t2.empty()) {
        t2 = listTime(t2);
        // The total may be a seconds or a minutes text.
        tot = SecsToTime(TimeToSecs(tot), 3, 1);
        flags.InStandingsRun2 = 1;
    } else if (!a2.empty()) {
        flags.InStandingsRun2 = 1;
        tot.clear();
    }
    std::string status;
    bool post = false;
    if (r.CurRun == 1) {
        t2.clear();
        status = a1.empty() ? "AOK" : a1;
        post = (isDnx(status) || !t1.empty()) && flags.InStandings;
    } else {
        // A racer with a run-1 status and none in run 2 has no status of
        // his own here: a blank one would sort ahead of every finisher and
        // take rank 1, so such an entry is not posted.
        status = !a2.empty() ? a2 : a1.empty() ? "AOK" : "";
        // Run 2 needs a D or N status or a run-2 time. With E1Sec "3700" and Stat2 "DNF",
        // postResult refuses; here the run-1 time becomes "01:01:40.000", the status is "DNF" and
        // the entry is added.
        post = !status.empty() && (isDnx(status) || !t2.empty()) && (r.CurRun != 2 || flags.InStandingsRun2);
    }
    if (!post) return false;
    // The same columns and widths as in postResult, because both kinds of entry are sorted
    // together in one list.
    ResultRec = {fixed(status, 3),
                 startField(racer.Start1),
                 startField(racer.Start2),
                 rightAligned(bib, 4),
                 fixed(t1, 12),
                 fixed(t2, 12),
                 fixed(tot, 12)};
    UpdateStandingsList("ADD", bib);
    return true;
}

}  // namespace vexal
