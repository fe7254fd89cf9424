#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace checks {

// The tree's own source files (headers, sources, configured sources) below the given folders of
// root, as paths relative to root with "/" separators, sorted.
QStringList sourceFiles(const QString &root, const QStringList &folders);

// The file's text; empty when it cannot be read.
QString readText(const QString &path);

// One #include of a tree file: where it stands and the tree path it names.
struct Include
{
    QString file;   // relative to the root
    int line = 0;   // from 1
    QString target; // relative to the root
};

// The includes of `file` (relative to root) that name a file of the tree: first relative to the
// root, as the tree writes them, then relative to the including file's folder. Includes of
// anything else (Qt, the system, generated files) are left out.
std::vector<Include> treeIncludes(const QString &root, const QString &file);

} // namespace checks
