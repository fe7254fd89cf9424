// Users, groups and privileges: the object rules, the log-on, and their persistence against the
// server over real sockets.
#include "core/objects/ItemScreens.h"
#include "core/users/DBClassesUsersHelper.h"
#include "core/users/ModuleCatalogue.h"
#include "core/users/UsersObjectFromJSON.h"
#include "platform/http/HttpSession.h"
#include "platform/strings/StringList.h"
#include "platform/seam/Seam.h"
#include "tests/support/DataModuleFixture.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using server::Fault;

// Returns ownership, so the result can go straight into a list's Add. Owner type and owner id stay
// as Create left them; the group test below checks that a read fills them in.
std::unique_ptr<TPrivilege> Privilege(int aTag, bool aEnabled, bool aReadOnly = false)
{
    std::unique_ptr<TPrivilege> privilege = Create<TPrivilege>();
    privilege->SetPrivilegeTag(aTag);
    privilege->SetEnabled(aEnabled);
    privilege->SetReadOnly(aReadOnly);
    return privilege;
}

class Users : public ::testing::Test, public TDataModuleFixture
{
protected:
    // googletest builds a new fixture for each test, so the demo accounts are seeded afresh before
    // every body, and a password changed in one test does not carry over through the fixture.
    Users() { SeedDemo(); }
    // The catalogue is set through a free function and would outlive the fixture. Emptying it
    // keeps one loaded by LoadCatalogue from reaching a later test, which may count on starting
    // without a catalogue.
    ~Users() override { SetModuleCatalogue({}); }

    // Logs aLogin on as the current user; the refusal in aMessage.
    bool LogOn(const QString &aLogin, const QString &aPassword, QString &aMessage)
    {
        TUser *user = CurrentTUser();
        // The same current user object serves each log-on of a test, so values of the previous
        // account are dropped before the new login is set.
        user->Clear();
        user->SetLogin(aLogin);
        return user->Logon(aPassword, aMessage);
    }
    // Has to return void because ASSERT_TRUE is used inside. A failed load therefore ends just
    // this helper, and the calling test runs on with the failure recorded.
    void LoadCatalogue()
    {
        ASSERT_TRUE(LoadModuleCatalogue());
        // Emptied before the build, so that the list holds only the entries made from the
        // catalogue loaded just now.
        DataModule->Privileges().Clear();
        BuildGroupPrivileges(DataModule->Privileges(), -1);
    }
};

// ActionEnabled answers with the flag of the first privilege that has the tag. For 43003 that is
// the disabled entry, so the result is false although an enabled one follows. Tags the user lacks,
// here 120 and 0, count as disabled.
TEST(UserPrivileges, ActionEnabledTable)
{
    // These plain TEST cases have no fixture behind them, so the classes are registered here
    // before Create is used.
    RegisterUsersClasses();
    std::unique_ptr<TUser> user = Create<TUser>();
    user->Privileges().Add(Privilege(43001, true));
    user->Privileges().Add(Privilege(43002, false));
    user->Privileges().Add(Privilege(43003, false));
    user->Privileges().Add(Privilege(43003, true)); // a second one of the same tag is never asked
    const std::pair<int, bool> cases[] = {{43001, true}, {43002, false}, {43003, false}, {120, false}, {0, false}};
    for (const auto &[tag, enabled] : cases)
        EXPECT_EQ(user->ActionEnabled(tag), enabled) << tag;
    // Index 2 is the first of the two 43003 entries. The lookup returns the list's own object, not
    // a copy, and null for a tag that is absent.
    EXPECT_EQ(user->FindPrivilage(43003), user->Privileges().Items(2));
    EXPECT_EQ(user->FindPrivilage(1), nullptr);
}

