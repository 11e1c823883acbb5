/*
 * Shows the board menu as a column of buttons inside a titled frame and passes each choice to
 * BoardSetup. One index serves a button throughout: it names the widget, finds its text and
 * travels to choose(). The frame's title gives the model found in the board record when the menu
 * is built, and can be replaced later through setFrameCaption.
 */
#include "boards/ui/frm_displays.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "boards/board_setup.h"
#include "common/text_routines.h"
#include "common/texts.h"
#include "platform/qt_ui_form_keys.h"
#include "racefiles/race_records.h"

namespace vexal {

namespace {

QString qtString(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

frmDisplays::frmDisplays(BoardSetup& setup, const BoardCfg& record, int board, const Texts& texts, QWidget* parent)
    : QWidget(parent), setup_(setup), texts_(texts), board_(board) {
    setObjectName(board == 1 ? QStringLiteral("frmDisplays") : QStringLiteral("frmMatrixes"));
    setFocusPolicy(Qt::StrongFocus);
    // Each menu has its own run of text ids: button 3 reads text 2343 for the 1st board and 1943
    // for the 2nd.
    const int base = board == 1 ? 2340 : 1940;
    auto* outer = new QVBoxLayout(this);
    frame_ = new QGroupBox(this);
    frame_->setObjectName(QStringLiteral("Frame1"));
    frame_->setFixedWidth(360);
    outer->addWidget(frame_, 0, Qt::AlignCenter);
    auto* column = new QVBoxLayout(frame_);
    for (int index : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 26, 27, 28, 29}) {
        if (index == 26 || index == 28) column->addSpacing(16);
        auto* b = new QPushButton(frame_);
        b->setObjectName(QStringLiteral("cmdFunc%1").arg(index));
        // The "other" button reads the 1st board's text on both menus.
        b->setText(qtString(texts_.ResText(index == 26 ? 2366 : base + index)));
        // The index is captured by value, since the loop variable is gone by the time a button is
        // clicked.
        connect(b, &QPushButton::clicked, this, [this, index] { choose(index); });
        column->addWidget(b);
        buttons_[index] = b;
    }
    // The title names the board's model, or "NONE " for any other code.
    const int modelId = BoardModelMenuId(board, record.Model);
    const std::string model = modelId > 0 ? StripHotKeys(texts_.ResText(modelId)) : std::string("NONE ");
    setFrameCaption(qtString(StripHotKeys(texts_.ResText(board == 1 ? 2370 : 1970)) + " < " + model + " >"));
    new FormKeys(*this);
}

QPushButton* frmDisplays::cmdFunc(int index) const {
    // An index outside 0 to 29 gives null rather than reading past the array.
    return index >= 0 && index < 30 ? buttons_[index] : nullptr;
}

QString frmDisplays::frameCaption() const {
    return frame_->title();
}

void frmDisplays::setFrameCaption(const QString& caption) {
    frame_->setTitle(caption);
}

// ChooseBoard knows an entry by its caption, so the hot-key marks are taken out first. The text is
// fetched by id and not from the button: on the 2nd menu, entry 26 shows text 2366 but sends text
// 1966.
void frmDisplays::choose(int index) {
    const int base = board_ == 1 ? 2340 : 1940;
    setup_.ChooseBoard(board_, StripHotKeys(texts_.ResText(base + index)), true);
}

void frmDisplays::keyPressEvent(QKeyEvent* event) {
    // Escape acts as a click on the last button, entry 29, and is not passed on to the base class.
    if (event->key() == Qt::Key_Escape) {
        choose(29);
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace vexal
