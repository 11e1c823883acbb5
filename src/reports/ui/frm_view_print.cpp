/*
 * Shows one text file read-only and prints it on request. showFile sets the font, reads and
 * converts the file and notes its path in loaded_; print() works from that path, and exitViewer()
 * empties both the box and the path. The Print button and menu item share print(), as the Exit
 * pair shares exitViewer().
 */
#include "reports/ui/frm_view_print.h"

#include <QAction>
#include <QFont>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/cp1252.h"
#include "common/error_state.h"
#include "common/guarded_files.h"
#include "common/text_routines.h"
#include "platform/qt_ui_form_keys.h"
#include "racefiles/record_io.h"

namespace vexal {

namespace {
namespace tid {
constexpr int File = 1004;
constexpr int Print = 1143;
constexpr int PrintReport = 1144;
constexpr int NothingLoaded = 2006;
}  // namespace tid
}  // namespace

frmViewPrint::frmViewPrint(Texts& texts, Boxes& boxes, ReportPrinter& printer, ReportFontSettings& font,
                           QWidget* parent)
    : QDialog(parent), texts_(texts), boxes_(boxes), printer_(printer), font_(font) {
    setObjectName("frmViewPrint");
    setWindowTitle("File Viewer and Printer");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto text = [&](int id) { return QString::fromStdString(texts_.ResText(id)); };

    auto* bar = new QMenuBar(this);
    QMenu* mnuFile = bar->addMenu(text(tid::File));
    mnuPrint = mnuFile->addAction(text(tid::PrintReport));
    mnuExit = mnuFile->addAction(text(textid::Exit));

    RichTextBox1 = new QPlainTextEdit(this);
    RichTextBox1->setObjectName("RichTextBox1");
    RichTextBox1->setReadOnly(true);
    // Wrapped lines would break the columns of a report, so long lines scroll sideways.
    RichTextBox1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Command2 = new QPushButton(text(tid::Print), this);
    Command2->setObjectName("Command2");
    Command1 = new QPushButton(text(textid::Exit), this);
    Command1->setObjectName("Command1");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command2);
    buttons->addWidget(Command1);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    layout->addWidget(RichTextBox1);
    layout->addLayout(buttons);

    connect(Command2, &QPushButton::clicked, this, [this] { print(); });
    connect(mnuPrint, &QAction::triggered, this, [this] { print(); });
    connect(Command1, &QPushButton::clicked, this, [this] { exitViewer(); });
    connect(mnuExit, &QAction::triggered, this, [this] { exitViewer(); });

    // The viewer lies over the main window.
    if (parent) setGeometry(parent->window()->geometry());
    new FormKeys(*this);
}

void frmViewPrint::showFile(const std::string& path) {
    // Has to run before the font's name and size are read below, since it puts the defaults in
    // place.
    settleReportFont(font_);
    QFont font(QString::fromStdString(font_.ReportFontName));
    // If the named font is not installed, the hint and the fixed pitch steer Qt to a monospace
    // substitute.
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPointSizeF(font_.ReportFontSize);
    RichTextBox1->setFont(font);
    auto bytes = fileio::readWholeFile(path, guarded::kMaxReadBytes);
    // The throw comes before the box and loaded_ are touched, so after a failed read the former
    // file is still shown and can still be printed.
    if (!bytes)
        throw VexalError(errnum::FileNotFound, "\"" + path + "\" cannot be read. " + bytes.message(), "frmViewPrint");
    // QString::fromStdString takes UTF-8, so the Windows-1252 bytes are converted first; otherwise
    // accented letters would come out wrong.
    const std::string text =
        cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(bytes.value().data()), bytes.value().size()));
    RichTextBox1->setPlainText(QString::fromStdString(text));
    RichTextBox1->moveCursor(QTextCursor::Start);
    loaded_ = path;
}

void frmViewPrint::print() {
    if (loaded_.empty()) {
        boxes_.ButtonBox(texts_.ResText(tid::NothingLoaded), texts_.ResText(textid::MessageTitle),
                         texts_.ResText(textid::Okay));
        return;
    }
    // The printout is made from the file's path, not from the text in the box.
    PrintTextFile(loaded_, font_.ReportFontSize, false, false, printer_, boxes_);
}

void frmViewPrint::exitViewer() {
    RichTextBox1->clear();
    // Without a path print() only gives its message, until showFile loads a file again.
    loaded_.clear();
    accept();
}

}  // namespace vexal
