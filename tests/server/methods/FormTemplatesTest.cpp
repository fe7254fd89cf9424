// The form templates' own list on the demo server, asked as its users: who may read, keep and page
// them, what a save ties to a template and refuses, and how the list shows its dates.
#include "platform/dataset/DataSet.h"
#include "server/methods/FileTransfer.h"
#include "server/methods/RegistrationForms.h"
#include "tests/server/methods/DemoCalls.h"

#include <QDateTime>
#include <QUuid>

namespace {

// Adds to the demo server's calls the bodies and files a form template needs. The administrator
// plays the keeper, the clerk plays the desk.
class FormTemplates : public TDemoCalls
{
protected:
    // Wraps a template under the key that both saving and deleting use; for a deletion an object
    // with "FId" alone is enough.
    static QByteArray Body(const QJsonObject &aTemplate)
    {
        return QJsonDocument(QJsonObject{{"PersonDocumentReportTemplates", aTemplate}}).toJson(QJsonDocument::Compact);
    }
    // A new template's object JSON, as the program sends it.
    static QJsonObject NewTemplate(const QString &aNumber, const QString &aDescription, const QJsonValue &aFiles)
    {
        // "FId" 0 marks a template not stored yet. The order inside the arrays matters: the
        // description comes before the number, the reverse of this function's parameters, and the
        // real date comes before the "no date".
        return QJsonObject{{"FId", 0},
                           {"fTag", 0},
                           {"fDateTimeProperties", QJsonArray{1767222000000LL, -2209165200000LL}},
                           {"fStringProperties", QJsonArray{aDescription, aNumber}},
                           {"FileAttachmentList", aFiles}};
    }
    // A file sent by aLogin that no record holds yet: its GUID.
    QString SentBy(const QString &aLogin)
    {
        // toString() gives the braces but lower-case digits. Upper case is the form
        // canonicalGuid() returns, so the stored GUID can be found by it.
        const QString guid = QUuid::createUuid().toString().toUpper();
        EXPECT_TRUE(
            storeAttachment(Harness.Server(), guid, QString(), QStringLiteral("wniosek.odt"), "x", UserId(aLogin)));
        return guid;
    }
    // Describes an attached file as the template's list carries it. aTag is the value by which the
    // test recognises the file in the reply.
    static QJsonObject File(const QString &aGuid, int aTag)
    {
        return QJsonObject{{"Name", "wniosek.odt"}, {"Guid", aGuid}, {"ID", 0}, {"Tag", aTag}, {"Deleted", false}};
    }
    // Asks the table anew at each call, so it shows the state after the calls made before it.
    qint64 FirstTemplate()
    {
        return toInt64(
            Harness.Server().database().scalar(QStringLiteral("SELECT MIN(ID) FROM driver_document_report_templates")));
    }
};

TEST_F(FormTemplates, TheDeskReadsThemOnlyTheirKeeperSavesDeletesAndPagesThem)
{
    const QByteArray object =
        "GetObject/PersonDocumentReportTemplates.TPersonDocumentReportTemplates/" + QByteArray::number(FirstTemplate());
    EXPECT_EQ(Call("GET", object, As(Clerk)).Status, 200);
    EXPECT_FALSE(Call("GET", object, As(Clerk)).Element.toString().isEmpty());
    EXPECT_EQ(Call("GET", object, As(Nobody)).Status, 403);

    // The three bodies are valid ones, so a 403 in the loop comes from who is asking and not from
    // what was sent.
    const QByteArray save = Body(NewTemplate(QStringLiteral("WN/1"), QString(), QJsonArray()));
    const QByteArray remove = Body(QJsonObject{{"FId", FirstTemplate()}});
    const QByteArray count = R"({"params":["@countonly=1","@search=","@filter="]})";
    // The clerk may read a template but is refused here just like the user without privileges:
    // reading and keeping are separate rights.
    for (const QByteArray &who : {Clerk, Nobody}) {
        EXPECT_EQ(Call("POST", "SetPersonDocumentReportTemplates", As(who), save).Status, 403);
        EXPECT_EQ(Call("POST", "DelPersonDocumentReportTemplates", As(who), remove).Status, 403);
        EXPECT_EQ(Call("POST", "PersonDocumentReportTemplatesCount", As(who), count).Status, 403);
        EXPECT_EQ(Open(As(who), "PLAN_viewDriverDocumentReportTemplatesSelect_Pagination",
                       "@search=|@rowfrom=1|@rowto=20|@sortby=|@filter=")
                      .Status,
                  403);
    }
    EXPECT_GT(FirstTemplate(), 0) << "nothing was deleted";
    const qint64 stored = toInt64(
        Harness.Server().database().scalar(QStringLiteral("SELECT COUNT(*) FROM driver_document_report_templates")));
    // The administrator's count is compared with the table itself, so the test does not depend on
    // how many templates the demo seeds.
    EXPECT_EQ(Call("POST", "PersonDocumentReportTemplatesCount", As(Admin), count).Element.toInteger(), stored);
}

TEST_F(FormTemplates, ASaveTiesTheKeepersOwnFilesAndRefusesWhatTheRecordCannotHold)
{
    // Two files that no record holds yet, one from the keeper and one from the clerk. Both are
    // sent in the same save, to see which of them the template takes.
    const QString own = SentBy(DemoAccount::Login);
    const QString others = SentBy(DemoClerk::Login);
    const TReply saved = Call(
        "POST", "SetPersonDocumentReportTemplates", As(Admin),
        Body(NewTemplate(QStringLiteral("WN/2"), QStringLiteral("opis"), QJsonArray{File(own, 0), File(others, 1)})));
    // ASSERT stops the test here, because the id read from this reply is used by all that follows.
    ASSERT_EQ(saved.Status, 200);
    const QJsonObject tree = saved.Element.toObject();
    const qint64 id = tree.value("id").toInteger();
    ASSERT_GT(id, 0);
    const QJsonArray files = tree.value("Lists").toArray().at(0).toArray();
    ASSERT_EQ(files.size(), 1) << "another user's file is not taken";
    EXPECT_EQ(files.at(0)["Tag"].toInt(), 0);
    // The reply alone could be an echo of what was sent; the attachment's row shows that the file
    // now really points to the new template.
    EXPECT_EQ(toInt64(Harness.Server().database().scalar(
                  QStringLiteral("SELECT reference_id FROM file_attachments WHERE guid = ?1"), {own})),
              id);

    // The program's "no date" comes back as it went; the list shows none.
    const QJsonObject read =
        QJsonDocument::fromJson(
            Call("GET",
                 "GetObject/PersonDocumentReportTemplates.TPersonDocumentReportTemplates/" + QByteArray::number(id),
                 As(Admin))
                .Element.toString()
                .toUtf8())
            .object();
    EXPECT_EQ(read.value("fDateTimeProperties").toArray().at(0).toInteger(), 1767222000000LL);
    // The expected value is midnight of 30 December 1899 in the zone the test runs in. That day
    // lies 25569 days before 1970, or 2209161600000 ms; the number sent is 3600000 ms earlier,
    // which is the same midnight one hour east of UTC.
    EXPECT_EQ(read.value("fDateTimeProperties").toArray().at(1).toInteger(),
              QDateTime(QDate(1899, 12, 30), QTime(0, 0)).toMSecsSinceEpoch());
    const TReply page = Open(As(Admin), "PLAN_viewDriverDocumentReportTemplatesSelect_Pagination",
                             "@search=WN/2|@rowfrom=1|@rowto=20|@sortby=|@filter=");
    ASSERT_EQ(page.Status, 200);
    TClientDataSet rows;
    TDatasetSimpleObj::FromJson(page.Element.toObject())->ToClientDataSet(rows);
    // The search text is this template's number, so exactly one row may come back, and the fields
    // below are read from it.
    ASSERT_EQ(rows.RecordCount(), 1);
    EXPECT_EQ(rows.FieldByName(QStringLiteral("FileName")).AsString(), QStringLiteral("wniosek.odt"));
    // The second date was sent as "no date" and must be NULL in the list, while the first is
    // shown.
    EXPECT_TRUE(rows.FieldByName(QStringLiteral("ValidTo")).IsNull());
    EXPECT_FALSE(rows.FieldByName(QStringLiteral("Date")).IsNull());

    // Each case spoils one thing in an otherwise valid template, so each refusal has a single
    // cause. The description has 61 letters, one over the limit.
    const struct
    {
        const char *what;
        QJsonObject posted;
    } refused[] = {
        {"a description over 60", NewTemplate(QStringLiteral("WN/3"), QString(61, u'o'), QJsonArray())},
        {"files that are no list", NewTemplate(QStringLiteral("WN/3"), QString(), QJsonObject())},
        {"an id not stored",
         [] {
             // Built in a lambda called on the spot, because the template has to be changed after
             // NewTemplate() made it with "FId" 0.
             QJsonObject posted = NewTemplate(QStringLiteral("WN/3"), QString(), QJsonArray());
             posted.insert("FId", 999999);
             return posted;
         }()},
    };
    for (const auto &c : refused)
        EXPECT_EQ(Call("POST", "SetPersonDocumentReportTemplates", As(Admin), Body(c.posted)).Status, 400) << c.what;
    // The three refused templates share the number WN/3, so this one query shows that none of them
    // was stored.
    EXPECT_TRUE(isNull(Harness.Server().database().scalar(
        QStringLiteral("SELECT ID FROM driver_document_report_templates WHERE DocumentNumber = 'WN/3'"))));

    // The first deletion answers true and the repeated one false: deleting what is already gone is
    // an answer, not an error.
    EXPECT_EQ(Call("POST", "DelPersonDocumentReportTemplates", As(Admin), Body(QJsonObject{{"FId", id}})).Element,
              QJsonValue(true));
    EXPECT_EQ(Call("POST", "DelPersonDocumentReportTemplates", As(Admin), Body(QJsonObject{{"FId", id}})).Element,
              QJsonValue(false));
}

} // namespace
