// Object JSON of data items: writer, reader and the preparation before a save.
#include "core/objects/AutoDatabaseItem.h"
#include "core/objects/BasicClasses.h"
#include "core/objects/DBActions.h"
#include "core/objects/DatabaseItemList.h"
#include "core/objects/GeoPoint.h"
#include "platform/exceptions/Exceptions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

namespace {

// A sub-item and list item with one string.
class TJsonSub : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TJsonSub)

public:
    // The last enumerator is a count, not a slot: strCount becomes the array length in
    // InitPropertyArrays, so a new string must go in before it.
    enum TStringIndex
    {
        strName,
        strCount
    };
    static int Alive;
    ~TJsonSub() override { --Alive; }

protected:
    // The constructor is protected, so the tests make their objects through Create<TJsonSub>() and
    // not with new or on the stack.
    TJsonSub() { ++Alive; }
    // Gives a length to the string array alone. The other property arrays stay empty, and that is
    // why a nested TJsonSub writes [] for its integers, dates, lists and the rest in the expected
    // texts below.
    void InitPropertyArrays() override { SetPropertyArrayLength(diptString, strCount); }
    // Installs a plain TDBActions so that DBActions() is not null on a new object. The tests of
    // JSONPrepare rely on this: a null afterwards then proves that the preparation removed it.
    void CreateDBActions() override { SetDBActions(std::make_unique<TDBActions>(this)); }
};
int TJsonSub::Alive = 0;
IMPLEMENT_PERSISTENT_CLASS(TJsonSub, TDatabaseItem, "JsonTest")

// An entity with every scalar kind, two sub-item slots, a persistent and a list. Like the entity
// classes of the program, it reads its own sub-item out of the object JSON.
class TJsonEntity : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TJsonEntity)

public:
    // In this and the enums below, the value of an enumerator is also the position of its property
    // in the JSON array of that kind. Reordering them changes the text that is written, and the
    // tests with fixed texts will fail.
    enum TByteIndex
    {
        byteFirst,
        byteCount
    };
    enum TIntegerIndex
    {
        intFirst,
        intSecond,
        intCount
    };
    enum TInt64Index
    {
        int64First,
        int64Second,
        int64Count
    };
    enum TBooleanIndex
    {
        boolFirst,
        boolSecond,
        boolCount
    };
    enum TCurrencyIndex
    {
        curFirst,
        curSecond,
        curCount
    };
    enum TFloatIndex
    {
        floatFirst,
        floatCount
    };
    enum TDateTimeIndex
    {
        dtFirst,
        dtCount
    };
    enum TStringIndex
    {
        strFirst,
        strSecond,
        strCount
    };
    enum TVariantIndex
    {
        varFirst,
        varSecond,
        varCount
    };
    enum TDatabaseItemIndex
    {
        itemSub,
        // The slot shows how the writer treats a missing sub-item: null in
        // "fDatabaseItemProperties" and false in "fDatabaseItemFree".
        itemSpare, // starts empty
        itemCount
    };
    enum TPersistentIndex
    {
        persPoint,
        persCount
    };
    enum TObjectListIndex
    {
        listItems,
        listCount
    };

    // The three accessors save the tests the lookups and casts. The unchecked casts of Sub and
    // Point hold because CreateProperties puts exactly these classes into the slots; a slot given
    // another class would break them.
    TJsonSub *Sub() const { return static_cast<TJsonSub *>(GetDatabaseItemProperty(itemSub)); }
    TGeoPoint *Point() const { return static_cast<TGeoPoint *>(GetPersistentProperty(persPoint)); }
    TDatabaseItemList *List() const { return GetObjectListProperty(listItems); }

    // Runs the base reader first, so a malformed scalar or array raises before the sub-item is
    // touched. The nested object is then read into the sub-item that CreateProperties made; no new
    // one is created. Only itemSub is read here: the persistent and the list keep what they had.
    void FromJsonObject(const QJsonObject &aJson) override
    {
        TDatabaseItem::FromJsonObject(aJson);
        // Qt returns an empty array for a missing or wrongly typed key and an undefined value for
        // an index past the end, so this chain needs no checks of its own. A text written without
        // sub-items has [] here, and the test below then simply skips the sub-item.
        const QJsonValue sub = aJson.value(QStringLiteral("fDatabaseItemProperties")).toArray().at(itemSub);
        if (sub.isObject() && Sub())
            Sub()->FromJsonObject(sub.toObject());
    }

protected:
    TJsonEntity() = default;
    // Sets one length per kind, each from the count at the end of its enum. These lengths decide
    // how many elements the writer puts out and how many the reader demands: two integers here
    // mean "fIntegerProperties" has two elements even when both are 0.
    void InitPropertyArrays() override
    {
        SetPropertyArrayLength(diptByte, byteCount);
        SetPropertyArrayLength(diptInteger, intCount);
        SetPropertyArrayLength(diptInt64, int64Count);
        SetPropertyArrayLength(diptBoolean, boolCount);
        SetPropertyArrayLength(diptCurrency, curCount);
        SetPropertyArrayLength(diptFloat, floatCount);
        SetPropertyArrayLength(diptDateTime, dtCount);
        SetPropertyArrayLength(diptString, strCount);
        SetPropertyArrayLength(diptVariant, varCount);
        SetPropertyArrayLength(diptDatabaseItem, itemCount);
        SetPropertyArrayLength(diptPersistent, persCount);
        SetPropertyArrayLength(diptObjectList, listCount);
    }
    void CreateProperties() override
    {
        // Fills itemSub but leaves itemSpare alone, so a new entity writes [true,false] for
        // "fDatabaseItemFree" and an object followed by null for the sub-items.
        CreateDatabaseItemProperty(TJsonSub::StaticClass(), itemSub, this);
        CreatePersistentProperty(TGeoPoint::StaticClass(), persPoint);
        CreateObjectList(TJsonSub::StaticClass(), listItems);
    }
    void CreateDBActions() override { SetDBActions(std::make_unique<TDBActions>(this)); }
};
IMPLEMENT_PERSISTENT_CLASS(TJsonEntity, TDatabaseItem, "JsonTest")

// Only strings: for the tests of array lengths.
class TJsonTwoStrings : public TDatabaseItem
{
    // Has the same base as TJsonThreeStrings and differs in the length of its string array, 2
    // against 3. Reading the text of one class into the other therefore gives an array that is
    // longer or shorter than the receiver expects.
    DECLARE_PERSISTENT_CLASS(TJsonTwoStrings)

public:
    enum TStringIndex
    {
        strFirst,
        strSecond,
        strCount
    };

protected:
    TJsonTwoStrings() = default;
    void InitPropertyArrays() override { SetPropertyArrayLength(diptString, strCount); }
};
IMPLEMENT_PERSISTENT_CLASS(TJsonTwoStrings, TDatabaseItem, "JsonTest")

class TJsonThreeStrings : public TDatabaseItem
{
    // The sender with the longer array; it is also the receiver in the test of malformed texts,
    // where two strings are one too few.
    DECLARE_PERSISTENT_CLASS(TJsonThreeStrings)

public:
    enum TStringIndex
    {
        strFirst,
        strSecond,
        strThird,
        strCount
    };

protected:
    TJsonThreeStrings() = default;
    void InitPropertyArrays() override { SetPropertyArrayLength(diptString, strCount); }
};
IMPLEMENT_PERSISTENT_CLASS(TJsonThreeStrings, TDatabaseItem, "JsonTest")

