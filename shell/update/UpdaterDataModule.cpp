/*
 * Finds out whether an FTP server offers another version of a program and carries the update out
 * in one of two roles. StartUpdate first runs the version check, which also fills the setup name,
 * checksum and unzip flag that the later steps read. In the main program's role it then starts the
 * separate updater process; in the updater's role it downloads the setup file, compares its
 * checksum and unpacks it when told to. The result goes to the update service over a polled
 * dialogue, or is started directly as a setup program. The waits run an event loop, so window
 * events are handled in between.
 */
#include "shell/update/UpdaterDataModule.h"

#include "core/config/XniFile.h"
#include "core/util/UserMessages.h"
#include "core/util/VQWinSysUtils.h"
#include "platform/strings/StrUtils.h"
#include "shell/update/ApplicationVersionHelper.h"
#include "shell/update/UpdateArchive.h"
#include "shell/update/UpdateServiceClient.h"
#include "shell/update/UpdateSigning.h"
#include "shell/update/VersionInfo.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QTimer>
#include <QUuid>

#include <sys/stat.h>

Q_LOGGING_CATEGORY(lcUpdate, "tessaria.shell.update")

namespace {

// The main program gives up on a silent update server quickly: it checks while the user waits.
constexpr long MainProgramConnectTimeoutMs = 2000;
// The pause between two polls of the service, and the longest the updater waits for a run.
constexpr int ServicePollMs = 50;
constexpr std::chrono::minutes ServiceRunLimit{10};

QString UpdaterProgram(const QString &aProgramDir)
{
    return QDir(aProgramDir).filePath(QStringLiteral("updater"));
}

// Waits, keeping the window painted.
void PauseProcessingEvents(int aMs)
{
    // The nested loop delivers every kind of event, so timers and slots may run before this
    // returns; callers must not rely on state that such a slot could change.
    QEventLoop loop;
    QTimer::singleShot(aMs, &loop, &QEventLoop::quit);
    loop.exec();
}

// Where updates are unpacked: a folder the update service may read (it reads no user's home), made
// by the installation with the sticky bit like /tmp. TESSARIA_UPDATE_SPOOL names another; without
// one the company's data folder serves.
QString UpdateSpoolDir()
{
    const QString configured = qEnvironmentVariable("TESSARIA_UPDATE_SPOOL");
    // An empty variable counts as unset. The slash is added because Unpack appends the new
    // folder's name directly: "/data/spool" becomes "/data/spool/".
    if (!configured.isEmpty())
        return QDir(configured).absolutePath() + QLatin1Char('/');
    const QString installed = QStringLiteral("/var/spool/tessaria-update/");
    return QFileInfo(installed).isDir() ? installed : GetCompanyAppDataDir();
}

QByteArray ReadPublicKey()
{
    QFile key(UpdatePublicKeyFile());
    if (!key.open(QIODevice::ReadOnly))
        throw EUpdateManifestError(QStringLiteral("Nie można odczytać klucza podpisu aktualizacji ") + key.fileName());
    // Takes at most 65536 bytes, so a wrongly configured path to a huge file cannot fill the
    // memory.
    return key.read(64 * 1024);
}

// Answers the digest as 64 lower-case hexadecimal digits. A file that cannot be opened gives an
// empty string, which never equals a checksum that was sent, so DownloadAndInstall treats it as a
// mismatch.
QString Sha256OfFile(const QString &aFileName)
{
    QFile file(aFileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace

// In the updater's role the current version and the program's name start empty; they have to be
// set before the check, or any version the server offers would count as new.
TdmUpdater::TdmUpdater(TUpdaterRole aRole, const QString &aProgramDir)
    : FRole(aRole), FProgramDir(aProgramDir), FServicePort(UpdateServicePort())
{
    if (FRole == TUpdaterRole::MainProgram)
        FCurrentProductVersion = Trim(ApplicationVersion().DoGetString(QStringLiteral("ProductVersion")));
    // No account is built in: the installation's settings file names the server and the account.
    const QString params = QDir(FProgramDir).filePath(QStringLiteral("params.xni"));
    if (QFileInfo::exists(params)) {
        // An exception while reading is logged and goes no further, so the program still starts.
        // As long as Host is empty, NewProductVersion answers empty without opening a connection.
        try {
            const TXniFile xni(params, XniFileKey());
            const QString section = QStringLiteral("Updater");
            FAccount.Host = Trim(xni.ReadString(section, QStringLiteral("Host"), QString()));
            FAccount.UserName = xni.ReadString(section, QStringLiteral("UserName"), QString());
            FAccount.Password = xni.ReadString(section, QStringLiteral("Password"), QString());
        } catch (const std::exception &e) {
            qCWarning(lcUpdate) << "params.xni could not be read:" << e.what();
        }
    }
    SetUpdateExeName(FRole == TUpdaterRole::MainProgram ? QCoreApplication::applicationFilePath() : QString());
}

// "/opt/tessaria/desk" gives "DESK.INF" and "DESK.EXE". Call this before the first version check:
// an answer already kept is not dropped, and the setup name taken from the server's information
// file would be overwritten.
void TdmUpdater::SetUpdateExeName(const QString &aValue)
{
    FUpdateExeName = aValue;
    const QString base = QFileInfo(aValue).completeBaseName().toUpper();
    FInfoFileName = base + QStringLiteral(".INF");
    FSetupFileName = base + QStringLiteral(".EXE");
}

// The check and the download each make their own connection object, with the account and deadline
// as they stand at that moment; a later SetDeadline does not concern one already made.
TUpdateFtp TdmUpdater::NewFtp() const
{
    return TUpdateFtp(FAccount, FRole == TUpdaterRole::MainProgram ? MainProgramConnectTimeoutMs : 0, FDeadline);
}

QString TdmUpdater::NewProductVersion()
{
    // FNewProductVersion has three states: "-1" means not answered yet, empty means the server
    // answered and offers nothing, anything else is the offered version. The last two are kept for
    // the life of the object.
    if (FNewProductVersion != QLatin1String("-1"))
        return FNewProductVersion;
    if (FAccount.Host.isEmpty())
        return QString();
    try {
        TUpdateFtp ftp = NewFtp();
        const QStringList names = ftp.List(FDirectory);
        // The listing is searched without regard to case, so "desk.inf" is found for "DESK.INF";
        // the download below then uses the spelling the server listed.
        const auto listed = std::find_if(names.begin(), names.end(), [this](const QString &aName) {
            return aName.compare(FInfoFileName, Qt::CaseInsensitive) == 0;
        });
        if (listed == names.end()) {
            FNewProductVersion.clear();
            return FNewProductVersion;
        }
        const TUpdateInfo info = ParseUpdateInfo(ftp.Download(FDirectory, *listed), FSetupFileName);
        FSetupFileName = info.Setup;
        FFilesCount = info.FilesCount;
        FUnzip = info.Unzip;
        FChecksum = info.Checksum;
        // A folder unpacked for an earlier offer must not be passed on with this one.
        FUnzipFolder.clear();
        // Set last: if the download or the parsing above raises, the "-1" stays and the next call
        // asks the server again.
        FNewProductVersion = info.NewVersion;
        return FNewProductVersion;
    } catch (const std::exception &e) {
        // No update is offered and nothing is shown; the next read asks again.
        qCInfo(lcUpdate) << "update check failed:" << e.what();
        return QString();
    }
}

bool TdmUpdater::IsUpdateAvailable()
{
    const QString offered = NewProductVersion();
    return !offered.isEmpty() && offered != FCurrentProductVersion;
}

TUpdateStart TdmUpdater::StartUpdate()
{
    // Must come first, since the check fills the fields DownloadAndInstall works from. The updater
    // is a process of its own and asks the server again here.
    if (!IsUpdateAvailable())
        return TUpdateStart::NoUpdate;
    return FRole == TUpdaterRole::MainProgram ? HandToUpdater() : DownloadAndInstall();
}

TUpdateStart TdmUpdater::HandToUpdater()
{
    // Both conditions are tested before the start because the caller ends the program after
    // UpdaterStarted; trouble has to be shown while there is still a window to show it. The three
    // arguments go by position, and an empty folder name is still passed, so their number does not
    // change.
    const QString updater = UpdaterProgram(FProgramDir);
    if (!QFileInfo(updater).isExecutable() || !TUpdateServiceClient::Answers(FServicePort)) {
        UserMessages().ShowError(UpdateServiceUnreachableMessage);
        return TUpdateStart::ServiceUnreachable;
    }
    // An argument list, never a shell: paths and the folder name pass as they are.
    if (!QProcess::startDetached(updater, {FUpdateExeName, FCurrentProductVersion, FDirectory}, FProgramDir)) {
        UserMessages().ShowError(UpdateServiceUnreachableMessage);
        return TUpdateStart::ServiceUnreachable;
    }
    qCInfo(lcUpdate).noquote() << "update to" << FNewProductVersion << "handed to" << updater;
    return TUpdateStart::UpdaterStarted;
}

TUpdateStart TdmUpdater::DownloadAndInstall()
{
    TUpdateFtp ftp = NewFtp();
    const QStringList names = ftp.List(FDirectory);
    // The setup name comes from the server's information file and becomes part of a local path
    // below, so it has to pass as a plain file name before it is used. Unlike the information file
    // it must match the listing exactly, as it is requested in this spelling.
    if (!IsPlainFileName(FSetupFileName) || !names.contains(FSetupFileName, Qt::CaseSensitive))
        return TUpdateStart::SetupMissing;

    const QString setupFile = GetCompanyAppDataDir() + FSetupFileName;
    ftp.DownloadToFile(FDirectory, FSetupFileName, setupFile, OnBeginUpdateDownload, OnUpdateDownload);
    // Reached when the download returns; if it raises, this event is not sent, so a progress
    // window has to be closed by whoever catches the exception.
    if (OnEndUpdateDownload)
        OnEndUpdateDownload();
    if (!QFileInfo::exists(setupFile))
        return TUpdateStart::SetupMissing;
    // Old servers send no checksum; one that is sent must match.
    if (!FChecksum.isEmpty() && Sha256OfFile(setupFile) != FChecksum) {
        // The file is removed before raising, so a setup file that failed its checksum is not left
        // in the data folder.
        QFile::remove(setupFile);
        throw EUpdateFtpError(
            QStringLiteral("Suma kontrolna pliku aktualizacji %1 jest nieprawidłowa").arg(FSetupFileName));
    }
    WriteEventLog(QStringLiteral("updater"),
                  QStringLiteral("Instaluję wersję %1 programu %2 (z %3)")
                      .arg(FNewProductVersion, FUpdateExeName, FCurrentProductVersion),
                  EVENTLOG_INFORMATION_TYPE);
    if (FUnzip) {
        try {
            Unpack(setupFile);
        } catch (...) {
            // A refused archive leaves nothing behind.
            QFile::remove(setupFile);
            throw;
        }
    }

    // Comes after Unpack because the dialogue sends FUnzipFolder to the service.
    if (FServiceUpdateExecute)
        return RunServiceDialogue();
    QProcess::startDetached(setupFile, {QStringLiteral("/silent")});
    return TUpdateStart::SetupStarted;
}

void TdmUpdater::Unpack(const QString &aArchive)
{
    // A new UUID names each folder, and mkdir fails if the name already exists, even as a link, so
    // the folder is certain to be created here. The mode is set again by chmod because the umask
    // can take bits away from mkdir's; 0755 lets the service read while only the owner writes.
    const QString folder = UpdateSpoolDir() + QUuid::createUuid().toString(QUuid::WithBraces);
    // The service takes only a folder of the user's own that nobody else may write into; it must
    // be able to read it.
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 ||
        ::chmod(QFile::encodeName(folder).constData(), 0755) != 0)
        throw EUpdateArchiveError(QStringLiteral("Nie można utworzyć folderu ") + folder);
    // Unpacking, reading the key and verifying succeed together or the whole folder goes, partly
    // written files included.
    try {
        ExtractUpdateArchive(aArchive, folder);
        // Only an update signed by the maker goes on to the service (which checks it again).
        const TUpdateManifest manifest = VerifyUpdateFolder(folder, ReadPublicKey());
        qCInfo(lcUpdate).noquote() << "the signed update" << manifest.Version << "verified";
    } catch (...) {
        QDir(folder).removeRecursively();
        throw;
    }
    // Set only once the signature and the files have been verified, so a failed Unpack never
    // leaves a path here for the service.
    FUnzipFolder = folder + QLatin1Char('/');
}

// Names the program, then the folder, then polls with empty requests. "3" ends the run as a
// success, "0" and "-1" end it as a failure, a lost reply does the same, and any other reply means
// another poll.
TUpdateStart TdmUpdater::RunServiceDialogue()
{
    const auto fail = []() {
        UserMessages().ShowError(UpdateErrorMessage);
        return TUpdateStart::Failed;
    };
    TUpdateServiceClient service(FServicePort);
    if (!service.Connect())
        return fail();
    if (!service.Request(QStringLiteral("filename=") + FUpdateExeName) ||
        !service.Request(QStringLiteral("updatefolder=") + FUnzipFolder))
        return fail();
    std::optional<QString> reply = service.Request(QString());
    const QDeadlineTimer limit(ServiceRunLimit);
    while (reply && *reply != QLatin1String("3")) {
        // The limit is looked at between polls: 10 minutes at 50 ms apart is at most 12,000 of
        // them. Running out of time leaves a reply other than "3" and so ends as a failure.
        if (*reply == QLatin1String("0") || *reply == QLatin1String("-1") || limit.hasExpired())
            break;
        PauseProcessingEvents(ServicePollMs);
        reply = service.Request(QString());
        if (OnServiceListen)
            OnServiceListen();
    }
    // Closed before the error message or the program's start, so the connection is not held open
    // while a message waits for the user.
    service.Disconnect();
    if (!reply || *reply != QLatin1String("3"))
        return fail();
    qCInfo(lcUpdate).noquote() << "installed version" << FNewProductVersion << "of" << FUpdateExeName;
    QProcess::startDetached(FUpdateExeName, {});
    return TUpdateStart::Installed;
}
