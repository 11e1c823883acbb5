/*
 * Shows the racer editor's model in a frameless modal dialog and feeds typing and focus changes
 * back to it. The constructor builds the controls at places given in twips, then copies texts and
 * flags from the model, so the model must be loaded first. A box that loses the focus hands over
 * its text and has its rule run, after which the whole form is refreshed from the model. Focus
 * returns the model asks for are made from zero-delay timers, once the current focus change is
 * over. While closing_ or inRule_ is set, focus events start no rule.
 */
#include "editing/ui/frm_edit_racer.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "common/boxes.h"
#include "common/text_routines.h"
#include "common/texts.h"
#include "editing/racer_editor.h"
#include "platform/qt_ui_entry_field.h"
#include "platform/qt_ui_form_fit.h"
#include "platform/qt_ui_form_keys.h"
#include "platform/translate_form.h"

namespace vexal {

namespace {

constexpr int kFormWidth = 11205, kFormHeight = 6705;
constexpr int kBoxHeight = 390;
// Lefts of the hour, minute, second and decimals boxes of a time group.
constexpr int kLeftGroup[4] = {1675, 2100, 2525, 2950};
// The left group moved 5150 twips to the right (1675 to 6825, 2950 to 8100), so both halves of a
// row share the same box and separator widths.
constexpr int kRightGroup[4] = {6825, 7250, 7675, 8100};

// Rows are 500 twips apart: row 1 stands at 3450 and row 5 at 5450. With a box height of 390 the
// last row ends at 5840, above the buttons at 6000.
int rowTop(int n) {
    return 3450 + 500 * (n - 1);
}

// A control's place in pixels from its place in twips, edge by edge, so
// controls that meet in twips meet in pixels and never overlap.
QRect twipsRect(int left, int top, int width, int height) {
    // The size is the difference of two converted edges, not a converted width. An hour box at
    // 1675, 325 wide, ends at 2000, where its colon starts; both edges come from px(2000), so
    // rounding cannot part them.
    return {px(left), px(top), px(left + width) - px(left), px(top + height) - px(top)};
}

// Where each time group stands: its first box, the left of its hour box and its top.
struct GroupPlace {
    int first;
    // Points at one of the two constant tables above, which hold four lefts each; nothing is
    // owned.
    const int* lefts;
    int top;
};

}  // namespace

// The editor, and the Boxes the entry fields use for their dialogs, are kept by reference and must
// outlive the form. LayoutShrink is read here once, so a later change of it in the model does not
// resize an open form.
frmEditRacer::frmEditRacer(RacerEditor& editor, const Texts& texts, Boxes& boxes, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), editor_(editor), dialogs_(boxes) {
    setObjectName("frmEditRacer");
    setModal(true);
    setFont(QFont("Courier New", 12));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    buildControls(texts);
    // Comes after buildControls, which creates the buttons and gives them their text ids.
    TranslateForm(this, texts);
    // Boxes 1 to 65 and the read-outs 1 to 20 in the smaller font.
    for (int i = 1; i < kEditBoxCount; ++i) boxes_[static_cast<std::size_t>(i)]->setFont(QFont("Courier New", 10));
    // There is no null test here, so buildControls has to fill each read-out slot from 1 up. Slot
    // 0 keeps the form's 12-point font.
    for (int i = 1; i < kEditReadoutCount; ++i)
        readouts_[static_cast<std::size_t>(i)]->setFont(QFont("Courier New", 10));
    frame_->setTitle(QString::fromStdString(texts.ResText(5300)));
    syncFromModel();

    // The bottom of the form goes with the intermediate rows not in use.
    const int shrink = editor_.LayoutShrink;
    // Buttons, frame, background and form all give up the same amount, which keeps the margins.
    // With a shrink of 500, one row's pitch, the buttons go from 6000 to 5500 and the form height
    // from 6705 to 6205.
    okay_->move(okay_->x(), px(6000 - shrink));
    cancel_->move(cancel_->x(), px(6000 - shrink));
    frame_->resize(px(11100), px(6500 - shrink));
    picture_->resize(px(11200), px(6700 - shrink));
    setFixedSize(px(kFormWidth), px(kFormHeight - shrink));
    if (parent) {
        // Centred over the main window.
        const QRect owner = parent->geometry();
        // Uses the dialog's own width and height, so the fixed size must be set before.
        move(owner.left() + (owner.width() - width()) / 2, owner.top() + (owner.height() - height()) / 2);
    }
    keys_ = new FormKeys(*this);
    keys_->escapes(cancel_);
}

// The index is the label's slot in the model's LabelVisible, by which syncFromModel shows or hides
// it. Slots that get no label are skipped there.
void frmEditRacer::addLabel(int index, const QString& caption, int left, int top, int width) {
    auto* l = new QLabel(caption, frame_);
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(twipsRect(left, top, width, kBoxHeight));
    l->setObjectName(QString("lblEdit_%1").arg(index));
    labels_[static_cast<std::size_t>(index)] = l;
}

// Takes three label numbers from firstLabel on. Each mark fills the 100 twips between two boxes:
// the first box of the left group ends at 1675 + 325 = 2000 and the next begins at 2100. A
// groupLeft other than 1675 selects the right group.
void frmEditRacer::addSeparators(int firstLabel, int groupLeft, int top) {
    const int* lefts = groupLeft == kLeftGroup[0] ? kLeftGroup : kRightGroup;
    const char* marks[3] = {":", ":", "."};
    for (int k = 0; k < 3; ++k) addLabel(firstLabel + k, marks[k], lefts[k] + 325, top, 100);
}

// The background and the frame come first because the labels, read-outs, boxes and buttons are
// made as children of the frame. The order in which the boxes are created is their tab order.
void frmEditRacer::buildControls(const Texts& texts) {
    picture_ = new QFrame(this);
    picture_->setObjectName("Picture1");
    picture_->setGeometry(0, 0, px(11200), px(6700));
    picture_->setAutoFillBackground(true);
    QPalette hp = picture_->palette();
    hp.setColor(QPalette::Window, hp.color(QPalette::Highlight));
    hp.setColor(QPalette::WindowText, hp.color(QPalette::HighlightedText));
    picture_->setPalette(hp);

    frame_ = new QGroupBox(picture_);
    frame_->setObjectName("Frame1");
    frame_->setGeometry(px(50), px(100), px(11100), px(6500));
    frame_->setPalette(hp);

    // Captions and column heads.
    // The column heads stand between the frame's top and the status boxes
    // (top 450), bottom-aligned, so the boxes never cover them.
    addLabel(0, "1", 9480, 130, 600);
    addLabel(1, "2", 10200, 130, 600);
    for (int k : {0, 1}) {
        // The usual height of 390 would end at 130 + 390 = 520, below the top of the status boxes;
        // 450 - 130 = 320 ends exactly there.
        labels_[static_cast<std::size_t>(k)]->setFixedHeight(px(450) - px(130));
        labels_[static_cast<std::size_t>(k)]->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    }
    addLabel(2, "Racer", 200, 450, 1400);
    addLabel(4, "Status", 8200, 450, 1200);
    addLabel(6, "Start 1", 200, 950, 1400);
    addSeparators(7, kLeftGroup[0], 950);
    addLabel(11, "Finish 1", 5500, 950, 1300);
    addSeparators(12, kRightGroup[0], 950);
    addLabel(16, "Start 2", 200, 1450, 1400);
    addSeparators(17, kLeftGroup[0], 1450);
    addLabel(21, "Finish 2", 5500, 1450, 1300);
    addSeparators(22, kRightGroup[0], 1450);
    addLabel(26, "Total", 8200, 1950, 1200);
    addLabel(28, "Int S", 200, 2450, 1400);
    addSeparators(29, kLeftGroup[0], 2450);
    addLabel(33, "kph", 5250, 2450, 400);
    addLabel(34, "Int F", 5950, 2450, 850);
    addSeparators(35, kRightGroup[0], 2450);
    addLabel(39, "kph", 10400, 2450, 500);
    addLabel(40, "Interval T.O.D.", 1675, 3000, 2600);
    addLabel(41, "Elapsed", 4350, 3000, 1050);
    addLabel(42, "Diff.", 5475, 3000, 1050);
    addLabel(43, "Speed T.O.D.", 6825, 3000, 2600);
    addLabel(44, "Speed", 9480, 3000, 900);
    for (int n = 1; n <= 5; ++n) {
        // Each row owns nine label numbers, which must agree with the model's LabelVisible: row 1
        // has 45 to 53, row 2 54 to 62, row 5 81 to 89. Within row 1, 45 is the caption, 46 to 48
        // and 50 to 52 are separators and 53 is the unit; 49 gets no label.
        const int intLabel = n == 1 ? 45 : 54 + 9 * (n - 2);
        const int trapLabel = 50 + 9 * (n - 1);
        addLabel(intLabel, QString("Int %1").arg(n), 200, rowTop(n), 1400);
        addSeparators(intLabel + 1, kLeftGroup[0], rowTop(n));
        addSeparators(trapLabel, kRightGroup[0], rowTop(n));
        addLabel(trapLabel + 3, "kph", 10400, rowTop(n), 500);
    }
    for (QLabel* l : labels_)
        if (l) l->setPalette(hp);

    // Read-outs on the window's own background.
    auto readout = [&](int index, int left, int top, int width, Qt::Alignment align = Qt::AlignLeft) {
        auto* l = new QLabel(frame_);
        l->setTextFormat(Qt::PlainText);
        l->setObjectName(QString("lblTxt_%1").arg(index));
        l->setGeometry(twipsRect(left, top, width, kBoxHeight));
        // Without its own fill the label would let the frame's highlight colour show through
        // instead of white.
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, Qt::white);
        p.setColor(QPalette::WindowText, Qt::black);
        l->setPalette(p);
        l->setAlignment(align | Qt::AlignVCenter);
        readouts_[static_cast<std::size_t>(index)] = l;
    };
    readout(kBibReadout, 1700, 450, 600, Qt::AlignHCenter);
    readout(kNameReadout, 2400, 450, 5600);
    readout(kRun1Readout, 9480, 950, 1350);
    readout(kRun2Readout, 9480, 1450, 1350);
    readout(kTotalReadout, 9480, 1950, 1350);
    readout(speedReadout(0), 4320, 2450, 900);
    readout(speedReadout(6), 9480, 2450, 900);
    for (int n = 1; n <= 5; ++n) {
        readout(elapsedReadout(n), 4350, rowTop(n), 1050);
        if (n >= 2) readout(differenceReadout(n), 5475, rowTop(n), 1050);
        readout(speedReadout(n), 9480, rowTop(n), 900);
    }