class TJsonAuto : public TAutoDatabaseItem
{
    // Declares no arrays, so each property array in its JSON is empty. What remains is the scalar
    // part of the base class and the one key that TAutoDatabaseItem adds, "FWizardAsWindow".
    DECLARE_PERSISTENT_CLASS(TJsonAuto)

protected:
    TJsonAuto() = default;
};
IMPLEMENT_PERSISTENT_CLASS(TJsonAuto, TAutoDatabaseItem, "JsonTest")

QJsonObject ParseObject(const QString &aText)
{
    // Text that is not a JSON object does not raise here: Qt then gives an empty object, and a
    // test sees the failure as a missing value.
    return QJsonDocument::fromJson(aText.toUtf8()).object();
}

QString ObjectText(const QJsonObject &aObject)
{
    // QJsonObject keeps its keys sorted, with capitals before small letters, so "FWriteParams"
    // comes before "fBooleanProperties". The text made here can thus be compared with the writer's
    // own, which has the same order.
    return QString::fromUtf8(QJsonDocument(aObject).toJson(QJsonDocument::Compact));
}

// The entity of the round trip, filled with the values that break careless marshalling.
std::unique_ptr<TJsonEntity> FilledEntity()
{
    // Changing a value here also changes the three "filled" texts in the test of the writer's
    // bytes, which spell this object out in full.
    auto item = Create<TJsonEntity>();
    // The largest 32-bit value; one more, 2147483648, is refused by the reader in the test of
    // malformed texts.
    item->SetId(std::numeric_limits<int>::max());
    item->SetMasterId(-7);
    item->SetObjectName(QStringLiteral("Osoba"));
    // The two dates fall on either side of the change to summer time and carry milliseconds. In
    // Warsaw 08:05:09.123 on 1 March is 07:05:09.123 UTC, written as 1709276709123, while
    // 23:59:59.999 on 15 July is 21:59:59.999 UTC.
    item->SetCreated(TDateTime::EncodeDateTime(2024, 3, 1, 8, 5, 9, 123));
    item->SetModified(TDateTime::EncodeDateTime(2024, 7, 15, 23, 59, 59, 999));
    // The top bit is set, so the int is negative: 0x80000005 is written as -2147483643. A writer
    // that treated the flags as unsigned would give 2147483653.
    item->SetFlags(static_cast<int>(0x80000005u));
    item->SetState(TDatabaseItemState{disRead});
    item->SetTag(4);
    item->SetReadParamsValue(TReadParams{rpNoList, rpAddList});
    // Sets are written as bit masks. These three members give 769, that is 512 + 256 + 1, so the
    // mask does not fit into one byte.
    item->SetWriteParams(TWriteParams{wpMakeVersion, wpNoWrite, wpLoadMainObjectFromDBOnly});
    item->SetCurrentUser_ID(77);
    item->SetChangeDescription(QStringLiteral("zmiana \"adresu\""));
    // The index differs from the -1 that a new object writes, so a reader that skips the key is
    // noticed.
    item->SetProtectIntPropertyIndex(TJsonEntity::intSecond);
    // The top of the byte range; 256 must raise, as the test of ranges checks.
    item->SetByteProperty(TJsonEntity::byteFirst, 255);
    item->SetIntegerProperty(TJsonEntity::intFirst, std::numeric_limits<int>::min());
    item->SetIntegerProperty(TJsonEntity::intSecond, 42);
    // This number has no exact double: the nearest one is 9223372036854775808. It survives only if
    // both writer and reader treat it as a 64-bit integer.
    item->SetInt64Property(TJsonEntity::int64First, std::numeric_limits<qint64>::max());
    item->SetInt64Property(TJsonEntity::int64Second, -1);
    item->SetBooleanProperty(TJsonEntity::boolSecond, true);
    // The raw value of a Currency counts ten-thousandths, so 1234567891234 is 123456789.1234 and
    // -15 below is -0.0015.
    item->SetCurrencyProperty(TJsonEntity::curFirst, Currency::FromRaw(1234567891234));
    item->SetCurrencyProperty(TJsonEntity::curSecond, Currency::FromRaw(-15));
    // The sum is not the double nearest to 0.3 and needs 17 digits, 0.30000000000000004. Fewer
    // digits in the text would bring back another number.
    item->SetFloatProperty(TJsonEntity::floatFirst, 0.1 + 0.2);
    item->SetDateTimeProperty(TJsonEntity::dtFirst, TDateTime::EncodeDateTime(1999, 12, 31, 12, 0, 0, 1));
    item->SetStringProperty(TJsonEntity::strFirst, QStringLiteral("Zażółć gęślą jaźń ŻÓŁW"));
    // The quotation mark, the backslash and the line break need an escape in JSON; the apostrophe
    // must go through without one.
    item->SetStringProperty(TJsonEntity::strSecond, QStringLiteral("cudzysłów \" i '\\ oraz\r\nnowa linia"));
    // Sets a length for the second string alone, so "fStringLengths" becomes [0,200] and a swap of
    // the two would show.
    item->SetStringLength(TJsonEntity::strSecond, 200);
    // varSecond stays unset, so the array holds one text and one null.
    item->SetVariantProperty(TJsonEntity::varFirst, Variant(QStringLiteral("Łódź")));
    item->Sub()->SetStringProperty(TJsonSub::strName, QStringLiteral("podrzędny"));
    item->Sub()->SetId(12);
    // The other two coordinates stay unset and are written as null beside this number.
    item->Point()->SetLatitude(52.25);
    return item;
}

} // namespace

