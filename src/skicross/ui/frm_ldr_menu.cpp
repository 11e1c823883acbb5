/*
 * Builds the ski cross ladder screen, with its bracket of 16 heat buttons, entry panel, finish
 * order and menus, and the pop-up that shows a pair of heats. The race state lives in sx_: a
 * button or menu command goes through run(), which calls sx_ under the guard and then refresh(),
 * which copies that state back onto the controls. A click on an entry row notes the row in sx_ and
 * opens the results menu, whose items act through run() as well. Controls are laid out in design
 * units, which place() records and resizeEvent() scales to the window.
 */
#include "skicross/ui/frm_ldr_menu.h"

#include <QCursor>
#include <QFrame>
#include <QGridLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTextEdit>
#include <QVBoxLayout>
#include <exception>

#include "common/text_routines.h"
#include "platform/qt_ui_form_keys.h"

namespace vexal {

namespace {

// The screen's size in the units given to place(); at 15 units to a pixel it is 889 by 570 pixels.
constexpr double DesignWidth = 13335, DesignHeight = 8550;

// The caption broken at the blank nearest its middle, in two lines; the
// caption itself when it has no blank.
QString twoLines(const QString& caption) {
    // With "Print the Ladder", 16 characters, the middle is 8 and the blanks lie at 5 and 9; 9 is
    // nearer, so the lines are "Print the" and "Ladder". Of two equally near blanks the earlier
    // one stays, as the comparison is strict.
    const qsizetype mid = caption.size() / 2;
    qsizetype best = -1;
    for (qsizetype i = 0; i < caption.size(); ++i)
        if (caption[i] == ' ' && (best < 0 || std::abs(i - mid) < std::abs(best - mid))) best = i;
    if (best < 0) return caption;
    QString t = caption;
    t[best] = '\n';
    return t;
}

// Whether the text in the font fits inside the control: a label's contents,
// a button's face inside its frame and margin.
bool captionFits(const QWidget* w, const QFont& f, const QString& text) {
    QSize room = w->contentsRect().size();
    // A button's contents rectangle does not account for the style's margin and frame, so they are
    // taken off its full size here.
    if (qobject_cast<const QPushButton*>(w)) {
        const int m = w->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w) +
                      2 * w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
        room = QSize(w->width() - m, w->height() - m);
    }
    // Measured in a rectangle far larger than a control, so that it does not limit the text; a
    // line break still adds a line.
    const QRect need = QFontMetrics(f).boundingRect(QRect(0, 0, 1 << 20, 1 << 20), Qt::AlignLeft | Qt::AlignTop, text);
    return need.width() <= room.width() && need.height() <= room.height();
}

void setCaption(QWidget* w, const QString& text) {
    if (auto* b = qobject_cast<QPushButton*>(w))
        b->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
}

// Shows the caption whole: in its design font when it fits the control, else
// (a button) in two lines, else in a smaller font.
void fitCaption(QWidget* w, const QString& caption, double designPt) {
    const bool button = qobject_cast<QPushButton*>(w) != nullptr;
    QFont f = w->font();
    // Starts from the design size each time, so a caption shrunk in a small window grows back in a
    // larger one. Each size is tried in one line and then in two before the next smaller one: two
    // lines at 8 points win over one line at 7.5.
    for (double pt = designPt; pt >= 5.0; pt -= 0.5) {
        f.setPointSizeF(pt);
        for (const QString& text : {caption, button ? twoLines(caption) : caption}) {
            if (captionFits(w, f, text)) {
                w->setFont(f);
                setCaption(w, text);
                return;
            }
        }
    }
    // Nothing fitted even at 5 points: the smallest font tried is kept and the caption may be cut
    // off.
    w->setFont(f);
    setCaption(w, button ? twoLines(caption) : caption);
}

// Back colours of a heat's rows 1-4 (and 5, 6): by row after the rank sort.
QColor rowColour(int row) {
    switch (row) {
        case 1:
            return QColor(0xFF, 0xC0, 0xC0);
        case 2:
            return QColor(0xC0, 0xFF, 0xC0);
        case 3:
            return QColor(0xC0, 0xC0, 0xFF);
        case 4:
            return QColor(0xFF, 0xFF, 0xC0);
        case 5:
            return QColor(Qt::white);
        default:
            return QColor(0xE0, 0xE0, 0xE0);
    }
}

QFont ladderFont(const char* family, double size, bool bold = true) {
    QFont f(family);
    f.setPointSizeF(size);
    f.setBold(bold);
    return f;
}

// A heat button: a right press shows its pair, the release hides it.
class HeatButton : public QPushButton {
public:
    HeatButton(int index, frmLDRMenu* screen, QWidget* parent) : QPushButton(parent), index_(index), screen_(screen) {}

protected:
    void mousePressEvent(QMouseEvent* e) override {
        // Told of each press before the button acts, so on a left press HeatPress has run by the
        // time clicked opens the heat.
        screen_->heatPressed(index_, e->button() == Qt::RightButton);
        if (e->button() == Qt::LeftButton) QPushButton::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Qt sends the release to the widget that took the press, even with the pointer elsewhere,
        // so the pair is closed again.
        if (e->button() == Qt::RightButton)
            screen_->heatReleased(true);
        else
            QPushButton::mouseReleaseEvent(e);
    }

private:
    int index_;
    frmLDRMenu* screen_;
};

class RowLabel : public QLabel {
public:
    // A racer's name is shown as typed, never read as markup.
    RowLabel(int row, frmLDRMenu* screen, QWidget* parent) : QLabel(parent), row_(row), screen_(screen) {
        setTextFormat(Qt::PlainText);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) screen_->chooseRow(row_);
    }

private:
    int row_;
    frmLDRMenu* screen_;
};

