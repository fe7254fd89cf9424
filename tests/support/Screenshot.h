#pragma once

// What the screenshot programs share: where their picture goes and how it is written.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>

#include <cstdio>

// The file named by the program's first argument (ctest passes build/screenshots/<name>), else
// aDefaultName in the current folder.
inline QString ScreenshotPath(int argc, char **argv, const char *aDefaultName)
{
    return argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::current().filePath(QString::fromUtf8(aDefaultName));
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
