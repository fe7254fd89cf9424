// The person editor's documents and categories tabs offscreen, against the project's server: each
// document type in its list (or none), rows added, refreshed and removed through the document
// dialogs, the applicant's documents below a resident's own, and the photograph button keeping one
// current picture.
#include "core/attachments/FileAttachmentClasses.h"
#include "core/objects/DatabaseItemList.h"
#include "core/util/FormatSettings.h"
#include "server/methods/PersonTypeConfig.h"
#include "tests/residents/widgets/PersonEditorFixture.h"
#include "tests/residents/widgets/documents/DocumentFixture.h"
#include "tests/support/OnModal.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>

namespace {

// Checks the editor's document lists from two sides: documents stored first and read back through
// the server, and documents made or changed by clicking buttons and answering the dialogs those
// clicks open. The constructor puts the document types, the screens and the tab setting in place
// before a test opens a window. AddDocument fills a person's list, ReadBack sends it through the
// database, and Row and RowOfNumber turn what a tree shows into plain strings to compare. A
// dialog's handler has to be set up before the click that opens the dialog.
class PersonEditorDocuments : public PersonEditorFixture
{
protected:
    PersonEditorDocuments()
    {
        // Has to come before putPersonTypeCodes at the end of this body, which stores its codes in
        // this configuration.
        server::createPersonTypeConfigSchema(Db());
        // Ids above those the fixture's territory and dictionaries take.
        PutDocumentTypes(Harness.Server(), {{92, "Dowód osobisty"},
                                            {95, "Akt urodzenia"},
                                            {150, "Kategoria C"},
                                            {170, "Kategoria B"},
                                            {250, "Formularz rejestracyjny"},
                                            {320, "Wypis z rejestru"}});
        RegisterFileAttachmentClasses();
        RegisterPersonDocumentScreens(FScreens);
        // The resident shows the categories tab.
        server::putPersonTypeCodes(Db(), TPerson::ptResident, {-15});
    }

    static void ShowSheet(const QWidget &aWindow, const char *aSheet)
    {
        NamedControl<QTabWidget>(aWindow, "PageControl")->setCurrentWidget(NamedControl<QWidget>(aWindow, aSheet));
    }
    // The row has to exist: topLevelItem gives null for an index outside the list and the result
    // is used unchecked. Callers therefore assert the row count first or stay within it.
    static QStringList Row(const QTreeWidget *aList, int aRow)
    {
        QStringList texts;
        for (int column = 0; column < aList->columnCount(); ++column)
            texts.append(aList->topLevelItem(aRow)->text(column));
        return texts;
    }
    // The texts of the row showing that document number; empty when none does.
    static QStringList RowOfNumber(const QTreeWidget *aList, const QString &aNumber)
    {
        // Column 2 holds the document number in both lists. The first match wins, so a test that
        // looks rows up this way needs distinct numbers.
        for (int row = 0; row < aList->topLevelItemCount(); ++row)
            if (aList->topLevelItem(row)->text(2) == aNumber)
                return Row(aList, row);
        return {};
    }
    // Adds the document to the person in memory only; nothing reaches the database until the
    // person is written. An aValidTo of 0 stands for no end date, which the lists show as "-".
    static TPersonDocument *AddDocument(TPerson &aPerson, int aType, const QString &aNumber,
                                        const QString &aDescription = QString(), double aValidTo = 0)
    {
        std::unique_ptr<TPersonDocument> document = Create<TPersonDocument>(static_cast<TDatabaseItem *>(&aPerson));
        document->SetPersonDocumentActionType_ID(aType);
        document->SetDate(TDateTime(45658)); // 2025-01-01
        document->SetValidTo(TDateTime(aValidTo));
        document->SetDocumentNumber(aNumber);
        document->SetDescription(aDescription);
        // Taken before the move, because the unique_ptr is empty afterwards. The object itself
        // stays where it is and now belongs to the person's list, so the returned pointer is good
        // only as long as that list keeps it.
        TPersonDocument &added = *document;
        aPerson.PersonDocumentList()->Add(std::move(document));
        return &added;
    }
    // The person written with its documents and read back as the editor gets it.
    std::unique_ptr<TPerson> ReadBack(TPerson &aPerson)
    {
        // EXPECT and not ASSERT, since the ASSERT macros return without a value and cannot stand
        // in a function that returns one. A failed write is reported and the read still runs.
        EXPECT_TRUE(aPerson.WriteToDatabase());
        std::unique_ptr<TPerson> read = TPerson::CreateWithType(aPerson.GetPersonType());
        EXPECT_TRUE(read->ReadFromDatabase(aPerson.Id()));
        return read;
    }

