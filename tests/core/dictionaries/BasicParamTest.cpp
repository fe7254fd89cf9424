// Basic dictionaries: the kinds, entries and lists, without the server.
#include "core/dictionaries/BasicInterfaceEnable.h"
#include "core/dictionaries/BasicParam.h"
#include "core/dictionaries/BasicParamList.h"
#include "core/objects/DatabaseItemList.h"
#include "core/objects/Filter.h"
#include "core/objects/FilterList.h"
#include "core/objects/ItemScreens.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/seam/Seam.h"
#include "platform/strings/StringList.h"
#include "tests/support/ExceptionMessage.h"
#include "tests/support/RecordingUserMessages.h"

#include <gtest/gtest.h>

namespace {

// Fixture for the dictionary tests. GoogleTest builds a new object for each test, so the message
// recorder starts empty, while the class registration and the entry cache live outside the object
// and are handled in the constructor and destructor.
class BasicParamTest : public ::testing::Test
{
protected:
    // Registration has to come before the first New or Create in a test body. It runs again for
    // each test, so repeating it in one process must do no harm.
    BasicParamTest() { RegisterBasicParamClasses(); }
    // The cache is reached through free functions and outlives the fixture. Without this step, an
    // entry cached under id 5 in one test could answer a read in the next.
    ~BasicParamTest() override { ClearCachedBasicParams(); }

    // A saved (aId > 0) or new entry of the list's kind.
    static std::unique_ptr<TBasicParam> Entry(int aId, const QString &aName, bool aReadOnly = false,
                                              TBasicParamKind aKind = bpkPaymentType)
    {
        // The kind is fixed first because the setters below cut their text to the kind's lengths.
        std::unique_ptr<TBasicParam> entry = TBasicParam::New(aKind);
        entry->SetId(aId);
        entry->SetName(aName);
        // The description is derived from the name, so "n12" gives "n12 (opis)". Tests can then
        // tell which of the two texts a method returned.
        entry->SetDescription(aName + QStringLiteral(" (opis)"));
        entry->SetReadOnly(aReadOnly);
        return entry;
    }

    // Collects the messages shown during one test. They add up until the test ends, so the
    // comparisons below see the earlier ones too.
    TRecordingUserMessages Messages;
};

} // namespace

