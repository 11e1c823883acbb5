/*
 * Builds a frameless, always-on-top window from the texts in a SplashInfo and can centre it on its
 * screen. The constructor sets a fixed size and fills a framed grid with bold labels and a logo
 * painted in code. Sizes and positions are kept in twips and converted through one shared helper,
 * so both follow the screen's logical DPI.
 */
#include "shell/ui/frm_splash.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>

namespace vexal {

namespace {

constexpr int SplashWidthTwips = 7305;
constexpr int SplashHeightTwips = 4245;

// A twip is 1/1440 inch, so 96 dpi gives 15 twips per pixel. The vertical DPI serves both axes,
// and 96 stands in when there is no screen or its DPI is not positive.
double splashTwipsPerPixel(const QWidget* w) {
    const QScreen* s = w->screen();
    double dpi = s ? s->logicalDotsPerInchY() : 96.0;
    return 1440.0 / (dpi > 0 ? dpi : 96.0);
}

QLabel* boldLabel(const QString& text, double points, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    // Plain text keeps markup characters in the supplied strings from being rendered as rich text.
    l->setTextFormat(Qt::PlainText);
    QFont f("Arial");
    f.setPointSizeF(points);
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Two gates, blue and red, as the two courses of a race.
QPixmap logoPixmap(int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Takes the gate's left edge; all measures are fractions of size, so the drawing scales with
    // it.
    auto gate = [&](QColor colour, double x) {
        p.setPen(QPen(Qt::darkGray, size * 0.03));
        p.drawLine(QPointF(x, size * 0.15), QPointF(x, size * 0.9));
        p.drawLine(QPointF(x + size * 0.3, size * 0.15), QPointF(x + size * 0.3, size * 0.9));
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRect(QRectF(x, size * 0.2, size * 0.3, size * 0.3));
    };
    gate(QColor(0x30, 0x60, 0xd0), size * 0.12);
    gate(QColor(0xd0, 0x30, 0x30), size * 0.55);
    return pm;
}

}  // namespace

frmSplash::frmSplash(const SplashInfo& info, QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("frmSplash");
    double tpp = splashTwipsPerPixel(this);
    // At 15 twips per pixel this is 487 by 283 pixels.
    setFixedSize(static_cast<int>(SplashWidthTwips / tpp), static_cast<int>(SplashHeightTwips / tpp));

    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Box | QFrame::Raised);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->addWidget(frame);

    imgLogo = new QLabel(frame);
    imgLogo->setTextFormat(Qt::PlainText);
    imgLogo->setPixmap(logoPixmap(96));
    lblProductName = boldLabel(QString::fromStdString(info.productName), 32.25, frame);
    lblCompanyProduct = boldLabel(QString::fromStdString(info.company), 18, frame);
    lblPlatform = boldLabel(QString::fromStdString(info.platform), 14.25, frame);
    lblVersion = boldLabel(QString::fromStdString(info.version), 12, frame);
    lblDescription = boldLabel(QString::fromStdString(info.description), 12, frame);
    lblDescription->setAlignment(Qt::AlignCenter);
    lblDescription->setWordWrap(true);
    lblPlatform->setWordWrap(true);
    lblPlatform->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* grid = new QGridLayout(frame);
    grid->addWidget(imgLogo, 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(lblCompanyProduct, 0, 1);
    grid->addWidget(lblProductName, 1, 1);
    grid->addWidget(lblPlatform, 2, 1);
    grid->addWidget(lblVersion, 3, 1);
    grid->addWidget(lblDescription, 4, 0, 1, 2);
    // Spare height goes to the description row, keeping the rows above compact.
    grid->setRowStretch(4, 1);
}

void frmSplash::placeOnScreen() {
    const QScreen* s = screen();
    if (!s) return;
    double tpp = splashTwipsPerPixel(this);
    QRect g = s->geometry();
    double top = std::floor(g.height() * tpp / 2 - 2500);
    double left = std::floor(g.width() * tpp / 2 - 3698);
    // Adding the screen's origin keeps the window on its own monitor. A 1920x1080 screen at 96 dpi
    // gives left 10702 and top 5600 twips, so an offset of 713, 373 pixels.
    move(g.x() + static_cast<int>(left / tpp), g.y() + static_cast<int>(top / tpp));
}

}  // namespace vexal
