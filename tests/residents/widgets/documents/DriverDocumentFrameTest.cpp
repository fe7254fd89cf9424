// The document editor offscreen against the project's server: the types offered per kind and per
// person type, a hidden type reopened, dates read back, the dialogs' captions and read-only
// properties, and the gate on new files: failed uploads sent again or dropped, and no close while a
// file travels.
#include "core/attachments/FileAttachmentClasses.h"
#include "core/dictionaries/BasicParam.h"
#include "platform/datetime/DateTime.h"
#include "residents/widgets/documents/DriverDocumentFrame.h"
#include "server/faults/Faults.h"
#include "tests/residents/widgets/documents/DocumentFixture.h"
#include "tests/support/OnModal.h"
#include "ui/attachments/FileAttachmentConfirmDialog.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/DateTimePicker.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace {

// Exercises the document editor both as a bare frame and inside the modal windows that a document
// opens for itself. With the bare frame, Prepare loads a document into the controls, Validate
// decides whether the window could close, and GetValuesFromInterface writes the controls back, in
// that order. With the windows, a TOnModal handler set up beforehand plays the user while
// UserInsert, UserEdit or UserShowProperty waits. Uploads start as soon as a file is added, so a
// server fault has to be in place before AddFile is called.
class DriverDocumentFrame : public DocumentFixture
{
protected:
    // Finds a control by its object name at any depth, so it works on the bare frame as well as on
    // a whole editor window. A missing one is reported by name before the null pointer goes back
    // to the caller.
    template <class T> static T *Control(const QWidget &aFrame, const char *aName)
    {
        T *control = aFrame.findChild<T *>(QLatin1String(aName));
        EXPECT_TRUE(control) << aName;
        return control;
    }
    static QComboBox *Types(const QWidget &aFrame) { return Control<QComboBox>(aFrame, "cbDriverDocumentActionType"); }

    // Passes the configuration first and the kind second; the arrays given to the modal windows
    // have a leading false before these two. The cast is there because the Variant takes a pointer
    // to a non-const object. The configuration stays owned by the test.
    void Prepare(TframeDriverDocument &aFrame, TPersonDocument &aDocument, const TDriverTypeXDriverDocTypeMgr *aConfig,
                 int aKind, bool aReadOnly = false)
    {
        aFrame.PrepareInterface(
            &aDocument, aReadOnly,
            {Variant(static_cast<TObject *>(const_cast<TDriverTypeXDriverDocTypeMgr *>(aConfig))), Variant(aKind)});
    }

    // Adds a file through the attachment editor, which starts its upload.
    TFileAttachment *AddFile(TframeDriverDocument &aFrame, const QString &aName)
    {
        // Set before the action is triggered, because the action takes the chosen file from here
        // instead of showing a file dialog.
        Messages.ChosenFile = LocalFile(aName);
        aFrame.findChild<QAction *>(QStringLiteral("actAdd"))->trigger();
        // Asks the frame for its document rather than using the test's, since this is where the
        // new attachment is looked for. It is the last in the list, and null is answered when the
        // list is empty.
        TPersonDocument &document = *aFrame.Document();
        return document.FileAttachmentCount() > 0 ? document.FileAttachment(document.FileAttachmentCount() - 1)
                                                  : nullptr;
    }
};

TEST_F(DriverDocumentFrame, OffersTheTypesOfItsKindLessThePhotographAndTheHiddenOnes)
{
    // Code 7 hides "Karta Dużej Rodziny". No document type has the number 15, with or without the
    // minus, so -15 must leave the offered list as it is.
    const auto holding7 = Configuration({7, -15});
    const auto empty = Configuration({});
    // Kind 0 offers types 1 to 100 without the photograph (32), kind 1 offers 101 to 200, and kind
    // 2 has nothing but the prompt. Types 250 and 320 lie above both ranges and appear in no case.
    const struct
    {
        const TDriverTypeXDriverDocTypeMgr *config;
        int kind;
        QStringList offered;
    } cases[] = {
        {holding7.get(),
         0,
         {QStringLiteral("_wybierz"), QStringLiteral("Akt urodzenia"), QStringLiteral("Dowód osobisty"),
          QStringLiteral("Legitymacja emeryta"), QStringLiteral("Zaświadczenie")}},
        {empty.get(),
         0,
         {QStringLiteral("_wybierz"), QStringLiteral("Akt urodzenia"), QStringLiteral("Dowód osobisty"),
          QStringLiteral("Karta Dużej Rodziny"), QStringLiteral("Legitymacja emeryta"),
          QStringLiteral("Zaświadczenie")}},
        {holding7.get(),
         1,
         {QStringLiteral("_wybierz"), QStringLiteral("Kategoria B"), QStringLiteral("Kategoria C"),
          QStringLiteral("Kategoria D")}},
        {holding7.get(), 2, {QStringLiteral("_wybierz")}},
    };
    // One frame serves all the cases, so Prepare also has to drop the entries left by the case
    // before.
    TframeDriverDocument frame;
    for (const auto &c : cases) {
        std::unique_ptr<TPersonDocument> document = Create<TPersonDocument>();
        Prepare(frame, *document, c.config, c.kind);
        EXPECT_EQ(Entries(Types(frame)), c.offered) << "kind " << c.kind;
        // A new document has no type, so the prompt in the first row is selected.
        EXPECT_EQ(Types(frame)->currentIndex(), 0);
    }
}

