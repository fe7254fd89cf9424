// The card, the card batch and the card assignment as records: names, what may be disposed of,
// the assignment's copy and its transport form, read without a server.
#include "cards/model/DBClassesEmCards.h"
#include "cards/model/DBClassesEmCardXPassanger.h"
#include "cards/model/EmCard.h"
#include "cards/model/EmCardJSONHelper.h"
#include "cards/model/EmCardXPassanger.h"
#include "core/objects/DatabaseItemList.h"
#include "core/objects/ItemScreens.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// The fixture is built anew for each test, so the card classes are registered before every body
// runs. It sets up no server, unlike the fixture for saving assignments.
class CardRecord : public ::testing::Test
{
protected:
    CardRecord() { RegisterCardClasses(); }
};

TEST_F(CardRecord, EveryTypeCodeHasItsNameAndAnyOtherIsUnknown)
{
    // A sample of the codes with both outer edges: 9 still has a name, while 10 and -1 fall back
    // to the unknown one.
    const struct
    {
        int Type;
        const char *Name;
    } rows[] = {
        {0, "bez numeru UID"},
        {1, "UNIQUE UID(4 bajty)"},
        {3, "MIFARE Classic 4k UID(4 bajty)"},
        {5, "MIFARE Plus 2k UID(7 bajty)"},
        {9, "MIFARE Classic 4k UID(7 bajty)"},
        {10, "nieznany typ karty"},
        {-1, "nieznany typ karty"},
    };
    std::unique_ptr<TEmCard> card = Create<TEmCard>();
    // One card serves all rows, so the name has to follow the current type and not one worked out
    // earlier.
    for (const auto &row : rows) {
        card->SetCardType(row.Type);
        EXPECT_EQ(card->CardTypeName(), QString::fromUtf8(row.Name)) << row.Type;
    }
}

TEST_F(CardRecord, OnlyAListRowWithoutADisposalDateMayBeDisposedOf)
{
    // Row 1 leaves DisposalDate null and row 2 fills it, so that column is what separates the two
    // answers below.
    TClientDataSet rows;
    rows.FieldDefs().Add(QStringLiteral("ID"), TFieldType::ftInteger);
    rows.FieldDefs().Add(QStringLiteral("DisposalDate"), TFieldType::ftDateTime);
    rows.CreateDataSet();
    rows.Append();
    rows.FieldByName(QStringLiteral("ID")).SetAsInteger(1);
    rows.Post();
    rows.Append();
    rows.FieldByName(QStringLiteral("ID")).SetAsInteger(2);
    rows.FieldByName(QStringLiteral("DisposalDate")).SetAsDateTime(TDateTime::EncodeDate(2024, 5, 1));
    rows.Post();
    std::unique_ptr<TEmCard> card = Create<TEmCard>();

    // The data set's current row decides: on ID 1 the answer is true, after Next() on ID 2 it is
    // false.
    rows.First();
    EXPECT_TRUE(card->CanDeleteFromDatabase(&rows));
    rows.Next();
    EXPECT_FALSE(card->CanDeleteFromDatabase(&rows));
    // Anything but a data set.
    EXPECT_FALSE(card->CanDeleteFromDatabase(card.get()));
    EXPECT_FALSE(card->CanDeleteFromDatabase(nullptr));
    // Never given fields or opened, so it has no current row; the answer must be false and not an
    // exception.
    TClientDataSet closed;
    EXPECT_FALSE(card->CanDeleteFromDatabase(&closed));
}

