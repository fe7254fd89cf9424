/*
 * Moves attached files between the local disk and the server and keeps a local copy named after
 * the attachment's guid. LoadAttachment answers from a local copy if it can and otherwise queues a
 * download, while UploadAttachment queues an upload. Both transfers report to DoChangeState, which
 * stores the state, keeps the copy and calls OnEndTransfer. The queued callbacks hold only a weak
 * link to the attachment, so it may be destroyed before they run. The rest turns attachments into
 * JSON and back, and opens files on the desktop after refusing those that look like programs.
 */
#include "core/attachments/FileAttachmentClasses.h"

#include "core/objects/ClassRegistry.h"
#include "core/rest/ServerContext.h"
#include "core/util/JSONObjectWriter.h"
#include "core/util/UserMessages.h"
#include "core/util/VQWinSysUtils.h"
#include "platform/seam/Seam.h"

#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>

namespace {

// Ties each persistent property to its column. The guid is stored in the column "Path", so SQL on
// the table has to use that name.
const TPropertyAttributes FileAttachmentAttributes[] = {
    {"Reference_Id", TFileAttachment::intReference_Id, DatabasePropertyType(diptInteger),
     DatabaseFieldName("Reference_ID", true)},
    {"Name", TFileAttachment::strName, DatabasePropertyType(diptString), DatabaseFieldName("Name")},
    {"RefType", TFileAttachment::intRefType, DatabasePropertyType(diptInteger), DatabaseFieldName("RefType")},
    {"ApplicationXPrint_ID", TFileAttachment::intApplicationXPrint_ID, DatabasePropertyType(diptInteger),
     DatabaseFieldName("ApplicationXPrint_ID")},
    {"Guid", TFileAttachment::strGuid, DatabasePropertyType(diptString), DatabaseFieldName("Path")},
    {"Subdir", TFileAttachment::strSubdir, DatabasePropertyType(diptString), DatabaseFieldName("Subdir")},
    {"ItemNo", TFileAttachment::intItemNo, DatabasePropertyType(diptInteger), DatabaseFieldName("ItemNo")},
};

// The pause between two looks at the transfer state while LoadAttachment waits.
constexpr int WaitStepMs = 50;

// The static inside the function is built at first use, so the order in which source files
// initialise their globals does not matter.
TSeam<TAttachmentOpener> &OpenerSeam()
{
    static TSeam<TAttachmentOpener> seam;
    return seam;
}

// Accepts 2 braces, 32 hex digits and 4 hyphens, 38 characters in all. CacheFileName makes the
// guid part of a file name, so a value with slashes or dots must not pass. The size test also
// turns away a trailing line break, which "$" alone would let through.
bool IsBracedGuid(const QString &aText)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}$"));
    return aText.size() == 38 && pattern.match(aText).hasMatch();
}

// The extension with its dot ("" for none), nullopt when it is not plain letters and digits.
std::optional<QString> PlainExtension(const QString &aName)
{
    // Only the last part of the path counts, so the dot in "a.b/report" is no extension.
    const QString fileName = QFileInfo(aName).fileName();
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QString();
    // "scan.tar.gz" gives ".gz" and "scan.p-f" gives nullopt. A name that ends in a dot gives just
    // ".", because the loop finds nothing to object to.
    const QString extension = fileName.mid(dot + 1);
    for (const QChar c : extension)
        if (c.unicode() > 0x7f || !c.isLetterOrNumber())
            return std::nullopt;
    return QLatin1Char('.') + extension;
}

// Answers -1 for a missing file or a folder, which lets callers tell "not there" from "empty" (0).
qint64 FileSize(const QString &aFileName)
{
    const QFileInfo info(aFileName);
    return info.isFile() ? info.size() : -1;
}

