#pragma once
// The numbered texts of the race set-up, and a lookup that still gives a
// readable wording for the few texts a text set may not list yet.

#include <string>

#include "common/texts.h"

namespace vexal {

namespace setupText {
inline constexpr int RacerName = 2144;        // "Racer XbbbX"
inline constexpr int ExitWithoutBibs = 2151;  // "Exit without adding Bibs to Cat XcccX"
inline constexpr int NotBlank = 2201;         // "Entry can not be Blank"
inline constexpr int AboveZero = 2202;        // "Entry must be Greater than 0"
inline constexpr int EntryAborted = 2203;     // "ENTRY ABORTED BY OPERATOR"
inline constexpr int BadBibRange = 2204;      // "Bib Range Incorrect - Please Re-Enter"
inline constexpr int BibInUse = 2205;         // "Bib in this Range already in Use"
inline constexpr int ListFull = 2207;         // "Maximum Number of Bibs in this Category has been reached"
inline constexpr int PadTooLarge = 2210;      // "Pad is Greater than Smallest Bib Number"
inline constexpr int EnterLiveAddress = 2214;
inline constexpr int BibAbove999 = 2219;  // "Maximum Bib Number Allowed is 999"
inline constexpr int SxTime = 2314;
inline constexpr int SxLadder = 2315;
inline constexpr int SxTimeButton = 2316;
inline constexpr int SxLadderButton = 2317;
inline constexpr int ParmsFrame = 2510;  // "Select Race Parameters "
inline constexpr int StartMethod = 2511;
inline constexpr int Intermediates = 2512;
inline constexpr int StartInterval = 2516;
inline constexpr int MaxOnCourse = 2517;
inline constexpr int MinOnCourse = 2518;
inline constexpr int StartDelay = 2519;
inline constexpr int FinishDelay = 2520;
inline constexpr int DualType = 2521;
inline constexpr int LiveLink = 2522;
inline constexpr int LiveAddress = 2523;
inline constexpr int NumCategories = 2524;
inline constexpr int IsForerunner = 2526;  // "Is Category < XcccX > a FORERUNNER Category"
inline constexpr int CodexPrompt = 2527;
inline constexpr int CodexExample = 2528;
inline constexpr int CodexNational = 2529;
inline constexpr int CodexFis = 2530;
inline constexpr int CodexError = 2531;
inline constexpr int ForerunnerNote = 2533;
inline constexpr int SureForerunner = 2534;
inline constexpr int DoneCat = 2535;  // "Cat XcccX"
inline constexpr int ParRacesAdvice = 2540;
inline constexpr int ParRacesCount = 2541;
inline constexpr int NumParRaces = 2542;
inline constexpr int ForerunnerRaceNote = 2543;
inline constexpr int SureForerunnerRace = 2544;
inline constexpr int ParTypeChange = 2548;
inline constexpr int ParTypeContinue = 2549;
inline constexpr int IndividualStart = 2551;
inline constexpr int DualStart = 2552;
inline constexpr int MassStart = 2553;
inline constexpr int WaveStart = 2554;
inline constexpr int ParaEvent = 2555;
inline constexpr int DualTypeBase = 2560;  // 2561..2563
inline constexpr int NotForerunnerWarning = 2564;
inline constexpr int SureNotForerunner = 2565;
inline constexpr int SureNotForerunnerRace = 2566;
inline constexpr int Discipline = 2568;
inline constexpr int FirstDiscipline = 2569;  // 2569..2576
inline constexpr int HowManyRuns = 2577;
inline constexpr int TwoRuns = 2578;
inline constexpr int OneRun = 2579;
inline constexpr int RaceWillBe = 2580;
inline constexpr int EnterCatBibs = 2601;
inline constexpr int ViewCatBibs = 2602;
inline constexpr int EnterBibs = 2651;
inline constexpr int ForParallelRace = 2652;
inline constexpr int ForCategory = 2701;
inline constexpr int BibNumber = 2703;
inline constexpr int BibDash = 2704;
inline constexpr int PickCategory = 2727;
inline constexpr int InStartOrder = 2728;
inline constexpr int Add = 2014;
inline constexpr int Done = 2015;
inline constexpr int TwoBoardsRequired = 3105;
inline constexpr int TooManyParRaces = 7800;
inline constexpr int BoardIgnored = 3106;
inline constexpr int ClearCategory = 3107;
inline constexpr int CatNotBlank = 3109;
inline constexpr int CatNeedsBib = 3110;
inline constexpr int PaddedCat = 3111;
inline constexpr int PadValue = 3112;
inline constexpr int ParPrompt1 = 3250;
inline constexpr int ParPrompt2 = 3251;
inline constexpr int PaddedRace = 3257;
inline constexpr int ForerunnerRace = 3258;
}  // namespace setupText

// The text of id; a text that the operator's set and the English set both
// lack gives the set-up's own English wording instead of the missing-text box.
std::string setupResText(const Texts& texts, int id);

}  // namespace vexal
