#pragma once

#include <QStringList>
#include <QWidget>

#include <memory>

class QLabel;
class QProgressBar;
class QTimer;
class TdmUpdater;

// The progress text: the base text when the text is empty or has grown past 50 characters,
// else one more dot.
QString NextProgressText(const QString &aCurrent, const QString &aBase);

// The updater's window: a fixed, frameless window with the versions and a moving progress text.
// Its first showing runs the whole update (the update client downloads, unpacks and has the update
// service install the new version); the window stays painted through the client's events.
class TfrmMain : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmMain)

public:
    // aArguments: the program's path, its installed version, its folder on the update server and
    // a caption; missing ones read as empty.
    explicit TfrmMain(const QStringList &aArguments, QWidget *aParent = nullptr);
    ~TfrmMain() override;

    // How the run ended: 0 when nothing failed.
    int ExitCode() const { return FExitCode; }

    void BeginUpdateDownload();
    void UpdateDownload();
    void ServiceListen();

signals:
    // The run is over; the program ends.
    void Finished();

protected:
    void showEvent(QShowEvent *aEvent) override;

private:
    void FormActivate();
    void RunUpdate();
    QString Argument(int aPosition) const;
    void AddProgress(const QString &aBase);

    QStringList FArguments;
    bool fStart = true;
    int FExitCode = 0;
    std::unique_ptr<TdmUpdater> FUpdater;
    QLabel *Image1;
    QLabel *lblProgramKind;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QProgressBar *ProgressBar1;
    QLabel *Label4;
    QTimer *Timer1;
};
