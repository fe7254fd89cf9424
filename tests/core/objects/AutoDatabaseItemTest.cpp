// Attribute-mapped data objects: array sizing, copying a data-set row, the generic delete.
#include "core/objects/AutoDBTransActions.h"
#include "core/objects/AutoDatabaseItem.h"
#include "core/objects/DataModuleCalls.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/seam/Seam.h"
#include "tests/support/RecordingUserMessages.h"

#include <gtest/gtest.h>

namespace {

// Four texts, one of them write-only; a read-only flag; an owner id; a sub-item and a list.
class TAutoContact : public TAutoDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TAutoContact)

public:
    enum TStringIndex
    {
        strName,
        strLogin,
        strCompany_NAME,
        // Stays behind the counted texts: those give the array a length of 3, covering indexes 0
        // to 2, and AfterCreate adds the fourth slot that index 3 needs.
        strPassword,
        strCount
    };
    enum TBooleanIndex
    {
        boolActive,
        boolCount
    };
    enum TIntegerIndex
    {
        intCompany_ID,
        intCounter,
        intCount
    };
    enum TDatabaseItemIndex
    {
        itemCompany,
        itemCount
    };
    enum TObjectListIndex
    {
        listPhones,
        listCount
    };

    QString Password() const { return GetStringProperty(strPassword); }

protected:
    TAutoContact() = default;
    // Runs the base class set-up first and lengthens the string array afterwards. TAutoEmployee
    // does not override this, so its objects get the same four text slots.
    void AfterCreate(const TCreateArgs &aArgs) override
    {
        TAutoDatabaseItem::AfterCreate(aArgs);
        // The write-only password has no counted slot; the class adds it.
        SafeSetPropertyArrayLength(diptString, strCount);
    }
    // Gives the object actions bound to ADMIN and Contact. The tests cast DBActions() to
    // TAutoDBTransActions without a check, so a class used that way has to install this type here
    // or inherit the method, as TAutoEmployee does.
    void CreateDBActions() override
    {
        SetDBActions(std::make_unique<TAutoDBTransActions>(this, QStringLiteral("ADMIN"), QStringLiteral("Contact")));
    }
};
// Row order matters to the tests, which pick entries by position: counting from 0, Company_ID is 5
// and Counter is 6. Company and Phones have no DatabaseFieldName, yet their kind still earns them
// a slot.
const TPropertyAttributes AutoContactAttributes[] = {
    {"Name", TAutoContact::strName, DatabasePropertyType(diptString), DatabaseFieldName("Name")},
    {"Login", TAutoContact::strLogin, DatabasePropertyType(diptString), DatabaseFieldName("Login")},
    {"Password", TAutoContact::strPassword, DatabasePropertyType(diptString, pmWrite, pwmInsert),
     DatabaseFieldName("Password")},
    {"Company_NAME", TAutoContact::strCompany_NAME, DatabasePropertyType(diptString, pmRead, pwmInsertUpdate),
     DatabaseFieldName("Company_NAME")},
    {"Active", TAutoContact::boolActive, DatabasePropertyType(diptBoolean, pmRead, pwmInsertUpdate),
     DatabaseFieldName("Active")},
    {"Company_ID", TAutoContact::intCompany_ID, DatabasePropertyType(diptInteger),
     DatabaseFieldName("Company_ID", true), RefDatabaseItemProperty(TAutoContact::itemCompany, "Id", false)},
    {"Counter", TAutoContact::intCounter, DatabasePropertyType(diptInteger), DatabaseFieldName("Counter"), std::nullopt,
     true},
    {"Company", TAutoContact::itemCompany, DatabasePropertyType(diptDatabaseItem)},
    {"Phones", TAutoContact::listPhones, DatabasePropertyType(diptObjectList)},
    {"Comment", 0, std::nullopt}, // published, but without a kind: no slot, so its index means nothing
};
IMPLEMENT_ATTRIBUTED_PERSISTENT_CLASS(TAutoContact, TAutoDatabaseItem, "AutoTest", AutoContactAttributes)

