// The new-race wizard: the race questions one at a time, each answer written
// onto frmRaceParms, then the categories, then the race's files.

#include <cmath>
#include <cstdio>

#include "common/guarded_files.h"
#include "common/path_routines.h"
#include "common/text_routines.h"
#include "common/time_routines.h"
#include "common/written_names.h"
#include "racefiles/cat_bibs.h"
#include "racefiles/pairing_file.h"
#include "racefiles/race_file.h"
#include "racefiles/race_list.h"
#include "racefiles/racer_file.h"
#include "racefiles/step_pass.h"
#include "reports/timing_log.h"
#include "setup/race_setup.h"
#include "setup/setup_texts.h"

namespace vexal {

namespace {

constexpr int BlankRacerRecords = 999;
constexpr int kMaxParallelRaces = 49;

std::string rightAligned(long value, int width) {
    std::string s = std::string(static_cast<std::size_t>(width), ' ') + std::to_string(value);
    return s.substr(s.size() - static_cast<std::size_t>(width));
}

// Creates the racer file afresh with 999 blank records: emptied through no
// link out of the race's folder (see guarded_files.h), and made whole in one
// step.
FileStatus writeBlankRacerFile(const std::string& path) {
    return inOwnPass([&] {
        std::string why;
        if (!guarded::replaceWith(path, {}, why))
            return FileStatus::failure("The racer file \"" + path + "\" cannot be created: " + why);
        auto file = RacerFile::open(path, 0, true);
        if (!file) return file.status();
        const RacerRec blank;
        for (int n = 1; n <= BlankRacerRecords; ++n)
            if (auto st = file->PutRacerRec(n, blank); !st) return st;
        return file->closeChecked();
    });
}

// One new race being made: what the wizard's steps share, from its files
// through the questions to the categories written. NewRace runs the steps in
// turn; a question cancelled ends the wizard (the caller then gives the
// race up).
struct NewRaceWalk {
    RaceSetup& setup;
    RaceSettings& s;
    Boxes& boxes;
    RaceParmsForm& parms;
    const std::string title;
    const std::string okay;

    // The answers each question offers: its default, then what was typed
    // last when it is asked again.
    std::string intervalAnswer = "30.00";
    std::string maxAnswer = "1:10.00";
    std::string minAnswer = "0:45.00";
    std::string startDelayAnswer = "5.00";
    std::string finishDelayAnswer = ".3";
    std::string countAnswer;
    std::string addressAnswer;
    std::vector<std::string> list;  // the choices of the list asked last

    bool ladder = false;  // a ski cross ladder race was made: nothing else was asked

    explicit NewRaceWalk(RaceSetup& setup_)
        : setup(setup_),
          s(setup_.race),
          boxes(setup_.boxes),
          parms(setup_.parms),
          title(setup_.text(textid::QueryTitle)),
          okay(setup_.text(textid::Okay)) {}

    std::string text(int id) const { return setup.text(id); }

    // ---- The race's files and the form ----

    // An empty timing log and a racer file of 999 blank racers, each noted
    // in the new race's record before it is written.
    void createRaceFiles() {
        setup.aboutToWrite(timingLogPath(s.RaceFilePath));
        boxes.runGuarded(
            [&] {
                FileStatus st = createEmptyTimingLog(s.RaceFilePath);
                if (!st) throw VexalError(errnum::PathFileAccess, st.message(), "NewRace");
            },
            "NewRace");
        setup.aboutToWrite(racerFilePath(s.RaceFilePath));
        boxes.runGuarded(
            [&] {
                FileStatus st = writeBlankRacerFile(racerFilePath(s.RaceFilePath));
                if (!st) throw VexalError(errnum::PathFileAccess, st.message(), "NewRace");
            },
            "NewRace");
    }

    // The race's defaults, no board address and no live link, shown on
    // frmRaceParms, where each answer goes.
    void openRaceParms() {
        setup.SetRaceDefaults();
        s.DspBoard.BoardAddr[1].clear();
        s.DspBoard.BoardAddr[2].clear();
        parms.Load();
        setup.flags.NewRaceOpen = true;
        s.LiveLinkOn = false;
        setup.flags.ForceRaceReentry = false;
        setup.view().showRaceParms(parms);
    }