    // The boxes, in the order of their tabs.
    auto box = [&](int i, int left, int top, int width, double format, int maxLen) {
        auto* e = new EntryField(dialogs_, frame_);
        e->setObjectName(QString("txtEdit_%1").arg(i));
        e->setGeometry(twipsRect(left, top, width, kBoxHeight));
        e->setFieldFormat(FieldFormat{format, maxLen, 0});
        e->setCaretSizes(18, 1, 7);
        // Routes the box's focus events through eventFilter, where its rule is started.
        e->installEventFilter(this);
        // The index is captured by value because the signal comes long after this lambda has
        // returned.
        connect(e, &EntryField::textEdited, this, [this, i](const QString& t) { editor_.setBox(i, t.toStdString()); });
        // Enter only moves the focus on; the rule then runs from the resulting FocusOut, just as
        // with Tab.
        connect(e, &EntryField::enterAccepted, this, [this] { focusNextChild(); });
        connect(e, &EntryField::escPressed, this, &frmEditRacer::reject);
        boxes_[static_cast<std::size_t>(i)] = e;
    };
    box(kStatus1Box, 9480, 450, 600, 0, 3);
    box(kStatus2Box, 10200, 450, 600, 0, 3);
    std::vector<GroupPlace> groups = {{kStart1Box, kLeftGroup, 950},     {kFinish1Box, kRightGroup, 950},
                                      {kStart2Box, kLeftGroup, 1450},    {kFinish2Box, kRightGroup, 1450},
                                      {kTrapStartBox, kLeftGroup, 2450}, {kTrapFinishBox, kRightGroup, 2450}};
    for (int n = 1; n <= 5; ++n) {
        groups.push_back({intervalBox(n), kLeftGroup, rowTop(n)});
        groups.push_back({sectionTrapBox(n), kRightGroup, rowTop(n)});
    }
    // Qt tabs through widgets in the order they were created, so the groups are put in the order
    // of their box numbers rather than the order they were listed in.
    std::sort(groups.begin(), groups.end(), [](const GroupPlace& a, const GroupPlace& b) { return a.first < b.first; });
    for (const GroupPlace& g : groups) {
        // A group is four consecutive boxes: hour, minute and second with two characters each,
        // then the decimals at first + 3.
        for (int k = 0; k < 3; ++k) box(g.first + k, g.lefts[k], g.top, 325, 4, 2);
        box(g.first + 3, g.lefts[3], g.top, 1300, 4, 6);
        // Marks the box so that syncFromModel strips its trailing zeros.
        decimalsBox_[static_cast<std::size_t>(g.first + 3)] = true;
    }