TEST_F(DriverDocumentFrame, AHiddenTypeOpensUnchosenAndMustBeChosenAgain)
{
    const auto holding7 = Configuration({7});
    std::unique_ptr<TPersonDocument> document = Create<TPersonDocument>();
    // The document already has type 7, which the configuration hides, so the list has no row to
    // select for it.
    document->SetPersonDocumentActionType_ID(7);
    document->SetDocumentNumber(QStringLiteral("KDR/1"));
    TframeDriverDocument frame;
    Prepare(frame, *document, holding7.get(), 0);
    EXPECT_EQ(Types(frame)->currentText(), QStringLiteral("_wybierz"));
    // The prompt does not count as a choice, so the check fails and the list is marked as wrong.
    EXPECT_FALSE(frame.Validate());
    EXPECT_TRUE(frame.Errors().GetFrameVisible(Types(frame)));

    Types(frame)->setCurrentIndex(Types(frame)->findText(QStringLiteral("Legitymacja emeryta")));
    ASSERT_TRUE(frame.Validate());
    EXPECT_FALSE(frame.Errors().GetFrameVisible(Types(frame)));
    frame.GetValuesFromInterface(document.get());
    EXPECT_EQ(document->PersonDocumentActionType_ID(), 8);
    EXPECT_EQ(document->PersonDocumentActionType()->Name(), QStringLiteral("Legitymacja emeryta"));
    // The number was loaded into its field by Prepare and written back unchanged, so choosing a
    // new type costs the document nothing else.
    EXPECT_EQ(document->DocumentNumber(), QStringLiteral("KDR/1"));
}

TEST_F(DriverDocumentFrame, DatesAreReadBackAsWholeDaysAndAnUncheckedEndIsNone)
{
    const auto config = Configuration({});
    std::unique_ptr<TPersonDocument> undated = Create<TPersonDocument>();
    undated->SetPersonDocumentActionType_ID(1);
    TframeDriverDocument frame;
    Prepare(frame, *undated, config.get(), 0);
    // These two pointers stay good through the second Prepare below, because it fills the same
    // frame again.
    const auto *date = Control<TDateTimePicker>(frame, "dtDate");
    const auto *validTo = Control<TDateTimePicker>(frame, "dtValidTo");
    // The whole part of a TDateTime counts days and the fraction is the time of day, so floor
    // compares the days alone.
    EXPECT_EQ(std::floor(date->DateTime().Value()), std::floor(Date().Value())) << "a date of 0 shows today";
    EXPECT_FALSE(validTo->Checked());
    EXPECT_EQ(Types(frame)->currentText(), QStringLiteral("Dowód osobisty"));
    frame.GetValuesFromInterface(undated.get());
    // The left side is not rounded here, so the check also fails if a time of day was written into
    // the document.
    EXPECT_EQ(undated->Date().Value(), std::floor(Date().Value())) << "today, without the time";
    EXPECT_EQ(undated->ValidTo().Value(), 0.0);

    std::unique_ptr<TPersonDocument> dated = Create<TPersonDocument>();
    dated->SetPersonDocumentActionType_ID(5);
    // 45000.75 is six in the evening of day 45000 and 46000.5 is noon of day 46000; they must come
    // back as 45000.0 and 46000.0.
    dated->SetDate(TDateTime(45000.75));
    dated->SetValidTo(TDateTime(46000.5));
    dated->SetDescription(QStringLiteral("odpis zupełny"));
    Prepare(frame, *dated, config.get(), 0);
    // An end date other than 0 ticks the box, where the undated document above left it clear and
    // got 0.0 back.
    EXPECT_TRUE(validTo->Checked());
    Control<QLineEdit>(frame, "edDocumentNumber")->setText(QStringLiteral("AU-17"));
    frame.GetValuesFromInterface(dated.get());
    EXPECT_EQ(dated->Date().Value(), 45000.0);
    EXPECT_EQ(dated->ValidTo().Value(), 46000.0);
    EXPECT_EQ(dated->DocumentNumber(), QStringLiteral("AU-17"));
    EXPECT_EQ(dated->Description(), QStringLiteral("odpis zupełny"));
    EXPECT_EQ(Control<QLineEdit>(frame, "edDocumentNumber")->maxLength(), 60);
}