TEST(UserPrivileges, EqualityIgnoresOrderButNotFlags)
{
    RegisterUsersClasses();
    TDatabaseItemList a;
    TDatabaseItemList b;
    EXPECT_TRUE(TPrivilege::PrivilegesIsEqual(a, b));
    a.Add(Privilege(1, true));
    a.Add(Privilege(2, false, true));
    b.Add(Privilege(2, false, true));
    b.Add(Privilege(1, true));
    EXPECT_TRUE(TPrivilege::PrivilegesIsEqual(a, b));
    // b was filled in reverse order, so its item 0 is tag 2. Only the read-only flag differs now,
    // and that alone makes the lists unequal.
    static_cast<TPrivilege *>(b.Items(0))->SetReadOnly(false);
    EXPECT_FALSE(TPrivilege::PrivilegesIsEqual(a, b));
    static_cast<TPrivilege *>(b.Items(0))->SetReadOnly(true);
    // b now has three entries against two. The extra one is disabled, yet a missing tag is not
    // equal to a disabled one. Both argument orders are tried, because a comparison that walked
    // only its shorter first list would find every entry matched.
    b.Add(Privilege(3, false));
    EXPECT_FALSE(TPrivilege::PrivilegesIsEqual(a, b));
    EXPECT_FALSE(TPrivilege::PrivilegesIsEqual(b, a));

    TDatabaseItemList copy;
    copy.Add(Privilege(99, true));
    // The source comes first and the target second. The target's old entry 99 has to vanish, hence
    // the count of 2, and the entries are new objects, so changing one list later leaves the other
    // alone.
    TPrivilege::AssignPrivilegeList(a, copy);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_NE(copy.Items(0), a.Items(0));
    EXPECT_TRUE(TPrivilege::PrivilegesIsEqual(a, copy));
}

TEST(UserPrivileges, OwnerTypeKeepsSevenBitsAndLimitsCutTexts)
{
    RegisterUsersClasses();
    std::unique_ptr<TPrivilege> privilege = Create<TPrivilege>();
    // 0x81 is binary 1000 0001. The top bit is dropped and the lower seven give 1.
    privilege->SetOwnerType(0x81);
    EXPECT_EQ(privilege->GetIntegerProperty(TPrivilege::intOwnerType), 1);
    std::unique_ptr<TUser> user = Create<TUser>();
    // Sixty characters go in and fifty remain; the setter cuts the text without reporting it.
    user->SetName(QString(60, QLatin1Char('x')));
    EXPECT_EQ(user->Name().size(), 50);
}

TEST(UserCredentials, AreReadFromTheLoginAndPasswordOfAnyUserObject)
{
    RegisterUsersClasses();
    std::unique_ptr<TUser> user = Create<TUser>();
    user->SetLogin(QStringLiteral("jan"));
    user->SetPassword(QStringLiteral("tajne"));
    user->SetName(QStringLiteral("Jan Kowalski"));
    EXPECT_EQ(UserLogin(user.get()), "jan");
    EXPECT_EQ(UserPassword(user.get()), "tajne");

    // Before the users module registers its class the current user is a plain data item.
    const std::unique_ptr<TDatabaseItem> plain = Create<TDatabaseItem>();
    // A plain item has no login or password string yet; the helpers answer with an empty string in
    // that case.
    EXPECT_EQ(UserLogin(plain.get()), QString());
    EXPECT_EQ(UserPassword(plain.get()), QString());
    // A length equal to the index strPassword makes that index the first one past the end. The
    // login slot, which lies lower, exists, while the password slot does not.
    plain->SetPropertyArrayLength(diptString, TUser::strPassword);
    plain->SetStringProperty(TUser::strLogin, QStringLiteral("ewa"));
    EXPECT_EQ(UserLogin(plain.get()), "ewa");
    EXPECT_EQ(UserPassword(plain.get()), QString()) << "one string short of the password";
    EXPECT_EQ(UserLogin(nullptr), QString());
}

// Logon sets the id and keeps the typed password on the user. The later read by that id brings the
// group and the privileges but blanks the password, so code that needs the password has to take it
// before reading.
TEST_F(Users, TheDemoAdministratorLogsOnAndReadsItsPrivileges)
{
    QString message;
    ASSERT_TRUE(LogOn(server::DemoAccount::Login, server::DemoAccount::Password, message));
    TUser *user = CurrentTUser();
    EXPECT_GT(user->Id(), 0);
    EXPECT_EQ(user->Password(), server::DemoAccount::Password);
    EXPECT_FALSE(SessionPragma().isEmpty());

    ASSERT_TRUE(user->ReadFromDatabase(user->Id()));
    EXPECT_EQ(user->Login(), server::DemoAccount::Login);
    EXPECT_EQ(user->GroupName(), QStringLiteral("Administratorzy"));
    EXPECT_TRUE(user->ActionEnabled(120));
    EXPECT_TRUE(user->ActionEnabled(43022));
    EXPECT_EQ(user->Password(), QString()) << "the server never sends a password back";
}

