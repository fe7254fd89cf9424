#include "update/service/UpdateThread.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

QString WithSlash(const QString &aFolder)
{
    return aFolder.endsWith(QLatin1Char('/')) ? aFolder : aFolder + QLatin1Char('/');
}

// The executable of a process, or empty when it is gone or cannot be read.
QString ProcessExe(const QString &aPid)
{
    return QFile::symLinkTarget(QStringLiteral("/proc/") + aPid + QStringLiteral("/exe"));
}

QList<pid_t> ProcessesOf(const QString &aProgram)
{
    QList<pid_t> result;
    const pid_t own = ::getpid();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool numeric = false;
        const pid_t pid = static_cast<pid_t>(entry.toInt(&numeric));
        if (numeric && pid != own && ProcessExe(entry) == aProgram)
            result.append(pid);
    }
    return result;
}

// A process counts as ended once its executable can no longer be read (an unreaped child keeps
// its pid but loses its executable).
bool Ended(pid_t aPid, const QString &aProgram)
{
    return ProcessExe(QString::number(aPid)) != aProgram;
}

bool SafeRelativePath(const QString &aRelative)
{
    if (aRelative.isEmpty() || aRelative.startsWith(QLatin1Char('/')))
        return false;
    const QStringList parts = aRelative.split(QLatin1Char('/'));
    for (const QString &part : parts)
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    return true;
}

bool Inside(const QString &aPath, const QString &aFolder)
{
    return aPath == aFolder || aPath.startsWith(WithSlash(aFolder));
}