TEST_F(DriverDocumentFrame, TheInsertDialogFillsTheDocumentAndThePropertiesNeverChangeIt)
{
    const auto config = Configuration({});
    std::unique_ptr<TPersonDocument> document = Create<TPersonDocument>();
    // The editor does not show the person, so the id must still be 12 after the dialog has written
    // its values.
    document->SetPerson_ID(12);
    QString caption;
    QString title;
    // Set up before UserInsert, which does not return until its window closes; the handler's click
    // on the save button is what ends it.
    TOnModal<TfrmBaseEditor> insert([&](TfrmBaseEditor &aWindow) {
        caption = aWindow.Caption();
        title = aWindow.Title();
        Types(aWindow)->setCurrentIndex(Types(aWindow)->findText(QStringLiteral("Kategoria C")));
        Control<QLineEdit>(aWindow, "edDocumentNumber")->setText(QStringLiteral("PJ 123"));
        Control<QPushButton>(aWindow, "bitbtnSave")->click();
    });
    // Kind 1 in the last place gives the window the title "Kategoria" and offers Kategoria C,
    // which is type 150.
    ASSERT_TRUE(
        document->UserInsert({Variant(false), Variant(static_cast<TObject *>(config.get())), Variant(1)}, -1, -1));
    EXPECT_EQ(caption, QStringLiteral("Dodanie..."));
    EXPECT_EQ(title, QStringLiteral("Kategoria"));
    EXPECT_EQ(document->PersonDocumentActionType_ID(), 150);
    EXPECT_EQ(document->DocumentNumber(), QStringLiteral("PJ 123"));
    EXPECT_EQ(document->Person_ID(), 12);

    bool allLocked = false;
    TOnModal<TfrmBaseEditor> properties([&](TfrmBaseEditor &aWindow) {
        caption = aWindow.Caption();
        title = aWindow.Title();
        // Two sorts of lock are checked: pickers, the type list and the add action are disabled,
        // while the text fields are read-only and so can still be selected and copied from.
        allLocked = !Control<TDateTimePicker>(aWindow, "dtDate")->isEnabled() && !Types(aWindow)->isEnabled() &&
                    !Control<TDateTimePicker>(aWindow, "dtValidTo")->isEnabled() &&
                    Control<QLineEdit>(aWindow, "edDocumentNumber")->isReadOnly() &&
                    Control<QPlainTextEdit>(aWindow, "mDescriptionServ")->isReadOnly() &&
                    !aWindow.findChild<QAction *>(QStringLiteral("actAdd"))->isEnabled();
        // A read-only field still takes text set by code, so the field really differs from the
        // document when OK is clicked. The number must stay "PJ 123" all the same.
        Control<QLineEdit>(aWindow, "edDocumentNumber")->setText(QStringLiteral("zmiana"));
        Control<QPushButton>(aWindow, "btnOk")->click();
    });
    // The document is of type 150, yet the kind passed is 0 and the title reads "Dokument": the
    // title follows the kind and not the document's type.
    document->UserShowProperty({Variant(false), Variant(static_cast<TObject *>(config.get())), Variant(0)}, -1, -1);
    ASSERT_TRUE(properties.Ran);
    EXPECT_EQ(caption, QStringLiteral("Właściwości..."));
    EXPECT_EQ(title, QStringLiteral("Dokument"));
    EXPECT_TRUE(allLocked);
    EXPECT_EQ(document->DocumentNumber(), QStringLiteral("PJ 123"));
}