TEST_F(Users, EveryLogOnCarriesBasicCredentialsEvenAfterAnEarlierSession)
{
    QString message;
    ASSERT_TRUE(LogOn(server::DemoAccount::Login, server::DemoAccount::Password, message));
    const QString adminSession = SessionPragma();
    ASSERT_TRUE(LogOn(server::DemoClerk::Login, server::DemoClerk::Password, message));
    // The refused attempt comes last, so the journal holds two log-ons made while a session
    // already existed, one accepted and one rejected.
    EXPECT_FALSE(LogOn(server::DemoAccount::Login, QStringLiteral("zle"), message));

    const QList<server::JournalEntry> logons = Requests("GetCurrentUserId");
    ASSERT_EQ(logons.size(), 3);
    const QByteArray expected[] = {"admin:admin", "urzednik:urzednik", "admin:zle"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(logons[i].hasHeader("Pragma")) << i;
        // The header is the word Basic followed by the base64 form of login:password; admin:admin
        // becomes YWRtaW46YWRtaW4=.
        EXPECT_EQ(logons[i].header("Authorization"), "Basic " + expected[i].toBase64()) << i;
    }
    // The administrator's session must not be in force again after the clerk's log-on and the
    // failed attempt.
    EXPECT_NE(SessionPragma(), adminSession);
}

TEST_F(Users, RefusalsLeaveIdZeroAndThePasswordAlone)
{
    // A known value is planted first, so that a refused Logon which overwrote the password would
    // show up below.
    CurrentTUser()->SetPassword(QStringLiteral("poprzednie"));
    QString message;
    TUser *user = CurrentTUser();
    user->SetLogin(server::DemoAccount::Login);
    EXPECT_FALSE(user->Logon(QStringLiteral("zle"), message));
    EXPECT_EQ(message, QStringLiteral("-2"));
    EXPECT_EQ(user->Id(), 0);
    EXPECT_EQ(user->Password(), QStringLiteral("poprzednie"));

    // Each status maps to its own code in the message: 405 gives -3, 406 gives -4 and 404 gives
    // -5. A 200 answer can refuse too: when its body is text instead of an id, that text becomes
    // the message.
    const std::pair<Fault, const char *> faults[] = {
        {Fault::respond("GET", "GetCurrentUserId", 405, "Method Not Allowed"), "-3"},
        {Fault::respond("GET", "GetCurrentUserId", 406, "Not Acceptable"), "-4"},
        {Fault::respond("GET", "GetCurrentUserId", 404, "Not Found"), "-5"},
        {Fault::respond("GET", "GetCurrentUserId", 200, "OK", "Konto zablokowane"), "Konto zablokowane"},
    };
    for (const auto &[fault, code] : faults) {
        // Nothing clears the faults between rounds, so each one has to be used up by its own
        // log-on for the next code to appear.
        Harness.AddFault(fault);
        // Emptied so that a code left from the round before cannot satisfy the check.
        message.clear();
        EXPECT_FALSE(user->Logon(server::DemoAccount::Password, message));
        EXPECT_EQ(message, QString::fromUtf8(code));
    }
    Harness.Server().stopListening();
    message.clear();
    EXPECT_FALSE(user->Logon(server::DemoAccount::Password, message));
    // With nobody listening there is no status to translate, and the code is -1.
    EXPECT_EQ(message, QStringLiteral("-1"));
    Harness.Server().resumeListening();
}