// Holds the expected constants of each kind and asks for them in two ways: by kind through the
// class functions, and through an instance made by New. The row position doubles as the numeric
// value of the kind, so a new kind goes in at its enum position, not next to a related one.
TEST_F(BasicParamTest, TheKinds)
{
    // The description length stands before the name length. The bpkVatRate row with 500, 30
    // therefore means a description of up to 500 characters and a name of up to 30.
    struct Kind
    {
        TBasicParamKind Kind;
        const char *Table;
        // May be empty while Table is not, as in the last three rows. A kind with a table does not
        // necessarily have a history table.
        const char *History;
        int DescriptionLength;
        int NameLength;
        // Empty for kinds that have no dictionary title. The texts hold Polish letters, which is
        // why the comparisons convert from UTF-8.
        const char *Title;
    };
    // 0 stands for an unlimited length.
    const Kind kinds[] = {
        {bpkUnknown, "", "", 500, 80, ""},
        {bpkBusType, "[dbo].[MAT_BusType]", "[history].[MAT_BusType]", 50, 50, "Typy pojazdów"},
        {bpkBusStopStatus, "[dbo].[TT_BusStopStatus]", "[history].[TT_BusStopStatus]", 500, 80, ""},
        {bpkBusServiceType, "[dbo].[MAT_BusServiceType]", "[history].[MAT_BusServiceType]", 50, 50, ""},
        {bpkLineType, "[dbo].[TT_LineType]", "[history].[TT_LineType]", 500, 80, ""},
        {bpkLineServiceType, "[dbo].[TT_LineServiceType]", "[history].[TT_LineServiceType]", 500, 80, ""},
        {bpkBusDocumentActionType, "[dbo].[MAT_BusDocumentActionType]", "[history].[MAT_BusDocumentActionType]", 500,
         50, ""},
        {bpkCompanyDocumentType, "[dbo].[ADMIN_CompanyDocumentType]", "[history].[ADMIN_CompanyDocumentType]", 500, 50,
         ""},
        {bpkCompanyDocCategoryType, "[dbo].[ADMIN_CompanyDocCategoryType]", "[history].[ADMIN_CompanyDocCategoryType]",
         500, 50, ""},
        {bpkBasicPersonDocumentActionType, "[dbo].[PLAN_DriverDocumentActionType]",
         "[history].[PLAN_DriverDocumentActionType]", 500, 80, ""},
        {bpkRideServiceType, "[dbo].[TT_RideServiceType]", "[history].[TT_RideServiceType]", 500, 80, "Rodzaj kursu"},
        {bpkRideTypeCommunication, "[dbo].[TT_RideTypeCommunication]", "[history].[TT_RideTypeCommunication]", 500, 80,
         "Rodzaj komunikacji"},
        {bpkRideCommunicationNetwork, "[dbo].[TT_RideCommunicationNetwork]", "[history].[TT_RideCommunicationNetwork]",
         500, 80, "Sieć komunikacyjna"},
        {bpkBasicPersonActionType, "[dbo].[PLAN_DriverActionType]", "[history].[PLAN_DriverActionType]", 500, 80, ""},
        {bpkRoadCategory, "[dbo].[TT_RoadCategory]", "[history].[TT_RoadCategory]", 500, 80, ""},
        {bpkPriceListCompany, "", "", 500, 80, ""},
        {bpkPriceCurrency, "", "", 500, 80, ""},
        {bpkPriceFarePriceReduction, "", "", 500, 80, ""},
        {bpkRoadType, "[dbo].[TT_RoadType]", "[history].[TT_RoadType]", 500, 80, ""},
        {bpkRoadPointType, "[dbo].[TT_RoadPointType]", "[history].[TT_RoadPointType]", 500, 80, ""},
        {bpkFarePriceReductionGroup, "[dbo].[TCK_FarePriceReductionGroup]", "[history].[TCK_FarePriceReductionGroup]",
         500, 80, "Grupa ulg"},
        {bpkReductionRoundMethod, "[dbo].[TCK_ReductionRoundMethod]", "[history].[TCK_ReductionRoundMethod]", 500, 80,
         "Metoda zaokrąglenia"},
        {bpkCombustionStandardType, "[dbo].[DISP_CombustionStandardType]", "[history].[DISP_CombustionStandardType]",
         500, 50, ""},
        {bpkCombustionStandardOtherRideType, "[dbo].[DISP_CombustionStandardOtherRideType]",
         "[history].[DISP_CombustionStandardOtherRideType]", 500, 50, ""},
        {bpkFuelType, "[dbo].[DISP_FuelType]", "[history].[DISP_FuelType]", 500, 50, ""},
        {bpkEmploymentType, "[dbo].[PLAN_EmploymentType]", "[history].[PLAN_EmploymentType]", 500, 50, ""},
        {bpkContractType, "[dbo].[PLAN_ContractType]", "[history].[PLAN_ContractType]", 500, 50, ""},
        {bpkShift, "[dbo].[PLAN_Shift]", "[history].[PLAN_Shift]", 500, 50, ""},
        {bpkFarePriceCityTicketType, "[dbo].[TCK_FarePriceCityTicketType]", "[history].[TCK_FarePriceCityTicketType]",
         500, 80, ""},
        {bpkFarePriceMonthTicketType, "[dbo].[TCK_FarePriceScaleMonthTicketType]",
         "[history].[TCK_FarePriceScaleMonthTicketType]", 500, 80, ""},
        {bpkFarePriceCityTicketGroup, "[dbo].[TCK_FarePriceCityTicketGroup]",
         "[history].[TCK_FarePriceCityTicketGroup]", 500, 80, ""},
        {bpkTicketType, "[dbo].[SLS_TicketType]", "[history].[SLS_TicketType]", 500, 50, "Typy biletu"},
        {bpkTicketGenre, "[dbo].[SLS_TicketGenre]", "[history].[SLS_TicketGenre]", 500, 50, "Rodzaje biletu"},
        {bpkVatRate, "[dbo].[TCK_VatRate]", "[history].[TCK_VatRate]", 500, 30, ""},
        {bpkTaskItemType, "[dbo].[PLAN_TaskItemType]", "[history].[PLAN_TaskItemType]", 500, 50, ""},
        {bpkFarePriceScaleType, "[dbo].[TCK_FarePriceScaleType]", "[history].[TCK_FarePriceScaleType]", 500, 80, ""},
        {bpkTaskGroup, "[dbo].[PLAN_TaskGroup]", "[history].[PLAN_TaskGroup]", 250, 50, "Grupa zadań"},
        {bpkPaymentType, "[dbo].[SLS_PaymentType]", "[history].[SLS_PaymentType]", 500, 50, ""},
        {bpkParameterSet, "[dbo].[SLS_ParameterSet]", "[history].[SLS_ParameterSet]", 500, 100, ""},
        {bpkAddressType, "[dbo].[ADMIN_CompanyAddressType]", "[history].[ADMIN_CompanyAddressType]", 500, 80, ""},
        {bpkBusInformationTableConfigurationType, "[dbo].[TT_BusInformationTableConfigurationType]",
         "[history].[TT_BusInformationTableConfigurationType]", 500, 80, ""},
        {bpkBusInformationTableConfigurationVia, "[dbo].[TT_BusInformationTableConfigurationVia]",
         "[history].[TT_BusInformationTableConfigurationVia]", 500, 80, ""},
        {bpkDriveExamType, "[dbo].[LPC_DriveExamType]", "[history].[LPC_DriveExamType]", 500, 80, ""},
        {bpkDriveTrainingType, "[dbo].[LPC_DriveTrainingType]", "[history].[LPC_DriveTrainingType]", 0, 0, ""},
        {bpkCompanyStatus, "[dbo].[ADMIN_CompanyStatus]", "[history].[ADMIN_CompanyStatus]", 500, 80, ""},
        {bpkCompanySKPType, "[dbo].[ADMIN_CompanySKPType]", "[history].[ADMIN_CompanySKPType]", 500, 80, ""},
        {bpkDriverType, "[dbo].[PLAN_DriverType]", "[hisotry].[PLAN_DriverType]", 500, 80, ""},
        {bpkCompanyAddressOwnerType, "[dbo].[ADMIN_CompanyAddressOwnerType]",
         "[history].[ADMIN_CompanyAddressOwnerType]", 500, 50, ""},
        {bpkDriveTrainingXPlaceType, "[dbo].[LPC_DriveTrainingXPlaceType]", "[history].[LPC_DriveTrainingXPlaceType]",
         0, 0, ""},
        {bpkDISPFileType, "[dbo].[DISP_FileType]", "[history].[DISP_FileType]", 500, 50, "Typ pliku dla bileterki"},
        {bpkBusPCType, "[dbo].[MAT_BusPCType]", "[history].[MAT_BusPCType]", 500, 80, ""},
        {bkpAdditionalFeeGroup, "[dbo].[TCK_AdditionalFeeGroup]", "[history].[TCK_AdditionalFeeGroup]", 16, 40,
         "Grupy opłat dodatkowych"},
        {bkpBusStandType, "[dbo].[TT_BusStandType]", "[history].[TT_BusStandType]", 500, 80, "Typ stanowiska"},
        {bkpBusStandDirection, "[dbo].[TT_BusStandDirection]", "[history].[TT_BusStandDirection]", 500, 80, ""},
        {bkpBusStandAttributeType, "[dbo].[TT_BusStandAttributeType]", "[history].[TT_BusStandAttributeType]", 500, 80,
         "Typ atrybutu stanowiska"},
        {bkpLineRouteDetailsStatus, "[dbo].[TT_LineRouteDetailsStatus]", "[history].[TT_LineRouteDetailsStatus]", 500,
         80, ""},
        {bpkLinePermissionType, "[dbo].[TT_LinePermissionType]", "[history].[TT_LinePermissionType]", 500, 80, ""},
        {bpkBusTowingType, "[dbo].[MAT_BusTowingType]", "[history].[MAT_BusTowingType]", 500, 80, ""},
        {bpkPersonGroupType, "[dbo].[PLAN_PersonGroupType]", "[history].[PLAN_PersonGroupType]", 50, 500,
         "Typ grupy osób"},
        {bpkPersonGroup, "[dbo].[PLAN_PersonGroup]", "[history].[PLAN_PersonGroup]", 60, 600, "Grupy osób"},
        {bpkBrand, "[dbo].[ADMIN_Brand]", "[history].[ADMIN_Brand]", 500, 80, ""},
        {bpkCompanyCommissionType, "[dbo].[ADMIN_CompanyCommissionType]", "[history].[ADMIN_CompanyCommissionType]",
         500, 80, ""},
        {bpkCompanyTicketAcceptanceType, "[dbo].[ADMIN_CompanyTicketAcceptanceType]",
         "[history].[ADMIN_CompanyTicketAcceptanceType]", 500, 80, ""},
        {bpkCompanyClearanceType, "[dbo].[ADMIN_CompanyClearanceType]", "[history].[ADMIN_CompanyClearanceType]", 500,
         80, ""},
        {bpkSalesReportTasksToDoType, "[dbo].[SLS_SalesReportTasksToDoType]",
         "[history].[SLS_SalesReportTasksToDoType]", 500, 80, ""},
        {bpkCashReportDetailsType, "[dbo].[SLS_CashReportDetailsType]", "", 500, 80, ""},
        {bpkLPCParameterSet, "[dbo].[LPC_ParameterSet]", "", 160000000, 100, ""},
        {bpkCompanyWarningType, "[dbo].[ADMIN_CompanyWarningType]", "", 500, 80, ""},
    };
    // A changed number of rows stops the test here. With 68 rows the loop covers the kinds 0 to
    // 67.
    ASSERT_EQ(std::size(kinds), 68u);
    for (size_t i = 0; i < std::size(kinds); ++i) {
        const Kind &k = kinds[i];
        // Fatal on purpose: after a row in the wrong place, the later rows would be compared under
        // the wrong index. It also keeps the enum values contiguous from 0.
        ASSERT_EQ(static_cast<size_t>(k.Kind), i);
        EXPECT_EQ(TBasicParam::GetTableNameByKind(k.Kind), QString::fromUtf8(k.Table)) << i;
        EXPECT_EQ(TBasicParam::GetHistoryTableNameByKind(k.Kind), QString::fromUtf8(k.History)) << i;
        EXPECT_EQ(TBasicParam::GetDictionaryNameByKind(k.Kind), QString::fromUtf8(k.Title)) << i;
        // The list class must give the same table as the entry class, since both work on the same
        // dictionary.
        EXPECT_EQ(TBasicParamList::GetTableNameByKind(k.Kind), QString::fromUtf8(k.Table)) << i;
        // From here the same row is checked on an object, which shows that New passes the kind on
        // to the names and to the length limits.
        const std::unique_ptr<TBasicParam> entry = TBasicParam::New(k.Kind);
        EXPECT_EQ(entry->Kind(), k.Kind);
        EXPECT_EQ(entry->TableName(), QString::fromUtf8(k.Table)) << i;
        EXPECT_EQ(entry->HistoryTableName(), QString::fromUtf8(k.History)) << i;
        EXPECT_EQ(entry->GetStringLength(TBasicParam::strDescription), k.DescriptionLength) << i;
        EXPECT_EQ(entry->GetStringLength(TBasicParam::strName), k.NameLength) << i;
    }
}