TEST_F(DriverDocumentFrame, CancelWaitsWhileAFileTravelsAndLeavesTheDocumentAsItWas)
{
    const auto config = Configuration({});
    std::unique_ptr<TPersonDocument> document = Create<TPersonDocument>();
    document->SetPersonDocumentActionType_ID(1);
    // Holds the upload back for a second and a half, long enough for the first click on Cancel to
    // meet it under way.
    Harness.AddFault(server::Fault::delay("POST", "UploadFile", 1500));
    bool stayedOpen = false;
    bool uploaded = false;
    TOnModal<TfrmBaseEditor> edit([&](TfrmBaseEditor &aWindow) {
        auto &frame = *aWindow.findChild<TframeDriverDocument *>(QStringLiteral("frameDriverDocument"));
        TFileAttachment *added = AddFile(frame, QStringLiteral("skan.pdf"));
        ASSERT_TRUE(added && added->IsTransferInProgress());
        Control<QPushButton>(aWindow, "bitbtnCancel")->click();
        // Lets a close that was merely queued take place, so that a window still open afterwards
        // has really refused.
        QCoreApplication::processEvents();
        stayedOpen = aWindow.IsInModalLoop() && aWindow.isVisible();
        uploaded = WaitUntil([&] { return added->IsTransferDone(); });
        // With the transfer finished the same button now closes the window, and the single warning
        // expected below shows that this click raised none.
        Control<QPushButton>(aWindow, "bitbtnCancel")->click();
    });
    EXPECT_FALSE(
        document->UserEdit({Variant(false), Variant(static_cast<TObject *>(config.get())), Variant(0)}, -1, -1));
    ASSERT_TRUE(edit.Ran);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(uploaded);
    EXPECT_EQ(Messages.Warnings, QStringList{QStringLiteral("Trwa transfer plików między programem a serwerem.")});
    // The upload did succeed, but the edit was cancelled, so the file must not be found on the
    // document.
    EXPECT_EQ(document->FileAttachmentCount(), 0);
}

TEST_F(DriverDocumentFrame, AFailedUploadIsSentAgainOrDroppedAtTheUsersChoice)
{
    const auto config = Configuration({});
    std::unique_ptr<TPersonDocument> document = Create<TPersonDocument>();
    document->SetPersonDocumentActionType_ID(1);
    TframeDriverDocument frame;
    Prepare(frame, *document, config.get(), 0);
    // Answers a handler that ticks the radio button with the given number and confirms: 0 sends
    // the file again, 1 drops it. The handler works as long as the returned pointer is held, hence
    // the blocks around its uses.
    const auto choose = [](int aItem) {
        return std::make_unique<TOnModal<TDialogFileAttachmentConfirm>>([aItem](TDialogFileAttachmentConfirm &aDialog) {
            aDialog.findChild<QRadioButton *>(QStringLiteral("rdgAction%1").arg(aItem))->setChecked(true);
            aDialog.findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
        });
    };

    // The fault answers a single upload. That is why the retry below gets through without removing
    // it, and why it is added once more for the second file.
    Harness.AddFault(server::Fault::respond("POST", "UploadFile", 500, "Internal Server Error"));
    TFileAttachment *failed = AddFile(frame, QStringLiteral("nieudany.pdf"));
    ASSERT_TRUE(failed);
    ASSERT_TRUE(WaitUntil([&] { return failed->IsTransferError(); }));
    // Send again: the window stays, the file goes once more (the server takes it this time).
    {
        const auto retry = choose(0);
        // False even though the user has answered: the file is on its way again and not yet on the
        // server, so the window has to stay.
        EXPECT_FALSE(frame.Validate());
        EXPECT_TRUE(retry->Ran);
    }
    ASSERT_TRUE(WaitUntil([&] { return failed->IsTransferDone(); }));
    // No handler is set here, as a file that has arrived leaves nothing to ask about.
    EXPECT_TRUE(frame.Validate());

    // Drop and save: the document is accepted without the file that did not arrive.
    Harness.AddFault(server::Fault::respond("POST", "UploadFile", 500, "Internal Server Error"));
    TFileAttachment *second = AddFile(frame, QStringLiteral("drugi.pdf"));
    ASSERT_TRUE(WaitUntil([&] { return second->IsTransferError(); }));
    {
        const auto drop = choose(1);
        // Dropping settles the matter at once, so this time the same call lets the document
        // through.
        EXPECT_TRUE(frame.Validate());
        EXPECT_TRUE(drop->Ran);
    }
    frame.GetValuesFromInterface(document.get());
    // The file sent again is kept and "drugi.pdf" is gone, so dropping takes away the failed file
    // without touching the one that arrived.
    ASSERT_EQ(document->FileAttachmentCount(), 1);
    EXPECT_TRUE(document->FileAttachment(0)->Name().endsWith(QStringLiteral("nieudany.pdf")));
}

} // namespace