// The given set replaces the old permissions as a whole, so group and others lose their access and
// no execute right remains.
void MakePrivate(const QString &aFileName)
{
    QFile::setPermissions(aFileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Files a desktop would run rather than show.
bool RunsWhenOpened(const QString &aFileName)
{
    static const QStringList refused{
        QStringLiteral("desktop"), QStringLiteral("sh"),  QStringLiteral("bash"),     QStringLiteral("zsh"),
        QStringLiteral("csh"),     QStringLiteral("ksh"), QStringLiteral("py"),       QStringLiteral("pyc"),
        QStringLiteral("pl"),      QStringLiteral("rb"),  QStringLiteral("php"),      QStringLiteral("js"),
        QStringLiteral("jar"),     QStringLiteral("exe"), QStringLiteral("com"),      QStringLiteral("bat"),
        QStringLiteral("cmd"),     QStringLiteral("msi"), QStringLiteral("ps1"),      QStringLiteral("vbs"),
        QStringLiteral("run"),     QStringLiteral("bin"), QStringLiteral("appimage"), QStringLiteral("deb"),
        QStringLiteral("rpm"),     QStringLiteral("so"),  QStringLiteral("x86_64"),   QStringLiteral("out"),
        QStringLiteral("elf"),     QStringLiteral("lnk"), QStringLiteral("scr"),      QStringLiteral("flatpakref"),
    };
    // The suffix is what follows the last dot, compared without regard to case: "list.pdf.EXE" is
    // refused.
    const QFileInfo info(aFileName);
    if (refused.contains(info.suffix(), Qt::CaseInsensitive))
        return true;
    // The name alone does not settle it: a file called "report.pdf" that starts like a script or
    // an ELF binary is refused as well.
    QFile file(aFileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4);
    // The literal is split because in "\x7fELF" the E would be read as one more hex digit.
    return head.startsWith("#!") || head == "\x7f"
                                            "ELF";
}

} // namespace

IMPLEMENT_ATTRIBUTED_PERSISTENT_CLASS(TFileAttachment, TAutoDatabaseItem, "FileAttachmentClasses",
                                      FileAttachmentAttributes)

TFileAttachment::~TFileAttachment()
{
    // Empties the shared cell, so a transfer callback that still reaches it finds nullptr and
    // leaves the attachment alone. FSelf is unset if AfterCreate never ran.
    if (FSelf)
        *FSelf = nullptr;
}

void TFileAttachment::AfterCreate(const TCreateArgs &aArgs)
{
    TAutoDatabaseItem::AfterCreate(aArgs);
    // The callbacks hold a weak_ptr to this cell. They must check both that the cell still exists
    // and that the pointer in it is not null.
    FSelf = std::make_shared<TFileAttachment *>(this);
    NewGuid();
    SetSubdir(QString());
    FTransferState = hfsWaiting;
    FTransferType = 0;
    FTempFileName.clear();
    fFileSended = false;
    if (aArgs.Kind == TCreateKind::Plain)
        FOldID = 0;
    // Has to come last, because the setters above can mark the item as changed and a fresh
    // attachment must not count as such.
    SetChanged(false);
}

void TFileAttachment::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBFileAttachmentActions>(this));
}

// Opens the local copy when first asked and keeps it open until FTempFileName names another file
// or the copy disappears. The attachment stays the owner, so callers must not delete the stream or
// hold it across an Assign.
QFile *TFileAttachment::FileStream()
{
    if (FTempFileName.isEmpty() || FileSize(FTempFileName) < 0) {
        FFileStream.reset();
        return nullptr;
    }
    if (!FFileStream || FFileStream->fileName() != FTempFileName) {
        FFileStream = std::make_unique<QFile>(FTempFileName);
        if (!FFileStream->open(QIODevice::ReadOnly)) {
            FFileStream.reset();
            return nullptr;
        }
    }
    // Every call rewinds the same stream, so two readers cannot use it side by side.
    FFileStream->seek(0);
    return FFileStream.get();
}

void TFileAttachment::SetOldId(int aValue)
{
    // A different positive id brings a new guid: going from 0 to 5 changes it, setting 5 again or
    // going back to 0 does not. The guid names the cache file, so CacheFileName changes with it.
    if (aValue > 0 && aValue != FOldID)
        NewGuid();
    FOldID = aValue;
}

void TFileAttachment::Assign(const TBasicPersistent *Source)
{
    TAutoDatabaseItem::Assign(Source);
    // A source of another class contributes only what the base class copies.
    const auto *source = dynamic_cast<const TFileAttachment *>(Source);
    if (!source)
        return;
    FDocumentNumber = source->FDocumentNumber;
    // The bytes are the source's local copy, which stays on disk.
    FFileStream.reset();
    // A source whose copy is missing or empty passes on no file name, so LoadAttachment will look
    // in the cache and then ask the server.
    FTempFileName = FileSize(source->FTempFileName) > 0 ? source->FTempFileName : QString();
    fLocalFileName = source->fLocalFileName;
}

