/*
 * Lists the source files of a tree and resolves the include lines inside them, giving paths
 * relative to the root so that callers can compare them as plain strings. treeIncludes reads a
 * file through readText, matches it line by line and hands each name to treePath, which turns away
 * whatever is no file below the root. Nothing here reports an error: a file that cannot be read
 * comes out as empty text and so has no includes.
 */
#include "tools/checks/SourceTree.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace checks {

namespace {

// Compares the end of the whole name, so two-part suffixes count: "a.cpp.in" is taken while "a.in"
// is not.
bool isSourceFile(const QString &name)
{
    static const QStringList suffixes = {QStringLiteral(".h"),   QStringLiteral(".hpp"), QStringLiteral(".cpp"),
                                         QStringLiteral(".cc"),  QStringLiteral(".cxx"), QStringLiteral(".cpp.in"),
                                         QStringLiteral(".h.in")};
    for (const QString &suffix : suffixes)
        if (name.endsWith(suffix))
            return true;
    return false;
}

// A tree path of `candidate` (absolute), or nothing when it is no file below root.
QString treePath(const QDir &root, const QString &candidate)
{
    const QFileInfo info(candidate);
    if (!info.isFile())
        return QString();
    const QString relative = root.relativeFilePath(info.absoluteFilePath());
    // For a file outside the root relativeFilePath climbs up first, as in "../other/a.h".
    return relative.startsWith(QLatin1String("../")) ? QString() : QDir::cleanPath(relative);
}

} // namespace

QStringList sourceFiles(const QString &root, const QStringList &folders)
{
    const QDir rootDir(root);
    QStringList files;
    for (const QString &folder : folders) {
        QDirIterator it(rootDir.filePath(folder), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (isSourceFile(path))
                files.append(rootDir.relativeFilePath(path));
        }
    }
    files.sort();
    // Overlapping folders, such as "ui" and "ui/widgets", list the same file twice.
    files.removeDuplicates();
    return files;
}

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

std::vector<Include> treeIncludes(const QString &root, const QString &file)
{
    // The "#" must be the first thing on the line after spaces, so an include behind "//" is not
    // taken.
    static const QRegularExpression includeLine(QStringLiteral(R"(^\s*#\s*include\s*["<]([^">]+)[">])"));
    const QDir rootDir(root);
    const QString folder = QFileInfo(rootDir.filePath(file)).path();
    std::vector<Include> includes;
    const QStringList lines = readText(rootDir.filePath(file)).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch match = includeLine.match(lines[i]);
        if (!match.hasMatch())
            continue;
        const QString name = match.captured(1);
        QString target = treePath(rootDir, rootDir.filePath(name));
        if (target.isEmpty())
            target = treePath(rootDir, QDir(folder).filePath(name));
        if (!target.isEmpty())
            includes.push_back({file, i + 1, target});
    }
    return includes;
}

} // namespace checks
