// Message templates against the project's server: their JSON form, reading, writing and deleting
// them, the sending tree's groups, the settings list's filters and count, and the calls that record
// and deliver a message, with the web portal's mail proxy standing in on the server.
#include "core/objects/Filter.h"
#include "core/objects/FilterList.h"
#include "platform/dataset/DataSet.h"
#include "reports/model/DBHTMLTemplates.h"
#include "reports/model/HTMLTemplates.h"
#include "server/faults/Faults.h"
#include "server/methods/MessageTemplates.h"
#include "server/methods/Privileges.h"
#include "tests/core/ServerGlobalsFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// The one resident the fixture stores. The tests address messages to this id; 999999 stands for a
// resident with no row, so sending to it or recording for it must fail.
constexpr int ResidentId = 7001;

// Sets up the server side of each test: a resident with an e-mail address, then templates and
// privileges as the test asks. Tests act through the client classes and check the result on the
// server, in its journal of requests, its outbox and its tables. The constructor grants nothing,
// so a test that needs access calls Grant first.
class MessageTemplates : public TServerGlobalsFixture
{
protected:
    explicit MessageTemplates(server::ServerConfig aConfig = {}) : TServerGlobalsFixture(std::move(aConfig))
    {
        // The plain TEST cases have no fixture and call this themselves, before they read or
        // create a template.
        RegisterHTMLTemplateClasses();
        // OR REPLACE makes the row exactly this one, even if the database already holds a person
        // with the same id. The address matters: it is the recipient expected when SendMail is
        // given none.
        Harness.Server().database().query(
            QStringLiteral("INSERT OR REPLACE INTO persons (id, first_name, last_name, email)"
                           " VALUES (?1, 'Anna', 'Nowak', 'anna.nowak@example.org')"),
            {qint64(ResidentId)});
    }

    void Grant(const QList<int> &aTags)
    {
        server::grantPrivileges(Harness.Server().database(), Harness.UserId(), aTags);
    }
    // Stores the template through the server's own function rather than a client call, so it works
    // before any privilege is granted and can store kinds that a client write is refused, such as
    // 4.
    void Put(qint64 aId, int aKind, const QString &aName, const QString &aContent = QStringLiteral("treść"),
             bool aProtected = false)
    {
        server::putMessageTemplate(Harness.Server(), aId, aKind, aName, aContent, aProtected);
    }
    QList<server::OutboxEntry> Outbox() { return server::outbox(Harness.Server()); }
    // Without a matching request, or with a body that is no JSON object, this gives an empty
    // object. Its values then read as empty strings and zeros, so the comparisons fail instead of
    // the test crashing.
    QJsonObject LastBody(const QString &aMethod) const
    {
        const QList<server::JournalEntry> requests = Requests(aMethod);
        return requests.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(requests.last().body).object();
    }
    // The requests to the web portal's mail proxy.
    qsizetype ProxyRequests() const
    {
        qsizetype count = 0;
        // Matches on part of the target, so requests count whatever their guid, over everything
        // the journal holds at that moment.
        for (const server::JournalEntry &entry : Harness.Journal())
            count += entry.target.contains("tvqProxy.php") ? 1 : 0;
        return count;
    }
    // Reads the table behind the server's answers: a message that was recorded but never marked as
    // sent is not counted, which tells the first step of a sending from its last.
    qint64 SentMails()
    {
        return server::toInt64(Harness.Server().database().scalar(
            QStringLiteral("SELECT COUNT(*) FROM resident_messages WHERE Kind = 'e-mail' AND Sent = 1")));
    }
};