TEST_F(Users, TheLoginTravelsAsOneEncodedPathSegment)
{
    QString message;
    // No such account exists, so the log-on fails; what counts is the request target it leaves in
    // the journal.
    EXPECT_FALSE(LogOn(QStringLiteral("a/b c?x"), QStringLiteral("p"), message));
    const QList<server::JournalEntry> logons = Requests("GetCurrentUserId");
    ASSERT_EQ(logons.size(), 1);
    // An unencoded slash would split the login into two path segments and a question mark would
    // start the query. They travel as %2F and %3F, the blank as %20.
    EXPECT_TRUE(logons.first().target.endsWith("GetCurrentUserId/a%2Fb%20c%3Fx")) << logons.first().target.constData();
}

TEST_F(Users, AUserSavedWithPrivilegesReadsBackEqual)
{
    QString message;
    ASSERT_TRUE(LogOn(server::DemoAccount::Login, server::DemoAccount::Password, message));
    std::unique_ptr<TUser> user = Create<TUser>();
    user->SetName(QStringLiteral("Zofia Żak"));
    user->SetLogin(QStringLiteral("zzak"));
    user->SetPassword(QStringLiteral("Start123"));
    user->SetEMail(QStringLiteral("zzak@example.org"));
    user->SetEnable(true);
    user->SetValidTo(TDateTime::EncodeDateTime(2030, 12, 31, 0, 0, 0, 0));
    // One entry is enabled and read-only, the other neither, so a flag lost or swapped on the way
    // to the server and back makes the lists differ.
    user->Privileges().Add(Privilege(43001, true, true));
    user->Privileges().Add(Privilege(43002, false));
    ASSERT_TRUE(user->WriteToDatabase());
    // The write stores the id of the new record in the object, and the reads below depend on it.
    ASSERT_GT(user->Id(), 0);

    std::unique_ptr<TUser> read = Create<TUser>();
    ASSERT_TRUE(read->ReadFromDatabase(user->Id()));
    EXPECT_EQ(read->Name(), user->Name());
    EXPECT_EQ(read->Login(), user->Login());
    EXPECT_EQ(read->EMail(), user->EMail());
    EXPECT_EQ(read->ValidTo(), user->ValidTo());
    EXPECT_TRUE(TPrivilege::PrivilegesIsEqual(read->Privileges(), user->Privileges()));

    // The new account logs on with the password it was saved with.
    auto probe = NewUser(QStringLiteral("zzak"), QString());
    EXPECT_TRUE(probe->Logon(QStringLiteral("Start123"), message));
    EXPECT_EQ(probe->Id(), user->Id());

    // An unknown user reads as an empty one; a read that got no answer is a failure. The probe's
    // log-on took the process's session: only the administrator reads other users' records.
    ASSERT_TRUE(LogOn(server::DemoAccount::Login, server::DemoAccount::Password, message));
    // Success with id 0 means no such user, so a caller has to look at the id as well as the
    // result. The object held the saved user before, which shows that its old id is dropped.
    ASSERT_TRUE(read->ReadFromDatabase(9999));
    EXPECT_EQ(read->Id(), 0);
    Harness.Server().stopListening();
    // This id does exist, so false can only come from the lost connection.
    EXPECT_FALSE(read->ReadFromDatabase(user->Id()));
    Harness.Server().resumeListening();
}

TEST_F(Users, WriteFromJsonKeepsThePrivilegesOfTheJson)
{
    QString message;
    ASSERT_TRUE(LogOn(server::DemoAccount::Login, server::DemoAccount::Password, message));
    std::unique_ptr<TUser> source = Create<TUser>();
    source->SetLogin(QStringLiteral("jnowak"));
    source->SetName(QStringLiteral("Jan Nowak"));
    source->Privileges().Add(Privilege(43003, true));
    const QJsonObject json = OwnerWithPrivilegesJson(*source, source->Privileges(), QStringLiteral("User"));

    std::unique_ptr<TUser> target = Create<TUser>();
    // The target's own privilege list is empty at this point. The privilege found by the read
    // below can have come only from the JSON, as the source object is never saved.
    ASSERT_TRUE(target->WriteToDatabaseFromJSON(json));
    std::unique_ptr<TUser> read = Create<TUser>();
    ASSERT_TRUE(read->ReadFromDatabase(target->Id()));
    EXPECT_EQ(read->Login(), QStringLiteral("jnowak"));
    EXPECT_TRUE(read->ActionEnabled(43003));
}