// Inherits the contact's properties and adds kinds of its own.
class TAutoEmployee : public TAutoContact
{
    DECLARE_PERSISTENT_CLASS(TAutoEmployee)

public:
    enum TFloatIndex
    {
        floatSalary,
        floatCount
    };
    enum TDateTimeIndex
    {
        dtHired,
        dtCount
    };
    enum TInt64Index
    {
        int64Badge,
        int64Count
    };
    enum TVariantIndex
    {
        varExtra,
        varCount
    };
    enum TByteIndex
    {
        byteGrade,
        byteCount
    };

protected:
    TAutoEmployee() = default;
};
const TPropertyAttributes AutoEmployeeAttributes[] = {
    {"Salary", TAutoEmployee::floatSalary, DatabasePropertyType(diptFloat), DatabaseFieldName("Salary")},
    {"Hired", TAutoEmployee::dtHired, DatabasePropertyType(diptDateTime), DatabaseFieldName("Hired")},
    {"Badge", TAutoEmployee::int64Badge, DatabasePropertyType(diptInt64), DatabaseFieldName("Badge")},
    {"Extra", TAutoEmployee::varExtra, DatabasePropertyType(diptVariant), DatabaseFieldName("Extra")},
    {"Grade", TAutoEmployee::byteGrade, DatabasePropertyType(diptByte), DatabaseFieldName("Grade")},
};
// The parent named here is the class whose ten rows ClassProperties lists ahead of these five.
IMPLEMENT_ATTRIBUTED_PERSISTENT_CLASS(TAutoEmployee, TAutoContact, "AutoTest", AutoEmployeeAttributes)

// A currency with a column: CopyFromDatabase does not handle that kind.
class TAutoPrice : public TAutoDatabaseItem
{
    // CreateDBActions is not overridden, so the test reads a price through the actions object of
    // an employee.
    DECLARE_PERSISTENT_CLASS(TAutoPrice)

public:
    enum TCurrencyIndex
    {
        curPrice,
        curCount
    };

protected:
    TAutoPrice() = default;
};
const TPropertyAttributes AutoPriceAttributes[] = {
    {"Price", TAutoPrice::curPrice, DatabasePropertyType(diptCurrency), DatabaseFieldName("Price")},
};
IMPLEMENT_ATTRIBUTED_PERSISTENT_CLASS(TAutoPrice, TAutoDatabaseItem, "AutoTest", AutoPriceAttributes)

// A one-row data set with the columns as the server spells them (upper case).
std::unique_ptr<TClientDataSet> EmployeeRow(bool aWithId)
{
    auto ds = std::make_unique<TClientDataSet>();
    TFieldDefs &defs = ds->FieldDefs();
    // Without an id the column is missing altogether, which is a different case from a column that
    // exists and holds NULL.
    if (aWithId)
        defs.Add("ID", TFieldType::ftInteger);
    defs.Add("NAME", TFieldType::ftWideString, 50);
    defs.Add("LOGIN", TFieldType::ftWideString, 50);
    defs.Add("PASSWORD", TFieldType::ftWideString, 50);
    defs.Add("COMPANY_NAME", TFieldType::ftWideString, 50);
    defs.Add("ACTIVE", TFieldType::ftBoolean);
    defs.Add("COMPANY_ID", TFieldType::ftInteger);
    defs.Add("COUNTER", TFieldType::ftInteger);
    defs.Add("SALARY", TFieldType::ftFloat);
    defs.Add("HIRED", TFieldType::ftDateTime);
    defs.Add("BADGE", TFieldType::ftLargeint);
    defs.Add("EXTRA", TFieldType::ftWideString, 20);
    defs.Add("GRADE", TFieldType::ftInteger);
    defs.Add("CREATED", TFieldType::ftDateTime);
    defs.Add("MODIFIED", TFieldType::ftDateTime);
    ds->CreateDataSet();
    ds->Append();
    if (aWithId)
        ds->FieldByName("ID").SetAsInteger(41);
    ds->FieldByName("NAME").SetAsString(QStringLiteral("Józef Żółtek"));
    // A real value, so that an empty Password() after loading shows the column was skipped and not
    // merely NULL.
    ds->FieldByName("PASSWORD").SetAsString(QStringLiteral("tajne"));
    ds->FieldByName("COMPANY_NAME").SetAsString(QStringLiteral("MPK"));
    ds->FieldByName("ACTIVE").SetAsBoolean(true);
    ds->FieldByName("COMPANY_ID").SetAsInteger(3);
    ds->FieldByName("SALARY").SetAsFloat(4321.5);
    ds->FieldByName("HIRED").SetAsDateTime(TDateTime::EncodeDateTime(2020, 2, 29, 7, 30, 0, 0));
    // This is 2^53 + 1: a double cannot hold it and would round it to 9007199254740992, so the
    // test notices a detour through floating point.
    ds->FieldByName("BADGE").SetAsLargeInt(9007199254740993LL);
    ds->FieldByName("GRADE").SetAsInteger(7);
    ds->FieldByName("CREATED").SetAsDateTime(TDateTime::EncodeDate(2021, 1, 2));
    ds->FieldByName("MODIFIED").SetAsDateTime(TDateTime::EncodeDate(2022, 3, 4));
    // LOGIN, COUNTER and EXTRA stay NULL.
    ds->Post();
    ds->First();
    return ds;
}

