#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// System folders and facts. Folders come from QStandardPaths and QDir::tempPath(), so the XDG_*
// and TMPDIR variables (and QStandardPaths' test mode) move every one of them. None raises.

// Folder numbers the program asks for (the Windows shell's numbering, kept so callers read alike).
enum : int
{
    CSIDL_DESKTOP = 0,
    CSIDL_PERSONAL = 5,
    CSIDL_MYMUSIC = 13,
    CSIDL_MYVIDEO = 14,
    CSIDL_DESKTOPDIRECTORY = 16,
    CSIDL_FONTS = 20,
    CSIDL_TEMPLATES = 21,
    CSIDL_APPDATA = 26,
    CSIDL_LOCAL_APPDATA = 28,
    CSIDL_INTERNET_CACHE = 32,
    CSIDL_COMMON_APPDATA = 35,
    CSIDL_MYPICTURES = 39,
    CSIDL_PROFILE = 40,
    CSIDL_COMMON_DOCUMENTS = 46,
};

// The folder for a CSIDL number, without a trailing delimiter; empty for a number not mapped.
QString GetSpecialFolderPath(int ACSIDL);

// Event types of the system log, mapped to syslog priorities.
enum : std::uint16_t
{
    EVENTLOG_SUCCESS = 0x0000,
    EVENTLOG_ERROR_TYPE = 0x0001,
    EVENTLOG_WARNING_TYPE = 0x0002,
    EVENTLOG_INFORMATION_TYPE = 0x0004,
    EVENTLOG_AUDIT_SUCCESS = 0x0008,
    EVENTLOG_AUDIT_FAILURE = 0x0010,
};
int EventTypeToSyslogPriority(std::uint16_t AType);

// One syslog line: openlog with AIdent (empty: the program's name) and LOG_PID | AExtraOptions,
// the message as data whatever it holds, closelog. LOG_PERROR copies the line to stderr.
void WriteSyslog(const QByteArray &AIdent, int APriority, const QByteArray &AMessage, int AExtraOptions = 0);

// One message to syslog with ASource as the identity.
void WriteEventLog(const QString &ASource, const QString &AMessage, std::uint16_t AType);
void WriteEventLogError(const QString &ASource, const QString &AMessage);

// The root of installed application packages, without a trailing delimiter.
QString GetProgramFilesDir();
// The user's data folder, with a trailing delimiter; empty when the system names none.
QString GetLocalAppDataDir();
// GetLocalAppDataDir + "Corvanti/", created when missing; returned even when it cannot be created.
QString GetCompanyAppDataDir();
// The temporary folder (TMPDIR honoured), with a trailing delimiter.
QString GetTempDir();
// The user's own root of the program's temporary folder, with a trailing delimiter: the runtime
// folder (XDG_RUNTIME_DIR) when the session has one, else the user's cache folder.
QString GetProgramTempRoot();
// The program's temporary folder, private to the user: GetProgramTempRoot + "CorvantiTmp/",
// created when missing and kept at mode 0700; returned even when it cannot be created.
QString GetCompanyTempDir();
// The machine's domain; empty when it belongs to none.
QString GetDomainName();