// The form is positional: Ints holds id and kind, Strs holds name, kind name and content, Dates
// starts with the creation time, and Bools says whether deleting is not allowed. A changed order
// would still parse but fill the wrong fields, so each is checked on its own.
TEST(HTMLTemplateJson, ReadsTheTemplateFormAndRefusesWhatItCannotRead)
{
    RegisterHTMLTemplateClasses();
    const std::unique_ptr<THTMLTemplate> read = THTMLTemplate::FromJSON(QStringLiteral(
        R"({"Ints":[12,2],"Strs":["Odbiór","SMS","Karta czeka"],"Dates":[45000.5,45001],"Bools":[false]})"));
    EXPECT_EQ(read->Id(), 12);
    EXPECT_EQ(read->Kind(), 2);
    EXPECT_EQ(read->Name(), QStringLiteral("Odbiór"));
    EXPECT_EQ(read->KindName(), QStringLiteral("SMS"));
    EXPECT_EQ(read->Content(), QStringLiteral("Karta czeka"));
    EXPECT_DOUBLE_EQ(read->Created().Value(), 45000.5);
    EXPECT_FALSE(read->DeleteNotAllowed());
    // Written and read again it is the same template.
    const QString written = QString::fromUtf8(QJsonDocument(read->AsJSONObject(true)).toJson());
    const std::unique_ptr<THTMLTemplate> again = THTMLTemplate::FromJSON(written);
    EXPECT_TRUE(again->IsEqual(read.get()));
    // The flag decides whether the content is written: with false the third string reads back
    // empty, while the true form above must carry it for the two templates to be equal.
    EXPECT_EQ(read->AsJSONObject(false).value(QLatin1String("Strs")).toArray().at(2).toString(), QString());

    // Nothing saying it may be deleted: it may not.
    EXPECT_TRUE(THTMLTemplate::FromJSON(QStringLiteral(R"({"Ints":[1,1],"Strs":["a","e-mail",""],"Dates":[0,0]})"))
                    ->DeleteNotAllowed());

    // After the texts that are no object or an empty one, each row spoils one thing: too few Ints,
    // Strs or Dates, a string for an id, 1e12, which is beyond a 32-bit int, and a number for a
    // name. The missing Bools is not what makes them fail, since the template above was read
    // without it.
    const char *unreadable[] = {"",
                                "[]",
                                "{}",
                                "not json",
                                R"({"Ints":[1],"Strs":["a","b","c"],"Dates":[0,0]})",
                                R"({"Ints":[1,1],"Strs":["a","b"],"Dates":[0,0]})",
                                R"({"Ints":[1,1],"Strs":["a","b","c"],"Dates":[0]})",
                                R"({"Ints":["1",1],"Strs":["a","b","c"],"Dates":[0,0]})",
                                R"({"Ints":[1e12,1],"Strs":["a","b","c"],"Dates":[0,0]})",
                                R"({"Ints":[1,1],"Strs":[1,"b","c"],"Dates":[0,0]})"};
    for (const char *text : unreadable)
        EXPECT_ANY_THROW(THTMLTemplate::FromJSON(QString::fromUtf8(text))) << text;

    std::unique_ptr<THTMLTemplateList> list = Create<THTMLTemplateList>();
    // The list must have its Items, and one unreadable item refuses the whole text. After either
    // refusal the list holds nothing.
    EXPECT_ANY_THROW(list->ParseJSON(QStringLiteral(R"({"Item":[]})")));
    EXPECT_ANY_THROW(list->ParseJSON(QStringLiteral(R"({"Items":[{"Ints":[1]}]})")));
    EXPECT_EQ(list->Count(), 0);
}

TEST(HTMLTemplateJson, SendingGroupsStartAtEachChangeOfKindAndLeaveOutWhatCannotBeSent)
{
    RegisterHTMLTemplateClasses();
    std::unique_ptr<THTMLTemplateList> list = Create<THTMLTemplateList>();
    // The kinds run 1, 2, 1, 4, 1. The order is deliberately unsorted, and kind 4 stands between
    // two e-mails to show what a template that cannot be sent does to the grouping.
    list->ParseJSON(QStringLiteral(
        R"({"Items":[{"Ints":[1,1],"Strs":["A","e-mail",""],"Dates":[0,0]},{"Ints":[2,2],"Strs":["B","SMS",""],"Dates":[0,0]},)"
        R"({"Ints":[3,1],"Strs":["C","e-mail",""],"Dates":[0,0]},{"Ints":[4,4],"Strs":["D","systemowy",""],"Dates":[0,0]},)"
        R"({"Ints":[5,1],"Strs":["E","e-mail",""],"Dates":[0,0]}]})"));
    struct Case
    {
        bool email;
        bool sms;
        QStringList groups; // "caption:names"
    };
    // A template that is left out still ends the group before it. With both channels on, D is
    // dropped, yet C and E stay in two groups rather than becoming "e-mail:C,E"; with SMS off, B
    // parts A from C in the same way. With both off there are no groups at all.
    const Case cases[] = {
        {true, true, {"e-mail:A", "SMS:B", "e-mail:C", "e-mail:E"}},
        {true, false, {"e-mail:A", "e-mail:C", "e-mail:E"}},
        {false, true, {"SMS:B"}},
        {false, false, {}},
    };
    for (const Case &c : cases) {
        QStringList groups;
        for (const THTMLTemplateGroup &group : list->SendingGroups(c.email, c.sms)) {
            QStringList names;
            for (const THTMLTemplate *item : group.Templates)
                names.append(item->Name());
            groups.append(group.Caption + QLatin1Char(':') + names.join(QLatin1Char(',')));
        }
        EXPECT_EQ(groups, c.groups) << c.email << c.sms;
    }
}

