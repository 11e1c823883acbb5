/*
 * Fills three modal list dialogs from a PickLists object and runs them for the timing screen. In
 * the category and bib lists a double click hands the text of the current row back to PickLists
 * and closes the window. The pulse list instead keeps the picked line in Pulse, which
 * showPulseList returns once exec() ends. Each form lives on the stack of the view method that
 * shows it, so its results have to be read before that method returns. sendKey does not act at
 * once: it queues a key press and release for the event loop.
 */
#include "timing/ui/pick_list_forms.h"

#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/qt_ui_form_keys.h"
#include "timing/screen_input.h"

namespace vexal {

namespace {

QFont listFont() {
    QFont f("Courier New");
    f.setStyleHint(QFont::TypeWriter);
    // QFontInfo tells which font was really found, so a machine without Courier New gets the
    // system's fixed-pitch font. Bold is set afterwards because this assignment replaces the whole
    // font.
    if (!QFontInfo(f).fixedPitch()) f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setBold(true);
    return f;
}

QListWidget* listOf(const std::vector<std::string>& entries, int selected, QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setFont(listFont());
    for (const auto& e : entries) list->addItem(QString::fromStdString(e));
    // An index outside the list sets no current row here: with 5 entries 0 to 4 are taken, while
    // -1 and 5 are passed over.
    if (selected >= 0 && selected < list->count()) list->setCurrentRow(selected);
    return list;
}

std::string entryOf(const QListWidget* list) {
    // There is no current item in an empty list or before a row is chosen; the caller then gets an
    // empty string instead of a null dereference.
    const QListWidgetItem* item = list->currentItem();
    return item ? item->text().toStdString() : std::string();
}

}  // namespace

frmCats::frmCats(PickLists& lists, QWidget* owner) : QDialog(owner), lists_(lists) {
    setObjectName("frmCats");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral(" "));
    // The index from catSelected counts into this same vector, so the list must be filled from it
    // in the same order.
    const auto entries = lists_.catEntries();
    lstCats = listOf(entries, lists_.catSelected(entries), this);
    lstCats->setObjectName("lstCats");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lstCats);
    connect(lstCats, &QListWidget::itemDoubleClicked, this, [this] {
        lists_.catChosen(entryOf(lstCats));
        accept();
    });
    resize(160, 260);
    new FormKeys(*this);
}

frmBibs::frmBibs(PickLists& lists, QWidget* owner) : QDialog(owner), lists_(lists) {
    setObjectName("frmBibs");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral(" "));
    cmdCat = new QPushButton(QString::fromStdString(lists_.catButtonCaption()), this);
    cmdCat->setObjectName("cmdCat");
    const auto entries = lists_.bibListEntries();
    lstBibs = listOf(entries, lists_.bibSelected(entries), this);
    lstBibs->setObjectName("lstBibs");
    // Mouse events of a scrolling list arrive at its viewport, so a filter on lstBibs itself would
    // miss the right button that eventFilter looks for.
    lstBibs->viewport()->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(cmdCat);
    layout->addWidget(lstBibs);
    connect(lstBibs, &QListWidget::itemDoubleClicked, this, [this] {
        lists_.bibChosen(entryOf(lstBibs));
        accept();
    });
    connect(cmdCat, &QPushButton::clicked, this, [this] {
        // Closed first, so the bib list is already hidden while catButton runs. The form still
        // exists then, because exec() cannot return before this handler does.
        accept();
        lists_.catButton();
    });
    resize(170, 300);
    new FormKeys(*this);
}

