#include "platform/qt_ui_boxes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "common/boxes.h"
#include "platform/qt_ui_entry_field.h"

namespace vexal {

namespace {

QString qtStr(const std::string& s) {
    return QString::fromStdString(s);
}

QPixmap iconPixmap(BoxIcon icon, const QWidget* w) {
    QStyle::StandardPixmap sp = QStyle::SP_MessageBoxQuestion;
    if (icon == BoxIcon::Message) sp = QStyle::SP_MessageBoxInformation;
    if (icon == BoxIcon::Error) sp = QStyle::SP_MessageBoxCritical;
    int size = w->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, w);
    return w->style()->standardIcon(sp, nullptr, w).pixmap(size, size);
}

// A button of a box. Enter presses the button that has the focus, as the
// space bar does: the button that takes the focus becomes the box's default
// and shows it, so the operator sees which answer Enter gives. Where no
// button has the focus (the typed answer), the button the core named
// answers Enter.
QPushButton* makeButton(QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setAutoDefault(true);
    b->setDefault(false);
    QSizePolicy sp = b->sizePolicy();
    sp.setRetainSizeWhenHidden(true);
    b->setSizePolicy(sp);
    b->setMinimumWidth(twipsToPixels(1215, parent));
    return b;
}

}  // namespace

int twipsToPixels(double twips, const QWidget* widget) {
    double dpi = 96;
    if (widget)
        dpi = widget->logicalDpiY();
    else if (QGuiApplication::primaryScreen())
        dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    return static_cast<int>(twips * dpi / 1440.0 + 0.5);
}

QFont boxFixedFont(double pointSize, bool bold) {
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter);
    if (!QFontInfo(f).fixedPitch()) f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

QChar hotKeyOf(const QString& caption) {
    for (int i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        return caption[i + 1].toLower();
    }
    return QChar();
}

// ---- frmQueryBox ----

namespace {

// The typed-answer box's field: its refusals go to the port that shows the
// box, and it keeps the overtype state the box was asked with.
class QueryFieldRefusals final : public FieldRefusals {
public:
    QueryFieldRefusals(UiPort& port, const BoxTexts& texts, int overtypeMode)
        : port_(port), title_(texts.programTitle), entryError_(texts.entryError), overtype_(overtypeMode) {}
    void refusedBeep() override { port_.beep(); }
    void refusedFormat(const std::string& picture) override {
        port_.showPlainMessage(title_, entryError_ + " " + picture);
    }
    int& overtypeState() override { return overtype_; }

private:
    UiPort& port_;
    std::string title_, entryError_;
    int overtype_;
};

}  // namespace

frmQueryBox::frmQueryBox(const ButtonBoxRequest& request, QWidget* owner, const BoxTexts& texts)
    : QDialog(owner), request_(request), yesCaption_(texts.yes), noCaption_(texts.no) {
    build(nullptr, nullptr);
}

frmQueryBox::frmQueryBox(const InputBoxRequest& request, const BoxTexts& texts, UiPort& port, QWidget* owner)
    : QDialog(owner),
      request_(request.box),
      okayCaption_(texts.okay),
      yesCaption_(texts.yes),
      noCaption_(texts.no),
      fieldRefusals_(std::make_unique<QueryFieldRefusals>(port, texts, request.overtypeMode)) {
    build(&request, &texts);
}

