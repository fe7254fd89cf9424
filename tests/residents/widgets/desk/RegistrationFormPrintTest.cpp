// Printing a resident's forms against the project's server: the pick list of the templates the
// resident's groups receive, the online registration chosen (one without asking, several by the
// clerk, none with the stored data alone), the template's file filled and opened, a template
// without the chosen file doing nothing, the filled document read by LibreOffice, and the private
// folder of filled forms kept clean.
#include "core/app/ProgramSeams.h"
#include "core/attachments/FileAttachmentClasses.h"
#include "platform/dataset/DataSet.h"
#include "platform/libraries/ZipArchive.h"
#include "platform/seam/Seam.h"
#include "residents/model/DocumentTemplateFiller.h"
#include "residents/model/Person.h"
#include "residents/widgets/desk/RegistrationFormPrint.h"
#include "residents/widgets/editor/PersonWWWDialogs.h"
#include "server/demo/DemoFormTemplates.h"
#include "server/methods/Privileges.h"
#include "server/methods/RegistrationForms.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "tests/support/OnModal.h"
#include "ui/choice/ChoiceGrid.h"
#include "ui/lists/FrameGridWithSearch.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

using server::OfficeKind;

// Runs the printing of a resident's form from the pick list to the opened file. The fixture puts
// two residents in separate groups, gives the groups templates and stores office files built from
// the lines below. A test scripts the pick list through Choose, calls PrintRegistrationForm, then
// looks at three traces: the paths in Opened, the requests in the server's journal and the text
// unpacked from the filled file. The guard that Choose returns has to be alive while the printing
// runs, and registrations have to be in the database before it starts.
const QList<server::FormLine> Lines{
    {QStringLiteral("Imię i nazwisko:"), {QStringLiteral("INF_FULL_NAME")}, {}},
    {QStringLiteral("PESEL:"), {QStringLiteral("INF_PESEL_FULL")}, {}},
    {QStringLiteral("Zamieszkały:"), {QStringLiteral("INF_ADDRESS_RESIDENCE_PLACE")}, {}},
    {QStringLiteral("Zgoda:"), {}, QStringLiteral("AGREE_TRUE")},
};

// The text of a document's main part, paragraphs joined by "\n".
QString DocumentText(const QString &aFile)
{
    // Either kind of office file is a zip: an .odt keeps its text in content.xml, a .docx in
    // word/document.xml. The first of the two that turns up is the one read.
    for (const TZipEntry &entry : ReadZipEntries(aFile)) {
        if (entry.Name != QLatin1String("content.xml") && entry.Name != QLatin1String("word/document.xml"))
            continue;
        QString text;
        QXmlStreamReader reader(entry.Data);
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isEndElement() && reader.name() == QLatin1String("p"))
                text += u'\n';
            else if (reader.isCharacters())
                text += reader.text();
        }
        return text;
    }
    // A file with neither part gives an empty text, which fails the callers' contains() checks.
    return {};
}

