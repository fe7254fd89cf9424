// The base persistence operations of data items and actions: refusals, forwarding, fixed answers.
#include "core/objects/BasicClasses.h"
#include "core/objects/DBActions.h"
#include "core/objects/DBTransActions.h"
#include "core/objects/DataModuleCalls.h"
#include "core/objects/Filter.h"
#include "core/util/NoImplementation.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Pins down what the persistence operations of TDatabaseItem, TDBActions and TDBTransActions do
// when no entity class overrides them. Some raise an exception naming the method and the class,
// some return a fixed neutral answer, and an item's user operations go on to its actions object.
// TForwardingItem installs TRecordingActions as that object, which writes each call down as a line
// of text; TPlainItem installs none, so forwarding from it raises. MessageOf turns a raised
// exception into its text, which lets tables of calls be compared with expected messages.
class TPlainItem : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TPlainItem)

protected:
    TPlainItem() = default;
};
IMPLEMENT_PERSISTENT_CLASS(TPlainItem, TDatabaseItem, "PersistenceTest")

// Records what the item forwards.
class TRecordingActions : public TDBTransActions
{
public:
    using TDBTransActions::TDBTransActions;
    // The refusal messages quote this name, so the expected texts in
    // ActionsRefusalsAndNeutralAnswers depend on it.
    QString ClassName() const override { return QStringLiteral("TRecordingActions"); }

    // One line per recorded call, in order of arrival, so comparing the whole list also checks the
    // order.
    QStringList Calls;
    // Returns true so that the test can see the answer travel back through the item.
    bool UserEdit(TObject *AOwner, int ATop, int ALeft, const TVariantArray &AParams) override
    {
        Record("UserEdit", AOwner, ATop, ALeft, AParams);
        return true;
    }
    void UserShowProperty(TObject *AOwner, int ATop, int ALeft, const TVariantArray &AParams) override
    {
        Record("UserShowProperty", AOwner, ATop, ALeft, AParams);
    }
    void UserShowHistory(TObject *AOwner, int ATop, int ALeft, const TVariantArray &AParams) override
    {
        Record("UserShowHistory", AOwner, ATop, ALeft, AParams);
    }
    bool UserShowDuplicate(TObject *AOwner, int ATop, int ALeft, const TVariantArray &AParams) override
    {
        Record("UserShowDuplicate", AOwner, ATop, ALeft, AParams);
        return true;
    }
    bool UserChoice(TObject *AOwner, int ATop, int ALeft, const TVariantArray &AParams) override
    {
        Record("UserChoice", AOwner, ATop, ALeft, AParams);
        return true;
    }
    // There is no position here, so the procedure id takes the place of the top value and 0 fills
    // the other: RunProc 9 is recorded as "RunProc nil 9 0 top=5".
    bool RunProc(int AProcID, TObject *AOwner, const TVariantArray &AParams) override
    {
        Record("RunProc", AOwner, AProcID, 0, AParams);
        return true;
    }

private:
    // Only the first parameter is kept, and an empty array gives an empty last part. A null owner
    // is written as "nil".
    void Record(const char *aName, TObject *aOwner, int a, int b, const TVariantArray &aParams)
    {
        // The two-string arg fills %1 and %2 in one pass; each later arg fills the lowest marker
        // left, so the order of the calls decides which value lands where.
        Calls << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(QLatin1String(aName), aOwner ? aOwner->ClassName() : QStringLiteral("nil"))
                     .arg(a)
                     .arg(b)
                     .arg(aParams.empty() ? QString() : VarToStr(aParams.front()));
    }
};

class TForwardingItem : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TForwardingItem)

public:
    // The cast holds because CreateDBActions of this class installs nothing but a
    // TRecordingActions.
    TRecordingActions *Actions() const { return static_cast<TRecordingActions *>(DBActions()); }

protected:
    TForwardingItem() = default;
    // The item passes itself as owner, which is why the recorded lines name TForwardingItem.
    void CreateDBActions() override { SetDBActions(std::make_unique<TRecordingActions>(this, "PLAN", "Place")); }
};
IMPLEMENT_PERSISTENT_CLASS(TForwardingItem, TDatabaseItem, "PersistenceTest")

class TPlace : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TPlace)

protected:
    TPlace() = default;
};
IMPLEMENT_PERSISTENT_CLASS(TPlace, TDatabaseItem, "PersistenceTest")

