/*
 * Runs start-up and shutdown of the process-wide objects on params files in a temporary folder and
 * checks what the global accessors answer in between. WriteParams has to come before Start, which
 * reads the file, and FinalizeGlobals drops the globals so that a test can start again. Start-up
 * creates users, companies and places from whatever the class registry holds at that moment, so
 * tests that need particular classes register them first. The company class passes its server
 * calls to functions held in one static object, which a test must clear before its captured locals
 * go.
 */
#include "core/dictionaries/BasicParam.h"
#include "core/lpc/LPCParameterClasses.h"
#include "core/objects/ClassRegistry.h"
#include "core/objects/CompanyBase.h"
#include "core/objects/DatabaseItemList.h"
#include "core/app/Globals.h"
#include "core/users/OwnerCompanyUnit.h"
#include "core/config/VQParams.h"
#include "core/config/XniFile.h"
#include "core/users/Users.h"
#include "platform/seam/Seam.h"
#include "tests/support/RecordingUserMessages.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// A user class registered under "TUser" with the strings of the users module's own, which hold
// the login and password.
namespace globals_test {
class TUser : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TUser)

protected:
    TUser() = default;
    // The length comes from the global TUser, since the tests use that class's indexes on this
    // object.
    void InitPropertyArrays() override { SetPropertyArrayLength(diptString, ::TUser::strCount); }
};
IMPLEMENT_PERSISTENT_CLASS(TUser, TDatabaseItem, "GlobalsTest")

// The full company and place classes as later modules register them under the placeholders' names.
// Its lookups and reads are answered by the test through Server.
class TCompany : public ::TCompanyBase
{
    DECLARE_PERSISTENT_CLASS(TCompany)

public:
    struct TServer
    {
        std::function<QString(const QString &aName, const QString &aParams)> StoredFunc;
        std::function<bool(TCompany &aCompany, int aId)> Read;
    };
    // One object for the whole process, created on first use. What a test puts in stays until it
    // is reset, also for companies created later.
    static TServer &Server()
    {
        static TServer server;
        return server;
    }

    QString LookupCompanyName(int aID, TdmMain *) override
    {
        // Without a function the name is empty, as for a company that is not found. With one, id
        // 77 is passed as "@Id=77".
        return Server().StoredFunc ? Server().StoredFunc("dbo.ADMIN_CompanyNameFromId", QString("@Id=%1").arg(aID))
                                   : QString();
    }
    int LookupIdFromCompanyCode(const QString &aCode, TdmMain *, int aType) override
    {
        if (!Server().StoredFunc)
            return 0;
        // Text that is not a number becomes 0 through toInt, the same answer as for an unknown
        // code.
        return Server()
            .StoredFunc("dbo.ADMIN_CompanyIdFromCompanyCode",
                        QString("@CompanyCode=%1\r\n@CompanyTypeId=%2").arg(aCode).arg(aType))
            .toInt();
    }
    using TCompanyBase::ReadFromDatabase;
    // Fails if no reader is set; otherwise the reader fills this very object and decides the
    // result.
    bool ReadFromDatabase(int aId) override { return Server().Read && Server().Read(*this, aId); }

protected:
    TCompany() = default;
};
IMPLEMENT_PERSISTENT_CLASS(TCompany, ::TCompanyBase, "GlobalsTest")

class TPlace : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TPlace)

protected:
    TPlace() = default;
};
IMPLEMENT_PERSISTENT_CLASS(TPlace, TDatabaseItem, "GlobalsTest")
} // namespace globals_test
using TGlobalsTestUser = globals_test::TUser;

