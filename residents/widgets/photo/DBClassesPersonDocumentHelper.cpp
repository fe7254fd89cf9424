/*
 * Runs the modal photograph dialog on a working copy of the person's document. Attachments without
 * a stream are loaded before the copy is made, and after a confirmed dialog the new ones are
 * uploaded one by one while events keep running. The caller's document is cleared and refilled
 * from the copy only after a finished upload or a deletion. Guard objects end the busy state and
 * remove cached files on whichever path the function leaves.
 */
#include "residents/widgets/photo/DBClassesPersonDocumentHelper.h"

#include "core/attachments/FileAttachmentClasses.h"
#include "core/util/UserMessages.h"
#include "residents/model/PersonDocument.h"
#include "residents/widgets/photo/CameraFrame.h"
#include "ui/editors/BaseEditorForm.h"

#include <QEventLoop>
#include <QFile>
#include <QLayout>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

constexpr int UploadPollMs = 100;

// A person's photograph is not kept on this machine: the copies the transfers left in the
// attachment cache go once the dialog has the picture in memory or the server has it.
void ForgetLocalCopies(TPersonDocument &ADocument)
{
    for (int i = 0; i < ADocument.FileAttachmentCount(); ++i) {
        const QString cache = ADocument.FileAttachment(i)->CacheFileName();
        if (!cache.isEmpty())
            QFile::remove(cache);
    }
}

// The hour-glass while the window is built, also when building it fails.
class TBusyWhileBuilding
{
public:
    TBusyWhileBuilding() { UserMessages().SetBusy(true); }
    ~TBusyWhileBuilding() { End(); }
    TBusyWhileBuilding(const TBusyWhileBuilding &) = delete;
    TBusyWhileBuilding &operator=(const TBusyWhileBuilding &) = delete;
    // May be called repeatedly: the flag lets the busy state be switched off once, so the
    // destructor does nothing after an early End.
    void End()
    {
        if (FBusy)
            UserMessages().SetBusy(false);
        FBusy = false;
    }

private:
    bool FBusy = true;
};

// Whatever way the dialog ends, the copies the transfers left go.
struct TForgetLocalCopies
{
    TPersonDocument &Copy;
    // Null when the dialog was opened without a document.
    TPersonDocument *Document;
    ~TForgetLocalCopies()
    {
        ForgetLocalCopies(Copy);
        if (Document)
            ForgetLocalCopies(*Document);
    }
};

// A local event loop runs in slices of 100 ms, so the window keeps handling events while the
// caller waits; the transfer state is checked between slices.
void WaitWhileInProgress(const TFileAttachment &aAttachment)
{
    while (aAttachment.IsTransferInProgress()) {
        QEventLoop loop;
        QTimer::singleShot(UploadPollMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// An Id of 0 marks an attachment not stored yet; deleted and stored ones are skipped. The first
// failed transfer ends the loop, so the attachments after it are not sent.
bool Upload(TPersonDocument &ACopy)
{
    for (int i = 0; i < ACopy.FileAttachmentCount(); ++i) {
        TFileAttachment *attachment = ACopy.FileAttachment(i);
        if (attachment->Deleted() || attachment->Id() != 0)
            continue;
        attachment->UploadAttachment(true, false);
        WaitWhileInProgress(*attachment);
        if (attachment->IsTransferError())
            return false;
    }
    return true;
}

} // namespace

bool ShowPersonPhotoDialog(TPersonDocument *ADocument, const TVariantArray &AParams)
{
    TBusyWhileBuilding busy;
    TfrmBaseEditor window;
    auto *frame = new TframeCamera;
    const bool readOnly = AParams.empty() || AParams.at(0).AsBoolean();
    if (AParams.size() > 1)
        frame->SetPersonPesel(AParams.at(1).AsString());
    if (AParams.size() > 2)
        frame->SetPersonSurname(AParams.at(2).AsString());
    if (AParams.size() > 3)
        frame->SetPersonFirstName(AParams.at(3).AsString());
    window.SetFrame(frame);
    window.SaveToDatabase = false;
    window.ShowModalOldStyle = true;
    window.SetCaption(QStringLiteral("Zdjęcie"));
    window.SetTitle(QStringLiteral("Dodaj zdjęcie osoby."));
    // Only the frame's own buttons close the window.
    if (auto *bottom = window.findChild<QWidget *>(QStringLiteral("pBottom"))) {
        // The window shrinks by the hidden panel and one gap: 40 high with a spacing of 6 frees
        // 46. A layout can report a spacing of -1, which counts as 0.
        const int freed = bottom->height() + std::max(0, window.layout()->spacing());
        bottom->hide();
        window.ResizeWindow(window.width(), window.height() - freed);
    }

    std::unique_ptr<TPersonDocument> copy = Create<TPersonDocument>();
    if (ADocument) {
        for (int i = 0; i < ADocument->FileAttachmentCount(); ++i) {
            TFileAttachment *attachment = ADocument->FileAttachment(i);
            if (!attachment->Deleted() && !attachment->FileStream())
                attachment->LoadAttachment(false, false, true);
        }
        copy->Assign(ADocument);
    }
    // Declared after the copy and so destroyed before it, which keeps the reference valid during
    // the clean-up.
    const TForgetLocalCopies forget{*copy, ADocument};
    window.Initialize(copy.get(), readOnly, {});
    // Ended before the modal loop, or the hour-glass would stay for as long as the dialog is open.
    busy.End();

    const int result = window.ShowModal();
    if (result != mrOk || !ADocument)
        return false;
    // A deletion uploads nothing; the attachments are marked deleted too, and the marks reach the
    // caller's document with the Assign below.
    if (copy->Deleted()) {
        for (int i = 0; i < copy->FileAttachmentCount(); ++i)
            copy->FileAttachment(i)->SetDeleted(true);
    } else if (!Upload(*copy)) {
        return false;
    }
    ADocument->Clear();
    ADocument->Assign(copy.get());
    return true;
}

bool SetPersonPhoto(TPersonDocument &ADocument, const TVariantArray &AParams, int, int)
{
    return ShowPersonPhotoDialog(&ADocument, AParams);
}
