#pragma once

#include "core/objects/BasicClasses.h"
#include "platform/datetime/DateTime.h"

#include <QByteArray>
#include <QJsonObject>

#include <memory>

class TEmCard;

// One card handed to one resident: which card, for which person, when it was printed, delivered,
// returned, until when it is valid, under which barcode, QR code and card programme, and where it
// is picked up. "-" in both BarCode and PrintDesc marks an assignment whose barcode is to come from
// the server's pool. A person holds its assignments in its EmCardPassangerList and saves them with
// itself. Server class "EmCardXPassanger.TEmCardXPassanger".
class TEmCardXPassanger : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TEmCardXPassanger)

public:
    enum TIntegerIndex
    {
        intEmCard_ID,
        intTicketCompany_ID,
        intEmCardTicketType_ID,
        intFarePriceReductionMonth_ID,
        intFarePriceReductionSingle_ID,
        intTicketProlongingNumber,
        intSumLoyaltyTicketDistance,
        intSumLoyaltyTicketPrice,
        intApplicationPrintOutType_ID,
        intUserDelivery_ID,
        intUserReturn_ID,
        intCompanyAddress_ID,
        intEMCardProgram_Id,
        intCount
    };
    enum TInt64Index
    {
        int64Driver_ID,
        int64Ticket_ID,
        int64NextTicket_ID,
        int64FirstTicket_ID,
        int64LoyaltyFirstTicket_ID,
        int64Count
    };
    enum TDateTimeIndex
    {
        dtDeliveryDate,
        dtReturnDate,
        dtPrintDate,
        dtValidToDate,
        dtCount
    };
    enum TStringIndex
    {
        strColGUID,
        strQRCode,
        strBarCode,
        strPrintDesc,
        strCount
    };
    enum TDatabaseItemIndex
    {
        itemEMcard,
        itemCount
    };

    int EmCard_ID() const { return GetIntegerProperty(intEmCard_ID); }
    void SetEmCard_ID(int aValue) { SetIntegerProperty(intEmCard_ID, aValue); }
    int ApplicationPrintOutType_ID() const { return GetIntegerProperty(intApplicationPrintOutType_ID); }
    void SetApplicationPrintOutType_ID(int aValue) { SetIntegerProperty(intApplicationPrintOutType_ID, aValue); }
    int UserDelivery_ID() const { return GetIntegerProperty(intUserDelivery_ID); }
    void SetUserDelivery_ID(int aValue) { SetIntegerProperty(intUserDelivery_ID, aValue); }
    int UserReturn_ID() const { return GetIntegerProperty(intUserReturn_ID); }
    void SetUserReturn_ID(int aValue) { SetIntegerProperty(intUserReturn_ID, aValue); }
    int CompanyAddress_ID() const { return GetIntegerProperty(intCompanyAddress_ID); }
    void SetCompanyAddress_ID(int aValue) { SetIntegerProperty(intCompanyAddress_ID, aValue); }
    int EMCardProgram_Id() const { return GetIntegerProperty(intEMCardProgram_Id); }
    void SetEMCardProgram_Id(int aValue) { SetIntegerProperty(intEMCardProgram_Id, aValue); }
    qint64 Driver_ID() const { return GetInt64Property(int64Driver_ID); }
    void SetDriver_ID(qint64 aValue) { SetInt64Property(int64Driver_ID, aValue); }
    TDateTime DeliveryDate() const { return GetDateTimeProperty(dtDeliveryDate); }
    void SetDeliveryDate(TDateTime aValue) { SetDateTimeProperty(dtDeliveryDate, aValue); }
    TDateTime ReturnDate() const { return GetDateTimeProperty(dtReturnDate); }
    void SetReturnDate(TDateTime aValue) { SetDateTimeProperty(dtReturnDate, aValue); }
    TDateTime PrintDate() const { return GetDateTimeProperty(dtPrintDate); }
    void SetPrintDate(TDateTime aValue) { SetDateTimeProperty(dtPrintDate, aValue); }
    TDateTime ValidToDate() const { return GetDateTimeProperty(dtValidToDate); }
    void SetValidToDate(TDateTime aValue) { SetDateTimeProperty(dtValidToDate, aValue); }
    QString ColGUID() const { return GetStringProperty(strColGUID); }
    void SetColGUID(const QString &aValue) { SetStringProperty(strColGUID, aValue); }
    QString QRCode() const { return GetStringProperty(strQRCode); }
    void SetQRCode(const QString &aValue) { SetStringProperty(strQRCode, aValue); }
    QString BarCode() const { return GetStringProperty(strBarCode); }
    void SetBarCode(const QString &aValue) { SetStringProperty(strBarCode, aValue); }
    QString PrintDesc() const { return GetStringProperty(strPrintDesc); }
    void SetPrintDesc(const QString &aValue) { SetStringProperty(strPrintDesc, aValue); }

    // The assigned card (owned).
    TEmCard *EMcard() const;
    // The stored print-out of the card, carried unchanged.
    const QByteArray &PrintOut() const { return FPrintOut; }
    void SetPrintOut(const QByteArray &aValue) { FPrintOut = aValue; }

    void Assign(const TBasicPersistent *Source) override;
    void Clear() override;

    using TDatabaseItem::ReadFromDatabase;
    // The stored assignment with its card; one the server does not return raises (this one left
    // cleared).
    [[nodiscard]] bool ReadFromDatabase(int aId) override;
    using TDatabaseItem::WriteToDatabase;
    // "SetEmCardXPassanger": the ids the server gave written back into the record and its card;
    // False when nothing was saved.
    [[nodiscard]] bool WriteToDatabase() override;
    // There is no transaction write of an assignment: False, nothing is sent.
    [[nodiscard]] bool WriteToDatabase(int &ResultIndex, const QString &Guid) override;
    using TDatabaseItem::DeleteFromDatabase;
    // An assignment is removed only with its person's save (marked Deleted): always False.
    [[nodiscard]] bool DeleteFromDatabase(int Id, TdmMain *dmMain) override;
    [[nodiscard]] bool DeleteFromDatabase(int Id, const QString &Guid, TdmMain *dmMain) override;
    // The assignment built from the JSON, written with aDmMain: the id tree of the written record
    // as text, or empty when it was not written.
    static QString WriteFromJSON(const QJsonObject &AObj, TdmMain *aDmMain);
    // Declared for the ticket programme; no effect.
    static void UpdateFirstTicket(TdmMain *AdmMain, quint32 ACardNumber, TDateTime aSaleDate,
                                  const QString &aTicketNumberBM);
    // Declared for the ticket programme; 0.
    static int IDFromCardNumber(TdmMain *AdmMain, quint32 ACardNumber);
    // The assignment has no properties window.
    void UserShowProperty(const TVariantArray &AParams, int ATop, int ALeft) override;

    // ---- The transport form (EmCardJSONHelper.cpp) ----
    // The object JSON of a copy with the card inside as sub-item 0 (data module, actions, lists
    // and owner left out).
    QString ToJSON() const;
    // Fills the record from its object JSON, then its card from element 0 of
    // "fDatabaseItemProperties" (owned by the record, with the changed flag the JSON gives it).
    // Raises on text that is not such an object.
    void FillFromJSON(const QString &aText);
    static std::unique_ptr<TEmCardXPassanger> CreateFromJSON(const QString &aText);

protected:
    TEmCardXPassanger() = default;
    void AfterCreate(const TCreateArgs &aArgs) override;
    void InitPropertyArrays() override;
    void CreateProperties() override;
    void CreateDBActions() override;

private:
    QByteArray FPrintOut;
};
