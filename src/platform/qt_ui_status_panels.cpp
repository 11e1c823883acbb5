/*
 * Shows a status bar either as numbered labels or as one plain message. The labels are found again
 * by object name, Panel1 upwards, among the bar's direct children, so the bar itself holds the
 * state. A call that makes the panels has to come before a numbered call can change one.
 */
#include "platform/qt_ui_status_panels.h"

#include <QLabel>
#include <QStatusBar>

#include "platform/qt_ui_boxes.h"

namespace vexal {

namespace {

QString panelName(int n) {
    return QStringLiteral("Panel%1").arg(n);
}

void setBevel(QLabel* l, int bevel) {
    if (bevel == 0) {
        l->setFrameShape(QFrame::NoFrame);
    } else {
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(bevel == 2 ? QFrame::Raised : QFrame::Sunken);
    }
}

QList<QLabel*> panelsOf(QStatusBar* bar) {
    QList<QLabel*> out;
    // Names run without a gap, so the first missing number ends the list.
    for (int n = 1;; ++n) {
        QLabel* l = bar->findChild<QLabel*>(panelName(n), Qt::FindDirectChildrenOnly);
        if (!l) break;
        out << l;
    }
    return out;
}

}  // namespace

QLabel* statusPanel(QStatusBar* bar, int panel) {
    return bar ? bar->findChild<QLabel*>(panelName(panel), Qt::FindDirectChildrenOnly) : nullptr;
}

void SetStatusPanel(QStatusBar* bar, int panel, const QString& text, int bevel, int panelCount) {
    if (!bar) return;
    if (panel == -1) {
        for (QLabel* l : panelsOf(bar)) l->hide();
        bar->showMessage(text);
        bar->repaint();
        return;
    }
    bar->clearMessage();
    if (panel < 1) {
        // The old labels go first: left in place, they would be found under the names the new ones
        // take.
        for (QLabel* l : panelsOf(bar)) {
            bar->removeWidget(l);
            delete l;
        }
        const int count = std::max(1, panelCount);
        // Whole-number division: 10 panels get 1200 twips each, 7 get 1714.
        const int width = twipsToPixels(12000 / count, bar);
        for (int n = 1; n <= count; ++n) {
            auto* l = new QLabel(text, bar);
            l->setTextFormat(Qt::PlainText);
            l->setObjectName(panelName(n));
            l->setAlignment(Qt::AlignCenter);
            l->setFixedWidth(width);
            setBevel(l, bevel);
            bar->addWidget(l);
            l->show();
        }
    } else if (QLabel* l = statusPanel(bar, panel)) {
        l->setText(text);
        l->setAlignment(Qt::AlignCenter);
        setBevel(l, bevel);
        // Brings back panels that an earlier call with panel -1 hid.
        for (QLabel* p : panelsOf(bar)) p->show();
    }
    bar->repaint();
}

}  // namespace vexal
