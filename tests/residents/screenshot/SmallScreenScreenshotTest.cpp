// The windows a clerk opens from a resident, on the smallest desk screen (1366 x 768) under a window
// manager: the document editor over a scanned document, the applicant dialog, the card validity
// choice, the resident pick list and the comparison of two versions ("Porównaj zmiany") with more
// rows than the screen is tall each lie within the screen's free area, frame and buttons included;
// each is saved as a PNG for a look. The person editor, floating in the main window at the size it
// opens with, shows every label of its main sheet whole.
#include "core/attachments/FileAttachmentClasses.h"
#include "residents/model/DriverTypeXDriverDoc.h"
#include "residents/model/Person.h"
#include "residents/model/PersonDocument.h"
#include "residents/widgets/ApplicationDiffWizardSummary.h"
#include "residents/widgets/PersonChoice.h"
#include "residents/widgets/applicants/ApplicantManagmentFrame.h"
#include "residents/widgets/cards/CardValidToChoice.h"
#include "residents/widgets/documents/PersonDocumentDialogs.h"
#include "server/demo/DemoSeed.h"
#include "tests/residents/screenshot/DemoResidentScreenshot.h"
#include "tests/support/OnModal.h"
#include "tests/support/SmallScreen.h"
#include "ui/choice/ChoiceGrid.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

class SmallScreenScreenshot : public TDemoResidentScreenshot
{
protected:
    SmallScreenScreenshot()
    {
        RegisterFileAttachmentClasses();
        RegisterPersonDocumentScreens(FScreens);
        CreateHttpFileManager(Harness.BaseUrl(), TServerHarness::UserLogin, TServerHarness::UserPassword);
    }
    ~SmallScreenScreenshot() override { FreeHttpFileManager(); }

    TScreenRegistry FScreens = Screens();
};

TEST_F(SmallScreenScreenshot, TheDocumentEditorOverAScannedDocument)
{
    const int documentId = static_cast<int>(server::toInt64(Harness.Server().database().scalar(
        QStringLiteral("SELECT MIN(d.ID) FROM driver_documents d JOIN file_attachments f ON f.reference_id = d.ID"
                       " AND f.ref_type = 1 WHERE d.DriverDocumentActionType_ID = 5"))));
    ASSERT_GT(documentId, 0);
    std::unique_ptr<TPersonDocument> document = Create<TPersonDocument>();
    ASSERT_TRUE(document->ReadFromDatabase(documentId));
    const std::unique_ptr<TDriverTypeXDriverDocTypeMgr> configuration = CachedDriverTypeConfiguration(60);
    TOnModal<TfrmBaseEditor> look([&](TfrmBaseEditor &aWindow) {
        if (ShownOnDisplay(aWindow))
            ExpectWithinSmallScreen(aWindow, "small-screen-document-editor");
        aWindow.findChild<QPushButton *>(QStringLiteral("bitbtnCancel"))->click();
    });
    EXPECT_FALSE(EditPersonDocument(
        *document, -1, -1, {Variant(false), Variant(static_cast<TObject *>(configuration.get())), Variant(0)}));
    ASSERT_TRUE(look.Ran);
}

TEST_F(SmallScreenScreenshot, TheApplicantDialog)
{
    const int id = static_cast<int>(server::toInt64(Harness.Server().database().scalar(
        QStringLiteral("SELECT MIN(id) FROM persons WHERE person_type_id = 60 AND SIParent_ID = 0"))));
    ASSERT_GT(id, 0);
    TformApplicantManagment form(nullptr, DataModule.get());
    ASSERT_TRUE(form.Initialize(id));
    form.show();
    ASSERT_TRUE(ShownOnDisplay(form));
    ExpectWithinSmallScreen(form, "small-screen-applicant-management");
}