    // ---- How a question is asked ----

    // A typed answer: Cancel gives false; an empty answer is refused and asked again.
    bool typed(const std::string& prompt, std::string& answer, double format, int length, int decimals) {
        for (;;) {
            std::string typedText;
            if (boxes.InputQuery(prompt, answer, format, length, decimals, typedText, title, okay) == 0) return false;
            if (TrimStr(typedText).empty()) {
                boxes.ShowMsg(0, text(setupText::NotBlank));
                continue;
            }
            answer = typedText;
            return true;
        }
    }
    // A choice from a list: empty when cancelled; Okay with nothing chosen asks again.
    std::string choose(int promptId, int code) {
        for (;;) {
            parms.FillParmAnswers(code, &list);
            std::string choice = boxes.PickFromList(text(promptId), list, 0);
            if (choice.empty() || !TrimStr(choice).empty()) return choice;
        }
    }
    bool yesNo(const std::string& prompt) {
        Texts& texts = boxes.texts();
        return boxes.QueryButtons(prompt, title, texts.ResText(textid::No)) == texts.ResText(textid::Yes);
    }
    // A time typed for a row of the form and shown there, asked again until
    // it is above 0; false when cancelled.
    bool typedTime(int row, int promptId, std::string& answer, double format, int length, double& secs) {
        for (;;) {
            if (!typed(text(promptId), answer, format, length, 2)) return false;
            secs = TimeToSecs(answer);
            parms.ShowParmQuestion(row, text(promptId), answer, false);
            if (secs > 0) return true;
        }
    }
    // Seconds typed for a row of the form, shown there as the number taken
    // from the answer, asked again until above 0 (or 0 where zeroTaken);
    // false when cancelled.
    bool typedSeconds(int row, int promptId, std::string& answer, double& secs, bool zeroTaken) {
        for (;;) {
            if (!typed(text(promptId), answer, 5, 5, 2)) return false;
            secs = LeadingNumber(answer);
            answer = STRNUM(secs, -5, 2);
            parms.ShowParmQuestion(row, text(promptId), answer, false);
            if (secs > 0 || (zeroTaken && secs >= 0)) return true;
        }
    }
    // A number of categories or parallel races typed until it is above 0.
    int typedCount(const std::string& prompt) {
        for (;;) {
            if (!typed(prompt, countAnswer, 4, 2, 0)) return 0;
            const int n = static_cast<int>(std::lround(LeadingNumber(countAnswer)));
            if (n >= 1) return n;
            boxes.ShowMsg(0, text(setupText::AboveZero));
        }
    }

    // ---- The race questions, in the order asked ----

    // Every question of the race in turn; false when one was cancelled.
    bool askRaceQuestions() {
        if (!askDisciplineAndRuns()) return false;
        if (s.Discipline == "SX") {
            const int answer = askSkiCrossKind();
            if (answer == 0) return false;
            if (answer != 2) {
                makeLadderRace();
                return true;
            }
        }
        if (!askStartMethod()) return false;
        // A dual race is timed on two courses, without intermediates.
        if (s.RaceType == 3)
            parms.ShowParmQuestion(1, text(setupText::Intermediates), parms.noItem(), false);
        else
            askIntermediates();
        askParaEvent();
        dropBoardOfOneCourse();
        if (!askCourseTimes()) return false;
        if (!askDualType()) return false;
        if (s.RaceType < 3 && !askLiveLink()) return false;
        if (s.DualType >= 1) {
            if (!askParallelRaces()) return false;
            s.TwoCourseRace = s.RaceType > 2 ? 1 : 0;
            return true;
        }
        return askCategories();
    }