// The data set up here is what the tests count on: Anna's group has one Writer and one Word
// template, Piotr's group has a template of its own that must stay out of Anna's list. The members
// below the helpers record what the replaced dialogs and the replaced opener saw.
class RegistrationFormPrint : public TServerGlobalsFixture
{
protected:
    RegistrationFormPrint()
    {
        RegisterPersonClasses();
        RegisterFileAttachmentClasses();
        server::registerResidentsAndCompanies(Harness.Server());
        // Without this privilege the pick list stays empty and an error is reported, as the end of
        // the first test shows.
        server::grantPrivileges(Harness.Server().database(), Harness.UserId(), {server::ResidentsTag});
        InstallServerSeams(FSeams, [] {});
        // Both folders outlive a test, so they are emptied here. A test that expects no file among
        // the filled forms would otherwise trip over one printed by the test before it.
        QDir(AttachmentCacheDir()).removeRecursively();
        QDir(FilledFormsFolder()).removeRecursively();
        CreateHttpFileManager(Harness.BaseUrl(), TServerHarness::UserLogin, TServerHarness::UserPassword);
        // The opener is swapped for one that notes the path and answers true, so no office program
        // starts. It holds a pointer to this fixture, so the destructor has to put the previous
        // one back.
        FPreviousOpener = SetAttachmentOpener([this](const QString &aFile) {
            Opened.append(aFile);
            return true;
        });

        Resident = Person("Anna", "Nowak", "90010112345", "Gdańsk");
        Other = Person("Piotr", "Zieliński", "80020254321", "Sopot");
        const qint64 group = Group("Seniorzy", Resident);
        const qint64 otherGroup = Group("Uczniowie", Other);
        // "Wniosek" is created before "Formularz" on purpose for the first test: its list shows
        // formularz.docx first, so the order cannot come from the order of creation.
        WriterTemplate =
            server::putFormTemplate(Harness.Server(), QStringLiteral("Wniosek"), QStringLiteral("W/1"), group);
        WriterFile = File(WriterTemplate, 1, OfficeKind::Writer, "wniosek.odt");
        WordTemplate =
            server::putFormTemplate(Harness.Server(), QStringLiteral("Formularz"), QStringLiteral("F/1"), group);
        WordFile = File(WordTemplate, 2, OfficeKind::Word, "formularz.docx");
        // This template belongs to Piotr's group alone. If legitymacja.docx appeared in Anna's
        // list, the condition on the person would not be working.
        const qint64 otherTemplate =
            server::putFormTemplate(Harness.Server(), QStringLiteral("Legitymacja"), QStringLiteral("L/1"), otherGroup);
        File(otherTemplate, 3, OfficeKind::Word, "legitymacja.docx");
    }
    ~RegistrationFormPrint() override
    {
        // Has to happen before the fixture's members go, since the opener set by the constructor
        // appends to Opened.
        SetAttachmentOpener(FPreviousOpener);
        FreeHttpFileManager();
    }

    server::Database &Db() { return Harness.Server().database(); }

    // Adds a person and answers the new row's id. The place goes into mail_place, and it is this
    // value that the form later prints after "Zamieszkały:". The text is read as UTF-8 because
    // names and places hold Polish letters.
    qint64 Person(const char *aFirst, const char *aLast, const char *aPesel, const char *aPlace)
    {
        Db().query(QStringLiteral("INSERT INTO persons (first_name, last_name, person_type_id, pesel, mail_place)"
                                  " VALUES (?1, ?2, 60, ?3, ?4)"),
                   {QString::fromUtf8(aFirst), QString::fromUtf8(aLast), QString::fromUtf8(aPesel),
                    QString::fromUtf8(aPlace)});
        return Db().lastInsertId();
    }
    // Creates a group with a single member and answers the group's id.
    qint64 Group(const char *aName, qint64 aMember)
    {
        Db().query(QStringLiteral("INSERT INTO person_groups (name) VALUES (?1)"), {QString::fromUtf8(aName)});
        // Read before the next INSERT, which would change the last id to that of the membership
        // row.
        const qint64 group = Db().lastInsertId();
        Db().query(QStringLiteral("INSERT INTO person_group_x_driver (Driver_ID, PersonGroup_ID) VALUES (?1, ?2)"),
                   {aMember, group});
        return group;
    }
    // Builds an office document of the given kind from Lines, stores it under the template and
    // answers its row id, the value Choose looks for in the FileID column.
    qint64 File(qint64 aTemplate, int aNumber, OfficeKind aKind, const char *aName)
    {
        // The number is padded to twelve digits, so 1 ends the GUID with 000000000001. Numbers
        // must differ within a test, because the row is found again by this GUID.
        const QString guid = QStringLiteral("{B1C2D3E4-0000-4000-8000-%1}").arg(aNumber, 12, 10, QLatin1Char('0'));
        // EXPECT rather than ASSERT, since gtest's ASSERT macros return without a value and cannot
        // be used in a function that answers one.
        EXPECT_TRUE(server::putFormTemplateFile(
            Harness.Server(), aTemplate, guid, QString::fromLatin1(aName),
            server::officeDocument(aKind, server::formBody(aKind, QStringLiteral("Wniosek o kartę"), Lines)),
            Harness.UserId()));
        return server::toInt64(
            Db().scalar(QStringLiteral("SELECT rowid FROM file_attachments WHERE guid = ?1"), {guid}));
    }
    // An online registration of aPerson made for the named person; answers its GUID.
    QString Registration(qint64 aPerson, const char *aFirst, const char *aLast, const char *aConsent,
                         const char *aCreated)
    {
        // The form is a JSON array of name and value pairs. The values go in unescaped, so the
        // names passed here must not hold quotes or backslashes. There is no PESEL among them,
        // which lets the tests see that it comes from the stored data.
        const QString form = QStringLiteral(R"([{"name":"FirstName","value":"%1"},{"name":"LastName","value":"%2"},)"
                                            R"({"name":"Consent","value":"%3"}])")
                                 .arg(QString::fromUtf8(aFirst), QString::fromUtf8(aLast), QLatin1String(aConsent));
        Db().query(QStringLiteral("INSERT INTO driver_documents (Driver_ID, DriverDocumentActionType_ID, RegForm,"
                                  " CREATED) VALUES (?1, 202, ?2, ?3)"),
                   {aPerson, form, QString::fromLatin1(aCreated)});
        // The INSERT stores no GUID; it is worked out from the id of the new row, so that id must
        // be read before any other INSERT.
        return server::registrationGuid(Db().lastInsertId(), QString());
    }