TEST_F(SmallScreenScreenshot, TheCardValidityChoiceWithItsTextsWhole)
{
    std::vector<TCardValidToItem> items(4);
    const QStringList captions = {
        QStringLiteral("Bez ulg: 31.12.2031"),
        QStringLiteral("Ulga dla seniorów powyżej 70. roku życia zamieszkałych na terenie gminy: bezterminowo"),
        QStringLiteral("Ulga dla uczniów szkół podstawowych i ponadpodstawowych do ukończenia 24. roku życia: "
                       "30.09.2027"),
        QStringLiteral("Ulga dla osób z orzeczeniem o znacznym stopniu niepełnosprawności wraz z opiekunem: "
                       "15.03.2029")};
    for (int i = 0; i < 4; ++i)
        items[std::size_t(i)].Caption = captions.at(i);
    TfrmCardValidTo dialog(items);
    dialog.show();
    ASSERT_TRUE(ShownOnDisplay(dialog));
    ExpectWithinSmallScreen(dialog, "small-screen-card-validity");
    // Each choice shows its text whole.
    for (const TCardValidToItem &item : items) {
        ASSERT_NE(item.RadioButton, nullptr);
        EXPECT_GE(item.RadioButton->width(), item.RadioButton->sizeHint().width()) << item.Caption.toStdString();
    }
}

TEST_F(SmallScreenScreenshot, TheComparisonOfTwoVersionsWithManyChanges)
{
    // As "Porównaj zmiany" opens it.
    TfrmBaseEditor editor;
    auto *summary = new TframeApplicationDiffWizardSummary;
    for (int i = 1; i <= 60; ++i)
        summary->AddElement(QStringLiteral("Pole %1").arg(i), QStringLiteral("wartość przed zmianą %1").arg(i),
                            QStringLiteral("wartość po zmianie %1").arg(i));
    editor.SetFrame(summary);
    editor.ShowModalOldStyle = true;
    editor.SetCaption(QStringLiteral("Porównanie..."));
    editor.SetTitle(QStringLiteral("Porównanie rekordów."));
    editor.Initialize(nullptr, true, {});
    editor.show();
    ASSERT_TRUE(ShownOnDisplay(editor));
    ExpectWithinSmallScreen(editor, "small-screen-comparison");
}

TEST_F(SmallScreenScreenshot, TheResidentPickListWithItsButtons)
{
    // As the report editors' "..." opens it over the program's window: the paged list of every
    // resident, 1400 pixels wide.
    QWidget host;
    host.resize(900, 600);
    host.show();
    ASSERT_TRUE(ShownOnDisplay(host));
    WaitUntil([&]() { return host.frameGeometry() != host.geometry(); }, std::chrono::seconds(2));
    host.activateWindow();
    TOnModal<TfrmChoiceGrid> look([&](TfrmChoiceGrid &aWindow) {
        if (ShownOnDisplay(aWindow))
            ExpectWithinSmallScreen(aWindow, "small-screen-resident-pick-list");
        aWindow.reject();
    });
    int id = 0;
    EXPECT_FALSE(ChoicePerson(id, 0, DataModule.get(), nullptr, true));
    ASSERT_TRUE(look.Ran);
}

TEST_F(SmallScreenScreenshot, ThePersonEditorsLabelsReadWholeWhereItFloats)
{
    // A resident with his attributes shown (the widest right-hand column) and an applicant.
    const struct
    {
        const char *Name;
        const char *IdQuery;
    } persons[] = {
        {"small-screen-person-editor-resident",
         "SELECT MIN(p.id) FROM persons p JOIN driver_attributes a ON a.Driver_ID = p.id WHERE p.person_type_id = 60"},
        {"small-screen-person-editor-applicant", "SELECT MIN(id) FROM persons WHERE person_type_id = 62"},
    };
    for (const auto &each : persons) {
        SCOPED_TRACE(each.Name);
        std::unique_ptr<TPerson> person = DemoResident(QString::fromUtf8(each.IdQuery));
        ASSERT_TRUE(person);
        // As the main window floats an editor: a panel of the window's opening size around it, the
        // window a child laid over the panel without a layout's say.
        QWidget panel;
        TfrmBaseEditor *window = new TfrmBaseEditor;
        OpenEditor(*window, *person);
        window->setParent(&panel, Qt::Widget);
        window->setGeometry(QRect(QPoint(5, 5), window->size()));
        panel.resize(window->size() + QSize(10, 10));
        panel.show();
        ASSERT_TRUE(ShownOnDisplay(panel));
        ExpectWithinSmallScreen(panel, each.Name);
        ExpectLabelsReadable(*window->Frame(), each.Name);
        // Every field shows its text from the start, a long e-mail address too.
        for (const QLineEdit *field : window->Frame()->findChildren<QLineEdit *>(QStringLiteral("edDriverEmail")))
            EXPECT_EQ(field->cursorPosition(), 0) << field->text().toStdString();
    }
}

} // namespace