// Shows the three cases of the length limit: a kind with a limit, a kind whose limit is 0, and an
// entry made without parameters.
TEST_F(BasicParamTest, NamesAreCutToTheKindsLength)
{
    const QString sixty(60, QLatin1Char('x'));
    const std::unique_ptr<TBasicParam> busType = TBasicParam::New(bpkBusType);
    // 60 characters against a limit of 50 for bpkBusType: the setter shortens the text silently
    // and raises nothing.
    busType->SetName(sixty);
    EXPECT_EQ(busType->Name().size(), 50);
    // This kind has length 0 in the table above, so 5000 characters stay whole. Treating 0 as a
    // real limit would leave an empty name.
    const std::unique_ptr<TBasicParam> training = TBasicParam::New(bpkDriveTrainingType);
    training->SetName(QString(5000, QLatin1Char('y')));
    EXPECT_EQ(training->Name().size(), 5000);
    // An empty parameter array is accepted and gives bpkUnknown, yet not the same object state as
    // New(bpkUnknown). The latter limits names to 80 characters, while here 600 remain.
    const std::unique_ptr<TBasicParam> noKind = Create<TBasicParam>(TVariantArray{});
    EXPECT_EQ(noKind->Kind(), bpkUnknown);
    noKind->SetName(QString(600, QLatin1Char('z')));
    EXPECT_EQ(noKind->Name().size(), 600) << "without parameters the entry has no maximum lengths";
}

