#pragma once

#include "platform/set/Set.h"
#include "ui/widgets/ModalResult.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

enum TMsgDlgType
{
    mtWarning,
    mtError,
    mtInformation,
    mtConfirmation,
    mtCustom,
};

enum TMsgDlgBtn
{
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp,
    mbClose,
};
using TMsgDlgButtons = TSet<TMsgDlgBtn>;

// A message box whose text sits in a read-only memo, so that the user can select and copy it
// (an error to send on, a long list). Buttons stand right to left in the order of the set.
class TfrmCopyMessageDlg final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmCopyMessageDlg)

public:
    TfrmCopyMessageDlg(const QString &AMessage, TMsgDlgType ADlgType, TMsgDlgButtons AButtons, int AHelpCtx,
                       QWidget *aParent = nullptr);

    QLabel *Image() const { return FImage; }
    QPlainTextEdit *Memo() const { return FMemo; }
    // In the order they were created: the first stands at the far right.
    const QList<QPushButton *> &Buttons() const { return FButtons; }
    int HelpContext() const { return FHelpContext; }

private:
    QLabel *FImage;
    QPlainTextEdit *FMemo;
    QList<QPushButton *> FButtons;
    int FHelpContext;
};

// Shows the dialog modally; the result of the button pressed.
TModalResult ShowCopyMessageDlg(const QString &AMessage, TMsgDlgType ADlgType, TMsgDlgButtons AButtons, int AHelpCtx);
