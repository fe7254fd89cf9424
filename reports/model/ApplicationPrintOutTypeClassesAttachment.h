#pragma once

#include "reports/model/ApplicationPrintOutTypeClasses.h"

#include <QJsonObject>

#include <map>
#include <memory>

class TFileAttachment;

// A print-out type with its files: the layout printed, the layout's master copy and the
// background picture, each an attachment owned by the type. Reading fills the program's three
// print-out streams (Globals); writing uploads a changed layout and picture first. Server class
// path "ApplicationPrintOutTypeClassesAttachment.TApplicationPrintOutTypeAttachment".
class TApplicationPrintOutTypeAttachment : public TApplicationPrintOutType
{
    DECLARE_PERSISTENT_CLASS(TApplicationPrintOutTypeAttachment)

public:
    static QString ClassPath()
    {
        return QStringLiteral("ApplicationPrintOutTypeClassesAttachment.TApplicationPrintOutTypeAttachment");
    }

    ~TApplicationPrintOutTypeAttachment() override;

    TFileAttachment *LayoutAttachment() const { return FLayout.get(); }
    TFileAttachment *LayoutMasterAttachment() const { return FLayoutMaster.get(); }
    TFileAttachment *PictureAttachment() const { return FPicture.get(); }

    void Assign(const TBasicPersistent *Source) override;
    void Clear() override;
    bool IsChanged() const;

    // Raises on a text that is no JSON object; a key missing leaves its attachment empty.
    void LoadFromJSON(const QString &AText);
    static std::unique_ptr<TApplicationPrintOutTypeAttachment> CreateFromJSON(const QString &AText);
    // The object's own fields and the three attachments under "LayoutAttachment",
    // "LayoutMasterAttachment" and "PictureAttachment".
    QJsonObject SaveToJSON() const;

    // Replaces the content of one of the type's files (its layout, master copy or picture) with
    // aBytes and marks it changed; WriteAttachment uploads it.
    void SetAttachmentContent(TFileAttachment &aAttachment, const QByteArray &aBytes);

    // Uploads the changed layout and picture (each under a new GUID, from a private copy), then
    // writes the type. A failure shows "Błąd zapisu parametrów!" and answers false.
    [[nodiscard]] bool WriteAttachment();

    // Through the actions: a changed type is posted, an unchanged one succeeds without a request.
    using TApplicationPrintOutType::WriteToDatabase;
    [[nodiscard]] bool WriteToDatabase() override;
    [[nodiscard]] bool WriteToDatabase(int &ResultIndex, const QString &Guid) override;

    // Print-out types are never deleted from the program.
    using TApplicationPrintOutType::DeleteFromDatabase;
    [[nodiscard]] bool DeleteFromDatabase(int AId, TdmMain *dmMain) override;
    // Writes a type given as JSON; its id, or 0 when the write failed.
    static int WriteFromJSON(const QString &AObj, TdmMain *dmMain);

protected:
    TApplicationPrintOutTypeAttachment() = default;
    void AfterCreate(const TCreateArgs &aArgs) override;
    void CreateDBActions() override;

private:
    std::unique_ptr<TFileAttachment> &Slot(int aIndex);
    // The attachment's stream written to a private file under a new GUID and uploaded; false
    // when the transfer failed.
    bool UploadChanged(TFileAttachment &aAttachment);

    std::unique_ptr<TFileAttachment> FLayout;
    std::unique_ptr<TFileAttachment> FLayoutMaster;
    std::unique_ptr<TFileAttachment> FPicture;
    // Contents set here and not yet uploaded, by attachment.
    std::map<const TFileAttachment *, QByteArray> FPendingContent;
};

// The persistence of print-out types: reading through the REST client and the attachments'
// downloads, writing through "SetApplicationPrintOutTypeAttachment".
class TDBApplicationPrintOutTypeActions : public TDBDictionaryActions
{
public:
    explicit TDBApplicationPrintOutTypeActions(TObject *AOwner)
        : TDBDictionaryActions(AOwner, QStringLiteral("LPC"), QStringLiteral("ApplicationPrintOutType"))
    {
    }
    QString ClassName() const override { return QStringLiteral("TDBApplicationPrintOutTypeActions"); }

    using TDBDictionaryActions::ReadFromDatabase;
    using TDBDictionaryActions::WriteToDatabase;
    // Reads the type and its files into the three print-out streams: the layout and its master
    // always downloaded, the picture only when it has an id; a file that does not arrive leaves
    // its stream empty. A type the server does not have leaves the object and the streams empty.
    // A failed call or an unreadable reply raises its own message.
    [[nodiscard]] bool ReadFromDatabase(TObject *AOwner, int id) override;
    // A changed type is posted; true when the server answered an id above 0. An unchanged one
    // succeeds without a request.
    [[nodiscard]] bool WriteToDatabase(TObject *aOwner) override;
    [[nodiscard]] bool WriteToDatabase(TObject *aOwner, int &ResultIndex, const QString &Guid) override;
};

void RegisterApplicationPrintOutTypeClasses();
