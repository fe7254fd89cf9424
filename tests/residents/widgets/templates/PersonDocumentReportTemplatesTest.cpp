// The form template against the project's server: its save JSON, the save with its id tree and
// files, the read back, an unchanged save, the failed saves, the delete and the count.
#include "core/objects/DatabaseItemList.h"
#include "residents/model/DBClassesPersonDocumentReportTemplates.h"
#include "residents/model/PersonDocumentReportTemplatesFileAttachmentManager.h"
#include "server/faults/Faults.h"
#include "tests/residents/widgets/templates/TemplateFixture.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

using TemplateRecord = TemplateFixture;

TEST_F(TemplateRecord, TheSaveJsonCarriesTheFilesTheServerMustSeeAndTheStringLimits)
{
    std::unique_ptr<TPersonDocumentReportTemplates> formTemplate = Create<TPersonDocumentReportTemplates>();
    // The description is cut to 60 characters as it is set, while the document number keeps its
    // 500. The limit on the number's length belongs to the editor's field, not to this record.
    formTemplate->SetDescription(QString(100, u'o'));
    formTemplate->SetDocumentNumber(QString(500, u'n'));
    EXPECT_EQ(formTemplate->Description(), QString(60, u'o'));
    EXPECT_EQ(formTemplate->DocumentNumber().size(), 500);
    // A template without files still writes the key with an empty array; a missing key would give
    // an undefined value and fail this comparison.
    EXPECT_EQ(formTemplate->SaveToJSON().value(QStringLiteral("FileAttachmentList")), QJsonArray());

    // A file added and given up before any save is not sent; a stored one marked deleted is.
    TPersonDocumentReportTemplatesFileAttachmentManager manager(formTemplate.get());
    manager.Add(QStringLiteral("porzucony.odt"));
    // This file has no id yet, so Delete takes it out of the list at once and Count falls to 0.
    manager.Delete(0);
    EXPECT_EQ(manager.Count(), 0);
    TFileAttachment *stored = manager.Add(QStringLiteral("stary.odt"));
    // An id makes the file count as stored. Delete(0) below then only marks it, because the server
    // has to be told: Count stays at 2 while VisibleCount falls to 1.
    stored->SetId(41);
    manager.Add(QStringLiteral("nowy.odt"));
    manager.Delete(0);
    EXPECT_EQ(manager.Count(), 2);
    EXPECT_EQ(manager.VisibleCount(), 1);
    EXPECT_TRUE(formTemplate->AnyChanged());
    const QJsonArray files = formTemplate->SaveToJSON().value(QStringLiteral("FileAttachmentList")).toArray();
    // Both files are written in list order, the marked one first with its id 41, so the server can
    // match it to the row it holds.
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files.at(0)[QStringLiteral("ID")].toInt(), 41);
    EXPECT_TRUE(files.at(0)[QStringLiteral("Deleted")].toBool());
    EXPECT_EQ(files.at(1)[QStringLiteral("Name")].toString(), QStringLiteral("nowy.odt"));
    EXPECT_FALSE(files.at(1)[QStringLiteral("Deleted")].toBool());
    EXPECT_EQ(formTemplate->FileAttachmentCount(), 2) << "writing the JSON leaves the template as it is";

    // The JSON reads back into a template with the same files.
    const std::unique_ptr<TPersonDocumentReportTemplates> read = TPersonDocumentReportTemplates::CreateFromJSON(
        QString::fromUtf8(QJsonDocument(formTemplate->SaveToJSON()).toJson()));
    EXPECT_EQ(read->Description(), QString(60, u'o'));
    ASSERT_EQ(read->FileAttachmentCount(), 2);
    EXPECT_EQ(read->FileAttachment(1)->Name(), QStringLiteral("nowy.odt"));
    // ClearDeleted drops the marked file 41 from memory and leaves "nowy.odt". Called before the
    // JSON is written, it would lose the deletion.
    formTemplate->ClearDeleted();
    EXPECT_EQ(formTemplate->FileAttachmentCount(), 1);
}

