/*
 * Keeps a print-out type together with its three files and moves both to and from the server.
 * Reading goes through the actions class: it empties the object and the three shared streams,
 * fetches the type, copies it in and downloads the files. Writing starts at WriteAttachment, which
 * uploads changed files and then posts the type through the same actions. Changed marks on the
 * type and its attachments decide what is sent, so the code sets, carries and clears them with
 * care.
 */
#include "reports/model/ApplicationPrintOutTypeClassesAttachment.h"

#include "core/app/Globals.h"
#include "core/attachments/FileAttachmentClasses.h"
#include "core/objects/ClassRegistry.h"
#include "core/rest/ServerContext.h"
#include "core/util/UserMessages.h"
#include "core/util/VQWinSysUtils.h"
#include "platform/exceptions/Exceptions.h"
#include "reports/model/ApplicationPrintOutTypeObjectFromJSON.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTimer>

namespace {

Q_LOGGING_CATEGORY(lcPrintOutTypes, "tessaria.reports.printouttypes")

enum TPrintOutAttachmentSlot
{
    // The slot order is shared by PrintOutAttachmentKeys and by the arrays in Assign and
    // SaveToJSON; changing it in one place would file an attachment under the wrong key.
    slotLayout,
    slotLayoutMaster,
    slotPicture,
    slotCount
};

constexpr const char *PrintOutAttachmentKeys[slotCount] = {"LayoutAttachment", "LayoutMasterAttachment",
                                                           "PictureAttachment"};

// The GUI stays alive while a transfer runs; this is how often the wait looks again.
constexpr int PrintOutTransferWaitMs = 50;

std::unique_ptr<TFileAttachment> NewOwnedAttachment(TDatabaseItem *aOwner)
{
    std::unique_ptr<TFileAttachment> attachment = Create<TFileAttachment>();
    attachment->SetOwner(aOwner);
    attachment->SetdmMain(aOwner->dmMain());
    // Cleared last, so that a newly made attachment does not make IsChanged answer true.
    attachment->SetChanged(false);
    return attachment;
}

// The attachment's bytes as they are here: its local copy, empty when there is none.
QByteArray LocalBytes(TFileAttachment &aAttachment)
{
    QFile *stream = aAttachment.FileStream();
    return stream ? stream->readAll() : QByteArray();
}

// The bytes of one attachment into one of the print-out streams; empty when it did not arrive.
void DownloadInto(TFileAttachment &aAttachment, QByteArray &aStream, bool aDownload)
{
    aStream.clear();
    // With aDownload false no transfer is started and the stream stays empty.
    if (aDownload && aAttachment.LoadAttachment(false, false, true) == hfsTranferOk)
        aStream = LocalBytes(aAttachment);
}

} // namespace

IMPLEMENT_PERSISTENT_CLASS(TApplicationPrintOutTypeAttachment, TApplicationPrintOutType,
                           "ApplicationPrintOutTypeClassesAttachment")

TApplicationPrintOutTypeAttachment::~TApplicationPrintOutTypeAttachment() = default;

void TApplicationPrintOutTypeAttachment::AfterCreate(const TCreateArgs &aArgs)
{
    TApplicationPrintOutType::AfterCreate(aArgs);
    // All slots are filled here, which lets WriteAttachment and the actions use the attachments
    // without checking for null.
    for (int i = 0; i < slotCount; ++i)
        Slot(i) = NewOwnedAttachment(this);
    SetChanged(false);
}

void TApplicationPrintOutTypeAttachment::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBApplicationPrintOutTypeActions>(this));
}

// Returns the owning pointer itself, so callers can replace an attachment in a loop. An index
// other than the first two gives the picture.
std::unique_ptr<TFileAttachment> &TApplicationPrintOutTypeAttachment::Slot(int aIndex)
{
    switch (aIndex) {
    case slotLayout:
        return FLayout;
    case slotLayoutMaster:
        return FLayoutMaster;
    default:
        return FPicture;
    }
}

void TApplicationPrintOutTypeAttachment::Assign(const TBasicPersistent *Source)
{
    TApplicationPrintOutType::Assign(Source);
    const auto *source = dynamic_cast<const TApplicationPrintOutTypeAttachment *>(Source);
    // A source without files, such as a plain TApplicationPrintOutType, leaves the attachments
    // here as they are.
    if (!source)
        return;
    const TFileAttachment *from[slotCount] = {source->FLayout.get(), source->FLayoutMaster.get(),
                                              source->FPicture.get()};
    for (int i = 0; i < slotCount; ++i) {
        std::unique_ptr<TFileAttachment> copy = NewOwnedAttachment(this);
        if (from[i]) {
            copy->Assign(from[i]);
            // The copy starts unchanged, so the source's mark is carried over explicitly, keeping
            // a changed file due for upload.
            copy->SetChanged(from[i]->Changed());
        }
        Slot(i) = std::move(copy);
    }
}

void TApplicationPrintOutTypeAttachment::Clear()
{
    TApplicationPrintOutType::Clear();
    // The keys are the addresses of attachments that are replaced below. An entry left behind
    // would refer to a freed object, and a new attachment at the same address could pick up its
    // bytes.
    FPendingContent.clear();
    for (int i = 0; i < slotCount; ++i)
        if (Slot(i))
            Slot(i) = NewOwnedAttachment(this);
}