TEST_F(MessageTemplates, AStoredTemplateIsReadWrittenAndKeptAsTheServerAllows)
{
    Grant({server::MessageTemplatesTag});
    Put(2, 1, QStringLiteral("Koniec ważności"), QStringLiteral("%LISTA_KART_WAŻNOŚĆ_START%..."), true);

    std::unique_ptr<THTMLTemplate> item = Create<THTMLTemplate>();
    ASSERT_TRUE(item->ReadFromDatabase(2));
    EXPECT_TRUE(item->DeleteNotAllowed());
    EXPECT_EQ(item->KindName(), QStringLiteral("e-mail"));
    EXPECT_GT(item->Created().Value(), 40000.0);
    // A protected template keeps its name and kind; its text changes.
    item->SetName(QStringLiteral("Inna"));
    item->SetKind(2);
    // A saved template keeps its \r\n as typed. The calls that record a message differ: they turn
    // each \r\n into \n.
    item->SetContent(QStringLiteral("nowa\r\ntreść"));
    // The write succeeds although the server ignores the new name and kind, so its result alone
    // does not show what was stored. Only the read that follows brings the kept values back into
    // the item.
    ASSERT_TRUE(item->WriteToDatabase());
    ASSERT_TRUE(item->ReadFromDatabase(2));
    EXPECT_EQ(item->Name(), QStringLiteral("Koniec ważności"));
    EXPECT_EQ(item->Kind(), 1);
    EXPECT_EQ(item->Content(), QStringLiteral("nowa\r\ntreść"));

    // A new one gets its id; an unknown id reads as nothing, the item cleared.
    std::unique_ptr<THTMLTemplate> created = Create<THTMLTemplate>();
    created->SetKind(2);
    created->SetName(QStringLiteral("Odbiór karty"));
    created->SetContent(QStringLiteral("Karta czeka."));
    // The write puts the id given by the server into the object. It must be above 2, the id
    // already taken, and the delete further down relies on it.
    ASSERT_TRUE(created->WriteToDatabase());
    EXPECT_GT(created->Id(), 2);
    EXPECT_FALSE(item->ReadFromDatabase(9999));
    EXPECT_EQ(item->Id(), 0);
    EXPECT_EQ(item->Name(), QString());

    // Writes the server refuses count as failed.
    struct Refused
    {
        int id;
        int kind;
        const char *name;
        const char *content;
    };
    // In turn: a name of blanks only, a content of white space only, a kind that clients may not
    // write, and an id with no row. An id of 0 asks for a new template, while any other id must
    // already exist, so 777 is refused rather than created.
    const Refused refused[] = {
        {0, 1, "  ", "treść"}, {0, 1, "Nazwa", " \r\n"}, {0, 4, "Systemowy", "x"}, {777, 1, "Nazwa", "x"}};
    for (const Refused &r : refused) {
        std::unique_ptr<THTMLTemplate> bad = Create<THTMLTemplate>();
        bad->SetId(r.id);
        bad->SetKind(r.kind);
        bad->SetName(QString::fromUtf8(r.name));
        bad->SetContent(QString::fromUtf8(r.content));
        EXPECT_FALSE(bad->WriteToDatabase()) << r.name << r.kind;
    }
    // A status of 200 is not enough: an answer whose result carries an Exception must count as a
    // failed write too.
    Harness.AddFault(server::Fault::respond("POST", "SetObject", 200, "OK", R"({"result":[{"Exception":"x"}]})"));
    EXPECT_FALSE(created->WriteToDatabase());

    // Deleting: a protected template stays.
    EXPECT_FALSE(item->DeleteFromDatabase(2, DataModule.get()));
    EXPECT_TRUE(item->DeleteFromDatabase(created->Id(), DataModule.get()));
    EXPECT_FALSE(item->ReadFromDatabase(created->Id()));
}