TEST_F(CardRecord, TheInsertWindowIsAskedToSaveTheCardItself)
{
    std::vector<TVariantArray> asked;
    // The handler is registered by class name, outside the fixture, and captures the local vector
    // by reference.
    RegisterItemScreens(TEmCard::StaticClass().ClassName(),
                        [&asked](TItemScreen aScreen, TDatabaseItem &, int, int, const TVariantArray &aParams) {
                            EXPECT_EQ(aScreen, TItemScreen::Insert);
                            asked.push_back(aParams);
                            return true;
                        });
    std::unique_ptr<TEmCard> card = Create<TEmCard>();
    // The first parameter must arrive as true whatever the caller passed: an empty list becomes
    // {true}, and {false, 7} becomes {true, 7} with the rest kept.
    EXPECT_TRUE(card->UserInsert({}, 0, 0));
    EXPECT_TRUE(card->UserInsert({Variant(false), Variant(7)}, 0, 0));
    // Replaced by an empty handler before the vector goes out of scope; otherwise a later test
    // could call into a dead reference.
    RegisterItemScreens(TEmCard::StaticClass().ClassName(), {});
    // ASSERT, not EXPECT, because the lines below index the vector.
    ASSERT_EQ(asked.size(), 2U);
    EXPECT_EQ(asked[0], TVariantArray{Variant(true)});
    // The extra parentheses are needed because braces do not shield a comma from the macro, which
    // would see three arguments.
    EXPECT_EQ(asked[1], (TVariantArray{Variant(true), Variant(7)}));
}

TEST_F(CardRecord, CompanyAndFilterTouchOnlyWhatTheySay)
{
    std::unique_ptr<TEmCard> card = Create<TEmCard>();
    card->SetCompanyIdAndName(4, QStringLiteral("Gmina"));
    EXPECT_EQ(card->Company_ID(), 4);
    EXPECT_EQ(card->CompanyName(), QStringLiteral("Gmina"));
    // A card has no filter of its own, and says so by doing nothing.
    EXPECT_NO_THROW(card->Filter(nullptr));
}

TEST_F(CardRecord, AssignmentsAreNeverDeletedNorWrittenInATransaction)
{
    std::unique_ptr<TEmCardXPassanger> assignment = Create<TEmCardXPassanger>();
    int index = 0;
    // This overload, with an index and a text, refuses; an assignment is saved through
    // WriteToDatabase() without arguments.
    EXPECT_FALSE(assignment->WriteToDatabase(index, QString()));
    // Zero, a small and a larger id, to show that the refusal does not depend on the id.
    for (int id : {0, 1, 999})
        EXPECT_FALSE(assignment->DeleteFromDatabase(id, nullptr)) << id;
    EXPECT_FALSE(assignment->DeleteFromDatabase(5, QStringLiteral("{guid}"), nullptr));
    // With null as its first argument the lookup answers 0, which is no valid id, and does not
    // throw.
    EXPECT_EQ(TEmCardXPassanger::IDFromCardNumber(nullptr, 123), 0);
}

TEST_F(CardRecord, AnAssignmentCopiesThePrintOutOnlyFromAnotherAssignment)
{
    std::unique_ptr<TEmCardXPassanger> source = Create<TEmCardXPassanger>();
    // The length is given because the data starts with a zero byte: without it the array would end
    // there and be empty. The five bytes are 0, 1, P, D and F.
    source->SetPrintOut(QByteArray("\x00\x01PDF", 5));
    source->SetBarCode(QStringLiteral("590000000001"));
    source->EMcard()->SetCardNumber(QStringLiteral("3283263748"));
    std::unique_ptr<TEmCardXPassanger> copy = Create<TEmCardXPassanger>();
    copy->Assign(source.get());
    EXPECT_EQ(copy->PrintOut(), source->PrintOut());
    EXPECT_EQ(copy->BarCode(), source->BarCode());
    EXPECT_EQ(copy->EMcard()->CardNumber(), QStringLiteral("3283263748"));
    // The card inside must belong to the copy; still naming the source as its owner, it would
    // point at an object with a separate lifetime.
    EXPECT_EQ(copy->EMcard()->Owner(), copy.get());

    // From a card (another data item): its base values only; the record was cleared first.
    std::unique_ptr<TEmCard> card = Create<TEmCard>();
    card->SetId(77);
    // The copy still holds the barcode and print-out of the first Assign, so finding both empty
    // afterwards proves the clearing, while id 77 proves that the base values came over.
    copy->Assign(card.get());
    EXPECT_EQ(copy->Id(), 77);
    EXPECT_TRUE(copy->BarCode().isEmpty());
    EXPECT_TRUE(copy->PrintOut().isEmpty());
}

