#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class TMemIniFile;

// What each user sets up on a workstation, kept in a plain INI file of that user:
// <shared documents>/Corvanti/<application title>/<login>.ini. Every routine opens the file, reads
// or writes, and closes it at once. None raises on file problems: readers answer their defaults
// and writers do nothing when there is no file (no current user, no shared documents folder).
// Grid and tree layouts: UserSettingsLayout.h.

// The system folder of a folder number (CSIDL_COMMON_DOCUMENTS is moved by the environment, see
// AppEnvironment.h); empty on failure.
QString GetFolderPath(int ACSIDL);

// The login as a file name: path separators, ".." and control characters become "_", so that no
// login leads out of the settings folder; ordinary logins are unchanged.
QString SafeLoginFileName(const QString &ALogin);

// The user INI file's name (folders created); empty while there is none.
QString UserIniFileName();

// "default.ini" in the program's folder when AUseDefaultIni, else the user INI file; nullptr on
// any failure.
std::unique_ptr<TMemIniFile> OpenUserIniFile(bool AUseDefaultIni);

QString ReadPrinterName(const QString &ASuffix = QString());
void WritePrinterName(const QString &APrinterName, const QString &ASuffix = QString());
// 0: the system's default printer; 1: the named printer.
int ReadDefaultPrinterKind(const QString &ASuffix = QString());
void WriteDefaultPrinterKind(int AKind, const QString &ASuffix = QString());
int ReadDefaultCardAddress(const QString &ASuffix = QString());
void WriteDefaultCardAddress(int AValue, const QString &ASuffix = QString());
// Rows per page of a paged list; 20 by default.
int ReadPaginationCount(const QString &ASuffix = QString());
void WritePaginationCount(int ACount, const QString &ASuffix = QString());
// Whether the filter panel is on by default; False by default.
bool ReadFiltersDefault(const QString &ASuffix = QString());
void WriteFiltersDefault(bool AValue, const QString &ASuffix = QString());
QString ReadNFCReaderName();
void WriteNFCReaderName(const QString &AName);
QString ReadCameraName();
void WriteCameraName(const QString &AName);

// "default.ini" [DLLIDHTTPTIMEOUT] DEFAULTTIMEOUT in milliseconds; 60000 when the file or the key
// is missing, unreadable, or not a positive number (a time-out of 0 would wait for ever).
int GetHTTPTimeout();

// The printers of the system as the print layer sees them.
class IUserPrinters
{
public:
    virtual ~IUserPrinters() = default;
    virtual QString DefaultPrinterName() const = 0;
    virtual QStringList InstalledPrinters() const = 0;
    // Selects the printer for the program's printing and for the report engine.
    virtual void SelectPrinter(const QString &AName) = 0;
};

// Selects the user's printer for the suffix: the named one when the kind is 1 and it is still
// installed, else the system's default; nothing when that is empty.
void ApplyUserPrinter(const QString &ASuffix, IUserPrinters &APrinters);