// Creates the missing folders of aRelativeDir below aRoot one by one, refusing any step that is a
// link or not a folder, so that nothing is created outside aRoot.
bool MakeFolders(const QString &aRoot, const QString &aRelativeDir, QString &aError)
{
    QString current = aRoot;
    if (aRelativeDir.isEmpty())
        return true;
    for (const QString &part : aRelativeDir.split(QLatin1Char('/'))) {
        current += QLatin1Char('/') + part;
        const QByteArray path = QFile::encodeName(current);
        struct stat st
        {
        };
        if (::lstat(path.constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) {
                aError = QStringLiteral("%1 is not a folder").arg(current);
                return false;
            }
            continue;
        }
        if (::mkdir(path.constData(), 0755) != 0) {
            aError = QStringLiteral("cannot create %1: %2").arg(current, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
    }
    return true;
}

bool WriteAll(int aFd, const char *aData, ssize_t aSize)
{
    while (aSize > 0) {
        const ssize_t n = ::write(aFd, aData, static_cast<size_t>(aSize));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        aData += n;
        aSize -= n;
    }
    return true;
}

// Copies one regular file into aTarget through a temporary file beside it; the source is opened
// without following links and must still be a regular file when opened.
bool CopyOne(const QString &aSource, const QString &aTarget, QString &aError)
{
    const int in = ::open(QFile::encodeName(aSource).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0) {
        aError = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    struct stat st
    {
    };
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        aError = QStringLiteral("not a regular file");
        return false;
    }
    const QFileInfo target(aTarget);
    QByteArray temp =
        QFile::encodeName(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    const int out = ::mkostemp(temp.data(), O_CLOEXEC);
    if (out < 0) {
        aError = QString::fromLocal8Bit(std::strerror(errno));
        ::close(in);
        return false;
    }
    bool ok = true;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        if (!WriteAll(out, buffer, n)) {
            ok = false;
            break;
        }
    }
    if (!ok)
        aError = QString::fromLocal8Bit(std::strerror(errno));
    // The permission bits travel (the program must stay executable), special bits never do.
    ok = ok && ::fchmod(out, st.st_mode & 0777) == 0 && ::fsync(out) == 0;
    ::close(out);
    ::close(in);
    if (ok && ::rename(temp.constData(), QFile::encodeName(aTarget).constData()) != 0) {
        aError = QString::fromLocal8Bit(std::strerror(errno));
        ok = false;
    }
    if (!ok)
        ::unlink(temp.constData());
    return ok;
}

} // namespace

TUpdateThread::TUpdateThread(const QString &aFileName, const QString &aUpdateFolder, TTimings aTimings)
    : fFileName(aFileName), fUpdateFolder(aUpdateFolder), FTimings(aTimings)
{
}

TUpdateThread::~TUpdateThread()
{
    wait();
}

int TUpdateThread::KillTasks(const QString &aProgram, std::chrono::milliseconds aGrace)
{
    const QList<pid_t> found = ProcessesOf(aProgram);
    QList<pid_t> asked;
    for (const pid_t pid : found)
        if (::kill(pid, SIGTERM) == 0)
            asked.append(pid);
    const QDeadlineTimer deadline(aGrace);
    QList<pid_t> waiting = asked;
    while (!waiting.isEmpty() && !deadline.hasExpired()) {
        waiting.removeIf([&aProgram](pid_t pid) { return Ended(pid, aProgram); });
        if (!waiting.isEmpty())
            QThread::msleep(50);
    }
    int ended = static_cast<int>(asked.size() - waiting.size());
    for (const pid_t pid : waiting) {
        if (!Ended(pid, aProgram) && ::kill(pid, SIGKILL) == 0)
            ++ended;
    }
    return ended;
}

QStringList TUpdateThread::ListFiles(const QString &aFolder)
{
    QStringList result;
    std::error_code error;
    fs::recursive_directory_iterator it(QFile::encodeName(aFolder).toStdString(), fs::directory_options::none, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const fs::file_status status = it->symlink_status(error);
        if (error)
            break;
        if (fs::is_directory(status))
            continue;
        result.append(QFile::decodeName(QByteArray::fromStdString(it->path().string())));
    }
    result.sort();
    return result;
}

int TUpdateThread::CopyFiles(const QStringList &aSources, const QString &aUpdateFolder, const QString &aTargetFolder,
                             TUpdateLog &aLog, int &aErrors)
{
    const QString source = WithSlash(aUpdateFolder);
    QString target = QFileInfo(aTargetFolder).canonicalFilePath();
    int copied = 0;
    const auto refuse = [&aLog, &aErrors](const QString &aFile, const QString &aWhy) {
        aLog.Add(QStringLiteral("Not copied: %1 (%2)").arg(aFile, aWhy));
        ++aErrors;
    };
    if (target.isEmpty()) {
        refuse(aTargetFolder, QStringLiteral("the program folder does not exist"));
        return 0;
    }
    for (const QString &file : aSources) {
        if (!file.startsWith(source)) {
            refuse(file, QStringLiteral("outside the update folder"));
            continue;
        }
        const QString relative = file.mid(source.size());
        if (!SafeRelativePath(relative)) {
            refuse(file, QStringLiteral("invalid relative path"));
            continue;
        }
        struct stat st
        {
        };
        if (::lstat(QFile::encodeName(file).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
            refuse(file, QStringLiteral("not a regular file"));
            continue;
        }
        const QString relativeDir =
            QFileInfo(relative).path() == QLatin1String(".") ? QString() : QFileInfo(relative).path();
        QString error;
        if (!MakeFolders(target, relativeDir, error)) {
            refuse(file, error);
            continue;
        }
        const QString targetFile = target + QLatin1Char('/') + relative;
        // The folders on the way were checked one by one; check the result once more, so that
        // nothing that resolves outside the program folder is written.
        const QString parent = QFileInfo(QFileInfo(targetFile).absolutePath()).canonicalFilePath();
        if (parent.isEmpty() || !Inside(parent, target)) {
            refuse(file, QStringLiteral("target outside the program folder"));
            continue;
        }
        struct stat existing
        {
        };
        if (::lstat(QFile::encodeName(targetFile).constData(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
            refuse(file, QStringLiteral("a folder stands at the target"));
            continue;
        }
        if (!CopyOne(file, targetFile, error)) {
            refuse(file, error);
            continue;
        }
        ++copied;
    }
    return copied;
}

void TUpdateThread::run()
{
    fRunning.store(true);
    TUpdateLog log;
    QThread::msleep(static_cast<unsigned long>(FTimings.StartDelay.count()));
    log.Add(QStringLiteral("New files folder: ") + fUpdateFolder);
    log.Add(QStringLiteral("Update application: ") + fFileName);
    int copied = 0;
    int errors = 0;
    if (QFileInfo(fUpdateFolder).isDir()) {
        log.Add(QStringLiteral("Kill tasks..."));
        const int killed = KillTasks(fFileName, FTimings.KillGrace);
        log.Add(QStringLiteral("Killed tasks: ") + QString::number(killed));
        log.Add(QStringLiteral("Files to copy:"));
        const QStringList files = ListFiles(fUpdateFolder);
        for (const QString &file : files)
            log.Add(file);
        copied = CopyFiles(files, fUpdateFolder, QFileInfo(fFileName).absolutePath(), log, errors);
        log.Add(QStringLiteral("Files copied: ") + QString::number(copied));
        log.Add(QStringLiteral("Done"));
    }
    if (!log.SaveTo(WithSlash(fUpdateFolder) + QStringLiteral("update_log.txt")))
        ServiceSyslog(QStringLiteral("update_log.txt could not be written in ") + fUpdateFolder, true);
    FSucceeded.store(copied > 0 && errors == 0);
    fRunning.store(false);
}