// Create with no arguments at all must raise, so that an entry or list cannot come into being
// without a decision on its kind. The empty array used in the previous test is a different call
// and is allowed.
TEST_F(BasicParamTest, ThePlainConstructorsRefuse)
{
    EXPECT_EQ(MessageOf([] { Create<TBasicParam>(); }), "Do not use this method!");
    EXPECT_EQ(MessageOf([] { Create<TBasicParamList>(); }), "Do not use this method!");
}

// The kind has to travel with the data on each way of copying, because table names and length
// limits hang on it.
TEST_F(BasicParamTest, CopiesAndJsonKeepTheKind)
{
    const std::unique_ptr<TBasicParam> entry = Entry(12, QStringLiteral("Gotówka"), true, bpkVatRate);
    const std::unique_ptr<TDatabaseItem> clone = entry->Clone();
    // Clone returns the base type, so the cast checks that the real class was kept. The pointer
    // only borrows the object that clone owns.
    const auto *copy = dynamic_cast<const TBasicParam *>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Kind(), bpkVatRate);
    EXPECT_EQ(copy->Name(), "Gotówka");
    EXPECT_TRUE(copy->ReadOnly());
    // 30 is the name limit of bpkVatRate, so the copy took over the limits as well as the fields.
    EXPECT_EQ(copy->GetStringLength(TBasicParam::strName), 30);

    // The target starts with a different kind to show that Assign replaces it and does not merely
    // copy the texts.
    const std::unique_ptr<TBasicParam> other = TBasicParam::New(bpkBusType);
    other->Assign(entry.get());
    EXPECT_EQ(other->Kind(), bpkVatRate);

    const QJsonObject json = entry->ToJsonObject();
    // The kind is stored as its number, which is 33 for bpkVatRate by its row position in
    // TheKinds. Renumbering the enum would change the meaning of JSON already written.
    EXPECT_EQ(json.value("fKind").toInt(), bpkVatRate);
    // The reader starts as bpkUnknown, so the kind found afterwards can only come from the JSON
    // text.
    const std::unique_ptr<TBasicParam> read = TBasicParam::New(bpkUnknown);
    read->FromJsonStr(entry->ToJsonStr());
    EXPECT_EQ(read->Kind(), bpkVatRate);
    EXPECT_EQ(read->Id(), 12);
    EXPECT_EQ(read->Description(), "Gotówka (opis)");
}