void frmQueryBox::build(const InputBoxRequest* input, const BoxTexts* texts) {
    setObjectName("frmQueryBox");
    // No close button in the title bar: a button closes the box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(qtStr(request_.title));
    setModal(true);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(twipsToPixels(90, this), twipsToPixels(120, this), twipsToPixels(240, this),
                              twipsToPixels(180, this));
    auto* top = new QHBoxLayout;
    icon_ = new QLabel(this);
    icon_->setObjectName("imgIcon");
    icon_->setPixmap(iconPixmap(request_.icon, this));
    icon_->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    icon_->setMinimumWidth(twipsToPixels(570, this));
    top->addWidget(icon_, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    prompt_ = new QLabel(this);
    prompt_->setObjectName("Prompt");
    prompt_->setTextFormat(Qt::PlainText);
    prompt_->setFont(boxFixedFont(9.75));
    // The core has cut the prompt into lines of at most 80 characters.
    prompt_->setText(qtStr(request_.prompt));
    prompt_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    prompt_->setTextInteractionFlags(Qt::NoTextInteraction);
    QFontMetrics fm(prompt_->font());
    prompt_->setMinimumWidth(fm.horizontalAdvance(QString(60, 'M')));
    column->addWidget(prompt_);

    if (input) {
        field_ = new EntryField(*fieldRefusals_, this);
        field_->setObjectName("txtQuery");
        field_->setFont(boxFixedFont(9.75));
        FieldFormat format;
        format.code = input->formatCode;
        format.length = std::min(input->fieldLength, 70);
        format.decimals = input->decimals;
        field_->setFieldFormat(format);
        field_->setCaretSizes(14, 1, 7);
        field_->setText(qtStr(input->defaultText));
        field_->setCursorPosition(0);
        column->addSpacing(twipsToPixels(200, this));
        column->addWidget(field_);
        connect(field_, &EntryField::enterAccepted, this, [this] {
            const bool okayOnButton1 = !request_.captions[0].empty() && request_.captions[0] == okayCaption_;
            if (okayOnButton1 && !field_->text().trimmed().isEmpty()) press(1);
        });
    }
    top->addLayout(column, 1);
    outer->addLayout(top, 1);
    outer->addSpacing(twipsToPixels(200, this));

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    // Left to right: 4, 3, 2, 1, cancel. A question that shows "&No" alone
    // has "&Yes" as its cancel button: the two change places, so "&Yes"
    // stands left of "&No" in every yes/no question, as in those that show
    // "&Yes" alone.
    for (int k = 4; k >= 0; --k) {
        int slot = (k == 0) ? 0 : k;
        buttons_[slot] = makeButton(this);
        buttons_[slot]->setObjectName(slot == 0 ? QStringLiteral("Cancel") : QStringLiteral("Button%1").arg(slot));
    }
    const bool yesNoSwapped = !yesCaption_.empty() && request_.cancelCaption == yesCaption_ &&
                              request_.captions[0] == noCaption_ && request_.captions[1].empty() &&
                              request_.captions[2].empty() && request_.captions[3].empty();
    const std::vector<int> order = yesNoSwapped ? std::vector<int>{4, 3, 2, 0, 1} : std::vector<int>{4, 3, 2, 1, 0};
    for (int k : order) row->addWidget(buttons_[k]);
    outer->addLayout(row);

    for (int k = 1; k <= 4; ++k) {
        const std::string& c = request_.captions[k - 1];
        buttons_[k]->setText(qtStr(c));
        buttons_[k]->setVisible(!c.empty());
        connect(buttons_[k], &QPushButton::clicked, this, [this, k] { press(k); });
    }
    buttons_[0]->setText(qtStr(request_.cancelCaption));
    buttons_[0]->setVisible(!request_.cancelCaption.empty());
    connect(buttons_[0], &QPushButton::clicked, this, [this] { press(0); });

    // The tab order follows the row, left to right, after the field.
    QWidget* prev = field_;
    for (int k : order) {
        if (prev) setTabOrder(prev, buttons_[k]);
        prev = buttons_[k];
    }

    QPushButton* def = nullptr;
    if (request_.defaultButton >= 0 && request_.defaultButton <= 4 &&
        buttons_[request_.defaultButton]->isVisibleTo(this))
        def = buttons_[request_.defaultButton];
    if (def) {
        def->setDefault(true);
        def->setFocus();
    }
    if (field_) field_->setFocus();
    (void)texts;
    setSizeGripEnabled(false);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void frmQueryBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    fitToScreen();
}

void frmQueryBox::fitToScreen() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen || !prompt_) return;
    const QRect room = screen->availableGeometry();
    // The window manager's frame is not known before the box is up: an
    // allowance stands for it.
    const int frame = std::max(0, frameGeometry().width() - geometry().width());
    const int allowance = std::max(frame, 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) + 8);
    layout()->activate();
    const int excess = sizeHint().width() + allowance - room.width();
    if (excess > 0) {
        const int width =
            std::max(prompt_->fontMetrics().averageCharWidth() * 10, prompt_->sizeHint().width() - excess);
        prompt_->setWordWrap(true);
        prompt_->setMinimumWidth(0);
        prompt_->setFixedWidth(width);
        prompt_->setMinimumHeight(prompt_->heightForWidth(width));
        layout()->activate();
        adjustSize();
    }
    // Inside the free area, the frame with it.
    const QRect outer =
        frameGeometry().width() > width() ? frameGeometry() : geometry().adjusted(0, 0, allowance, allowance);
    int x = outer.left(), y = outer.top();
    x = std::clamp(x, room.left(), std::max(room.left(), room.right() + 1 - outer.width()));
    y = std::clamp(y, room.top(), std::max(room.top(), room.bottom() + 1 - outer.height()));
    if (x != outer.left() || y != outer.top()) move(pos() + QPoint(x - outer.left(), y - outer.top()));
}