// The bracket: the heat buttons' parent, with the connector lines drawn.
class BracketCanvas : public QWidget {
public:
    using QWidget::QWidget;
    // Pixels to a design unit. resizeEvent sets it along with the buttons' geometry; if the two
    // differed, the lines would miss the buttons.
    double scale = 1.0 / 15;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QPen(Qt::black, 1));
        auto line = [&](double x1, double y1, double x2, double y2) {
            p.drawLine(QPointF(x1 * scale, y1 * scale), QPointF(x2 * scale, y2 * scale));
        };
        // One arm for each two heats of the first column, 1600 units apart. For heats 1 and 2 the
        // lines at 800 and 1500 meet at 1450 and leave at 1150, the middle of heat 9 (950 plus
        // half of 400). The ends run under the buttons, which as child widgets cover them, so no
        // gap shows.
        for (int i = 1; i <= 4; ++i) {
            const double d = 1600.0 * (i - 1);
            line(1200, 800 + d, 1450, 800 + d);
            line(1200, 1500 + d, 1450, 1500 + d);
            line(1450, 800 + d, 1450, 1500 + d);
            line(1450, 1150 + d, 1700, 1150 + d);
        }
        for (auto [top, bottom, mid] : {std::tuple{1150.0, 2750.0, 1950.0}, {4350.0, 5950.0, 5150.0}}) {
            line(2780, top, 3030, top);
            line(2780, bottom, 3030, bottom);
            line(3030, top, 3030, bottom);
            line(3030, mid, 3210, mid);
        }
        // Heats 13 and 14 share one upright, from which a line goes to each final: 3100 is the
        // middle of heat 15 and 4000 that of heat 16.
        line(4375, 1950, 4575, 1950);
        line(4375, 5150, 4575, 5150);
        line(4575, 1950, 4575, 5150);
        line(4575, 3100, 4775, 3100);
        line(4575, 4000, 4775, 4000);
    }
};

}  // namespace

// ---- frmHeats ----