// Registers aClass for the guard's lifetime, then puts back what the registry held under its name.
class TClassRegistration
{
public:
    // The previous class is looked up in the initialiser, before the body registers the new one
    // under the same name; afterwards it could no longer be found.
    explicit TClassRegistration(const TMetaClass &aClass) : FClass(aClass), FPrevious(GetClass(aClass.ClassName()))
    {
        RegisterClass(FClass);
    }
    ~TClassRegistration()
    {
        // The guard's class leaves before the previous one returns, because both go by the same
        // name. If there was none, the name ends up unregistered.
        UnRegisterClass(FClass);
        if (FPrevious)
            RegisterClass(*FPrevious);
    }
    // A copy would unregister the class a second time and end the registration early.
    TClassRegistration(const TClassRegistration &) = delete;
    TClassRegistration &operator=(const TClassRegistration &) = delete;

private:
    // Held by reference, so the class description must outlive the guard; the tests pass the
    // result of StaticClass.
    const TMetaClass &FClass;
    const TMetaClass *FPrevious;
};

class GlobalsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both folders exist but hold no params file, which is the state the first test relies on.
        QDir(FDir.path()).mkpath("prog");
        QDir(FDir.path()).mkpath("appdata");
    }
    void TearDown() override
    {
        // Several tests have already finalized by themselves, so this must also work a second
        // time.
        FinalizeGlobals();
        FreeOwnerCompany();
    }
    QString Dir(const char *aName) const { return FDir.filePath(aName); }
    void WriteParams(const char *aFolder, const QList<std::pair<QString, QString>> &aValues)
    {
        TXniFile xni(QDir(Dir(aFolder)).filePath("params.xni"), XniFileKey());
        // Keys are "section/name": "Connection/URL" gives section "Connection" and name "URL".
        // Further slashes would stay in the name.
        for (const auto &[key, value] : aValues)
            xni.WriteString(key.section('/', 0, 0), key.section('/', 1), value);
        xni.UpdateFile();
    }
    TGlobalsStartup Start() { return InitializeGlobals(Dir("prog"), Dir("appdata")); }

    QTemporaryDir FDir;
    TRecordingUserMessages FMessages;
};

} // namespace

// Start-up stops at the missing file, before any global object is created, so the accessors answer
// null.
TEST_F(GlobalsTest, MissingParamsFileShowsTheMessageAndCreatesNothing)
{
    EXPECT_EQ(Start(), TGlobalsStartup::ParamsFileMissing);
    EXPECT_EQ(FMessages.Errors, QStringList({"Brak pliku parametrów!"}));
    EXPECT_EQ(CurrentUser(), nullptr);
    EXPECT_EQ(AppParams(), nullptr);
    EXPECT_EQ(CompanyList(), nullptr);
    EXPECT_EQ(PrintOutLayoutStream(), nullptr);
}

TEST_F(GlobalsTest, ServerUrlFromParams)
{
    const QString base = "http://srv:8080/isapissl/GMINA/VQISAPI";
    struct Case
    {
        QString Pattern;
        QString Expected;
    };
    const std::vector<Case> cases = {
        {base + "%s.dll/datasnap/vq/THttpTessaria/", base + "225.dll/datasnap/vq/THttpTessaria/"},
        {base + "%%s.dll/", base + "225.dll/"},            // the second pass formats it
        {"http://srv/a%20b/%s/", "http://srv/a%20b/225/"}, // other % sequences stay
        {"http://srv/fixed/", "http://srv/fixed/"},        // no "%s" to fill: unchanged
        {"http://srv/%s/%s/", DefaultServerBaseURL()},     // rejected: the default stays
        {"", DefaultServerBaseURL()},                      // no URL: the default
    };
    // Each pattern overwrites the one before it in the same file, so every round needs its own
    // start and shutdown.
    for (const Case &c : cases) {
        WriteParams("prog", {{"Connection/URL", c.Pattern}});
        ASSERT_EQ(Start(), TGlobalsStartup::Started);
        EXPECT_EQ(ServerBaseURL(), c.Expected) << c.Pattern.toStdString();
        FinalizeGlobals();
        // Shutdown leaves the address empty; it does not go back to the default.
        EXPECT_EQ(ServerBaseURL(), QString());
    }
    EXPECT_TRUE(DefaultServerBaseURL().startsWith("http://127.0.0.1:8211/"));
    EXPECT_TRUE(FMessages.Errors.isEmpty());
}