// Takes the place of the stored-procedure calls while it lives, noting each call and answering as
// told. Failure takes precedence over Result: when it is not empty, its text is raised as an
// Exception. Declare it before the delete under test, so that the call lands here.
class TRecordingDataModule : public IDataModuleCalls
{
public:
    int StoredProc(TdmMain *, const QString &SchemaName, const QString &StroredProcName, const QString &Params) override
    {
        // Noted before the failure check, so a call that ends in an exception is on record too.
        // Schema dbo, procedure ADMIN_HTTPUser_Delete and parameters @Id=12 join into
        // "dbo.ADMIN_HTTPUser_Delete @Id=12".
        Calls << SchemaName + QLatin1Char('.') + StroredProcName + QLatin1Char(' ') + Params;
        if (!Failure.isEmpty())
            throw Exception(Failure);
        return Result;
    }

    QStringList Calls;
    int Result = 1;
    QString Failure;

private:
    // Last member, hence built after Calls, Result and Failure and destroyed before them: while
    // this object is installed, the fields it uses exist.
    const TSeamGuard<IDataModuleCalls *> FInstalled{&SetDataModuleCalls, this};
};

} // namespace

TEST(AutoDatabaseItem, ArraysAreSizedFromTheDeclarations)
{
    auto contact = Create<TAutoContact>();
    // Three counted texts plus the write-only one the class adds itself.
    EXPECT_EQ(contact->GetPropertyArrayLength(diptString), 4);
    EXPECT_EQ(contact->GetPropertyArrayLength(diptBoolean), 1); // pmRead still has a slot
    EXPECT_EQ(contact->GetPropertyArrayLength(diptInteger), 2);
    EXPECT_EQ(contact->GetPropertyArrayLength(diptDatabaseItem), 1);
    EXPECT_EQ(contact->GetPropertyArrayLength(diptObjectList), 1);
    EXPECT_EQ(contact->GetPropertyArrayLength(diptFloat), 0);
    EXPECT_FALSE(contact->Changed());
    EXPECT_TRUE(contact->IsNew());

    auto employee = Create<TAutoEmployee>();
    EXPECT_EQ(employee->GetPropertyArrayLength(diptString), 4);
    EXPECT_EQ(employee->GetPropertyArrayLength(diptFloat), 1);
    EXPECT_EQ(employee->GetPropertyArrayLength(diptDateTime), 1);
    EXPECT_EQ(employee->GetPropertyArrayLength(diptInt64), 1);
    EXPECT_EQ(employee->GetPropertyArrayLength(diptVariant), 1);
    EXPECT_EQ(employee->GetPropertyArrayLength(diptByte), 1);

    const std::vector<const TPropertyAttributes *> properties = ClassProperties(TAutoEmployee::StaticClass());
    // Ten rows from the contact and five from the employee; Comment is counted although it has no
    // kind and no slot.
    ASSERT_EQ(properties.size(), 15u);
    EXPECT_STREQ(properties.front()->Name, "Name"); // inherited first
    EXPECT_TRUE(properties[5]->FieldName->ParentKey());
    EXPECT_EQ(properties[5]->RefProperty->PropertyName(), "Id");
    EXPECT_TRUE(properties[6]->ZeroAsValue);
}