// The message of the exception aCall raises; empty when it raises none.
QString MessageOf(const std::function<void()> &aCall)
{
    // Only Exception and its descendants are caught; anything else escapes and fails the test. A
    // call that raises nothing gives an empty text, which cannot equal the non-empty messages
    // expected, so a lost refusal shows up as a mismatch.
    try {
        aCall();
    } catch (const Exception &e) {
        return e.Message();
    }
    return QString();
}

} // namespace

TEST(PersistenceOperations, ItemRefusesWhatOnlyEntityClassesCanDo)
{
    auto item = Create<TPlainItem>();
    TDatabaseItem &i = *item;
    int resultIndex = 0;
    const TVariantArray params;
    // Every call raises, so none leaves an answer to look at.
    const struct
    {
        // More than a label: this exact text must appear in the message. Overloads can share it,
        // as both WriteToDatabaseFromJSON calls report "WriteToDatabase(AObj)", so the message
        // alone does not tell which overload ran.
        const char *Method;
        // The lambdas hold references to the locals declared above, which therefore have to
        // outlive the table.
        std::function<void()> Call;
    } rows[] = {
        {"Restore", [&] { i.Restore(1); }},
        {"DeleteFromDatabase(id,dmMain)", [&] { static_cast<void>(i.DeleteFromDatabase(1, nullptr)); }},
        {"DeleteFromDatabase(id,Guid)",
         [&] { static_cast<void>(i.DeleteFromDatabase(1, QStringLiteral("g"), nullptr)); }},
        {"DeleteFromDatabase(ValidDate)", [&] { static_cast<void>(i.DeleteFromDatabase(TDateTime(45000), nullptr)); }},
        {"ReadFromDatabase(Id:int)", [&] { static_cast<void>(i.ReadFromDatabase(1)); }},
        {"ReadFromDatabase(Id:string)", [&] { static_cast<void>(i.ReadFromDatabase(params)); }},
        {"ReadBaseFromDatabase(Id)", [&] { static_cast<void>(i.ReadBaseFromDatabase(1)); }},
        {"ReadFromDatabase(ValidDate)", [&] { static_cast<void>(i.ReadFromDatabase(TDateTime(45000))); }},
        {"ReadDatabaseItemsFromDatabase", [&] { static_cast<void>(i.ReadDatabaseItemsFromDatabase()); }},
        {"WriteToDatabaseSQL", [&] { static_cast<void>(i.WriteToDatabaseSQL()); }},
        {"WriteToDatabase", [&] { static_cast<void>(i.WriteToDatabase()); }},
        {"WriteToDatabase(ResultIndex,Guid)",
         [&] { static_cast<void>(i.WriteToDatabase(resultIndex, QStringLiteral("g"))); }},
        {"WriteToDatabase(ResultIndex,Guid)",
         [&] { static_cast<void>(i.WriteToDatabase(resultIndex, QStringLiteral("g"), params)); }},
        {"WriteToDatabase(AParams)", [&] { static_cast<void>(i.WriteToDatabase(params)); }},
        {"WriteToDatabase(AObj)", [&] { static_cast<void>(i.WriteToDatabaseFromJSON(QStringLiteral("{}"))); }},
        {"WriteToDatabase(AObj)", [&] { static_cast<void>(i.WriteToDatabaseFromJSON(QJsonObject())); }},
        {"Filters(Filter)", [&] { i.Filters(nullptr, nullptr); }},
        {"Filters(Filter,aParams)", [&] { i.Filters(nullptr, params, nullptr); }},
        {"UserCopy", [&] { i.UserCopy(params, 0, 0); }},
        {"UserInsert", [&] { i.UserInsert(params, 0, 0); }},
        {"UserGetFromRemote", [&] { i.UserGetFromRemote(); }},
    };
    for (const auto &row : rows)
        EXPECT_EQ(MessageOf(row.Call),
                  QStringLiteral("No implementation for method %1 in TPlainItem").arg(QLatin1String(row.Method)))
            << row.Method;

    TFilterList filters;
    // The exception type is checked here; the table above compares message texts only.
    EXPECT_THROW(i.Filter(&filters), EImplementationDiscardException);
    // Filter raises with an empty method name, hence the two spaces before "in".
    EXPECT_EQ(MessageOf([&] { i.Filter(&filters); }), "No implementation for method  in TPlainItem");
}