TEST_F(GlobalsTest, CompanyCodeComesFromTheAppDataCopyOnlyWhenTheProgramFileLacksIt)
{
    // At first the code exists in the appdata file alone, and the program file has just the URL.
    WriteParams("appdata", {{"User/CompanyCode", "FROM-APPDATA"}});
    WriteParams("prog", {{"Connection/URL", "http://x/"}});
    ASSERT_EQ(Start(), TGlobalsStartup::Started);
    EXPECT_EQ(CompanyCode(), "FROM-APPDATA");
    FinalizeGlobals();

    // Now both files have a code and the program's wins. The URL written earlier is still expected
    // below, so writing one value keeps the others in the file.
    WriteParams("prog", {{"User/CompanyCode", "FROM-PROGRAM"}});
    ASSERT_EQ(Start(), TGlobalsStartup::Started);
    EXPECT_EQ(CompanyCode(), "FROM-PROGRAM");
    EXPECT_EQ(ServerBaseURL(), "http://x/");
}

// The file exists, so start-up goes on without a message, but plain text cannot be deciphered and
// its URL must not be taken over.
TEST_F(GlobalsTest, AnUndecipherableParamsFileKeepsTheDefaults)
{
    QFile plain(QDir(Dir("prog")).filePath("params.xni"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("[Connection]\r\nURL=http://plain/\r\n");
    plain.close();
    ASSERT_EQ(Start(), TGlobalsStartup::Started);
    EXPECT_EQ(ServerBaseURL(), DefaultServerBaseURL());
    EXPECT_EQ(CompanyCode(), QString());
    EXPECT_TRUE(FMessages.Errors.isEmpty());
}

TEST_F(GlobalsTest, StartUpCreatesTheGlobalObjects)
{
    // The users module's own class, once it is linked in and registered, serves as well.
    const bool ownUserClass = GetClass("TUser") == nullptr;
    // Registered for the start alone, and only if the name is free, so that a real class is never
    // displaced. The user already created stays in use after the class is unregistered.
    if (ownUserClass)
        RegisterClass(TGlobalsTestUser::StaticClass());
    WriteParams("prog", {{"User/CompanyCode", "C"}});
    ASSERT_EQ(Start(), TGlobalsStartup::Started);
    if (ownUserClass)
        UnRegisterClass(TGlobalsTestUser::StaticClass());

    ASSERT_NE(CurrentUser(), nullptr);
    EXPECT_EQ(CurrentUser()->ClassName(), "TUser");
    // Id 0 means that nobody is logged in yet; login and password are nevertheless read straight
    // from this object.
    EXPECT_EQ(CurrentUser()->Id(), 0);
    CurrentUser()->SetStringProperty(::TUser::strLogin, "jan");
    CurrentUser()->SetStringProperty(::TUser::strPassword, "haslo");
    EXPECT_EQ(CurrentUserLogin(), "jan");
    EXPECT_EQ(CurrentUserPassword(), "haslo");

    ASSERT_NE(AppParams(), nullptr);
    EXPECT_EQ(AppParams()->Id(), 9);
    EXPECT_TRUE(AppParams()->UseHistory());
    EXPECT_EQ(AppParams()->AutoLogoffAfterSeconds(), 600);
    EXPECT_EQ(AppParams()->CompanyCode(), QString()); // never loaded

    ASSERT_EQ(CompanyList()->Count(), 3);
    // The owner company is the last of the three slots.
    EXPECT_EQ(GetOwnerCompanySlot(), CompanyList()->Items(2));
    ASSERT_EQ(PlaceList()->Count(), 1);
    // Until the territory registers its place class, the slot holds a plain data item.
    EXPECT_EQ(GetGlobalPlace()->ClassName(), "TDatabaseItem");
    EXPECT_TRUE(DriverDocTypeManagers()->IsEmpty());
    EXPECT_TRUE(BasicParamCache()->IsEmpty());
    EXPECT_TRUE(LPCParameterCache()->IsEmpty());
    EXPECT_TRUE(FloatingPanels()->empty());
    EXPECT_TRUE(PrintOutLayoutStream()->isEmpty() && PrintOutLayoutMasterStream()->isEmpty() &&
                PrintOutPictureStream()->isEmpty());
    EXPECT_FALSE(ApplicationTerminating());

    PlaceList()->Clear();
    // With the list empty there is no slot to return, and the accessor throws instead of answering
    // null.
    EXPECT_THROW(GetGlobalPlace(), EListError);
    CreatePlaceList();
    EXPECT_EQ(PlaceList()->Count(), 1);

    QObject mainForm;
    // The form is a local object, so shutdown has to drop the reference before it goes out of
    // scope.
    SetMainFormRef(&mainForm);
    SetWebPortalURL("http://portal/");
    FinalizeGlobals();
    EXPECT_EQ(CurrentUser(), nullptr);
    EXPECT_EQ(MainFormRef(), nullptr);
    EXPECT_EQ(WebPortalURL(), QString());
    EXPECT_EQ(CompanyCode(), QString());
    // Shutdown also removes the company list, so the slot cannot be reached any more.
    EXPECT_THROW(GetOwnerCompanySlot(), EListError);
}

TEST_F(GlobalsTest, CompaniesAndPlaceAreOfTheRegisteredClasses)
{
    WriteParams("prog", {{"User/CompanyCode", "C"}});
    {
        // The block ends both registrations right after start-up. The objects made meanwhile keep
        // their classes, as the checks after the block show.
        const TClassRegistration company(globals_test::TCompany::StaticClass());
        const TClassRegistration place(globals_test::TPlace::StaticClass());
        ASSERT_EQ(Start(), TGlobalsStartup::Started);
    }
    ASSERT_EQ(CompanyList()->Count(), 3);
    for (TDatabaseItem *company : *CompanyList())
        EXPECT_NE(dynamic_cast<globals_test::TCompany *>(company), nullptr);
    EXPECT_NE(dynamic_cast<globals_test::TPlace *>(GetGlobalPlace()), nullptr);

    // Once the full classes are gone, the placeholders serve again.
    CreateCompanyList();
    // Creating the lists again looks the classes up anew, so now the earlier classes are used.
    CreatePlaceList();
    EXPECT_EQ(dynamic_cast<globals_test::TCompany *>(GetOwnerCompanySlot()), nullptr);
    EXPECT_EQ(dynamic_cast<globals_test::TPlace *>(GetGlobalPlace()), nullptr);
    // The placeholder is still a company by its base class, so code that relies on TCompanyBase
    // works with it.
    EXPECT_TRUE(GetOwnerCompanySlot()->ClassType().InheritsFrom(TCompanyBase::StaticClass()));
}

TEST_F(GlobalsTest, PlacesAreFoundByIdWhateverHappensToTheList)
{
    WriteParams("prog", {{"User/CompanyCode", "C"}});
    ASSERT_EQ(Start(), TGlobalsStartup::Started);
    // The list takes ownership; the returned pointer is valid only as long as the place stays in
    // the list.
    const auto add = [](int aId) {
        std::unique_ptr<TDatabaseItem> place = Create<TDatabaseItem>();
        place->SetId(aId);
        TDatabaseItem *added = place.get();
        PlaceList()->Add(std::move(place));
        return added;
    };
    // The global place has id 0 and sits first in the list, so the places added below start at
    // index 1.
    EXPECT_EQ(FindPlaceById(0), GetGlobalPlace());
    TDatabaseItem *first = add(5);
    add(9);
    EXPECT_EQ(FindPlaceById(5), first);
    EXPECT_EQ(FindPlaceById(7), nullptr);
    // Changed behind the index: removed, replaced by as many others, re-created.
    PlaceList()->Delete(1);
    // The ids were 0, 5, 9; removing index 1 and adding 7 gives 0, 9, 7. The count is three again,
    // so a lookup that compared counts alone would miss the change.
    TDatabaseItem *seven = add(7);
    EXPECT_EQ(FindPlaceById(5), nullptr);
    EXPECT_EQ(FindPlaceById(7), seven);
    EXPECT_EQ(FindPlaceById(9)->Id(), 9);
    CreatePlaceList();
    // The new list holds just the global place, and the places added before are gone with the old
    // one.
    EXPECT_EQ(FindPlaceById(9), nullptr);
    EXPECT_EQ(FindPlaceById(0), GetGlobalPlace());
    FinalizeGlobals();
    // After shutdown the search answers null, unlike GetGlobalPlace, which throws on an empty
    // list.
    EXPECT_EQ(FindPlaceById(0), nullptr);
}

TEST_F(GlobalsTest, UserCacheKeepsOneCopyPerId)
{
    WriteParams("prog", {{"User/CompanyCode", "C"}});
    ASSERT_EQ(Start(), TGlobalsStartup::Started);
    const std::unique_ptr<TGlobalsTestUser> user = Create<TGlobalsTestUser>();
    CacheUser(user.get()); // Id 0: ignored
    EXPECT_EQ(GetCachedUser(0), nullptr);
    user->SetId(5);
    user->SetStringProperty(::TUser::strLogin, "first");
    CacheUser(user.get());
    TDatabaseItem *cached = GetCachedUser(5);
    ASSERT_NE(cached, nullptr);
    // The cache keeps a copy, so the caller still owns its user and may change or free it.
    EXPECT_NE(cached, user.get());
    user->SetStringProperty(::TUser::strLogin, "second");
    CacheUser(user.get());
    // Caching the same id again updates the existing copy in place, so a pointer fetched earlier
    // stays valid and shows the new login.
    EXPECT_EQ(GetCachedUser(5), cached);
    EXPECT_EQ(cached->GetStringProperty(::TUser::strLogin), "second");
    EXPECT_EQ(GetCachedUser(6), nullptr);
    FinalizeGlobals();
    EXPECT_EQ(GetCachedUser(5), nullptr);
    CacheUser(user.get()); // no cache: nothing happens
}

TEST_F(GlobalsTest, SessionLimitLogoutOnlyForALoggedInUserWithAMainWindow)
{
    WriteParams("prog", {{"User/CompanyCode", "C"}});
    ASSERT_EQ(Start(), TGlobalsStartup::Started);
    QStringList calls;
    // The handlers are set for this test's duration. They write to calls, which is declared
    // earlier and so outlives the guard.
    const TSeamGuard<TSessionLimitHandlers> handlers(&SetSessionLimitHandlers,
                                                     {[&] { calls << "forget"; }, [&] { calls << "logout"; }});
    QObject mainForm;
    SetMainFormRef(&mainForm);

    // Starts as true, so the false below must have been written by the call.
    bool retry = true;
    SessionLimitLogout(retry); // nobody logged in
    EXPECT_FALSE(retry);
    EXPECT_TRUE(FMessages.Errors.isEmpty());
    EXPECT_TRUE(calls.isEmpty());

    CurrentUser()->SetId(12);
    SetMainFormRef(nullptr);
    SessionLimitLogout(retry); // no main window
    EXPECT_FALSE(retry);

    SetMainFormRef(&mainForm);
    SessionLimitLogout(retry);
    // With a user and a main window the message is shown once, the session is forgotten before the
    // logout, and the caller is told to retry.
    EXPECT_TRUE(retry);
    EXPECT_EQ(FMessages.Errors, QStringList({"Wyczerpany limit sesji!"}));
    EXPECT_EQ(calls, QStringList({"forget", "logout"}));
}

// No provider, the Unix epoch, a negative value and an exception all end as the zero date; the
// exception does not reach the caller. A plausible value such as 45000.25 passes unchanged.
TEST_F(GlobalsTest, ServerDateTimeIsZeroOnAnyFailure)
{
    EXPECT_EQ(GetServerDateTime(), TDateTime());
    SetServerDateTimeProvider([] { return TDateTime::FromUnixMSec(0); });
    EXPECT_EQ(GetServerDateTime(), TDateTime());
    SetServerDateTimeProvider([] { return TDateTime(-3.0); });
    EXPECT_EQ(GetServerDateTime(), TDateTime());
    SetServerDateTimeProvider([]() -> TDateTime { throw Exception("down"); });
    EXPECT_EQ(GetServerDateTime(), TDateTime());
    SetServerDateTimeProvider([] { return TDateTime(45000.25); });
    EXPECT_EQ(GetServerDateTime(), TDateTime(45000.25));
}

TEST_F(GlobalsTest, OwnerCompanyIsResolvedOncePerThread)
{
    WriteParams("prog", {{"User/CompanyCode", "GMINA"}});
    QStringList calls;
    int knownId = 0;
    std::mutex callsLock;
    auto &server = globals_test::TCompany::Server();
    // Works as a scope guard: its deleter empties the static functions at the end of the test.
    // Being declared after the captured locals, it is destroyed before them, so no function is
    // left pointing at dead variables.
    const std::unique_ptr<void, void (*)(void *)> forget(&server,
                                                         [](void *) { globals_test::TCompany::Server() = {}; });
    server.StoredFunc = [&](const QString &name, const QString &params) {
        // The second thread at the end also comes through here, so the list of calls needs the
        // lock.
        const std::lock_guard guard(callsLock);
        calls << name + "(" + params + ")";
        if (name.endsWith("ADMIN_CompanyIdFromCompanyCode"))
            return knownId == 0 ? QString("not a number") : QString::number(knownId);
        return QString("Gmina Testowa");
    };
    // Sets the id on the company as a real read would; the owner company counts as loaded once its
    // id matches.
    server.Read = [&](globals_test::TCompany &company, int id) {
        calls << QString("read %1").arg(id);
        company.SetId(id);
        return true;
    };
    // The owner company's lookups and read are the registered company class's.
    const TClassRegistration company(globals_test::TCompany::StaticClass());
    ASSERT_EQ(Start(), TGlobalsStartup::Started);

    // "not a number" turns into 0, and a 0 is not remembered.
    EXPECT_EQ(OwnerCompanyID(), 0); // unknown code: asked again next time
    knownId = 77;
    EXPECT_EQ(OwnerCompanyID(), 77);
    EXPECT_EQ(OwnerCompanyID(), 77);
    // Three questions but two lookups: the first got 0, the second got 77, and the third was
    // answered from what the thread had kept.
    EXPECT_EQ(calls.count("dbo.ADMIN_CompanyIdFromCompanyCode(@CompanyCode=GMINA\r\n@CompanyTypeId=0)"), 2);
    EXPECT_EQ(OwnerCompanyName(), "Gmina Testowa");
    EXPECT_TRUE(calls.contains("dbo.ADMIN_CompanyNameFromId(@Id=77)"));

    EXPECT_EQ(GetOwnerCompanyLoaded()->Id(), 77);
    EXPECT_EQ(GetOwnerCompanyLoaded(), GetOwnerCompanySlot());
    EXPECT_EQ(calls.count("read 77"), 1); // the second call found the id already in place
    EXPECT_EQ(GetOwnerCompany(), GetOwnerCompany());

    int otherThreadId = -1;
    // This thread has 77 already and must not notice the new answer; a new thread has nothing kept
    // and asks for itself.
    knownId = 78;
    // Joined in the same statement, so the result is complete before it is read.
    std::thread([&] { otherThreadId = GetOwnerCompanyID(); }).join();
    EXPECT_EQ(otherThreadId, 78);
    EXPECT_EQ(OwnerCompanyID(), 77);
}

TEST(FormatServerURL, OnePass)
{
    // Exactly one "%s" can be filled. "%%s" shrinks to "%s" and is not filled in the same pass,
    // other percent signs stay even at the end of the text, and a second "%s" gives no result at
    // all.
    EXPECT_EQ(FormatServerURL("a%sb", "225"), QString("a225b"));
    EXPECT_EQ(FormatServerURL("a%%sb", "225"), QString("a%sb"));
    EXPECT_EQ(FormatServerURL("%20%d%", "225"), QString("%20%d%"));
    EXPECT_EQ(FormatServerURL("%s%s", "225"), std::nullopt);
}
