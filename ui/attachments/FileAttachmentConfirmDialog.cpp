/*
 * Decides whether a document with newly added files may be saved, and asks the user when some
 * uploads failed. FileAttachmentsAllowSave sorts the unfinished uploads into failed and running,
 * and only a failure opens the modal dialog through ShowFileAttachmentConfirm. The dialog's radio
 * buttons carry the TAction values as ids, so the number it returns picks the branch: retry,
 * delete and save, or stay in the editor.
 */
#include "ui/attachments/FileAttachmentConfirmDialog.h"

#include "core/attachments/FileAttachmentManager.h"
#include "core/util/UserMessages.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TDialogFileAttachmentConfirm::TDialogFileAttachmentConfirm(QWidget *aParent)
    : QDialog(aParent ? aParent : QApplication::activeWindow())
{
    setObjectName(QStringLiteral("DialogFileAttachmentConfirm"));
    resize(444, 254);
    auto *layout = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(Memo1, 1);

    auto *group = new QGroupBox(QStringLiteral(" Co mam zrobić "), this);
    group->setObjectName(QStringLiteral("rdgAction"));
    auto *groupLayout = new QVBoxLayout(group);
    rdgAction = new QButtonGroup(this);
    const QStringList items{QStringLiteral("Ponów wysyłania załącznika(ów)"),
                            QStringLiteral("Usuń niewysłane załączniki i ZAPISZ"), QStringLiteral("Powróć do edycji")};
    // The position in items becomes the button id, so the texts must stay in the order of TAction:
    // checkedId() gives 1 for the second text, which is faDeleteAndSave.
    for (int i = 0; i < items.size(); ++i) {
        auto *radio = new QRadioButton(items[i], group);
        radio->setObjectName(QStringLiteral("rdgAction%1").arg(i));
        rdgAction->addButton(radio, i);
        groupLayout->addWidget(radio);
    }
    rdgAction->button(faRetry)->setChecked(true);
    layout->addWidget(group);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this]() {
        // Stored before accept() ends exec(), because the caller reads Result right after exec()
        // returns.
        Result = rdgAction->checkedId();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

int ShowFileAttachmentConfirm(const QString &ACaption, const QString &AText)
{
    TDialogFileAttachmentConfirm dialog;
    dialog.setWindowTitle(ACaption);
    dialog.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))->setPlainText(AText);
    // Result starts as faRetry, so after Cancel or Escape it must not be read as a choice; closing
    // that way counts as going back to editing.
    if (dialog.exec() != QDialog::Accepted)
        return TDialogFileAttachmentConfirm::faBackToEditing;
    return dialog.Result;
}

bool FileAttachmentsAllowSave(TFileAttachmentManager &aManager)
{
    bool failed = false;
    bool running = false;
    for (int i = 0; i < aManager.Count(); ++i) {
        const TFileAttachment *attachment = aManager.GetItem(i);
        // With one upload done, one failed and one still going, the first is skipped and both
        // flags end up true; the failure then takes precedence and the dialog opens.
        if (!attachment->IsTransferUpload() || attachment->IsTransferDone())
            continue;
        if (attachment->IsTransferError())
            failed = true;
        else
            running = true;
    }
    if (!failed && !running)
        return true;
    if (!failed) {
        UserMessages().ShowError(QStringLiteral("Trwa wysyłanie nowych załączników do serwera."));
        return false;
    }
    const int choice = ShowFileAttachmentConfirm(
        QStringLiteral("Dokument"), QStringLiteral("Nie wszystkie nowe załączniki zostały wysłane do serwera."));
    const auto failedUpload = [](const TFileAttachment *aAttachment) {
        return aAttachment->IsTransferUpload() && aAttachment->IsTransferError();
    };
    // A retry starts the failed uploads again but refuses this save, so the user has to save once
    // more afterwards.
    if (choice == TDialogFileAttachmentConfirm::faRetry) {
        for (int i = 0; i < aManager.Count(); ++i)
            if (failedUpload(aManager.GetItem(i)))
                aManager.GetItem(i)->UploadAttachment(false, true);
        return false;
    }
    if (choice == TDialogFileAttachmentConfirm::faDeleteAndSave) {
        // Counting down keeps the indexes still to visit valid if Delete takes the item out of the
        // list.
        for (int i = aManager.Count() - 1; i >= 0; --i)
            if (failedUpload(aManager.GetItem(i)))
                aManager.Delete(i);
        return true;
    }
    return false;
}