void TFileAttachment::Clear()
{
    TAutoDatabaseItem::Clear();
    fFileSended = false;
    fFileSendedGuid.clear();
    fLocalFileName.clear();
}

void TFileAttachment::NewGuid()
{
    SetGuid(NewBracedGuid());
}

// Only the extension comes from Name(), so two attachments called "report.pdf" get separate files.
// An empty answer means that this attachment cannot be cached, and callers test for it. The parts
// are joined without a separator, so the folder's name has to end with one.
QString TFileAttachment::CacheFileName() const
{
    const std::optional<QString> extension = PlainExtension(Name());
    if (!IsBracedGuid(Guid()) || !extension)
        return {};
    const QString folder = AttachmentCacheDir();
    return folder.isEmpty() ? QString() : folder + Guid() + *extension;
}

void TFileAttachment::Show(const QString &aFileName)
{
    OpenAttachmentFile(aFileName);
}

// Tries the cache file, then the copy of an earlier transfer, then the server. When a download is
// queued without aWait, hfsTranferOk means only that it was queued; the outcome arrives later
// through DoChangeState and OnEndTransfer.
int TFileAttachment::LoadAttachment(bool aShow, bool aShowErrorMessage, bool aWait)
{
    const QString cache = CacheFileName();
    if (!cache.isEmpty() && QFileInfo::exists(cache)) {
        if (FileSize(cache) > 0) {
            FTempFileName = cache;
            if (aShow)
                Show(cache);
            return hfsTranferOk;
        }
        // An empty cache file counts as none. It has to go, because DoChangeState does not replace
        // an existing cache file with the download.
        QFile::remove(cache);
    }
    // A second call queues nothing while a transfer runs, and returns at once even with aWait.
    if (FTransferState == hfsInProgress)
        return hfsInProgress;
    // A copy still under its temporary name moves to the cache name if that is free. If the rename
    // fails, the copy is used where it is.
    if (!FTempFileName.isEmpty() && FileSize(FTempFileName) > 0) {
        if (!cache.isEmpty() && !QFileInfo::exists(cache) && FTempFileName.compare(cache, Qt::CaseInsensitive) != 0 &&
            QFile::rename(FTempFileName, cache))
            FTempFileName = cache;
        if (aShow)
            Show(FTempFileName);
        return hfsTranferOk;
    }

    THttpFileManager *manager = GetHttpFileManager();
    const QString folder = AttachmentCacheDir();
    FTransferType = 1;
    // Both flags are kept for DoChangeState, which reads them when the transfer ends.
    fShowAttachment = aShow;
    fShowErrorMessage = aShowErrorMessage;
    // Qt replaces XXXXXX with characters that make the name unique. The file lies in the cache
    // folder itself, so the later rename stays within one file system.
    auto download = std::make_shared<QTemporaryFile>(folder + QStringLiteral("download-XXXXXX.part"));
    // open() is tested last, so no file is created when there is no manager or no folder.
    if (!manager || folder.isEmpty() || !download->open()) {
        FTransferState = hfsError;
        if (aShowErrorMessage)
            UserMessages().ShowError(HttpFileStateText(hfsError));
        return hfsError;
    }
    MakePrivate(download->fileName());
    // Set before the file is queued, so that a state reported by the queue is not overwritten
    // here.
    FTransferState = hfsInProgress;
    FDownload = download;
    const std::weak_ptr<TFileAttachment *> self = FSelf;
    // The queued file keeps the download's file alive should the attachment go first.
    THttpFile *file = manager->AddFileToDownload(ServerBaseURL(), Name(), Subdir(), Guid(), this,
                                                 [self, download](THttpFile *aFile, THttpFileState aState) {
                                                     // The capture itself keeps the file alive; this line
                                                     // merely marks it as used.
                                                     static_cast<void>(download);
                                                     if (const auto alive = self.lock(); alive && *alive)
                                                         (*alive)->DoChangeState(aFile, aState);
                                                 });
    // The queue gets a bare pointer. FDownload and the callback's captured copy are the owners
    // behind it.
    file->SetStream(FDownload.get());
    if (!aWait)
        return hfsTranferOk;
    // Each turn runs a nested event loop, so the transfer, timers and user input go on while this
    // call waits. A download that ends after 120 ms is noticed at about 150 ms. Other code can run
    // in between, and the caller must keep the attachment alive until this returns.
    while (FTransferState == hfsInProgress) {
        QEventLoop loop;
        QTimer::singleShot(WaitStepMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return FTransferState;
}

int TFileAttachment::UploadAttachment(bool aShowErrorMessage, bool AlwaysSendFile)
{
    if (FTransferState == hfsInProgress)
        return FTransferState;
    // When a local copy is known, the file is sent only with AlwaysSendFile; otherwise the state
    // of the last transfer is the answer.
    if (!FTempFileName.isEmpty() && !AlwaysSendFile)
        return FTransferState;
    THttpFileManager *manager = GetHttpFileManager();
    // 2 stands for an upload, as 1 does for a download in LoadAttachment.
    FTransferType = 2;
    fShowAttachment = false;
    fShowErrorMessage = aShowErrorMessage;
    if (!manager) {
        FTransferState = hfsError;
        if (aShowErrorMessage)
            UserMessages().ShowError(HttpFileStateText(hfsError));
        return hfsError;
    }
    FTransferState = hfsInProgress;
    const std::weak_ptr<TFileAttachment *> self = FSelf;
    // Name() has to be the path of the local file at this point, because DoChangeState later
    // measures and copies the file of that name.
    manager->AddFileToUpload(ServerBaseURL(), Name(), Subdir(), Guid(), this,
                             [self](THttpFile *aFile, THttpFileState aState) {
                                 if (const auto alive = self.lock(); alive && *alive)
                                     (*alive)->DoChangeState(aFile, aState);
                             });
    // Says that the upload is queued, not that it has finished.
    return hfsTranferOk;
}

void TFileAttachment::DoChangeState(THttpFile *aFile, THttpFileState aState)
{
    // Stored first, for every report. Waiting and in progress do no more than this; any other
    // state ends the transfer and runs the steps below.
    FTransferState = aState;
    if (aState == hfsWaiting || aState == hfsInProgress)
        return;
    const bool download = aFile->Kind() == hfkDownload;
    // Measured while the download is still held, since FDownload is released further down. An
    // upload counts as 0, and the text about an empty file is for downloads only.
    const qint64 received = download && FDownload ? FDownload->size() : 0;
    if (fShowErrorMessage) {
        if (aState == hfsCancel || aState == hfsError)
            UserMessages().ShowError(HttpFileStateText(aState));
        else if (download && received <= 0)
            UserMessages().ShowError(QStringLiteral("Plik jest pusty."));
    }
    try {
        if (aState == hfsTranferOk && download && received > 0) {
            const QString cache = CacheFileName();
            QString local = FDownload->fileName();
            // Buffered bytes have to be in the file before it is renamed and its size is read by
            // name.
            FDownload->flush();
            // The download takes the cache name only while that name is free; otherwise it stays
            // under its temporary name.
            if (!cache.isEmpty() && !QFileInfo::exists(cache) &&
                cache.compare(FTempFileName, Qt::CaseInsensitive) != 0) {
                if (FDownload->rename(cache)) {
                    local = cache;
                } else {
                    // After a failed rename the file is not shown, but it still becomes the local
                    // copy under its temporary name.
                    fShowAttachment = false;
                    if (fShowErrorMessage)
                        UserMessages().ShowError(QStringLiteral("Nie udało się zapisać plik \r\n") + cache);
                }
            }
            // The local copy stays on disk beyond this transfer.
            FDownload->setAutoRemove(false);
            FDownload->close();
            FTempFileName = local;
            if (fShowAttachment && FileSize(FTempFileName) > 0)
                Show(FTempFileName);
        }
        // After an upload the file just sent becomes the cache copy, so the next LoadAttachment
        // needs no download.
        if (aState == hfsTranferOk && !download && FileSize(Name()) > 0) {
            const QString cache = CacheFileName();
            if (!cache.isEmpty()) {
                // QFile::copy does not overwrite, so the old copy has to be removed first.
                QFile::remove(cache);
                if (QFile::copy(Name(), cache))
                    MakePrivate(cache);
            }
        }
    } catch (...) {
        // A failure to keep a copy loses nothing on the server.
    }
    // Released before OnEndTransfer runs, so a handler that starts another download does not have
    // its new file dropped here.
    if (download)
        FDownload.reset();
    // Called for failed and cancelled transfers too, once the state and the local file name are
    // settled.
    if (OnEndTransfer)
        OnEndTransfer(this);
}

bool TFileAttachment::WriteToDatabase()
{
    // An unsaved attachment whose current guid was already sent gets a new one. If the guid has
    // changed since that sending, the two differ and the current one is kept.
    if (Id() == 0 && !Deleted() && fFileSended && fFileSendedGuid == Guid())
        NewGuid();
    return TAutoDatabaseItem::WriteToDatabase();
}

bool TFileAttachment::WriteToDatabase(int &ResultIndex, const QString &AGuid)
{
    // This overload also fills in a missing guid, such as LoadFromJSON leaves when the object has
    // no "Guid".
    if (Id() == 0 && !Deleted() && fFileSended && fFileSendedGuid == Guid())
        NewGuid();
    else if (Guid().isEmpty())
        NewGuid();
    return TAutoDatabaseItem::WriteToDatabase(ResultIndex, AGuid);
}

void TFileAttachment::LoadFromJSON(const QString &AText)
{
    // Text that is not a JSON object becomes an empty object, so the fields turn empty, 0 or false
    // instead of an error being raised.
    LoadFromJSON(QJsonDocument::fromJson(AText.toUtf8()).object());
}

void TFileAttachment::LoadFromJSON(const QJsonObject &AObject)
{
    SetName(AObject.value(QLatin1String("Name")).toString());
    SetGuid(AObject.value(QLatin1String("Guid")).toString());
    SetSubdir(AObject.value(QLatin1String("Subdir")).toString());
    FDocumentNumber = AObject.value(QLatin1String("DocumentNumber")).toString();
    SetId(static_cast<int>(AObject.value(QLatin1String("ID")).toInteger()));
    SetApplicationXPrint_ID(static_cast<int>(AObject.value(QLatin1String("ApplicationXPrint_ID")).toInteger()));
    SetRefType(static_cast<int>(AObject.value(QLatin1String("RefType")).toInteger()));
    // When the file last arrived at the server (milliseconds since 1970 UTC), where the server tells.
    if (const qint64 modified = AObject.value(QLatin1String("Modified")).toInteger(); modified > 0)
        SetModified(TDateTime::FromUnixMSec(modified));
    SetDeleted(AObject.value(QLatin1String("Deleted")).toBool());
    // Set last, because the setters above can mark the item as changed and the value from the JSON
    // has to win.
    SetChanged(AObject.value(QLatin1String("Changed")).toBool());
}

QJsonObject TFileAttachment::SaveToJSON() const
{
    // Written in this order; QJsonObject keeps keys sorted, which readers by name do not mind.
    QJsonObject object;
    object.insert(QStringLiteral("Name"), Name());
    object.insert(QStringLiteral("Guid"), Guid());
    object.insert(QStringLiteral("Subdir"), Subdir());
    object.insert(QStringLiteral("DocumentNumber"), FDocumentNumber);
    object.insert(QStringLiteral("ID"), Id());
    object.insert(QStringLiteral("ApplicationXPrint_ID"), ApplicationXPrint_ID());
    object.insert(QStringLiteral("RefType"), RefType());
    object.insert(QStringLiteral("Tag"), Tag());
    object.insert(QStringLiteral("Changed"), Changed());
    object.insert(QStringLiteral("Deleted"), Deleted());
    return object;
}

// Writes straight into the byte buffer without building a QJsonObject. A field added to SaveToJSON
// has to be added here too, at its sorted place.
void TFileAttachment::AppendSaveJSON(QByteArray &aOut) const
{
    // The members of SaveToJSON, in the order QJsonObject writes them.
    TJSONObjectWriter json(aOut);
    json.Integer("ApplicationXPrint_ID", ApplicationXPrint_ID());
    json.Bool("Changed", Changed());
    json.Bool("Deleted", Deleted());
    json.String("DocumentNumber", FDocumentNumber);
    json.String("Guid", Guid());
    json.Integer("ID", Id());
    json.String("Name", Name());
    json.Integer("RefType", RefType());
    json.String("Subdir", Subdir());
    json.Integer("Tag", Tag());
    json.Finish();
}

// Writes the document and lets the callback add the files as one more member, so no separate array
// has to be built and merged.
QByteArray DocumentWithFilesJSON(const TDatabaseItem &aDocument, const TDatabaseItemList &aFiles)
{
    QByteArray text;
    // An estimate that only saves reallocations: 10 files reserve 2048 + 2560 = 4608 bytes, and a
    // longer text still grows the buffer.
    text.reserve(2048 + 256 * aFiles.Count());
    aDocument.AppendJsonText(text, TJSONPrepareOptions{false, false, true, true, true, true},
                             [&aFiles](TJSONObjectWriter &aJson) {
                                 TJSONArrayWriter files(aJson.Member("FileAttachmentList"));
                                 for (int i = 0; i < aFiles.Count(); ++i) {
                                     // The cast is unchecked, so the list must hold nothing but
                                     // TFileAttachment items.
                                     const auto *file = static_cast<const TFileAttachment *>(aFiles.Items(i));
                                     // A file added and deleted before it was ever saved is
                                     // unknown to the server and is left out. A deleted one with
                                     // an Id is written, so that its Deleted flag arrives.
                                     if (file->Id() == 0 && file->Deleted())
                                         continue;
                                     file->AppendSaveJSON(files.Next());
                                 }
                                 files.Finish();
                             });
    return text;
}

std::unique_ptr<TFileAttachment> TFileAttachment::CreateFromJSON(const QString &AText)
{
    auto attachment = Create<TFileAttachment>();
    // The guid made at creation is replaced by the one in the text, even by an empty one.
    attachment->LoadFromJSON(AText);
    return attachment;
}

int TDBFileAttachmentActions::IdFromNameAndFileType(TdmMain *, const QString &, int)
{
    // Attachments are not looked up by name and type; the answer is 0 whatever is asked.
    return 0;
}

bool TDBFileAttachmentActions::ReadFromDataset(TDatabaseItem *AObj, const TClientDataSet &ADS)
{
    return CopyFromDatabase(AObj, ADS);
}

bool AnyAttachmentTransferRunning(const TDatabaseItemList &aList, bool aUploadsOnly)
{
    for (const TDatabaseItem *item : aList) {
        // Items of other classes are passed over, so a mixed list is fine. With aUploadsOnly a
        // running download does not count.
        const auto *attachment = dynamic_cast<const TFileAttachment *>(item);
        if (attachment && attachment->IsTransferInProgress() && (!aUploadsOnly || attachment->IsTransferUpload()))
            return true;
    }
    return false;
}

QJsonArray FileAttachmentsToJSON(const TAttachmentsList &aList)
{
    QJsonArray array;
    for (int i = 0; i < aList.Count(); ++i)
        array.append(aList.Attachment(i)->SaveToJSON());
    return array;
}

// Appends to what the list already holds; a caller that wants to replace the contents has to empty
// it first.
void FileAttachmentsFromJSON(const QJsonArray &aArray, TAttachmentsList &aList, TDatabaseItem *aOwner)
{
    for (const QJsonValue &value : aArray) {
        auto attachment = aOwner ? Create<TFileAttachment>(aOwner) : Create<TFileAttachment>();
        // An element that is not a JSON object still adds an attachment, one with empty fields.
        attachment->LoadFromJSON(value.toObject());
        aList.Add(std::move(attachment));
    }
}

QString AttachmentCacheDir()
{
    // The program's one private temporary folder: the one the maintenance page shows and empties.
    const QString folder = GetCompanyTempDir();
    // An empty answer tells CacheFileName and LoadAttachment that there is no place to keep files.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

QString NoDesktopHandlerMessage(const QString &aFileName)
{
    const QFileInfo file(aFileName);
    const QString suffix = file.suffix().toLower();
    // "scan.PDF" is reported as ".pdf". Without a suffix the MIME type's name is shown instead,
    // found from the file name alone.
    const QString type =
        suffix.isEmpty() ? QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchExtension).name() : u'.' + suffix;
    return QStringLiteral("Brak programu do otwarcia plików typu %1.").arg(type);
}

bool DesktopHandlerRegistered(const QString &aFileName)
{
    // The types of the files the program exports, known without the system's MIME database (which
    // a stripped-down desktop may lack), then whatever that database says.
    static const QHash<QString, QStringList> exported{
        {QStringLiteral("csv"), {QStringLiteral("text/csv")}},
        {QStringLiteral("xlsx"), {QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")}},
        {QStringLiteral("xml"), {QStringLiteral("application/xml"), QStringLiteral("text/xml")}},
        {QStringLiteral("rtf"), {QStringLiteral("application/rtf"), QStringLiteral("text/rtf")}},
        {QStringLiteral("html"), {QStringLiteral("text/html")}},
        {QStringLiteral("pdf"), {QStringLiteral("application/pdf")}}};
    const QFileInfo file(aFileName);
    QStringList names = exported.value(file.suffix().toLower());
    // Goes by the name only, so the contents are not read. The default type fits any file and says
    // nothing, which is why its names are not added.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchExtension);
    if (!type.isDefault())
        names << type.name() << type.aliases();
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        QDirIterator entries(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            QFile file(entries.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            bool hidden = false;
            bool handles = false;
            while (!file.atEnd()) {
                const QByteArray line = file.readLine().trimmed();
                if (line.startsWith("MimeType=")) {
                    // mid(9) skips "MimeType=". The list "text/csv;text/xml;" then splits into two
                    // types and an empty rest, which is ignored.
                    for (const QByteArray &listed : line.mid(9).split(';'))
                        handles = handles || (!listed.isEmpty() && names.contains(QString::fromLatin1(listed)));
                } else if (line == "Hidden=true") {
                    hidden = true;
                }
            }
            // Decided after the whole entry is read, because Hidden may follow MimeType. A hidden
            // entry does not end the search, as another one may still match.
            if (handles && !hidden)
                return true;
        }
    }
    return false;
}

QString ExportedFileMessage(const QString &aFileName)
{
    return QStringLiteral("Zapisano plik: %1").arg(QDir::toNativeSeparators(QFileInfo(aFileName).absoluteFilePath()));
}

// Passes false so that a missing handler brings the message about the saved file instead of an
// error. A file refused as a program still shows its refusal first.
void OpenExportedFile(const QString &aFileName)
{
    // A handler registered that then cannot open the file (a viewer gone, a broken entry) ends in
    // the same words as none: the file is written, and the clerk learns where.
    if (DesktopHandlerRegistered(aFileName) && OpenAttachmentFile(aFileName, false))
        return;
    UserMessages().ShowInformation(ExportedFileMessage(aFileName));
}

bool OpenAttachmentFile(const QString &aFileName, bool aSayWhenNotOpened)
{
    // Checked before the opener is fetched, so no installed opener is handed such a file. This
    // message appears whatever aSayWhenNotOpened says.
    if (RunsWhenOpened(aFileName)) {
        UserMessages().ShowError(
            QStringLiteral("Ze względów bezpieczeństwa ten plik nie zostanie otwarty, bo mógłby uruchomić program: %1")
                .arg(QFileInfo(aFileName).fileName()));
        return false;
    }
    const TAttachmentOpener opener = OpenerSeam().Get();
    // With no opener installed the result is the same as with one that failed.
    if (opener && opener(aFileName))
        return true;
    // No handler (or none the desktop could start): the clerk is told rather than left waiting.
    if (aSayWhenNotOpened)
        UserMessages().ShowError(NoDesktopHandlerMessage(aFileName));
    return false;
}

TAttachmentOpener SetAttachmentOpener(TAttachmentOpener aOpener)
{
    return OpenerSeam().Set(std::move(aOpener));
}

// Registration happens when this is called, so it has to run before code that looks the class up
// in the registry.
void RegisterFileAttachmentClasses()
{
    RegisterClass(TFileAttachment::StaticClass());
}
