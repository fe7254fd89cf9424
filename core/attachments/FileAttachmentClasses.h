#pragma once

#include "core/attachments/HTTPFileTransfer.h"
#include "core/objects/AutoDBTransActions.h"
#include "core/objects/AutoDatabaseItem.h"
#include "core/objects/DatabaseItemList.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>

class QFile;
class QTemporaryFile;

// A file the server keeps for an owner record (a resident's document scan, a company document, a
// print layout ...): its name, the GUID the server stores the bytes under, a sub-folder, the owner
// and the state of its transfer. The bytes travel through the transfer queue and are cached on
// this machine under the GUID, so that a file is downloaded once.
class TFileAttachment : public TAutoDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TFileAttachment)

public:
    enum TIntegerIndex
    {
        intReference_Id,
        intRefType,
        intApplicationXPrint_ID,
        intItemNo,
        intCount
    };
    enum TStringIndex
    {
        strName,
        strGuid,
        strSubdir,
        strCount
    };

    ~TFileAttachment() override;

    int Reference_Id() const { return GetIntegerProperty(intReference_Id); }
    void SetReference_Id(int aValue) { SetIntegerProperty(intReference_Id, aValue); }
    // The file name; for a new attachment the full local path of the chosen file.
    QString Name() const { return GetStringProperty(strName); }
    void SetName(const QString &aValue) { SetStringProperty(strName, aValue); }
    int RefType() const { return GetIntegerProperty(intRefType); }
    void SetRefType(int aValue) { SetIntegerProperty(intRefType, aValue); }
    int ApplicationXPrint_ID() const { return GetIntegerProperty(intApplicationXPrint_ID); }
    void SetApplicationXPrint_ID(int aValue) { SetIntegerProperty(intApplicationXPrint_ID, aValue); }
    QString Guid() const { return GetStringProperty(strGuid); }
    void SetGuid(const QString &aValue) { SetStringProperty(strGuid, aValue); }
    QString Subdir() const { return GetStringProperty(strSubdir); }
    void SetSubdir(const QString &aValue) { SetStringProperty(strSubdir, aValue); }
    int ItemNo() const { return GetIntegerProperty(intItemNo); }
    void SetItemNo(int aValue) { SetIntegerProperty(intItemNo, aValue); }

    // The file's bytes once loaded: the local copy, read from disk as needed (never held whole in
    // memory); nullptr while there is none.
    QFile *FileStream();
    int OldId() const { return FOldID; }
    // A stored id that differs from the current one also gives the attachment a new GUID.
    void SetOldId(int aValue);
    const QString &DocumentNumber() const { return FDocumentNumber; }
    void SetDocumentNumber(const QString &aValue) { FDocumentNumber = aValue; }
    bool FileSended() const { return fFileSended; }
    void SetFileSended(bool aValue) { fFileSended = aValue; }
    const QString &FileSendedGuid() const { return fFileSendedGuid; }
    void SetFileSendedGuid(const QString &aValue) { fFileSendedGuid = aValue; }
    const QString &LocalFileName() const { return fLocalFileName; }
    void SetLocalFileName(const QString &aValue) { fLocalFileName = aValue; }
    // The local copy in the cache once known.
    const QString &TempFileName() const { return FTempFileName; }
    THttpFileState TransferState() const { return FTransferState; }
    // 0 none, 1 download, 2 upload.
    int TransferType() const { return FTransferType; }
    std::function<void(TFileAttachment *)> OnEndTransfer;

    void Assign(const TBasicPersistent *Source) override;
    void Clear() override;
    void NewGuid();
    bool IsTransferError() const { return FTransferState == hfsCancel || FTransferState == hfsError; }
    bool IsTransferDone() const { return FTransferState == hfsTranferOk; }
    bool IsTransferInProgress() const { return FTransferState == hfsInProgress; }
    bool IsTransferUpload() const { return FTransferType == 2; }

    // The cached copy, or a download queued (aWait: waited for, the GUI kept alive); answers a
    // THttpFileState. aShow opens the file with the desktop's handler once it is here.
    int LoadAttachment(bool aShow, bool aShowErrorMessage, bool aWait);
    // Queues the upload of the local file Name (unless the file is already in the cache and
    // AlwaysSendFile is false); the outcome arrives later through the state.
    int UploadAttachment(bool aShowErrorMessage, bool AlwaysSendFile);

    using TAutoDatabaseItem::WriteToDatabase;
    [[nodiscard]] bool WriteToDatabase() override;
    [[nodiscard]] bool WriteToDatabase(int &ResultIndex, const QString &AGuid) override;

    void LoadFromJSON(const QString &AText);
    void LoadFromJSON(const QJsonObject &AObject);
    QJsonObject SaveToJSON() const;
    // The same object as text, appended to aOut.
    void AppendSaveJSON(QByteArray &aOut) const;
    static std::unique_ptr<TFileAttachment> CreateFromJSON(const QString &AText);

    // The name of the cached copy: cache folder + braced GUID + the extension of Name; empty when
    // the GUID is no braced GUID or the extension is not plain letters and digits.
    QString CacheFileName() const;