frmHeats::frmHeats(SkiCross& sx, const Texts& texts, int top, int bottom, QWidget* parent) : QDialog(parent) {
    // Not the function of the same name in sx_ladder.cpp, which is local to that file and looks
    // for braces; here the marks "XfffX" and "XsssX" give way to the texts of the two heats,
    // numbered 7100 plus the heat.
    setWindowTitle(QString::fromStdString(fillPlaceholders(
        texts.ResText(7117), {{"XfffX", texts.ResText(7100 + top)}, {"XsssX", texts.ResText(7100 + bottom)}})));
    // A title bar without a close button: the screen closes the pair when the right button is let
    // go.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* grid = new QGridLayout(this);
    grid->setSpacing(1);
    const char* titles[] = {"RANK", "BIB", "NAT", "CAT", "NAME", "POS", "STAT"};
    for (int c = 1; c <= 7; ++c) {
        auto* t = new QLabel(titles[c - 1], this);
        t->setTextFormat(Qt::PlainText);
        t->setFont(ladderFont("Courier New", 10));
        t->setAlignment(Qt::AlignCenter);
        grid->addWidget(t, 0, c - 1);
    }
    const auto rows = sx.HeatPairRows(top, bottom);
    const int perHeat = sx.racersPerHeat();
    for (int r = 1; r <= 2 * perHeat; ++r) {
        // Counts 1 to perHeat in each half, so the row colours start again for the second heat:
        // with 4 per heat, row 5 becomes 1.
        const int inHeat = (r - 1) % perHeat + 1;
        for (int c = 1; c <= 7; ++c) {
            auto* l = new QLabel(this);
            l->setTextFormat(Qt::PlainText);
            l->setFont(ladderFont("Courier New", c == 6 ? 14 : 10));
            l->setAlignment(Qt::AlignCenter);
            l->setAutoFillBackground(true);
            QPalette pal = l->palette();
            pal.setColor(QPalette::Window, rowColour(inHeat));
            l->setPalette(pal);
            if (r - 1 < static_cast<int>(rows.size()))
                l->setText(QString::fromStdString(rows[static_cast<size_t>(r - 1)][static_cast<size_t>(c)]));
            // The second half sits one grid row lower, which leaves row perHeat + 1 free for the
            // rule.
            grid->addWidget(l, r + (r > perHeat ? 1 : 0), c - 1);
            cells_[{r, c}] = l;
        }
    }
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    grid->addWidget(rule, perHeat + 1, 0, 1, 7);
    grid->setColumnMinimumWidth(4, 260);
    new FormKeys(*this);
}

// Row counts from 1 through both heats, column from 1 to 7; outside the table the result is
// nullptr.
QLabel* frmHeats::cell(int row, int column) const {
    auto it = cells_.find({row, column});
    return it == cells_.end() ? nullptr : it->second;
}

// ---- frmLDRMenu ----