std::string frmQueryBox::fieldText() const {
    return field_ ? field_->fieldText() : std::string();
}

int frmQueryBox::overtypeMode() const {
    return field_ ? field_->overtypeMode() : -1;
}

void frmQueryBox::press(int k) {
    answer_ = k;
    done(k == 0 ? QDialog::Rejected : QDialog::Accepted);
}

int frmQueryBox::closeAnswer() const {
    return safeAnswer(request_, yesCaption_, noCaption_);
}

void frmQueryBox::reject() {
    // Esc and a closed box answer the box's safe choice: its "No", else the
    // cancel button, never a button that acts.
    press(closeAnswer());
}

void frmQueryBox::closeEvent(QCloseEvent* event) {
    // The window system's close (Alt+F4) answers as Esc does.
    if (isVisible()) {
        press(closeAnswer());
        event->accept();
        return;
    }
    QDialog::closeEvent(event);
}

void frmQueryBox::keyPressEvent(QKeyEvent* event) {
    // A caption's hot key letter alone presses its button, as in the
    // operator's other boxes, while the focus is not in the entry field
    // (there the letter is typed). Alt+letter works everywhere through the
    // buttons' own mnemonics.
    const QString typed = event->text();
    const auto mods = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (mods == Qt::NoModifier && typed.size() == 1 && typed[0].isLetterOrNumber() && !(field_ && field_->hasFocus())) {
        const QChar letter = typed[0].toLower();
        for (int k : {1, 2, 3, 4, 0}) {
            QPushButton* b = buttons_[k];
            if (b->isVisibleTo(this) && b->isEnabled() && hotKeyOf(b->text()) == letter) {
                press(k);
                event->accept();
                return;
            }
        }
    }
    QDialog::keyPressEvent(event);
}

// ---- frmQueryList ----

frmQueryList::frmQueryList(const std::string& prompt, const std::vector<std::string>& choices, int defaultIndex,
                           const BoxTexts& texts, QWidget* owner)
    : QDialog(owner) {
    setObjectName("frmQueryList");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(qtStr(texts.queryTitle));
    setModal(true);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(twipsToPixels(90, this), twipsToPixels(120, this), twipsToPixels(150, this),
                             twipsToPixels(150, this));
    auto* icon = new QLabel(this);
    icon->setObjectName("ImageIcon");
    icon->setPixmap(iconPixmap(BoxIcon::Query, this));
    icon->setAlignment(Qt::AlignTop);
    grid->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);

    auto* label = new QLabel(qtStr(prompt), this);
    label->setObjectName("Prompt");
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(boxFixedFont(9.75));
    label->setMinimumWidth(twipsToPixels(3300, this));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(label, 0, 1, 2, 1);

    choices_ = new QComboBox(this);
    choices_->setObjectName("Choices");
    choices_->setEditable(false);
    choices_->setFont(boxFixedFont(9.75));
    choices_->setMinimumWidth(twipsToPixels(3800, this));
    for (const auto& c : choices) choices_->addItem(qtStr(c));
    choices_->setCurrentIndex(defaultIndex > 0 && defaultIndex <= static_cast<int>(choices.size()) ? defaultIndex - 1
                                                                                                   : -1);
    grid->addWidget(choices_, 0, 2, 1, 2);

    okay_ = new QPushButton(qtStr(texts.okay), this);
    okay_->setObjectName("Okay");
    cancel_ = new QPushButton(qtStr(texts.cancel), this);
    cancel_->setObjectName("Cnacel");
    // Enter presses the focused button; Okay where the list has the focus.
    okay_->setAutoDefault(true);
    cancel_->setAutoDefault(true);
    okay_->setDefault(true);
    grid->addWidget(okay_, 1, 2);
    grid->addWidget(cancel_, 1, 3);
    grid->setColumnStretch(1, 1);

    connect(okay_, &QPushButton::clicked, this, [this] {
        choice_ = choices_->currentIndex() >= 0 ? choices_->currentText().toStdString() : std::string();
        done(QDialog::Accepted);
    });
    connect(cancel_, &QPushButton::clicked, this, &frmQueryList::reject);
    choices_->setFocus();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void frmQueryList::reject() {
    choice_.reset();
    done(QDialog::Rejected);
}

