/*
 * Sends messages to the shared file log, which AppLog opens on its first call when the build
 * constant enables it.
 */
#include "core/config/AppFileLog.h"

#include "core/util/FileLog.h"
#include "platform/inifile/MemIniFile.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

#ifdef TESSARIA_APPLICATION_LOG
constexpr bool ApplicationLogEnabled = true;
#else
constexpr bool ApplicationLogEnabled = false;
#endif

} // namespace

bool OpenAppLog(const QString &AName)
{
    if (!InitFileLog(ChangeFileExt(AName, QStringLiteral(".log"))))
        return false;
    GetFileLog()->SetAutoSave(true);
    return true;
}

bool AppLog(const QString &AMessage)
{
    if constexpr (!ApplicationLogEnabled) {
        Q_UNUSED(AMessage);
        return false;
    } else {
        static bool opened = false;
        if (!opened) {
            // Set before the attempt, so a failed opening is not tried again; later calls depend
            // on what GetFileLog returns.
            opened = true;
            OpenAppLog(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        }
        TFileLog *log = GetFileLog();
        return log && log->Write(AMessage, flwoDateTime);
    }
}

bool AppLogIf(bool ACondition, const QString &AMessage)
{
    // The short circuit means a false condition neither opens the log nor writes to it.
    return ACondition && AppLog(AMessage);
}
