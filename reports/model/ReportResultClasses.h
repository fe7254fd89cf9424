#pragma once

#include "reports/model/ReportDefClasses.h"

#include <QBuffer>
#include <QByteArray>

#include <memory>

class QJsonObject;
class TdmMain;

// A generated report: the prepared pages of one run of a report definition, under the name the
// user gave it, with the definition and type it came from and the record it belongs to (0 when
// none). Table "ADMIN"."ReportResult".
class TReportResult : public TAutoDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TReportResult)

public:
    enum TIntegerIndex
    {
        intReportType_ID,
        intReportDef_ID,
        intReportOwnerId,
        intCount
    };
    enum TStringIndex
    {
        strNAME,
        strCount
    };
    enum TDatabaseItemIndex
    {
        itemReportType,
        itemReportDef,
        itemCount
    };

    static QString ClassPath() { return QStringLiteral("ReportResultClasses.TReportResult"); }

    int ReportType_ID() const { return GetIntegerProperty(intReportType_ID); }
    void SetReportType_ID(int aValue) { SetIntegerProperty(intReportType_ID, aValue); }
    int ReportDef_ID() const { return GetIntegerProperty(intReportDef_ID); }
    void SetReportDef_ID(int aValue) { SetIntegerProperty(intReportDef_ID, aValue); }
    int ReportOwnerId() const { return GetIntegerProperty(intReportOwnerId); }
    void SetReportOwnerId(int aValue) { SetIntegerProperty(intReportOwnerId, aValue); }
    QString NAME() const { return GetStringProperty(strNAME); }
    void SetNAME(const QString &aValue) { SetStringProperty(strNAME, aValue); }
    TReportType *ReportType() const;
    TReportDef *ReportDef() const;

    // The prepared pages to be written.
    QByteArray &Report() { return FReport; }
    const QByteArray &Report() const { return FReport; }
    // "0x" and two upper-case hexadecimal digits per byte of Report when it holds any; otherwise
    // the text kept in FReportAsString.
    QString ReportAsString() const;
    void SetReportAsString(const QString &aValue) { FReportAsString = aValue; }

    // Inherited assignment, type and definition from the source's, and the pages' text (not the
    // pages' bytes).
    void Assign(const TBasicPersistent *Source) override;
    void Clear() override;
    // The server's object JSON: type and definition as elements 0 and 1 of
    // "fDatabaseItemProperties" (texts or objects).
    void FromJsonObject(const QJsonObject &aJson) override;
    [[nodiscard]] bool ReadReportTypeFromDatabase();
    [[nodiscard]] bool ReadReportDefFromDatabase();
    using TAutoDatabaseItem::WriteToDatabase;
    [[nodiscard]] bool WriteToDatabase() override;
    // Reads "ReportResult" of AObj as a result and "ReportAsString" as its pages' text, takes them
    // over and writes them.
    using TAutoDatabaseItem::WriteToDatabaseFromJSON;
    [[nodiscard]] bool WriteToDatabaseFromJSON(const QJsonObject &AObj) override;
    using TAutoDatabaseItem::DeleteFromDatabase;
    [[nodiscard]] bool DeleteFromDatabase(int Id, TdmMain *dmMain) override;
    [[nodiscard]] bool DeleteFromDatabase();
    [[nodiscard]] bool DeleteFromDatabaseFromJSON(const QJsonObject &AObj);

protected:
    TReportResult() = default;
    void InitPropertyArrays() override;
    void CreateProperties() override;
    void CreateDBActions() override;

private:
    QByteArray FReport;
    QString FReportAsString;
};

// The persistence of generated reports through the REST client.
class TDBReportResultActions : public TAutoDBTransActions
{
public:
    explicit TDBReportResultActions(TObject *AOwner)
        : TAutoDBTransActions(AOwner, QStringLiteral("ADMIN"), QStringLiteral("ReportResult"))
    {
    }
    QString ClassName() const override { return QStringLiteral("TDBReportResultActions"); }

    using TAutoDBTransActions::DeleteFromDatabase;
    using TAutoDBTransActions::ReadFromDatabase;
    using TAutoDBTransActions::WriteToDatabase;
    [[nodiscard]] bool ReadFromDatabase(TObject *AOwner, int id) override;
    // The type and the definition by their ids; true when both were read.
    [[nodiscard]] bool ReadSubItemsFromDatabase(TObject *AOwner) override;
    // "SetReportResult"; a positive id becomes the item's and gives true.
    [[nodiscard]] bool WriteToDatabase(TObject *aOwner) override;
    [[nodiscard]] bool WriteToDatabase(TObject *aOwner, int &ResultIndex, const QString &Guid) override;
    // "DelReportResult" with the id; false when the server refused or the call failed.
    [[nodiscard]] bool DeleteFromDatabase(TObject *AOwner, int id, TdmMain *dmMain) override;

    // "null" without pages, else "0x" and the bytes in hexadecimal.
    static QString GetReportAsString(const TReportResult &AObj);
    // The prepared pages of the result with the id; nullptr when the call failed or the server
    // has no readable pages. The caller owns the stream.
    [[nodiscard]] static std::unique_ptr<QBuffer> GetReportResultPrintLayout(int AReportResult_ID, TdmMain *dmMain);
};

void RegisterReportResultClasses();