    // Chooses the row of that file in the pick list (none: cancels it); records the list's rows.
    TSeamGuard<TChoiceGridRunner> Choose(qint64 aFileId)
    {
        // The replacement runs in place of the modal list and stays in force as long as the
        // returned guard, so callers keep it in a variable. Titles grows with every list shown,
        // while ListedFiles holds the rows of the latest one.
        return TSeamGuard<TChoiceGridRunner>(&SetChoiceGridRunner, [this, aFileId](TfrmChoiceGrid &aForm) {
            Titles.append(aForm.windowTitle());
            TClientDataSet *rows = aForm.GridWithSearch()->DataSet();
            ListedFiles.clear();
            for (rows->First(); !rows->Eof(); rows->Next())
                ListedFiles.append(rows->FieldByName(QStringLiteral("FileName")).AsString());
            // The rows are recorded before this point, so a cancelled list can still be checked.
            // An id of 0, or a file that is not listed, cancels; otherwise Locate leaves the data
            // set on the row to be chosen.
            if (aFileId == 0 || !rows->Locate(QStringLiteral("FileID"), Variant(static_cast<int>(aFileId))))
                return static_cast<int>(QDialog::Rejected);
            // Runs when the list is already loaded and the row found, but before the caller learns
            // of the choice. That is the moment at which a test can change the database behind the
            // list's back.
            if (BeforeAccept)
                BeforeAccept();
            return static_cast<int>(QDialog::Accepted);
        });
    }

    // What every call naming aName sent: the parameter text of a procedure's data set, else the
    // method's whole body.
    QStringList ProcedureParams(const char *aName) const
    {
        QStringList texts;
        for (const server::JournalEntry &entry : Harness.Journal()) {
            // The name may stand in the address of the request or inside its body, so both are
            // searched.
            if (!entry.target.contains(aName) && !entry.body.contains(aName))
                continue;
            // A body that is not a JSON object gives an empty object here, so "params" is then no
            // string and the whole body is taken instead.
            const QJsonValue params = QJsonDocument::fromJson(entry.body).object().value(QLatin1String("params"));
            texts.append(params.isString() ? params.toString() : QString::fromUtf8(entry.body));
        }
        return texts;
    }

    qint64 Resident = 0;
    qint64 Other = 0;
    qint64 WriterTemplate = 0;
    qint64 WriterFile = 0;
    qint64 WordTemplate = 0;
    qint64 WordFile = 0;
    QStringList Opened;
    QStringList Titles;
    QStringList ListedFiles;
    // Empty in most tests, and an empty function tests as false, so Choose skips it.
    std::function<void()> BeforeAccept;

private:
    TSeamGuards FSeams;
    // Kept from the constructor to the destructor, so that the replaced opener does not outlast
    // the test.
    TAttachmentOpener FPreviousOpener;
};

