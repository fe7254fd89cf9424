// The applicants and the residents they manage on the demo server over real sockets: the paged
// search (41 applicants make 3 pages, page 3 holds the 41st), an applicant made from a resident
// with his family attached, what the dialog reads afterwards, detaching, the refusals that change
// nothing, and who may ask.
#include "server/methods/Applicants.h"
#include "server/store/ObjectJson.h"
#include "tests/server/methods/DemoCalls.h"
#include "tests/support/DataSetReplyRows.h"

namespace {

// Requests go over HTTP, while the set-up and most checks of the outcome go straight to the object
// store and the persons table. Type 60 is a resident and 62 an applicant; SIParent_ID links a
// person to his applicant.
class Applicants : public TDemoCalls
{
protected:
    qint64 Scalar(const QString &aSql, const QList<SqlValue> &aParams = {})
    {
        return toInt64(Harness.Server().database().scalar(aSql, aParams));
    }
    QString Text(const QString &aSql, const QList<SqlValue> &aParams = {})
    {
        return toText(Harness.Server().database().scalar(aSql, aParams));
    }
    // A stored person of that type and names, as the program stores one.
    qint64 AddPerson(qint64 aType, const QString &aFirstName, const QString &aLastName, const QString &aPesel = {},
                     const QString &aEmail = {})
    {
        ObjectArrays arrays;
        QJsonArray strings;
        // Eleven slots, so that the PESEL has its place at index 10; the names sit at 1 and 2, the
        // e-mail at 7.
        for (int i = 0; i < 11; ++i)
            strings.append(QString());
        strings[1] = aFirstName;
        strings[2] = aLastName;
        strings[7] = aEmail;
        strings[10] = aPesel;
        arrays.stringProperties = strings;
        // The type is at index 5. Slot 9 is the link to the applicant, 0 for a person not attached
        // yet.
        arrays.integerProperties = {0, 0, 0, 0, 0, aType, 0, 0, 0, 0};
        return Harness.Server().objects().save(QStringLiteral("Person.TPerson"), objectJson(0, arrays), 0);
    }
    // Element 0 of the "StoredProc" reply, and its status.
    TReply SetOwned(qint64 aOwner, const QString &aEmail, const QString &aDel, const QString &aAdd)
    {
        // Several ids in aDel or aAdd are joined by "#", and an empty text names nobody. The three
        // texts go in by one arg() call, so a "%1" inside one of them is not taken for a place to
        // fill.
        return Procedure(As(Clerk), "Applicant_SetOwned",
                         QStringLiteral("@owner_id=%1, @email=%2, @del_driver_ids=%3, @add_driver_ids=%4")
                             .arg(aOwner)
                             .arg(aEmail, aDel, aAdd));
    }
    QStringList Page(int aType, const QString &aSearch, const QString &aTail, const QStringList &aColumns)
    {
        // aTail is appended after arg() has run and brings the row range, the count flag or both.
        const TReply reply = Open(
            As(Clerk), "Applicant_PaginationGetList",
            QStringLiteral("@driver_id=1\r\n@search_driver_type=%1\r\n@search=%2\r\n").arg(aType).arg(aSearch) + aTail);
        EXPECT_EQ(reply.Status, 200);
        return DataSetReplyRows(reply.Element, aColumns);
    }
    qint64 ParentOf(qint64 aId)
    {
        return Scalar(QStringLiteral("SELECT SIParent_ID FROM persons WHERE id = ?1"), {aId});
    }
};

TEST_F(Applicants, FortyOneApplicantsMakeThreePagesAndTheThirdHoldsTheLast)
{
    // The last names are equal and the first names run from Imię00 to Imię40 with zero padding, so
    // order by name is also the order of saving.
    for (int i = 0; i < 41; ++i)
        AddPerson(62, QStringLiteral("Imię%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Stronicowy"));
    // A resident with the same last name, whom the searched type has to keep apart from the
    // applicants.
    AddPerson(60, QStringLiteral("Mieszkaniec"), QStringLiteral("Stronicowy"));
    // Small letters here and capitals in the next call find the same last name, so the search
    // ignores case.
    EXPECT_EQ(Page(62, QStringLiteral("stronicowy"), QStringLiteral("@count_only=1"), {"_COUNT"}),
              QStringList{QStringLiteral("41")});
    EXPECT_EQ(Page(60, QStringLiteral("STRONICOWY"), QStringLiteral("@count_only=1"), {"_COUNT"}),
              QStringList{QStringLiteral("1")});
    const QStringList first =
        Page(62, QStringLiteral("stronicowy"), QStringLiteral("@rowfrom=1\r\n@rowto=20\r\n@count_only=0"),
             {"FirstName", "DriverType_ID"});
    ASSERT_EQ(first.size(), 20);
    EXPECT_EQ(first.first(), QStringLiteral("Imię00|62"));
    // With pages of 20 the third covers rows 41 to 60, of which one exists.
    const QStringList third =
        Page(62, QStringLiteral("stronicowy"), QStringLiteral("@rowfrom=41\r\n@rowto=60\r\n@count_only=0"),
             {"FirstName", "LastName"});
    EXPECT_EQ(third, QStringList{QStringLiteral("Imię40|Stronicowy")});
}

// A resident given as owner leads to a new applicant of type 62, and the listed persons are
// attached to that new record; the resident remains a person of her own. The steps build on each
// other: attach, read back, detach.
TEST_F(Applicants, AResidentBecomesAnApplicantWithHisFamilyAttached)
{
    const qint64 resident = AddPerson(60, QStringLiteral("Ewa"), QStringLiteral("Matczak"),
                                      QStringLiteral("80010112345"), QStringLiteral("ewa@dom.pl"));
    const qint64 child = AddPerson(60, QStringLiteral("Ala"), QStringLiteral("Matczak"), QStringLiteral("15210112345"));
    // The resident has to be on her own list; the case "owner not on the list" further down shows
    // the refusal otherwise.
    const TReply reply = SetOwned(resident, QStringLiteral("ewa.portal@dom.pl"), QString(),
                                  QStringLiteral("%1#%2").arg(resident).arg(child));
    ASSERT_EQ(reply.Status, 200);
    EXPECT_EQ(reply.Element.toInteger(), 1);
    // The applicant is looked up by type and PESEL, the number having been copied from the
    // resident.
    const qint64 applicant = Scalar(QStringLiteral("SELECT id FROM persons WHERE person_type_id = 62 AND pesel = ?1"),
                                    {QStringLiteral("80010112345")});
    ASSERT_GT(applicant, 0);
    EXPECT_EQ(Text(QStringLiteral("SELECT first_name || ' ' || last_name || ' ' || email FROM persons WHERE id = ?1"),
                   {applicant}),
              QStringLiteral("Ewa Matczak ewa.portal@dom.pl"));
    EXPECT_EQ(ParentOf(resident), applicant);
    EXPECT_EQ(ParentOf(child), applicant);
    // An applicant is linked to itself in the table, although Person_GetOwner answers 0 for it
    // below.
    EXPECT_EQ(ParentOf(applicant), applicant);
    // The object the program reads carries the link too.
    const QJsonObject stored =
        QJsonDocument::fromJson(Harness.Server().objects().load(QStringLiteral("Person.TPerson"), child)->toUtf8())
            .object();
    // The link is kept twice, in slot 9 of the object and in SIParent_ID, and the two have to
    // agree.
    EXPECT_EQ(stored.value("fIntegerProperties").toArray().at(9).toInteger(), applicant);

    // The dialog opened for the child: the applicant first, then his residents by name.
    for (const qint64 opened : {child, applicant}) {
        // Opening the child or the applicant must give the same three rows.
        const TReply form = Open(As(Clerk), "Applicant_InitForm", QStringLiteral("@driver_id=%1").arg(opened));
        EXPECT_EQ(DataSetReplyRows(form.Element, {"Driver_ID", "DriverType_ID", "FirstName"}),
                  (QStringList{QStringLiteral("%1|62|Ewa").arg(applicant), QStringLiteral("%1|60|Ala").arg(child),
                               QStringLiteral("%1|60|Ewa").arg(resident)}));
    }
    for (const auto &[person, owner] : {std::pair{child, applicant}, {resident, applicant}, {applicant, qint64(0)}}) {
        const TReply answer = Open(As(Clerk), "Person_GetOwner", QStringLiteral("@driver_id=%1").arg(person));
        EXPECT_EQ(DataSetReplyRows(answer.Element, {"Owner_Id"}), QStringList{QString::number(owner)}) << person;
    }
    // An applicant and his residents may share their e-mail.
    const TReply unique =
        Call("POST", "StoredFunc", As(Clerk),
             QJsonDocument(QJsonObject{{"schema", "dbo"},
                                       {"proc", "PLAN_Driver_HttpUser_UniqueEmail"},
                                       {"params", QStringLiteral("@email=ewa.portal@dom.pl, @driverid=%1").arg(child)}})
                 .toJson(QJsonDocument::Compact));
    // "0" means no clash: the address belongs to the applicant this child is attached to. The call
    // therefore has to come before the detaching.
    EXPECT_EQ(unique.Element.toString(), QStringLiteral("0"));

    // Detached: the child belongs to nobody, the applicant keeps the mother.
    ASSERT_EQ(SetOwned(applicant, QString(), QString::number(child), QString()).Status, 200);
    // The request above left the e-mail empty, which is accepted because the owner is an applicant
    // already; a resident as owner needs one.
    EXPECT_EQ(ParentOf(child), 0);
    EXPECT_EQ(ParentOf(resident), applicant);
    const TReply form = Open(As(Clerk), "Applicant_InitForm", QStringLiteral("@driver_id=%1").arg(child));
    EXPECT_EQ(DataSetReplyRows(form.Element, {"Driver_ID"}), QStringList{QString::number(child)});
}

// Each case breaks a rule and must get status 400 with the database unchanged. The snapshot is
// compared inside the loop, so a failure points at the case that caused it.
TEST_F(Applicants, ARefusedChangeChangesNothing)
{
    const qint64 taken = AddPerson(62, QStringLiteral("Jan"), QStringLiteral("Zajęty"), QStringLiteral("70010112345"),
                                   QStringLiteral("jan@zajety.pl"));
    // A resident with the PESEL of the applicant above; making him an applicant too would put one
    // number on two of them.
    const qint64 twin = AddPerson(60, QStringLiteral("Jan"), QStringLiteral("Zajęty"), QStringLiteral("70010112345"));
    const qint64 plain = AddPerson(60, QStringLiteral("Olga"), QStringLiteral("Wolna"), QStringLiteral("90010112345"));
    const QString both = QStringLiteral("%1#%2").arg(plain).arg(twin);
    const struct
    {
        const char *what;
        qint64 owner;
        QString email;
        QString add;
        QString message;
    } cases[] = {
        {"PESEL of an applicant", twin, QStringLiteral("nowy@x.pl"), QString::number(twin),
         QStringLiteral("Wnioskodawca o numerze PESEL 70010112345 już istnieje.")},
        {"no e-mail", plain, QString(), QString::number(plain), QStringLiteral("Pole e-mail jest wymagane.")},
        {"e-mail of another", plain, QStringLiteral("JAN@zajety.pl"), QString::number(plain),
         QStringLiteral("Adres e-mail musi być unikatowy.")},
        {"owner not on the list", plain, QStringLiteral("olga@x.pl"), QString::number(twin),
         QStringLiteral("nie jest wnioskodawcą")},
        {"an applicant attached", taken, QString(), QString::number(taken), QStringLiteral("nie jest mieszkańcem")},
        {"no number", taken, QString(), QStringLiteral("%1#x").arg(plain), QStringLiteral("identyfikator")},
        {"no such owner", 999999, QString(), both, QStringLiteral("nie jest wnioskodawcą")},
    };
    // Taken after the three persons are saved, so they belong to the state that has to stay.
    const QString before = Snapshot();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const TReply reply = SetOwned(c.owner, c.email, QString(), c.add);
        EXPECT_EQ(reply.Status, 400);
        EXPECT_EQ(Snapshot(), before);
    }
    // The message reaches the caller.
    TRawConnection connection(Harness.Server().port());
    // arg(twin) fills both places marked %1, so the twin is owner and on the list; with an e-mail
    // given, the PESEL is what stands in the way. The whole body is searched here, not just
    // element 0.
    const QJsonObject body{{"schema", "dbo"},
                           {"proc", "Applicant_SetOwned"},
                           {"params", QStringLiteral("@owner_id=%1, @email=x@y.pl, @add_driver_ids=%1").arg(twin)}};
    const QByteArray json = QJsonDocument(body).toJson(QJsonDocument::Compact);
    connection.Send("POST " + Harness.Server().config().basePath + "THttpTessaria/StoredProc HTTP/1.1\r\nHost: x\r\n" +
                    As(Clerk) + "\r\nContent-Length: " + QByteArray::number(json.size()) + "\r\n\r\n" + json);
    EXPECT_TRUE(QString::fromUtf8(TRawConnection::Body(connection.ReadReply()))
                    .contains(QStringLiteral("Wnioskodawca o numerze PESEL 70010112345 już istnieje.")));
    // Without a PESEL there is nothing to compare: the resident becomes an applicant beside the
    // demo's applicant who has none either.
    const qint64 nameless = AddPerson(60, QStringLiteral("Bez"), QStringLiteral("Numeru"));
    EXPECT_EQ(SetOwned(nameless, QStringLiteral("bez@numeru.pl"), QString(), QString::number(nameless)).Status, 200);
    // Two are the demo's one and the new one, so changing the demo's applicants without a PESEL
    // changes this number.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM persons WHERE person_type_id = 62 AND pesel = ''")), 2);
}