TEST_F(TemplateRecord, ASavedTemplateTakesItsIdsAndReadsBackWithItsFile)
{
    std::unique_ptr<TPersonDocumentReportTemplates> formTemplate = Create<TPersonDocumentReportTemplates>();
    formTemplate->SetdmMain(DataModule.get());
    formTemplate->SetDate(TDateTime(46000));
    formTemplate->SetDescription(QStringLiteral("Wniosek o duplikat"));
    formTemplate->SetDocumentNumber(QStringLiteral("WN/7/2026"));
    TFileAttachment *file = SentFile(*formTemplate, QStringLiteral("duplikat.odt"));
    // The save puts the new ids into the objects already in memory, so the file pointer taken
    // before it can be asked for its id afterwards.
    ASSERT_TRUE(formTemplate->WriteToDatabase());
    ASSERT_GT(formTemplate->Id(), 0);
    ASSERT_GT(file->Id(), 0);
    EXPECT_EQ(Text(QStringLiteral("SELECT DocumentNumber FROM driver_document_report_templates WHERE ID = ?1"),
                   {qint64(formTemplate->Id())}),
              QStringLiteral("WN/7/2026"));
    // The file's row must carry the template's new id, which did not exist when the file was
    // added; the save is what ties the two together.
    EXPECT_EQ(
        Scalar(QStringLiteral("SELECT reference_id FROM file_attachments WHERE rowid = ?1"), {qint64(file->Id())}),
        formTemplate->Id());

    // The reading goes into a second object, so the values compared below come from the server and
    // not from what was set above.
    const std::unique_ptr<TPersonDocumentReportTemplates> read = Create<TPersonDocumentReportTemplates>();
    ASSERT_TRUE(read->ReadFromDatabase(formTemplate->Id()));
    EXPECT_EQ(read->Date().Value(), 46000.0);
    EXPECT_EQ(read->ValidTo().Value(), 0.0) << "no end of validity stays none";
    EXPECT_EQ(read->Description(), QStringLiteral("Wniosek o duplikat"));
    ASSERT_EQ(read->FileAttachmentCount(), 1);
    EXPECT_EQ(read->FileAttachment(0)->Name(), QStringLiteral("duplikat.odt"));
    EXPECT_EQ(read->FileAttachment(0)->Owner(), read.get());

    // Nothing changed: nothing is sent, and the save succeeds.
    const int saves = Saves();
    // Clearing the mark makes sure that the next save has nothing to send. WriteToDatabase still
    // answers true, so callers must not take true as proof of a request.
    read->SetChanged(false);
    EXPECT_TRUE(read->WriteToDatabase());
    EXPECT_EQ(Saves(), saves);

    // The file replaced: the old one is let go, the new one tied, and the list keeps the new one.
    TPersonDocumentReportTemplatesFileAttachmentManager manager(read.get());
    // The file read back has an id, so this marks it and leaves it in the list. The replacement
    // therefore comes second until the save has gone through and the marked one is dropped.
    manager.Delete(0);
    TFileAttachment *replacement = SentFile(*read, QStringLiteral("duplikat-2026.odt"));
    ASSERT_TRUE(read->WriteToDatabase());
    // Letting the old file go and tying the new one travel in a single save.
    EXPECT_EQ(Saves(), saves + 1);
    ASSERT_EQ(read->FileAttachmentCount(), 1);
    EXPECT_EQ(read->FileAttachment(0), replacement);
    EXPECT_GT(replacement->Id(), 0);
    // The file pointer belongs to the first template, so it outlives the list entry that the save
    // has just dropped from the second, and its id still leads to the old row.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT ref_type FROM file_attachments WHERE rowid = ?1"), {qint64(file->Id())}),
              0);
}

TEST_F(TemplateRecord, AFailedSaveSaysSoAndKeepsTheIdsAsTheyWere)
{
    // Each block starts from a new template with id 0, so an id left behind by a failed save would
    // show. The shared number WN/8 lets one count at the end cover all three attempts.
    const auto newTemplate = [this] {
        std::unique_ptr<TPersonDocumentReportTemplates> formTemplate = Create<TPersonDocumentReportTemplates>();
        formTemplate->SetdmMain(DataModule.get());
        formTemplate->SetDocumentNumber(QStringLiteral("WN/8"));
        return formTemplate;
    };
    {
        SCOPED_TRACE("the server fails");
        Harness.AddFault(
            server::Fault::respond("POST", "SetPersonDocumentReportTemplates", 500, "Internal Server Error"));
        const auto formTemplate = newTemplate();
        EXPECT_FALSE(formTemplate->WriteToDatabase());
        EXPECT_EQ(formTemplate->Id(), 0);
    }
    {
        SCOPED_TRACE("an answer that is no id tree");
        // The status is 200, yet the result holds an empty object with no ids to take over. A good
        // status alone must not count as a saved template.
        Harness.AddFault(
            server::Fault::respond("POST", "SetPersonDocumentReportTemplates", 200, "OK", "{\"result\":[{}]}"));
        const auto formTemplate = newTemplate();
        EXPECT_FALSE(formTemplate->WriteToDatabase());
        EXPECT_EQ(formTemplate->Id(), 0);
    }
    {
        SCOPED_TRACE("a user who does not keep the templates");
        // No fault is set here; the refusal comes from the server's own check of the user's
        // privileges. The block stands last because the deleted privilege is not put back for the
        // rest of the test.
        Db().query(QStringLiteral("DELETE FROM privileges WHERE user_id = ?1 AND"
                                  " json_extract(json, '$.fIntegerProperties[2]') = ?2"),
                   {Harness.UserId(), qint64(server::FormTemplatesTag)});
        const auto formTemplate = newTemplate();
        EXPECT_FALSE(formTemplate->WriteToDatabase());
        EXPECT_EQ(formTemplate->Id(), 0);
    }
    // One message for each failed save, so neither a silent failure nor a doubled message would
    // pass.
    EXPECT_EQ(Messages.Errors.size(), 3);
    for (const QString &error : Messages.Errors)
        EXPECT_TRUE(error.startsWith(QStringLiteral("Nieudana próba zapisu!"))) << error.toStdString();
    EXPECT_EQ(
        Scalar(QStringLiteral("SELECT COUNT(*) FROM driver_document_report_templates WHERE DocumentNumber = 'WN/8'")),
        0);
}