TEST_F(RegistrationFormPrint, TheListOffersTheFilesOfTheResidentsGroupsTemplates)
{
    // 0 cancels the list once its rows are recorded, so ChoiceGroupFile must answer false and
    // leave id at 0.
    const auto chooser = Choose(0);
    int id = 0;
    TVariantArray values;
    EXPECT_FALSE(ChoiceGroupFile(id, static_cast<int>(Resident), DataModule.get(), true, &values));
    EXPECT_EQ(Titles, QStringList{"Wybierz Formularz\\Wniosek"});
    EXPECT_EQ(ListedFiles, (QStringList{"formularz.docx", "wniosek.odt"}));
    // The person's condition rides in the filter, with its leading blank.
    const QStringList pages = ProcedureParams("GePersonDocumentReportTemplates_SelectAllPagination");
    ASSERT_FALSE(pages.isEmpty());
    // The quotes are part of the text looked for, so the whole parameter has to match: the closing
    // one keeps a resident with id 1 from being mistaken for 12.
    EXPECT_TRUE(pages.first().contains(QStringLiteral("\"@filter= Driver_ID = %1\"").arg(Resident)))
        << pages.first().toStdString();
    // The page request sends the count flag empty and the separate count request sends it as 1.
    EXPECT_TRUE(pages.first().contains(QStringLiteral("\"@countonly=\"")));
    EXPECT_TRUE(ProcedureParams("DriverDocumentReportTemplates_SelectAllCount")
                    .first()
                    .contains(QStringLiteral("\"@countonly=1\"")));
    EXPECT_EQ(id, 0);
    EXPECT_TRUE(Opened.isEmpty());

    // Someone without "Mieszkańcy" gets none of it.
    Db().query(QStringLiteral("DELETE FROM privileges WHERE user_id = ?1"), {Harness.UserId()});
    Messages.Errors.clear();
    // Emptied by hand, because without the privilege the list may never be shown, and the rows of
    // the first call would then still be here.
    ListedFiles.clear();
    ChoiceGroupFile(id, static_cast<int>(Resident), DataModule.get(), true, &values);
    EXPECT_TRUE(ListedFiles.isEmpty());
    EXPECT_FALSE(Messages.Errors.isEmpty());
}