    okay_ = new QPushButton(frame_);
    okay_->setObjectName("cmdOkay");
    okay_->setProperty(TextIdProperty, 1082);
    okay_->setGeometry(twipsRect(8040, 6000, 1400, 400));
    cancel_ = new QPushButton(frame_);
    cancel_->setObjectName("cmdCancel");
    cancel_->setProperty(TextIdProperty, 1013);
    cancel_->setGeometry(twipsRect(9480, 6000, 1400, 400));
    // The buttons keep the program's own colours: drawn in the frame's
    // highlight colour, a button's focus frame would not show against it.
    const QPalette standard = QApplication::palette();
    for (QPushButton* b : {okay_, cancel_}) {
        QPalette bp = b->palette();
        for (QPalette::ColorRole role :
             {QPalette::Window, QPalette::WindowText, QPalette::Button, QPalette::ButtonText, QPalette::Highlight})
            bp.setColor(role, standard.color(role));
        b->setPalette(bp);
    }
    okay_->installEventFilter(this);
    cancel_->installEventFilter(this);
    connect(okay_, &QPushButton::clicked, this, &frmEditRacer::commit);
    connect(cancel_, &QPushButton::clicked, this, &frmEditRacer::reject);
    (void)texts;
}

// Copies one way, from the model to the controls. It covers the whole form, as a rule can change
// the text, enabled and visible state of boxes other than the one just left.
void frmEditRacer::syncFromModel() {
    for (int i = 0; i < kEditBoxCount; ++i) {
        EntryField* e = boxes_[static_cast<std::size_t>(i)];
        std::string text = editor_.Box[static_cast<std::size_t>(i)];
        // The decimals of a time read as the operator types them, without the
        // zeros that pad them to nine digits ("3678", not "367800000"), as
        // the box shows them once it has the focus.
        if (decimalsBox_[static_cast<std::size_t>(i)] && !e->hasFocus()) text = StripTrailZeros(text);
        const QString t = QString::fromStdString(text);
        // Text that is already right is not set again, which would disturb the caret.
        if (e->text() != t) e->setText(t);
        e->setEnabled(editor_.BoxEnabled[static_cast<std::size_t>(i)]);
        e->setVisible(editor_.BoxVisible[static_cast<std::size_t>(i)]);
    }
    for (int i = 0; i < kEditReadoutCount; ++i) {
        QLabel* l = readouts_[static_cast<std::size_t>(i)];
        if (!l) continue;
        l->setText(QString::fromStdString(editor_.Readout[static_cast<std::size_t>(i)]));
        l->setVisible(editor_.ReadoutVisible[static_cast<std::size_t>(i)]);
    }
    for (int i = 0; i < kEditLabelCount; ++i)
        if (QLabel* l = labels_[static_cast<std::size_t>(i)])
            l->setVisible(editor_.LabelVisible[static_cast<std::size_t>(i)]);
}

