#pragma once

#include "reports/model/ReportPrintHelper.h"

#include <QSet>
#include <QStringList>

#include <functional>

// What the four letters handed to a resident share: the procedure's parameters (the office and
// the resident of the printout's set), the store and print switches, and the ways the resident's
// row is written into the layout: a memo's own text as a template with one "%s", the office block,
// place and date, one box per PESEL digit, the address chosen by "SetAdresZamieszkania", the
// footer's version and date, and the tables built below a band's header cells.
class TCitizensPrintHelper : public TReportPrintHelper
{
public:
    using TReportPrintHelper::TReportPrintHelper;

    void FillSQLProcParameters() override;
    using TReportPrintHelper::FillSQLProcParameters;
    void FillPrintLayout() override;
    bool SavePrint() override { return SetSavePrint(); }
    bool SaveWithoutPrint() override { return SetSavePrint() && !SetPrint(); }
    bool Print() const { return SetPrint(); }

    // The date of a "Date" text in the program's short date format, in the application date
    // format; a text that is no date raises the conversion's message.
    static QString ApplicationDateFromText(const QString &aText);
    static QString ApplicationDate(TDateTime aValue);

protected:
    virtual int SetCompanyId() const = 0;
    virtual int SetPersonId() const = 0;
    virtual bool SetSavePrint() const = 0;
    virtual bool SetPrint() const = 0;

    QString DataText(const QString &aFieldName);
    // The memo's own text formatted with aValue ("%s" only).
    static void FillFromTemplate(TfrxMemoView *aMemo, const QString &aValue);
    // Company, place and date, person, PESEL boxes, address, phones and e-mail.
    void FillResident(TfrxMemoView *aPlaceAndDate);
    void FillFooter(TfrxMemoView *aFooter);

    // The rows of a table under its header cells, each new cell framed below the one above it; the
    // band grows by one row per row. Without rows the band shrinks to its header, which gets
    // " - brak", and the column headers are hidden.
    void FillTable(const QString &aBandName, const QString &aHeaderName, const QStringList &aColumnHeaders,
                   const QList<QStringList> &aRows);
    TfrxMemoView *AddRowBelow(TfrxMemoView *aCell, const QString &aText);
    TfrxMemoView *AddLabeledValue(const QString &aLabelName, const QString &aNextLabelName, const QString &aValue,
                                  double aOffset);
    // The same on cells already looked up (aNextLabel null: up to the band's right edge), for a
    // table of many rows.
    TfrxMemoView *AddLabeledValue(TfrxMemoView *aLabel, const TfrxMemoView *aNextLabel, const QString &aValue,
                                  double aOffset);
    void ShowNoRows(TfrxComponent *aBand, const QString &aHeaderName, const QStringList &aColumnHeaders);
    static void SetFrameSides(TfrxComponent *aMemo, int aSides);
    static void CentreBothWays(TfrxComponent *aMemo);
    // The names gathered for new rows are let go once the layout is filled (thousands of rows make
    // them a good part of the letter's memory while it is prepared and printed); a later row
    // gathers them again.
    void ForgetUsedNames();

    enum TFrameSide : int
    {
        fsLeft = 1,
        fsRight = 2,
        fsTop = 4,
        fsBottom = 8,
        fsAll = 15
    };

private:
    QString UniqueName(const QString &aBase);
    int FNextRowName = 0;
    QSet<QString> FUsedNames;
    const TfrxReport *FUsedNamesOf = nullptr;
};

// A resident printout's helper on its parameter set (set 0 of the helper).
template <class TSet> class TCitizensPrintHelperOf : public TCitizensPrintHelper
{
public:
    using TCitizensPrintHelper::TCitizensPrintHelper;

    TSet *Params() const { return dynamic_cast<TSet *>(GetLPCParameters(0)); }

protected:
    int SetCompanyId() const override { return Params()->Company_ID(); }
    int SetPersonId() const override { return Params()->Person_ID(); }
    bool SetSavePrint() const override { return Params()->SavePrint(); }
    bool SetPrint() const override { return Params()->Print(); }
};
