/*
 * Opens, lists and reads files and folders through descriptors instead of whole path names. A path
 * is walked one step at a time because O_NOFOLLOW guards only the last component given to openat.
 * OpenFolderNoFollow yields the first descriptor, and the other calls go on relative to it. A TFd
 * owns each descriptor handed out, and an invalid one means failure.
 */
#include "update/service/FolderAccess.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One step of a path, checked before it is handed to openat.
bool IsPlainStep(const QString &aStep)
{
    // A ".." step would climb out of the folder already open; slashes cannot occur here, since
    // callers split on them.
    return !aStep.isEmpty() && aStep != QLatin1String(".") && aStep != QLatin1String("..");
}

void ListInto(int aFolderFd, const QString &aPrefix, QStringList &aFiles, QStringList &aRefused, int aDepth)
{
    // Bounds the recursion, which keeps descriptors open at every level. Depth starts at 0, so a
    // folder at depth 65 is the first one refused.
    if (aDepth > 64) {
        aRefused.append(aPrefix + QStringLiteral(" (too deep)"));
        return;
    }
    // Opening "." gives a listing position of its own, and closedir closes this descriptor while
    // the caller's aFolderFd stays open.
    const int listFd = ::openat(aFolderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!dir) {
        // A failed fdopendir does not take the descriptor over, so it is closed here.
        if (listFd >= 0)
            ::close(listFd);
        aRefused.append(aPrefix.isEmpty() ? QStringLiteral(".") : aPrefix);
        return;
    }
    while (const dirent *entry = ::readdir(dir)) {
        // System calls get the raw bytes, because a decoded name may not encode back to the same
        // ones.
        const QByteArray raw(entry->d_name);
        if (raw == "." || raw == "..")
            continue;
        const QString name = QFile::decodeName(raw);
        const QString relative = aPrefix.isEmpty() ? name : aPrefix + QLatin1Char('/') + name;
        struct stat st
        {
        };
        if (::fstatat(aFolderFd, raw.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            aRefused.append(relative);
            continue;
        }
        if (S_ISREG(st.st_mode)) {
            aFiles.append(relative);
        } else if (S_ISDIR(st.st_mode)) {
            // The entry can change between fstatat and this call, so O_NOFOLLOW refuses a link
            // that has taken the folder's place.
            const TFd sub(::openat(aFolderFd, raw.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (sub.Valid())
                ListInto(sub.Get(), relative, aFiles, aRefused, aDepth + 1);
            else
                aRefused.append(relative);
        } else {
            aRefused.append(relative);
        }
    }
    ::closedir(dir);
}

} // namespace

QString ErrnoText()
{
    // Has to run right after the failed call, before another one changes errno.
    return QString::fromLocal8Bit(std::strerror(errno));
}

void TFd::Reset()
{
    if (FFd >= 0)
        ::close(FFd);
    // A second Reset then does nothing, instead of closing a number the system may have given out
    // again.
    FFd = -1;
}

TFd TFd::Duplicate() const
{
    return TFd(FFd >= 0 ? ::fcntl(FFd, F_DUPFD_CLOEXEC, 0) : -1);
}

bool IsPrintablePath(const QString &aPath)
{
    for (const QChar c : aPath)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    return true;
}

TFd OpenFolderNoFollow(const QString &aPath, QString &aReason)
{
    if (!aPath.startsWith(QLatin1Char('/'))) {
        aReason = QStringLiteral("not an absolute path");
        return {};
    }
    if (!IsPrintablePath(aPath)) {
        aReason = QStringLiteral("control characters in the path");
        return {};
    }
    TFd current(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Repeated and trailing slashes drop out: "/srv//upd/" walks "srv", then "upd", and "/" alone
    // returns the root folder.
    for (const QString &step : aPath.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (!IsPlainStep(step)) {
            aReason = QStringLiteral("a \".\" or \"..\" step");
            return {};
        }
        TFd next(::openat(current.Get(), QFile::encodeName(step).constData(),
                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.Valid()) {
            // Other errors, such as a missing folder or denied access, keep the system's own text.
            aReason = errno == ELOOP || errno == ENOTDIR ? QStringLiteral("%1 is a link or not a folder").arg(step)
                                                         : QStringLiteral("%1: %2").arg(step, ErrnoText());
            return {};
        }
        current = std::move(next);
    }
    return current;
}

bool UpdateFolderFdAcceptable(int aFolderFd, uid_t aUid, QString &aReason)
{
    struct stat st
    {
    };
    if (::fstat(aFolderFd, &st) != 0 || !S_ISDIR(st.st_mode)) {
        aReason = QStringLiteral("is not a folder");
        return false;
    }
    if (st.st_uid != aUid) {
        aReason = QStringLiteral("is owned by another user");
        return false;
    }
    // Mode 0755 passes, 0775 does not.
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        aReason = QStringLiteral("is writable by others");
        return false;
    }
    return true;
}

TFd OpenFolderBelow(int aRootFd, const QString &aRelative, bool aCreate, QString &aReason,
                    std::vector<TMadeFolder> *aMade)
{
    // A duplicate leaves aRootFd with the caller and gives an empty aRelative a descriptor of its
    // own to return.
    TFd current(::fcntl(aRootFd, F_DUPFD_CLOEXEC, 0));
    for (const QString &step : aRelative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (!IsPlainStep(step)) {
            aReason = QStringLiteral("invalid path step");
            return {};
        }
        const QByteArray name = QFile::encodeName(step);
        if (aCreate) {
            if (::mkdirat(current.Get(), name.constData(), 0755) == 0) {
                // The parent is duplicated because current moves on. For "a/b" with both missing,
                // the list holds "a" before "b", so removal has to go from the end.
                if (aMade)
                    aMade->push_back({current.Duplicate(), name});
            } else if (errno != EEXIST) {
                aReason = QStringLiteral("cannot create %1: %2").arg(step, ErrnoText());
                return {};
            }
        }
        // EEXIST says only that the name is taken; this open decides whether it is a real folder.
        TFd next(::openat(current.Get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.Valid()) {
            aReason = QStringLiteral("%1 is a link or not a folder").arg(step);
            return {};
        }
        current = std::move(next);
    }
    return current;
}

TFd OpenFileBelow(int aRootFd, const QString &aRelative, QString &aReason)
{
    // "a/b.txt" splits into "a" and "b.txt"; without a slash the index is -1, so the root is used
    // and mid(0) keeps the whole name.
    const qsizetype slash = aRelative.lastIndexOf(QLatin1Char('/'));
    const TFd folder = OpenFolderBelow(aRootFd, slash < 0 ? QString() : aRelative.left(slash), false, aReason);
    if (!folder.Valid())
        return {};
    const QString name = aRelative.mid(slash + 1);
    if (!IsPlainStep(name)) {
        aReason = QStringLiteral("invalid file name");
        return {};
    }
    // O_NONBLOCK keeps the open from waiting on a pipe without a writer before fstat can reject
    // it.
    TFd file(
        ::openat(folder.Get(), QFile::encodeName(name).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    struct stat st
    {
    };
    if (!file.Valid() || ::fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        aReason = QStringLiteral("not a regular file");
        return {};
    }
    return file;
}

std::optional<QByteArray> ReadSmallFileAt(int aFolderFd, const QString &aName, qsizetype aMaxBytes)
{
    QString reason;
    const TFd file = OpenFileBelow(aFolderFd, aName, reason);
    if (!file.Valid())
        return std::nullopt;
    QByteArray content;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(file.Get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return content;
        content.append(buffer, n);
        // Checked after each chunk, so a growing file is stopped too, at most one buffer past the
        // limit; exactly aMaxBytes is accepted.
        if (content.size() > aMaxBytes)
            return std::nullopt;
    }
}

QStringList ListFilesBelow(int aFolderFd, QStringList &aRefused)
{
    QStringList files;
    ListInto(aFolderFd, QString(), files, aRefused, 0);
    // readdir promises no order, so sorting makes the result repeatable.
    files.sort();
    aRefused.sort();
    return files;
}