// Access has three levels: with no privilege even reading fails, ResidentsTag reads single
// templates and the list, and MessageTemplatesTag, granted in the other tests, also writes and
// deletes.
TEST_F(MessageTemplates, OnlyTheHoldersOfEachPrivilegeReachTheTemplates)
{
    Put(5, 1, QStringLiteral("Odbiór"));
    std::unique_ptr<THTMLTemplate> item = Create<THTMLTemplate>();
    std::unique_ptr<THTMLTemplateList> list = Create<THTMLTemplateList>();
    EXPECT_FALSE(item->ReadFromDatabase(5));
    EXPECT_FALSE(list->ReadFromDatabase(QStringLiteral(R"({"WithContent":0})")));

    // The resident desk reads them to send, and writes none.
    Grant({server::ResidentsTag});
    EXPECT_TRUE(item->ReadFromDatabase(5));
    EXPECT_TRUE(list->ReadFromDatabase(QStringLiteral(R"({"WithContent":0})")));
    item->SetContent(QStringLiteral("zmieniona"));
    EXPECT_FALSE(item->WriteToDatabase());
    // Without the privilege a delete throws, while a write returns false and a delete of a
    // protected template returns false as well. Callers of the delete must be ready for both
    // outcomes.
    EXPECT_ANY_THROW((void)item->DeleteFromDatabase(5, DataModule.get()));
    // The item still holds the refused text, so it is read again before the comparison; "treść" is
    // the default content that Put stored.
    EXPECT_TRUE(item->ReadFromDatabase(5));
    EXPECT_EQ(item->Content(), QStringLiteral("treść"));
}

TEST_F(MessageTemplates, TheListComesByKindAndItsContentOnRequest)
{
    Grant({server::MessageTemplatesTag});
    Put(10, 2, QStringLiteral("B sms"), QStringLiteral("sms"));
    Put(11, 1, QStringLiteral("Z e-mail"), QStringLiteral("<p>z</p>"));
    Put(12, 1, QStringLiteral("A e-mail"), QStringLiteral("<p>a</p>"));
    Put(13, 4, QStringLiteral("Wniosek"), QStringLiteral("%LINK%"));

    std::unique_ptr<THTMLTemplateList> list = Create<THTMLTemplateList>();
    ASSERT_TRUE(list->ReadFromDatabase(QStringLiteral(R"({"WithContent":0})")));
    QList<int> ids;
    for (const auto &item : list->Items()) {
        ids.append(item->Id());
        EXPECT_EQ(item->Content(), QString());
    }
    // The templates were stored in another order. Kind 1 comes first, with "A e-mail" before "Z
    // e-mail", then kind 2 and kind 4: 12, 11, 10, 13.
    EXPECT_EQ(ids, (QList<int>{12, 11, 10, 13}));
    // This refers to an item held by the list, so it is used only until the list is read again
    // below. GetContent fetches the text for this one item, which the list left empty because
    // WithContent was 0.
    THTMLTemplate &first = *list->Item(0);
    ASSERT_TRUE(first.GetContent());
    EXPECT_EQ(first.Content(), QStringLiteral("<p>a</p>"));
    // A reply for another template changes nothing.
    Harness.AddFault(server::Fault::respond("POST", "HTMLTemplate_GetContent", 200, "OK",
                                            R"({"result":[{"Id":11,"Content":"obca"}]})"));
    EXPECT_FALSE(first.GetContent());
    EXPECT_EQ(first.Content(), QStringLiteral("<p>a</p>"));

    ASSERT_TRUE(list->ReadFromDatabase(QStringLiteral(R"({"WithContent":1})")));
    EXPECT_EQ(list->Item(1)->Content(), QStringLiteral("<p>z</p>"));

    // Replies the list cannot be read from leave it empty.
    const QByteArray broken[] = {R"({"result":["nie json"]})", R"({"result":[{"Itemz":[]}]})",
                                 R"({"result":[{"Items":[{"Ints":[1],"Strs":[],"Dates":[]}]}]})", "<html>"};
    for (const QByteArray &body : broken) {
        Harness.AddFault(server::Fault::respond("POST", "HTMLTemplateList_Get", 200, "OK", body));
        EXPECT_FALSE(list->ReadFromDatabase(QStringLiteral(R"({"WithContent":0})"))) << body.constData();
        EXPECT_EQ(list->Count(), 0);
    }
}

