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

// Creates the racer file afresh with 999 blank records.
FileStatus writeBlankRacerFile(const std::string& path) {
    // Emptied through no link out of the race's folder (see guarded_files.h).
    std::string why;
    std::FILE* f = guarded::openStream(path, guarded::OpenFor::Truncate, why);
    if (!f) return FileStatus::failure("The racer file \"" + path + "\" cannot be created: " + why);
    std::fclose(f);
    auto file = RacerFile::open(path, 0, true);
    if (!file) return file.status();
    const RacerRec blank;
    for (int n = 1; n <= BlankRacerRecords; ++n)
        if (auto st = file->PutRacerRec(n, blank); !st) return st;
    return file->closeChecked();
}

}  // namespace

bool RaceSetup::NewRace(NewRaceFiles& made) {
    RaceSettings& s = race;
    ErrorState& errors = boxes.errors();
    Texts& texts = boxes.texts();
    const std::string title = text(textid::QueryTitle);
    const std::string okay = text(textid::Okay);

    errors.ErrFlag = 0;
    // A new race left open before ends here, kept (the race choice's record
    // of it was already begun afresh for this one); this one's record goes
    // on from what the race choice made.
    if (newRace_ != &made) endNewRace(false);
    if (!made.open()) made.begin();
    newRace_ = &made;

    // The race's files: an empty timing log and 999 blank racers.
    aboutToWrite(timingLogPath(s.RaceFilePath));
    boxes.runGuarded(
        [&] {
            FileStatus st = createEmptyTimingLog(s.RaceFilePath);
            if (!st) throw VexalError(errnum::PathFileAccess, st.message(), "NewRace");
        },
        "NewRace");
    aboutToWrite(racerFilePath(s.RaceFilePath));
    boxes.runGuarded(
        [&] {
            FileStatus st = writeBlankRacerFile(racerFilePath(s.RaceFilePath));
            if (!st) throw VexalError(errnum::PathFileAccess, st.message(), "NewRace");
        },
        "NewRace");

    SetRaceDefaults();
    s.DspBoard.BoardAddr[1].clear();
    s.DspBoard.BoardAddr[2].clear();
    parms.Load();
    flags.NewRaceOpen = true;
    s.LiveLinkOn = false;
    flags.ForceRaceReentry = false;
    view().showRaceParms(parms);

    std::string intervalAnswer = "30.00";
    std::string maxAnswer = "1:10.00";
    std::string minAnswer = "0:45.00";
    std::string startDelayAnswer = "5.00";
    std::string finishDelayAnswer = ".3";
    std::string countAnswer;
    std::string addressAnswer;
    bool ladder = false;
    std::vector<std::string> list;

    auto abandon = [&] {
        parms.Unload();
        setMenuFree(true);
        return false;
    };
    // A typed answer: Cancel gives false; an empty answer is refused and asked again.
    auto typed = [&](const std::string& prompt, std::string& answer, double format, int length, int decimals) {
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
    };
    // A choice from a list: empty when cancelled; Okay with nothing chosen asks again.
    auto choose = [&](int promptId, int code) {
        for (;;) {
            parms.FillParmAnswers(code, &list);
            std::string choice = boxes.PickFromList(text(promptId), list, 0);
            if (choice.empty() || !TrimStr(choice).empty()) return choice;
        }
    };
    auto yesNo = [&](const std::string& prompt) {
        return boxes.QueryButtons(prompt, title, texts.ResText(textid::No)) == texts.ResText(textid::Yes);
    };
    // A time typed for a row of the form and shown there; false when cancelled.
    auto typedTime = [&](int row, auto promptId, std::string& answer, double format, int length, double& secs) {
        if (!typed(text(promptId), answer, format, length, 2)) return false;
        secs = TimeToSecs(answer);
        parms.ShowParmQuestion(row, text(promptId), answer, false);
        return true;
    };
    // Seconds typed for a row of the form, shown there as the number taken
    // from the answer; false when cancelled.
    auto typedSeconds = [&](int row, auto promptId, std::string& answer, double& secs) {
        if (!typed(text(promptId), answer, 5, 5, 2)) return false;
        secs = LeadingNumber(answer);
        answer = STRNUM(secs, -5, 2);
        parms.ShowParmQuestion(row, text(promptId), answer, false);
        return true;
    };

    int step = 92;
    while (step != 99) {
        switch (step) {
            case 92: {
                std::string choice = choose(setupText::Discipline, 3);
                if (choice.empty()) return abandon();
                s.Discipline = TrimStr(StripHotKeys(choice));
                const std::string prompt = replacePlaceholder(text(setupText::HowManyRuns), "XtttX", s.Discipline);
                const int runs = boxes.ButtonBox(prompt, title, text(setupText::OneRun), text(setupText::TwoRuns));
                if (runs == 0) return abandon();
                s.RunsInRace = runs == 1 ? "1" : "2";
                parms.ShowParmQuestion(
                    2, replacePlaceholder(text(setupText::RaceWillBe), "XtttX", runs == 1 ? "1 Run" : "2 Run"),
                    s.Discipline, true);
                step = s.Discipline == "SX" ? 94 : 1;
                break;
            }
            case 94: {
                const int answer = boxes.ButtonBox(
                    text(setupText::SxTime) + LineEnd + LineEnd + text(setupText::SxLadder), text(textid::MessageTitle),
                    text(setupText::SxLadderButton), text(setupText::SxTimeButton));
                if (answer == 0) return abandon();
                if (answer == 2) {
                    step = 1;
                    break;
                }
                // A ski cross ladder race: one category of bibs 1 to 100, nothing else asked.
                flags.NewRaceOpen = true;
                s.LiveLinkOn = false;
                flags.ForceRaceReentry = false;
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
                resetCategories(1);
                s.cat(1).CatCodex.clear();
                s.CurCat[0] = 1;
                s.Run2Invert = 0;
                s.Run2IncludeDnx = 0;
                saveHeader();
                s.CatsCreated = 1;
                s.CurCat = {0, 0};
                saveHeader();
                flags.CatBrowse = false;
                s.cat(1).CatBibList = ",1-100,";
                s.cat(1).CatBibPad = 0;
                s.cat(1).CatRacers = 0;
                parms.showButtons();
                ladder = true;
                step = 99;
                break;
            }
            case 1: {
                std::string choice;
                if (s.Discipline == "SX") {
                    parms.FillParmAnswers(1, &list);
                    choice = list.front();
                } else {
                    choice = choose(setupText::StartMethod, 1);
                    if (choice.empty()) return abandon();
                }
                parms.ShowParmQuestion(0, text(setupText::StartMethod), choice, true);
                const bool dual = parms.ParmListIndex(0, StripHotKeys(choice)) == 1;
                s.RaceType = dual ? 3 : 1;
                s.StartKind = 0;
                step = dual ? 3 : 2;
                break;
            }
            case 2: {
                const bool yes = s.Discipline != "SX" && yesNo(text(setupText::Intermediates));
                parms.ShowParmQuestion(1, text(setupText::Intermediates), yes ? parms.yesItem() : parms.noItem(),
                                       false);
                s.RaceType = yes ? 2 : 1;
                step = 93;
                break;
            }
            case 3:
                parms.ShowParmQuestion(1, text(setupText::Intermediates), parms.noItem(), false);
                step = 93;
                break;
            case 93: {
                const bool yes = yesNo(text(setupText::ParaEvent));
                parms.ShowParmQuestion(3, text(setupText::ParaEvent), yes ? parms.yesItem() : parms.noItem(), false);
                s.ParaEvent = yes ? "1" : "0";
                step = 4;
                break;
            }
            case 4: {
                if (s.RaceType > 2 && s.DspBoard.Width > 0 && s.DspBoard.CourseBoards != 2) {
                    boxes.ShowMsg(
                        0, text(setupText::TwoBoardsRequired) + LineEnd + LineEnd + text(setupText::BoardIgnored));
                    s.DspBoard.Width = 0;
                }
                if (!typedTime(4, setupText::StartInterval, intervalAnswer, 6.1, 7, s.StartInterval)) return abandon();
                if (s.StartInterval > 0) step = 5;
                break;
            }
            case 5:
                if (!typedTime(5, setupText::MaxOnCourse, maxAnswer, 6.3, 9, s.MaxOnCourse)) return abandon();
                if (s.MaxOnCourse > 0) step = 6;
                break;
            case 6:
                if (!typedTime(6, setupText::MinOnCourse, minAnswer, 6.1, 7, s.MinOnCourse)) return abandon();
                if (s.MinOnCourse > 0) step = 7;
                break;
            case 7:
                if (!typedSeconds(7, setupText::StartDelay, startDelayAnswer, s.StartDelay)) return abandon();
                if (s.StartDelay > 0) step = 8;
                break;
            case 8:
                if (!typedSeconds(8, setupText::FinishDelay, finishDelayAnswer, s.FinishDelay)) return abandon();
                if (s.FinishDelay >= 0) step = 9;
                break;
            case 9: {
                s.DualType = 0;
                if (s.RaceType >= 3) {
                    std::string choice = choose(setupText::DualType, 10);
                    if (choice.empty()) return abandon();
                    const int type = parms.ParmListIndex(9, StripHotKeys(choice));
                    if (type < 0) return abandon();
                    s.DualType = static_cast<std::int16_t>(type + 1);
                    s.ParRound = static_cast<std::int16_t>(type - 1);
                    parms.ShowParmQuestion(9, text(setupText::DualType), choice, false);
                }
                step = s.RaceType >= 3 ? 12 : 10;
                break;
            }
            case 10: {
                const bool yes = yesNo(text(setupText::LiveLink));
                parms.ShowParmQuestion(10, text(setupText::LiveLink), yes ? parms.yesItem() : parms.noItem(), false);
                s.LiveLinkOn = yes;
                if (!yes) s.LivePcAddress.clear();
                step = 11;
                break;
            }
            case 11:
                if (s.DualType == 0 && s.LiveLinkOn) {
                    if (!typed(text(setupText::LiveAddress), addressAnswer, 1, 255, 0)) return abandon();
                    parms.ShowParmQuestion(11, text(setupText::LiveAddress), addressAnswer, false);
                    s.LivePcAddress = TrimStr(addressAnswer);
                }
                step = 12;
                break;
            case 12: {
                if (countAnswer.empty()) countAnswer = "2";
                if (s.DualType >= 1) {
                    flags.NextStartBib = 1;
                    if (s.RaceType == 3) {
                        try {
                            KillFile(raceSiblingPath(s.RaceFilePath, std::string(written::PairingFile.ext)));
                            KillFile(raceSiblingPath(s.RaceFilePath, std::string(written::RaceList.ext)));
                        } catch (const std::exception&) {
                        }
                    }
                    // The parallel races' list and pairing file are this new race's.
                    aboutToWrite(pairingFilePath(s.RaceFilePath));
                    aboutToWrite(raceListPath(s.RaceFilePath));
                    // The number of parallel races: asked until it is a number above 0.
                    int races = 0;
                    while (races < 1) {
                        if (!typed(text(setupText::ParRacesAdvice) + LineEnd + LineEnd + text(setupText::ParRacesCount),
                                   countAnswer, 4, 2, 0))
                            return abandon();
                        races = static_cast<int>(std::lround(LeadingNumber(countAnswer)));
                        if (races < 1) boxes.ShowMsg(0, text(setupText::AboveZero));
                        // The race list names categories 1..99: two a race.
                        if (races > kMaxParallelRaces) {
                            boxes.ShowMsg(0, replacePlaceholder(text(setupText::TooManyParRaces), "XnnnX",
                                                                std::to_string(kMaxParallelRaces)));
                            races = 0;
                        }
                    }
                    parms.ShowParmQuestion(12, text(setupText::NumParRaces), countAnswer, false);
                    s.CatsCreated = 0;
                    if (setupParallelRace(races) != 0) return abandon();
                    s.CatsCreated = 1;
                    step = 13;
                    break;
                }
                int n = 0;
                while (n < 1) {
                    if (!typed(text(setupText::NumCategories), countAnswer, 4, 2, 0)) return abandon();
                    n = static_cast<int>(std::lround(LeadingNumber(countAnswer)));
                    if (n < 1) boxes.ShowMsg(0, text(setupText::AboveZero));
                }
                parms.ShowParmQuestion(12, text(setupText::NumCategories), countAnswer, false);
                s.NumCats = static_cast<std::int16_t>(n);
                resetCategories(n);
                for (int c = 1; c <= n; ++c) {
                    s.CurCat[0] = static_cast<std::int16_t>(c);
                    s.Run2Invert = 0;
                    s.Run2IncludeDnx = 0;
                    saveHeader();
                }
                s.CatsCreated = 1;
                s.CurCat = {0, 0};
                saveHeader();
                flags.CatBrowse = false;
                for (int c = 1; c <= s.NumCats; ++c) SetCategory(c, "");
                step = 14;
                break;
            }
            case 13:
                s.TwoCourseRace = s.RaceType > 2 ? 1 : 0;
                step = s.RaceType > 2 ? 14 : 99;
                break;
            case 14:
                step = 99;
                break;
            default:
                boxes.ui().showPlainMessage(texts.ProgramTitle, "Case " + std::to_string(step) + " Not yet programmed");
                step = 99;
                break;
        }
    }

    // End step: the categories the operator finished, their placeholder racers, the header.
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
                    racer.Name =
                        rec::fitText(replacePlaceholder(text(setupText::RacerName), "XbbbX", rightAligned(b, 4)), 30);
                    if (auto st = file->PutRacerRec(b, racer); !st)
                        throw VexalError(errnum::PathFileAccess, st.message(), "NewRace");
                }
            }
            if (auto st = file->closeChecked(); !st) throw VexalError(errnum::PathFileAccess, st.message(), "NewRace");
        },
        "NewRace");

    if (s.NumCats > 0) {
        s.PairRacers = 0;
        for (int c = 1; c <= s.NumCats; ++c) {
            if (s.ParRound > 1 && c % 2 == 1 && c + 1 <= s.NumCats)
                s.PairRacers = static_cast<std::int16_t>(s.cat(c).CatRacers + s.cat(c + 1).CatRacers);
            s.CurCat[0] = static_cast<std::int16_t>(c);
            saveHeader();
        }
    }
    s.CurCat = {0, 0};
    saveHeader();
    // The race choice reads -1 as "a ski cross ladder race was created".
    if (ladder) errors.ErrFlag = -1;
    return true;
}

}  // namespace vexal