// A changed file is enough for the type to need writing, even when none of its own fields changed.
// The null checks cover an object whose slots are not filled yet.
bool TApplicationPrintOutTypeAttachment::IsChanged() const
{
    return Changed() || (FLayout && FLayout->Changed()) || (FLayoutMaster && FLayoutMaster->Changed()) ||
           (FPicture && FPicture->Changed());
}

void TApplicationPrintOutTypeAttachment::LoadFromJSON(const QString &AText)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(AText.toUtf8(), &error);
    // Checked before anything is assigned, so unreadable text leaves the object as it was.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw Exception(QStringLiteral("Niepoprawny zapis typu wydruku."));
    const QJsonObject object = document.object();
    FromJsonObject(object);
    for (int i = 0; i < slotCount; ++i) {
        std::unique_ptr<TFileAttachment> attachment = NewOwnedAttachment(this);
        const QJsonValue value = object.value(QLatin1String(PrintOutAttachmentKeys[i]));
        if (value.isObject()) {
            attachment->LoadFromJSON(value.toObject());
            // Remembered before the owner and data module are set and put back afterwards, so
            // those calls cannot alter the mark that came with the JSON.
            const bool changed = attachment->Changed();
            attachment->SetOwner(this);
            attachment->SetdmMain(dmMain());
            attachment->SetChanged(changed);
        }
        Slot(i) = std::move(attachment);
    }
}

std::unique_ptr<TApplicationPrintOutTypeAttachment>
TApplicationPrintOutTypeAttachment::CreateFromJSON(const QString &AText)
{
    std::unique_ptr<TApplicationPrintOutTypeAttachment> result = Create<TApplicationPrintOutTypeAttachment>();
    result->LoadFromJSON(AText);
    return result;
}

QJsonObject TApplicationPrintOutTypeAttachment::SaveToJSON() const
{
    // What the type's save carries: no data module, actions or owner.
    constexpr TJSONPrepareOptions prepare{false, false, true, true, true, false};
    QJsonObject json = ToJsonObject(prepare);
    const TFileAttachment *files[slotCount] = {FLayout.get(), FLayoutMaster.get(), FPicture.get()};
    // A missing attachment is written as an empty object, so all three keys are present in the
    // result.
    for (int i = 0; i < slotCount; ++i)
        json.insert(QLatin1String(PrintOutAttachmentKeys[i]), files[i] ? files[i]->SaveToJSON() : QJsonObject());
    return json;
}

// The bytes are kept in memory under the attachment's address, and a second call before the upload
// replaces the first. The mark is what makes WriteAttachment look at the file.
void TApplicationPrintOutTypeAttachment::SetAttachmentContent(TFileAttachment &aAttachment, const QByteArray &aBytes)
{
    FPendingContent[&aAttachment] = aBytes;
    aAttachment.SetChanged(true);
}

