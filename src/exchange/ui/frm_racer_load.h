#pragma once
// frmRacerLoad: the racer load wizard's dialog behind "Load Racers". A view
// over RacerLoadWizard: the pages it lays out, the option buttons and
// entries it reads; every decision is the wizard's.

#include <QDialog>
#include <array>

#include "exchange/racer_load_wizard.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace vexal {

class EntryField;
class Texts;

class frmRacerLoad : public QDialog, public RacerLoadView {
    Q_OBJECT
public:
    // The form and its wizard over the race, the program's boxes (which its
    // entries refuse through too), its settings and the racer import.
    frmRacerLoad(RaceSettings& race, Boxes& boxes, SettingsStore& settings, RacerImport& import, const Texts& texts,
                 QWidget* parent = nullptr);

    RacerLoadWizard& wizard() { return wizard_; }

    void showLoadPage() override;
    void setFormVisible(bool visible) override;
    void unloadForm() override;

    QRadioButton* OptFileFormat(int k) const { return options_[static_cast<std::size_t>(k)]; }
    EntryField* txtFLD(int k) const { return entries_[static_cast<std::size_t>(k)]; }
    QLabel* lblTitle(int k) const { return titles_[static_cast<std::size_t>(k)]; }
    QLabel* lblDesc(int k) const { return descs_[static_cast<std::size_t>(k)]; }
    QGroupBox* dspFrame(int k) const { return frames_[static_cast<std::size_t>(k)]; }
    QPushButton* cmdOkay() const { return ok_; }
    QPushButton* cmdCancel() const { return cancel_; }

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void okClicked();
    void entriesToWizard();
    void entriesFromWizard();
    void nextEntry(int k);
    void resizeTwips(int heightTwips, int widthTwips);

    const Texts& texts_;
    RacerLoadWizard wizard_;
    std::array<QGroupBox*, 2> frames_{};
    std::array<QRadioButton*, 3> options_{};
    std::array<QLabel*, 3> titles_{};
    std::array<QLabel*, 3> descs_{};
    std::array<EntryField*, 7> entries_{};  // 1..6
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool activated_ = false;
    bool closing_ = false;
};

}  // namespace vexal