TEST(PersistenceOperations, ItemFixedAnswers)
{
    auto item = Create<TPlainItem>();
    // A preset value shows that CanDeleteFromDatabase leaves the message alone when it answers
    // true.
    QString message = QStringLiteral("untouched");
    EXPECT_TRUE(item->CanDeleteFromDatabase(nullptr));
    EXPECT_TRUE(item->CanDeleteFromDatabase(5, nullptr, message));
    EXPECT_EQ(message, "untouched");
    EXPECT_FALSE(item->CanCopy());
    EXPECT_TRUE(item->IsType({}));
    EXPECT_EQ(item->DisplayTypeName(), QString());
    EXPECT_EQ(item->DisplayTypeName(Variant(3)), QString());
    EXPECT_EQ(item->GetBeforeInsertParams(), QString());
    EXPECT_FALSE(item->GetParamsBeforeInsert());
    EXPECT_EQ(item->Compare(1), nullptr);
    EXPECT_EQ(item->Compare(item.get()), nullptr);
    item->SetId(12);
    // The log name is built from the class name and the current id, so the id is set first.
    EXPECT_EQ(item->LogID(), "TPlainItem(12)");
    EXPECT_EQ(TDatabaseItem::LogListName(3), "List[3]");
}

TEST(PersistenceOperations, ItemForwardsUserOperationsToItsActions)
{
    auto item = Create<TForwardingItem>();
    const TVariantArray params{Variant(QStringLiteral("top=5"))};
    // The item takes the parameters first and the position after them; the actions receive owner,
    // top, left and then parameters. 10 and 20 must therefore arrive as top and left, in that
    // order.
    EXPECT_TRUE(item->UserEdit(params, 10, 20));
    item->UserShowProperty(params, 1, 2);
    item->UserShowHistory(params, 3, 4);
    EXPECT_TRUE(item->UserShowDuplicate(params, 5, 6));
    EXPECT_TRUE(item->UserChoice(params, 7, 8));
    // Unlike the calls above, RunProc passes on the owner it was given instead of the item, so a
    // null owner is recorded as "nil".
    EXPECT_TRUE(item->RunProc(9, nullptr, params));
    EXPECT_EQ(item->Actions()->Calls,
              QStringList({"UserEdit TForwardingItem 10 20 top=5", "UserShowProperty TForwardingItem 1 2 top=5",
                           "UserShowHistory TForwardingItem 3 4 top=5", "UserShowDuplicate TForwardingItem 5 6 top=5",
                           "UserChoice TForwardingItem 7 8 top=5", "RunProc nil 9 0 top=5"}));

    // This item never installs an actions object, so a forwarded call has no target and raises a
    // message with the item's class name.
    auto bare = Create<TPlainItem>();
    EXPECT_EQ(MessageOf([&] { bare->UserEdit({}, 0, 0); }), "Błędnie zainicjowany obiekt TPlainItem");
    // Raises before it has an answer.
    EXPECT_EQ(MessageOf([&] { static_cast<void>(bare->RunProc(1, nullptr, {})); }),
              "Błędnie zainicjowany obiekt TPlainItem");
}

