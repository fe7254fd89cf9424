#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <optional>
#include <utility>
#include <vector>

// Working through descriptors: once a folder is open, every step below it is taken with openat,
// fstatat and mkdirat relative to a descriptor and without following a link, so that swapping a
// folder (or any step of a path) for a link after it was checked leads nowhere.

// An owned file descriptor.
class TFd
{
public:
    TFd() = default;
    explicit TFd(int aFd) : FFd(aFd) {}
    ~TFd() { Reset(); }
    TFd(TFd &&aOther) noexcept : FFd(std::exchange(aOther.FFd, -1)) {}
    TFd &operator=(TFd &&aOther) noexcept
    {
        if (this != &aOther) {
            Reset();
            FFd = std::exchange(aOther.FFd, -1);
        }
        return *this;
    }
    TFd(const TFd &) = delete;
    TFd &operator=(const TFd &) = delete;

    int Get() const { return FFd; }
    bool Valid() const { return FFd >= 0; }
    void Reset();
    // A second descriptor of the same open folder or file.
    TFd Duplicate() const;

private:
    int FFd = -1;
};

// The text of errno's system error, for a reason given back to the caller.
QString ErrnoText();

// Whether a text may name a path at all: no NUL or other control character.
bool IsPrintablePath(const QString &aPath);

// Opens an absolute folder path step by step from "/", every step O_DIRECTORY | O_NOFOLLOW: a link
// anywhere on the way refuses it. aReason says why not.
TFd OpenFolderNoFollow(const QString &aPath, QString &aReason);

// Whether the open folder may feed a run for the user aUid: owned by that user and writable by
// nobody else.
bool UpdateFolderFdAcceptable(int aFolderFd, uid_t aUid, QString &aReason);

// Opens the relative path aRelative below aRootFd without following a link at any step; the last
// step a regular file (read only). Invalid descriptor and aReason when not.
TFd OpenFileBelow(int aRootFd, const QString &aRelative, QString &aReason);
// A folder made on the way: the folder it was made in and its name.
struct TMadeFolder
{
    TFd Parent;
    QByteArray Name;
};

// Opens the folder aRelative below aRootFd (empty: aRootFd itself), creating missing steps (0755)
// when aCreate and noting each in aMade; no step may be a link.
TFd OpenFolderBelow(int aRootFd, const QString &aRelative, bool aCreate, QString &aReason,
                    std::vector<TMadeFolder> *aMade = nullptr);

// Reads a whole small regular file aName in the open folder (no link followed); nullopt when it is
// missing, not a regular file or longer than aMaxBytes.
std::optional<QByteArray> ReadSmallFileAt(int aFolderFd, const QString &aName, qsizetype aMaxBytes);

// Every regular file below the open folder as relative paths, sorted; links, devices, pipes and
// unreadable folders go to aRefused.
QStringList ListFilesBelow(int aFolderFd, QStringList &aRefused);
