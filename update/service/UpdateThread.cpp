/*
 * Installs one update on a thread of its own, checking and copying everything before it replaces
 * anything. run() compares the folder with the manifest, has StageFile copy each listed file to a
 * temporary file beside its target, and adds the manifest and its signature through StageBytes. If
 * a step up to there fails, Discard removes what was staged and no program is ended. Otherwise
 * KillTasks ends the programs concerned and the temporary files are renamed to their final names.
 * The outcome is left in FSucceeded, and fRunning is cleared last.
 */
#include "update/service/UpdateThread.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The executable of a process, or empty when it is gone or cannot be read.
QString ProcessExe(const QString &aPid)
{
    return QFile::symLinkTarget(QStringLiteral("/proc/") + aPid + QStringLiteral("/exe"));
}

// The processes the run ends: aProgram's of aUid (of anyone without aUid), and anyone's whose
// executable is among aReplaced.
QList<pid_t> ProcessesToEnd(const QString &aProgram, std::optional<uid_t> aUid, const QStringList &aReplaced)
{
    QList<pid_t> result;
    const pid_t own = ::getpid();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool numeric = false;
        const pid_t pid = static_cast<pid_t>(entry.toInt(&numeric));
        if (!numeric || pid == own)
            continue;
        const QString exe = ProcessExe(entry);
        if (exe.isEmpty())
            continue;
        struct stat st
        {
        };
        // The owner of the /proc entry stands for the user of the process. A process that vanished
        // in the meantime fails the stat and does not count as the asker's.
        const bool asker =
            !aUid ||
            (::stat(QFile::encodeName(QStringLiteral("/proc/") + entry).constData(), &st) == 0 && st.st_uid == *aUid);
        // When the program itself is among the replaced files, the second condition ends it for
        // every user, not just for the one who asked.
        if ((exe == aProgram && asker) || aReplaced.contains(exe))
            result.append(pid);
    }
    return result;
}

// A process counts as ended once its executable can no longer be read (an unreaped child keeps
// its pid but loses its executable) or is another one.
bool Ended(pid_t aPid, const QString &aExe)
{
    return ProcessExe(QString::number(aPid)) != aExe;
}

