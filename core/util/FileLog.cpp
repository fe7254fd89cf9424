/*
 * Appends stamped lines to a text file and keeps one log for the whole program. InitFileLog stores
 * and opens that log, WriteLog sends lines to it and FreeFileLog destroys it, all under
 * LogMonitor. Within a TFileLog, FActive tells whether logging is on, apart from whether the file
 * is open at the moment, so Write can reopen a file that was lost between two lines.
 */
#include "core/util/FileLog.h"

#include "core/util/VQWinSysUtils.h"
#include "platform/datetime/DateTime.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/strings/StrUtils.h"

#include <QDir>
#include <QFileInfo>

#include <mutex>

namespace {

// The monitor of the global log: writers enter it without waiting and drop their line when busy.
std::mutex LogMonitor;
// Guarded by LogMonitor. It may hold a log that failed to open; such a log is inactive and the
// next InitFileLog replaces it.
std::unique_ptr<TFileLog> GlobalLog;

} // namespace

TFileLog::TFileLog(const QString &AFileName) : FFileName(AFileName) {}

TFileLog::~TFileLog()
{
    if (FActive)
        Close();
}

QString TFileLog::FormatLine(const QString &AMessage, TFileLogWriteOptions AOptions)
{
    QString line;
    switch (AOptions) {
    case flwoNoDate:
        break;
    case flwoDate:
        line = Now().ToQDateTime().toString(QStringLiteral("yyyy-MM-dd "));
        break;
    case flwoDateTime:
        line = Now().ToQDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss "));
        break;
    }
    return line + AMessage + QStringLiteral("\r\n");
}

bool TFileLog::Open()
{
    // The file is closed first because a QFile must not be renamed while open. A name given by
    // SetFileName reaches FTextFile here, not at the next Write.
    FTextFile.close();
    FTextFile.setFileName(FFileName);
    if (!FTextFile.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    FActive = true;
    return true;
}

bool TFileLog::Write(const QString &AMessage, TFileLogWriteOptions AFileLogWriteOptions)
{
    if (!FActive)
        return true;
    // An active log can have a closed file when the reopening after an earlier line failed; each
    // Write then tries again.
    if (!FTextFile.isOpen() && !FTextFile.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray line = FormatLine(AMessage, AFileLogWriteOptions).toUtf8();
    // The flush empties the buffer of QFile now, so a write error shows in this call and not in a
    // later one.
    if (FTextFile.write(line) != line.size() || !FTextFile.flush())
        return false;
    if (fAutoSave) {
        FTextFile.close();
        // False here means that the reopening failed; the line itself is already written.
        if (!FTextFile.open(QIODevice::WriteOnly | QIODevice::Append))
            return false;
    }
    return true;
}

bool TFileLog::Close()
{
    if (!FActive)
        return false;
    FTextFile.close();
    FActive = false;
    // Read after the close, which may still have data to write. FActive is cleared even when
    // closing failed.
    return FTextFile.error() == QFileDevice::NoError;
}

void TFileLog::Delete(bool ASaveBefore)
{
    // Remembered before Close clears it.
    const bool wasActive = FActive;
    Close();
    const QFileInfo info(FFileName);
    bool deleteIt = true;
    if (ASaveBefore && info.exists()) {
        const QString stamp = Now().ToQDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss"));
        const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
        // "app.main.log" is kept as "app.main_20240131_235959.log": only the last suffix moves
        // behind the stamp.
        const QString kept = info.dir().filePath(info.completeBaseName() + QLatin1Char('_') + stamp + suffix);
        // QFile::rename does not overwrite, so a second call within the same second fails, the
        // file stays and the log goes on at its end. After a successful rename the remove below
        // finds nothing under the old name.
        deleteIt = QFile::rename(FFileName, kept);
    }
    if (deleteIt)
        QFile::remove(FFileName);
    if (wasActive)
        Open();
}

bool InitFileLog(std::unique_ptr<TFileLog> ALog)
{
    const std::lock_guard lock(LogMonitor);
    if (GlobalLog && GlobalLog->Active())
        return false;
    // Stored before it is opened, so Open runs on the global object. When an active log exists,
    // ALog is destroyed on return instead.
    GlobalLog = std::move(ALog);
    return GlobalLog && GlobalLog->Open();
}

bool InitFileLog(const QString &AFileName, const QString &AProgramFilesDir, const QString &ACompanyAppDataDir)
{
    {
        // Checked before the name, so an active log answers False even for a blank one. The block
        // ends the lock because the last call takes the same mutex, which is not recursive; that
        // call checks again, as another thread may have come first.
        const std::lock_guard lock(LogMonitor);
        if (GlobalLog && GlobalLog->Active())
            return false;
    }
    // Only the file name survives the move: with the folders "C:/Program Files" and "D:/Data",
    // "c:/program files/App/run.log" becomes "D:/Data/run.log", provided that "D:/Data" exists.
    QString name = Trim(AFileName);
    if (name.isEmpty())
        throw Exception(QStringLiteral("The name of FileLog is empty!"));
    // A log is never written under Program Files: the program may not write there.
    if (!AProgramFilesDir.isEmpty() && name.toLower().contains(AProgramFilesDir.toLower()) &&
        !ACompanyAppDataDir.isEmpty() && QFileInfo(ACompanyAppDataDir).isDir())
        name = QDir(ACompanyAppDataDir).filePath(QFileInfo(name).fileName());
    return InitFileLog(std::make_unique<TFileLog>(name));
}

bool InitFileLog(const QString &AFileName)
{
    return InitFileLog(AFileName, GetProgramFilesDir(), GetCompanyAppDataDir());
}

TFileLog *GetFileLog()
{
    // The lock covers reading the pointer, not its use. The log stays owned here, so the pointer
    // is good until FreeFileLog or a replacing InitFileLog.
    const std::lock_guard lock(LogMonitor);
    return GlobalLog.get();
}

void WriteLog(const QString &AMessage, TFileLogWriteOptions AOptions)
{
    const std::unique_lock lock(LogMonitor, std::try_to_lock);
    if (!lock.owns_lock() || !GlobalLog || !GlobalLog->Active())
        return;
    try {
        // The result is ignored; the catch is for a descendant whose Write raises.
        GlobalLog->Write(AMessage, AOptions);
    } catch (...) {
        // A line that cannot be written is lost without notice.
    }
}

void FreeFileLog()
{
    // The destructor closes an active log while the lock is held; lines from other threads are
    // dropped meanwhile.
    const std::lock_guard lock(LogMonitor);
    GlobalLog.reset();
}
