#pragma once

// The parameter editors that embed the print layout designer: the print-out types they design
// are stored on the project's server with their files, and the attachments travel over the
// program's file transfer.
#include "core/app/Globals.h"
#include "core/app/ProgramSeams.h"
#include "core/attachments/FileAttachmentClasses.h"
#include "core/attachments/HTTPFileTransfer.h"
#include "core/objects/MetaClass.h"
#include "platform/seam/Seam.h"
#include "reports/model/ApplicationPrintOutTypeClassesAttachment.h"
#include "server/methods/Privileges.h"
#include "server/methods/PrintOutTypes.h"
#include "tests/shell/params/editors/EditorFixture.h"

#include <QDir>

class TPrintEditorFixture : public TEditorFixture
{
protected:
    TPrintEditorFixture()
    {
        RegisterFileAttachmentClasses();
        RegisterApplicationPrintOutTypeClasses();
        InstallServerSeams(FSeams, [] {});
        QDir(AttachmentCacheDir()).removeRecursively();
        CreateHttpFileManager(Harness.BaseUrl(), TServerHarness::UserLogin, TServerHarness::UserPassword);
        server::grantPrivileges(Harness.Server().database(), Harness.UserId(),
                                {server::ResidentsTag, server::ParametersTag});
    }
    ~TPrintEditorFixture() override { FreeHttpFileManager(); }

    // A print-out type with this layout (kept also as its master copy) and, when given, picture.
    void PutType(int AId, const QByteArray &ALayout, const QByteArray &APicture = {})
    {
        const auto guid = [AId](int AKind) {
            return QStringLiteral("{22222222-0000-4000-8000-%1}").arg(AKind * 10000 + AId, 12, 10, QLatin1Char('0'));
        };
        server::PrintOutTypeFile picture;
        if (!APicture.isEmpty())
            picture = {guid(3), QStringLiteral("tlo.bmp"), APicture};
        server::putPrintOutType(Harness.Server(), AId, QStringLiteral("Typ %1").arg(AId), QString(), 1,
                                {guid(1), QStringLiteral("wydruk.fr3"), ALayout},
                                {guid(2), QStringLiteral("wzor.fr3"), ALayout}, picture, Harness.UserId());
    }
    // The type's layout as the server keeps it now.
    QByteArray StoredLayout(int AId)
    {
        QDir(AttachmentCacheDir()).removeRecursively();
        std::unique_ptr<TApplicationPrintOutTypeAttachment> type = Create<TApplicationPrintOutTypeAttachment>();
        EXPECT_TRUE(type->ReadFromDatabase(AId));
        return *PrintOutLayoutStream();
    }

private:
    TSeamGuards FSeams;
};
