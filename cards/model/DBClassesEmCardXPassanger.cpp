/*
 * Moves card assignments between the server, data set rows and TEmCardXPassanger objects. Reading
 * by id and writing go through the assignment REST client and accept a plain TObject, which is
 * cast first. The two row readers work on the current row of an open data set:
 * ReadFromDataSetWithCard runs ReadFromDataSet for the assignment and then fills its card from the
 * prefixed columns of the same row. Both row readers reset the changed flags after their setters,
 * so a freshly loaded object does not count as edited.
 */
#include "cards/model/DBClassesEmCardXPassanger.h"

#include "cards/model/DBClassesEmCards.h"
#include "cards/model/EmCard.h"
#include "cards/model/EmCardObjectFromJSON.h"
#include "cards/model/EmCardXPassanger.h"
#include "core/rest/ServerContext.h"
#include "platform/dataset/DataSet.h"

bool TDBEmCardXPassangerActions::ReadFromDatabase(TObject *AOwner, int id)
{
    auto *record = dynamic_cast<TEmCardXPassanger *>(AOwner);
    // A null owner or one of another type ends here, before anything is cleared or requested.
    if (!record)
        return false;
    // Cleared before the request, so when the client raises, the caller is left with an empty
    // record and not with the values of an earlier one.
    record->Clear();
    const std::unique_ptr<TEmCardXPassanger> read =
        CurrentUserClient<TEmCardXPassangerObjectFromJSON>()->GetEmCardXPassanger(id);
    // The helper puts the record's own owner back after the copy. The fetched object still belongs
    // to the unique_ptr and is freed on return.
    AssignReadRecord(*record, read.get());
    return true;
}

bool TDBEmCardXPassangerActions::WriteToDatabase(TObject *aOwner)
{
    auto *record = dynamic_cast<TEmCardXPassanger *>(aOwner);
    if (!record)
        return false;
    const QString answer = CurrentUserClient<TEmCardXPassangerObjectFromJSON>()->SetEmCardXPassanger(*record);
    // The answer is compared as exact text, without trimming; whatever differs from it is handed
    // on as an id tree.
    if (answer == QStringLiteral("{}"))
        return false;
    record->SetObjectIdFromList(answer);
    return true;
}

void TDBEmCardXPassangerActions::UpdateFirstTicket(TdmMain *, quint32, TDateTime, const QString &) {}

int TDBEmCardXPassangerActions::IDFromCardNumber(TdmMain *, quint32)
{
    return 0;
}

namespace {

// For columns the row is expected to have: the result of FieldByName is used without a null test.
// Columns that may be absent go through FindField instead.
int IntegerOf(const TClientDataSet &aDataset, const char *aName)
{
    return aDataset.FieldByName(QLatin1String(aName)).AsInteger();
}

// A data set column and the property index it fills.
struct TColumnIndex
{
    // Points at a string literal, which lives as long as the program, so the constexpr tables can
    // hold it without a copy.
    const char *Column;
    // Carries no value type. The loop that walks a table chooses the setter, so an entry must
    // stand in the table of its own type or its index reaches the wrong kind of property.
    int Index;
};

} // namespace