bool frmBibs::eventFilter(QObject* watched, QEvent* event) {
    // The right button marks the racer under it DNS once the operator agrees.
    if (watched == lstBibs->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* m = static_cast<QMouseEvent*>(event);
        if (m->button() == Qt::RightButton) {
            // bibDns gets the current row's text, so the row under the pointer is made current
            // first. The position is relative to the viewport, which is what itemAt expects.
            if (QListWidgetItem* item = lstBibs->itemAt(m->position().toPoint())) lstBibs->setCurrentItem(item);
            // A false answer leaves the list open. The release is consumed either way and does not
            // go on to the list.
            if (lists_.bibDns(entryOf(lstBibs))) accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

frmPickList::frmPickList(PickLists& lists, QWidget* owner) : QDialog(owner), lists_(lists) {
    setObjectName("frmPickList");
    // CustomizeWindowHint drops the default title bar buttons and just the title is asked for
    // again, so the window offers no close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle("Pick List");
    List1 = new QListWidget(this);
    List1->setObjectName("List1");
    List1->setFont(listFont());
    lblNotes = new QLabel(this);
    // Left to itself a label guesses the format, and notes holding tags would be shown as rich
    // text.
    lblNotes->setTextFormat(Qt::PlainText);
    lblNotes->setObjectName("lblNotes");
    QFont notes = lblNotes->font();
    notes.setBold(true);
    notes.setPointSizeF(notes.pointSizeF() * 1.3);
    lblNotes->setFont(notes);
    lblNotes->setWordWrap(true);
    cmdClear = new QPushButton("&Dump Pulses", this);
    cmdClear->setObjectName("cmdClear");
    cmdCancel = new QPushButton("&Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    // Buttons in a dialog are auto-default unless told otherwise, and Enter could then press
    // Cancel or the dump button. Enter is meant for the list, see keyPressEvent.
    cmdCancel->setAutoDefault(false);
    cmdClear->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    layout->addWidget(List1, 1);
    row->addWidget(lblNotes, 1);
    row->addWidget(cmdClear);
    row->addWidget(cmdCancel);
    layout->addLayout(row);
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { pick(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        Pulse.clear();
        reject();
    });
    connect(cmdClear, &QPushButton::clicked, this, [this] {
        // When dumpStack answers false the window stays open with its lines unchanged.
        if (!lists_.dumpStack()) return;
        Pulse.clear();
        reject();
    });
    resize(560, 340);
    new FormKeys(*this);
}

// Shared by the double click and the Enter key. Without a current row Pulse becomes empty, which
// the caller cannot tell from Cancel.
void frmPickList::pick() {
    Pulse = List1->currentItem() ? List1->currentItem()->text() : QString();
    accept();
}

void frmPickList::keyPressEvent(QKeyEvent* e) {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focusWidget() == List1) {
        pick();
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmPickList::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Centred on the owner, then raised a quarter of its height so the
    // stacked rows of the screen stay in sight.
    if (rememberedTop_ < 0 && parentWidget()) {
        const QRect owner = parentWidget()->window()->geometry();
        move(owner.center().x() - width() / 2, owner.center().y() - height() / 2);
        // The factor applies to the top coordinate: an owner centred at y 500 and a form 340 high
        // give a top of 330, remembered as 247.
        rememberedTop_ = static_cast<int>(y() * 0.75);
    }
    // A remembered top of 0 or less is not applied, and the form stays where it was centred.
    if (rememberedTop_ > 0) move(x(), rememberedTop_);
}

// ---- The view ----

void QtPickListView::showCatList(PickLists& lists) {
    frmCats form(lists, owner_);
    form.exec();
}

void QtPickListView::showBibList(PickLists& lists) {
    frmBibs form(lists, owner_);
    form.exec();
}

std::string QtPickListView::showPulseList(PickLists& lists, const std::vector<std::string>& lines,
                                          const std::string& caption, const std::string& notes,
                                          const std::string& clearCaption) {
    frmPickList form(lists, owner_);
    // An empty caption, note or button text keeps what the constructor set, such as "Pick List"
    // and "&Dump Pulses".
    if (!caption.empty()) form.setWindowTitle(QString::fromStdString(caption));
    if (!notes.empty()) form.lblNotes->setText(QString::fromStdString(notes));
    if (!clearCaption.empty()) form.cmdClear->setText(QString::fromStdString(clearCaption));
    for (const auto& l : lines) form.List1->addItem(QString::fromStdString(l));
    // With the first row current and the focus on the list, Enter picks the first line straight
    // away; keyPressEvent ignores Enter for picking while another widget has the focus.
    if (form.List1->count() > 0) form.List1->setCurrentRow(0);
    form.List1->setFocus();
    form.exec();
    return form.Pulse.toStdString();
}

void QtPickListView::sendKey(int keyCode) {
    // Function keys are moved by their distance from F1, so vk::F1 + 2 becomes Qt::Key_F3. Other
    // codes pass unchanged, which fits capital letters and digits, as Qt numbers those by their
    // ASCII codes.
    const int qtKey = keyCode >= vk::F1 && keyCode <= vk::F10 ? Qt::Key_F1 + (keyCode - vk::F1) : keyCode;
    // After the list and the pass that opened it are over.
    QTimer::singleShot(0, [qtKey] {
        if (QWidget* w = QApplication::focusWidget()) {
            // The event carries no text, so the timing screen's keyPressEvent sees the key but
            // types no character for it. sendEvent delivers at once and takes no ownership, so the
            // event can live on the stack.
            QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
            QApplication::sendEvent(w, &press);
            QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier);
            QApplication::sendEvent(w, &release);
        }
    });
}

}  // namespace vexal