TEST(DatabaseItemJSON, RoundTripKeepsEveryValueExactly)
{
    const std::unique_ptr<TJsonEntity> source = FilledEntity();
    const QString text = source->ToJsonStr();
    // Looks at the raw text before anything parses it. A number rounded through a double could
    // otherwise look right after a round trip that rounds the same way twice.
    EXPECT_TRUE(text.contains(QStringLiteral("9223372036854775807"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("2147483647")));

    auto target = Create<TJsonEntity>();
    target->FromJsonStr(text);
    // The reader of TJsonEntity leaves the persistent as it was, so without this line the target
    // would still have an empty latitude against 52.25 in the source.
    target->Point()->Assign(source->Point()); // persistents are the entity's to read
    EXPECT_TRUE(target->IsEqual(source.get())) << qPrintable(text);
    // IsEqual leaves these out; the reader must not.
    EXPECT_EQ(target->MasterId(), -7);
    EXPECT_EQ(target->Tag(), 4);
    EXPECT_EQ(target->ObjectName(), QStringLiteral("Osoba"));
    EXPECT_EQ(target->WriteParams(), source->WriteParams());
    EXPECT_EQ(target->ReadParams(), source->ReadParams());
    EXPECT_EQ(target->State(), source->State());
    EXPECT_EQ(target->CurrentUser_ID(), 77);
    EXPECT_EQ(target->ChangeDescription(), source->ChangeDescription());
    EXPECT_EQ(target->ProtectIntPropertyIndex(), TJsonEntity::intSecond);
    EXPECT_EQ(target->GetByteProperty(TJsonEntity::byteFirst), 255);
    EXPECT_EQ(target->GetStringLength(TJsonEntity::strSecond), 200);
    EXPECT_EQ(target->GetCurrencyProperty(TJsonEntity::curFirst), Currency::FromRaw(1234567891234));
    EXPECT_EQ(target->Created(), source->Created());
    // The id arrives through the override of FromJsonObject in TJsonEntity, which passes the
    // nested object on to the sub-item.
    EXPECT_EQ(target->Sub()->Id(), 12);
}

TEST(DatabaseItemJSON, WriterSpellsFieldsAndValueForms)
{
    const std::unique_ptr<TJsonEntity> item = FilledEntity();
    const QJsonObject json = item->ToJsonObject();

    EXPECT_EQ(json.value("FId").toInteger(), std::numeric_limits<int>::max());
    EXPECT_EQ(json.value("FCreated").toInteger(), item->Created().ToUnixMSec());
    // The last three digits are the milliseconds whatever the time zone of the machine, because a
    // zone offset is a whole number of seconds. The test can therefore run without fixing the
    // zone.
    EXPECT_EQ(json.value("FCreated").toInteger() % 1000, 123);
    // Member n of the set is bit n of the number, for the state below as well.
    EXPECT_EQ(json.value("FWriteParams").toInteger(),
              (1 << wpMakeVersion) | (1 << wpNoWrite) | (1 << wpLoadMainObjectFromDBOnly));
    EXPECT_EQ(json.value("fState").toInteger(), 1 << disRead);
    EXPECT_EQ(json.value("fFlags").toInteger(), static_cast<int>(0x80000005u));
    // The amount is a JSON number in whole units with decimals, not the raw count of
    // ten-thousandths.
    EXPECT_EQ(json.value("fCurrencyProperties").toArray().at(TJsonEntity::curFirst).toDouble(), 123456789.1234);
    EXPECT_EQ(json.value("fVariantProperties").toArray(), QJsonArray({QStringLiteral("Łódź"), QJsonValue()}));

    // Every array at the class's length, sub-items and persistents nested, empty slots null.
    EXPECT_EQ(json.value("fIntegerProperties").toArray().size(), 2);
    const QJsonArray subItems = json.value("fDatabaseItemProperties").toArray();
    // An ASSERT, since the elements read next would be undefined values in a shorter array and the
    // failures would say less.
    ASSERT_EQ(subItems.size(), 2);
    EXPECT_EQ(subItems.at(TJsonEntity::itemSub)
                  .toObject()
                  .value("fStringProperties")
                  .toArray()
                  .at(TJsonSub::strName)
                  .toString(),
              QStringLiteral("podrzędny"));
    EXPECT_TRUE(subItems.at(TJsonEntity::itemSpare).isNull());
    // The flags follow the slots: true where a sub-item was created, false for the slot that is
    // empty.
    EXPECT_EQ(json.value("fDatabaseItemFree").toArray(), QJsonArray({true, false}));
    EXPECT_EQ(json.value("fPersistentProperties")
                  .toArray()
                  .at(TJsonEntity::persPoint)
                  .toObject()
                  .value("FLatitude")
                  .toDouble(),
              52.25);
    // The outer array has one element per list property, the inner one holds the items. An
    // existing but empty list is therefore [[]], while a list that was removed gives [null].
    EXPECT_EQ(json.value("fTObjectListProperties").toArray(), QJsonArray({QJsonArray()}));
}

TEST(DatabaseItemJSON, ReferencesAreWrittenAsNullAndClassArraysNotAtAll)
{
    std::unique_ptr<TJsonEntity> item = FilledEntity();
    auto owner = Create<TJsonEntity>();
    auto attached = Create<TJsonSub>();
    // Owner, data object, callback and message are given real values first, and the DB actions
    // exist already. A null in the text then comes from the writer and not from a field that was
    // empty anyway.
    item->SetOwner(owner.get());
    item->SetDataObject(attached.get());
    item->SetOnNotifyDestroy([](TDatabaseItem *) {});
    item->Messages().Add(QStringLiteral("komunikat"));

    const QJsonObject json = item->ToJsonObject();
    for (const char *key : {"fOwner", "FDBActions", "fdmMain", "fData", "fMessages", "FOnNotifyDestroy"}) {
        // The key must be there with a null value; a missing key is a different text. Qt's value()
        // gives an undefined value for a missing key, and isNull() is false for that.
        ASSERT_TRUE(json.contains(key)) << key;
        EXPECT_TRUE(json.value(key).isNull()) << key;
    }
    // These keys must be missing altogether, unlike the references above, which are present as
    // null.
    for (const char *key : {"fDatabaseItemPropertiesTypes", "fPersistentPropertiesTypes", "fTObjectListTypes"})
        EXPECT_FALSE(json.contains(key)) << key;
    // Local objects are destroyed in reverse order, so attached goes before item. Clearing the
    // pointer first keeps item from holding the address of a destroyed object.
    item->SetDataObject(nullptr);
}

TEST(DatabaseItemJSON, ListItemsAreNestedInListOrder)
{
    auto item = Create<TJsonEntity>();
    for (const char *name : {"pierwszy", "drugi"}) {
        auto sub = Create<TJsonSub>();
        sub->SetStringProperty(TJsonSub::strName, QString::fromUtf8(name));
        // The list takes over the sub-item; after the move the local pointer is empty and must not
        // be used.
        item->List()->Add(std::move(sub));
    }
    // The first index chooses the list property, and what it gives is the array of that list's
    // items. The temporary JSON object may go at the end of the statement, because the resulting
    // array is held by value.
    const QJsonArray list =
        item->ToJsonObject().value("fTObjectListProperties").toArray().at(TJsonEntity::listItems).toArray();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(1).toObject().value("fStringProperties").toArray().at(TJsonSub::strName).toString(),
              QStringLiteral("drugi"));
}

TEST(DatabaseItemJSON, ReaderNeverTurnsDataIntoAnAddress)
{
    auto item = Create<TJsonTwoStrings>();
    QJsonObject json = item->ToJsonObject();
    // The writer puts null under this key. A number in its place is neither taken over nor
    // refused: the read must finish without an exception and leave the data object null.
    json.insert("fData", 140737488355328LL);
    item->FromJsonStr(ObjectText(json));
    EXPECT_EQ(item->DataObject(), nullptr);
}

TEST(DatabaseItemJSON, ReaderFillsOnlyTheReceiversLengthAndKeepsChangedAsSent)
{
    auto three = Create<TJsonThreeStrings>();
    three->SetStringProperty(TJsonThreeStrings::strFirst, "a");
    three->SetStringProperty(TJsonThreeStrings::strSecond, "b");
    three->SetStringProperty(TJsonThreeStrings::strThird, "c");
    ASSERT_TRUE(three->Changed());

    auto two = Create<TJsonTwoStrings>();
    // The text has three strings and the receiver room for two. The first two are read and the
    // third is dropped, with no growth of the array. In the other direction, two strings for three
    // slots, the reader raises.
    two->FromJsonStr(three->ToJsonStr());
    EXPECT_EQ(two->GetPropertyArrayLength(diptString), 2);
    EXPECT_EQ(two->GetStringProperty(TJsonTwoStrings::strSecond), "b");
    EXPECT_TRUE(two->Changed()); // as "fChanged" said, not reset by the read

    // Now the flags are the other way round. The first half alone would also pass with a reader
    // that marks the item as changed while it fills it; here the item is changed beforehand and
    // the text says false.
    three->SetChanged(false);
    two->SetChanged(true);
    two->FromJsonStr(three->ToJsonStr());
    EXPECT_FALSE(two->Changed());
}