// Copies the current row and does not move the cursor, so a caller can use it while stepping
// through rows. aObj is not cleared first: whatever no column here sets keeps its earlier value.
bool TDBEmCardXPassangerActions::ReadFromDataSet(TEmCardXPassanger &aObj, const TClientDataSet &aDataset)
{
    aObj.SetId(IntegerOf(aDataset, "ID"));
    aObj.SetDriver_ID(IntegerOf(aDataset, "Driver_ID"));
    // Each entry becomes one setter call. {"EmCard_ID", intEmCard_ID}, for example, reads the
    // column "EmCard_ID" as an integer and stores it under the index intEmCard_ID. A further
    // integer property needs just one more line here.
    static constexpr TColumnIndex Integers[] = {
        {"EmCard_ID", TEmCardXPassanger::intEmCard_ID},
        {"TicketCompany_ID", TEmCardXPassanger::intTicketCompany_ID},
        {"EmCardTicketType_ID", TEmCardXPassanger::intEmCardTicketType_ID},
        {"FarePriceReductionMonth_ID", TEmCardXPassanger::intFarePriceReductionMonth_ID},
        {"FarePriceReductionSingle_ID", TEmCardXPassanger::intFarePriceReductionSingle_ID},
        {"TicketProlongingNumber", TEmCardXPassanger::intTicketProlongingNumber},
        {"SumLoyaltyTicketDistance", TEmCardXPassanger::intSumLoyaltyTicketDistance},
        {"SumLoyaltyTicketPrice", TEmCardXPassanger::intSumLoyaltyTicketPrice},
        {"ApplicationPrintOutType_ID", TEmCardXPassanger::intApplicationPrintOutType_ID},
        {"UserDelivery_ID", TEmCardXPassanger::intUserDelivery_ID},
        {"UserReturn_ID", TEmCardXPassanger::intUserReturn_ID},
        {"CompanyAddress_ID", TEmCardXPassanger::intCompanyAddress_ID},
    };
    for (const auto &column : Integers)
        aObj.SetIntegerProperty(column.Index, IntegerOf(aDataset, column.Column));
    // Ticket ids are 64-bit and are read with AsLargeInt, since a value above 2147483647 would not
    // fit the integer reader used above.
    static constexpr TColumnIndex Large[] = {
        {"Ticket_ID", TEmCardXPassanger::int64Ticket_ID},
        {"NextTicket_ID", TEmCardXPassanger::int64NextTicket_ID},
        {"FirstTicket_ID", TEmCardXPassanger::int64FirstTicket_ID},
        {"LoyaltyFirstTicket_ID", TEmCardXPassanger::int64LoyaltyFirstTicket_ID},
    };
    for (const auto &column : Large)
        aObj.SetInt64Property(column.Index, aDataset.FieldByName(QLatin1String(column.Column)).AsLargeInt());
    aObj.SetColGUID(aDataset.FieldByName(QStringLiteral("ColGUID")).AsString());
    aObj.SetQRCode(aDataset.FieldByName(QStringLiteral("QRCode")).AsString());
    aObj.SetBarCode(aDataset.FieldByName(QStringLiteral("BarCode")).AsString());
    aObj.SetPrintDesc(aDataset.FieldByName(QStringLiteral("PrintDesc")).AsString());
    aObj.SetDeliveryDate(aDataset.FieldByName(QStringLiteral("DeliveryDate")).AsDateTime());
    aObj.SetReturnDate(aDataset.FieldByName(QStringLiteral("ReturnDate")).AsDateTime());
    aObj.SetPrintDate(aDataset.FieldByName(QStringLiteral("PrintDate")).AsDateTime());
    aObj.SetValidToDate(aDataset.FieldByName(QStringLiteral("ValidToDate")).AsDateTime());
    aObj.SetPrintOut(aDataset.FieldByName(QStringLiteral("PrintOut")).AsBytes());
    aObj.SetCreated(aDataset.FieldByName(QStringLiteral("CREATED")).AsDateTime());
    aObj.SetModified(aDataset.FieldByName(QStringLiteral("MODIFIED")).AsDateTime());
    // The one column here that a row may lack. The lookup has to be FindField, whose null result
    // is tested before use.
    const TField *program = aDataset.FindField(QStringLiteral("EMCardProgram_Id"));
    aObj.SetEMCardProgram_Id(program ? program->AsInteger() : 0);
    // Has to follow the last setter, because setting a property afterwards could mark the record
    // as changed again.
    aObj.SetChanged(false);
    return true;
}

// Fills the card object that the assignment already hands out; no new card is created. The card's
// columns are optional one by one, unlike most of the assignment's.
bool TDBEmCardXPassangerActions::ReadFromDataSetWithCard(TEmCardXPassanger &aObj, const TClientDataSet &aDataset)
{
    if (!ReadFromDataSet(aObj, aDataset))
        return false;
    TEmCard *card = aObj.EMcard();
    // The loops below skip absent columns, so without this a reused object would keep card values
    // from the row read before.
    card->Clear();
    // Adds the prefix, so field("CardNumber") looks for "EmCard_CardNumber" and yields null when
    // the row has no such column. field("ID") finds "EmCard_ID", the same column that gave the
    // assignment its card id, so the two ids agree.
    const auto field = [&aDataset](const char *aName) {
        return aDataset.FindField(QStringLiteral("EmCard_") + QLatin1String(aName));
    };
    if (const TField *f = field("ID"))
        card->SetId(f->AsInteger());
    // Read as text, not through the integer columns, so the number does not have to fit an int.
    if (const TField *f = field("CardNumber"))
        card->SetCardNumber(f->AsString());
    static constexpr TColumnIndex Dates[] = {{"DisposalDate", TEmCard::dtDisposalDate},
                                             {"RegistrationDate", TEmCard::dtRegistrationDate},
                                             {"BlockedDate", TEmCard::dtBlockedDate}},
                                  Integers[] = {{"Capacity", TEmCard::intCapacity},
                                                {"CardType", TEmCard::intCardType},
                                                {"Company_ID", TEmCard::intCompany_ID},
                                                {"DisposalUser_ID", TEmCard::intDisposalUser_ID},
                                                {"BlockedUser_ID", TEmCard::intBlockedUser_ID},
                                                {"RegistrationUser_ID", TEmCard::intRegistrationUser_ID}},
                                  Strings[] = {{"CompanyName", TEmCard::strCompanyName},
                                               {"DisposalUserName", TEmCard::strDisposalUserName},
                                               {"BlockedUserName", TEmCard::strBlockedUserName},
                                               {"RegistrationUserName", TEmCard::strRegistrationUserName}};
    // The three loops differ in the field accessor and the setter they pair. An absent column
    // leaves the property as Clear left it.
    for (const auto &column : Dates)
        if (const TField *f = field(column.Column))
            card->SetDateTimeProperty(column.Index, f->AsDateTime());
    for (const auto &column : Integers)
        if (const TField *f = field(column.Column))
            card->SetIntegerProperty(column.Index, f->AsInteger());
    for (const auto &column : Strings)
        if (const TField *f = field(column.Column))
            card->SetStringProperty(column.Index, f->AsString());
    if (const TField *f = field("CREATED"))
        card->SetCreated(f->AsDateTime());
    if (const TField *f = field("MODIFIED"))
        card->SetModified(f->AsDateTime());
    // The card is reset separately: ReadFromDataSet dealt with the assignment's flag before the
    // card was filled.
    card->SetChanged(false);
    return true;
}
