#pragma once

#include <QFile>
#include <QString>

#include <memory>

// How a log line is stamped.
enum TFileLogWriteOptions
{
    flwoNoDate,   // the message alone
    flwoDate,     // "yyyy-MM-dd message"
    flwoDateTime, // "yyyy-MM-dd hh:mm:ss message"
};

// A plain-text log file in UTF-8, one line per message, each ended by CR LF. With AutoSave (on
// from creation) the file is closed and reopened after every line, so each line is on disk before
// Write returns and a log moved away by an administrator is started anew. I/O errors never raise:
// they are answered False.
class TFileLog
{
public:
    explicit TFileLog(const QString &AFileName);
    virtual ~TFileLog();
    TFileLog(const TFileLog &) = delete;
    TFileLog &operator=(const TFileLog &) = delete;

    const QString &FileName() const { return FFileName; }
    void SetFileName(const QString &aValue) { FFileName = aValue; }
    bool Active() const { return FActive; }
    bool AutoSave() const { return fAutoSave; }
    void SetAutoSave(bool aValue) { fAutoSave = aValue; }

    // Appends to the file or creates it; False on an I/O error (Active unchanged).
    bool Open();
    // True without writing when not active; False only on an I/O error.
    virtual bool Write(const QString &AMessage, TFileLogWriteOptions AFileLogWriteOptions);
    // False when not active or closing failed.
    bool Close();
    // Closes and deletes the file; with ASaveBefore an existing file is first kept beside it as
    // "<name>_yyyyMMdd_hhmmss<ext>" (when that copy cannot be made the file is not deleted). The
    // log is reopened, empty, when it was active.
    void Delete(bool ASaveBefore);

    // The stamped line, CR LF included.
    static QString FormatLine(const QString &AMessage, TFileLogWriteOptions AOptions);

private:
    QFile FTextFile;
    QString FFileName;
    bool FActive = false;
    bool fAutoSave = true;
};

// The global log: at most one, created by the first successful InitFileLog.
// A name under the Program Files folder is moved into the company application-data folder.
// False when a global log is already active (it stays) or opening failed (a later call may then
// replace it). Raises Exception "The name of FileLog is empty!" for a blank name.
bool InitFileLog(const QString &AFileName);
bool InitFileLog(const QString &AFileName, const QString &AProgramFilesDir, const QString &ACompanyAppDataDir);
// The same with a log object made by the caller (a descendant that writes elsewhere).
bool InitFileLog(std::unique_ptr<TFileLog> ALog);
// The global log, or nullptr before InitFileLog.
TFileLog *GetFileLog();
// Writes one line when the global log exists, is active and no other thread is writing at this
// instant; otherwise the line is dropped. Never waits and never raises.
void WriteLog(const QString &AMessage, TFileLogWriteOptions AOptions = flwoDateTime);
// Frees the global log (the end of the program).
void FreeFileLog();