// ---- frmFlashMsg ----

frmFlashMsg::frmFlashMsg(const FlashRequest& request, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | (owner ? Qt::WindowFlags() : Qt::WindowStaysOnTopHint)) {
    setObjectName("frmFlashMsg");
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 224, 192));
    pal.setColor(QPalette::WindowText, QColor(0, 0, 255));
    setPalette(pal);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, twipsToPixels(150, this));
    v->setSpacing(0);

    auto* head = new QWidget(this);
    head->setObjectName("head");
    head->setAutoFillBackground(true);
    QPalette hp = head->palette();
    hp.setColor(QPalette::Window, QColor(255, 0, 0));
    head->setPalette(hp);
    auto* h = new QHBoxLayout(head);
    h->setContentsMargins(4, 2, 4, 2);
    title_ = new QLabel(qtStr(request.title), head);
    title_->setObjectName("lblCaption");
    title_->setTextFormat(Qt::PlainText);
    title_->setAlignment(Qt::AlignCenter);
    title_->setFont(boxFixedFont(12, true));
    QPalette tp = title_->palette();
    tp.setColor(QPalette::WindowText, QColor(0, 0, 255));
    title_->setPalette(tp);
    exit_ = new QPushButton(QStringLiteral("X"), head);
    exit_->setObjectName("cmdExit");
    exit_->setFont(boxFixedFont(8.25, true));
    exit_->setFocusPolicy(Qt::NoFocus);
    int side = std::max(twipsToPixels(250, this), QFontMetrics(exit_->font()).height() + 6);
    exit_->setFixedSize(side, side);
    h->addSpacing(side);
    h->addWidget(title_, 1);
    h->addWidget(exit_);
    v->addWidget(head);
    v->addSpacing(twipsToPixels(120, this));

    const QFont lineFont = boxFixedFont(8.25);
    Qt::Alignment align = Qt::AlignLeft;
    if (request.alignment == 'C') align = Qt::AlignHCenter;
    if (request.alignment == 'R') align = Qt::AlignRight;
    QFontMetrics fm(lineFont);
    const int lineWidth = fm.horizontalAdvance(QString(66, 'M'));
    for (size_t j = 0; j < request.lines.size(); ++j) {
        auto* l = new QLabel(qtStr(request.lines[j]), this);
        l->setObjectName(QStringLiteral("lblMsg%1").arg(j + 1));
        l->setTextFormat(Qt::PlainText);
        l->setFont(lineFont);
        QPalette lp = l->palette();
        lp.setColor(QPalette::WindowText, QColor(0, 0, 255));
        l->setPalette(lp);
        l->setAlignment(align | Qt::AlignVCenter);
        l->setMinimumWidth(lineWidth);
        l->setContentsMargins(twipsToPixels(120, this), 0, twipsToPixels(120, this), 0);
        // One line every 300 twips, as the box is drawn.
        l->setMinimumHeight(twipsToPixels(300, this));
        v->addWidget(l);
        lines_.push_back(l);
    }
    // The box is 300 twips a line and 600 more high; room its own parts do
    // not take stays empty under the last line.
    const int designHeight = twipsToPixels(flashBoxHeight(static_cast<int>(request.lines.size())), this);
    const int missing = designHeight - v->sizeHint().height();
    if (missing > 0) v->addSpacing(missing);
    connect(exit_, &QPushButton::clicked, this, [this] {
        emit closedByOperator();
        close();
    });
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void frmFlashMsg::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // The box has no window frame of its own: a dialog border drawn here.
    QPainter p(this);
    p.setPen(QPen(QColor(128, 48, 0), 2));
    p.drawRect(rect().adjusted(1, 1, -1, -1));
}

void frmFlashMsg::placeOver(const QWidget* owner, int topOffset) {
    adjustSize();
    if (!owner) {
        if (QScreen* s = QGuiApplication::primaryScreen()) {
            QRect r = s->availableGeometry();
            if (topOffset >= FlashAtFoot)
                move(r.right() + 1 - width(), r.bottom() + 1 - height());
            else
                move(r.left() + (r.width() - width()) / 2, r.top() + twipsToPixels(topOffset, this));
        }
        return;
    }
    QRect g = owner->frameGeometry();
    if (topOffset >= FlashAtFoot) {
        move(g.right() + 1 - frameGeometry().width(), g.bottom() + 1 - frameGeometry().height());
        return;
    }
    move(g.left() + (g.width() - width()) / 2, g.top() + twipsToPixels(topOffset, owner));
}

