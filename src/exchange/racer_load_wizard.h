#pragma once
// The rules of the racer load wizard ("Load Racers"): one to three pages
// choose the kind of racer file and, for text files, where name, bib and
// club stand; then the category loop asks for category numbers one after
// another and loads each, until the operator enters 0 or leaves. The form
// (frmRacerLoad) shows the pages and hands its entries and clicks here.

#include <array>
#include <string>

#include "common/boxes.h"
#include "common/settings_store.h"
#include "exchange/racer_import.h"

namespace vexal {

struct RaceSettings;

// What the wizard needs of its form: its window, which is also hidden while
// a category is asked and loaded, and shown again.
class RacerLoadView : public LoadWizardWindow {
public:
    // Lays out the page of WizardPage (entries, captions, sizes).
    virtual void showLoadPage() = 0;
    // Closes the form.
    virtual void unloadForm() = 0;
};

namespace wizardpage {
inline constexpr int FileFormat = 0;
inline constexpr int AsciiFormat = 1;
inline constexpr int FixedColumns = 2;
inline constexpr int FieldNumbers = 3;
inline constexpr int Gms = 4;
}  // namespace wizardpage

class RacerLoadWizard {
public:
    // view: the wizard's form, which shows its pages.
    RacerLoadWizard(RaceSettings& race, Boxes& boxes, SettingsStore& settings, RacerImport& import,
                    RacerLoadView& view);

    int WizardPage = wizardpage::FileFormat;
    // The option chosen on pages 0 and 1: 0 the sibling race file / fixed
    // columns, 1 other text files / comma-separated, 2 GMS.
    int option = 0;
    // The racer-load layout as texts, 1..6: name, bib and club start, name,
    // bib and club length (index 0 unused).
    std::array<std::string, 7> LayoutText;
    // The form's entries txtFLD(1)..(6) (index 0 unused): on the fixed-column
    // page 1-3 start columns and 4-6 lengths, on the field-number page 1-3
    // field numbers of name, bib and club.
    std::array<std::string, 7> entries;

    // The form is shown: the layout texts from the race's racer-load layout.
    void Activate();
    // Okay: the next page, or the category loop and then the form closes.
    void Okay();
    // Cancel closes the form.
    void Cancel();
    // Moves from page 0 to page 1 (option 1 chosen there) and fills the
    // entries of pages 2 and 3.
    void showPage(int page);
    // True (with a message) when the entry behind a label is refused.
    bool CheckLayoutField(const std::string& label);

    bool unloaded() const { return unloaded_; }

private:
    // How the form stands while the categories are asked: visible, hidden
    // before each question, or hidden again after each load too.
    enum class Hiding { None, BeforeQuestion, BeforeAndAfter };
    void categoryLoop(std::string folder, int format, bool sibling, Hiding hiding);
    void saveHeader();
    void unload();

    RaceSettings& race_;
    Boxes& boxes_;
    SettingsStore& settings_;
    RacerImport& import_;
    RacerLoadView& view_;
    bool unloaded_ = false;
};

}  // namespace vexal