TEST_F(CardRecord, ARowWithoutTheProgrammeAndCardColumnsGivesProgrammeZeroAndACardOfItsIdOnly)
{
    // The columns are built by hand to leave out the programme and the card's own fields, such as
    // its number. Most of those declared get no value, so the read also meets nulls.
    TClientDataSet rows;
    rows.FieldDefs().Add(QStringLiteral("ID"), TFieldType::ftInteger);
    rows.FieldDefs().Add(QStringLiteral("Driver_ID"), TFieldType::ftInteger);
    rows.FieldDefs().Add(QStringLiteral("BarCode"), TFieldType::ftString, 50);
    rows.FieldDefs().Add(QStringLiteral("PrintOut"), TFieldType::ftBlob);
    for (const char *column :
         {"EmCard_ID", "TicketCompany_ID", "EmCardTicketType_ID", "FarePriceReductionMonth_ID",
          "FarePriceReductionSingle_ID", "TicketProlongingNumber", "SumLoyaltyTicketDistance", "SumLoyaltyTicketPrice",
          "ApplicationPrintOutType_ID", "UserDelivery_ID", "UserReturn_ID", "CompanyAddress_ID"})
        rows.FieldDefs().Add(QLatin1String(column), TFieldType::ftInteger);
    for (const char *column : {"Ticket_ID", "NextTicket_ID", "FirstTicket_ID", "LoyaltyFirstTicket_ID"})
        rows.FieldDefs().Add(QLatin1String(column), TFieldType::ftLargeint);
    for (const char *column : {"ColGUID", "QRCode", "PrintDesc"})
        rows.FieldDefs().Add(QLatin1String(column), TFieldType::ftString, 50);
    for (const char *column : {"DeliveryDate", "ReturnDate", "PrintDate", "ValidToDate", "CREATED", "MODIFIED"})
        rows.FieldDefs().Add(QLatin1String(column), TFieldType::ftDateTime);
    rows.CreateDataSet();
    rows.Append();
    rows.FieldByName(QStringLiteral("ID")).SetAsInteger(12);
    rows.FieldByName(QStringLiteral("Driver_ID")).SetAsInteger(5);
    rows.FieldByName(QStringLiteral("EmCard_ID")).SetAsInteger(40);
    rows.FieldByName(QStringLiteral("BarCode")).SetAsString(QStringLiteral("-"));
    rows.FieldByName(QStringLiteral("PrintOut")).SetAsBytes(QByteArray("wydruk"));
    rows.Post();

    std::unique_ptr<TEmCardXPassanger> assignment = Create<TEmCardXPassanger>();
    // Values that the row cannot supply are set beforehand: the read must reset programme 3 to 0
    // and empty the number "1", not leave them standing.
    assignment->SetEMCardProgram_Id(3);
    assignment->EMcard()->SetCardNumber(QStringLiteral("1"));
    ASSERT_TRUE(TDBEmCardXPassangerActions::ReadFromDataSetWithCard(*assignment, rows));
    EXPECT_EQ(assignment->Id(), 12);
    EXPECT_EQ(assignment->Driver_ID(), 5);
    EXPECT_EQ(assignment->EmCard_ID(), 40);
    EXPECT_EQ(assignment->BarCode(), QStringLiteral("-"));
    EXPECT_EQ(assignment->PrintOut(), QByteArray("wydruk"));
    EXPECT_EQ(assignment->EMCardProgram_Id(), 0);
    // A record just read counts as unchanged, even though setters were called on it before the
    // read.
    EXPECT_FALSE(assignment->Changed());
    // "EmCard_ID" is the assignment's column and the card's id at once; nothing else of the card.
    EXPECT_EQ(assignment->EMcard()->Id(), 40);
    EXPECT_TRUE(assignment->EMcard()->CardNumber().isEmpty());
    // The same holds for the card inside, which received its id from the row.
    EXPECT_FALSE(assignment->EMcard()->Changed());
}