protected:
    TFileAttachment() = default;
    void AfterCreate(const TCreateArgs &aArgs) override;
    void CreateDBActions() override;

private:
    void DoChangeState(THttpFile *aFile, THttpFileState aState);
    void Show(const QString &aFileName);

    std::unique_ptr<QFile> FFileStream;
    int FOldID = 0;
    QString FDocumentNumber;
    bool fFileSended = false;
    QString fFileSendedGuid;
    QString fLocalFileName;
    QString FTempFileName;
    THttpFileState FTransferState = hfsWaiting;
    int FTransferType = 0;
    bool fShowAttachment = false;
    bool fShowErrorMessage = false;
    // Where the running download is written (in the cache folder, renamed when it arrives).
    std::shared_ptr<QTemporaryFile> FDownload;
    // Lets a transfer that outlives the attachment find it gone.
    std::shared_ptr<TFileAttachment *> FSelf;
};

// The attachments of one owner kind, with the RefType of that kind.
class TAttachmentsList : public TDatabaseItemList
{
public:
    explicit TAttachmentsList(int aReferenceType = 0) : ReferenceType(aReferenceType) {}
    TFileAttachment *Attachment(int aIndex) const { return static_cast<TFileAttachment *>(Items(aIndex)); }
    int ReferenceType;
};

// Table "FileAttachment" in schema "LPC".
class TDBFileAttachmentActions : public TAutoDBTransActions
{
public:
    explicit TDBFileAttachmentActions(TObject *AOwner)
        : TAutoDBTransActions(AOwner, QStringLiteral("LPC"), QStringLiteral("FileAttachment"))
    {
    }
    QString ClassName() const override { return QStringLiteral("TDBFileAttachmentActions"); }
    static int IdFromNameAndFileType(TdmMain *aDmMain, const QString &aName, int aFileType);
    bool ReadFromDataset(TDatabaseItem *AObj, const TClientDataSet &ADS);
};

// Whether one of aList's attachments is being sent or fetched (aUploadsOnly: being sent).
bool AnyAttachmentTransferRunning(const TDatabaseItemList &aList, bool aUploadsOnly = false);

// The owners' JSON of their attachment lists: an array of SaveToJSON objects, read back into a list.
QJsonArray FileAttachmentsToJSON(const TAttachmentsList &aList);
// A document's object JSON as its save sends it (data module, actions, lists and owner left out)
// with its files under "FileAttachmentList"; a file added and deleted again before any save is
// left out.
QByteArray DocumentWithFilesJSON(const TDatabaseItem &aDocument, const TDatabaseItemList &aFiles);
void FileAttachmentsFromJSON(const QJsonArray &aArray, TAttachmentsList &aList, TDatabaseItem *aOwner);

// The folder of the cached copies: the program's private temporary folder (GetCompanyTempDir,
// 0700), which the maintenance page empties, with a trailing "/"; empty when it cannot be made.
QString AttachmentCacheDir();

// What the clerk is told when the desktop has no program for a file: "Brak programu do otwarcia
// plików typu .pdf." (the file's suffix; its MIME type when it has none).
QString NoDesktopHandlerMessage(const QString &aFileName);

// Whether the desktop has a program registered for the file's type (a desktop entry naming its
// MIME type, in the applications folders of the user and the system).
bool DesktopHandlerRegistered(const QString &aFileName);
// What the user is told of an exported file no program opens: "Zapisano plik: <path>".
QString ExportedFileMessage(const QString &aFileName);
// After an export, of any kind: the file opened with the desktop's program for its type; without
// one, the user is told where it was written.
void OpenExportedFile(const QString &aFileName);

// Opens a file with the desktop's handler. Files that would run rather than open (desktop entries,
// scripts, programs) are refused with a message; false then, or when the handler fails (said in
// NoDesktopHandlerMessage's words unless aSayWhenNotOpened is false).
bool OpenAttachmentFile(const QString &aFileName, bool aSayWhenNotOpened = true);
// The desktop's handler (the program installs it; tests record); answers the previous one.
using TAttachmentOpener = std::function<bool(const QString &aFileName)>;
TAttachmentOpener SetAttachmentOpener(TAttachmentOpener aOpener);

void RegisterFileAttachmentClasses();
