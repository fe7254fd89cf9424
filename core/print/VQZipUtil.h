#pragma once

#include <QString>
#include <QStringList>

// Zip archives of the print copies: packing files (one file mask a line, stored under their bare
// names) and unpacking the first file of an archive. Packing never raises (False on any failure);
// unpacking raises EZipError for a missing or damaged archive and refuses an entry whose name
// would leave the destination folder.
namespace VQZipUtil {

enum class TCompressionMethod
{
    Stored,
    Deflated,
    // Deflated unless that does not make a file smaller, then stored.
    Best,
};

// The process-wide zipper and unzipper: their settings live as long as the program.
class TZipper
{
public:
    TCompressionMethod CompressionMethod = TCompressionMethod::Best;
};

class TUnZipper
{
};

TZipper &GetZipper();
TUnZipper &GetUnZipper();
void FreeZippers();

// 0 stored, 1 deflated, any other value the better of the two for each file.
TCompressionMethod ToCompressionMethod(int aCompression);

bool ZipFileList(const QString &aArchive, const QStringList &aFiles, const QString &aComment);
bool ZipFiles(const QString &aArchive, const QStringList &aFiles, int aCompression, const QString &aComment);
bool ZipFile(const QString &aArchive, const QString &aFileName, int aCompression);

// What one extraction writes at most: far above any card print, far below a full disk.
constexpr qint64 MaxUnzippedBytes = 128LL * 1024 * 1024;

// Extracts the archive's first entry into aDestDir under its stored name, which aFileName
// receives; an empty archive extracts nothing. An entry that inflates past aMaxBytes (whatever
// size it declares) raises EZipError and leaves no file behind.
void UnzipFirstFile(const QString &aArchive, const QString &aDestDir, QString &aFileName,
                    qint64 aMaxBytes = MaxUnzippedBytes);

} // namespace VQZipUtil
