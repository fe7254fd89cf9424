#pragma once

// The person documents' editor against the project's server: a document type dictionary with both
// ranges, the photograph and an online type, the attachment transfer of the session, the document
// dialogs registered, and local files to attach.
#include "core/attachments/FileAttachmentClasses.h"
#include "platform/seam/Seam.h"
#include "residents/model/DriverTypeXDriverDoc.h"
#include "residents/model/Person.h"
#include "residents/model/PersonDocument.h"
#include "residents/widgets/documents/PersonDocumentDialogs.h"
#include "server/http/Server.h"
#include "server/methods/BasicParams.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

struct TDocumentTypeEntry
{
    int id;
    const char *name;
};

// The document types of the frame's tests: documents 1 to 100 (7 hidden by some configurations),
// the photograph, categories 101 to 200, an online type and one above the ranges.
inline const std::vector<TDocumentTypeEntry> FrameDocumentTypes{
    {1, "Dowód osobisty"},      {5, "Akt urodzenia"},
    {7, "Karta Dużej Rodziny"}, {8, "Legitymacja emeryta"},
    {32, "fotografia"},         {100, "Zaświadczenie"},
    {101, "Kategoria B"},       {150, "Kategoria C"},
    {200, "Kategoria D"},       {250, "Formularz rejestracyjny"},
    {320, "Wypis z rejestru"},
};

// The server keeps every dictionary under one id range: these ids must be free of other kinds'.
inline void PutDocumentTypes(server::Server &aServer, const std::vector<TDocumentTypeEntry> &aTypes)
{
    for (const auto &type : aTypes)
        server::putBasicParam(aServer, 9, QString::fromUtf8(type.name), QString::fromUtf8(type.name), true, type.id);
}

// A configuration holding these codes.
inline std::unique_ptr<TDriverTypeXDriverDocTypeMgr> DocumentConfiguration(std::initializer_list<int> aCodes)
{
    std::unique_ptr<TDriverTypeXDriverDocTypeMgr> configuration = Create<TDriverTypeXDriverDocTypeMgr>();
    for (const int code : aCodes)
        configuration->AddCode(code);
    return configuration;
}

class DocumentFixture : public TServerGlobalsFixture
{
protected:
    DocumentFixture()
    {
        RegisterPersonClasses();
        RegisterDriverTypeXDriverDocClasses();
        RegisterFileAttachmentClasses();
        RegisterPersonDocumentScreens(FScreens);
        PutDocumentTypes(Harness.Server(), FrameDocumentTypes);
        CreateHttpFileManager(Harness.BaseUrl(), TServerHarness::UserLogin, TServerHarness::UserPassword);
    }
    ~DocumentFixture() override { FreeHttpFileManager(); }

    static std::unique_ptr<TDriverTypeXDriverDocTypeMgr> Configuration(std::initializer_list<int> aCodes)
    {
        return DocumentConfiguration(aCodes);
    }

    static QStringList Entries(const QComboBox *aList)
    {
        QStringList texts;
        for (int i = 0; i < aList->count(); ++i)
            texts.append(aList->itemText(i));
        return texts;
    }

    // A local file with that name and a few bytes.
    QString LocalFile(const QString &aName)
    {
        const QString path = Files.filePath(aName);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("scanned page");
        return path;
    }

    TScreenRegistry FScreens = Screens();
    QTemporaryDir Files;
};