frmLDRMenu::frmLDRMenu(SkiCross& sx, const Texts& texts, CommandGuard& guard, QWidget* parent)
    : QWidget(parent), sx_(sx), texts_(texts), guard_(guard) {
    setObjectName("frmLDRMenu");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    menuBar = new QMenuBar(this);
    layout->addWidget(menuBar);
    canvas_ = new QWidget(this);
    layout->addWidget(canvas_, 1);
    auto t = [&](int id) { return QString::fromStdString(texts_.ResText(id)); };

    auto* bracket = new BracketCanvas(canvas_);
    Picture1 = bracket;
    place(Picture1, 0, 0, 11880, 8550);
    const int lefts8 = 120;
    const int tops8[] = {600, 1300, 2200, 2900, 3800, 4500, 5400, 6100};
    for (int i = 1; i <= 16; ++i) {
        auto* b = new HeatButton(i, this, Picture1);
        // Heat buttons have no entry in captions_, so they keep this font at each scale; their
        // texts come from refresh().
        b->setFont(ladderFont("Arial", 9.5));
        heats_[static_cast<size_t>(i)] = b;
        connect(b, &QPushButton::clicked, this, [this, i] { run([this, i] { sx_.OpenHeat(i); }); });
        // One column for each round from left to right. The positions match the numbers drawn in
        // BracketCanvas, so moving a button means moving its lines too.
        if (i <= 8)
            place(b, i == 5 ? 119 : lefts8, tops8[i - 1], 1182, i <= 2 ? 380 : 400);
        else if (i <= 12)
            place(b, 1650, 950 + 1600 * (i - 9), 1182, 400);
        else if (i <= 14)
            place(b, 3200, i == 13 ? 1750 : 4950, 1182, 400);
        else
            place(b, 4728, i == 15 ? 2900 : 3800, 1182, 400);
    }
    LdrsLbl1 = new QLabel(Picture1);
    LdrsLbl1->setTextFormat(Qt::PlainText);
    LdrsLbl1->setAlignment(Qt::AlignCenter);
    LdrsLbl1->setFont(ladderFont("Arial", 16));
    place(LdrsLbl1, 0, 150, 11820, 300);
    auto* small = new QLabel(t(7031), Picture1);
    small->setTextFormat(Qt::PlainText);
    small->setAlignment(Qt::AlignCenter);
    small->setFont(ladderFont("MS Sans Serif", 8));
    place(small, 4728, 2650, 1182, 300);
    auto* big = new QLabel(t(7032), Picture1);
    big->setTextFormat(Qt::PlainText);
    big->setAlignment(Qt::AlignCenter);
    big->setFont(ladderFont("MS Sans Serif", 8));
    place(big, 4728, 3550, 1182, 300);
    const int procLefts[] = {118, 1650, 3201, 4728};
    for (int r = 1; r <= 4; ++r) {
        auto* b = new QPushButton(t(7033), Picture1);
        b->setFont(ladderFont("Arial", 8));
        proc_[static_cast<size_t>(r)] = b;
        // Entered before place(), which fits the caption just for controls already listed here.
        captions_[b] = {b->text(), 8};
        place(b, procLefts[r - 1], 6700, 1182, 600);
        connect(b, &QPushButton::clicked, this, [this, r] { run([this, r] { sx_.ProcessRound(r); }); });
    }
    cmdPrint = new QPushButton(t(7034), Picture1);
    cmdPrint->setFont(ladderFont("Arial", 12));
    place(cmdPrint, 118, 7400, 11584, 500);
    connect(cmdPrint, &QPushButton::clicked, this, [this] { run([this] { sx_.PrintLadder(); }); });
    // "Process" in the strip right of the bracket runs the round command
    // with round 0: no pair is processed, but the finish order is built once
    // the finals are entered and the ladder is shown again from its file.
    // Made after Print Ladder, so the Tab key reaches it after that button.
    {
        // A child of the canvas, not of Picture1, and outside the procVisible loop of refresh(),
        // so it stays when the bracket or the round buttons are hidden.
        auto* b = new QPushButton("Process", canvas_);
        b->setFont(ladderFont("Arial", 8));
        proc_[0] = b;
        captions_[b] = {b->text(), 8};
        place(b, 11930, 5700, 990, 400);
        connect(b, &QPushButton::clicked, this, [this] { run([this] { sx_.ProcessRound(0); }); });
    }
    const struct {
        int id, left, top, width, height;
    } notes[] = {{7028, 119, 3450, 4432, 400}, {7029, 6156, 3200, 5418, 495}, {7030, 6156, 3800, 5418, 495}};
    for (const auto& n : notes) {
        auto* l = new QLabel(t(n.id), Picture1);
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
        l->setFont(ladderFont("Arial", 8));
        l->setStyleSheet("color: red");
        place(l, n.left, n.top, n.width, n.height);
    }

    // The entry panel.
    for (int i = 0; i < 3; ++i) {
        // Made after the bracket, so they lie above it, and filled so that it does not show
        // through. Frame 0 holds the heat's title, 1 the entry rows and 2 the finish order.
        frames_[static_cast<size_t>(i)] = new QFrame(canvas_);
        frames_[static_cast<size_t>(i)]->setAutoFillBackground(true);
    }
    place(frames_[0], 6089, 1235, 5594, 495);
    place(frames_[1], 6089, 1615, 5594, 3990);
    place(frames_[2], 5940, 570, 5940, 6840);
    lbl_Entry = new QLabel(frames_[0]);
    lbl_Entry->setTextFormat(Qt::PlainText);
    lbl_Entry->setAlignment(Qt::AlignCenter);
    lbl_Entry->setFont(ladderFont("Arial", 12));
    place(lbl_Entry, 50, 120, 5450, 300);
    const char* titles[] = {"RANK", "BIB", "NAME", "POS", "STAT"};
    const int lefts[] = {0, 450, 850, 4620, 5100}, widths[] = {450, 450, 3850, 450, 450};
    for (int c = 1; c <= 5; ++c) {
        auto* l = new QLabel(titles[c - 1], frames_[1]);
        l->setTextFormat(Qt::PlainText);
        l->setFont(ladderFont("Courier New", 10));
        l->setAlignment(Qt::AlignCenter);
        headings_[static_cast<size_t>(c)] = l;
        captions_[l] = {l->text(), 10};
        place(l, lefts[c - 1], 200, widths[c - 1], 400);
    }
    const int rowLefts[] = {40, 450, 850, 4620, 5100}, rowWidths[] = {370, 370, 3740, 450, 450};
    for (int r = 1; r <= 4; ++r) {
        // Made before the row's cells, so it lies under them. It starts 40 units higher and is 100
        // taller, so its colour frames the white cells: for row 3 the strip runs from 2050 to 2450
        // and the cells from 2090 to 2390.
        auto* back = new QLabel(frames_[1]);
        back->setTextFormat(Qt::PlainText);
        back->setAutoFillBackground(true);
        rowColour_[static_cast<size_t>(r)] = back;
        place(back, 0, 650 + 700 * (r - 1), 5895, 400);
        for (int c = 1; c <= 5; ++c) {
            auto* l = new RowLabel(r, this, frames_[1]);
            l->setAutoFillBackground(true);
            l->setStyleSheet("background: white");
            l->setAlignment(c >= 3 ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter);
            l->setFont(c == 4 ? ladderFont("Arial", 14) : ladderFont("Courier New", 10));
            rows_[static_cast<size_t>(r)][static_cast<size_t>(c)] = l;
            place(l, rowLefts[c - 1], 690 + 700 * (r - 1), rowWidths[c - 1], 300);
        }
    }
    cmdSave = new QPushButton(t(7024), frames_[1]);
    place(cmdSave, 2880, 3400, 1200, 400);
    cmdCancel = new QPushButton(t(1013), frames_[1]);
    place(cmdCancel, 4200, 3400, 1200, 400);
    connect(cmdSave, &QPushButton::clicked, this, [this] { run([this] { sx_.SaveHeat(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { run([this] { sx_.CancelEntry(); }); });
    lstFinOrd = new QTextEdit(frames_[2]);
    lstFinOrd->setReadOnly(true);
    lstFinOrd->setFont(ladderFont("Courier New", 8));
    lstFinOrd->setLineWrapMode(QTextEdit::NoWrap);
    place(lstFinOrd, 60, 120, 5800, 5910);
    cmdPrintFinOrd = new QPushButton(t(7048), frames_[2]);
    cmdPrintFinOrd->setFont(ladderFont("Arial", 10));
    place(cmdPrintFinOrd, 130, 6175, 5650, 600);
    // The report's viewer comes up over the screen; the screen comes back to the front after it.
    connect(cmdPrintFinOrd, &QPushButton::clicked, this, [this] {
        run([this] { sx_.PrintFinishOrderCmd(); });
        raise();
    });

    // The results menu takes the number of places from racersPerHeat() once, here. refresh() comes
    // after the controls are made, since it writes to them, and gives the heat buttons their first
    // texts.
    buildMenus();
    buildResultsMenu();
    refresh();
    new FormKeys(*this);
}

// Keeps the design rectangle for resizeEvent and sets a first geometry at 15 units to a pixel,
// 1182 becoming 78 as the division drops the rest. The control's font and captions_ entry have to
// be set before.
void frmLDRMenu::place(QWidget* w, int left, int top, int width, int height) {
    design_[w] = QRect(left, top, width, height);
    w->setGeometry(QRect(left / 15, top / 15, width / 15, height / 15));
    if (auto it = captions_.find(w); it != captions_.end()) fitCaption(w, it->second.first, it->second.second);
}

void frmLDRMenu::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The pair view deletes itself on close, so the pointer has to be cleared with it.
    if (pairView_) {
        pairView_->close();
        pairView_ = nullptr;
    }
    // The smaller ratio rules, so the layout keeps its shape: a canvas of 1778 by 570 still scales
    // by 570 / 8550, which is 1/15. The floor of 0.03 keeps the scale above zero for a canvas
    // without size.
    const double s = std::max(0.03, std::min(canvas_->width() / DesignWidth, canvas_->height() / DesignHeight));
    // Computed from the design rectangles, not the present geometry, so rounding does not add up
    // over many resizes.
    for (auto& [w, r] : design_)
        w->setGeometry(QRect(int(r.left() * s), int(r.top() * s), int(r.width() * s), int(r.height() * s)));
    // After the geometry, because captionFits measures the control's new size.
    for (auto& [w, caption] : captions_) fitCaption(w, caption.first, caption.second);
    static_cast<BracketCanvas*>(Picture1)->scale = s;
    Picture1->update();
}

QLabel* frmLDRMenu::rowLabel(int row, int column) const {
    return rows_[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

void frmLDRMenu::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The screen has a menu bar of its own, so the main window's is hidden while it shows.
    // hiddenBar_ is set just when a visible bar was hidden here, so hideEvent does not bring up
    // one that was hidden already.
    auto* main = qobject_cast<QMainWindow*>(window());
    if (!main || hiddenBar_) return;
    QMenuBar* bar = main->menuBar();
    if (bar && bar != menuBar && bar->isVisible()) {
        bar->hide();
        hiddenBar_ = bar;
    }
}

void frmLDRMenu::hideEvent(QHideEvent* event) {
    if (hiddenBar_) hiddenBar_->show();
    hiddenBar_ = nullptr;
    QWidget::hideEvent(event);
}

void frmLDRMenu::buildMenus() {
    auto t = [&](int id) { return QString::fromStdString(texts_.ResText(id)); };
    // The id is both the text number and the key in actions_. The command is captured by value,
    // because it runs long after this function has returned.
    auto add = [&](QMenu* m, int id, std::function<void()> f) {
        QAction* a = m->addAction(t(id));
        actions_[id] = a;
        connect(a, &QAction::triggered, this, [this, f] { run(f); });
    };
    QMenu* file = menuBar->addMenu(t(1004));
    add(file, 7035, [this] { sx_.SkelLoad(1); });
    add(file, 7036, [this] { sx_.SkelLoad(2); });
    file->addSeparator();
    add(file, 7037, [this] { sx_.SkelOut(1); });
    add(file, 7038, [this] { sx_.SkelOut(2); });
    file->addSeparator();
    // Leaving closes this screen: the program takes it down once the
    // screen's own command is over, never from inside it.
    QAction* exitLadder = file->addAction(t(7127));
    actions_[7127] = exitLadder;
    connect(exitLadder, &QAction::triggered, this, [this] {
        run([this] { sx_.ExitLadder(); });
        // Sent after run() has come back, because run() ends in refresh(), which still uses the
        // controls.
        guard_.guard([this] { emit exitLadderChosen(); });
    });
    file->addSeparator();
    add(file, 2410, [this] { emit exitProgramChosen(); });
    for (int id : {7016, 7017}) {
        QAction* a = menuBar->addAction(t(id));
        actions_[id] = a;
        connect(a, &QAction::triggered, this, [this, id] { run([this, id] { sx_.ShowLadder(id == 7016); }); });
    }
}

void frmLDRMenu::buildResultsMenu() {
    auto t = [&](int id) { return QString::fromStdString(texts_.ResText(id)); };
    mnuResults = new QMenu(this);
    const char* places[] = {"1st", "2nd", "3rd", "4th", "5th", "6th"};
    // The list above has six names, so racersPerHeat() must not exceed 6.
    const int shown = sx_.racersPerHeat();
    for (int n = 1; n <= shown; ++n)
        connect(mnuResults->addAction(places[n - 1]), &QAction::triggered, this,
                [this, n] { resultCommand("POS", n, false); });
    mnuResults->addSeparator();
    // Pos items run from "Pos = 6th" to "Pos = 1St"; those above the heat's size are hidden.
    auto posItems = [&](QMenu* m, const std::string& kind, bool closest) {
        // ReverseFinishPos turns the index into a place, and the text number follows from the
        // place, 7124 for place 4. With 4 racers per heat, places 5 and 6 are left out.
        for (int index = 1; index <= 6; ++index) {
            const int place = SkiCross::ReverseFinishPos(index);
            if (place > shown) continue;
            connect(m->addAction(t(7120 + place)), &QAction::triggered, this,
                    [this, kind, place, closest] { resultCommand(kind, place, closest); });
        }
    };
    for (const char* kind : {"DNF", "DSQ"}) {
        QMenu* m = mnuResults->addMenu(kind);
        posItems(m->addMenu(t(7119)), kind, true);
        connect(m->addAction(t(7120)), &QAction::triggered, this, [this, kind] { resultCommand(kind, 2, false); });
    }
    posItems(mnuResults->addMenu("DNS"), "DNS", false);
    mnuResults->addSeparator();
    connect(mnuResults->addAction("Clear"), &QAction::triggered, this, [this] { clearRow(); });
}

void frmLDRMenu::run(const std::function<void()>& command) {
    auto reported = [&] {
        // ProgramAborted is passed on to the guard, and its handler has to stay first, or the
        // general one might take it for an ordinary error. Other standard exceptions become a
        // message box, after which the screen is still refreshed.
        try {
            command();
        } catch (const ProgramAborted&) {
            throw;
        } catch (const std::exception& e) {
            sx_.boxes.ShowMsg(0, e.what());
        }
    };
    guard_.guard(reported);
    refresh();
}

void frmLDRMenu::chooseRow(int row) {
    // The menu's commands carry no row, so it is put into sx_ before the menu opens; without an
    // open entry the click does nothing.
    if (!sx_.HeatEntryOpen) return;
    sx_.SelectedEntryRow = row;
    // popup() returns at once, so the choice arrives later through the actions' own signals.
    if (isVisible()) mnuResults->popup(QCursor::pos());
}

void frmLDRMenu::resultCommand(const std::string& kind, int place, bool closest) {
    run([&] { sx_.ResultCommand(kind, place, closest); });
}

void frmLDRMenu::clearRow() {
    run([&] { sx_.ClearRow(); });
}

void frmLDRMenu::heatPressed(int index, bool right) {
    const auto [top, bottom] = sx_.HeatPress(index);
    if (!right) return;
    if (!sx_.LadiesActive && !sx_.MensActive) {
        sx_.message(texts_.ResText(7046));
        return;
    }
    // A view left open is closed first, so that there is one at a time; it deletes itself, and the
    // pointer moves on to the new one.
    if (pairView_) pairView_->close();
    pairView_ = new frmHeats(sx_, texts_, top, bottom, this);
    pairView_->setAttribute(Qt::WA_DeleteOnClose);
    pairView_->show();
}

void frmLDRMenu::heatReleased(bool right) {
    if (right && pairView_) {
        pairView_->close();
        pairView_ = nullptr;
    }
}

// Runs at the end of run() and once in the constructor; a change made to sx_ outside run() does
// not show until the next call.
void frmLDRMenu::refresh() {
    Picture1->setVisible(sx_.bracketVisible);
    LdrsLbl1->setText(QString::fromStdString(sx_.ladderTitle));
    for (int i = 1; i <= 16; ++i) {
        heats_[static_cast<size_t>(i)]->setText(QString::fromStdString(texts_.ResText(7100 + i)));
        heats_[static_cast<size_t>(i)]->setEnabled(sx_.heatEnabled(i));
    }
    for (int r = 1; r <= 4; ++r) proc_[static_cast<size_t>(r)]->setVisible(sx_.procVisible[static_cast<size_t>(r)]);
    const bool entry = sx_.HeatEntryOpen;
    frames_[0]->setVisible(entry);
    frames_[1]->setVisible(entry);
    // The finish order covers the same area as the entry panel, so it gives way while an entry is
    // open.
    frames_[2]->setVisible(sx_.finishOrderVisible && !entry);
    lstFinOrd->setPlainText(QString::fromStdString(sx_.finishOrderText));
    lbl_Entry->setText(QString::fromStdString(sx_.entryTitle));
    for (int r = 1; r <= 4; ++r) {
        // entryRows counts from 1 and element 0 is not shown: a size of 3 fills rows 1 and 2 and
        // leaves 3 and 4 blank.
        const bool has = r < static_cast<int>(sx_.entryRows.size());
        const EntryRow e = has ? sx_.entryRows[static_cast<size_t>(r)] : EntryRow{};
        const std::string texts[] = {e.rank, e.bib, e.name, e.pos, e.stat};
        for (int c = 1; c <= 5; ++c)
            rows_[static_cast<size_t>(r)][static_cast<size_t>(c)]->setText(QString::fromStdString(texts[c - 1]));
        QPalette pal = rowColour_[static_cast<size_t>(r)]->palette();
        pal.setColor(QPalette::Window, rowColour(r));
        rowColour_[static_cast<size_t>(r)]->setPalette(pal);
    }
}

}  // namespace vexal
