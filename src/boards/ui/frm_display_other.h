#pragma once
// frmDisplayOther (and its twin for the 2nd board): the template of a board
// of an unlisted model. Page 1 takes the codes of the control letters a to
// l, page 2 the number of characters the board expects and the template.
// Okay stores them in the board record once they pass the template checks;
// Cancel leaves the record as it was.

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vexal {

class Boxes;
class EntryField;
struct BoardCfg;

class frmDisplayOther : public QDialog {
    Q_OBJECT
public:
    // board: 1 the 1st display board, 2 the 2nd (the frame caption).
    // settingsShown: the board's serial settings as the operator reads them,
    // its port named as he gave it.
    frmDisplayOther(BoardCfg& board, int boardNo, Boxes& boxes, const std::string& settingsShown,
                    QWidget* parent = nullptr);

    EntryField* AscChr(int i) const { return codes_[static_cast<std::size_t>(i)]; }
    EntryField* DspLen() const { return width_; }
    QLineEdit* Template() const { return template_; }
    QPushButton* cmdNext() const { return next_; }
    QPushButton* cmdOkay() const { return okay_; }
    QPushButton* cmdCancel() const { return cancel_; }
    bool pageOne() const { return pageOne_; }

private:
    void codeField(EntryField* f);
    void Parms_Visible(bool pageOne);
    void okay();

    BoardCfg& board_;
    Boxes& boxes_;
    std::array<EntryField*, 13> codes_{};
    EntryField* width_ = nullptr;
    QLineEdit* template_ = nullptr;
    QLabel* desc_ = nullptr;
    std::array<QWidget*, 4> pageTwo_{};
    QPushButton* next_ = nullptr;
    QPushButton* okay_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool pageOne_ = true;
};

}  // namespace vexal
