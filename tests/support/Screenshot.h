#pragma once

// What the screenshot programs share: where their picture goes and how it is written.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdio>

// Where a screenshot program writes its picture aName: into the folder its first argument names
// (ctest passes build/screenshots, where every program's pictures go), else into the current
// folder. Read from the application's arguments, so that any main() serves.
inline QString ScreenshotPath(const QString &aName)
{
    const QStringList arguments = QCoreApplication::arguments();
    return (arguments.size() > 1 ? QDir(arguments.at(1)) : QDir::current()).filePath(aName);
}

inline QString ScreenshotPath(const char *aName)
{
    return ScreenshotPath(QString::fromUtf8(aName));
}

// aShot written as PNG to aPath, its folder made first; the path is printed for whoever runs the
// program. False when the file could not be written.
inline bool SaveScreenshot(const QImage &aShot, const QString &aPath)
{
    QDir().mkpath(QFileInfo(aPath).absolutePath());
    if (aShot.isNull() || !aShot.save(aPath, "PNG"))
        return false;
    std::printf("screenshot: %s\n", qPrintable(aPath));
    return true;
}