TEST_F(Users, AGroupReadDropsTagsTheCatalogueLacks)
{
    QString message;
    ASSERT_TRUE(LogOn(server::DemoAccount::Login, server::DemoAccount::Password, message));
    std::unique_ptr<TUserGroup> group = Create<TUserGroup>();
    group->SetName(QStringLiteral("Kasa"));
    group->SetEditable(true);
    group->Privileges().Add(Privilege(43001, true, true));
    group->Privileges().Add(Privilege(43002, true, false));
    group->Privileges().Add(Privilege(55555, true)); // no such module
    ASSERT_TRUE(group->WriteToDatabase());

    std::unique_ptr<TUserGroup> read = Create<TUserGroup>();
    ASSERT_TRUE(read->ReadFromDatabase(group->Id()));
    // This read has to come before LoadCatalogue. Group privileges are filtered by the catalogue
    // on reading, whereas the user tests above get theirs back without loading one.
    EXPECT_TRUE(read->Privileges().IsEmpty()) << "an empty catalogue keeps no privilege";

    LoadCatalogue();
    ASSERT_TRUE(read->ReadFromDatabase(group->Id()));
    EXPECT_EQ(read->Name(), QStringLiteral("Kasa"));
    EXPECT_TRUE(read->Editable());
    // Three were saved and two return, 55555 being dropped. That they appear now also shows the
    // earlier empty result came from the reading side, not from a write that lost them.
    ASSERT_EQ(read->Privileges().Count(), 2);
    const auto *first = static_cast<TPrivilege *>(read->Privileges().Items(0));
    const auto *second = static_cast<TPrivilege *>(read->Privileges().Items(1));
    EXPECT_EQ(first->PrivilegeTag(), 43001);
    EXPECT_TRUE(first->ReadOnly());
    EXPECT_FALSE(second->ReadOnly());
    // The owner fields were not set by the test before saving.
    EXPECT_EQ(first->OwnerType(), potGroup);
    EXPECT_EQ(first->OwnerId(), group->Id());
}

TEST_F(Users, GroupsAndUsersList)
{
    QString message;
    ASSERT_TRUE(LogOn(server::DemoAccount::Login, server::DemoAccount::Password, message));
    LoadCatalogue();
    TDatabaseItemList list;
    TUser::AllUsersAndGroups(list, DataModule.get());
    QStringList seen;
    for (const TDatabaseItem *item : list) {
        // Groups and users arrive mixed in one list. A group is noted as name and privilege count,
        // as in G:Urzędnicy/8, and a user as name and group name.
        if (const auto *group = dynamic_cast<const TUserGroup *>(item))
            seen << QStringLiteral("G:") + group->Name() + QLatin1Char('/') +
                        QString::number(group->Privileges().Count());
        else if (const auto *user = dynamic_cast<const TUser *>(item))
            seen << QStringLiteral("U:") + user->Name() + QLatin1Char('/') + user->GroupName();
    }
    EXPECT_TRUE(seen.contains(QStringLiteral("G:Administratorzy/23"))) << seen.join(u',').toStdString();
    EXPECT_TRUE(seen.contains(QStringLiteral("G:Urzędnicy/8"))) << seen.join(u',').toStdString();
    EXPECT_TRUE(seen.contains(QStringLiteral("U:Anna Nowak/Urzędnicy"))) << seen.join(u',').toStdString();

    TStringList groups(true);
    TUserGroup::AllGroupsLight(groups, DataModule.get());
    ASSERT_EQ(groups.Count(), 2);
    EXPECT_FALSE(static_cast<TUserGroup *>(groups.Objects(0))->Editable());
    // The list still holds the two light entries. A count of 2 afterwards means the call replaces
    // the contents instead of appending to them.
    TUserGroup::AllGroups(groups, DataModule.get());
    ASSERT_EQ(groups.Count(), 2);
    EXPECT_EQ(static_cast<TUserGroup *>(groups.Objects(1))->Privileges().Count(), 8);
}

