#pragma once
// "File Viewer and Printer": shows a report or the timing log read-only in a
// monospace font and prints it, in the number of copies the operator asks
// for, on the printer he picks.

#include <QDialog>
#include <string>

#include "common/boxes.h"
#include "common/texts.h"
#include "reports/report_printing.h"

class QPlainTextEdit;
class QPushButton;
class QAction;

namespace vexal {

class frmViewPrint : public QDialog {
    Q_OBJECT
public:
    // font: the report settings' font; its defaults are put in place when a
    // file is shown.
    frmViewPrint(Texts& texts, Boxes& boxes, ReportPrinter& printer, ReportFontSettings& font,
                 QWidget* parent = nullptr);

    // Loads the file (Windows-1252 text); throws VexalError when it cannot be read.
    void showFile(const std::string& path);
    // The file shown, "" when none.
    const std::string& loadedFile() const { return loaded_; }

    // The Print command (button and menu) and the Exit command.
    void print();
    void exitViewer();

    QPlainTextEdit* RichTextBox1 = nullptr;
    QPushButton* Command1 = nullptr;  // Exit
    QPushButton* Command2 = nullptr;  // Print
    QAction* mnuPrint = nullptr;
    QAction* mnuExit = nullptr;

private:
    Texts& texts_;
    Boxes& boxes_;
    ReportPrinter& printer_;
    ReportFontSettings& font_;
    std::string loaded_;
};

}  // namespace vexal