TEST_F(BasicParamTest, FiltersAndWindows)
{
    const std::unique_ptr<TBasicParam> entry = Entry(3, QStringLiteral("Przelew"));
    TFilterList filters;
    // This filter is there to be dropped. Filters replaces the content of the list: with plain
    // appending the count below would be 4, not 3.
    filters.Add(std::make_unique<TFilter>());
    entry->Filters(&filters, nullptr);
    ASSERT_EQ(filters.Count(), 3);
    EXPECT_EQ(filters[0]->Caption, "Wszystkie");
    EXPECT_EQ(filters[0]->Filter, "");
    EXPECT_EQ(filters[1]->Caption, "Predefiniowane");
    EXPECT_EQ(filters[1]->Filter, "ReadOnly=1");
    EXPECT_EQ(filters[2]->Caption, "Własne");
    EXPECT_EQ(filters[2]->Filter, "ReadOnly=0");

    QList<TItemScreen> opened;
    // Screens are looked up by class name. The handler only notes which screen was asked for and
    // returns true, and UserEdit hands that result on, so no window is needed.
    RegisterItemScreens(TBasicParam::StaticClass().ClassName(),
                        [&opened](TItemScreen aScreen, TDatabaseItem &, int, int, const TVariantArray &) {
                            opened.append(aScreen);
                            return true;
                        });
    EXPECT_TRUE(entry->UserEdit({}, 0, 0));
    // From now on editing is refused with an information message, before any screen is opened.
    entry->SetReadOnly(true);
    EXPECT_FALSE(entry->UserEdit({}, 0, 0));
    EXPECT_EQ(Messages.Information, QStringList({"Parametr tylko do odczytu!"}));
    // The read-only flag that has just stopped the edit does not stop an insert.
    EXPECT_TRUE(entry->UserInsert({}, 0, 0));
    EXPECT_EQ(entry->Id(), 0) << "inserting starts from a cleared entry";
    entry->UserShowProperty({}, 0, 0);
    // Four calls were made, but only three screens are recorded, in call order. The refused edit
    // must leave no trace here.
    EXPECT_EQ(opened, QList<TItemScreen>({TItemScreen::Edit, TItemScreen::Insert, TItemScreen::ShowProperty}));
    EXPECT_FALSE(TBasicParam::DeleteFromDatabase(3, bpkPaymentType, nullptr));
    EXPECT_FALSE(TBasicParam::ReadListDatabase({}, nullptr, nullptr));
}