TEST(PersistenceOperations, ActionsRefusalsAndNeutralAnswers)
{
    // Has no owner, which the refusals do not need.
    TRecordingActions actions;
    TDBActions &a = actions; // the base versions, not the recording overrides
    int resultIndex = 0;
    const TVariantArray params;
    // Every call raises, so none leaves an answer to look at.
    const struct
    {
        // The rows list only methods that TRecordingActions does not override. Calls through the
        // base reference still dispatch virtually, so a row for UserEdit would reach the recorder
        // and raise nothing.
        const char *Method;
        std::function<void()> Call;
    } rows[] = {
        {"WriteToDatabase(AOwner)", [&] { static_cast<void>(a.WriteToDatabase(nullptr)); }},
        {"Filters(AFilter)", [&] { a.Filters(nullptr, nullptr); }},
        {"Filters(AFilter,aParams)", [&] { a.Filters(nullptr, params, nullptr); }},
        {"Filter(AOwner,AFilter)", [&] { a.Filter(nullptr, nullptr); }},
        {"UserInsert", [&] { a.UserInsert(nullptr, 0, 0, params); }},
        {"UserCopy", [&] { a.UserCopy(nullptr, 0, 0, params); }},
    };
    // The class named in the message is that of the object, TRecordingActions, although the
    // refusing code belongs to a base class.
    for (const auto &row : rows)
        EXPECT_EQ(MessageOf(row.Call),
                  QStringLiteral("No implementation for method %1 in TRecordingActions").arg(QLatin1String(row.Method)))
            << row.Method;
    // A plain TDBActions is needed for the four methods below, since the recorder overrides them.
    TDBActions base;
    // Each name both picks the call and forms the expected message. The last else takes whatever
    // is not matched before it, so a further name needs its own branch.
    for (const char *method : {"UserEdit", "UserShowProperty", "UserShowHistory", "UserChoice"}) {
        const QString expected = QStringLiteral("No implementation for method %1 in TDBActions").arg(method);
        // Made a QString so that == compares the text and not two char pointers.
        const QString name = QString::fromLatin1(method);
        EXPECT_EQ(MessageOf([&] {
                      if (name == "UserEdit")
                          base.UserEdit(nullptr, 0, 0, params);
                      else if (name == "UserShowProperty")
                          base.UserShowProperty(nullptr, 0, 0, params);
                      else if (name == "UserShowHistory")
                          base.UserShowHistory(nullptr, 0, 0, params);
                      else
                          base.UserChoice(nullptr, 0, 0, params);
                  }),
                  expected);
    }

    // From here on the base class answers false instead of raising, even with a null owner. This
    // differs from TDatabaseItem, whose own delete, read and write calls are refused with an
    // exception.
    EXPECT_FALSE(base.DeleteFromDatabase(nullptr, 1, nullptr));
    EXPECT_FALSE(base.DeleteFromDatabase(nullptr, 1, QStringLiteral("g"), nullptr));
    EXPECT_FALSE(base.DeleteFromDatabase(1, QStringLiteral("g"), nullptr));
    EXPECT_FALSE(base.DeleteFromDatabase(1, QStringLiteral("T"), QStringLiteral("TH"), nullptr));
    EXPECT_FALSE(base.DeleteFromDatabase(1, QStringLiteral("T"), QStringLiteral("TH"), resultIndex, "g", nullptr));
    EXPECT_FALSE(base.ReadFromDatabase(nullptr, 1));
    EXPECT_FALSE(base.ReadFromDatabase(nullptr, params));
    EXPECT_FALSE(base.ReadItemsFromDatabase(nullptr, 1));
    EXPECT_FALSE(base.ReadBaseFromDatabase(nullptr, 1));
    EXPECT_FALSE(base.RunProc(1, nullptr, params));
    EXPECT_FALSE(base.WriteToDatabaseSQL(nullptr));
    EXPECT_FALSE(base.WriteToDatabaseSQL(nullptr, resultIndex, "g", nullptr));
    EXPECT_FALSE(base.WriteToDatabase(nullptr, params));
    EXPECT_FALSE(base.WriteToDatabase(nullptr, resultIndex, "g"));
    EXPECT_FALSE(base.WriteToDatabase(nullptr, resultIndex, "g", params));
    // The odd one among the user operations: it answers false where UserEdit, UserShowProperty,
    // UserShowHistory and UserChoice raise.
    EXPECT_FALSE(base.UserShowDuplicate(nullptr, 0, 0, params));
}

TEST(PersistenceOperations, ActionsDefaultsAndDataModuleFallback)
{
    TDBActions actions;
    EXPECT_EQ(actions.Tag(), 1);
    EXPECT_EQ(actions.TransResult(), 0);
    EXPECT_TRUE(actions.TransValueSet().isEmpty());
    // Null because neither the object nor the global setting has a module yet.
    EXPECT_EQ(actions.dmMain(), nullptr);

    // The two ints only supply distinct addresses to pose as data modules. The pointers are
    // compared and must not be dereferenced.
    int global = 0;
    int own = 0;
    auto *globalModule = reinterpret_cast<TdmMain *>(&global);
    SetGlobaldmMain(globalModule);
    EXPECT_EQ(actions.dmMain(), globalModule);
    // A module set on the object itself wins over the global one, which is still set at this
    // point.
    actions.SetdmMain(reinterpret_cast<TdmMain *>(&own));
    EXPECT_EQ(actions.dmMain(), reinterpret_cast<TdmMain *>(&own));
    // The global setting outlives this test and would otherwise keep the address of a local
    // variable.
    SetGlobaldmMain(nullptr);

    QList<int> progress;
    actions.ChangeProgress(1, 2); // no handler: nothing happens
    // Current and maximum are appended as two entries, so one call with 3 and 10 gives the list 3,
    // 10. The earlier call without a handler must have left nothing behind.
    actions.SetOnChangeProgress([&progress](int aCurrent, int aMax) { progress << aCurrent << aMax; });
    actions.ChangeProgress(3, 10);
    EXPECT_EQ(progress, QList<int>({3, 10}));
}

