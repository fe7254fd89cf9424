/*
 * Shows a small fixed window and runs one program update from inside it. The first showing queues
 * FormActivate, which calls RunUpdate and then emits Finished, when the exit code is already set.
 * RunUpdate drives a TdmUpdater directly from the event loop's call, so that loop stands still
 * until it returns. Meanwhile the updater's callbacks reach BeginUpdateDownload, UpdateDownload
 * and ServiceListen, which repaint the window at once.
 */
#include "update/updater/Main.h"

#include "core/config/AppEnvironment.h"
#include "core/util/UserMessages.h"
#include "core/widgets/InterfaceFont.h"
#include "shell/update/UpdaterDataModule.h"

#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

namespace {

constexpr int MaxProgressLength = 50;
const QString DownloadBase = QStringLiteral("Pobieram aktualizację...");
const QString ServiceBase = QStringLiteral("Aktualizuję...");

QLabel *NewLabel(QWidget *aParent, const char *aName, int aLeft, int aTop)
{
    auto *label = new QLabel(aParent);
    label->setObjectName(QLatin1String(aName));
    label->move(aLeft, aTop);
    label->resize(580, 17);
    return label;
}

QPixmap Background(const QSize &aSize)
{
    QPixmap pixmap(aSize);
    QPainter painter(&pixmap);
    QLinearGradient gradient(0, 0, 0, aSize.height());
    gradient.setColorAt(0, QColor(0xF4, 0xF6, 0xF9));
    gradient.setColorAt(1, QColor(0xD9, 0xDF, 0xE8));
    painter.fillRect(pixmap.rect(), gradient);
    painter.setPen(QColor(0xA0, 0xA8, 0xB4));
    // A one-pixel pen draws one pixel past the rectangle's width and height, so the rectangle is
    // shrunk by one to keep the right and bottom edges inside the pixmap.
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return pixmap;
}

} // namespace

// The length is tested before the dot is added, so a text of exactly 50 still grows. The
// 24-character download base gains 27 dots to reach 51, and the next call starts over.
QString NextProgressText(const QString &aCurrent, const QString &aBase)
{
    if (aCurrent.isEmpty() || aCurrent.size() > MaxProgressLength)
        return aBase;
    return aCurrent + QLatin1Char('.');
}

TfrmMain::TfrmMain(const QStringList &aArguments, QWidget *aParent)
    : QWidget(aParent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool), FArguments(aArguments)
{
    setObjectName(QStringLiteral("frmMain"));
    setFixedSize(640, 480);
    QFont font = InterfaceFont();
    font.setPixelSize(11);
    setFont(font);

    // Created before the other children, so it lies beneath them in the stacking order.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());
    Image1->setScaledContents(true);
    Image1->setPixmap(Background(size()));

    lblProgramKind = new QLabel(this);
    lblProgramKind->setObjectName(QStringLiteral("lblProgramKind"));
    lblProgramKind->setGeometry(192, 162, 194, 19);
    lblProgramKind->setAlignment(Qt::AlignCenter);
    QFont kindFont = font;
    kindFont.setBold(true);
    kindFont.setPixelSize(13);
    lblProgramKind->setFont(kindFont);
    lblProgramKind->setStyleSheet(QStringLiteral("color: #666666;"));

    Label1 = NewLabel(this, "Label1", 22, 183);
    Label2 = NewLabel(this, "Label2", 22, 202);
    Label3 = NewLabel(this, "Label3", 22, 221);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(22, 241, 580, 20);
    ProgressBar1->setRange(0, 0); // endless movement only
    ProgressBar1->setTextVisible(false);
    Label4 = NewLabel(this, "Label4", 22, 272);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(10);
    connect(Timer1, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    Timer1->start();

    // On a 1920x1080 screen starting at 0,0 the centres are 959,539 and 319,239, which puts the
    // window at 640,300. Without a primary screen it is not moved.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Defined here because the header only forward-declares TdmUpdater, and unique_ptr needs the
// complete type to delete it.
TfrmMain::~TfrmMain() = default;

// Position 0 is the updater's own path, as main passes the whole argument list; value() gives an
// empty string past the end.
QString TfrmMain::Argument(int aPosition) const
{
    return FArguments.value(aPosition);
}

void TfrmMain::showEvent(QShowEvent *aEvent)
{
    QWidget::showEvent(aEvent);
    // Once the window is on screen: the first showing starts the work.
    QTimer::singleShot(0, this, &TfrmMain::FormActivate);
}

void TfrmMain::FormActivate()
{
    if (!fStart)
        return;
    // Cleared before the work, since the callbacks process events and a second showing could
    // otherwise start a nested run.
    fStart = false;
    RunUpdate();
    emit Finished();
}

void TfrmMain::RunUpdate()
{
    try {
        FUpdater = std::make_unique<TdmUpdater>(TUpdaterRole::Updater, ProgramDir());
        lblProgramKind->setText(Argument(4));
        FUpdater->SetServiceUpdateExecute(true);
        FUpdater->SetUpdateExeName(Argument(1));
        Label1->setText(QStringLiteral("Aktualizuję aplikację..."));
        FUpdater->SetCurrentProductVersion(Argument(2));
        Label2->setText(QStringLiteral("Aktualna wersja: ") + Argument(2));
        FUpdater->SetDirectory(Argument(3));
        repaint();
        // With no update available nothing is started and the exit code stays 0.
        if (FUpdater->IsUpdateAvailable()) {
            Label3->setText(QStringLiteral("Nowa wersja: ") + FUpdater->NewProductVersion());
            repaint();
            FUpdater->OnBeginUpdateDownload = [this](qint64) { BeginUpdateDownload(); };
            FUpdater->OnUpdateDownload = [this](qint64) { UpdateDownload(); };
            FUpdater->OnServiceListen = [this]() { ServiceListen(); };
            const TUpdateStart outcome = FUpdater->StartUpdate();
            FExitCode = outcome == TUpdateStart::Failed ? 1 : 0;
        }
    } catch (const std::exception &) {
        UserMessages().ShowError(UpdateErrorMessage);
        FExitCode = 1;
    }
    // Reached after a caught exception too, so the updater and its callbacks, which hold this
    // window, are gone before Finished is emitted.
    FUpdater.reset();
}

void TfrmMain::AddProgress(const QString &aBase)
{
    // aBase counts only when the text starts over; otherwise the shown text just gets longer.
    Label4->setText(NextProgressText(Label4->text(), aBase));
    repaint();
}

void TfrmMain::BeginUpdateDownload()
{
    repaint();
    QCoreApplication::processEvents();
}

void TfrmMain::UpdateDownload()
{
    AddProgress(DownloadBase);
}

void TfrmMain::ServiceListen()
{
    AddProgress(ServiceBase);
    // Lets timers and window events through while StartUpdate has not yet returned.
    QCoreApplication::processEvents();
}
