// What the person editor's tabs read on the demo server over real sockets: the messages sent to a
// resident, newest first, and an applicant's residents with their cards, both from the stored
// data; the applicant who registered a resident; who may ask.
#include "server/methods/PersonTabs.h"
#include "tests/server/methods/DemoCalls.h"
#include "tests/support/DataSetReplyRows.h"

#include <QDateTime>

namespace {

// Checks three procedures of the demo server against the rows its database holds. Scalar reads the
// database directly to pick a person or count the rows to expect; Open then calls the procedure as
// a chosen user, and DataSetReplyRows turns the named columns into one string a row, joined by
// "|". Rows a test adds must be stored before Open, as the reply shows the data at the time of the
// call.
class PersonTabs : public TDemoCalls
{
protected:
    qint64 Scalar(const QString &aSql, const QList<SqlValue> &aParams = {})
    {
        return toInt64(Harness.Server().database().scalar(aSql, aParams));
    }
};

TEST_F(PersonTabs, TheMessagesOfAResidentNewestFirstWithTheirSender)
{
    const qint64 resident = Scalar(QStringLiteral("SELECT MAX(id) FROM persons WHERE person_type_id = 60"));
    const qint64 day = QDateTime(QDate(2025, 5, 6), QTime(10, 0)).toMSecsSinceEpoch();
    putSentMessage(Harness.Server(), resident, UserId(DemoClerk::Login), 2, QStringLiteral("SMS"),
                   QStringLiteral("Karta gotowa."), day);
    // Sent 60000 ms, one minute, after the SMS and by another user, so it must come first and the
    // two UserName cells must differ.
    putSentMessage(Harness.Server(), resident, UserId(DemoAccount::Login), 1, QStringLiteral("Przypomnienie"),
                   QStringLiteral("<p>Termin</p>"), day + 60000);
    const TReply reply = Open(As(Clerk), "VELTOVQ_GetEmailSmsHistory", QStringLiteral("@driver_id=%1").arg(resident));
    ASSERT_EQ(reply.Status, 200);
    const QStringList rows = DataSetReplyRows(reply.Element, {"Subject", "Content"});
    // Stops the test here if rows are lacking, since at(0) and at(1) below need both.
    ASSERT_GE(rows.size(), 2);
    EXPECT_EQ(rows.at(0), QStringLiteral("Przypomnienie|<p>Termin</p>"));
    EXPECT_EQ(rows.at(1), QStringLiteral("SMS|Karta gotowa."));
    const QStringList senders = DataSetReplyRows(reply.Element, {"UserName"});
    EXPECT_FALSE(senders.at(0).isEmpty());
    EXPECT_NE(senders.at(0), senders.at(1));

    const TReply other =
        Open(As(Clerk), "VELTOVQ_GetEmailSmsHistory", QStringLiteral("@driver_id=%1").arg(resident - 1));
    EXPECT_FALSE(DataSetReplyRows(other.Element, {"Content"}).contains(QStringLiteral("Karta gotowa.")));
}

TEST_F(PersonTabs, AnApplicantsResidentsOneRowPerCard)
{
    const qint64 applicant = Scalar(QStringLiteral("SELECT MIN(id) FROM persons WHERE person_type_id = 62"));
    ASSERT_GT(applicant, 0);
    // The LEFT JOIN yields one row for a person without a card and two for one with two cards,
    // which is the count the procedure must match. The applicant is his own SIParent_ID, so p.id
    // <> ?1 keeps him out.
    const qint64 managed =
        Scalar(QStringLiteral("SELECT COUNT(*) FROM persons p LEFT JOIN em_card_x_passanger x ON x.Driver_ID = p.id"
                              " WHERE p.SIParent_ID = ?1 AND p.id <> ?1"),
               {applicant});
    ASSERT_GE(managed, 3);
    const TReply reply = Open(As(Clerk), "PLAN_Driver_ApplicantPersons", QStringLiteral("@OwnerId=%1").arg(applicant));
    ASSERT_EQ(reply.Status, 200);
    const QStringList rows = DataSetReplyRows(reply.Element, {"LastName", "CardNumber"});
    EXPECT_EQ(rows.size(), managed);
    // Residents without an applicant have SIParent_ID 0, so a bare match on owner 0 would list
    // them all; the answer must be empty.
    EXPECT_EQ(DataSetReplyRows(Open(As(Clerk), "PLAN_Driver_ApplicantPersons", QStringLiteral("@OwnerId=0")).Element,
                               {"LastName"}),
              QStringList());
}

TEST_F(PersonTabs, TheOwnerOfAResidentIsTheApplicantWhoRegisteredHim)
{
    const qint64 applicant = Scalar(QStringLiteral("SELECT MIN(id) FROM persons WHERE person_type_id = 62"));
    const qint64 registered =
        Scalar(QStringLiteral("SELECT MIN(id) FROM persons WHERE SIParent_ID = ?1 AND id <> ?1"), {applicant});
    const qint64 alone = Scalar(QStringLiteral("SELECT MIN(id) FROM persons WHERE person_type_id = 60"
                                               " AND SIParent_ID = 0"));
    ASSERT_GT(registered, 0);
    ASSERT_GT(alone, 0);
    const struct
    {
        qint64 person;
        // An empty list means no row at all, which differs from one row holding "0", a known
        // person without an applicant.
        QStringList owner;
    } cases[] = {
        {registered, {QString::number(applicant)}},
        {alone, {QStringLiteral("0")}},
        {applicant, {QStringLiteral("0")}}, // his own SIParent, no applicant above him
        {0, {}},
    };
    for (const auto &c : cases) {
        const TReply reply = Open(As(Clerk), "Person_GetOwner", QStringLiteral("@driver_id=%1").arg(c.person));
        ASSERT_EQ(reply.Status, 200);
        EXPECT_EQ(DataSetReplyRows(reply.Element, {"Owner_Id"}), c.owner) << c.person;
    }
}

TEST_F(PersonTabs, OnlyHoldersOfTheResidentsPrivilegeAsk)
{
    for (const char *procedure : {"VELTOVQ_GetEmailSmsHistory", "PLAN_Driver_ApplicantPersons", "Person_GetOwner"}) {
        SCOPED_TRACE(procedure);
        // Both users send the same parameter, so the 403 comes from the missing privilege and not
        // from the request.
        EXPECT_EQ(Open(As(Nobody), procedure, QStringLiteral("@driver_id=1")).Status, 403);
        EXPECT_EQ(Open(As(Clerk), procedure, QStringLiteral("@driver_id=1")).Status, 200);
    }
}

} // namespace