// The check takes a data set and looks at its current row, not at the entry it is called on. The
// entry here is merely the object that offers the method.
TEST_F(BasicParamTest, ListRowsThatMayBeDeleted)
{
    TClientDataSet rows;
    rows.FieldDefs().Add("ID", TFieldType::ftInteger);
    rows.FieldDefs().Add("READONLY", TFieldType::ftBoolean);
    rows.CreateDataSet();
    // The order matters for the cursor steps below: the first row is read-only and the second is
    // not.
    for (const bool readOnly : {true, false}) {
        rows.Append();
        rows.FieldByName("READONLY").SetAsBoolean(readOnly);
        rows.Post();
    }
    const std::unique_ptr<TBasicParam> entry = TBasicParam::New(bpkPaymentType);
    // The position of the cursor decides the answer, so a caller must stand on the row to be
    // deleted before asking.
    rows.First();
    EXPECT_FALSE(entry->CanDeleteFromDatabase(&rows));
    EXPECT_EQ(Messages.Errors, QStringList({"Nie można usuwać rekordów TYLKO DO ODCZYTU!"}));
    rows.Next();
    EXPECT_TRUE(entry->CanDeleteFromDatabase(&rows));

    // A data set with no READONLY column cannot mark a row as protected, so deletion is allowed.
    TClientDataSet withoutColumn;
    withoutColumn.FieldDefs().Add("ID", TFieldType::ftInteger);
    withoutColumn.CreateDataSet();
    EXPECT_TRUE(entry->CanDeleteFromDatabase(&withoutColumn));
    TClientDataSet closed;
    EXPECT_TRUE(entry->CanDeleteFromDatabase(&closed)) << "no column named ReadOnly";
    EXPECT_FALSE(entry->CanDeleteFromDatabase(entry.get())) << "not a data set";
    // Only the read-only row produced an error message. The refusal of an object that is not a
    // data set is silent.
    EXPECT_EQ(Messages.Errors.size(), 1);
}

// Follows entries out of the list. Whether one may go depends on the read-only flag together with
// a positive id, and whether it is remembered afterwards depends on the id alone.
TEST_F(BasicParamTest, DeletingFromAList)
{
    const std::unique_ptr<TBasicParamList> list = TBasicParamList::New(bpkPaymentType);
    // The five entries take positions 0 to 4 with the ids 1, 0, 2, 0 and -4, which covers saved,
    // new and negative ids, with and without the read-only flag.
    list->Add(Entry(1, "Gotówka", true));
    list->Add(Entry(0, "Nowa tylko do odczytu", true));
    list->Add(Entry(2, "Karta"));
    list->Add(Entry(0, "Nowa"));
    list->Add(Entry(-4, "Ujemna"));

    EXPECT_FALSE(list->Delete(0)) << "a saved read-only entry stays";
    // Valid positions are 0 to 4, so 5 and -1 lie just outside. Both are refused without raising,
    // and the count stays at 5.
    EXPECT_FALSE(list->Delete(5));
    EXPECT_FALSE(list->Delete(-1));
    EXPECT_EQ(list->Count(), 5);
    EXPECT_TRUE(list->Delete(1)) << "an unsaved read-only entry may go";
    // Delete also accepts the entry itself. This avoids counting positions, which have shifted
    // down by one since the previous call.
    EXPECT_TRUE(list->Delete(list->ItemByID(2)));
    EXPECT_TRUE(list->Delete(list->GetIndexOfID(-4)));
    // Three entries have left the list, with the ids 0, 2 and -4. Only id 2 is kept, because a
    // negative id counts as unsaved just like 0.
    EXPECT_EQ(list->DeletedCount(), 1) << "only saved entries are kept for the save";
    EXPECT_EQ(list->GetDelItem(0)->Name(), "Karta");
    EXPECT_EQ(list->GetDelItem(1), nullptr);
    // Left are "Gotówka" at position 0, refused earlier, and "Nowa" at position 1.
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->GetItem(1)->Name(), "Nowa");

    // Id 0 does match "Nowa", so the refusal comes from the last argument alone. The same call
    // with false removes the entry.
    EXPECT_FALSE(list->DeleteByID(0, bpkPaymentType, true)) << "an entry is never deleted on its own";
    EXPECT_EQ(list->Count(), 2);
    EXPECT_TRUE(list->DeleteByID(0, bpkPaymentType, false));
    EXPECT_EQ(list->Count(), 1);
    EXPECT_FALSE(list->DeleteByID(99, bpkPaymentType, false));
    list->ClearDeleted();
    EXPECT_EQ(list->DeletedCount(), 0);
}