    // The discipline from its list and one run or two.
    bool askDisciplineAndRuns() {
        std::string choice = choose(setupText::Discipline, 3);
        if (choice.empty()) return false;
        s.Discipline = TrimStr(StripHotKeys(choice));
        const std::string prompt = replacePlaceholder(text(setupText::HowManyRuns), "XtttX", s.Discipline);
        const int runs = boxes.ButtonBox(prompt, title, text(setupText::OneRun), text(setupText::TwoRuns));
        if (runs == 0) return false;
        s.RunsInRace = runs == 1 ? "1" : "2";
        parms.ShowParmQuestion(2,
                               replacePlaceholder(text(setupText::RaceWillBe), "XtttX", runs == 1 ? "1 Run" : "2 Run"),
                               s.Discipline, true);
        return true;
    }

    // A ski cross race: a ladder (1), a timed race (2), or cancelled (0).
    int askSkiCrossKind() {
        return boxes.ButtonBox(text(setupText::SxTime) + LineEnd + LineEnd + text(setupText::SxLadder),
                               text(textid::MessageTitle), text(setupText::SxLadderButton),
                               text(setupText::SxTimeButton));
    }

    // Every category header is saved: the race holds its categories, none is
    // the current one, and the set-up leaves browsing them.
    void categoriesCreated() {
        s.CatsCreated = 1;
        s.CurCat = {0, 0};
        setup.saveHeader();
        setup.flags.CatBrowse = false;
    }

    // A ski cross ladder race: one category of bibs 1 to 100, nothing else asked.
    void makeLadderRace() {
        setup.flags.NewRaceOpen = true;
        s.LiveLinkOn = false;
        setup.flags.ForceRaceReentry = false;
        s.RaceType = 1;
        s.StartKind = 0;
        s.Discipline = "SX";
        s.DualType = 0;
        s.ParaEvent = "0";
        s.RunsInRace = "1";
        s.StartInterval = 30.0;
        s.MaxOnCourse = 70.0;
        s.MinOnCourse = 45.0;
        s.StartDelay = 5.0;
        s.FinishDelay = 0.3;
        s.LivePcAddress = "NONE";
        s.NumCats = 1;
        s.ParRound = 0;
        s.MaxParRound = 0;
        setup.resetCategories(1);
        s.cat(1).CatCodex.clear();
        s.CurCat[0] = 1;
        s.Run2Invert = 0;
        s.Run2IncludeDnx = 0;
        setup.saveHeader();
        categoriesCreated();
        s.cat(1).CatBibList = ",1-100,";
        s.cat(1).CatBibPad = 0;
        s.cat(1).CatRacers = 0;
        parms.showButtons();
        ladder = true;
    }

    // One course or two (a dual race, RaceType 3); a ski cross race starts
    // on one course without being asked.
    bool askStartMethod() {
        std::string choice;
        if (s.Discipline == "SX") {
            parms.FillParmAnswers(1, &list);
            choice = list.front();
        } else {
            choice = choose(setupText::StartMethod, 1);
            if (choice.empty()) return false;
        }
        parms.ShowParmQuestion(0, text(setupText::StartMethod), choice, true);
        const bool dual = parms.ParmListIndex(0, StripHotKeys(choice)) == 1;
        s.RaceType = dual ? 3 : 1;
        s.StartKind = 0;
        return true;
    }

    // Intermediate times on one course (RaceType 2); a ski cross race has none.
    void askIntermediates() {
        const bool yes = s.Discipline != "SX" && yesNo(text(setupText::Intermediates));
        parms.ShowParmQuestion(1, text(setupText::Intermediates), yes ? parms.yesItem() : parms.noItem(), false);
        s.RaceType = yes ? 2 : 1;
    }

    void askParaEvent() {
        const bool yes = yesNo(text(setupText::ParaEvent));
        parms.ShowParmQuestion(3, text(setupText::ParaEvent), yes ? parms.yesItem() : parms.noItem(), false);
        s.ParaEvent = yes ? "1" : "0";
    }

    // A dual race needs a board for each course: one board is given up, and said.
    void dropBoardOfOneCourse() {
        if (s.RaceType > 2 && s.DspBoard.Width > 0 && s.DspBoard.CourseBoards != 2) {
            boxes.ShowMsg(0, text(setupText::TwoBoardsRequired) + LineEnd + LineEnd + text(setupText::BoardIgnored));
            s.DspBoard.Width = 0;
        }
    }

