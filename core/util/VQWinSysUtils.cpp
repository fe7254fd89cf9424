#include "core/util/VQWinSysUtils.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <syslog.h>
#include <unistd.h>

#include <array>

namespace {

QString WithoutTrailingDelimiter(QString APath)
{
    while (APath.size() > 1 && APath.endsWith(QLatin1Char('/')))
        APath.chop(1);
    return APath;
}

QString WithTrailingDelimiter(const QString &APath)
{
    if (APath.isEmpty() || APath.endsWith(QLatin1Char('/')))
        return APath;
    return APath + QLatin1Char('/');
}

// The first system-wide data folder (XDG_DATA_DIRS), where an installation puts data it shares with
// every user of the machine.
QString SystemDataDir()
{
    const QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    for (const QString &dir : dirs)
        if (dir != home)
            return dir;
    return QString();
}

// A subfolder that the program uses; a failed creation still yields the path, because callers
// report their own error when they write into it.
QString EnsureSubFolder(const QString &ABase, const QString &AName)
{
    if (ABase.isEmpty())
        return QString();
    const QString path = ABase + AName + QLatin1Char('/');
    QDir().mkpath(path);
    return path;
}

} // namespace

QString GetSpecialFolderPath(int ACSIDL)
{
    using SP = QStandardPaths;
    QString path;
    switch (ACSIDL) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY:
        path = SP::writableLocation(SP::DesktopLocation);
        break;
    case CSIDL_PERSONAL:
        path = SP::writableLocation(SP::DocumentsLocation);
        break;
    case CSIDL_MYMUSIC:
        path = SP::writableLocation(SP::MusicLocation);
        break;
    case CSIDL_MYVIDEO:
        path = SP::writableLocation(SP::MoviesLocation);
        break;
    case CSIDL_MYPICTURES:
        path = SP::writableLocation(SP::PicturesLocation);
        break;
    case CSIDL_FONTS:
        path = SP::writableLocation(SP::FontsLocation);
        break;
    case CSIDL_TEMPLATES:
        path = SP::writableLocation(SP::TemplatesLocation);
        break;
    // Linux keeps no roaming profile: both per-user application-data folders are the data home.
    case CSIDL_APPDATA:
    case CSIDL_LOCAL_APPDATA:
        path = SP::writableLocation(SP::GenericDataLocation);
        break;
    case CSIDL_INTERNET_CACHE:
        path = SP::writableLocation(SP::GenericCacheLocation);
        break;
    case CSIDL_COMMON_APPDATA:
        path = SystemDataDir();
        break;
    case CSIDL_PROFILE:
        path = SP::writableLocation(SP::HomeLocation);
        break;
    // The folder the desktop offers for documents shared with others.
    case CSIDL_COMMON_DOCUMENTS:
        path = SP::writableLocation(SP::PublicShareLocation);
        break;
    default:
        break;
    }
    return WithoutTrailingDelimiter(path);
}

int EventTypeToSyslogPriority(std::uint16_t AType)
{
    switch (AType) {
    case EVENTLOG_ERROR_TYPE:
        return LOG_ERR;
    case EVENTLOG_WARNING_TYPE:
    case EVENTLOG_AUDIT_FAILURE:
        return LOG_WARNING;
    case EVENTLOG_SUCCESS:
    case EVENTLOG_AUDIT_SUCCESS:
        return LOG_NOTICE;
    default:
        return LOG_INFO;
    }
}

void WriteSyslog(const QByteArray &AIdent, int APriority, const QByteArray &AMessage, int AExtraOptions)
{
    // openlog keeps the pointer: the identity must outlive closelog.
    openlog(AIdent.isEmpty() ? nullptr : AIdent.constData(), LOG_PID | AExtraOptions, LOG_USER);
    // The message is data, never a format: a '%' in a server reply must not be interpreted.
    syslog(APriority, "%s", AMessage.constData());
    closelog();
}

void WriteEventLog(const QString &ASource, const QString &AMessage, std::uint16_t AType)
{
    WriteSyslog(ASource.toUtf8(), EventTypeToSyslogPriority(AType), AMessage.toUtf8());
}

void WriteEventLogError(const QString &ASource, const QString &AMessage)
{
    WriteEventLog(ASource, AMessage, EVENTLOG_ERROR_TYPE);
}

QString GetProgramFilesDir()
{
    // Program Files is the root every installed program lives under, not this program's prefix;
    // on Linux that is /opt, where add-on application packages are installed.
    return QStringLiteral("/opt");
}

QString GetLocalAppDataDir()
{
    return WithTrailingDelimiter(GetSpecialFolderPath(CSIDL_LOCAL_APPDATA));
}

QString GetCompanyAppDataDir()
{
    return EnsureSubFolder(GetLocalAppDataDir(), QStringLiteral("Corvanti"));
}

QString GetTempDir()
{
    return WithTrailingDelimiter(QDir::tempPath());
}

QString GetProgramTempRoot()
{
    // The user's runtime folder is private to the user and emptied at log-out; without one the
    // user's cache folder serves.
    const bool runtime = !qEnvironmentVariable("XDG_RUNTIME_DIR").isEmpty();
    const QString root = QStandardPaths::writableLocation(runtime ? QStandardPaths::RuntimeLocation
                                                                  : QStandardPaths::GenericCacheLocation);
    return root.isEmpty() ? QString() : WithTrailingDelimiter(root);
}

QString GetCompanyTempDir()
{
    const QString folder = EnsureSubFolder(GetProgramTempRoot(), QStringLiteral("CorvantiTmp"));
    // Only its user may look into it, whatever the umask or an earlier version left.
    if (!folder.isEmpty())
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}

QString GetDomainName()
{
    std::array<char, 256> name{};
    if (getdomainname(name.data(), name.size() - 1) != 0)
        return QString();
    const QString domain = QString::fromLocal8Bit(name.data());
    // The kernel reports "(none)" when no domain is set.
    if (domain == QLatin1String("(none)"))
        return QString();
    return domain;
}
