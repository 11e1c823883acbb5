/*
 * Turns each Okay click into a step through the load pages and, at the end of a path, into a
 * series of category loads handed to RacerImport. Okay branches on WizardPage and option, and the
 * later pages act only while option still holds the value that led to them. Column positions pass
 * from the race's stored layout through LayoutText into entries, where they are checked before a
 * text load starts. Activate has to run before the fixed-column page is shown, or its entries come
 * up blank. Whichever way categoryLoop returns, Okay then closes the form.
 */
#include "exchange/racer_load_wizard.h"

#include <cmath>

#include "common/text_routines.h"
#include "racefiles/race_file.h"
#include "racefiles/race_settings.h"

namespace vexal {

namespace {
// The folder the file dialog opens at on the first category of a text-file load.
constexpr const char* FirstTextFolder = "c:\\";
}  // namespace

RacerLoadWizard::RacerLoadWizard(RaceSettings& race, Boxes& boxes, SettingsStore& settings, RacerImport& import,
                                 RacerLoadView& view)
    : race_(race), boxes_(boxes), settings_(settings), import_(import), view_(view) {}

// Takes a snapshot: later changes to RacerLoadCols don't reach LayoutText until this runs again.
// The order, three starts and then three lengths, is the index order that showPage copies into
// entries.
void RacerLoadWizard::Activate() {
    const RacerLoadCols& l = race_.RacerLoadCols;
    LayoutText = {"",
                  std::to_string(l.NameStart),
                  std::to_string(l.BibStart),
                  std::to_string(l.ClubStart),
                  std::to_string(l.NameLen),
                  std::to_string(l.BibLen),
                  std::to_string(l.ClubLen)};
}

void RacerLoadWizard::showPage(int page) {
    WizardPage = page;
    if (page == wizardpage::AsciiFormat) option = 1;
    if (page == wizardpage::FixedColumns)
        for (int k = 1; k <= 6; ++k) entries[k] = LayoutText[k];
    if (page == wizardpage::FieldNumbers)
        for (int k = 1; k <= 3; ++k) entries[k].clear();
    view_.showLoadPage();
}

// Finds the entry by comparing the label's text, ignoring ASCII case, with four resource texts.
// Their order in labels gives the index, so 2610 means entry 4. A label that matches none of them
// counts as accepted.
bool RacerLoadWizard::CheckLayoutField(const std::string& label) {
    Texts& t = boxes_.texts();
    const std::string upper = upperAscii(label);
    int entry = 0;
    const int labels[] = {2611, 2612, 2613, 2610};
    for (int k = 0; k < 4; ++k)
        if (upper == upperAscii(t.ResText(labels[k]))) entry = k + 1;
    if (entry == 0) return false;
    std::string& value = entries[entry];
    // The club is optional: a blank becomes "0" and no value is refused, while name and bib need a
    // number other than 0.
    if (entry == 3) {
        if (TrimStr(value).empty()) value = "0";
        return false;
    }
    int refusal = 0;
    if (TrimStr(value).empty())
        refusal = 2212;
    else if (LeadingNumber(value) == 0)
        refusal = 2213;
    if (refusal == 0) return false;
    boxes_.ShowMsg(0, "< " + label + " > " + t.ResText(refusal));
    return true;
}

void RacerLoadWizard::saveHeader() {
    if (race_.RaceFilePath.empty()) return;
    // A failed save is thrown so that runGuarded deals with it under the name "SaveRaceHdr".
    boxes_.runGuarded(
        [&] {
            FileStatus saved = SaveRaceHdr(race_, Course::Blue);
            if (!saved) throw VexalError(errnum::PathFileAccess, saved.message(), "SaveRaceHdr");
        },
        "SaveRaceHdr");
}

void RacerLoadWizard::unload() {
    unloaded_ = true;
    view_.unloadForm();
}

void RacerLoadWizard::Cancel() {
    unload();
}

void RacerLoadWizard::Okay() {
    Texts& t = boxes_.texts();
    // Stops at the first refused entry, so one click gives at most one refusal message.
    auto checked = [&](std::initializer_list<int> labels) {
        for (int id : labels)
            if (CheckLayoutField(t.ResText(id))) return false;
        return true;
    };
    // Set directly rather than through showPage, so the GMS load starts within this same click and
    // no further page is laid out.
    if (WizardPage == wizardpage::FileFormat && option == 2) WizardPage = wizardpage::Gms;
    switch (WizardPage) {
        case wizardpage::FileFormat:
            if (option == 1) {
                showPage(wizardpage::AsciiFormat);
                return;
            }
            categoryLoop(settings_.getSetting("Paths", "Out Path", ""), importformat::Sibling, true, Hiding::None);
            break;
        case wizardpage::AsciiFormat:
            showPage(option == 0 ? wizardpage::FixedColumns : wizardpage::FieldNumbers);
            return;
        case wizardpage::FixedColumns: {
            if (option != 0) return;
            if (!checked({2611, 2612, 2613, 2610})) return;
            RacerLoadCols& l = race_.RacerLoadCols;
            l.NameStart = static_cast<std::int16_t>(LeadingNumber(entries[1]));
            l.BibStart = static_cast<std::int16_t>(LeadingNumber(entries[2]));
            l.ClubStart = static_cast<std::int16_t>(LeadingNumber(entries[3]));
            l.NameLen = static_cast<std::int16_t>(LeadingNumber(entries[4]));
            saveHeader();
            categoryLoop(FirstTextFolder, importformat::FixedColumns, false, Hiding::None);
            break;
        }
        case wizardpage::FieldNumbers:
            if (option != 1) return;
            if (!checked({2611, 2612, 2613})) return;
            categoryLoop(FirstTextFolder, importformat::Comma, false, Hiding::BeforeQuestion);
            break;
        case wizardpage::Gms:
            if (option != 2) return;
            // Fixed field numbers: name 9, bib 13, club 5. They replace both arrays, so the load
            // reads them just as if they had been typed.
            LayoutText = {"", "9", "13", "5", "", "", ""};
            entries = LayoutText;
            if (!checked({2611, 2612, 2613})) return;
            categoryLoop(FirstTextFolder, importformat::Comma, false, Hiding::BeforeAndAfter);
            break;
        default:
            return;
    }
    unload();
}

void RacerLoadWizard::categoryLoop(std::string folder, int format, bool sibling, Hiding hiding) {
    Texts& t = boxes_.texts();
    while (true) {
        // The fixed-column page stays in sight behind the question, as the
        // sibling file's choice does; the field-number and GMS loads hide it.
        if (hiding != Hiding::None) view_.setFormVisible(false);
        std::string answer;
        int button =
            boxes_.InputQuery(t.ResText(2722), "", 4.0, 2, 0, answer, t.ResText(textid::QueryTitle), t.OkayText);
        if (button == 0) return;
        if (TrimStr(answer).empty()) continue;
        double value = LeadingNumber(answer);
        // Compared before rounding: with 5 categories 5.4 is refused here, so the rounded number
        // can't exceed NumCats.
        if (value > race_.NumCats) {
            boxes_.ShowMsg(0, t.ResText(2723));
            continue;
        }
        const int category = static_cast<int>(std::lround(value));
        // An answer that rounds to 0 or less ends the loop, just as cancelling does; a blank one
        // is asked again.
        if (category <= 0) return;
        // A fresh copy for each category, because LoadRacers sets it to 0 on a refused file and
        // the next pass needs the original format.
        int code = format;
        // Overwrites the race's stored layout and saves it before the load: name in columns 1-40,
        // club 48-52, bib 60-62, fourth field 63-65.
        if (sibling) {
            RacerLoadCols& l = race_.RacerLoadCols;
            l.NameStart = 1;
            l.NameLen = 40;
            l.BibStart = 60;
            l.BibLen = 3;
            l.FourthStart = 63;
            l.FourthLen = 3;
            l.ClubStart = 48;
            l.ClubLen = 5;
            saveHeader();
            code = importformat::Sibling;
        }
        // folder comes back as the chosen file's folder, so the next category's dialog opens
        // there.
        import_.LoadRacers(folder, category, code, {entries[1], entries[2], entries[3]}, view_);
        if (hiding == Hiding::BeforeAndAfter) view_.setFormVisible(false);
        // A refused sibling file ends the loop; after a refused text file the next category is
        // still asked.
        if (sibling && code == importformat::Refused) return;
    }
}

}  // namespace vexal
