// The form template's editor offscreen against the project's server: its checks (one visible
// file, a document number), the lengths it takes, the end of validity, the insert written to the
// server or cancelled, a failed save that keeps the window, the read-only properties, and no close
// while a file travels.
#include "core/util/FormatSettings.h"
#include "residents/model/PersonDocumentReportTemplatesFileAttachmentManager.h"
#include "residents/widgets/templates/DriverDocumentPersonTemplatesEditorFrame.h"
#include "server/faults/Faults.h"
#include "tests/residents/widgets/templates/TemplateFixture.h"
#include "tests/support/OnModal.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/DateTimePicker.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <cmath>

namespace {

class TemplateEditor : public TemplateFixture
{
protected:
    // Finds a control by its type and object name at any depth, so it takes the frame as well as
    // the whole window. A wrong name fails the check here and gives null; most callers use the
    // result at once, so a renamed control has to be renamed in these tests too.
    template <class T> static T *Control(const QWidget &aFrame, const char *aName)
    {
        T *control = aFrame.findChild<T *>(QLatin1String(aName));
        EXPECT_TRUE(control) << aName;
        return control;
    }
};

TEST_F(TemplateEditor, AcceptsOneVisibleFileAtMostAndADocumentNumber)
{
    std::unique_ptr<TPersonDocumentReportTemplates> formTemplate = Create<TPersonDocumentReportTemplates>();
    TframeDriverDocumentPersonTemplates frame;
    frame.PrepareInterface(formTemplate.get(), false, {});
    auto *number = Control<QLineEdit>(frame, "edDocumentNumber");
    auto *files = Control<QWidget>(frame, "pFileAttachments");
    // The field stops at 60 characters, although the record itself would take a longer number.
    EXPECT_EQ(number->maxLength(), 60);

    // Each case names the expected answer and the mark on each control apart, so a refusal for the
    // wrong reason fails as well. Files are counted by what is visible: two stored with one marked
    // deleted pass, two unmarked do not. A single blank passes because the number is not trimmed.
    const struct
    {
        const char *what;
        QString number;
        int stored;  // files kept on the server
        int deleted; // of those, marked deleted
        bool accepted;
        bool numberMark;
        bool filesMark;
    } cases[] = {
        {"no number", QString(), 0, 0, false, true, false},
        {"a blank counts as a number", QStringLiteral(" "), 0, 0, true, false, false},
        {"one file", QStringLiteral("WN/1"), 1, 0, true, false, false},
        {"two files, one deleted", QStringLiteral("WN/1"), 2, 1, true, false, false},
        {"two visible files", QStringLiteral("WN/1"), 2, 0, false, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TPersonDocumentReportTemplates &edited = *frame.Document();
        // The frame is shared by all the cases, so the files of the case before have to go first.
        edited.FileAttachments()->Clear();
        for (int i = 0; i < c.stored; ++i) {
            TFileAttachment *file = edited.AddFileAttachment(QStringLiteral("plik%1.odt").arg(i));
            file->SetId(100 + i);
            // The first files of the case get the mark: with 2 stored and 1 deleted, "plik0.odt"
            // is marked and "plik1.odt" stays visible. The ids from 100 up make them look stored.
            file->SetDeleted(i < c.deleted);
        }
        number->setText(c.number);
        // Validate sets the error marks as well as giving the answer, so the marks are read after
        // it.
        EXPECT_EQ(frame.Validate(), c.accepted);
        EXPECT_EQ(frame.Errors().GetFrameVisible(number), c.numberMark);
        EXPECT_EQ(frame.Errors().GetFrameVisible(files), c.filesMark);
    }
}

TEST_F(TemplateEditor, KeepsSixtyCharactersOfTheDescriptionAndNoEndWhenItsBoxIsCleared)
{
    std::unique_ptr<TPersonDocumentReportTemplates> formTemplate = Create<TPersonDocumentReportTemplates>();
    // The fraction .75 is 18:00 of day 45000. The picker deals in days, so the time is gone once
    // the value is taken back.
    formTemplate->SetDate(TDateTime(45000.75));
    formTemplate->SetValidTo(TDateTime(46000));
    TframeDriverDocumentPersonTemplates frame;
    frame.PrepareInterface(formTemplate.get(), false, {});
    auto *validTo = Control<TDateTimePicker>(frame, "dtValidTo");
    EXPECT_TRUE(validTo->Checked());
    // A plain text edit has no length limit of its own, so all 100 characters stand in the control
    // and the cut to 60 comes when the value reaches the template.
    Control<QPlainTextEdit>(frame, "mDescriptionServ")->setPlainText(QString(100, u'x'));
    // An unchecked box stands for no end of validity and is stored as 0, whatever date the picker
    // still holds.
    validTo->SetChecked(false);
    frame.GetValuesFromInterface(formTemplate.get());
    EXPECT_EQ(formTemplate->Description(), QString(60, u'x'));
    EXPECT_EQ(formTemplate->Date().Value(), 45000.0) << "the day, without the time";
    EXPECT_EQ(formTemplate->ValidTo().Value(), 0.0);

    // The same frame is filled again from the template it has just written, so the stored 0 has to
    // come back as a cleared box. The picker then offers today and not day 0, which is what the
    // user gets on ticking the box.
    frame.PrepareInterface(formTemplate.get(), false, {});
    EXPECT_FALSE(validTo->Checked());
    // Both sides are cut to whole days, since the clock moves on between the filling and this
    // line.
    EXPECT_EQ(std::floor(validTo->DateTime().Value()), std::floor(Now().Value()));
}

TEST_F(TemplateEditor, AnInsertWritesTheTemplateWithItsFileAndACancelledOneLeavesItEmpty)
{
    std::unique_ptr<TPersonDocumentReportTemplates> formTemplate = Create<TPersonDocumentReportTemplates>();
    formTemplate->SetdmMain(DataModule.get());
    QString caption;
    QString title;
    bool uploaded = false;
    // The answer has to be in place before UserInsert, which does not return until its modal
    // window has closed.
    TOnModal<TfrmBaseEditor> insert([&](TfrmBaseEditor &aWindow) {
        caption = aWindow.Caption();
        title = aWindow.Title();
        Control<QLineEdit>(aWindow, "edDocumentNumber")->setText(QStringLiteral("WN/INS/1"));
        // The chosen file is set before the action is triggered, because the action asks for it at
        // once.
        Messages.ChosenFile = LocalFile(QStringLiteral("wniosek.odt"));
        aWindow.findChild<QAction *>(QStringLiteral("actAdd"))->trigger();
        auto &frame = *aWindow.findChild<TframeDriverDocumentPersonTemplates *>();
        // The count is checked first, so the wait does not reach for file 0 in an empty list.
        // Saving has to come after the transfer, as the window does not close while a file is
        // under way.
        uploaded = frame.Document()->FileAttachmentCount() == 1 &&
                   WaitUntil([&] { return frame.Document()->FileAttachment(0)->IsTransferDone(); });
        Control<QPushButton>(aWindow, "bitbtnSave")->click();
    });
    ASSERT_TRUE(formTemplate->UserInsert({Variant(false), Variant()}, -1, -1));
    EXPECT_EQ(caption, QStringLiteral("Dodanie..."));
    EXPECT_EQ(title, QStringLiteral("Dokument"));
    EXPECT_TRUE(uploaded);
    ASSERT_GT(formTemplate->Id(), 0);
    ASSERT_EQ(formTemplate->FileAttachmentCount(), 1);
    EXPECT_GT(formTemplate->FileAttachment(0)->Id(), 0);
    // The join asks for both the template's id and ref_type 5, the kind that ties a file to a form
    // template; the id alone could match a file of another kind of record.
    EXPECT_EQ(Text(QStringLiteral("SELECT f.name FROM file_attachments f JOIN driver_document_report_templates t ON"
                                  " f.reference_id = t.ID AND f.ref_type = 5 WHERE t.DocumentNumber = 'WN/INS/1'")),
              QStringLiteral("wniosek.odt"));

    // Cancelled: the template stays emptied and nothing more is written.
    const int saves = Saves();
    // The same object is used again and still holds the id and number of the first insert. A
    // cancelled insert does not bring them back: it ends with id 0 and no number.
    TOnModal<TfrmBaseEditor> cancelled([&](TfrmBaseEditor &aWindow) {
        Control<QLineEdit>(aWindow, "edDocumentNumber")->setText(QStringLiteral("WN/INS/2"));
        Control<QPushButton>(aWindow, "bitbtnCancel")->click();
    });
    EXPECT_FALSE(formTemplate->UserInsert({Variant(false), Variant()}, -1, -1));
    // UserInsert answers false for a cancel, but a window that never opened could look the same;
    // Ran tells the two apart.
    ASSERT_TRUE(cancelled.Ran);
    EXPECT_EQ(formTemplate->Id(), 0);
    EXPECT_TRUE(formTemplate->DocumentNumber().isEmpty());
    EXPECT_EQ(Saves(), saves);
}

TEST_F(TemplateEditor, AFailedSaveKeepsTheWindowAndThePropertiesChangeNothing)
{
    std::unique_ptr<TPersonDocumentReportTemplates> formTemplate = Create<TPersonDocumentReportTemplates>();
    formTemplate->SetdmMain(DataModule.get());
    // The lowest id in the table serves as an existing template, so the test does not depend on a
    // fixed number.
    ASSERT_TRUE(formTemplate->ReadFromDatabase(
        static_cast<int>(Scalar(QStringLiteral("SELECT MIN(ID) FROM driver_document_report_templates")))));
    const QString number = formTemplate->DocumentNumber();
    // An empty number would make the later comparison with the unchanged one say little.
    ASSERT_FALSE(number.isEmpty());

    // The fault is tied to the save's request, and it is set after the template has been read.
    Harness.AddFault(server::Fault::respond("POST", "SetPersonDocumentReportTemplates", 500, "Internal Server Error"));
    bool stayedOpen = false;
    TOnModal<TfrmBaseEditor> edit([&](TfrmBaseEditor &aWindow) {
        Control<QLineEdit>(aWindow, "edDocumentNumber")->setText(QStringLiteral("WN/ZMIANA"));
        Control<QPushButton>(aWindow, "bitbtnSave")->click();
        // Events still waiting are handled first, so a close that was merely queued would have
        // happened before the window is looked at.
        QCoreApplication::processEvents();
        stayedOpen = aWindow.IsInModalLoop() && aWindow.isVisible();
        // The window is still open after the failed save, and UserEdit returns only once it
        // closes, so it is cancelled here.
        Control<QPushButton>(aWindow, "bitbtnCancel")->click();
    });
    EXPECT_FALSE(formTemplate->UserEdit({Variant(false)}, -1, -1));
    ASSERT_TRUE(edit.Ran);
    EXPECT_TRUE(stayedOpen);
    // The opening phrase is 22 characters long, and what follows it is left open. value(0) gives
    // an empty text when there is no message, so the check fails instead of reading past the list.
    EXPECT_EQ(Messages.Errors.value(0).left(22), QStringLiteral("Nieudana próba zapisu!"));
    // "WN/ZMIANA" was typed and its save was tried, yet the caller's template must keep its old
    // number after the cancel.
    EXPECT_EQ(formTemplate->DocumentNumber(), number);

    bool locked = false;
    TOnModal<TfrmBaseEditor> properties([&](TfrmBaseEditor &aWindow) {
        EXPECT_EQ(aWindow.Caption(), QStringLiteral("Właściwości..."));
        // The date pickers are disabled, while the two text controls are read-only, which still
        // lets the user select and copy. The check has to ask each kind in its own way.
        locked = !Control<TDateTimePicker>(aWindow, "dtDate")->isEnabled() &&
                 !Control<TDateTimePicker>(aWindow, "dtValidTo")->isEnabled() &&
                 Control<QLineEdit>(aWindow, "edDocumentNumber")->isReadOnly() &&
                 Control<QPlainTextEdit>(aWindow, "mDescriptionServ")->isReadOnly() &&
                 !aWindow.findChild<QAction *>(QStringLiteral("actAdd"))->isEnabled();
        // Read-only stops typing but not setText, so the field really does hold another text when
        // OK is pressed. The unchanged number afterwards shows that the properties window takes
        // nothing back.
        Control<QLineEdit>(aWindow, "edDocumentNumber")->setText(QStringLiteral("inna"));
        Control<QPushButton>(aWindow, "btnOk")->click();
    });
    const int saves = Saves();
    formTemplate->UserShowProperty({Variant(false), Variant()}, -1, -1);
    ASSERT_TRUE(properties.Ran);
    EXPECT_TRUE(locked);
    EXPECT_EQ(formTemplate->DocumentNumber(), number);
    EXPECT_EQ(Saves(), saves);
}

// The file list's "Data" column shows when each file arrived: a stored file the stamp the server
// kept, a file added in the window the time it was added.
TEST_F(TemplateEditor, TheFileListDatesStoredAndNewFiles)
{
    // The join picks a template that has a file, since one without would leave the list empty.
    const qint64 id = Scalar(QStringLiteral("SELECT MIN(t.ID) FROM driver_document_report_templates t JOIN"
                                            " file_attachments f ON f.reference_id = t.ID AND f.ref_type = 5"));
    ASSERT_GT(id, 0);
    const qint64 arrived =
        Scalar(QStringLiteral("SELECT modified FROM file_attachments WHERE reference_id = ?1 AND ref_type = 5"), {id});
    ASSERT_GT(arrived, 0) << "the server stamps every file it stores";
    std::unique_ptr<TPersonDocumentReportTemplates> formTemplate = Create<TPersonDocumentReportTemplates>();
    formTemplate->SetdmMain(DataModule.get());
    ASSERT_TRUE(formTemplate->ReadFromDatabase(static_cast<int>(id)));
    // With exactly one file, the stamp read above can belong to no other.
    ASSERT_EQ(formTemplate->FileAttachmentCount(), 1);
    // The server keeps the stamp in milliseconds of Unix time, so it is converted before it is
    // compared with the attachment's date.
    EXPECT_EQ(formTemplate->FileAttachment(0)->Modified(), TDateTime::FromUnixMSec(arrived));
    EXPECT_FALSE(formTemplate->IsChanged()) << "the stamp read is no change";

    QString storedRow;
    QStringList editRows;
    TOnModal<TfrmBaseEditor> properties([&](TfrmBaseEditor &aWindow) {
        const QTreeWidget *files = Control<QTreeWidget>(aWindow, "lvFiles");
        // The row is taken only when the list has exactly one entry; otherwise storedRow stays
        // empty and the comparison after the window fails. Column 1 is the "Data" column, column 0
        // comes before it.
        if (files && files->topLevelItemCount() == 1)
            storedRow = files->topLevelItem(0)->text(1);
        Control<QPushButton>(aWindow, "btnOk")->click();
    });
    formTemplate->UserShowProperty({Variant(false), Variant()}, -1, -1);
    ASSERT_TRUE(properties.Ran);
    EXPECT_EQ(storedRow, DateTimeToStr(TDateTime::FromUnixMSec(arrived)));

    std::unique_ptr<TPersonDocumentReportTemplates> fresh = Create<TPersonDocumentReportTemplates>();
    fresh->SetdmMain(DataModule.get());
    TOnModal<TfrmBaseEditor> insert([&](TfrmBaseEditor &aWindow) {
        Messages.ChosenFile = LocalFile(QStringLiteral("karta.odt"));
        aWindow.findChild<QAction *>(QStringLiteral("actAdd"))->trigger();
        const QTreeWidget *files = Control<QTreeWidget>(aWindow, "lvFiles");
        // The rows are read straight after the file is added and before its transfer is waited
        // for, so the date has to come from the moment of adding and not from the server's answer.
        for (int i = 0; files && i < files->topLevelItemCount(); ++i)
            editRows.append(files->topLevelItem(i)->text(1));
        auto &frame = *aWindow.findChild<TframeDriverDocumentPersonTemplates *>();
        // Cancel is refused while the file is under way, so without this wait the window would
        // stay open and UserInsert would not return.
        WaitUntil([&] { return frame.Document()->FileAttachment(0)->IsTransferDone(); });
        Control<QPushButton>(aWindow, "bitbtnCancel")->click();
    });
    fresh->UserInsert({Variant(false), Variant()}, -1, -1);
    ASSERT_TRUE(insert.Ran);
    ASSERT_EQ(editRows.size(), 1);
    // The day alone is compared, because the exact time of adding is not known here. The text
    // begins with the date, so the time after it does not matter.
    EXPECT_TRUE(editRows.first().startsWith(DateToStr(Date()))) << editRows.first().toStdString();
}

TEST_F(TemplateEditor, CancelWaitsWhileAFileTravels)
{
    std::unique_ptr<TPersonDocumentReportTemplates> formTemplate = Create<TPersonDocumentReportTemplates>();
    formTemplate->SetdmMain(DataModule.get());
    // The 1500 ms delay keeps the upload running long enough for the first Cancel to meet it; a
    // quick answer would let the window close and prove nothing.
    Harness.AddFault(server::Fault::delay("POST", "UploadFile", 1500));
    bool stayedOpen = false;
    bool uploaded = false;
    TOnModal<TfrmBaseEditor> edit([&](TfrmBaseEditor &aWindow) {
        auto &frame = *aWindow.findChild<TframeDriverDocumentPersonTemplates *>();
        Messages.ChosenFile = LocalFile(QStringLiteral("wolny.odt"));
        aWindow.findChild<QAction *>(QStringLiteral("actAdd"))->trigger();
        ASSERT_EQ(frame.Document()->FileAttachmentCount(), 1);
        TFileAttachment *added = frame.Document()->FileAttachment(0);
        // Confirms that the file is still under way, as otherwise the refusal below would be
        // tested on a finished transfer.
        ASSERT_TRUE(added->IsTransferInProgress());
        // This first Cancel must be turned down with a warning and leave the window in its modal
        // loop; the second, after the transfer is done, closes it.
        Control<QPushButton>(aWindow, "bitbtnCancel")->click();
        QCoreApplication::processEvents();
        stayedOpen = aWindow.IsInModalLoop() && aWindow.isVisible();
        uploaded = WaitUntil([&] { return added->IsTransferDone(); });
        Control<QPushButton>(aWindow, "bitbtnCancel")->click();
    });
    EXPECT_FALSE(formTemplate->UserEdit({Variant(false)}, -1, -1));
    ASSERT_TRUE(edit.Ran);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(uploaded);
    // Comparing the whole list shows that the first Cancel warned once and the second not at all.
    EXPECT_EQ(Messages.Warnings, QStringList{TframeDriverDocumentPersonTemplates::TransferRunningMessage});
    // The file did reach the server, but it was added to the frame's document, and the cancel
    // keeps it out of the caller's template.
    EXPECT_EQ(formTemplate->FileAttachmentCount(), 0);
}

} // namespace