// ---- frmWarning ----

frmWarning::frmWarning(QWidget* owner) : QWidget(owner, Qt::Tool | Qt::WindowCloseButtonHint | Qt::WindowTitleHint) {
    setObjectName("frmWarning");
    setWindowTitle(QStringLiteral("Warning"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 192, 192));
    setPalette(pal);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(twipsToPixels(120, this), twipsToPixels(120, this), twipsToPixels(120, this),
                          twipsToPixels(120, this));
    label_ = new QLabel(this);
    label_->setObjectName("lblWarning");
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    QFont f = label_->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    label_->setFont(f);
    QPalette lp = label_->palette();
    lp.setColor(QPalette::WindowText, QColor(255, 0, 0));
    label_->setPalette(lp);
    label_->setAlignment(Qt::AlignCenter);
    v->addWidget(label_);
    setMinimumSize(twipsToPixels(4365, this), twipsToPixels(1470, this));
}

void frmWarning::placeAtFoot(const QWidget* owner) {
    if (!owner) return;
    // As wide as the window, so a long text takes few lines, and set on
    // the window's foot at the left, over the timing keys' legend: the box
    // hides neither the board switch nor a course row the operator times by.
    const QRect g = owner->frameGeometry();
    const int w = std::max(minimumWidth(), g.width());
    if (width() != w) {
        resize(w, height());
        fitText();
    }
    const QRect f = frameGeometry();
    move(g.left(), g.bottom() + 1 - f.height());
}

void frmWarning::setText(const std::string& text) {
    label_->setText(qtStr(text));
    fitText();
}

void frmWarning::fitText() {
    // The wrapped lines need more height at the box's width than the label's
    // own size hint gives: the box grows to hold them all, so neither the
    // first line (the board) nor the last (the system's words) is cut off.
    QLayout* l = layout();
    l->activate();
    const int w = std::max(width(), minimumWidth());
    int h = std::max(l->hasHeightForWidth() ? l->totalHeightForWidth(w) : l->totalSizeHint().height(), minimumHeight());
    // The layout's estimate may fall a line short: grown until the label
    // holds the text as its font wraps it.
    for (int i = 0; i < 8; ++i) {
        resize(w, h);
        l->setGeometry(rect());
        const QRect inside = label_->contentsRect();
        const int need = QFontMetrics(label_->font())
                             .boundingRect(QRect(0, 0, inside.width(), 1 << 20),
                                           static_cast<int>(label_->alignment()) | Qt::TextWordWrap, label_->text())
                             .height();
        if (inside.height() >= need) break;
        h += need - inside.height();
    }
}

// ---- frmLongMsg ----

frmLongMsg::frmLongMsg(const std::vector<std::string>& lines, const BoxTexts& texts, QWidget* owner) : QDialog(owner) {
    setObjectName("frmLongMsg");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Racer Statistics"));
    setModal(true);
    const QFont font = boxFixedFont(8.25, true);
    setFont(font);
    auto* v = new QVBoxLayout(this);
    list_ = new QListWidget(this);
    list_->setObjectName("lstRacer");
    list_->setFont(font);
    for (const auto& l : lines) list_->addItem(qtStr(l));
    QFontMetrics fm(font);
    list_->setMinimumSize(fm.horizontalAdvance(QString(82, 'M')), fm.height() * 18);
    v->addWidget(list_, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    const std::string captions[3] = {texts.cancel, texts.finish, texts.next};
    const char* names[3] = {"cmdCan", "cmdFini", "cmdNext"};
    for (int a : {2, 1, 0}) {
        buttons_[a] = new QPushButton(qtStr(captions[a]), this);
        buttons_[a]->setObjectName(names[a]);
        // Enter presses the focused button, Next where the list has the focus.
        buttons_[a]->setAutoDefault(true);
        buttons_[a]->setMinimumWidth(twipsToPixels(1215, this));
        row->addWidget(buttons_[a]);
        connect(buttons_[a], &QPushButton::clicked, this, [this, a] {
            answer_ = a;
            done(a == 0 ? QDialog::Rejected : QDialog::Accepted);
        });
    }
    v->addLayout(row);
    buttons_[2]->setDefault(true);
}

void frmLongMsg::reject() {
    answer_ = 0;
    done(QDialog::Rejected);
}

}  // namespace vexal