// Runs a test in Warsaw time and puts the process's zone back afterwards.
class DatabaseItemJSONInWarsaw : public ::testing::Test
{
protected:
    // The environment belongs to the whole process, so a test that sets TZ and does not restore it
    // would shift the local times of the tests that run after it.
    void SetUp() override
    {
        const char *zone = std::getenv("TZ");
        // The value is copied into a string because setenv may invalidate the pointer from getenv.
        // An empty optional stands for a variable that was not set, which differs from one set to
        // an empty text.
        FSavedZone = zone ? std::optional<std::string>(zone) : std::nullopt;
        setenv("TZ", "Europe/Warsaw", 1);
        // Makes the C library take up the new TZ. Some conversions, such as localtime_r, are not
        // required to look at the variable again by themselves.
        tzset();
    }
    void TearDown() override
    {
        // An earlier value is put back, and a variable that did not exist is removed again.
        if (FSavedZone)
            setenv("TZ", FSavedZone->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> FSavedZone;
};

TEST_F(DatabaseItemJSONInWarsaw, UnsetDatesTravelAsTheZeroDateAndComeBackUnset)
{
    // 1899-12-30 00:00 Warsaw time with today's standard offset, as a peer on Windows sends it.
    const qint64 zeroDate = QDateTime(QDate(1899, 12, 29), QTime(23, 0), Qt::UTC).toMSecsSinceEpoch();
    auto item = Create<TJsonEntity>();
    // A real date close to the Unix epoch: 12:00 in Warsaw is 11:00 UTC, so 39600000 milliseconds.
    // It checks that small numbers other than 0 are still read as dates.
    item->SetModified(TDateTime::EncodeDateTime(1970, 1, 1, 12, 0, 0, 0));
    QJsonObject json = item->ToJsonObject();
    // The value is -2209165200000, one hour before midnight UTC. The zone database has Warsaw at
    // +1:24 in 1899, so a conversion by the rules of that year would be 24 minutes off; the zero
    // date needs its own treatment.
    EXPECT_EQ(json.value("FCreated").toInteger(), zeroDate);
    EXPECT_EQ(json.value("fDateTimeProperties").toArray().at(TJsonEntity::dtFirst).toInteger(), zeroDate);
    EXPECT_EQ(json.value("FModified").toInteger(),
              QDateTime(QDate(1970, 1, 1), QTime(11, 0), Qt::UTC).toMSecsSinceEpoch());

    // The object now has both forms of an unset date, 0 in "FCreated" and the zero date in
    // "fDateTimeProperties", and the reader must understand both.
    json.insert("FCreated", 0); // an older peer
    auto back = Create<TJsonEntity>();
    // The receiver starts with a real date, so the check below passes only if the read overwrites
    // it with the unset date.
    back->SetDateTimeProperty(TJsonEntity::dtFirst, TDateTime::EncodeDate(2000, 1, 1));
    back->FromJsonStr(ObjectText(json));
    EXPECT_TRUE(back->Created().IsZero());
    EXPECT_TRUE(back->GetDateTimeProperty(TJsonEntity::dtFirst).IsZero());
    EXPECT_EQ(back->Modified(), TDateTime::EncodeDateTime(1970, 1, 1, 12, 0, 0, 0));
}

TEST(DatabaseItemJSON, VariantsComeBackAsTheirText)
{
    auto item = Create<TJsonEntity>();
    QJsonObject json = item->ToJsonObject();
    // One element per variant slot. The number 12 comes back as the text "12", so the type of a
    // variant is not kept by the JSON.
    json.insert("fVariantProperties", QJsonArray({12, QJsonValue()}));
    item->FromJsonStr(ObjectText(json));
    EXPECT_EQ(item->GetVariantProperty(TJsonEntity::varFirst), Variant(QStringLiteral("12")));
    // Null in the text is read as unassigned. Since the writer also gives null for
    // Variant::Null(), the difference between the two is lost on the way.
    EXPECT_TRUE(item->GetVariantProperty(TJsonEntity::varSecond).IsUnassigned());
}

TEST(DatabaseItemJSON, MalformedTextRaisesAndKeepsWhatWasReadBefore)
{
    auto three = Create<TJsonThreeStrings>();
    const QJsonObject good = three->ToJsonObject();
    // Each call works on its own copy of the good object and replaces one key, so a case has a
    // single defect and an exception can be traced to it.
    const auto with = [&good](const char *aKey, const QJsonValue &aValue) {
        QJsonObject json = good;
        json.insert(aKey, aValue);
        return ObjectText(json);
    };
    QJsonObject missing = good;
    missing.remove("fStringLengths");

    // The numbers stand just outside the limits: 2147483648 is one above the largest int, and
    // 253402300800000 is the first millisecond of the year 10000 in UTC. The two-element string
    // array is one short for TJsonThreeStrings. Numbers and booleans do not replace each other: 1
    // for "fChanged" is refused.
    const struct
    {
        const char *Case;
        QString Text;
    } cases[] = {
        {"not JSON", QStringLiteral("{\"FId\":")},
        {"an array", QStringLiteral("[1,2]")},
        {"array missing", ObjectText(missing)},
        {"id as text", with("FId", QStringLiteral("5"))},
        {"id beyond 32 bits", with("FId", 2147483648LL)},
        {"fractional id", with("FId", 1.5)},
        {"short string array", with("fStringProperties", QJsonArray({"a", "b"}))},
        {"string array missing", with("fStringProperties", QJsonValue())},
        {"number in string array", with("fStringProperties", QJsonArray({"a", 1, "c"}))},
        {"flag as number", with("fChanged", 1)},
        {"date beyond year 9999", with("FCreated", 253402300800000LL)},
    };
    for (const auto &c : cases) {
        // A fresh receiver for each case, because a failed read may leave part of the values
        // behind, as the end of this test shows.
        auto item = Create<TJsonThreeStrings>();
        EXPECT_THROW(item->FromJsonStr(c.Text), EConvertError) << c.Case;
    }

    auto item = Create<TJsonThreeStrings>();
    try {
        // The replacement works on the finished text and depends on the exact form of three empty
        // strings. If the writer spelled them otherwise, nothing would be replaced, the read would
        // succeed and FAIL would report it.
        item->FromJsonStr(with("FId", 9).replace("\"fStringProperties\":[\"\",\"\",\"\"]", "\"fStringProperties\":[]"));
        FAIL() << "a short array must raise";
    } catch (const EConvertError &e) {
        // The message must name the key at fault, so that the sender of a bad text can be told
        // which array is wrong.
        EXPECT_TRUE(e.Message().contains("fStringProperties")) << qPrintable(e.Message());
    }
    // A failed read is not rolled back: the id was read before the short array raised and stays 9.
    // A caller that needs the old state must keep a copy.
    EXPECT_EQ(item->Id(), 9);
}

// A reply may leave out scalar keys and send a text as null: the item then holds the defaults
// (and empty texts) rather than refusing the whole reply; missing or short arrays still raise.
TEST(DatabaseItemJSON, MissingScalarsReadAsDefaultsAndNullTextsAsEmpty)
{
    auto source = Create<TJsonEntity>();
    source->SetId(17);
    source->SetObjectName("Nowak");
    source->SetStringProperty(TJsonEntity::strFirst, "a");
    source->SetStringProperty(TJsonEntity::strSecond, "b");
    source->SetModified(TDateTime::EncodeDate(2020, 5, 1));
    QJsonObject json = source->ToJsonObject();
    for (const char *key :
         {"FMasterId", "FObjectName", "FModified", "fToDelete", "fChanged", "fFlags", "fState", "FReadParams",
          "FWriteParams", "fCurrentUser_ID", "fChangeDescription", "fProtectIntPropertyIndex", "fTag"})
        json.remove(key);
    // Null for a single text inside the array is accepted, while null in place of the whole array
    // raises, as the test of malformed texts shows.
    json.insert("fStringProperties", QJsonArray({QJsonValue(), "b"}));

    auto item = Create<TJsonEntity>();
    // The receiver is filled with other values first. A reader that merely skipped missing keys
    // would leave these in place and fail the checks for defaults below.
    item->SetObjectName("stare");
    item->SetMasterId(4);
    item->SetModified(TDateTime::EncodeDate(2001, 1, 1));
    item->SetStringProperty(TJsonEntity::strFirst, "stare");
    item->FromJsonStr(ObjectText(json));
    EXPECT_EQ(item->Id(), 17);
    EXPECT_EQ(item->MasterId(), 0);
    EXPECT_EQ(item->ObjectName(), QString());
    EXPECT_TRUE(item->Modified().IsZero());
    // The edits above had marked the item as changed; a missing "fChanged" is read as false and
    // clears that.
    EXPECT_FALSE(item->Changed());
    EXPECT_EQ(item->GetStringProperty(TJsonEntity::strFirst), QString());
    EXPECT_EQ(item->GetStringProperty(TJsonEntity::strSecond), "b");

    // Before this the key was missing; now it is present with null. Both must give an empty text.
    json.insert("FObjectName", QJsonValue());
    item->FromJsonStr(ObjectText(json));
    EXPECT_EQ(item->ObjectName(), QString());

    // Arrays get no such leniency. For three kinds, both a missing array and one with too few
    // elements must raise, even though the receiver has already read the full text once.
    for (const char *array : {"fIntegerProperties", "fStringProperties", "fDateTimeProperties"}) {
        QJsonObject without = json;
        without.remove(array);
        EXPECT_THROW(item->FromJsonStr(ObjectText(without)), EConvertError) << array;
        without.insert(array, QJsonArray());
        EXPECT_THROW(item->FromJsonStr(ObjectText(without)), EConvertError) << array;
    }
}

TEST(DatabaseItemJSON, RangesOfNarrowKindsAreChecked)
{
    auto item = Create<TJsonEntity>();
    const QJsonObject good = item->ToJsonObject();
    const auto with = [&good](const char *aKey, const QJsonValue &aValue) {
        QJsonObject json = good;
        json.insert(aKey, aValue);
        return ObjectText(json);
    };
    EXPECT_THROW(item->FromJsonStr(with("fByteProperties", QJsonArray({256}))), EConvertError);
    EXPECT_THROW(item->FromJsonStr(with("fCurrencyProperties", QJsonArray({1e300, 0}))), EConvertError);
    // The limit is that of the raw 64-bit value: 1000000000000000 times 10000 is 10^19, above the
    // largest raw value of about 9.22 * 10^18.
    EXPECT_THROW(item->FromJsonStr(with("fCurrencyProperties", QJsonArray({1000000000000000LL, 0}))), EConvertError);
    // The first amount is the largest whole one that fits: its raw value is 9223372036854770000.
    // Doubles are 1024 apart at that size, so the scaling has to be done in integers to hit it
    // exactly. The second is half of the smallest unit, -0.5 raw, and must become -1 where cutting
    // off would give 0.
    item->FromJsonStr(with("fCurrencyProperties", QJsonArray({922337203685477LL, -0.00005})));
    EXPECT_EQ(item->GetCurrencyProperty(TJsonEntity::curFirst), Currency::FromInt(922337203685477LL));
    EXPECT_EQ(item->GetCurrencyProperty(TJsonEntity::curSecond), Currency::FromRaw(-1)); // rounded to four decimals
}

TEST(DatabaseItemJSON, JSONPrepareStripsAsAskedAndKeepsChanged)
{
    auto item = Create<TJsonEntity>();
    // Fills the second slot too, so that the preparation has to remove a sub-item in each of them.
    item->CreateDatabaseItemProperty(TJsonSub::StaticClass(), TJsonEntity::itemSpare);
    item->List()->Add(Create<TJsonSub>());
    item->Messages().Add("x");
    item->SetChanged(true);

    // The first flag alone asks for the removal of the sub-items.
    item->JSONPrepare(true, false, false, false, false, false);
    // The array itself is shortened to nothing, which gives [] in the text. Lists are treated
    // differently: their slot stays and becomes null.
    EXPECT_EQ(item->GetPropertyArrayLength(diptDatabaseItem), 0);
    // Taking out sub-items must not look like an edit, and must not clear the mark of an earlier
    // one either.
    EXPECT_TRUE(item->Changed());
    EXPECT_NE(item->DBActions(), nullptr);

    auto owner = Create<TJsonEntity>();
    auto saved = Create<TJsonEntity>(owner.get());
    saved->List()->Add(Create<TJsonSub>());
    // The opposite value to the first half: here the removals must not turn an unchanged item into
    // a changed one.
    saved->SetChanged(false);
    // The three flags in the middle take away the DB actions, of the sub-item too, and the list.
    // The second flag, for persistents, is false, so Point stays, and the owner stays as well.
    saved->JSONPrepare(false, false, true, true, true, false);
    EXPECT_EQ(saved->DBActions(), nullptr);
    EXPECT_EQ(saved->Sub()->DBActions(), nullptr);
    EXPECT_EQ(saved->List(), nullptr);
    EXPECT_EQ(saved->Owner(), owner.get());
    EXPECT_NE(saved->Point(), nullptr);
    EXPECT_FALSE(saved->Changed());
}

TEST(DatabaseItemJSON, PreparedJSONLeavesTheCallersObjectWhole)
{
    std::unique_ptr<TJsonEntity> item = FilledEntity();
    item->List()->Add(Create<TJsonSub>());
    // The options act on the text alone. Calling JSONPrepare on the item would strip it for good,
    // and the caller could no longer save or read with it.
    const QString sent = item->ToJsonStr(JSONPrepareForSetObject);

    // The caller's object can be used again: actions and lists are still there.
    EXPECT_NE(item->DBActions(), nullptr);
    EXPECT_NE(item->Sub()->DBActions(), nullptr);
    // An ASSERT, because the next line goes through this pointer.
    ASSERT_NE(item->List(), nullptr);
    EXPECT_EQ(item->List()->Count(), 1);

    // And the text is what a stripped copy marshals.
    const auto strippedCopy = [&item](const TJSONPrepareOptions &aPrepare) {
        std::unique_ptr<TDatabaseItem> copy = item->Clone();
        // Clone leaves maximum lengths to the class.
        copy->SetStringLength(TJsonEntity::strSecond, item->GetStringLength(TJsonEntity::strSecond));
        copy->JSONPrepare(aPrepare);
        return copy->ToJsonStr();
    };
    EXPECT_EQ(sent, strippedCopy(JSONPrepareForSetObject));
    // The list holds an item, yet its slot is null: removed lists leave their place in the outer
    // array.
    EXPECT_EQ(ParseObject(sent).value("fTObjectListProperties").toArray(), QJsonArray({QJsonValue()}));
    // Sets the flags for sub-items and persistents, the pair that JSONPrepareForSetObject is not
    // checked for above. The clone for this comparison is made after two writes, so it also
    // depends on the item still being whole.
    const TJSONPrepareOptions everything{true, true, false, false, false, false};
    EXPECT_EQ(item->ToJsonStr(everything), strippedCopy(everything));
}

TEST(DatabaseItemJSON, AutoItemCarriesWizardFlagAndReadsFTagOnlyWhenPresent)
{
    auto item = Create<TJsonAuto>();
    item->SetWizardAsWindow(true);
    item->SetTag(3);
    QJsonObject json = item->ToJsonObject();
    EXPECT_TRUE(json.value("FWizardAsWindow").toBool());

    auto copy = Create<TJsonAuto>();
    copy->FromJsonStr(ObjectText(json));
    EXPECT_TRUE(copy->WizardAsWindow());
    EXPECT_EQ(copy->Tag(), 3);

    // Keys are case-sensitive, so the object now has "fTag" with 3 and "FTag" with 8. The second
    // wins when present; the writer does not produce it, as the "auto item" text below shows.
    json.insert("FTag", 8);
    copy->FromJsonStr(ObjectText(json));
    EXPECT_EQ(copy->Tag(), 8);

    // The copy still has the flag set from the earlier reads, so false here means that a missing
    // key resets it.
    json.remove("FWizardAsWindow");
    copy->FromJsonStr(ObjectText(json));
    EXPECT_FALSE(copy->WizardAsWindow());
    // A number is not accepted for a boolean, the same rule as for "fChanged".
    json.insert("FWizardAsWindow", 1);
    EXPECT_THROW(copy->FromJsonStr(ObjectText(json)), EConvertError);
}

// The writer's exact bytes, fixed on a table of objects: every property kind, nulls and empty
// slots, dates, nested items and lists, escapes and Polish letters, numbers at their edges. The
// server and older peers read these texts; a change of a single byte (key order, number form,
// escape) is a change of the wire format.
TEST_F(DatabaseItemJSONInWarsaw, WriterBytesStayAsTheyAre)
{
    // The items are built by functions so that each case gets its own object, made inside the test
    // and therefore in the fixture's time zone.
    const auto listed = [] {
        auto item = Create<TJsonEntity>();
        // The quotation mark and the backslash sit inside list items, so the escapes are checked
        // in nested objects as well.
        for (const char *name : {"pierwszy \"cytat\"", "drugi\\ukośnik"}) {
            auto sub = Create<TJsonSub>();
            sub->SetStringProperty(TJsonSub::strName, QString::fromUtf8(name));
            sub->SetId(3);
            item->List()->Add(std::move(sub));
        }
        // An empty pointer makes a list slot without an item; the writer must keep its place with
        // a null after the two objects.
        item->List()->Add(std::unique_ptr<TJsonSub>());
        return item;
    };
    const auto edges = [] {
        auto item = Create<TJsonEntity>();
        // Before 1915 Warsaw was at +1:24, so 04:05:06.007 is 02:41:06.007 UTC and gives
        // -2174591933993. A real date thus follows the rules of its own year, unlike the zero
        // date, which takes +1:00.
        item->SetCreated(TDateTime::EncodeDateTime(1901, 2, 3, 4, 5, 6, 7));
        item->SetModified(TDateTime::EncodeDateTime(2038, 1, 19, 3, 14, 8, 0));
        // From this size on Qt writes an exponent: 1e+20, with the plus sign.
        item->SetFloatProperty(TJsonEntity::floatFirst, 1e20);
        // Raw -9223372036854775807 is -922337203685477.5807. As a double it is written in its
        // shortest form, -922337203685477.6.
        item->SetCurrencyProperty(TJsonEntity::curFirst, Currency::FromRaw(std::numeric_limits<qint64>::min() + 1));
        // A whole amount has no decimal part in the text: raw 50000 is 5, not 5.0 or 5.0000.
        item->SetCurrencyProperty(TJsonEntity::curSecond, Currency::FromRaw(50000));
        item->SetInt64Property(TJsonEntity::int64First, std::numeric_limits<qint64>::min());
        // Variants are written as text, so the number becomes "2.5" in quotes, and Variant::Null()
        // below becomes null.
        item->SetVariantProperty(TJsonEntity::varFirst, Variant(2.5));
        item->SetVariantProperty(TJsonEntity::varSecond, Variant::Null());
        item->SetStringProperty(TJsonEntity::strFirst,
                                QStringView(u"ster\u0001\u001f\b\f\t\u007f/\u00a0\u20ac\U0001F68C").toString() +
                                    QChar(0xD800) + QStringLiteral("<koniec>"));
        item->SetStringProperty(TJsonEntity::strSecond, QString());
        item->Point()->SetLatitude(Variant::Null());
        item->Point()->SetLongitude(21.0122287);
        item->Point()->SetAltitude(-0.5);
        item->SetDataObject(nullptr);
        return item;
    };
    const auto floats = [](double aValue) {
        auto item = Create<TJsonEntity>();
        item->SetFloatProperty(TJsonEntity::floatFirst, aValue);
        return item;
    };
    // The text of this case has [] for the sub-items and also for "fDatabaseItemFree", since both
    // arrays go together.
    const TJSONPrepareOptions noItems{true, false, false, false, false, false};
    // The second flag empties the array of persistents to [], the fifth turns the list slot into
    // null.
    const TJSONPrepareOptions noPersistentsNoLists{false, true, false, false, true, false};

    const struct
    {
        const char *Case;
        // A function and not a finished object: the table can then mix classes behind the base
        // pointer, and building is put off until the loop.
        std::function<std::unique_ptr<TDatabaseItem>()> Make;
        TJSONPrepareOptions Prepare;
        const char *Expected;
    } cases[] = {
        {"filled",
         [] { return FilledEntity(); },
         {},
         R"({"FCreated":1709276709123,"FDBActions":null,"FId":2147483647,"FMasterId":-7,"FModified":1721080799999,"FObjectName":"Osoba","FOnNotifyDestroy":null,"FReadParams":5,"FWriteParams":769,"fBooleanProperties":[false,true],"fByteProperties":[255],"fChangeDescription":"zmiana \"adresu\"","fChanged":true,"fCurrencyProperties":[123456789.1234,-0.0015],"fCurrentUser_ID":77,"fData":null,"fDatabaseItemFree":[true,false],"fDatabaseItemProperties":[{"FCreated":-2209165200000,"FDBActions":null,"FId":12,"FMasterId":0,"FModified":-2209165200000,"FObjectName":"","FOnNotifyDestroy":null,"FReadParams":0,"FWriteParams":0,"fBooleanProperties":[],"fByteProperties":[],"fChangeDescription":"","fChanged":true,"fCurrencyProperties":[],"fCurrentUser_ID":0,"fData":null,"fDatabaseItemFree":[],"fDatabaseItemProperties":[],"fDateTimeProperties":[],"fDoLog":false,"fFlags":0,"fFloatProperties":[],"fInt64Properties":[],"fIntegerProperties":[],"fMemoryRead":false,"fMessages":null,"fOwner":null,"fPersistentProperties":[],"fProtectIntPropertyIndex":-1,"fState":0,"fStringLengths":[0],"fStringProperties":["podrzędny"],"fTObjectListProperties":[],"fTag":0,"fToDelete":false,"fVariantProperties":[],"fdmMain":null},null],"fDateTimeProperties":[946638000001],"fDoLog":false,"fFlags":-2147483643,"fFloatProperties":[0.30000000000000004],"fInt64Properties":[9223372036854775807,-1],"fIntegerProperties":[-2147483648,42],"fMemoryRead":false,"fMessages":null,"fOwner":null,"fPersistentProperties":[{"FAltitude":null,"FLatitude":52.25,"FLongitude":null,"fChanged":true}],"fProtectIntPropertyIndex":1,"fState":4,"fStringLengths":[0,200],"fStringProperties":["Zażółć gęślą jaźń ŻÓŁW","cudzysłów \" i '\\ oraz\r\nnowa linia"],"fTObjectListProperties":[[]],"fTag":4,"fToDelete":false,"fVariantProperties":["Łódź",null],"fdmMain":null})"},
        {"filled, sub-items left out", [] { return FilledEntity(); }, noItems,
         R"({"FCreated":1709276709123,"FDBActions":null,"FId":2147483647,"FMasterId":-7,"FModified":1721080799999,"FObjectName":"Osoba","FOnNotifyDestroy":null,"FReadParams":5,"FWriteParams":769,"fBooleanProperties":[false,true],"fByteProperties":[255],"fChangeDescription":"zmiana \"adresu\"","fChanged":true,"fCurrencyProperties":[123456789.1234,-0.0015],"fCurrentUser_ID":77,"fData":null,"fDatabaseItemFree":[],"fDatabaseItemProperties":[],"fDateTimeProperties":[946638000001],"fDoLog":false,"fFlags":-2147483643,"fFloatProperties":[0.30000000000000004],"fInt64Properties":[9223372036854775807,-1],"fIntegerProperties":[-2147483648,42],"fMemoryRead":false,"fMessages":null,"fOwner":null,"fPersistentProperties":[{"FAltitude":null,"FLatitude":52.25,"FLongitude":null,"fChanged":true}],"fProtectIntPropertyIndex":1,"fState":4,"fStringLengths":[0,200],"fStringProperties":["Zażółć gęślą jaźń ŻÓŁW","cudzysłów \" i '\\ oraz\r\nnowa linia"],"fTObjectListProperties":[[]],"fTag":4,"fToDelete":false,"fVariantProperties":["Łódź",null],"fdmMain":null})"},
        {"filled, persistents and lists left out", [] { return FilledEntity(); }, noPersistentsNoLists, R"({"FCreated":1709276709123,"FDBActions":null,"FId":2147483647,"FMasterId":-7,"FModified":1721080799999,"FObjectName":"Osoba","FOnNotifyDestroy":null,"FReadParams":5,"FWriteParams":769,"fBooleanProperties":[false,true],"fByteProperties":[255],"fChangeDescription":"zmiana \"adresu\"","fChanged":true,"fCurrencyProperties":[123456789.1234,-0.0015],"fCurrentUser_ID":77,"fData":null,"fDatabaseItemFree":[true,false],"fDatabaseItemProperties":[{"FCreated":-2209165200000,"FDBActions":null,"FId":12,"FMasterId":0,"FModified":-2209165200000,"FObjectName":"","FOnNotifyDestroy":null,"FReadParams":0,"FWriteParams":0,"fBooleanProperties":[],"fByteProperties":[],"fChangeDescription":"","fChanged":true,"fCurrencyProperties":[],"fCurrentUser_ID":0,"fData":null,"fDatabaseItemFree":[],"fDatabaseItemProperties":[],"fDateTimeProperties":[],"fDoLog":false,"fFlags":0,"fFloatProperties":[],"fInt64Properties":[],"fIntegerProperties":[],"fMemoryRead":false,"fMessages":null,"fOwner":null,"fPersistentProperties":[],"fProtectIntPropertyIndex":-1,"fState":0,"fStringLengths":[0],"fStringProperties":["podrzędny"],"fTObjectListProperties":[],"fTag":0,"fToDelete":false,"fVariantProperties":[],"fdmMain":null},null],"fDateTimeProperties":[946638000001],"fDoLog":false,"fFlags":-2147483643,"fFloatProperties":[0.30000000000000004],"fInt64Properties":[9223372036854775807,-1],"fIntegerProperties":[-2147483648,42],"fMemoryRead":false,"fMessages":null,"fOwner":null,"fPersistentProperties":[],"fProtectIntPropertyIndex":1,"fState":4,"fStringLengths":[0,200],"fStringProperties":["Zażółć gęślą jaźń ŻÓŁW","cudzysłów \" i '\\ oraz\r\nnowa linia"],"fTObjectListProperties":[null],"fTag":4,"fToDelete":false,"fVariantProperties":["Łódź",null],"fdmMain":null})"},
        {"new and empty",
         [] { return Create<TJsonEntity>(); },
         {},
         R"({"FCreated":-2209165200000,"FDBActions":null,"FId":0,"FMasterId":0,"FModified":-2209165200000,"FObjectName":"","FOnNotifyDestroy":null,"FReadParams":0,"FWriteParams":0,"fBooleanProperties":[false,false],"fByteProperties":[0],"fChangeDescription":"","fChanged":false,"fCurrencyProperties":[0,0],"fCurrentUser_ID":0,"fData":null,"fDatabaseItemFree":[true,false],"fDatabaseItemProperties":[{"FCreated":-2209165200000,"FDBActions":null,"FId":0,"FMasterId":0,"FModified":-2209165200000,"FObjectName":"","FOnNotifyDestroy":null,"FReadParams":0,"FWriteParams":0,"fBooleanProperties":[],"fByteProperties":[],"fChangeDescription":"","fChanged":false,"fCurrencyProperties":[],"fCurrentUser_ID":0,"fData":null,"fDatabaseItemFree":[],"fDatabaseItemProperties":[],"fDateTimeProperties":[],"fDoLog":false,"fFlags":0,"fFloatProperties":[],"fInt64Properties":[],"fIntegerProperties":[],"fMemoryRead":false,"fMessages":null,"fOwner":null,"fPersistentProperties":[],"fProtectIntPropertyIndex":-1,"fState":0,"fStringLengths":[0],"fStringProperties":[""],"fTObjectListProperties":[],"fTag":0,"fToDelete":false,"fVariantProperties":[],"fdmMain":null},null],"fDateTimeProperties":[-2209165200000],"fDoLog":false,"fFlags":0,"fFloatProperties":[0],"fInt64Properties":[0,0],"fIntegerProperties":[0,0],"fMemoryRead":false,"fMessages":null,"fOwner":null,"fPersistentProperties":[{"FAltitude":null,"FLatitude":null,"FLongitude":null,"fChanged":false}],"fProtectIntPropertyIndex":-1,"fState":0,"fStringLengths":[0,0],"fStringProperties":["",""],"fTObjectListProperties":[[]],"fTag":0,"fToDelete":false,"fVariantProperties":[null,null],"fdmMain":null})"},
        {"list with an empty slot",
         listed,
         {},
         R"({"FCreated":-2209165200000,"FDBActions":null,"FId":0,"FMasterId":0,"FModified":-2209165200000,"FObjectName":"","FOnNotifyDestroy":null,"FReadParams":0,"FWriteParams":0,"fBooleanProperties":[false,false],"fByteProperties":[0],"fChangeDescription":"","fChanged":false,"fCurrencyProperties":[0,0],"fCurrentUser_ID":0,"fData":null,"fDatabaseItemFree":[true,false],"fDatabaseItemProperties":[{"FCreated":-2209165200000,"FDBActions":null,"FId":0,"FMasterId":0,"FModified":-2209165200000,"FObjectName":"","FOnNotifyDestroy":null,"FReadParams":0,"FWriteParams":0,"fBooleanProperties":[],"fByteProperties":[],"fChangeDescription":"","fChanged":false,"fCurrencyProperties":[],"fCurrentUser_ID":0,"fData":null,"fDatabaseItemFree":[],"fDatabaseItemProperties":[],"fDateTimeProperties":[],"fDoLog":false,"fFlags":0,"fFloatProperties":[],"fInt64Properties":[],"fIntegerProperties":[],"fMemoryRead":false,"fMessages":null,"fOwner":null,"fPersistentProperties":[],"fProtectIntPropertyIndex":-1,"fState":0,"fStringLengths":[0],"fStringProperties":[""],"fTObjectListProperties":[],"fTag":0,"fToDelete":false,"fVariantProperties":[],"fdmMain":null},null],"fDateTimeProperties":[-2209165200000],"fDoLog":false,"fFlags":0,"fFloatProperties":[0],"fInt64Properties":[0,0],"fIntegerProperties":[0,0],"fMemoryRead":false,"fMessages":null,"fOwner":null,"fPersistentProperties":[{"FAltitude":null,"FLatitude":null,"FLongitude":null,"fChanged":false}],"fProtectIntPropertyIndex":-1,"fState":0,"fStringLengths":[0,0],"fStringProperties":["",""],"fTObjectListProperties":[[{"FCreated":-2209165200000,"FDBActions":null,"FId":3,"FMasterId":0,"FModified":-2209165200000,"FObjectName":"","FOnNotifyDestroy":null,"FReadParams":0,"FWriteParams":0,"fBooleanProperties":[],"fByteProperties":[],"fChangeDescription":"","fChanged":true,"fCurrencyProperties":[],"fCurrentUser_ID":0,"fData":null,"fDatabaseItemFree":[],"fDatabaseItemProperties":[],"fDateTimeProperties":[],"fDoLog":false,"fFlags":0,"fFloatProperties":[],"fInt64Properties":[],"fIntegerProperties":[],"fMemoryRead":false,"fMessages":null,"fOwner":null,"fPersistentProperties":[],"fProtectIntPropertyIndex":-1,"fState":0,"fStringLengths":[0],"fStringProperties":["pierwszy \"cytat\""],"fTObjectListProperties":[],"fTag":0,"fToDelete":false,"fVariantProperties":[],"fdmMain":null},{"FCreated":-2209165200000,"FDBActions":null,"FId":3,"FMasterId":0,"FModified":-2209165200000,"FObjectName":"","FOnNotifyDestroy":null,"FReadParams":0,"FWriteParams":0,"fBooleanProperties":[],"fByteProperties":[],"fChangeDescription":"","fChanged":true,"fCurrencyProperties":[],"fCurrentUser_ID":0,"fData":null,"fDatabaseItemFree":[],"fDatabaseItemProperties":[],"fDateTimeProperties":[],"fDoLog":false,"fFlags":0,"fFloatProperties":[],"fInt64Properties":[],"fIntegerProperties":[],"fMemoryRead":false,"fMessages":null,"fOwner":null,"fPersistentProperties":[],"fProtectIntPropertyIndex":-1,"fState":0,"fStringLengths":[0],"fStringProperties":["drugi\\ukośnik"],"fTObjectListProperties":[],"fTag":0,"fToDelete":false,"fVariantProperties":[],"fdmMain":null},null]],"fTag":0,"fToDelete":false,"fVariantProperties":[null,null],"fdmMain":null})"},
        {"edges",
         edges,
         {},
         R"({"FCreated":-2174591933993,"FDBActions":null,"FId":0,"FMasterId":0,"FModified":2147480048000,"FObjectName":"","FOnNotifyDestroy":null,"FReadParams":0,"FWriteParams":0,"fBooleanProperties":[false,false],"fByteProperties":[0],"fChangeDescription":"","fChanged":true,"fCurrencyProperties":[-922337203685477.6,5],"fCurrentUser_ID":0,"fData":null,"fDatabaseItemFree":[true,false],"fDatabaseItemProperties":[{"FCreated":-2209165200000,"FDBActions":null,"FId":0,"FMasterId":0,"FModified":-2209165200000,"FObjectName":"","FOnNotifyDestroy":null,"FReadParams":0,"FWriteParams":0,"fBooleanProperties":[],"fByteProperties":[],"fChangeDescription":"","fChanged":false,"fCurrencyProperties":[],"fCurrentUser_ID":0,"fData":null,"fDatabaseItemFree":[],"fDatabaseItemProperties":[],"fDateTimeProperties":[],"fDoLog":false,"fFlags":0,"fFloatProperties":[],"fInt64Properties":[],"fIntegerProperties":[],"fMemoryRead":false,"fMessages":null,"fOwner":null,"fPersistentProperties":[],"fProtectIntPropertyIndex":-1,"fState":0,"fStringLengths":[0],"fStringProperties":[""],"fTObjectListProperties":[],"fTag":0,"fToDelete":false,"fVariantProperties":[],"fdmMain":null},null],"fDateTimeProperties":[-2209165200000],"fDoLog":false,"fFlags":0,"fFloatProperties":[1e+20],"fInt64Properties":[-9223372036854775808,0],"fIntegerProperties":[0,0],"fMemoryRead":false,"fMessages":null,"fOwner":null,"fPersistentProperties":[{"FAltitude":-0.5,"FLatitude":null,"FLongitude":21.0122287,"fChanged":true}],"fProtectIntPropertyIndex":-1,"fState":0,"fStringLengths":[0,0],"fStringProperties":["ster\u0001\u001f\b\f\t)"
         "\x7f"
         R"(/)"
         "\u00a0"
         R"(€🚌\ud800<koniec>",""],"fTObjectListProperties":[[]],"fTag":0,"fToDelete":false,"fVariantProperties":["2.5",null],"fdmMain":null})"},
        {"auto item",
         [] { return Create<TJsonAuto>(); },
         {},
         R"({"FCreated":-2209165200000,"FDBActions":null,"FId":0,"FMasterId":0,"FModified":-2209165200000,"FObjectName":"","FOnNotifyDestroy":null,"FReadParams":0,"FWizardAsWindow":false,"FWriteParams":0,"fBooleanProperties":[],"fByteProperties":[],"fChangeDescription":"","fChanged":false,"fCurrencyProperties":[],"fCurrentUser_ID":0,"fData":null,"fDatabaseItemFree":[],"fDatabaseItemProperties":[],"fDateTimeProperties":[],"fDoLog":false,"fFlags":0,"fFloatProperties":[],"fInt64Properties":[],"fIntegerProperties":[],"fMemoryRead":false,"fMessages":null,"fOwner":null,"fPersistentProperties":[],"fProtectIntPropertyIndex":-1,"fState":0,"fStringLengths":[],"fStringProperties":[],"fTObjectListProperties":[],"fTag":0,"fToDelete":false,"fVariantProperties":[],"fdmMain":null})"},
    };
    for (const auto &c : cases) {
        const std::unique_ptr<TDatabaseItem> item = c.Make();
        // The same item is written three times with the same options. That works because the
        // options leave the object as it was.
        const QString text = item->ToJsonStr(c.Prepare);
        EXPECT_EQ(text, QString::fromUtf8(c.Expected)) << c.Case;
        // The byte form must be the UTF-8 encoding of the string form, including the lone
        // surrogate, which is plain ASCII after its escape.
        EXPECT_EQ(QString::fromUtf8(item->ToJsonText(c.Prepare)), text) << c.Case;
        // The object form is the same text read back.
        EXPECT_EQ(ObjectText(item->ToJsonObject(c.Prepare)), text) << c.Case;
    }

    // Numbers at their edges, each in the form Qt gives a double.
    const struct
    {
        // The first two values are 2^53 and the next double after it, written in full without an
        // exponent. Negative zero loses its sign, and infinity and NaN become null because JSON
        // has no spelling for them.
        double Value;
        const char *Expected;
    } numbers[] = {
        {9007199254740992.0, "[9007199254740992]"},
        {9007199254740994.0, "[9007199254740994]"},
        {-0.0, "[0]"},
        {1e-7, "[1e-07]"},
        {-123.456, "[-123.456]"},
        {1e20, "[1e+20]"},
        {1e300, "[1e+300]"},
        {std::numeric_limits<double>::infinity(), "[null]"},
        {std::numeric_limits<double>::quiet_NaN(), "[null]"},
    };
    for (const auto &n : numbers) {
        const QString text = floats(n.Value)->ToJsonStr();
        // The brackets belong to the expected text, so the number must match from its first to its
        // last character; without them 1e+20 would also be found in a longer number.
        EXPECT_TRUE(text.contains(QStringLiteral("\"fFloatProperties\":") + QString::fromUtf8(n.Expected)))
            << n.Value << ": " << text.toStdString();
    }
}