TEST(AutoDatabaseItem, CopyFromDatabaseReadsColumnsWhateverTheirCase)
{
    auto employee = Create<TAutoEmployee>();
    // Both properties start with a value because their cells are NULL: the load has to overwrite
    // "stary" with an empty text and 5 with 0, not skip them.
    employee->SetStringProperty(TAutoEmployee::strLogin, QStringLiteral("stary"));
    employee->SetIntegerProperty(TAutoEmployee::intCounter, 5);
    const std::unique_ptr<TClientDataSet> ds = EmployeeRow(true);
    auto &actions = static_cast<TAutoDBTransActions &>(*employee->DBActions());
    EXPECT_TRUE(actions.CopyFromDatabase(employee.get(), *ds));

    EXPECT_EQ(employee->Id(), 41);
    EXPECT_FALSE(employee->IsNew());
    EXPECT_EQ(employee->GetStringProperty(TAutoEmployee::strName), QStringLiteral("Józef Żółtek"));
    EXPECT_EQ(employee->GetStringProperty(TAutoEmployee::strLogin), QString()); // NULL cell
    EXPECT_EQ(employee->GetStringProperty(TAutoEmployee::strCompany_NAME), QStringLiteral("MPK"));
    EXPECT_EQ(employee->Password(), QString()); // write-only: never read back
    EXPECT_TRUE(employee->GetBooleanProperty(TAutoEmployee::boolActive));
    EXPECT_EQ(employee->GetIntegerProperty(TAutoEmployee::intCompany_ID), 3);
    EXPECT_EQ(employee->GetIntegerProperty(TAutoEmployee::intCounter), 0); // NULL cell
    EXPECT_EQ(employee->GetDoubleProperty(TAutoEmployee::floatSalary), 4321.5);
    EXPECT_EQ(employee->GetDateTimeProperty(TAutoEmployee::dtHired),
              TDateTime::EncodeDateTime(2020, 2, 29, 7, 30, 0, 0));
    EXPECT_EQ(employee->GetInt64Property(TAutoEmployee::int64Badge), 9007199254740993LL);
    // For a variant, NULL survives as Null, where a text becomes empty and an integer 0.
    EXPECT_TRUE(employee->GetVariantProperty(TAutoEmployee::varExtra).IsNull());
    EXPECT_EQ(employee->GetByteProperty(TAutoEmployee::byteGrade), 7);
    // Created and Modified have no row in the attribute tables; they are filled all the same from
    // the columns CREATED and MODIFIED.
    EXPECT_EQ(employee->Created(), TDateTime::EncodeDate(2021, 1, 2));
    EXPECT_EQ(employee->Modified(), TDateTime::EncodeDate(2022, 3, 4));
    // A load leaves the object unchanged, even though two setters ran before it.
    EXPECT_FALSE(employee->Changed());
}

TEST(AutoDatabaseItem, CopyFromDatabaseWithoutIdKeepsTheIdAndFailsOnWhatItCannotRead)
{
    auto employee = Create<TAutoEmployee>();
    employee->SetId(17);
    const std::unique_ptr<TClientDataSet> ds = EmployeeRow(false);
    auto &actions = static_cast<TAutoDBTransActions &>(*employee->DBActions());
    // A missing ID column is no error: the call still succeeds and the 17 set earlier stays.
    EXPECT_TRUE(actions.CopyFromDatabase(employee.get(), *ds));
    EXPECT_EQ(employee->Id(), 17);
    EXPECT_FALSE(employee->Changed());

    auto price = Create<TAutoPrice>();
    try {
        // The actions object comes from the employee, but the attributes followed are those of the
        // price. The data set has no PRICE column either, yet it is the kind that gets reported.
        actions.CopyFromDatabase(price.get(), *ds);
        FAIL() << "a currency column must be refused";
    } catch (const Exception &e) {
        // The number is the numeric value of diptCurrency, so inserting a kind ahead of it in the
        // enumeration changes this text.
        EXPECT_EQ(e.Message(), "CopyFromDatabase: Brak obsługi TDatabaseItemPropertyType = 4");
    }

    // Holds NAME alone. A mapped column that is absent, such as LOGIN, raises an error, unlike an
    // absent ID.
    TClientDataSet narrow;
    narrow.FieldDefs().Add("NAME", TFieldType::ftWideString, 10);
    narrow.CreateDataSet();
    narrow.Append();
    narrow.Post();
    EXPECT_THROW(actions.CopyFromDatabase(employee.get(), narrow), EDatabaseError);
}