void frmEditRacer::refocus() {
    // Reading the target also clears the request. When one focus change queues two calls, from the
    // FocusOut and the FocusIn, the second gets -1 and does nothing.
    const int target = editor_.RefocusRacerEdit();
    if (target < 0 || target >= kEditBoxCount) return;
    EntryField* e = boxes_[static_cast<std::size_t>(target)];
    // A hidden or disabled box cannot take the focus: the return is dropped.
    if (e->isVisible() && e->isEnabled()) e->setFocus(Qt::OtherFocusReason);
}

int frmEditRacer::boxIndex(QObject* watched) const {
    for (int i = 0; i < kEditBoxCount; ++i)
        if (boxes_[static_cast<std::size_t>(i)] == watched) return i;
    return -1;
}

bool frmEditRacer::eventFilter(QObject* watched, QEvent* event) {
    // A rule may show a message, and closing the form moves the focus too; focus events from
    // either must not start a rule, or one would run inside another or after the commit or cancel.
    if (closing_ || inRule_) return QDialog::eventFilter(watched, event);
    if ((watched == okay_ || watched == cancel_) && event->type() == QEvent::FocusIn) {
        // The box just left has had its FocusOut first, and its refocus is still queued. Dropping
        // the request now lets the button keep the focus.
        editor_.ButtonGotFocus();
        return QDialog::eventFilter(watched, event);
    }
    const int i = boxIndex(watched);
    if (i < 0) return QDialog::eventFilter(watched, event);
    EntryField* e = boxes_[static_cast<std::size_t>(i)];
    if (event->type() == QEvent::FocusIn) {
        // The filter runs before the field handles the event itself, so the field starts from the
        // text the model wants shown.
        const QString shown = QString::fromStdString(editor_.GotFocus(i, e->fieldText()));
        if (e->text() != shown) e->setText(shown);
        // A box clicked with the mouse keeps the focus unless a refused box
        // waits to be corrected.
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason) editor_.BoxClicked();
        // During timing the rules' focus return is made at once.
        QTimer::singleShot(0, this, [this] {
            // The form may have begun to close between the focus change and this call.
            if (!closing_) refocus();
        });
    } else if (event->type() == QEvent::FocusOut) {
        // Must come before LostFocus, because the rule works on the texts in the model, not on the
        // controls.
        editor_.setBox(i, e->fieldText());
        inRule_ = true;
        editor_.LostFocus(i);
        inRule_ = false;
        // A rule that told the operator why sends him back to the box.
        if (editor_.RefocusAfterMessage) keys_->fieldRefused();
        // Runs after the rule has finished, so that recomputed times, speeds and flags appear
        // together.
        syncFromModel();
        QTimer::singleShot(0, this, [this] {
            if (!closing_) refocus();
        });
    }
    // The event is only observed here and still reaches the field or button.
    return QDialog::eventFilter(watched, event);
}

void frmEditRacer::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The opening's first box is a pending return as well. It has to wait until the form is shown,
// because refocus drops the request for a box that is not yet visible.
void frmEditRacer::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    QTimer::singleShot(0, this, [this] {
        if (!closing_) refocus();
    });
}

void frmEditRacer::commit() {
    if (closing_) return;
    // Set before Okay, which may ask questions: the focus changes these cause run no field rule,
    // and a second click commits nothing.
    closing_ = true;
    editor_.Okay();
    accept();
}

// Reached from the Cancel button, Escape in a box or on the form, and Qt's own closing of the
// dialog. Cancel goes to the model at most once, and not at all after a commit has begun; the
// dialog itself is closed in either case.
void frmEditRacer::reject() {
    if (!closing_) {
        closing_ = true;
        editor_.Cancel();
    }
    QDialog::reject();
}

}  // namespace vexal
