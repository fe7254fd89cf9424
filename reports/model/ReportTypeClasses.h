#pragma once

#include "core/objects/AutoDBTransActions.h"
#include "core/objects/AutoDatabaseItem.h"

class QJsonObject;

// A report type: the small dictionary report definitions point to. Table "ADMIN"."ReportType".
class TReportType : public TAutoDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TReportType)

public:
    enum TStringIndex
    {
        strNAME,
        strCount
    };

    static QString ClassPath() { return QStringLiteral("ReportTypeClasses.TReportType"); }

    QString NAME() const { return GetStringProperty(strNAME); }
    void SetNAME(const QString &aValue) { SetStringProperty(strNAME, aValue); }

    // The object JSON of the server: the base keys and "fStringProperties"; an empty or missing
    // array leaves the name empty.
    void FromJsonObject(const QJsonObject &aJson) override;
    using TAutoDatabaseItem::WriteToDatabase;
    [[nodiscard]] bool WriteToDatabase() override;

protected:
    TReportType() = default;
    void CreateDBActions() override;
};

// Reads a type through the REST client and writes it with "SetReportType".
class TDBReportTypeActions : public TAutoDBTransActions
{
public:
    explicit TDBReportTypeActions(TObject *AOwner)
        : TAutoDBTransActions(AOwner, QStringLiteral("ADMIN"), QStringLiteral("ReportType"))
    {
    }
    QString ClassName() const override { return QStringLiteral("TDBReportTypeActions"); }

    using TAutoDBTransActions::ReadFromDatabase;
    using TAutoDBTransActions::WriteToDatabase;
    // Clears the item and assigns what the server has under the id (nothing for an unknown id).
    [[nodiscard]] bool ReadFromDatabase(TObject *AOwner, int id) override;
    // A positive id from the server becomes the item's id and gives true.
    [[nodiscard]] bool WriteToDatabase(TObject *aOwner) override;
    [[nodiscard]] bool WriteToDatabase(TObject *aOwner, int &ResultIndex, const QString &Guid) override;
};

// The base keys every report object JSON carries, read leniently: a key missing keeps the field.
void ReadReportObjectBase(TDatabaseItem &aItem, const QJsonObject &aJson);
