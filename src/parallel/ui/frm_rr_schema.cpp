/*
 * Shows the rows of an RRLayout in a grid and passes the operator's actions to it, keeping no
 * layout data of its own. A button click copies the entry controls into the layout, runs one of
 * its methods, redraws everything from the result and closes the dialog once the layout is hidden.
 * A double click on a row follows the same path but does not close the dialog. RRSchemaWindow
 * fills in the standard rows, if asked for, and keeps the dialog up until the layout is hidden.
 */
#include "parallel/ui/frm_rr_schema.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/qt_ui_form_keys.h"

namespace vexal {

namespace {
const char* const kHeadings[8][3] = {
    {"Round", "Robin", "Position"},  {"Run 1", "Time", "Only"},      {"Run 2", "Time", "Only"},
    {"", "Total", "Time"},           {"", "Blue", "Course"},         {"", "Red", "Course"},
    {"Both", "Courses", "Combined"}, {"Finished", "In", "Position"},
};
}  // namespace

frmRRSchema::frmRRSchema(RRLayout& layout, QWidget* parent) : QDialog(parent), layout_(layout) {
    setObjectName("frmRRSchema");
    setWindowTitle("Round Robin Qualification Layout");
    // No control box: the form is left through Process or Cancel.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QFont font("Courier New");
    font.setPointSizeF(9.75);
    font.setBold(true);
    setFont(font);

    auto* top = new QVBoxLayout(this);
    auto* entry = new QHBoxLayout;
    txtRRPos_ = new QLineEdit(this);
    txtRRPos_->setObjectName("txtRRPos");
    txtRRPos_->setReadOnly(true);
    txtRRPos_->setMaximumWidth(60);
    entry->addWidget(txtRRPos_);
    // Builds one group of three exclusive buttons. The button at index k gets id and name suffix k
    // + 1, matching the values 1 to 3 of optRun and optCrs in the layout, so the order of the
    // labels must match the meaning of those values.
    auto options = [&](const char* name, std::array<QRadioButton*, 3>& buttons, const char* const labels[3]) {
        auto* frame = new QGroupBox(this);
        auto* row = new QHBoxLayout(frame);
        auto* group = new QButtonGroup(frame);
        for (int k = 0; k < 3; ++k) {
            buttons[static_cast<std::size_t>(k)] = new QRadioButton(labels[k], frame);
            buttons[static_cast<std::size_t>(k)]->setObjectName(QString("%1%2").arg(name).arg(k + 1));
            group->addButton(buttons[static_cast<std::size_t>(k)], k + 1);
            row->addWidget(buttons[static_cast<std::size_t>(k)]);
        }
        entry->addWidget(frame);
    };
    static const char* const runLabels[3] = {"Run 1", "Run 2", "Total"};
    static const char* const courseLabels[3] = {"Blue", "Red", "Both"};
    options("OptRun", optRun_, runLabels);
    options("OptCrs", optCrs_, courseLabels);
    txtFinPos_ = new QLineEdit(this);
    txtFinPos_->setObjectName("txtFinPos");
    txtFinPos_->setMaximumWidth(60);
    entry->addWidget(txtFinPos_);
    clear_ = new QPushButton("&Remove Layout", this);
    clear_->setObjectName("cmdClear");
    add_ = new QPushButton("&Add to Layout", this);
    add_->setObjectName("cmdSaveLayout");
    entry->addWidget(add_);
    entry->addWidget(clear_);
    top->addLayout(entry);

    auto* hint = new QLabel("Double Click to Edit once ALL Entries Made", this);
    hint->setTextFormat(Qt::PlainText);
    hint->setStyleSheet("color: red");
    top->addWidget(hint);

    flex_ = new QTableWidget(this);
    flex_->setObjectName("flex");
    flex_->setColumnCount(8);
    QStringList headings;
    for (const auto& h : kHeadings) headings << QString("%1\n%2\n%3").arg(h[0], h[1], h[2]);
    flex_->setHorizontalHeaderLabels(headings);
    flex_->verticalHeader()->setVisible(false);
    flex_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    flex_->setSelectionBehavior(QAbstractItemView::SelectRows);
    flex_->setSelectionMode(QAbstractItemView::SingleSelection);
    top->addWidget(flex_);

    auto* buttons = new QHBoxLayout;
    load_ = new QPushButton("&Load from Saved Layout File", this);
    load_->setObjectName("cmdLoad");
    save_ = new QPushButton("&Save to Layout File", this);
    save_->setObjectName("cmdSave");
    process_ = new QPushButton("&Process Layout", this);
    process_->setObjectName("cmdProcess");
    cancel_ = new QPushButton("&Cancel", this);
    cancel_->setObjectName("cmdCancel");
    for (QPushButton* b : {load_, save_, process_, cancel_}) {
        // QPushButtons in a dialog are auto-default unless told otherwise, and Enter in an entry
        // field would then press one of them. The add and remove buttons are switched off in the
        // same way below.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    add_->setAutoDefault(false);
    clear_->setAutoDefault(false);
    top->addLayout(buttons);
    resize(900, 600);

    connect(add_, &QPushButton::clicked, this, [this] { act(&RRLayout::AddToLayout); });
    connect(clear_, &QPushButton::clicked, this, [this] { act(&RRLayout::Clear); });
    connect(load_, &QPushButton::clicked, this, [this] { act(&RRLayout::LoadFile); });
    connect(save_, &QPushButton::clicked, this, [this] { act(&RRLayout::Save); });
    connect(process_, &QPushButton::clicked, this, [this] { act(&RRLayout::Process); });
    connect(cancel_, &QPushButton::clicked, this, [this] { act(&RRLayout::Cancel); });
    connect(flex_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        // The entries are taken first because EditRow then overwrites them with the row's own
        // values. Grid rows count from 0 and layout rows from 1. A double click on the empty last
        // row changes no entry, since EditRow refuses a row past the end.
        takeEntries();
        layout_.EditRow(row + 1);
        syncFromModel();
    });
    syncFromModel();
    new FormKeys(*this);
}

// The place number is not read back, as its field is read-only and only the layout changes it.
// With no current grid row, currentRow() is -1 and the former selectedRow stays. The empty last
// row gives a number one past the layout's rows, which AddToLayout ignores when editing.
void frmRRSchema::takeEntries() {
    layout_.txtFinPos = txtFinPos_->text().toStdString();
    for (int k = 1; k <= 3; ++k) {
        if (optRun(k)->isChecked()) layout_.optRun = k;
        if (optCrs(k)->isChecked()) layout_.optCrs = k;
    }
    const int row = flex_->currentRow();
    if (row >= 0) layout_.selectedRow = row + 1;
}

// The order matters: the rule works on what the operator has just typed, and the redraw then shows
// what the rule changed, such as a cleared finishing position or the next place number. The dialog
// closes last, and only if the rule set hidden.
void frmRRSchema::act(void (RRLayout::*rule)()) {
    takeEntries();
    (layout_.*rule)();
    syncFromModel();
    if (layout_.hidden) accept();
}

void frmRRSchema::syncFromModel() {
    // One row more than the layout holds, so an empty row always follows the filled ones.
    flex_->setRowCount(static_cast<int>(layout_.rows.size()) + 1);
    for (int r = 0; r < flex_->rowCount(); ++r)
        for (int c = 0; c < 8; ++c) {
            const bool filled = r < static_cast<int>(layout_.rows.size());
            const QString t =
                filled ? QString::fromStdString(layout_.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)])
                       : QString();
            // The table owns its items and deletes the one it replaces, so setting new items on
            // each redraw does not leak.
            flex_->setItem(r, c, new QTableWidgetItem(t));
        }
    txtRRPos_->setText(QString::fromStdString(layout_.txtRRPos));
    txtFinPos_->setText(QString::fromStdString(layout_.txtFinPos));
    // The accessors index an array of three with k - 1, so a value outside 1 to 3 must not reach
    // them.
    if (layout_.optRun >= 1 && layout_.optRun <= 3) optRun(layout_.optRun)->setChecked(true);
    if (layout_.optCrs >= 1 && layout_.optCrs <= 3) optCrs(layout_.optCrs)->setChecked(true);
}

// Going through act() sets CancelPending and then closes the dialog with accept(), as Process
// does. The dialog's result code therefore does not show a cancel; callers read CancelPending
// instead.
void frmRRSchema::reject() {
    // Escape counts as Cancel: the form never closes without an answer.
    act(&RRLayout::Cancel);
}

void RRSchemaWindow::showLayout(RRLayout& layout) {
    frmRRSchema form(layout, main_);
    layout.Activate();
    // The constructor drew the form before Activate added any standard rows, so it has to be drawn
    // again. The loop after it opens the dialog anew if exec() returns while the layout is not yet
    // hidden.
    form.syncFromModel();
    while (!layout.hidden) form.exec();
}

}  // namespace vexal
