#pragma once

#include "core/objects/AutoDatabaseItem.h"

#include <QJsonObject>
#include <QString>

#include <memory>

class TEmCardXPassanger;

// The text that marks, in both BarCode and PrintDesc of a card assignment, a barcode that is to
// come from the server's pool of pre-generated codes.
QString AutoBarCodeMarker();
// Whether an assignment's barcode and print text carry that mark.
bool IsAutoBarCode(const QString &aBarCode, const QString &aPrintDesc);
bool IsAutoBarCode(const TEmCardXPassanger &aAssignment);
// Marks the assignment's barcode as one to come from the pool.
void SetAutoBarCode(TEmCardXPassanger &aAssignment);

// One code of the server's pool of pre-generated card barcodes, with the text printed beside it
// and the assignment that uses it (0: free). The desk counts the free codes; taking, writing and
// reading one are offered too. Server class path "EmCardXPassangerCode.TEmCardXPassangerCode".
class TEmCardXPassangerCode : public TAutoDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TEmCardXPassangerCode)

public:
    enum TIntegerIndex
    {
        intEmCardXPassanger_ID,
        intCount
    };
    enum TStringIndex
    {
        strBarcode,
        strPrintDesc,
        strCount
    };

    QString Barcode() const { return GetStringProperty(strBarcode); }
    void SetBarcode(const QString &aValue) { SetStringProperty(strBarcode, aValue); }
    QString PrintDesc() const { return GetStringProperty(strPrintDesc); }
    void SetPrintDesc(const QString &aValue) { SetStringProperty(strPrintDesc, aValue); }
    int EmCardXPassanger_ID() const { return GetIntegerProperty(intEmCardXPassanger_ID); }
    void SetEmCardXPassanger_ID(int aValue) { SetIntegerProperty(intEmCardXPassanger_ID, aValue); }

    // How many codes of the pool are free; 0 when the server's answer is no number.
    int ReadFreeBarcodeCount() const;
    // Takes the first free code into this object (it is not marked used by that); False, with the
    // object unchanged, when there is none or anything fails.
    bool ReadFreeBarcode(TObject *aOwner);
    using TAutoDatabaseItem::WriteToDatabase;
    // "SetEmCardXPassangerCode"; the id the server answers becomes the code's. False, with the id
    // unchanged, when it answers 0 or less.
    [[nodiscard]] bool WriteToDatabase() override;

    // A code from its object JSON; an empty code for text that holds none.
    static std::unique_ptr<TEmCardXPassangerCode> CreateFromJSON(const QString &aText);
    // A code built from the object JSON AObj, with that data module, written: its new id, else 0.
    static int WriteFromJSON(const QJsonObject &AObj, TdmMain *dmMain);

protected:
    TEmCardXPassangerCode() = default;
    void AfterCreate(const TCreateArgs &aArgs) override;
    void CreateDBActions() override;
};

void RegisterEmCardXPassangerCodeClasses();