bool TApplicationPrintOutTypeAttachment::UploadChanged(TFileAttachment &aAttachment)
{
    const auto pending = FPendingContent.find(&aAttachment);
    // Content set through SetAttachmentContent takes precedence over the attachment's local copy.
    const QByteArray bytes = pending != FPendingContent.end() ? pending->second : LocalBytes(aAttachment);
    if (bytes.isEmpty())
        return true;
    // A private copy under a folder of its own: nothing in a shared folder, no link followed.
    QTemporaryDir folder(QDir(GetCompanyTempDir()).filePath(QStringLiteral("upload-XXXXXX")));
    if (!folder.isValid())
        return false;
    // Only the last part of the name is kept, so the file lands inside the private folder:
    // "a/b/x.dat" becomes "x.dat".
    const QString name = QFileInfo(aAttachment.Name()).fileName();
    const QString local = folder.filePath(name.isEmpty() ? QStringLiteral("wydruk.bin") : name);
    QFile file(local);
    // NewOnly refuses a file that already exists, and a short write counts as a failure, so a
    // truncated file is not uploaded.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(bytes) != bytes.size())
        return false;
    // Closing flushes the buffered bytes to disk before the transfer begins.
    file.close();
    aAttachment.SetName(local);
    aAttachment.NewGuid();
    aAttachment.UploadAttachment(false, true);
    // Each round runs an event loop for about 50 ms and then looks again, so a transfer of 120 ms
    // takes three rounds. Other handlers can run meanwhile, and this object must outlive the wait.
    // The wait also has to end before the function does, because the temporary folder is removed
    // on return.
    while (aAttachment.IsTransferInProgress()) {
        QEventLoop loop;
        QTimer::singleShot(PrintOutTransferWaitMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Restored before the result is checked, so a failed transfer does not leave the temporary
    // path in the attachment either.
    aAttachment.SetName(name);
    if (aAttachment.IsTransferError())
        return false;
    // Dropped only after success; after a failed transfer the bytes are still there for another
    // try.
    FPendingContent.erase(&aAttachment);
    return true;
}

bool TApplicationPrintOutTypeAttachment::WriteAttachment()
{
    bool result = true;
    try {
        // Files go first because the type's JSON carries its attachments, and each upload gives
        // its file a new GUID. The first failure skips the remaining steps, so the type is not
        // posted with a file that did not arrive.
        if (FLayout->Changed())
            result = UploadChanged(*FLayout);
        if (result && FPicture->Changed())
            result = UploadChanged(*FPicture);
        if (result)
            result = WriteToDatabase();
    } catch (const Exception &e) {
        // Exceptions are logged and turned into false, so the user gets the same message as for a
        // plain failure.
        qCWarning(lcPrintOutTypes).noquote() << "print-out type not written:" << e.Message();
        result = false;
    } catch (const std::exception &e) {
        qCWarning(lcPrintOutTypes).noquote() << "print-out type not written:" << e.what();
        result = false;
    }
    if (!result)
        UserMessages().ShowError(QStringLiteral("Błąd zapisu parametrów!"));
    return result;
}

bool TApplicationPrintOutTypeAttachment::WriteToDatabase()
{
    // Without an actions object the write counts as failed.
    return DBActions() && DBActions()->WriteToDatabase(this);
}

// Both arguments are ignored; the caller's index is left untouched.
bool TApplicationPrintOutTypeAttachment::WriteToDatabase(int &, const QString &)
{
    return WriteToDatabase();
}

// Answers false without contacting the server.
bool TApplicationPrintOutTypeAttachment::DeleteFromDatabase(int, TdmMain *)
{
    return false;
}

// Posts through the client directly, without WriteAttachment or the actions, so this method
// uploads no file and shows no message of its own. Text that is no JSON object raises from
// LoadFromJSON.
int TApplicationPrintOutTypeAttachment::WriteFromJSON(const QString &AObj, TdmMain *dmMain)
{
    std::unique_ptr<TApplicationPrintOutTypeAttachment> type = CreateFromJSON(AObj);
    type->SetdmMain(dmMain);
    type->SetChanged(true);
    const qint64 id =
        CurrentUserClient<TApplicationPrintOutTypeAttachmentObjectFromJSON>()->SeTApplicationPrintOutTypeAttachment(
            *type);
    return id > 0 ? static_cast<int>(id) : 0;
}

bool TDBApplicationPrintOutTypeActions::ReadFromDatabase(TObject *AOwner, int id)
{
    auto *type = dynamic_cast<TApplicationPrintOutTypeAttachment *>(AOwner);
    if (!type)
        return false;
    // Cleared before the request, so a call that raises leaves an empty object rather than the
    // previous type's data.
    type->Clear();
    // Whatever the last type left in the streams is gone before this one is read.
    PrintOutLayoutStream()->clear();
    PrintOutLayoutMasterStream()->clear();
    PrintOutPictureStream()->clear();
    {
        const std::unique_ptr<TApplicationPrintOutTypeAttachment> read =
            CurrentUserClient<TApplicationPrintOutTypeAttachmentObjectFromJSON>()->GeTApplicationPrintOutTypeAttachment(
                id);
        // Copies everything needed, since the object that was read is freed at the end of this
        // block.
        type->Assign(read.get());
    }
    // A type just read has nothing of its own to write back.
    type->SetChanged(false);
    DownloadInto(*type->LayoutAttachment(), *PrintOutLayoutStream(), true);
    DownloadInto(*type->LayoutMasterAttachment(), *PrintOutLayoutMasterStream(), true);
    // An id of 0 means there is no picture to fetch. A failed download leaves its stream empty,
    // and the method still answers true.
    DownloadInto(*type->PictureAttachment(), *PrintOutPictureStream(), type->PictureAttachment()->Id() != 0);
    return true;
}

bool TDBApplicationPrintOutTypeActions::WriteToDatabase(TObject *aOwner)
{
    auto *type = dynamic_cast<TApplicationPrintOutTypeAttachment *>(aOwner);
    if (!type)
        return false;
    if (!type->IsChanged())
        return true;
    const qint64 id =
        CurrentUserClient<TApplicationPrintOutTypeAttachmentObjectFromJSON>()->SeTApplicationPrintOutTypeAttachment(
            *type);
    // The changed marks stay set on failure, so the next attempt posts again.
    if (id <= 0)
        return false;
    type->SetChanged(false);
    // IsChanged looks at the attachments as well as the type, so all the marks must be cleared, or
    // the next write would post again without an edit.
    for (TFileAttachment *attachment :
         {type->LayoutAttachment(), type->LayoutMasterAttachment(), type->PictureAttachment()})
        attachment->SetChanged(false);
    return true;
}

bool TDBApplicationPrintOutTypeActions::WriteToDatabase(TObject *aOwner, int &, const QString &)
{
    return WriteToDatabase(aOwner);
}

// Both the plain type and the one with files are registered, the base class ahead of the derived
// one.
void RegisterApplicationPrintOutTypeClasses()
{
    RegisterDictionaryClasses();
    RegisterClass(TApplicationPrintOutType::StaticClass());
    RegisterClass(TApplicationPrintOutTypeAttachment::StaticClass());
}