    // Filled by its initializer before the constructor's body runs, so the document screens
    // registered there join the fixture's own set.
    TScreenRegistry FScreens = Screens();
};

// Six documents go in and three rows come out. Types 92 and 320 belong to the documents list and
// 150 to the categories; 250 and the photograph's 32 show in neither, and neither does the deleted
// 95.
TEST_F(PersonEditorDocuments, EachTypeIsListedUnderItsTabOrNowhere)
{
    std::unique_ptr<TPerson> person = Stored(Person(TPerson::ptResident));
    // 49310 is 3652 days after the common date 45658, which makes the end date 2035-01-01. It is
    // the only document here with an end date, so it alone shows a day in the second column.
    AddDocument(*person, 92, QStringLiteral("ABC123456"), QStringLiteral("wydany w Krakowie"), 49310);
    AddDocument(*person, 150, QStringLiteral("PJ/7"));
    AddDocument(*person, 250, QStringLiteral("WWW/1"));
    AddDocument(*person, 320, QStringLiteral("W/9"), QStringLiteral("odpis"));
    AddDocument(*person, 32, QString());
    // Marked after it is in the list, through the returned pointer, so the deleted flag is part of
    // what the person's write has to handle.
    AddDocument(*person, 95, QStringLiteral("usunięty"))->SetDeleted(true);
    const std::unique_ptr<TPerson> read = ReadBack(*person);
    const auto window = Open(*read);

    const auto *documents = NamedControl<QTreeWidget>(*window, "lviewDocuments");
    const auto *categories = NamedControl<QTreeWidget>(*window, "lviewCategory");
    // These stop the test on a wrong count, because reading row 0 of an empty list below would go
    // through a null item.
    ASSERT_EQ(documents->topLevelItemCount(), 2);
    ASSERT_EQ(categories->topLevelItemCount(), 1);
    const QString day = DateToStr(TDateTime(45658));
    // Looked up by number, so the test does not fix the order of the rows. The columns are date,
    // valid to, number, type name and description.
    EXPECT_EQ(RowOfNumber(documents, QStringLiteral("ABC123456")),
              QStringList({day, DateToStr(TDateTime(49310)), QStringLiteral("ABC123456"),
                           QStringLiteral("Dowód osobisty"), QStringLiteral("wydany w Krakowie")}));
    EXPECT_EQ(RowOfNumber(documents, QStringLiteral("W/9")),
              QStringList({day, QStringLiteral("-"), QStringLiteral("W/9"), QStringLiteral("Wypis z rejestru"),
                           QStringLiteral("odpis")}));
    // The category list has the same first four columns but no description. Row returns one text
    // for each column, so a fifth column would fail this comparison too.
    EXPECT_EQ(Row(categories, 0),
              QStringList({day, QStringLiteral("-"), QStringLiteral("PJ/7"), QStringLiteral("Kategoria C")}));
    EXPECT_EQ(categories->columnCount(), 4);
}

TEST_F(PersonEditorDocuments, RowsFollowTheDialogsOnBothTabs)
{
    std::unique_ptr<TPerson> person = Stored(Person(TPerson::ptResident));
    const auto window = Open(*person);
    // The documents are counted on the person the editor's frame holds, as that is the one the
    // dialogs change.
    TPerson &edited = *Frame(*window).Person();
    auto *documents = NamedControl<QTreeWidget>(*window, "lviewDocuments");
    auto *categories = NamedControl<QTreeWidget>(*window, "lviewCategory");
    // Builds a dialog handler that picks a type, enters a number and saves. The captured pointers
    // refer to string literals, which live as long as the program, so the handler may run after
    // this call has returned.
    const auto fill = [](const char *aType, const char *aNumber) {
        return [aType, aNumber](TfrmBaseEditor &aWindow) {
            auto *types = NamedControl<QComboBox>(aWindow, "cbDriverDocumentActionType");
            // findText gives -1 for a type the dialog does not offer, which leaves nothing
            // selected. A dialog opened with the wrong tab's types therefore shows up in the type
            // and number checks further down.
            types->setCurrentIndex(types->findText(QString::fromUtf8(aType)));
            NamedControl<QLineEdit>(aWindow, "edDocumentNumber")->setText(QString::fromUtf8(aNumber));
            NamedControl<QPushButton>(aWindow, "bitbtnSave")->click();
        };
    };

    // Insert on each tab: the dialog offers that tab's types and its row lands there.
    {
        // The handler must exist before the click, because the dialog is answered while the click
        // is still being handled. The braces end it before the next dialog gets its own.
        TOnModal<TfrmBaseEditor> insert(fill("Dowód osobisty", "XYZ1"));
        NamedControl<QToolButton>(*window, "tbtnDocumentInsert")->click();
    }
    {
        TOnModal<TfrmBaseEditor> insert(fill("Kategoria B", "PJ-B"));
        NamedControl<QToolButton>(*window, "tbtnCategoryInsert")->click();
    }
    {
        TOnModal<TfrmBaseEditor> cancel(
            [](TfrmBaseEditor &aWindow) { NamedControl<QPushButton>(aWindow, "bitbtnCancel")->click(); });
        NamedControl<QToolButton>(*window, "tbtnDocumentInsert")->click();
    }
    ASSERT_EQ(documents->topLevelItemCount(), 1);
    ASSERT_EQ(categories->topLevelItemCount(), 1);
    EXPECT_EQ(documents->topLevelItem(0)->text(3), QStringLiteral("Dowód osobisty"));
    EXPECT_EQ(categories->topLevelItem(0)->text(2), QStringLiteral("PJ-B"));
    EXPECT_EQ(edited.PersonDocumentList()->Count(), 2) << "the cancelled one is not kept";

    // Edit refreshes the row; delete after "Usunąć wpis?" marks the document for the person's save.
    ShowSheet(*window, "tabDocuments");
    // Edit and delete work on the current row. It is chosen once here, and both delete clicks
    // below rely on it still being current after the edit.
    documents->setCurrentItem(documents->topLevelItem(0));
    {
        TOnModal<TfrmBaseEditor> edit(fill("Akt urodzenia", "AU-2"));
        NamedControl<QToolButton>(*window, "tbtnDocumentEdit")->click();
    }
    EXPECT_EQ(documents->topLevelItem(0)->text(2), QStringLiteral("AU-2"));
    EXPECT_EQ(documents->topLevelItem(0)->text(3), QStringLiteral("Akt urodzenia"));
    // First the question is answered with no and the row must stay, then with yes and it must go.
    Messages.Answer = false;
    NamedControl<QToolButton>(*window, "tbtnDocumentDelete")->click();
    EXPECT_EQ(documents->topLevelItemCount(), 1);
    Messages.Answer = true;
    NamedControl<QToolButton>(*window, "tbtnDocumentDelete")->click();
    EXPECT_EQ(Messages.Questions.last(), QStringLiteral("Usunąć wpis?"));
    EXPECT_EQ(documents->topLevelItemCount(), 0);
    // Still two: the category PJ-B and the deleted AU-2. The document leaves the visible list at
    // once but stays in the person's list with its deleted mark, which is how the save learns of
    // it.
    ASSERT_EQ(edited.PersonDocumentList()->Count(), 2);
    EXPECT_EQ(std::count_if(edited.PersonDocumentList()->begin(), edited.PersonDocumentList()->end(),
                            [](const TDatabaseItem *aItem) { return aItem->Deleted(); }),
              1);
}

// Three people are stored: an applicant with one document, a resident linked to her, and a
// resident with no link. The last one shows that the applicant's panel stays hidden when there is
// nobody to show.
TEST_F(PersonEditorDocuments, AResidentShowsTheDocumentsOfTheApplicantWhoRegisteredHim)
{
    std::unique_ptr<TPerson> applicant =
        Stored(Person(TPerson::ptApplicant, QStringLiteral("Anna"), QStringLiteral("Wnioskodawczyni")));
    AddDocument(*applicant, 92, QStringLiteral("APL000001"));
    (void)ReadBack(*applicant);
    std::unique_ptr<TPerson> registered = Stored(Person(TPerson::ptResident));
    // The link is written straight into the stored row, so it must come after both people have
    // their ids and before the editor opens on the resident.
    Db().query(QStringLiteral("UPDATE persons SET SIParent_ID = ?1 WHERE id = ?2"),
               {qint64(applicant->Id()), qint64(registered->Id())});
    std::unique_ptr<TPerson> alone = Stored(Person(TPerson::ptResident, QStringLiteral("Jan")));

    const auto withApplicant = Open(*registered);
    ShowSheet(*withApplicant, "tabDocuments");
    const auto *applicantDocuments = NamedControl<QTreeWidget>(*withApplicant, "lviewDocumentsApplicant");
    ASSERT_EQ(applicantDocuments->topLevelItemCount(), 1);
    EXPECT_EQ(applicantDocuments->topLevelItem(0)->text(2), QStringLiteral("APL000001"));
    // isHidden asks for the panel's own state. isVisible would also be false whenever a parent is
    // not shown, for example while another tab is in front.
    EXPECT_FALSE(NamedControl<QWidget>(*withApplicant, "panDocumentsApplicant")->isHidden());
    // Read once: the next showing asks nothing.
    const int asked = ProcedureRequests(QStringLiteral("Person_GetOwner"));
    // Leaving the tab and coming back is what makes a second showing. Comparing with the count
    // taken before keeps the check free of how many requests the first showing needed.
    ShowSheet(*withApplicant, "tabMain");
    ShowSheet(*withApplicant, "tabDocuments");
    EXPECT_EQ(ProcedureRequests(QStringLiteral("Person_GetOwner")), asked);

    const auto withoutApplicant = Open(*alone);
    ShowSheet(*withoutApplicant, "tabDocuments");
    EXPECT_TRUE(NamedControl<QWidget>(*withoutApplicant, "panDocumentsApplicant")->isHidden());
}

TEST_F(PersonEditorDocuments, ThePhotographButtonKeepsOneCurrentPicture)
{
    // Set before the button is clicked, so the photograph dialog finds a camera on a machine that
    // has none.
    qputenv("TESSARIA_CAMERA", "synthetic");
    std::unique_ptr<TPerson> person = Stored(Person(TPerson::ptResident));
    const auto window = Open(*person);
    TPerson &edited = *Frame(*window).Person();
    // Added to the person already open in the editor, so the button has to find the photograph in
    // memory; it was never stored.
    TPersonDocument *photograph = AddDocument(edited, 32, QString());
    TFileAttachment *first = photograph->AddFileAttachment(QStringLiteral("pierwsze.jpg"));
    // Two pictures as an older program left them: the photograph's own rule would drop the first.
    std::unique_ptr<TFileAttachment> second = Create<TFileAttachment>(static_cast<TDatabaseItem *>(photograph));
    second->SetName(QStringLiteral("drugie.jpg"));
    // Kept because the unique_ptr is emptied by the move on the next line, while the handler needs
    // the attachment later.
    TFileAttachment &secondRef = *second;
    photograph->FileAttachments()->Add(std::move(second));
    bool secondDeletedBeforeOpening = false;
    bool firstKept = false;
    // Both flags are read while the dialog is open and before it is cancelled. That shows the
    // extra picture was marked deleted on the way in and not by anything done in the dialog.
    TOnModal<TfrmBaseEditor> photo([&](TfrmBaseEditor &aWindow) {
        secondDeletedBeforeOpening = secondRef.Deleted();
        firstKept = !first->Deleted();
        aWindow.findChild<QAction *>(QStringLiteral("acCancel"))->trigger();
    });
    NamedControl<QPushButton>(*window, "btPhoto")->click();
    // The variable belongs to the whole process. It is removed before the ASSERT, which may leave
    // the test early and would otherwise pass the setting on to later tests.
    qunsetenv("TESSARIA_CAMERA");
    ASSERT_TRUE(photo.Ran);
    EXPECT_TRUE(secondDeletedBeforeOpening);
    EXPECT_TRUE(firstKept);
    EXPECT_EQ(edited.PersonDocumentList()->Count(), 1) << "the existing photograph stays";
    // A photograph counts among the person's documents but has no row on the documents tab.
    EXPECT_EQ(NamedControl<QTreeWidget>(*window, "lviewDocuments")->topLevelItemCount(), 0);

    // A person without a photograph: a cancelled dialog leaves no document behind.
    std::unique_ptr<TPerson> other = Stored(Person(TPerson::ptResident, QStringLiteral("Olga")));
    const auto otherWindow = Open(*other);
    qputenv("TESSARIA_CAMERA", "synthetic");
    TOnModal<TfrmBaseEditor> cancel(
        [](TfrmBaseEditor &aWindow) { aWindow.findChild<QAction *>(QStringLiteral("acCancel"))->trigger(); });
    NamedControl<QPushButton>(*otherWindow, "btPhoto")->click();
    qunsetenv("TESSARIA_CAMERA");
    EXPECT_TRUE(cancel.Ran);
    // The button has to make a document for the dialog to work on, so this checks that cancelling
    // takes it out of the person's list again.
    EXPECT_EQ(Frame(*otherWindow).Person()->PersonDocumentList()->Count(), 0);
}

} // namespace
