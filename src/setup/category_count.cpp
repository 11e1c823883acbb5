// Changing the number of categories of a race on the race-parameters form:
// the categories are entered again, empty ones squeezed out (the racers of a
// moved category follow it into its new number), every category's racers
// counted, with placeholder records for bibs that have none; a parallel
// race has its races defined again.

#include <cmath>

#include "common/pass_journal.h"
#include "common/text_routines.h"
#include "racefiles/cat_bibs.h"
#include "racefiles/racer_file.h"
#include "setup/race_setup.h"

namespace vexal {

namespace {

std::string rightAligned(const std::string& text, std::size_t width) {
    const std::string t = TrimStr(text);
    return t.size() >= width ? t.substr(t.size() - width) : std::string(width - t.size(), ' ') + t;
}

std::string leftAligned(const std::string& text, std::size_t width) {
    std::string t = text.substr(0, std::min(text.size(), width));
    t.resize(width, ' ');
    return t;
}

CategorySettings emptyCategory() {
    CategorySettings c;
    c.CatBibPad = -1;
    return c;
}

}  // namespace

void RaceParmsForm::leaveCategoryCount() {
    if (CancelDown == -1) return;
    RaceSettings& race = setup_.race;
    SetupFlags& flags = setup_.flags;
    ParmRow& r = rows[12];
    const std::string t = TrimStr(r.text);
    const double typed = LeadingNumber(t);
    const double before = LeadingNumber(TrimStr(PrevText));
    const bool realChange = r.text != PrevText && !TrimStr(PrevText).empty() && before > 0 && !t.empty() &&
                            std::llround(typed) != std::llround(before);
    if (flags.NewRaceOpen && !realChange) {
        if (!t.empty() && race.RaceType > 2 && !ParmsChangeCats(static_cast<int>(std::lround(typed)))) Cancel();
        notify();
        return;
    }
    if (race.CurRun != 0) {
        if (t != TrimStr(Answers[12])) r.text = Answers[12];
        setup_.boxes.ButtonBox(text(3252) + LineEnd + LineEnd + text(3253), text(textid::QueryTitle),
                               text(textid::Okay));
        notify();
        return;
    }
    if (race.RaceType >= 3) {
        if (r.text != Answers[12] && !ParmsChangeCats(static_cast<int>(std::lround(typed)))) {
            r.text = Answers[12];
            Cancel();
            return;
        }
        notify();
        return;
    }
    if (t.empty()) return;
    const int n = static_cast<int>(std::lround(typed));
    if (n == 0) {
        setup_.boxes.ShowMsg(0, text(2202));
        return;
    }
    // A smaller number is stored by OK.
    if (n < race.NumCats) return;
    reenterCategories(n);
    notify();
}

void RaceParmsForm::reenterCategories(int n) {
    RaceSettings& race = setup_.race;
    SetupFlags& flags = setup_.flags;
    ParmRow& r = rows[12];
    auto grow = [&](int count) {
        while (race.catTableBound() < count) race.Cats.push_back(emptyCategory());
    };
    race.NumCats = static_cast<std::int16_t>(n);
    grow(n);
    for (int i = 1; i <= race.NumCats; ++i) {
        // The operator may pick another category on the form: the entry goes
        // on after the one he finished, not back to the one he left.
        setup_.SetCategory(i, "");
        if (n > race.NumCats) race.NumCats = static_cast<std::int16_t>(n);
        grow(race.NumCats);
        if (flags.LastCatEntered <= race.NumCats) {
            race.CurCat[0] = static_cast<std::int16_t>(i);
            setup_.saveHeader();
        }
        if (flags.LastCatEntered >= race.NumCats) break;
    }
    Answers[12] = r.text;

    // The racers' new numbers, the placeholders and the headers reach the
    // race's files in one pass.
    guarded::Pass pass;
    // Empty categories are squeezed out: a later category takes the place,
    // and its racers take its new number.
    if (race.NumCats > 1) {
        for (int i = 1; i <= race.NumCats; ++i) {
            if (!TrimStr(race.cat(i).CatBibList).empty()) continue;
            for (int j = i + 1; j <= race.NumCats; ++j) {
                if (TrimStr(race.cat(j).CatBibList).empty()) continue;
                race.cat(i) = race.cat(j);
                race.cat(j) = emptyCategory();
                BibListCursor walk = catBibWalk(race, i);
                for (int bib = NextCatBib(walk); bib != 0; bib = NextCatBib(walk)) {
                    setup_.boxes.runGuarded(
                        [&] {
                            auto read = ReadRacerRec(race, bib);
                            if (!read) throw VexalError(errnum::PathFileAccess, read.message(), "ReadRacerRec");
                            RacerRec racer = read.value();
                            racer.Cat = rightAligned(std::to_string(i), 3);
                            const FileStatus written = WriteRacerRec(race, bib, racer);
                            if (!written) throw VexalError(errnum::PathFileAccess, written.message(), "WriteRacerRec");
                        },
                        "ParmsChangeCats");
                }
                break;
            }
        }
    }
    // Empty categories at the end go.
    while (race.NumCats > 0 && TrimStr(race.cat(race.NumCats).CatBibList).empty()) {
        CategorySettings& last = race.cat(race.NumCats);
        CategorySettings cleared = emptyCategory();
        cleared.CatCodex = last.CatCodex;
        cleared.CatForerunner = last.CatForerunner;
        last = cleared;
        race.CurCat[0] = race.NumCats;
        race.Run2Invert = 0;
        setup_.saveHeader();
        race.Cats.resize(static_cast<std::size_t>(race.NumCats));
        race.NumCats = static_cast<std::int16_t>(race.NumCats - 1);
        race.CurCat = {0, 0};
        setup_.saveHeader();
        Answers[12] = r.text = std::to_string(race.NumCats);
    }
    // Every category's racers counted; a bib without a racer gets a placeholder.
    for (int i = 1; i <= race.NumCats; ++i) {
        race.CurCat[0] = static_cast<std::int16_t>(i);
        CategorySettings& cat = race.cat(i);
        cat.CatRacers = 0;
        BibListCursor walk = catBibWalk(race, i);
        for (int bib = NextCatBib(walk); bib != 0; bib = NextCatBib(walk)) {
            ++cat.CatRacers;
            const int position = cat.CatRacers;
            setup_.boxes.runGuarded(
                [&] {
                    auto read = ReadRacerRec(race, bib);
                    if (!read) throw VexalError(errnum::PathFileAccess, read.message(), "ReadRacerRec");
                    RacerRec racer = read.value();
                    if (!TrimStr(racer.Name).empty()) return;
                    const std::string bibField = rightAligned(std::to_string(bib), 4);
                    RacerRec placeholder;
                    placeholder.NatClb = racer.NatClb;
                    placeholder.FinPos = racer.FinPos;
                    placeholder.Start1 = rightAligned(std::to_string(position), 3);
                    placeholder.Cat = rightAligned(std::to_string(i), 3);
                    placeholder.Bib = bibField;
                    std::string name = text(2144);
                    if (const auto p = name.find("XbbbX"); p != std::string::npos) name.replace(p, 5, bibField);
                    placeholder.Name = leftAligned(name, 30);
                    const FileStatus written = WriteRacerRec(race, bib, placeholder);
                    if (!written) throw VexalError(errnum::PathFileAccess, written.message(), "WriteRacerRec");
                },
                "ParmsChangeCats");
        }
        setup_.saveHeader();
    }
    race.CurCat = {0, 0};
    setup_.saveHeader();
    if (const guarded::PassEnd ended = pass.end(); !ended) setup_.boxes.ShowMsg(0, ended.error);
}

bool RaceParmsForm::ParmsChangeCats(int races) {
    RaceSettings& race = setup_.race;
    SetupFlags& flags = setup_.flags;
    bool result = true;
    if (races * 2 != race.NumCats || flags.ForceRaceReentry) {
        bool yes = flags.ForceRaceReentry;
        if (flags.ForceRaceReentry) {
            flags.ForceRaceReentry = false;
        } else {
            Texts& texts = setup_.boxes.texts();
            const std::string answer =
                setup_.boxes.QueryButtons(text(2546) + LineEnd + LineEnd + text(2547), text(textid::QueryTitle),
                                          texts.ResText(textid::No), texts.ResText(textid::Yes));
            yes = answer == texts.ResText(textid::Yes);
        }
        if (!yes) {
            rows[12].text = parallelRaceCount(race.NumCats);
            return true;
        }
        race.CatsCreated = 0;
        race.NumCats = 0;
        race.CurCat = {0, 0};
        race.PairRacers = 0;
        // The races are new: no round of the old ones is theirs.
        race.MaxParRound = 0;
        if (race.DualType == 1) race.ParRound = -1;
        if (race.DualType == 2) race.ParRound = 0;
        if (race.DualType == 3) race.ParRound = 1;
        flags.NextStartBib = 0;
        flags.NewRaceOpen = true;
        flags.CatBrowse = false;
        const int defined = setup_.setupParallelRace(races);
        if (defined != 0) result = false;
        // Back to what it was: a new race under review stays one, and its
        // Cancel still takes away what it made.
        flags.NewRaceOpen = setup_.newRaceOpen();
        race.CatsCreated = 1;
    }
    const int first = races * 2 - 1;
    if (first < 1 || first > race.catTableBound() || TrimStr(race.cat(first).CatBibList).empty()) result = false;
    return result;
}

}  // namespace vexal
