#pragma once

// The photograph's tests: the program's server with parameter set 306 at a chosen ratio, the
// attachment transfer of the session, the synthetic camera chosen, and image files to open.
#include "core/attachments/FileAttachmentClasses.h"
#include "core/lpc/LPCParameterClasses.h"
#include "residents/model/Person.h"
#include "server/methods/LpcParameters.h"
#include "tests/core/ServerGlobalsFixture.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

class PhotoFixture : public TServerGlobalsFixture
{
protected:
    PhotoFixture()
    {
        RegisterPersonClasses();
        RegisterFileAttachmentClasses();
        qputenv("TESSARIA_CAMERA", "synthetic");
        SetRatio(5, 6);
        CreateHttpFileManager(Harness.BaseUrl(), TServerHarness::UserLogin, TServerHarness::UserPassword);
    }
    ~PhotoFixture() override
    {
        FreeHttpFileManager();
        qunsetenv("TESSARIA_CAMERA");
    }

    void SetRatio(int aWidth, int aHeight)
    {
        server::putLpcParameter(
            Harness.Server(), 306, QStringLiteral("Ważność Karty Mieszkańca"),
            server::lpcDocument(
                QStringLiteral("TframeCityCardValidDateLPCParameterEditor"), QStringLiteral("Ważność Karty Mieszkańca"),
                server::lpcItem("integer", 107, QStringLiteral("RatioWidth"), QString::number(aWidth)) +
                    server::lpcItem("integer", 108, QStringLiteral("RatioHeigth"), QString::number(aHeight))));
        ClearLPCParameterCache();
    }

    // A picture file of that size: a diagonal gradient, so that every position shows differently.
    QString PictureFile(int aWidth, int aHeight, const char *aFormat = "png")
    {
        QImage picture(aWidth, aHeight, QImage::Format_RGB32);
        QPainter painter(&picture);
        QLinearGradient gradient(0, 0, aWidth, aHeight);
        gradient.setColorAt(0, Qt::darkBlue);
        gradient.setColorAt(1, Qt::yellow);
        painter.fillRect(picture.rect(), gradient);
        painter.end();
        const QString path =
            Files.filePath(QStringLiteral("picture-%1x%2.%3").arg(aWidth).arg(aHeight).arg(QLatin1String(aFormat)));
        picture.save(path, aFormat);
        return path;
    }

    // Every file below the folder, its sub-folders included.
    static QStringList FilesBelow(const QString &aFolder)
    {
        QStringList files;
        const QDir folder(aFolder);
        for (const QFileInfo &entry :
             folder.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
            if (entry.isDir())
                files += FilesBelow(entry.filePath());
            else
                files.append(entry.filePath());
        }
        return files;
    }

    QTemporaryDir Files;
};