TEST_F(BasicParamTest, ListPositions)
{
    const std::unique_ptr<TBasicParamList> list = TBasicParamList::New(bpkPaymentType);
    list->Add(Entry(1, "a"));
    list->Add(Entry(2, "b"));
    // Insert takes the pointer by reference and empties it only on success, so a refusal neither
    // loses nor destroys the entry.
    std::unique_ptr<TBasicParam> extra = Entry(3, "c");
    EXPECT_FALSE(list->Insert(extra, 3));
    ASSERT_NE(extra, nullptr) << "a refused entry stays with the caller";
    // A position equal to the count is valid and appends: with two entries, 2 is accepted, while 3
    // was refused.
    EXPECT_TRUE(list->Insert(extra, 2));
    EXPECT_EQ(extra, nullptr);
    // Move takes an entry out and puts it in again, so a, b, c becomes c, a, b. Exchange(1, 2)
    // then swaps the last two and gives c, b, a. The refused calls between them change nothing.
    EXPECT_TRUE(list->Move(2, 0));
    EXPECT_FALSE(list->Move(0, 3));
    EXPECT_TRUE(list->Exchange(1, 2));
    EXPECT_FALSE(list->Exchange(-1, 0));
    QStringList names;
    for (int i = 0; i < list->Count(); ++i)
        names << list->GetItem(i)->Name();
    EXPECT_EQ(names, QStringList({"c", "b", "a"}));

    // SetItem hands back whatever the list does not own afterwards: the former entry on success,
    // or the entry passed in when the position is invalid. A result that is not null is therefore
    // no proof of success.
    std::unique_ptr<TBasicParam> former = list->SetItem(1, Entry(5, "e"));
    ASSERT_NE(former, nullptr);
    EXPECT_EQ(former->Name(), "b");
    std::unique_ptr<TBasicParam> refused = list->SetItem(7, Entry(6, "f"));
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->Name(), "f");
    // Reading outside the list gives null and does not raise, so callers have to check the result.
    EXPECT_EQ(list->GetItem(7), nullptr);
}

// Traces the arguments of ToStrings: name or description, lowest id, highest id, and whether to
// empty the target first. Both id limits are inclusive, and a highest id of 0 means no upper
// limit.
TEST_F(BasicParamTest, ToStrings)
{
    const std::unique_ptr<TBasicParamList> list = TBasicParamList::New(bpkPaymentType);
    // The ids are deliberately unsorted, because the lines must follow the order of the list and
    // not the ids.
    for (const int id : {12, 3, 10, 25})
        list->Add(Entry(id, QStringLiteral("n%1").arg(id)));
    TStringList lines;
    lines.Add("stare");
    // With a lowest id of 10 the entry 3 drops out, and 12, 10 and 25 remain. "stare" disappears
    // because the last argument is true.
    list->ToStrings(lines, true, 10, 0, true);
    EXPECT_EQ(lines.Count(), 3);
    EXPECT_EQ(lines[0], "n12");
    EXPECT_EQ(lines[1], "n10");
    EXPECT_EQ(lines[2], "n25");
    // Each line carries a pointer to the list's own entry, not to a copy, so it is valid only as
    // long as that entry exists.
    EXPECT_EQ(lines.Objects(0), list->GetItem(0));
    // With a highest id of 12 the entry 25 drops out. The three descriptions for 12, 3 and 10 are
    // appended after the three names, which makes six lines.
    list->ToStrings(lines, false, 0, 12, false);
    ASSERT_EQ(lines.Count(), 6);
    EXPECT_EQ(lines[3], "n12 (opis)");
    EXPECT_EQ(lines[5], "n10 (opis)");
}

TEST_F(BasicParamTest, AssigningAList)
{
    const std::unique_ptr<TBasicParamList> source = TBasicParamList::New(bpkVatRate);
    source->Add(Entry(1, "23%", true, bpkVatRate));
    source->Add(Entry(2, "8%", false, bpkVatRate));
    // Moves the saved "8%" to the deleted entries, so that the source has something in both of its
    // collections.
    source->Delete(1);
    const std::unique_ptr<TBasicParamList> target = TBasicParamList::New(bpkPaymentType);
    // An entry and a kind of the target's own, both of which Assign has to replace.
    target->Add(Entry(9, "stary"));
    target->Assign(source.get());
    EXPECT_EQ(target->Kind(), bpkVatRate);
    ASSERT_EQ(target->Count(), 1);
    EXPECT_EQ(target->GetItem(0)->Name(), "23%");
    EXPECT_EQ(target->GetItem(0)->Kind(), bpkVatRate);
    // The entries are copied, so each list owns its own objects and one can be emptied without
    // touching the other.
    EXPECT_NE(target->GetItem(0), source->GetItem(0));
    // Pending deletions are copied as well. Otherwise a later save of the target would not know
    // about "8%".
    ASSERT_EQ(target->DeletedCount(), 1);
    EXPECT_EQ(target->GetDelItem(0)->Name(), "8%");
    // Clear empties both collections, whereas ClearDeleted concerns only the deleted entries.
    target->Clear();
    EXPECT_EQ(target->Count(), 0);
    EXPECT_EQ(target->DeletedCount(), 0);
}