TEST_F(Users, AGroupThatCannotBeReadIsNoEmptyGroup)
{
    QString message;
    ASSERT_TRUE(LogOn(server::DemoAccount::Login, server::DemoAccount::Password, message));
    LoadCatalogue();
    // Every read of one group fails, the lists themselves come: once as an error status, once
    // as a connection the server drops.
    Fault status = Fault::respond("POST", "GetDataSet", 500, "Internal Server Error");
    Fault dropped = Fault::resetAfterBody("POST", "GetDataSet");
    for (Fault *fault : {&status, &dropped}) {
        // Limits the fault to requests whose body names the single-group read; other GetDataSet
        // requests, among them those for the lists, get through.
        fault->bodyContains = R"("ADMIN_UserGroup_Get")";
        fault->times = -1;
    }
    for (const Fault &fault : {status, dropped}) {
        SCOPED_TRACE(static_cast<int>(fault.action));
        // The fault of the round before never runs out, so it has to be removed or it could answer
        // in place of the new one.
        Harness.Server().faults().clear();
        Harness.AddFault(fault);
        Messages.Errors.clear();
        TDatabaseItemList list;
        TUser::AllUsersAndGroups(list, DataModule.get());
        // One unreadable group empties the whole result. Listed without privileges, it could not
        // be told from a group that really has none.
        EXPECT_TRUE(list.IsEmpty());
        // Exactly one message is expected for the whole call.
        EXPECT_EQ(Messages.Errors, QStringList{QStringLiteral("Błąd podczas pobierania danych z serwera!")});

        Messages.Errors.clear();
        TStringList groups(true);
        TUserGroup::AllGroups(groups, DataModule.get());
        EXPECT_EQ(groups.Count(), 0);
        EXPECT_EQ(Messages.Errors, QStringList{QStringLiteral("Błąd podczas pobierania danych z serwera!")});
    }
    Harness.Server().faults().clear();
    TStringList groups(true);
    // The same call succeeds once the faults are gone, so the empty lists above were caused by
    // them and not by the data.
    TUserGroup::AllGroups(groups, DataModule.get());
    EXPECT_EQ(groups.Count(), 2);
}

TEST_F(Users, PasswordsWithLineBreaksOrParameterSeparatorsAreRefusedUnsent)
{
    QString message;
    ASSERT_TRUE(LogOn(server::DemoClerk::Login, server::DemoClerk::Password, message));
    TUser *user = CurrentTUser();
    // From here on, a StoredProc request in the journal can only come from ChangePassword.
    Harness.ClearJournal();
    // The parameters travel as one string of name=value pairs parted by a comma and a blank. The
    // second password would therefore add a further @newpassword to the call. An @ alone does no
    // such thing, and Nowe@haslo1 is accepted below.
    for (const char *bad : {"a\r\nb", "x, @newpassword=y", "z\n"})
        EXPECT_FALSE(user->ChangePassword(server::DemoClerk::Password, QString::fromLatin1(bad)));
    EXPECT_TRUE(Requests("StoredProc").isEmpty());
    EXPECT_EQ(user->Password(), server::DemoClerk::Password);

    EXPECT_FALSE(user->ChangePassword(QStringLiteral("nie to"), QStringLiteral("Nowe@haslo1")));
    ASSERT_TRUE(user->ChangePassword(server::DemoClerk::Password, QStringLiteral("Nowe@haslo1")));
    EXPECT_EQ(user->Password(), QStringLiteral("Nowe@haslo1"));
    // Taking the last request picks the accepted change, whatever the call with the wrong old
    // password has sent.
    EXPECT_EQ(BodyOf(Requests("StoredProc").last()).value(QLatin1String("params")).toString(),
              QStringLiteral("@username=urzednik, @oldpassword=urzednik, @newpassword=Nowe@haslo1"));
    auto probe = NewUser(server::DemoClerk::Login, QString());
    EXPECT_TRUE(probe->Logon(QStringLiteral("Nowe@haslo1"), message));
}