// Both users send the same requests, so the difference between 403 and 200 comes from who asks.
TEST_F(Applicants, OnlyHoldersOfTheResidentsPrivilegeAsk)
{
    for (const char *procedure : {"Applicant_InitForm", "Applicant_PaginationGetList", "Person_GetOwner"}) {
        SCOPED_TRACE(procedure);
        EXPECT_EQ(Open(As(Nobody), procedure, QStringLiteral("@driver_id=1")).Status, 403);
        EXPECT_EQ(Open(As(Clerk), procedure, QStringLiteral("@driver_id=1")).Status, 200);
    }
    // The request below has its owner on the list and an e-mail, as an accepted one does, so the
    // refusal is due to the caller. The resident is saved before the snapshot, which must still
    // match afterwards.
    const qint64 resident = AddPerson(60, QStringLiteral("Nowy"), QStringLiteral("Obcy"));
    const QString before = Snapshot();
    EXPECT_EQ(Procedure(As(Nobody), "Applicant_SetOwned",
                        QStringLiteral("@owner_id=%1, @email=a@b.pl, @add_driver_ids=%1").arg(resident))
                  .Status,
              403);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(Applicants, TheDemoHasApplicantsMadeFromResidents)
{
    // EXISTS counts an applicant once however many residents fit. A fit needs the same PESEL and
    // the link back through SIParent_ID.
    const qint64 applicants =
        Scalar(QStringLiteral("SELECT COUNT(*) FROM persons a WHERE a.person_type_id = 62 AND a.pesel <> '' AND"
                              " EXISTS (SELECT 1 FROM persons r WHERE r.person_type_id = 60 AND r.pesel = a.pesel AND"
                              " r.SIParent_ID = a.id)"));
    EXPECT_GT(applicants, 20);
}

} // namespace