// The transport form: the card rides inside as element 0 of "fDatabaseItemProperties".
TEST_F(CardRecord, TheCardTravelsInsideTheAssignmentAndKeepsItsChangedFlag)
{
    // The two flags are always opposite: with the card unchanged the assignment is changed, and
    // the other way round. A flag written or read from the wrong object would therefore fail in
    // both rounds.
    for (const bool cardChanged : {false, true}) {
        std::unique_ptr<TEmCardXPassanger> assignment = Create<TEmCardXPassanger>();
        assignment->SetId(8);
        assignment->SetDriver_ID(5);
        assignment->SetQRCode(QStringLiteral("QR-1"));
        assignment->EMcard()->SetId(31);
        assignment->EMcard()->SetCardNumber(QStringLiteral("28710381695243268"));
        assignment->EMcard()->SetCardType(9);
        // The flags are set after the other values, so that no setter can alter them before the
        // text is made.
        assignment->EMcard()->SetChanged(cardChanged);
        assignment->SetChanged(!cardChanged);
        const QString text = assignment->ToJSON();
        const QJsonObject json = QJsonDocument::fromJson(text.toUtf8()).object();
        // An assignment created without an owner writes null here.
        EXPECT_TRUE(json.value(QStringLiteral("fOwner")).isNull());
        const QJsonObject card = json.value(QStringLiteral("fDatabaseItemProperties")).toArray().at(0).toObject();
        // The card number is found by position, as element 0 of the card's strings; moving it
        // would break texts exchanged in this form.
        EXPECT_EQ(card.value(QStringLiteral("fStringProperties")).toArray().at(0).toString(),
                  QStringLiteral("28710381695243268"));

        // Read back from the same text, so writer and reader are checked against each other as
        // well as against the fixed positions above.
        std::unique_ptr<TEmCardXPassanger> read = TEmCardXPassanger::CreateFromJSON(text);
        EXPECT_EQ(read->Id(), 8);
        EXPECT_EQ(read->Driver_ID(), 5);
        EXPECT_EQ(read->QRCode(), QStringLiteral("QR-1"));
        EXPECT_EQ(read->Changed(), !cardChanged);
        EXPECT_EQ(read->EMcard()->Id(), 31);
        EXPECT_EQ(read->EMcard()->CardNumber(), QStringLiteral("28710381695243268"));
        EXPECT_EQ(read->EMcard()->CardType(), 9);
        // The owner has to be the newly read assignment, not the one the text was made from.
        EXPECT_EQ(read->EMcard()->Owner(), read.get());
        EXPECT_EQ(read->EMcard()->Changed(), cardChanged);
    }
}

TEST_F(CardRecord, ATextThatIsNoAssignmentWithACardIsRefused)
{
    // Starts from a valid text and replaces only the card with null, so the missing card is the
    // one reason left for refusing it.
    std::unique_ptr<TEmCardXPassanger> assignment = Create<TEmCardXPassanger>();
    QJsonObject withoutCard = QJsonDocument::fromJson(assignment->ToJSON().toUtf8()).object();
    withoutCard.insert(QStringLiteral("fDatabaseItemProperties"), QJsonArray{QJsonValue::Null});
    // Four ways to fail: no text at all, an array where an object is expected, an object with
    // nothing but an id, and a whole assignment without its card.
    for (const QString &text : {QString(), QStringLiteral("[]"), QStringLiteral("{\"FId\":1}"),
                                QString::fromUtf8(QJsonDocument(withoutCard).toJson())})
        EXPECT_THROW(TEmCardXPassanger::CreateFromJSON(text), Exception) << text.left(40).toStdString();
}

TEST_F(CardRecord, TheBatchOwnsItsCards)
{
    std::unique_ptr<TEmCardManager> manager = Create<TEmCardManager>();
    // The card is handed over as a temporary smart pointer, so the list becomes its only holder;
    // OwnsObjects() below confirms that the list is responsible for freeing it.
    manager->EmCardList()->Add(Create<TEmCard>());
    EXPECT_EQ(manager->EmCardList()->Count(), 1);
    EXPECT_TRUE(manager->EmCardList()->OwnsObjects());
    // Only a batch is written as a batch.
    std::unique_ptr<TEmCard> card = Create<TEmCard>();
    int index = 0;
    // A single card is passed where a batch is expected; the mismatch is reported as false, not by
    // an exception.
    EXPECT_FALSE(TDBEmCardManager(nullptr).WriteToDatabase(card.get(), index, QString()));
}

} // namespace
