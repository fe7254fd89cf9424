#pragma once

// The form templates against the project's server: the demo installation with the harness's user
// keeping the templates, the attachment transfer of the session, the template windows registered,
// and files the user has sent to attach.
#include "core/attachments/FileAttachmentClasses.h"
#include "core/attachments/HTTPFileTransfer.h"
#include "residents/model/PersonDocumentReportTemplates.h"
#include "residents/widgets/templates/DBClassesPersonDocumentReportTemplatesHelper.h"
#include "server/methods/FileTransfer.h"
#include "server/methods/Privileges.h"
#include "server/methods/RegistrationForms.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

class TemplateFixture : public TServerGlobalsFixture
{
protected:
    TemplateFixture()
    {
        RegisterFileAttachmentClasses();
        RegisterPersonDocumentReportTemplatesClasses();
        SeedDemo({server::ResidentsTag, server::FormTemplatesTag});
        RegisterPersonDocumentReportTemplateScreens(FScreens);
        CreateHttpFileManager(Harness.BaseUrl(), TServerHarness::UserLogin, TServerHarness::UserPassword);
    }
    ~TemplateFixture() override { FreeHttpFileManager(); }

    server::Database &Db() { return Harness.Server().database(); }
    qint64 Scalar(const QString &aSql, const QList<server::SqlValue> &aParams = {})
    {
        return server::toInt64(Db().scalar(aSql, aParams));
    }
    QString Text(const QString &aSql, const QList<server::SqlValue> &aParams = {})
    {
        return server::toText(Db().scalar(aSql, aParams));
    }

    // A file the harness's user has sent and nobody holds yet, as an attachment of aTemplate.
    TFileAttachment *SentFile(TPersonDocumentReportTemplates &aTemplate, const QString &aName)
    {
        const QString guid = QUuid::createUuid().toString().toUpper();
        EXPECT_TRUE(server::storeAttachment(Harness.Server(), guid, QString(), aName, "formularz", Harness.UserId()));
        TFileAttachment *attachment = aTemplate.AddFileAttachment(aName);
        attachment->SetGuid(guid);
        return attachment;
    }

    // A local file with that name and a few bytes.
    QString LocalFile(const QString &aName)
    {
        const QString path = Files.filePath(aName);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("form template");
        return path;
    }

    int Saves() const { return Requests(QStringLiteral("SetPersonDocumentReportTemplates")).size(); }

    TScreenRegistry FScreens = Screens();
    QTemporaryDir Files;
};