TEST_F(MessageTemplates, FiltersAppearOnlyForMoreThanOneKindAndTheCountFollowsTheSearch)
{
    Grant({server::MessageTemplatesTag});
    Put(20, 1, QStringLiteral("Karta do odbioru"));
    Put(21, 1, QStringLiteral("Ulga wygasa"));
    std::unique_ptr<THTMLTemplate> item = Create<THTMLTemplate>();
    TFilterList filters;
    // Both templates are of kind 1, so there is nothing to choose between and no filter is
    // offered, not even the one for everything.
    item->Filters(&filters, DataModule.get());
    EXPECT_EQ(filters.Count(), 0);

    Put(22, 2, QStringLiteral("Karta SMS"));
    item->Filters(&filters, DataModule.get());
    ASSERT_EQ(filters.Count(), 1);
    // The filters form a tree: one root for everything and a child for each kind in store, its
    // Filter being a condition on Kind. Kind 4 has no template here and so gets no child.
    const TFilter &all = *filters[0];
    EXPECT_EQ(all.Caption, QStringLiteral("wszystkie"));
    ASSERT_EQ(all.Children().Count(), 2);
    EXPECT_EQ(all.Children()[0]->Caption, QStringLiteral("e-mail"));
    EXPECT_EQ(all.Children()[0]->Filter, QStringLiteral("Kind=1"));
    EXPECT_EQ(all.Children()[1]->Filter, QStringLiteral("Kind=2"));

    EXPECT_EQ(TDBHTMLTemplate::Count(DataModule.get(), QString()), 3);
    // The search looks for the text in the names: "Karta do odbioru" and "Karta SMS" match, "Ulga
    // wygasa" does not. An empty search counts all three.
    EXPECT_EQ(TDBHTMLTemplate::Count(DataModule.get(), QStringLiteral("Karta")), 2);
    // No error may have been reported so far, or the single one expected below could not be put
    // down to the failed count.
    EXPECT_TRUE(Messages.Errors.isEmpty());
    Harness.AddFault(server::Fault::respond("POST", "HTMLTemplates_Count", 500, "Internal Server Error", "x"));
    // A failed count gives 0, the same as an empty table. Only the reported error tells the two
    // apart.
    EXPECT_EQ(TDBHTMLTemplate::Count(DataModule.get(), QString()), 0);
    EXPECT_EQ(Messages.Errors.size(), 1);

    // The settings list may delete a row only when it says it is not protected.
    TClientDataSet rows;
    rows.FieldDefs().Add(QStringLiteral("DeleteNotAllowed"), TFieldType::ftBoolean);
    rows.CreateDataSet();
    rows.Append();
    rows.FieldByName(QStringLiteral("DeleteNotAllowed")).SetAsBoolean(false);
    rows.Post();
    // The answer comes from the row the data set stands on, which after Post is still the one just
    // written; the same row is then edited to show the opposite answer.
    EXPECT_TRUE(item->CanDeleteFromDatabase(&rows));
    rows.Edit();
    rows.FieldByName(QStringLiteral("DeleteNotAllowed")).SetAsBoolean(true);
    rows.Post();
    EXPECT_FALSE(item->CanDeleteFromDatabase(&rows));
    TClientDataSet other;
    other.FieldDefs().Add(QStringLiteral("Name"), TFieldType::ftString, 20);
    other.CreateDataSet();
    // This data set has neither the field nor a row, and deleting is refused: what does not say it
    // may be deleted may not be.
    EXPECT_FALSE(item->CanDeleteFromDatabase(&other));
}

