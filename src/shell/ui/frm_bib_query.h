#pragma once
// frmBibQuery: the small box in which the operator types one bib (or a
// category number) for a timing command. It shows the question's texts (the
// kind in the frame, the prompt before the field, the footer's 0 choice and
// the caller's title under the frame) and hands back what was typed. The
// checks of the answer are the core's (BibQuery).

#include <QDialog>
#include <optional>
#include <string>

#include "shell/queries.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace vexal {

class Boxes;
class EntryField;

class frmBibQuery : public QDialog {
    Q_OBJECT
public:
    // boxes: the operator's boxes, where the field's refusals go.
    frmBibQuery(Boxes& boxes, const BibQueryTexts& texts, QWidget* parent = nullptr);

    // Shows the box modally: the text typed when Enter was pressed ("0" for
    // a double-click on the footer), nothing for Esc, the "X" button, Enter
    // on an empty field or a closed box.
    static std::optional<std::string> ask(Boxes& boxes, const BibQueryTexts& texts, QWidget* parent);

    // The answer once the box has closed.
    const std::optional<std::string>& answer() const { return answer_; }

    QGroupBox* Frame1 = nullptr;
    QPushButton* cmdExit = nullptr;
    QLabel* lblQuery = nullptr;
    QLabel* lblFooter = nullptr;
    EntryField* txtQuery = nullptr;
    QLabel* lblTitle = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void take();
    std::optional<std::string> answer_;
};

}  // namespace vexal