TEST(AutoDatabaseItem, ReadingNeedsTheActionsObject)
{
    auto contact = Create<TAutoContact>();
    EXPECT_FALSE(contact->ReadFromDatabase(5)); // the base actions read nothing
    // The cast picks the data-set overload, since a bare nullptr names no type; a null data set is
    // refused with an exception.
    EXPECT_THROW(static_cast<void>(contact->ReadFromDatabase(static_cast<TClientDataSet *>(nullptr))), Exception);
    contact->FreeDBActions();
    try {
        // With the actions object gone, reading raises and names the class, instead of answering
        // false as it did above.
        const bool read = contact->ReadFromDatabase(5);
        FAIL() << "no exception, answered " << read;
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "Błędnie zainicjowany obiekt TAutoContact");
    }
}

TEST(AutoDatabaseItem, GenericDeleteRunsTheTablesProcedure)
{
    TRecordingDataModule dataModule;
    TRecordingUserMessages messages;
    // The procedure name is built from schema and table: TT and RideDesignationCalendarPeriod
    // become TT_RideDesignationCalendarPeriod_Delete. A result of 1 is answered with true, the 0
    // below with false.
    EXPECT_TRUE(TAutoDBTransActions::DeleteFromDatabase("TT", "RideDesignationCalendarPeriod", 5, nullptr));
    dataModule.Result = 0;
    // The overload with the extra text argument sends the same parameters: "{guid}" does not
    // appear in the recorded call.
    EXPECT_FALSE(TAutoDBTransActions::DeleteFromDatabase("ADMIN", "HTTPUser", 12, "{guid}", nullptr));
    EXPECT_EQ(dataModule.Calls,
              QStringList({"dbo.TT_RideDesignationCalendarPeriod_Delete @Id=5", "dbo.ADMIN_HTTPUser_Delete @Id=12"}));
    EXPECT_TRUE(messages.Errors.isEmpty());
}

TEST(AutoDatabaseItem, GenericDeleteShowsTheServersExplanation)
{
    TRecordingDataModule dataModule;
    TRecordingUserMessages messages;
    // The first line names the procedure that failed and is dropped; the rest is shown trimmed,
    // leaving just the explanation.
    dataModule.Failure = QStringLiteral(" Błąd procedury ADMIN_HTTPUser_Delete\r\n  Użytkownik ma aktywne sesje \r\n");
    EXPECT_FALSE(TAutoDBTransActions::DeleteFromDatabase("ADMIN", "HTTPUser", 12, nullptr));
    // No procedure line in this one, so the whole text follows a general heading, its trailing
    // space intact.
    dataModule.Failure = QStringLiteral("Timeout ");
    EXPECT_FALSE(TAutoDBTransActions::DeleteFromDatabase("ADMIN", "HTTPUser", 12, nullptr));
    EXPECT_EQ(messages.Errors, QStringList({QStringLiteral("Użytkownik ma aktywne sesje"),
                                            QStringLiteral("Błąd wywołania funkcji TAutoDatabaseItem :\r\nTimeout ")}));
}

TEST(AutoDatabaseItem, SQLFormatDateTimeLeavesOutMidnight)
{
    // A value whose time part is zero gives the bare date; otherwise the time follows, with two
    // digits for each part.
    EXPECT_EQ(TAutoDBTransActions::SQLFormatDateTime(TDateTime::EncodeDate(2024, 3, 1)), "2024-03-01");
    EXPECT_EQ(TAutoDBTransActions::SQLFormatDateTime(TDateTime::EncodeDateTime(2024, 3, 1, 8, 5, 9, 0)),
              "2024-03-01 08:05:09");
}