// A sending has three steps that share one guid: AddMail records the message, the portal's proxy
// is asked to mail it, and SetMailAsSended marks it. The guid is already in the AddMail request,
// so the client chooses it and uses it to name the same message in the later steps.
TEST_F(MessageTemplates, AnEMailIsRecordedDeliveredByThePortalAndMarkedSent)
{
    Grant({server::ResidentsTag});
    const QString content = QStringLiteral("<p>Dzień dobry\r\nkarta</p>\rkoniec");
    ASSERT_TRUE(TDBHTMLTemplate::SendMail(ResidentId, 3, content, QStringLiteral("Odbiór karty"), Harness.BaseUrl()));
    const QJsonObject added = LastBody(QStringLiteral("AddMail"));
    // Only the pair \r\n becomes \n. The lone \r before "koniec" stays, so this is no general
    // clean-up of line ends.
    EXPECT_EQ(added.value(QLatin1String("Content")).toString(), QStringLiteral("<p>Dzień dobry\nkarta</p>\rkoniec"));
    EXPECT_EQ(added.value(QLatin1String("Driver_ID")).toInteger(), ResidentId);
    EXPECT_EQ(added.value(QLatin1String("User_ID")).toInteger(), 3);
    const QString guid = added.value(QLatin1String("GUID")).toString();
    // 36 characters are 32 hexadecimal digits and 4 hyphens, without the braces that would make it
    // 38. The guid goes into the two addresses below in just this form.
    EXPECT_EQ(guid.size(), 36);
    ASSERT_EQ(Requests(QStringLiteral("tvqProxy.php?a=mailSend&lang=pl&guid=") + guid).size(), 1);
    EXPECT_EQ(Requests(QStringLiteral("SetMailAsSended/") + guid).size(), 1);
    const QList<server::OutboxEntry> outbox = Outbox();
    ASSERT_EQ(outbox.size(), 1);
    EXPECT_EQ(outbox.first().kind, QStringLiteral("e-mail"));
    EXPECT_EQ(outbox.first().recipient, QStringLiteral("anna.nowak@example.org"));
    EXPECT_EQ(outbox.first().subject, QStringLiteral("Odbiór karty"));
    EXPECT_EQ(SentMails(), 1);

    // Each step that fails ends the sending with false; nothing more reaches the outbox.
    struct Failure
    {
        const char *verb;
        const char *path;
        int status;
        const char *body;
    };
    // AddMail failing ends the sending before the portal is asked, and a result of 2 fails it as
    // surely as status 500. The proxy rows cover a refusal, an unreadable answer and an error
    // status. In the last row the mail has already gone out when marking it fails.
    const Failure failures[] = {
        {"POST", "AddMail", 200, R"({"result":[2]})"},         {"POST", "AddMail", 500, "x"},
        {"GET", "tvqProxy.php", 200, R"({"result":[false]})"}, {"GET", "tvqProxy.php", 200, "junk"},
        {"GET", "tvqProxy.php", 502, "Bad Gateway"},           {"POST", "SetMailAsSended", 200, R"({"result":[0]})"},
    };
    for (const Failure &f : failures) {
        // Each fault has to be used up by its own sending: the later rows only get as far as the
        // proxy or the mark if AddMail answers normally again.
        Harness.AddFault(server::Fault::respond(f.verb, f.path, f.status, "OK", f.body));
        EXPECT_FALSE(TDBHTMLTemplate::SendMail(ResidentId, 3, content, QStringLiteral("x"), Harness.BaseUrl()))
            << f.path << f.body;
    }
    // One message from the successful sending and one from the last row, so false from SendMail
    // does not prove that nothing was mailed.
    EXPECT_EQ(Outbox().size(), 2); // only the proxy that went through before its mark failed
    // An unknown resident, then an empty portal address: both end with false, though every server
    // call is answered without a fault.
    EXPECT_FALSE(TDBHTMLTemplate::SendMail(999999, 3, content, QStringLiteral("x"), Harness.BaseUrl()));
    EXPECT_FALSE(TDBHTMLTemplate::SendMail(ResidentId, 3, content, QStringLiteral("x"), QString()));
}

