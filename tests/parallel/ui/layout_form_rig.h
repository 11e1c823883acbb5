#pragma once
// The round-robin layout form as the program opens it, over a layout of its
// own whose boxes and file questions are answered by script.

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

#include "common/boxes.h"
#include "common/error_state.h"
#include "common/texts.h"
#include "parallel/scripted_parallel_side.h"
#include "parallel/ui/frm_rr_schema.h"
#include "support/memory_settings.h"
#include "support/scripted_ui.h"
#include "support_qt/qt_app.h"

namespace vexal::test {

struct LayoutFormRig {
    QApplication& app = testQtApp("test_parallel_ui");
    ScriptedUi ui;
    MemorySettings settings;
    Texts texts{ui, settings};
    ErrorState errors;
    Boxes boxes{ui, texts, errors};
    ScriptedParallelSide side;
    RRLayout layout{boxes, side};
    RRSchemaWindow window{nullptr};

    // A round robin of `races` races; 0 keeps the count the layout loads.
    explicit LayoutFormRig(int races = 0) {
        texts.LoadButtonTexts();
        texts.LoadMsgTable();
        layout.Load();
        if (races > 0) layout.NR = races;
    }
};

// A row entered as the operator enters it: the run and the course picked,
// the finishing position typed, Add pressed.
inline void enterRow(frmRRSchema& form, int run, int course, const QString& position) {
    form.optRun(run)->click();
    form.optCrs(course)->click();
    form.txtFinPos()->setText(position);
    form.cmdSaveLayout()->click();
}

}  // namespace vexal::test
