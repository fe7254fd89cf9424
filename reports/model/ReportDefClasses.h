#pragma once

#include "reports/model/ReportTypeClasses.h"

#include <QBuffer>
#include <QByteArray>

#include <memory>

class QJsonObject;
class TdmMain;

// A report definition: its name and description, the stored procedure (schema "dbo") that gives
// its rows, its type and the layout the server keeps. Table "ADMIN"."ReportDef".
class TReportDef : public TAutoDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TReportDef)

public:
    enum TIntegerIndex
    {
        intReportType_ID,
        intCount
    };
    enum TStringIndex
    {
        strName,
        strDescription,
        strSQLProcName,
        strPrintLayout,
        strCount
    };
    enum TDatabaseItemIndex
    {
        itemReportType,
        itemCount
    };

    static QString ClassPath() { return QStringLiteral("ReportDefClasses.TReportDef"); }

    int ReportType_ID() const { return GetIntegerProperty(intReportType_ID); }
    void SetReportType_ID(int aValue) { SetIntegerProperty(intReportType_ID, aValue); }
    int ReportTypeId() const { return ReportType_ID(); }
    QString Name() const { return GetStringProperty(strName); }
    void SetName(const QString &aValue) { SetStringProperty(strName, aValue); }
    QString Description() const { return GetStringProperty(strDescription); }
    void SetDescription(const QString &aValue) { SetStringProperty(strDescription, aValue); }
    QString SQLProcName() const { return GetStringProperty(strSQLProcName); }
    void SetSQLProcName(const QString &aValue) { SetStringProperty(strSQLProcName, aValue); }
    QString PrintLayout() const { return GetStringProperty(strPrintLayout); }
    void SetPrintLayout(const QString &aValue) { SetStringProperty(strPrintLayout, aValue); }
    TReportType *ReportType() const;

    // A layout held in memory to be written with the definition.
    QByteArray &Report() { return FReport; }
    const QByteArray &Report() const { return FReport; }
    // "0x" and two upper-case hexadecimal digits per byte of Report when it holds any; otherwise
    // the text kept in FReportAsString.
    QString ReportAsString() const;
    void SetReportAsString(const QString &aValue) { FReportAsString = aValue; }

    // Inherited assignment, the type from the source's with the source's type id, and the layout
    // text (not the layout bytes).
    void Assign(const TBasicPersistent *Source) override;
    void Clear() override;
    // The object JSON of the server, with the type's object JSON as element 0 of
    // "fDatabaseItemProperties" (a text or an object).
    void FromJsonObject(const QJsonObject &aJson) override;
    [[nodiscard]] bool ReadReportTypeFromDatabase();
    // Reads "ReportDef" of AObj as a definition and "ReportAsString" as its layout text, takes
    // them over and writes them.
    using TAutoDatabaseItem::WriteToDatabaseFromJSON;
    [[nodiscard]] bool WriteToDatabaseFromJSON(const QJsonObject &AObj) override;
    using TAutoDatabaseItem::WriteToDatabase;
    [[nodiscard]] bool WriteToDatabase() override;

protected:
    TReportDef() = default;
    void InitPropertyArrays() override;
    void CreateProperties() override;
    void CreateDBActions() override;

private:
    QByteArray FReport;
    QString FReportAsString;
};

// The persistence of report definitions through the REST client.
class TDBReportDefActions : public TAutoDBTransActions
{
public:
    explicit TDBReportDefActions(TObject *AOwner)
        : TAutoDBTransActions(AOwner, QStringLiteral("ADMIN"), QStringLiteral("ReportDef"))
    {
    }
    QString ClassName() const override { return QStringLiteral("TDBReportDefActions"); }

    using TAutoDBTransActions::ReadFromDatabase;
    using TAutoDBTransActions::WriteToDatabase;
    [[nodiscard]] bool ReadFromDatabase(TObject *AOwner, int id) override;
    // "SetReportDef" with the definition and its layout text; a positive id becomes the item's.
    [[nodiscard]] bool WriteToDatabase(TObject *aOwner) override;
    [[nodiscard]] bool WriteToDatabase(TObject *aOwner, int &ResultIndex, const QString &Guid) override;

    // The number of definitions for the list's search and filter ("ReportDefCount"); a failure
    // is shown in the error box and gives 0.
    static int Count(TdmMain *dmMain, const QString &aSearch, const QString &aFilter);
    // "null" without layout bytes, else "0x" and the bytes in hexadecimal.
    static QString GetReportAsString(const TReportDef &AObj);
    // The definition's layout as the server keeps it; nullptr when the call failed or the server
    // has no readable layout. The caller owns the stream.
    [[nodiscard]] static std::unique_ptr<QBuffer> GetReportDefPrintLayout(int AReportDef_ID, TdmMain *dmMain);
};

void RegisterReportDefClasses();