// An e-mail given an address (the resident's applicant's) goes there and is recorded for the
// resident; one with no address at all is not sent, and the sending says so.
TEST_F(MessageTemplates, AnEMailGoesToTheAddressGivenElseTheResidentsOwn)
{
    Grant({server::ResidentsTag});
    ASSERT_TRUE(TDBHTMLTemplate::SendMail(ResidentId, 3, QStringLiteral("<p>x</p>"), QStringLiteral("Do wnioskodawcy"),
                                          Harness.BaseUrl(), QStringLiteral(" wniosek@example.org ")));
    // The address was given with a blank on each side and must be recorded without them; the
    // recipient in the outbox has to match it exactly.
    EXPECT_EQ(LastBody(QStringLiteral("AddMail")).value(QLatin1String("Email")).toString(),
              QStringLiteral("wniosek@example.org"));
    ASSERT_EQ(Outbox().size(), 1);
    EXPECT_EQ(Outbox().first().recipient, QStringLiteral("wniosek@example.org"));
    EXPECT_EQ(SentMails(), 1);

    // Emptying the stored address leaves the next sending with none at all, as it passes none
    // either. The counts of 1 that follow are still those of the first message.
    Harness.Server().database().query(QStringLiteral("UPDATE persons SET email = '' WHERE id = ?1"),
                                      {qint64(ResidentId)});
    EXPECT_FALSE(TDBHTMLTemplate::SendMail(ResidentId, 3, QStringLiteral("<p>x</p>"), QStringLiteral("Bez adresu"),
                                           Harness.BaseUrl()));
    EXPECT_EQ(Outbox().size(), 1);
    EXPECT_EQ(SentMails(), 1);
}

// The address goes out only to a server that answers it back as taken: an answer without it, or
// with another, means the portal would mail someone else, so it is not asked and the sending says
// why; the message stays recorded unsent.
TEST_F(MessageTemplates, AnEMailForTheApplicantGoesOnlyWhereTheServerConfirmsTheAddress)
{
    Grant({server::ResidentsTag});
    const QString notTaken = QStringLiteral("Ten serwer aplikacji wysyła wiadomości e-mail tylko na adres mieszkańca: "
                                            "wiadomość do wnioskodawcy nie została wysłana.");
    // The confirmation is the second element of the result, after the 1 for success. It is
    // missing, another address, a number and null in turn; each must count as not confirmed, even
    // though the 1 says the message was recorded.
    for (const char *answer : {R"({"result":[1]})", R"({"result":[1,"inny@example.org"]})", R"({"result":[1,5]})",
                               R"({"result":[1,null]})"}) {
        SCOPED_TRACE(answer);
        Harness.AddFault(server::Fault::respond("POST", "AddMail", 200, "OK", answer));
        // Declared inside the loop so that every answer has to supply the reason anew, with none
        // left over from the round before.
        QString why;
        EXPECT_FALSE(TDBHTMLTemplate::SendMail(ResidentId, 3, QStringLiteral("<p>x</p>"), QStringLiteral("Wniosek"),
                                               Harness.BaseUrl(), QStringLiteral("wniosek@example.org"), &why));
        EXPECT_EQ(why, notTaken);
    }
    EXPECT_EQ(ProxyRequests(), 0);
    EXPECT_TRUE(Outbox().isEmpty());

    // A refusal of another kind has no such reason.
    QString why = QStringLiteral("x");
    Harness.AddFault(server::Fault::respond("POST", "AddMail", 200, "OK", R"({"result":[0]})"));
    EXPECT_FALSE(TDBHTMLTemplate::SendMail(ResidentId, 3, QStringLiteral("<p>x</p>"), QStringLiteral("Wniosek"),
                                           Harness.BaseUrl(), QStringLiteral("wniosek@example.org"), &why));
    EXPECT_EQ(why, QString());
}

// The same resident and helpers, but with the server started from another configuration; this is
// why the base constructor takes one.
class MessageTemplatesWithoutOwnAdditions : public MessageTemplates
{
protected:
    MessageTemplatesWithoutOwnAdditions() : MessageTemplates(TServerHarness::WithoutOwnAdditions()) {}
};

