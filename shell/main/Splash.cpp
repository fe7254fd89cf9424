#include "shell/main/Splash.h"

#include "core/widgets/InterfaceFont.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPalette>
#include <QPaintEvent>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

TfrmSplash::TfrmSplash(QWidget *aParent)
    : QWidget(aParent, Qt::SplashScreen | Qt::FramelessWindowHint), FVersion(new QLabel(this)), FInfo(new QLabel(this)),
      FProgress(new QProgressBar(this)), FTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The paint event covers the whole form: no background filled under it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(640, 480);
    FVersion->setObjectName(QStringLiteral("lblVersion"));
    FVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FInfo->setObjectName(QStringLiteral("Label1"));
    QFont info = InterfaceFont();
    info.setPixelSize(16);
    FInfo->setFont(info);
    FProgress->setObjectName(QStringLiteral("ProgressBar1"));
    FProgress->setTextVisible(false);
    auto *title = new QLabel(QStringLiteral("VELTO - Tessmira"), this);
    QFont big = title->font();
    big.setPixelSize(40);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    // White text through the palette: a style sheet would bring Qt's whole style sheet machinery
    // (its parser, rules and a style of its own per label) into the start for one colour.
    QPalette white = palette();
    white.setColor(QPalette::WindowText, Qt::white);
    for (QLabel *label : {FVersion, FInfo, title})
        label->setPalette(white);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 24);
    layout->addWidget(FVersion);
    layout->addStretch(1);
    layout->addWidget(title);
    layout->addStretch(1);
    layout->addWidget(FInfo);
    layout->addWidget(FProgress);
    FTimer->setObjectName(QStringLiteral("Timer1"));
    FTimer->setInterval(30);
    connect(FTimer, &QTimer::timeout, this, qOverload<>(&QWidget::repaint));
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TfrmSplash::SetProductVersion(const QString &aValue)
{
    FProductVersion = aValue;
    FVersion->setText(QStringLiteral("wersja: ") + aValue);
    // At once, as the program is busy and runs no events meanwhile; only the label's own strip,
    // not the whole form again.
    FVersion->repaint();
}

QString TfrmSplash::InfoText() const
{
    return FInfo->text();
}

void TfrmSplash::SetInfoText(const QString &aValue)
{
    FInfo->setText(aValue);
    // At once, as above.
    FInfo->repaint();
}

void TfrmSplash::showEvent(QShowEvent *aEvent)
{
    FTimer->start();
    QWidget::showEvent(aEvent);
}

void TfrmSplash::hideEvent(QHideEvent *aEvent)
{
    FTimer->stop();
    QWidget::hideEvent(aEvent);
}

namespace {

// The gradient's colours change by one step every dozen pixels or so: worked out at an eighth of
// the size and each small pixel spread over a square of eight by eight, it looks the same and costs
// a fraction of the per-pixel gradient (which the paint engine would otherwise spread over new
// threads) or of a scaled drawing of the small picture.
constexpr int Reduction = 8;

} // namespace

QImage TfrmSplash::Gradient() const
{
    const QSize full = size();
    QImage image(QSize((full.width() + Reduction - 1) / Reduction, (full.height() + Reduction - 1) / Reduction),
                 QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(QPointF(0, 0), QPointF(image.width(), image.height()));
    gradient.setColorAt(0, QColor(0x1F, 0x4E, 0x79));
    gradient.setColorAt(1, QColor(0x2E, 0x8B, 0x57));
    painter.fillRect(image.rect(), gradient);
    return image;
}

void TfrmSplash::paintEvent(QPaintEvent *aEvent)
{
    // The picture filling the form: drawn, so the program carries no image file of its own. It is
    // spread band by band through one band's buffer of the form's width, never as a whole picture
    // of the form's size beside the window's own (a megabyte more to fault in, fill and copy at
    // every start). Only what needs it is repainted: a label's new text repaints the label's
    // strip, not the whole form. The form is opaque: Qt fills no background under it first.
    constexpr int BandLines = 4 * Reduction;
    const QSize gridSize((width() + Reduction - 1) / Reduction, (height() + Reduction - 1) / Reduction);
    if (FGradient.size() != gridSize)
        FGradient = Gradient();
    const QRect area = aEvent->rect() & rect();
    if (area.isEmpty())
        return;
    const int formWidth = width();
    QImage band(formWidth, BandLines, QImage::Format_RGB32);
    const auto lineBytes = static_cast<std::size_t>(formWidth) * sizeof(QRgb);
    QPainter painter(this);
    for (int top = area.top() - area.top() % Reduction; top <= area.bottom(); top += BandLines) {
        for (int y = 0; y < BandLines && top + y < height(); y += Reduction) {
            const auto *from = reinterpret_cast<const QRgb *>(FGradient.constScanLine((top + y) / Reduction));
            auto *first = reinterpret_cast<QRgb *>(band.scanLine(y));
            for (int x = 0; x < formWidth; x += Reduction)
                std::fill_n(first + x, std::min(Reduction, formWidth - x), from[x / Reduction]);
            for (int line = 1; line < Reduction; ++line)
                std::memcpy(band.scanLine(y + line), first, lineBytes);
        }
        const QRect target = QRect(0, top, formWidth, BandLines) & area;
        painter.drawImage(target.topLeft(), band, target.translated(0, -top));
    }
}
