#include "shell/main/Splash.h"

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

#include <cstring>

TfrmSplash::TfrmSplash(QWidget *aParent)
    : QWidget(aParent, Qt::SplashScreen | Qt::FramelessWindowHint), FVersion(new QLabel(this)), FInfo(new QLabel(this)),
      FProgress(new QProgressBar(this)), FTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(640, 480);
    FVersion->setObjectName(QStringLiteral("lblVersion"));
    FVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FInfo->setObjectName(QStringLiteral("Label1"));
    QFont info(QStringLiteral("Tahoma"));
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

QImage TfrmSplash::Background() const
{
    // The gradient's colours change by one step every dozen pixels or so: worked out at an eighth
    // of the size and each small pixel spread over a square of eight by eight, it looks the same
    // and costs a fraction of the per-pixel gradient (which the paint engine would otherwise spread
    // over new threads) or of a scaled drawing of the small picture.
    constexpr int Reduction = 8;
    const QSize full = size();
    const QSize small((full.width() + Reduction - 1) / Reduction, (full.height() + Reduction - 1) / Reduction);
    QImage smallImage(small, QImage::Format_RGB32);
    QPainter smallPainter(&smallImage);
    QLinearGradient gradient(QPointF(0, 0), QPointF(small.width(), small.height()));
    gradient.setColorAt(0, QColor(0x1F, 0x4E, 0x79));
    gradient.setColorAt(1, QColor(0x2E, 0x8B, 0x57));
    smallPainter.fillRect(smallImage.rect(), gradient);
    smallPainter.end();

    QImage image(full, QImage::Format_RGB32);
    const auto lineBytes = static_cast<std::size_t>(full.width()) * sizeof(QRgb);
    for (int y = 0; y < full.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        if (y % Reduction != 0) {
            std::memcpy(line, image.constScanLine(y - 1), lineBytes);
            continue;
        }
        const auto *from = reinterpret_cast<const QRgb *>(smallImage.constScanLine(y / Reduction));
        for (int x = 0; x < full.width(); ++x)
            line[x] = from[x / Reduction];
    }
    return image;
}

void TfrmSplash::paintEvent(QPaintEvent *aEvent)
{
    // The picture filling the form: drawn, so the program carries no image file of its own; made
    // once per size. Only what needs it is repainted: a label's new text repaints the label's
    // strip, not the whole form.
    if (FBackground.size() != size())
        FBackground = Background();
    QPainter painter(this);
    painter.drawImage(aEvent->rect(), FBackground, aEvent->rect());
}