TEST_F(BasicParamTest, TheModuleCacheKeepsKindsTwoAndTwentyOnlyWhenReadIntoMemory)
{
    // These are the enum values 2 and 20. For them UpdateCache does nothing until the entry is
    // marked with SetMemoryRead.
    for (const TBasicParamKind kind : {bpkBusStopStatus, bpkFarePriceReductionGroup}) {
        const std::unique_ptr<TBasicParam> entry = Entry(5, "x", false, kind);
        entry->UpdateCache();
        EXPECT_EQ(FindCachedBasicParam(5, kind), nullptr) << kind;
        entry->SetMemoryRead(true);
        entry->UpdateCache();
        EXPECT_NE(FindCachedBasicParam(5, kind), nullptr) << kind;
    }
    // Other kinds need no mark. Id 5 is now used by three kinds at once, which works because the
    // cache key is the id together with the kind.
    const std::unique_ptr<TBasicParam> other = Entry(5, "y", false, bpkVatRate);
    other->UpdateCache();
    ASSERT_NE(FindCachedBasicParam(5, bpkVatRate), nullptr);
    EXPECT_EQ(FindCachedBasicParam(5, bpkVatRate)->Name(), "y");
    // A second UpdateCache under the same key replaces the cached entry, so the count stays at 3,
    // one for each kind used.
    other->SetName("z");
    other->UpdateCache();
    EXPECT_EQ(FindCachedBasicParam(5, bpkVatRate)->Name(), "z");
    EXPECT_EQ(CachedBasicParamCount(), 3);
    Entry(0, "nowy", false, bpkVatRate)->UpdateCache();
    EXPECT_EQ(CachedBasicParamCount(), 3) << "unsaved entries are not cached";

    // A cached entry answers a read without the actions.
    const std::unique_ptr<TBasicParam> reader = TBasicParam::New(bpkVatRate);
    // The reader has the kind bpkVatRate, and that selects "z" among the three cached entries with
    // id 5.
    ASSERT_TRUE(reader->ReadFromDatabase(5));
    EXPECT_EQ(reader->Name(), "z");
    // Filling the fields from the cache must not count as an edit by the user.
    EXPECT_FALSE(reader->Changed());
    // Id 0 also reports success, so a true result does not mean that an entry was found.
    ASSERT_TRUE(reader->ReadFromDatabase(0));
    EXPECT_EQ(reader->Name(), "") << "id 0 clears";

    // Only the given pair of id and kind is dropped. The entry of another kind with the same id
    // stays.
    TBasicParam::EvictFromCache(5, bpkVatRate);
    EXPECT_EQ(FindCachedBasicParam(5, bpkVatRate), nullptr);
    EXPECT_NE(FindCachedBasicParam(5, bpkBusStopStatus), nullptr);
}

TEST_F(BasicParamTest, InterfaceEnableLists)
{
    // The kind travels as a plain integer in the parameter array, so an enum value has to be cast
    // before it is passed.
    const std::unique_ptr<TBasicInterfaceEnableList> list =
        Create<TBasicInterfaceEnableList>(static_cast<TDatabaseItem *>(nullptr), TVariantArray{int(biekReduction)});
    EXPECT_EQ(list->Kind(), biekReduction);
    EXPECT_EQ(TBasicInterfaceEnableList::GetTableNameByKind(biekReduction), "[dbo].[TCK_FarePriceReductionEdit]");
    // A value without a table gives an empty name and no exception.
    EXPECT_EQ(TBasicInterfaceEnableList::GetTableNameByKind(static_cast<TBasicInterfaceEnableKind>(1)), "");
    for (const char *column : {"Price", "Name"}) {
        std::unique_ptr<TBasicInterfaceEnable> item = Create<TBasicInterfaceEnable>(list.get());
        item->SetTableName("TCK_FarePriceReduction");
        item->SetColumnName(column);
        // The item is handed over to the list, so the local pointer is empty afterwards and must
        // not be used.
        list->Items()->Add(std::move(item));
    }
    ASSERT_NE(list->Find("TCK_FarePriceReduction", "Name"), nullptr);
    EXPECT_EQ(list->Find("TCK_FarePriceReduction", "Name")->ColumnName(), "Name");
    // Column names compare with case, so "name" does not find "Name".
    EXPECT_EQ(list->Find("TCK_FarePriceReduction", "name"), nullptr);
    EXPECT_FALSE(list->ReadFromDatabase(1));

    const std::unique_ptr<TBasicInterfaceEnable> longNames = Create<TBasicInterfaceEnable>(list.get());
    // 40 characters are cut to the limit of 30 for table names, again without an error.
    longNames->SetTableName(QString(40, QLatin1Char('t')));
    EXPECT_EQ(longNames->TableName().size(), 30);
}