// A server without the recipient would mail the applicant's message to the resident: it is not
// mailed at all; the resident's own still goes, and SMS are recorded as the interface says.
TEST_F(MessageTemplatesWithoutOwnAdditions, AnEMailForTheApplicantIsNotMailedToTheResident)
{
    Grant({server::ResidentsTag});
    QString why;
    EXPECT_FALSE(TDBHTMLTemplate::SendMail(ResidentId, 3, QStringLiteral("<p>x</p>"), QStringLiteral("Wniosek"),
                                           Harness.BaseUrl(), QStringLiteral("wniosek@example.org"), &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(ProxyRequests(), 0);
    EXPECT_TRUE(Outbox().isEmpty());
    EXPECT_EQ(SentMails(), 0);

    // The resident's own message needs no confirmed address, so it goes through on this server as
    // well. The reason still holds the text of the refusal above and must come back empty.
    EXPECT_TRUE(TDBHTMLTemplate::SendMail(ResidentId, 3, QStringLiteral("<p>x</p>"), QStringLiteral("Odbiór"),
                                          Harness.BaseUrl(), QString(), &why));
    EXPECT_EQ(why, QString());
    ASSERT_EQ(Outbox().size(), 1);
    EXPECT_EQ(Outbox().first().recipient, QStringLiteral("anna.nowak@example.org"));
    EXPECT_EQ(SentMails(), 1);

    EXPECT_TRUE(TDBHTMLTemplate::SaveSentSMSes({{QStringLiteral("+48600100200"), ResidentId}}, 3, QStringLiteral("a"),
                                               QStringLiteral("SMS")));
    // Asked to send, it answers that it knows no such method: nothing was sent, and the caller may
    // send itself.
    const TSmsSendOutcome asked = TDBHTMLTemplate::SendSmses({{QStringLiteral("+48600100200"), ResidentId}}, 3,
                                                             QStringLiteral("a"), QStringLiteral("SMS"));
    EXPECT_FALSE(asked.Sent);
    EXPECT_TRUE(asked.NotOffered);
}

TEST_F(MessageTemplates, SentSmsAreRecordedPerResident)
{
    Grant({server::ResidentsTag});
    // Drops whatever the journal holds so far. With no recipients the call succeeds without
    // sending a request, and the check on the journal is what shows that.
    Harness.ClearJournal();
    EXPECT_TRUE(TDBHTMLTemplate::SaveSentSMSes({}, 3, QStringLiteral("x"), QStringLiteral("y")));
    EXPECT_TRUE(Requests(QStringLiteral("AddSmses")).isEmpty());

    EXPECT_TRUE(TDBHTMLTemplate::SaveSentSMSes({{QStringLiteral("+48600100200"), ResidentId}}, 3,
                                               QStringLiteral("a\r\nb\rc"), QStringLiteral("SMS")));
    const QJsonObject body = LastBody(QStringLiteral("AddSmses"));
    // The ids travel as strings, "7001" here, unlike AddMail, whose Driver_ID is a JSON number.
    EXPECT_EQ(body.value(QLatin1String("Driver_IDs")).toArray(), (QJsonArray{QString::number(ResidentId)}));
    EXPECT_EQ(body.value(QLatin1String("Content")).toString(), QStringLiteral("a\nb\rc"));

    Harness.AddFault(server::Fault::respond("POST", "AddSmses", 200, "OK", R"({"result":[2]})"));
    // A result of 2 is accepted here, though the same answer to AddMail fails the e-mail. The next
    // call gets no prepared answer, so its failure comes from the server itself, which has no
    // resident 999999.
    EXPECT_TRUE(TDBHTMLTemplate::SaveSentSMSes({{QStringLiteral("1"), ResidentId}}, 3, QString(), QString()));
    EXPECT_FALSE(TDBHTMLTemplate::SaveSentSMSes({{QStringLiteral("1"), 999999}}, 3, QString(), QString()));
    Harness.AddFault(server::Fault::respond("POST", "AddSmses", 500, "Internal Server Error", "x"));
    EXPECT_FALSE(TDBHTMLTemplate::SaveSentSMSes({{QStringLiteral("1"), ResidentId}}, 3, QString(), QString()));
}

} // namespace