TEST(PersistenceOperations, OwnerValuesAndStoredProcNames)
{
    TDBTransActions loose;
    // Without an owner the id is -1, which differs from the 0 of an unsaved item.
    EXPECT_EQ(loose.Owner_ID(), -1);
    EXPECT_EQ(loose.StrOwner_ID(), "-1");
    EXPECT_TRUE(loose.TransOwnerValueSet().isEmpty());

    auto parent = Create<TForwardingItem>();
    // Set on the parent's actions, because TransOwnerValueSet looks there: from the actions to
    // their owner place, then to its parent.
    parent->Actions()->SetTransValueSet(QStringLiteral("nadrzędny"));
    auto place = Create<TPlace>(parent.get());
    place->SetId(7);
    TDBTransActions actions(place.get(), QStringLiteral("PLAN"), QStringLiteral("Place"));
    EXPECT_EQ(actions.Prefix(), "PLAN");
    EXPECT_EQ(actions.BaseTableName(), "Place");
    EXPECT_EQ(actions.StrOwner_ID(), "7");
    EXPECT_EQ(actions.TransOwnerValueSet(), QStringLiteral("nadrzędny"));
    // The second argument chooses the procedure: 0 gives Insert and 7 gives Update. The prefix is
    // the one passed in, with its underscore, and not Prefix(), which is plain "PLAN".
    EXPECT_EQ(actions.WriteStoredProcName(QStringLiteral("PLAN_"), 0), "PLAN_Place_Insert");
    EXPECT_EQ(actions.WriteStoredProcName(QStringLiteral("PLAN_"), 7), "PLAN_Place_Update");

    EXPECT_FALSE(actions.ReadDatabaseItemsFromDatabase(nullptr, nullptr));
    EXPECT_TRUE(TDBTransActions::TransSimpleScript("x", "g", nullptr));
    // The first value is negated: false means save and true means do not save. An empty array
    // counts as save.
    EXPECT_TRUE(TDBTransActions::GetSaveToDatabaseFromVP({Variant(false)}));
    EXPECT_FALSE(TDBTransActions::GetSaveToDatabaseFromVP({Variant(true)}));
    EXPECT_TRUE(TDBTransActions::GetSaveToDatabaseFromVP({}));
}

TEST(PersistenceOperations, ResolveErrorMatchesPatternLists)
{
    // After the first entry the list holds pairs of patterns and the text to show. Patterns are
    // separated by semicolons and one match is enough, unless the entry starts with "&", which
    // asks for all of them.
    const QStringList pairs{"ignored", "duplicate;unique", "Taki wpis już istnieje", "&foreign;key",
                            "Wpis jest w użyciu"};
    const struct
    {
        // Matching ignores case, so "UNIQUE" meets the pattern "unique". A text that no entry
        // matches comes back unchanged.
        const char *Server;
        const char *Expected;
    } cases[] = {
        {"Violation of UNIQUE KEY constraint", "Taki wpis już istnieje"},
        {"Cannot insert DUPLICATE row", "Taki wpis już istnieje"},
        {"The DELETE conflicted with the FOREIGN KEY constraint", "Wpis jest w użyciu"},
        {"foreign table", "foreign table"}, // "&" needs every pattern
        {"deadlock", "deadlock"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TDBActions::ResolveError(QString::fromUtf8(c.Server), pairs, 1), QString::fromUtf8(c.Expected))
            << c.Server;
    // Pairs start where the caller says: "ignored" is no pattern list.
    EXPECT_EQ(TDBActions::ResolveError("ignored", pairs, 1), "ignored");
}