    // Start interval, longest and shortest time on course, start and finish delay.
    bool askCourseTimes() {
        return typedTime(4, setupText::StartInterval, intervalAnswer, 6.1, 7, s.StartInterval) &&
               typedTime(5, setupText::MaxOnCourse, maxAnswer, 6.3, 9, s.MaxOnCourse) &&
               typedTime(6, setupText::MinOnCourse, minAnswer, 6.1, 7, s.MinOnCourse) &&
               typedSeconds(7, setupText::StartDelay, startDelayAnswer, s.StartDelay, false) &&
               typedSeconds(8, setupText::FinishDelay, finishDelayAnswer, s.FinishDelay, true);
    }

    // The kind of parallel race of a dual race (none otherwise).
    bool askDualType() {
        s.DualType = 0;
        if (s.RaceType < 3) return true;
        std::string choice = choose(setupText::DualType, 10);
        if (choice.empty()) return false;
        const int type = parms.ParmListIndex(9, StripHotKeys(choice));
        if (type < 0) return false;
        s.DualType = static_cast<std::int16_t>(type + 1);
        s.ParRound = static_cast<std::int16_t>(type - 1);
        parms.ShowParmQuestion(9, text(setupText::DualType), choice, false);
        return true;
    }

    // Live results, and the live PC's address when they are on.
    bool askLiveLink() {
        const bool yes = yesNo(text(setupText::LiveLink));
        parms.ShowParmQuestion(10, text(setupText::LiveLink), yes ? parms.yesItem() : parms.noItem(), false);
        s.LiveLinkOn = yes;
        if (!yes) s.LivePcAddress.clear();
        if (s.DualType == 0 && s.LiveLinkOn) {
            if (!typed(text(setupText::LiveAddress), addressAnswer, 1, 255, 0)) return false;
            parms.ShowParmQuestion(11, text(setupText::LiveAddress), addressAnswer, false);
            s.LivePcAddress = TrimStr(addressAnswer);
        }
        return true;
    }

    // The number of parallel races, each then defined on the parallel
    // races' own forms; a parallel slalom's list and pairing file of an
    // earlier race go first.
    bool askParallelRaces() {
        if (countAnswer.empty()) countAnswer = "2";
        setup.flags.NextStartBib = 1;
        if (s.RaceType == 3) {
            try {
                KillFile(raceSiblingPath(s.RaceFilePath, std::string(written::PairingFile.ext)));
                KillFile(raceSiblingPath(s.RaceFilePath, std::string(written::RaceList.ext)));
            } catch (const std::exception&) {
            }
        }
        // The parallel races' list and pairing file are this new race's.
        setup.aboutToWrite(pairingFilePath(s.RaceFilePath));
        setup.aboutToWrite(raceListPath(s.RaceFilePath));
        int races = 0;
        while (races < 1) {
            races = typedCount(text(setupText::ParRacesAdvice) + LineEnd + LineEnd + text(setupText::ParRacesCount));
            if (races < 1) return false;
            // The race list names categories 1..99: two a race.
            if (races > kMaxParallelRaces) {
                boxes.ShowMsg(0, replacePlaceholder(text(setupText::TooManyParRaces), "XnnnX",
                                                    std::to_string(kMaxParallelRaces)));
                races = 0;
            }
        }
        parms.ShowParmQuestion(12, text(setupText::NumParRaces), countAnswer, false);
        s.CatsCreated = 0;
        if (setup.setupParallelRace(races) != 0) return false;
        s.CatsCreated = 1;
        return true;
    }

    // The number of categories, then each category's bibs on the category
    // form (a category the operator does not finish is dropped at the end).
    bool askCategories() {
        if (countAnswer.empty()) countAnswer = "2";
        const int n = typedCount(text(setupText::NumCategories));
        if (n < 1) return false;
        parms.ShowParmQuestion(12, text(setupText::NumCategories), countAnswer, false);
        s.NumCats = static_cast<std::int16_t>(n);
        setup.resetCategories(n);
        for (int c = 1; c <= n; ++c) {
            s.CurCat[0] = static_cast<std::int16_t>(c);
            s.Run2Invert = 0;
            s.Run2IncludeDnx = 0;
            setup.saveHeader();
        }
        categoriesCreated();
        for (int c = 1; c <= s.NumCats; ++c) setup.SetCategory(c, "");
        return true;
    }