TEST_F(Users, APasswordWithBlanksAtItsEndsIsStoredAsTyped)
{
    QString message;
    ASSERT_TRUE(LogOn(server::DemoClerk::Login, server::DemoClerk::Password, message));
    TUser *user = CurrentTUser();
    ASSERT_TRUE(user->ChangePassword(server::DemoClerk::Password, QStringLiteral(" Nowe haslo1 ")));
    auto probe = NewUser(server::DemoClerk::Login, QString());
    // Both checks are needed: if blanks were trimmed on storing and again on log-on, the padded
    // password would still work, but so would this one.
    EXPECT_FALSE(probe->Logon(QStringLiteral("Nowe haslo1"), message));
    EXPECT_TRUE(probe->Logon(QStringLiteral(" Nowe haslo1 "), message));
}

TEST_F(Users, ResettingPrivilegesGivesTheUserItsGroups)
{
    QString message;
    ASSERT_TRUE(LogOn(server::DemoAccount::Login, server::DemoAccount::Password, message));
    std::unique_ptr<TUser> clerk = Create<TUser>();
    // The id is taken straight from the server's database, since the clerk is not the user logged
    // on here.
    const int clerkId = static_cast<int>(server::toInt64(Harness.Server().database().scalar(
        QStringLiteral("SELECT id FROM users WHERE login = ?1"), {server::DemoClerk::Login})));
    ASSERT_TRUE(clerk->ReadFromDatabase(clerkId));
    clerk->Privileges().Clear();
    // The empty list is saved and read back first, so that the privileges seen after the reset
    // cannot be leftovers of the clerk's own.
    ASSERT_TRUE(clerk->WriteToDatabase());
    ASSERT_TRUE(clerk->ReadFromDatabase(clerkId));
    EXPECT_TRUE(clerk->Privileges().IsEmpty());
    ASSERT_TRUE(clerk->ResetPrivilages());
    // No read comes between, so the reset also refills the object itself. Eight is the count of
    // the group Urzędnicy, and tag 120, which the administrator has, is not among them.
    EXPECT_EQ(clerk->Privileges().Count(), 8);
    EXPECT_TRUE(clerk->ActionEnabled(43001));
    EXPECT_FALSE(clerk->ActionEnabled(120));
}

TEST_F(Users, ANewUserGetsAGeneratedPasswordShownOnlyWithoutAPerson)
{
    int forms = 0;
    const QString userClass = TUser::StaticClass().ClassName();
    // The handler takes the place of the insert form: it fills in a login and returns true as if
    // the form had been accepted. It holds a reference to the local counter, so it must be
    // unregistered before the test returns.
    RegisterItemScreens(userClass,
                        [&forms](TItemScreen aScreen, TDatabaseItem &aUser, int, int, const TVariantArray &) {
                            ++forms;
                            EXPECT_EQ(aScreen, TItemScreen::Insert);
                            static_cast<TUser &>(aUser).SetLogin(QStringLiteral("nowy"));
                            return true;
                        });
    std::unique_ptr<TUser> user = Create<TUser>();
    ASSERT_TRUE(user->UserInsert({}, 0, 0));
    EXPECT_EQ(user->Login(), QStringLiteral("nowy"));
    // Eight characters drawn from letters, digits and the signs @#$%&.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9@#$%&]{8}$")).match(user->Password()).hasMatch());
    EXPECT_EQ(Messages.Information, QStringList{QStringLiteral("Hasło nowego użytkownika: ") + user->Password()});

    Messages.Information.clear();
    std::unique_ptr<TUser> fromPerson = Create<TUser>();
    // A non-empty argument array marks the user as made from a person. A password is still
    // generated and differs from the first, but no message shows it.
    ASSERT_TRUE(fromPerson->UserInsert({Variant(12)}, 0, 0));
    EXPECT_TRUE(Messages.Information.isEmpty());
    EXPECT_NE(fromPerson->Password(), user->Password());
    EXPECT_EQ(forms, 2);
    // An empty handler removes the screen and, with it, the reference to the counter. Without a
    // screen the insert reports failure.
    RegisterItemScreens(userClass, {});
    EXPECT_FALSE(user->UserInsert({}, 0, 0));
}

} // namespace
