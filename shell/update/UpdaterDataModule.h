#pragma once

#include "shell/update/UpdateFtp.h"
#include "shell/update/UpdateInfoFile.h"

#include <QDeadlineTimer>
#include <QString>

#include <functional>

// Which program the update client works in: the main program only checks and hands an update to
// the updater; the updater downloads, unpacks and has the update service install it.
enum class TUpdaterRole
{
    MainProgram,
    Updater,
};

// How StartUpdate ended; the caller decides whether its program ends.
enum class TUpdateStart
{
    NoUpdate,           // nothing offered (or no longer offered)
    ServiceUnreachable, // main program: the message was shown; the program goes on
    UpdaterStarted,     // main program: the updater runs; the program must end now
    SetupMissing,       // updater: the setup file is not on the server (or did not arrive)
    SetupStarted,       // updater without the service: the setup program runs; end
    Installed,          // updater: the service reported the end; the updated program was started
    Failed,             // updater: the service dialogue failed; the message was shown; end
};

// The update client: asks the update server (FTP) for a newer version of the program for the
// company's folder, and carries the update out (hand-over to the updater, or download, unpacking
// and the update service's dialogue). GUI thread only; the download and the service polls call the
// events below, so the window showing progress is painted meanwhile.
class TdmUpdater
{
public:
    // aProgramDir: where "params.xni" and the updater are found (the program's folder).
    TdmUpdater(TUpdaterRole aRole, const QString &aProgramDir);
    TdmUpdater(const TdmUpdater &) = delete;
    TdmUpdater &operator=(const TdmUpdater &) = delete;

    const QString &CurrentProductVersion() const { return FCurrentProductVersion; }
    void SetCurrentProductVersion(const QString &aValue) { FCurrentProductVersion = aValue; }
    // The version offered by the server: empty when none (or the server could not be asked);
    // asked once per instance when the server answered.
    QString NewProductVersion();
    const QString &Directory() const { return FDirectory; }
    void SetDirectory(const QString &aValue) { FDirectory = aValue; }
    // Any version other than the running one counts, older ones too: operators roll back that way.
    bool IsUpdateAvailable();
    bool ServiceUpdateExecute() const { return FServiceUpdateExecute; }
    void SetServiceUpdateExecute(bool aValue) { FServiceUpdateExecute = aValue; }
    const QString &UpdateExeName() const { return FUpdateExeName; }
    // The program to update (full path); also names the information and setup files after it.
    void SetUpdateExeName(const QString &aValue);
    const QString &InfoFileName() const { return FInfoFileName; }
    const QString &SetupFileName() const { return FSetupFileName; }
    int FilesCount() const { return FFilesCount; }
    bool Unzip() const { return FUnzip; }
    // The folder the archive was unpacked into, with a trailing "/"; empty when nothing was.
    const QString &UnzipFolder() const { return FUnzipFolder; }
    // Where the service is reached (127.0.0.1).
    quint16 ServicePort() const { return FServicePort; }
    void SetServicePort(quint16 aValue) { FServicePort = aValue; }
    // Talks to the update server only until aDeadline (the main program's check at start-up).
    void SetDeadline(const QDeadlineTimer &aDeadline) { FDeadline = aDeadline; }

    // The progress seam: the updater's window (and a splash) connects here.
    std::function<void(qint64 aTotal)> OnBeginUpdateDownload;
    std::function<void(qint64 aDone)> OnUpdateDownload;
    std::function<void()> OnEndUpdateDownload;
    std::function<void()> OnServiceListen;

    // Carries the update out when one is available (see TUpdateStart). Failures of the download
    // road (update server, checksum, archive) raise; the updater reports them.
    TUpdateStart StartUpdate();

private:
    TUpdateStart HandToUpdater();
    TUpdateStart DownloadAndInstall();
    TUpdateStart RunServiceDialogue();
    TUpdateFtp NewFtp() const;
    void Unpack(const QString &aArchive);

    TUpdaterRole FRole;
    QString FProgramDir;
    TUpdateFtpAccount FAccount;
    QString FCurrentProductVersion;
    QString FNewProductVersion = QStringLiteral("-1");
    QString FDirectory;
    bool FServiceUpdateExecute = false;
    QString FUpdateExeName;
    QString FInfoFileName;
    QString FSetupFileName;
    int FFilesCount = 1;
    bool FUnzip = false;
    QString FChecksum;
    QString FUnzipFolder;
    quint16 FServicePort;
    QDeadlineTimer FDeadline{QDeadlineTimer::Forever};
};

// The messages of the update.
inline const QString UpdateErrorMessage = QStringLiteral("Błąd podczas próby aktualizacji programu!");
inline const QString UpdateServiceUnreachableMessage =
    QStringLiteral("Błąd podczas próby aktualizacji programu!\r\nNie można połaczyć się z usługą aktualizacji.");