    // ---- Writing the race ----

    // The categories the operator finished (up to the first without a bib
    // pad): the race keeps those, the form's count says so.
    void keepFinishedCategories() {
        parms.showButtons();
        int kept = 0;
        for (int c = 1; c <= s.NumCats && c <= s.catTableBound(); ++c) {
            if (s.cat(c).CatBibPad < 0) break;
            kept = c;
        }
        const bool dropped = kept < s.NumCats;
        s.NumCats = static_cast<std::int16_t>(kept);
        for (int c = 1; c <= kept; ++c) s.cat(c).CatRacers = 0;
        if (dropped && s.DualType == 0 && parms.rows[12].visible)
            parms.ShowParmQuestion(12, parms.rows[12].caption, std::to_string(kept), false);
    }

    // A placeholder racer ("Racer  12") for every bib of every category,
    // numbered in bib order as the start list; each category counts them.
    void writePlaceholderRacers() {
        boxes.runGuarded(
            [&] {
                auto file = leaseRacerFile(s, true);
                if (!file) throw VexalError(errnum::PathFileAccess, file.message(), "NewRace");
                for (int g = 1; g <= s.NumCats; ++g) {
                    s.cat(g).CatRacers = 0;
                    BibListCursor walk = catBibWalk(s, g);
                    for (int b = NextCatBib(walk); b != 0; b = NextCatBib(walk)) {
                        if (b < 1 || b > BlankRacerRecords) continue;
                        s.cat(g).CatRacers++;
                        RacerRec racer;
                        racer.Start1 = rightAligned(s.cat(g).CatRacers, 3);
                        racer.Cat = rightAligned(g, 3);
                        racer.Bib = rightAligned(b, 4);
                        racer.Name = rec::fitText(
                            replacePlaceholder(text(setupText::RacerName), "XbbbX", rightAligned(b, 4)), 30);
                        if (auto st = file->PutRacerRec(b, racer); !st)
                            throw VexalError(errnum::PathFileAccess, st.message(), "NewRace");
                    }
                }
                if (auto st = file->closeChecked(); !st)
                    throw VexalError(errnum::PathFileAccess, st.message(), "NewRace");
            },
            "NewRace");
    }

    // The race header with each category as current, then with none; a
    // parallel race of later rounds counts the racers of its pair.
    void saveCategoryHeaders() {
        if (s.NumCats > 0) {
            s.PairRacers = 0;
            for (int c = 1; c <= s.NumCats; ++c) {
                if (s.ParRound > 1 && c % 2 == 1 && c + 1 <= s.NumCats)
                    s.PairRacers = static_cast<std::int16_t>(s.cat(c).CatRacers + s.cat(c + 1).CatRacers);
                s.CurCat[0] = static_cast<std::int16_t>(c);
                setup.saveHeader();
            }
        }
        s.CurCat = {0, 0};
        setup.saveHeader();
    }
};

}  // namespace

bool RaceSetup::NewRace(NewRaceFiles& made) {
    ErrorState& errors = boxes.errors();
    errors.ErrFlag = 0;
    // A new race left open before ends here, kept (the race choice's record
    // of it was already begun afresh for this one); this one's record goes
    // on from what the race choice made.
    if (newRace_ != &made) endNewRace(false);
    if (!made.open()) made.begin();
    newRace_ = &made;

    NewRaceWalk walk(*this);
    walk.createRaceFiles();
    walk.openRaceParms();
    if (!walk.askRaceQuestions()) {
        parms.Unload();
        return false;
    }
    walk.keepFinishedCategories();
    // The racers and the categories' headers reach the race's files in one
    // pass; Retry writes them again.
    boxes.runInPass(
        [&] {
            walk.writePlaceholderRacers();
            walk.saveCategoryHeaders();
        },
        "NewRace");
    // The race choice reads -1 as "a ski cross ladder race was created".
    if (walk.ladder) errors.ErrFlag = -1;
    return true;
}

}  // namespace vexal
