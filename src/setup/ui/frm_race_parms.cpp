#include "setup/ui/frm_race_parms.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include "common/text_routines.h"
#include "platform/qt_ui_entry_field.h"
#include "platform/qt_ui_form_keys.h"
#include "setup/race_setup.h"
#include "setup/setup_texts.h"
#include "setup/ui/setup_translate.h"

namespace vexal {

namespace {

QFont formFont() {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(9.75);
    return f;
}

}  // namespace

frmRaceParms::frmRaceParms(RaceSetup& setup, QWidget* parent) : QWidget(parent), setup_(setup), form_(setup.parms) {
    setObjectName(QStringLiteral("frmRaceParms"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setFont(formFont());
    // The form itself may hold the focus, for the hot keys of its buttons.
    setFocusPolicy(Qt::ClickFocus);

    picture_ = new QFrame(this);
    picture_->setObjectName(QStringLiteral("Picture1"));
    picture_->setFixedSize(px(10100), px(6800));
    picture_->setAutoFillBackground(true);
    QPalette high = picture_->palette();
    high.setColor(QPalette::Window, high.color(QPalette::Highlight));
    high.setColor(QPalette::WindowText, high.color(QPalette::HighlightedText));
    picture_->setPalette(high);

    frame_ = new QGroupBox(picture_);
    frame_->setObjectName(QStringLiteral("Frame1"));
    frame_->setProperty(TextIdProperty, setupText::ParmsFrame);
    frame_->setGeometry(px(120), px(120), px(9800), px(6500));
    frame_->setPalette(high);

    for (int row = 0; row < RaceParmsForm::RowCount; ++row) {
        const ParmRow& r = form_.rows[static_cast<std::size_t>(row)];
        auto* label = new QLabel(frame_);
        label->setTextFormat(Qt::PlainText);
        label->setObjectName(QStringLiteral("ParmQues%1").arg(row));
        label->setGeometry(px(120), px(r.top), px(4750), px(360));
        label->setPalette(high);
        label->setVisible(false);
        ques_[static_cast<std::size_t>(row)] = label;
        QWidget* control = nullptr;
        if (r.isList) {
            auto* combo = new QComboBox(frame_);
            combo->setObjectName(QStringLiteral("ParmResp%1").arg(row));
            connect(combo, &QComboBox::currentTextChanged, this, [this, row](const QString& t) {
                if (!syncing_) form_.setText(row, t.toStdString());
            });
            resp_[static_cast<std::size_t>(row)] = combo;
            control = combo;
        } else {
            auto* field = new EntryField(setup_.boxes, frame_);
            field->setObjectName(QStringLiteral("ParmAns%1").arg(row));
            field->setFormKeyPreview(false);
            field->setCaretSizes(14, 1, 7);
            connect(field, &QLineEdit::textChanged, this, [this, row](const QString& t) {
                if (!syncing_) form_.setText(row, t.toStdString());
            });
            connect(field, &EntryField::enterAccepted, this, [this, row] {
                const int next = form_.enterPressed(row);
                if (next >= 0 && answerControl(next))
                    answerControl(next)->setFocus(Qt::TabFocusReason);
                else
                    focusNextChild();
            });
            connect(field, &EntryField::escPressed, this, &frmRaceParms::escape);
            ans_[static_cast<std::size_t>(row)] = field;
            control = field;
        }
        control->setGeometry(px(4950), px(r.top), px(4750), px(360));
        control->setVisible(false);
        control->installEventFilter(this);
    }
    // The tab order follows the rows as they stand on screen.
    std::array<int, RaceParmsForm::RowCount> order{2, 0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    for (std::size_t k = 1; k < order.size(); ++k) setTabOrder(answerControl(order[k - 1]), answerControl(order[k]));

    ok_ = new QPushButton(frame_);
    ok_->setObjectName(QStringLiteral("cmdOkay"));
    ok_->setProperty(TextIdProperty, textid::Okay);
    ok_->setGeometry(px(7250), px(5975), px(1200), px(400));
    cancel_ = new QPushButton(frame_);
    cancel_->setObjectName(QStringLiteral("cmdCancel"));
    cancel_->setProperty(TextIdProperty, textid::Cancel);
    cancel_->setGeometry(px(8475), px(5975), px(1200), px(400));
    // The buttons take no focus: the row being left runs its rule after the
    // button's press has been noted, as the rules expect.
    ok_->setFocusPolicy(Qt::NoFocus);
    cancel_->setFocusPolicy(Qt::NoFocus);
    ok_->setVisible(false);
    cancel_->setVisible(false);
    // Mouse down on a button is noted before the row it leaves is judged.
    connect(ok_, &QPushButton::pressed, this, [this] {
        form_.mouseDownOk();
        leaveFocusedRow();
    });
    connect(cancel_, &QPushButton::pressed, this, [this] {
        form_.mouseDownCancel();
        leaveFocusedRow();
    });
    connect(ok_, &QPushButton::clicked, this, &frmRaceParms::okClicked);
    connect(cancel_, &QPushButton::clicked, this, &frmRaceParms::cancelClicked);

    translateSetupForm(this, setup_.boxes.texts());
    setWindowTitle(qtText(StripHotKeys(setupResText(setup_.boxes.texts(), setupText::ParmsFrame))));
    syncFromModel();
    new FormKeys(*this);
}

frmRaceParms::~frmRaceParms() = default;

QWidget* frmRaceParms::answerControl(int row) const {
    if (row < 0 || row >= RaceParmsForm::RowCount) return nullptr;
    if (resp_[static_cast<std::size_t>(row)]) return resp_[static_cast<std::size_t>(row)];
    return ans_[static_cast<std::size_t>(row)];
}

int frmRaceParms::rowOf(QObject* control) const {
    for (int row = 0; row < RaceParmsForm::RowCount; ++row)
        if (answerControl(row) == control) return row;
    return -1;
}

void frmRaceParms::syncFromModel() {
    syncing_ = true;
    for (int row = 0; row < RaceParmsForm::RowCount; ++row) {
        const ParmRow& r = form_.rows[static_cast<std::size_t>(row)];
        QLabel* label = ques_[static_cast<std::size_t>(row)];
        label->setText(qtText(r.caption));
        label->setVisible(r.visible);
        QWidget* control = answerControl(row);
        control->setVisible(r.visible);
        control->setEnabled(!r.locked);
        if (QComboBox* combo = resp_[static_cast<std::size_t>(row)]) {
            QStringList items;
            for (const auto& e : r.entries) items << qtText(e);
            QStringList present;
            for (int k = 0; k < combo->count(); ++k) present << combo->itemText(k);
            if (present != items) {
                combo->clear();
                combo->addItems(items);
            }
            combo->setCurrentIndex(combo->findText(qtText(r.text), Qt::MatchFixedString));
        } else {
            EntryField* field = ans_[static_cast<std::size_t>(row)];
            field->setFieldFormat(r.format);
            if (field->text() != qtText(r.text)) field->setText(qtText(r.text));
        }
    }
    const bool buttonsAppear = form_.buttonsVisible && ok_->isHidden();
    ok_->setVisible(form_.buttonsVisible);
    cancel_->setVisible(form_.buttonsVisible);
    // OK and Cancel offered: the form takes the keys, so that their hot keys
    // work without a click, once the windows before it (the wizard's boxes,
    // the main menu coming back) have settled.
    if (buttonsAppear) QTimer::singleShot(0, this, [this] { takeKeys(); });
    layoutRows();
    syncing_ = false;
    if (form_.focusRequest >= 0) {
        const int row = form_.focusRequest;
        form_.focusRequest = -1;
        QTimer::singleShot(0, this, [this, row] {
            if (QWidget* c = answerControl(row); c && c->isVisible()) c->setFocus(Qt::OtherFocusReason);
        });
    }
}

bool frmRaceParms::eventFilter(QObject* watched, QEvent* event) {
    const int row = rowOf(watched);
    if (row >= 0) {
        if (event->type() == QEvent::FocusIn) {
            focusedRow_ = row;
            form_.gotFocus(row);
        } else if (event->type() == QEvent::FocusOut) {
            auto reason = static_cast<QFocusEvent*>(event)->reason();
            // A list's own pop-up or another window taking the focus is no leave.
            if (row == focusedRow_ && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
                // A click on the form's surface or on a button (which takes
                // no focus) hands the focus to the form itself: the row is
                // left when that press arrives, once a button's press is noted.
                if (reason == Qt::MouseFocusReason && QApplication::focusWidget() == this) return false;
                leaveFocusedRow();
            }
        } else if (event->type() == QEvent::KeyPress && resp_[static_cast<std::size_t>(row)]) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                focusNextChild();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmRaceParms::takeKeys() {
    if (!isVisible() || !form_.buttonsVisible) return;
    QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == this || isAncestorOf(focus))) return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && sub->mdiArea())
        sub->mdiArea()->setActiveSubWindow(sub);
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}

void frmRaceParms::leaveFocusedRow() {
    const int row = focusedRow_;
    focusedRow_ = -1;
    if (row < 0) return;
    QWidget* control = answerControl(row);
    if (auto* combo = qobject_cast<QComboBox*>(control))
        form_.setText(row, combo->currentText().toStdString());
    else if (auto* field = qobject_cast<EntryField*>(control))
        form_.setText(row, field->text().toStdString());
    form_.leaveRow(row);
}

void frmRaceParms::mousePressEvent(QMouseEvent* event) {
    leaveFocusedRow();
    QWidget::mousePressEvent(event);
}

void frmRaceParms::escape() {
    // The form closes as it is: the row being left runs no rule.
    focusedRow_ = -1;
    form_.escapePressed();
}

void frmRaceParms::keyPressEvent(QKeyEvent* event) {
    // Esc wherever the form has the keys (a list row, the form itself) closes
    // it as Esc in a typed row does. It never goes on to the main menu, whose
    // Esc would offer to leave the program under a race being made: not even
    // the Esc of a typed row, which has closed the form already.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (form_.loaded) escape();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// A button's press (the mouse's or its keys') has noted it and left the row
// before its click arrives.
void frmRaceParms::okClicked() {
    if (form_.loaded) form_.Ok();
}

void frmRaceParms::cancelClicked() {
    if (form_.loaded) form_.Cancel();
}

void frmRaceParms::layoutRows() {
    // The captions keep their design width unless this system's font needs
    // more; the answers, the buttons and the frame move right with them.
    int labelWidth = px(4750);
    for (int row = 0; row < RaceParmsForm::RowCount; ++row) {
        QLabel* label = ques_[static_cast<std::size_t>(row)];
        labelWidth = std::max(labelWidth, label->fontMetrics().horizontalAdvance(label->text()) + 8);
    }
    const int extra = labelWidth - px(4750);
    for (int row = 0; row < RaceParmsForm::RowCount; ++row) {
        const int top = px(form_.rows[static_cast<std::size_t>(row)].top);
        ques_[static_cast<std::size_t>(row)]->setGeometry(px(120), top, labelWidth, px(360));
        answerControl(row)->setGeometry(px(4950) + extra, top, px(4750), px(360));
    }
    ok_->move(px(7250) + extra, px(5975));
    cancel_->move(px(8475) + extra, px(5975));
    frame_->resize(px(9800) + extra, px(6500));
    picture_->setFixedSize(px(10100) + extra, px(6800));
    centrePicture(this, picture_, 2000);
}

void frmRaceParms::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    centrePicture(this, picture_, 2000);
}

}  // namespace vexal