bool WriteAll(int aFd, const char *aData, ssize_t aSize)
{
    // One write may take only part of the data, so the loop goes on from where it stopped. A
    // signal is no failure and the call is repeated; a result of zero is one, or the loop could
    // spin forever.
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

// A file of the update, copied and checked, waiting in a temporary file beside its target.
struct TStaged
{
    // Kept open until the rename, so that both names are looked up in the very folder the file was
    // staged in, even if its path has changed since.
    TFd Folder;
    QByteArray TempName;
    QByteArray FinalName;
    QString Relative;
};

// The running service's executable by device and inode, which recognises it under any path or hard
// link. If it could not be determined, Known stays false and no target is skipped.
struct TOwnProgram
{
    dev_t Device = 0;
    ino_t Inode = 0;
    bool Known = false;
};

TOwnProgram OwnProgram()
{
    struct stat st
    {
    };
    if (::stat("/proc/self/exe", &st) != 0)
        return {};
    return {st.st_dev, st.st_ino, true};
}

// A new temporary file in aFolder named after aFinalName.
TFd NewTempFile(int aFolder, const QByteArray &aFinalName, QByteArray &aTempName)
{
    // Only a name already taken is worth another try; any other error is returned at once with
    // errno still set for the caller's message.
    for (int attempt = 0; attempt < 16; ++attempt) {
        // Cutting the name to 200 bytes keeps the result within the usual limit of 255: 1 + 200 +
        // 5 + at most 16 hex digits = 222.
        aTempName =
            "." + aFinalName.left(200) + ".new-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        // Mode 0600 keeps the content from other users until it is complete and gets its final
        // mode.
        TFd out(::openat(aFolder, aTempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (out.Valid() || errno != EEXIST)
            return out;
    }
    return {};
}

// Writes aContent into a temporary file in aFolder for aFinalName; false when it cannot.
bool StageBytes(int aFolder, const QByteArray &aFinalName, const QByteArray &aContent, TStaged &aStaged)
{
    QByteArray temp;
    const TFd out = NewTempFile(aFolder, aFinalName, temp);
    if (!out.Valid())
        return false;
    const bool ok = WriteAll(out.Get(), aContent.constData(), aContent.size()) && ::fchmod(out.Get(), 0644) == 0 &&
                    ::fsync(out.Get()) == 0;
    // The staged entry outlives this call and needs a descriptor of its own, as aFolder stays the
    // caller's.
    aStaged = {TFd(::fcntl(aFolder, F_DUPFD_CLOEXEC, 0)), temp, aFinalName, QFile::decodeName(aFinalName)};
    if (!ok)
        ::unlinkat(aFolder, temp.constData(), 0);
    return ok;
}

// Copies one file of the update from below aSourceRoot into a temporary file beside its target
// below aTargetRoot, checking its size and digest against the manifest as it is read. Answers
// false with aWhy when it does not match or cannot be copied; aSkipped when the target is the
// service's own program.
bool StageFile(const TManifestFile &aFile, int aSourceRoot, int aTargetRoot, const TOwnProgram &aOwn,
               std::vector<TMadeFolder> &aMade, TStaged &aStaged, bool &aSkipped, QString &aWhy)
{
    aSkipped = false;
    const TFd in = OpenFileBelow(aSourceRoot, aFile.Path, aWhy);
    if (!in.Valid())
        return false;
    // For "lib/a.so" slash is 3, giving the folder "lib" and the name "a.so". For "a.so" it is -1:
    // the folder is empty and mid(0) is the whole path.
    const qsizetype slash = aFile.Path.lastIndexOf(QLatin1Char('/'));
    TFd folder = OpenFolderBelow(aTargetRoot, slash < 0 ? QString() : aFile.Path.left(slash), true, aWhy, &aMade);
    if (!folder.Valid())
        return false;
    const QByteArray name = QFile::encodeName(aFile.Path.mid(slash + 1));
    struct stat existing
    {
    };
    // A link at the target is looked at itself, not followed; the later rename replaces the link
    // and leaves the file it points to alone.
    if (::fstatat(folder.Get(), name.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        if (aOwn.Known && existing.st_dev == aOwn.Device && existing.st_ino == aOwn.Inode) {
            aSkipped = true;
            return true;
        }
        // A file cannot be renamed over a folder, so this is found out now, while nothing has been
        // replaced.
        if (S_ISDIR(existing.st_mode)) {
            aWhy = QStringLiteral("a folder stands at the target");
            return false;
        }
    }
    QByteArray temp;
    const TFd out = NewTempFile(folder.Get(), name, temp);
    if (!out.Valid()) {
        aWhy = ErrnoText();
        return false;
    }
    TSha256 hash;
    qint64 size = 0;
    bool ok = true;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(in.Get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            if (!ok)
                aWhy = ErrnoText();
            break;
        }
        size += n;
        // Checked before the block is written, so the copy never grows beyond the size in the
        // manifest, however long the source is.
        if (size > aFile.Size) {
            ok = false;
            aWhy = QStringLiteral("larger than the manifest says");
            break;
        }
        hash.Add(buffer, n);
        if (!WriteAll(out.Get(), buffer, n)) {
            ok = false;
            aWhy = ErrnoText();
            break;
        }
    }
    // Catches a source that ended early as well as changed content; a longer one was stopped in
    // the loop.
    if (ok && (size != aFile.Size || hash.Result() != aFile.Sha256)) {
        ok = false;
        aWhy = QStringLiteral("does not match the manifest");
    }
    // The mode comes from the manifest alone: never what the archive or the folder said.
    if (ok && (::fchmod(out.Get(), aFile.Mode) != 0 || ::fsync(out.Get()) != 0)) {
        ok = false;
        aWhy = ErrnoText();
    }
    if (!ok) {
        ::unlinkat(folder.Get(), temp.constData(), 0);
        return false;
    }
    // From here on the temporary file is the caller's to rename or to remove through Discard.
    aStaged = {std::move(folder), temp, name, aFile.Path};
    return true;
}

// Removes the temporary files and the folders made for them, newest first.
void Discard(std::vector<TStaged> &aStaged, std::vector<TMadeFolder> &aMade)
{
    for (const TStaged &staged : aStaged)
        ::unlinkat(staged.Folder.Get(), staged.TempName.constData(), 0);
    aStaged.clear();
    // A folder made inside another made folder comes later in the list and has to go first. Only
    // empty folders are removed by this call, so one that has gained other content stays.
    for (auto made = aMade.rbegin(); made != aMade.rend(); ++made)
        ::unlinkat(made->Parent.Get(), made->Name.constData(), AT_REMOVEDIR);
    aMade.clear();
}

} // namespace

TUpdateThread::TUpdateThread(TUpdateRun aRun, TTimings aTimings) : FRun(std::move(aRun)), FTimings(aTimings) {}

TUpdateThread::~TUpdateThread()
{
    // run() uses the members, so they must not be destroyed before it has returned; deleting the
    // object blocks until then.
    wait();
}

// Asks each process to end with SIGTERM, gives them all aGrace together, then sends SIGKILL to
// those still there. With a grace of zero the waiting loop is not entered.
int TUpdateThread::KillTasks(const QString &aProgram, std::optional<uid_t> aUid, const QStringList &aReplaced,
                             std::chrono::milliseconds aGrace)
{
    QList<std::pair<pid_t, QString>> asked;
    for (const pid_t pid : ProcessesToEnd(aProgram, aUid, aReplaced)) {
        // The executable is noted with the pid so that Ended can tell when the pid has passed to a
        // process running another program, which must not be killed.
        const QString exe = ProcessExe(QString::number(pid));
        if (!exe.isEmpty() && ::kill(pid, SIGTERM) == 0)
            asked.append({pid, exe});
    }
    const QDeadlineTimer deadline(aGrace);
    QList<std::pair<pid_t, QString>> waiting = asked;
    const auto ended = [](const std::pair<pid_t, QString> &one) { return Ended(one.first, one.second); };
    while (!waiting.isEmpty() && !deadline.hasExpired()) {
        waiting.removeIf(ended);
        if (!waiting.isEmpty())
            QThread::msleep(50);
    }
    // Those that ended in time; the loop below adds the ones it kills. With three asked and one
    // still waiting this is 3 - 1 = 2, and 3 after the SIGKILL.
    int count = static_cast<int>(asked.size() - waiting.size());
    for (const auto &one : waiting) {
        if (!ended(one) && ::kill(one.first, SIGKILL) == 0)
            ++count;
    }
    return count;
}

void TUpdateThread::run()
{
    fRunning.store(true);
    TUpdateLog log;
    QThread::msleep(static_cast<unsigned long>(FTimings.StartDelay.count()));
    QString folderName = FRun.FolderName;
    // This text is used for log lines only; the files are reached through FRun.Folder.
    // "/srv/new//" becomes "/srv/new", and "/" alone is kept.
    while (folderName.size() > 1 && folderName.endsWith(QLatin1Char('/')))
        folderName.chop(1);
    log.Add(QStringLiteral("New files folder: ") + folderName);
    log.Add(QStringLiteral("Update application: ") + FRun.Program);
    const auto refuse = [&log](const QString &aFile, const QString &aWhy) {
        log.Add(QStringLiteral("Not copied: %1 (%2)").arg(aFile, aWhy));
    };

    // The folder holds exactly what the manifest lists, besides the manifest itself.
    bool verified = true;
    QStringList refused;
    const QStringList files = ListFilesBelow(FRun.Folder.Get(), refused);
    for (const QString &entry : refused) {
        refuse(entry, QStringLiteral("not a regular file"));
        verified = false;
    }
    // The loop does not stop at the first stray file, so the log names each of them. The opposite
    // case, a listed file that is absent, shows when StageFile tries to open it.
    for (const QString &file : files) {
        // The log is exempt because a run saves its own into this folder, and a second run from
        // the same folder would otherwise be refused.
        if (file == UpdateManifestFileName || file == UpdateSignatureFileName || file == UpdateLogFileName)
            continue;
        if (!FRun.Manifest.Find(file)) {
            refuse(file, QStringLiteral("not in the manifest"));
            verified = false;
        }
    }
    QString why;
    const TFd target = OpenFolderNoFollow(QFileInfo(FRun.Program).absolutePath(), why);
    if (!target.Valid()) {
        refuse(QFileInfo(FRun.Program).absolutePath(), why);
        verified = false;
    }
    // Every file copied and checked beside its target before anything is replaced.
    std::vector<TStaged> staged;
    std::vector<TMadeFolder> made;
    QStringList skipped;
    const TOwnProgram own = OwnProgram();
    for (const TManifestFile &file : FRun.Manifest.Files) {
        if (!verified)
            break;
        TStaged one;
        bool skip = false;
        if (!StageFile(file, FRun.Folder.Get(), target.Get(), own, made, one, skip, why)) {
            refuse(file.Path, why);
            verified = false;
        } else if (skip) {
            skipped.append(file.Path);
        } else {
            staged.push_back(std::move(one));
        }
    }
    // Written from the texts held in memory, not read again from the folder. Being staged last,
    // they are renamed after the program files.
    for (const auto &[name, content] : {std::pair{UpdateManifestFileName, &FRun.ManifestText},
                                        std::pair{UpdateSignatureFileName, &FRun.SignatureText}}) {
        TStaged one;
        if (verified && !StageBytes(target.Get(), QFile::encodeName(name), *content, one)) {
            refuse(name, ErrnoText());
            verified = false;
        }
        if (one.Folder.Valid() && verified)
            staged.push_back(std::move(one));
    }

    int copied = 0;
    int errors = 0;
    if (!verified) {
        Discard(staged, made);
        ++errors;
    } else {
        // Only a verified update stops the program.
        log.Add(QStringLiteral("Kill tasks..."));
        // Full paths, as they are compared with the executables of running processes. Skipped
        // files are not staged and so not listed.
        QStringList replaced;
        const QString targetRoot = QFileInfo(FRun.Program).absolutePath();
        for (const TStaged &one : staged)
            replaced.append(targetRoot + QLatin1Char('/') + one.Relative);
        // This has to come before the renames: once an executable is replaced, the kernel marks
        // its /proc link with " (deleted)" and it would no longer match the path.
        const int killed = KillTasks(FRun.Program, FRun.AskingUid, replaced, FTimings.KillGrace);
        log.Add(QStringLiteral("Killed tasks: ") + QString::number(killed));
        log.Add(QStringLiteral("Files to copy:"));
        for (const TManifestFile &file : FRun.Manifest.Files)
            log.Add(folderName + QLatin1Char('/') + file.Path);
        for (const QString &file : skipped)
            refuse(file, QStringLiteral("the update service's own program is updated by its installation"));
        // Each rename stays within one folder and swaps the name in one step, so whoever opens it
        // finds either the old file or the complete new one.
        for (const TStaged &one : staged) {
            if (::renameat(one.Folder.Get(), one.TempName.constData(), one.Folder.Get(), one.FinalName.constData()) !=
                0) {
                refuse(one.Relative, ErrnoText());
                ::unlinkat(one.Folder.Get(), one.TempName.constData(), 0);
                ++errors;
            } else if (one.Relative != UpdateManifestFileName && one.Relative != UpdateSignatureFileName) {
                // The manifest and its signature are left out of the count, which therefore covers
                // the manifest's files alone.
                ++copied;
            }
        }
    }
    log.Add(QStringLiteral("Files copied: ") + QString::number(copied));
    log.Add(QStringLiteral("Done"));
    if (!log.SaveAt(FRun.Folder.Get(), UpdateLogFileName))
        ServiceSyslog(QStringLiteral("update_log.txt could not be written in ") + folderName, true);
    // Stored before fRunning is cleared, so whoever sees the run ended also sees its result. A run
    // that skipped all its files has copied nothing and does not count as a success; a log that
    // could not be saved changes nothing here.
    FSucceeded.store(copied > 0 && errors == 0);
    fRunning.store(false);
}