TEST_F(TemplateRecord, ReadsTellAMissingTemplateFromAServerOutOfReach)
{
    std::unique_ptr<TPersonDocumentReportTemplates> formTemplate = Create<TPersonDocumentReportTemplates>();
    formTemplate->SetDocumentNumber(QStringLiteral("zostaje"));
    // A template that does not exist is no failed read: the result is true, and the object is
    // emptied with id 0. A caller has to look at the id to know whether anything was found.
    EXPECT_TRUE(formTemplate->ReadFromDatabase(999999));
    EXPECT_EQ(formTemplate->Id(), 0);
    EXPECT_TRUE(formTemplate->DocumentNumber().isEmpty());

    // The read above emptied the number, so it is set again; a failed read must leave the object's
    // values alone.
    formTemplate->SetDocumentNumber(QStringLiteral("zostaje"));
    Harness.AddFault(server::Fault::respond("GET", "GetObject", 503, "Service Unavailable"));
    EXPECT_FALSE(formTemplate->ReadFromDatabase(1));
    EXPECT_EQ(formTemplate->DocumentNumber(), QStringLiteral("zostaje"));
}

TEST_F(TemplateRecord, TheListsDeleteRemovesTheTemplateAndTheCountFollowsTheSearch)
{
    const qint64 stored = Scalar(QStringLiteral("SELECT COUNT(*) FROM driver_document_report_templates"));
    // With no templates at all, the comparison of the counts below would pass as 0 against 0 and
    // show nothing.
    ASSERT_GT(stored, 0) << "the demo keeps templates";
    EXPECT_EQ(TDBPersonDocumentReportTemplates::Count(DataModule.get(), QString(), QString()), stored);
    // The count travels as a list of "@name=value" texts in a fixed order: the count switch, the
    // search, then the filter. The comparison is of the whole text, so spacing and order matter.
    EXPECT_EQ(TDBPersonDocumentReportTemplates::CountBody(QStringLiteral("WN"), QStringLiteral("ID > 1")),
              QStringLiteral("{\"params\":[\"@countonly=1\",\"@search=WN\",\"@filter=ID > 1\"]}"));

    std::unique_ptr<TPersonDocumentReportTemplates> formTemplate = Create<TPersonDocumentReportTemplates>();
    formTemplate->SetdmMain(DataModule.get());
    formTemplate->SetDocumentNumber(QStringLiteral("DO-USUNIECIA/1"));
    TFileAttachment *file = SentFile(*formTemplate, QStringLiteral("usuwany.docx"));
    ASSERT_TRUE(formTemplate->WriteToDatabase());
    // The search text lacks the "/1" of the stored number, so a part of the number is enough to
    // find it.
    EXPECT_EQ(TDBPersonDocumentReportTemplates::Count(DataModule.get(), QStringLiteral("DO-USUNIECIA"), QString()), 1);

    // What the settings list's "Usuń" calls.
    const std::unique_ptr<TPersonDocumentReportTemplates> prototype = Create<TPersonDocumentReportTemplates>();
    // The prototype is empty and was given no data module of its own; both the id and the
    // connection come in as arguments, so a list can delete a row without reading it first.
    EXPECT_TRUE(prototype->DeleteFromDatabase(formTemplate->Id(), DataModule.get()));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM driver_document_report_templates WHERE ID = ?1"),
                     {qint64(formTemplate->Id())}),
              0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT ref_type FROM file_attachments WHERE rowid = ?1"), {qint64(file->Id())}),
              0);
    // Gone already: the server says no, which is no failure to show.
    EXPECT_FALSE(prototype->DeleteFromDatabase(formTemplate->Id(), DataModule.get()));
    // The refused second delete must come back as a plain false, with no message to the user.
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'\n').toStdString();
}

} // namespace
