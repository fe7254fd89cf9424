#pragma once

#include <QDialog>

class QButtonGroup;
class QPlainTextEdit;
class QPushButton;

class TFileAttachmentManager;

// Asks what to do when new attachments of a document did not reach the server: send them again,
// drop them and save, or go back to editing.
class TDialogFileAttachmentConfirm : public QDialog
{
    Q_OBJECT

public:
    enum TAction
    {
        faRetry = 0,
        faDeleteAndSave = 1,
        faBackToEditing = 2,
    };

    explicit TDialogFileAttachmentConfirm(QWidget *aParent = nullptr);

    // The chosen item once closed with OK.
    int Result = faRetry;

private:
    QPlainTextEdit *Memo1;
    QButtonGroup *rdgAction;
};

// Shows the dialog modally with that caption and text: the chosen item (0, 1, 2) on OK, 2 on
// Cancel.
int ShowFileAttachmentConfirm(const QString &ACaption, const QString &AText);

// Whether a document may be saved now, as far as its new files go: yes when every upload is done;
// when some failed, the confirm dialog: retry them (and stay), drop them and save, or go back;
// while uploads still run, no, with a message.
bool FileAttachmentsAllowSave(TFileAttachmentManager &aManager);