TEST_F(RegistrationFormPrint, OneRegistrationPrintsWithoutTheChooserAndNoneSendsTheIdAlone)
{
    // This guard serves both prints below, so the same Word file is chosen twice.
    const auto chooser = Choose(WordFile);
    // None: the stored data, "@id" alone.
    PrintRegistrationForm(static_cast<int>(Resident), *DataModule);
    ASSERT_EQ(Opened.size(), 1) << Messages.Errors.join(u'\n').toStdString();
    // Compares the whole parameter text, which also proves that no registration GUID was sent
    // along.
    EXPECT_EQ(ProcedureParams("PLAN_Driver_WWWRegFormToPrint").last(), QStringLiteral("@id=%1").arg(Resident));
    QString text = DocumentText(Opened.last());
    EXPECT_TRUE(text.contains(QStringLiteral("Imię i nazwisko: Anna Nowak"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("PESEL: 90010112345")));
    EXPECT_TRUE(text.contains(QStringLiteral("Zamieszkały: Gdańsk")));
    EXPECT_TRUE(text.contains(QStringLiteral("Zgoda: \u2612\u2610"))) << "no consent known: both boxes";
    EXPECT_TRUE(Opened.last().endsWith(QLatin1String(".docx")));
    // absolutePath() has no closing slash while the folder's name has one, hence the added
    // character.
    EXPECT_EQ(QFileInfo(Opened.last()).absolutePath() + u'/', FilledFormsFolder());

    // One: printed with its values, nobody asked.
    const QString guid = Registration(Resident, "Ewa", "Nowak", "true", "2025-03-01T10:00:00");
    // Should the chooser open after all, it is rejected at once instead of holding up the test,
    // and Ran gives it away.
    TOnModal<TfrmWWWRegFormChoice> never([](TfrmWWWRegFormChoice &aChooser) { aChooser.reject(); });
    PrintRegistrationForm(static_cast<int>(Resident), *DataModule);
    ASSERT_EQ(Opened.size(), 2) << Messages.Errors.join(u'\n').toStdString();
    EXPECT_FALSE(never.Ran);
    EXPECT_EQ(ProcedureParams("PLAN_Driver_WWWRegFormToPrint").last(),
              QStringLiteral("@id=%1\r\n@RegFormGUID=%2").arg(Resident).arg(guid));
    text = DocumentText(Opened.last());
    EXPECT_TRUE(text.contains(QStringLiteral("Imię i nazwisko: Ewa Nowak"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("PESEL: 90010112345")));
    // With consent "true" the crossed box is followed directly by the end of the paragraph, so the
    // empty box printed earlier is gone.
    EXPECT_TRUE(text.contains(QStringLiteral("Zgoda: \u2612\n"))) << text.toStdString();
    // The same resident and template printed twice give two files, so the second print does not
    // overwrite a form that may still be open.
    EXPECT_NE(Opened.at(0), Opened.at(1));
    EXPECT_TRUE(Messages.Errors.isEmpty());
}

TEST_F(RegistrationFormPrint, SeveralRegistrationsAskTheClerkAndCancellingPrintsNothing)
{
    Registration(Resident, "Ewa", "Nowak", "true", "2025-03-01T10:00:00");
    // Differs from the first in name and consent, so the printed text shows which of the two was
    // taken.
    const QString second = Registration(Resident, "Jan", "Nowak", "false", "2025-04-02T11:30:00");
    const auto chooser = Choose(WriterFile);
    QStringList lines;
    {
        // The inner block ends this handler before the cancelling one is set up further down.
        TOnModal<TfrmWWWRegFormChoice> pick([&](TfrmWWWRegFormChoice &aChooser) {
            for (int i = 0; i < aChooser.ComboBox1->count(); ++i)
                lines.append(aChooser.ComboBox1->itemText(i));
            // The entries come with the March registration first, so index 1 is Jan's from April.
            aChooser.ComboBox1->setCurrentIndex(1);
            aChooser.accept();
        });
        PrintRegistrationForm(static_cast<int>(Resident), *DataModule);
        EXPECT_TRUE(pick.Ran);
    }
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("Ewa Nowak - "))) << lines.at(0).toStdString();
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("Jan Nowak - ")));
    ASSERT_EQ(Opened.size(), 1) << Messages.Errors.join(u'\n').toStdString();
    EXPECT_TRUE(ProcedureParams("PLAN_Driver_WWWRegFormToPrint").last().endsWith(second));
    const QString text = DocumentText(Opened.last());
    EXPECT_TRUE(text.contains(QStringLiteral("Imię i nazwisko: Jan Nowak"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Zgoda: \u2610\n"))) << text.toStdString();

    // Counted before the cancelled run. The same number afterwards means that cancelling stopped
    // the print before the data was asked for.
    const qsizetype asked = ProcedureParams("PLAN_Driver_WWWRegFormToPrint").size();
    TOnModal<TfrmWWWRegFormChoice> cancel([](TfrmWWWRegFormChoice &aChooser) { aChooser.reject(); });
    PrintRegistrationForm(static_cast<int>(Resident), *DataModule);
    EXPECT_TRUE(cancel.Ran);
    EXPECT_EQ(Opened.size(), 1);
    EXPECT_EQ(ProcedureParams("PLAN_Driver_WWWRegFormToPrint").size(), asked);
    EXPECT_TRUE(Messages.Errors.isEmpty());
}

TEST_F(RegistrationFormPrint, ATemplateWithoutTheChosenFileDoesNothingSilently)
{
    const auto chooser = Choose(WriterFile);
    // The file moves to another template between the list and the print.
    BeforeAccept = [this] {
        // The list still holds the file under WriterTemplate, but the database now has it under
        // WordTemplate, so the chosen template no longer has the chosen file.
        Db().query(QStringLiteral("UPDATE file_attachments SET reference_id = ?1 WHERE rowid = ?2"),
                   {WordTemplate, WriterFile});
    };
    PrintRegistrationForm(static_cast<int>(Resident), *DataModule);
    EXPECT_TRUE(Opened.isEmpty());
    EXPECT_TRUE(Messages.Errors.isEmpty());
    EXPECT_TRUE(ProcedureParams("PLAN_Driver_WWWRegFormToPrint").isEmpty());
    // The constructor emptied this folder, so any file found here would come from this print.
    EXPECT_TRUE(QDir(FilledFormsFolder()).entryList(QDir::Files).isEmpty());
}

TEST_F(RegistrationFormPrint, LibreOfficeReadsTheFilledFormsWithTheResidentsData)
{
    if (OfficeConverterProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice (libreoffice-writer-nogui) is not installed";
    // A single registration, so neither print stops to ask the clerk.
    Registration(Resident, "Ewa", "Nowak", "true", "2025-03-01T10:00:00");
    QTemporaryDir out;
    for (const qint64 file : {WriterFile, WordFile}) {
        // The guard lives for one turn of the loop, so the next file gets a list runner of its
        // own.
        const auto chooser = Choose(file);
        PrintRegistrationForm(static_cast<int>(Resident), *DataModule);
    }
    ASSERT_EQ(Opened.size(), 2) << Messages.Errors.join(u'\n').toStdString();
    // Both filled forms in one start of LibreOffice (a start costs seconds), each under a name of
    // its own so that their PDFs cannot meet in the output folder.
    QStringList copies;
    ASSERT_TRUE(QDir().mkpath(out.filePath(QStringLiteral("pdf"))));
    for (int i = 0; i < Opened.size(); ++i) {
        // The index leads the name: the first form becomes "0-" and its own name, the second "1-"
        // and its own, so an .odt and a .docx with the same base name still give two PDFs.
        copies << out.filePath(QStringLiteral("%1-%2").arg(i).arg(QFileInfo(Opened[i]).fileName()));
        ASSERT_TRUE(QFile::copy(Opened[i], copies.last()));
    }
    QProcess office;
    // Joins the error output to the standard one, so the message on a bad exit code shows whatever
    // LibreOffice wrote.
    office.setProcessChannelMode(QProcess::MergedChannels);
    // The profile lies in the temporary folder, which keeps the conversion apart from the user's
    // own settings and from a LibreOffice already running.
    office.start(OfficeConverterProgram(),
                 QStringList{QStringLiteral("-env:UserInstallation=file://") + out.filePath(QStringLiteral("profile")),
                             QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                             QStringLiteral("--outdir"), out.filePath(QStringLiteral("pdf"))} +
                     copies);
    ASSERT_TRUE(office.waitForFinished(180000));
    EXPECT_EQ(office.exitCode(), 0) << office.readAll().constData();
    for (const QString &filled : copies) {
        // completeBaseName() cuts off just the last suffix, so "0-a.b.odt" is looked for as
        // "0-a.b.pdf".
        const QString pdf =
            out.filePath(QStringLiteral("pdf/") + QFileInfo(filled).completeBaseName() + QStringLiteral(".pdf"));
        // The size of a missing file is 0, so this catches both a PDF that was not made and an
        // empty one.
        ASSERT_TRUE(QFileInfo(pdf).size() > 0) << filled.toStdString();
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        // Also false when pdftotext cannot be started, so this test needs that program besides
        // LibreOffice.
        ASSERT_TRUE(text.waitForFinished(60000));
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        EXPECT_TRUE(printed.contains(QStringLiteral("Ewa Nowak"))) << printed.toStdString();
        EXPECT_TRUE(printed.contains(QStringLiteral("90010112345"))) << printed.toStdString();
        EXPECT_TRUE(printed.contains(QStringLiteral("Gdańsk"))) << printed.toStdString();
    }
}

TEST_F(RegistrationFormPrint, TheFolderOfFilledFormsIsPrivateAndLosesEarlierRunsForms)
{
    // The constructor removed the folder, so this call has to create it again before its
    // permissions are read.
    const QString folder = FilledFormsFolder();
    ASSERT_FALSE(folder.isEmpty());
    // Qt reports the current user's rights beside the owner's, so those bits are masked out. What
    // is left must be exactly read, write and enter for the owner; a single right for the group or
    // others fails the comparison.
    EXPECT_EQ(QFile(folder).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QDateTime runStart = QDateTime::currentDateTime();
    const auto write = [&folder](const char *aName, const QDateTime &aWhen) {
        QFile file(folder + QLatin1String(aName));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        // The byte must be on disk before the time is set, or writing it on close would move the
        // modification time to now.
        file.flush();
        EXPECT_TRUE(file.setFileTime(aWhen, QFileDevice::FileModificationTime));
    };
    write("{old}.docx", runStart.addDays(-1));
    write("{older}.odt", runStart.addSecs(-5));
    // One second after the limit, against five seconds and a day before it: the two earlier files
    // go, whichever suffix they have, and this one stays.
    write("{this-run}.odt", runStart.addSecs(1));
    RemoveFilledFormsOlderThan(runStart);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"{this-run}.odt"});
}

} // namespace
