/*
 * Builds a fixed-size message dialog in code: an icon at the left, the text in a memo beside it, a
 * row of buttons below. The ButtonKinds table decides the order of the buttons, their captions and
 * the result each one ends the dialog with. ShowCopyMessageDlg creates the dialog, places it and
 * runs it until it closes.
 */
#include "ui/widgets/CopyMessageDialog.h"

#include "core/widgets/VQFormUtils.h"
#include "ui/widgets/CommonDM.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Caption is UTF-8 and must be read with fromUtf8. A Result of mrNone marks a button that does not
// close the dialog.
struct TButtonKind
{
    TMsgDlgBtn Button;
    const char *Caption;
    TModalResult Result;
};

// The platform's standard captions and results, in the order buttons are created.
constexpr TButtonKind ButtonKinds[] = {
    {mbYes, "&Tak", mrYes},
    {mbNo, "&Nie", mrNo},
    {mbOK, "OK", mrOk},
    {mbCancel, "Anuluj", mrCancel},
    {mbAbort, "&Przerwij", mrAbort},
    {mbRetry, "&Ponów", mrRetry},
    {mbIgnore, "&Ignoruj", mrIgnore},
    {mbAll, "&Wszystkie", mrAll},
    {mbNoToAll, "Ni&e na wszystkie", mrNoToAll},
    {mbYesToAll, "T&ak na wszystkie", mrYesToAll},
    {mbHelp, "&Pomoc", mrNone},
    {mbClose, "&Zamknij", mrClose},
};

QString CaptionOf(TMsgDlgType aType)
{
    switch (aType) {
    case mtWarning:
        return QStringLiteral("Ostrzeżenie");
    case mtError:
        return QStringLiteral("Błąd");
    case mtInformation:
        return QStringLiteral("Informacja");
    case mtConfirmation:
        return QStringLiteral("Potwierdzenie");
    case mtCustom:
        break;
    }
    // mtCustom ends here with an empty caption, as it ends with a null icon in IconOf.
    return QString();
}

QIcon IconOf(TMsgDlgType aType)
{
    switch (aType) {
    case mtWarning:
        return dmCommon().imglDialog32.Icon(diWarning);
    case mtError:
        return dmCommon().imglDialog32.Icon(diError);
    case mtInformation:
        return dmCommon().imglDialog32.Icon(diInformation);
    case mtConfirmation:
        return dmCommon().imglDialog32.Icon(diQuestion);
    case mtCustom:
        break;
    }
    return QIcon();
}

} // namespace

TfrmCopyMessageDlg::TfrmCopyMessageDlg(const QString &AMessage, TMsgDlgType ADlgType, TMsgDlgButtons AButtons,
                                       int AHelpCtx, QWidget *aParent)
    : QDialog(aParent), FImage(new QLabel), FMemo(new QPlainTextEdit), FHelpContext(AHelpCtx)
{
    setObjectName(QStringLiteral("frmCopyMessageDlg"));
    setWindowTitle(CaptionOf(ADlgType));
    setFixedSize(544, 172);

    auto *leftPanel = new QWidget;
    leftPanel->setFixedWidth(100);
    auto *left = new QVBoxLayout(leftPanel);
    FImage->setObjectName(QStringLiteral("Image1"));
    FImage->setAlignment(Qt::AlignCenter);
    const QIcon icon = IconOf(ADlgType);
    // Without an icon the label stays empty, but the panel keeps its 100 pixels, so the text
    // starts at the same place for every type.
    if (!icon.isNull())
        FImage->setPixmap(icon.pixmap(32, 32));
    left->addWidget(FImage, 0, Qt::AlignHCenter | Qt::AlignTop);

    FMemo->setObjectName(QStringLiteral("Memo1"));
    FMemo->setReadOnly(true);
    // Must come after setReadOnly, which sets interaction flags of its own; in the other order
    // selecting by keyboard would be lost.
    FMemo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    FMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    FMemo->setBackgroundRole(QPalette::Window);
    QPalette memoPalette = FMemo->palette();
    memoPalette.setColor(QPalette::Base, memoPalette.color(QPalette::Button));
    FMemo->setPalette(memoPalette);
    FMemo->setPlainText(AMessage);

    auto *buttonBar = new QWidget;
    buttonBar->setObjectName(QStringLiteral("Panel1"));
    // Fixing the size also resizes the bar at once, so width() below already answers 544 before
    // any layout has run.
    buttonBar->setFixedSize(544, 35);
    int left80 = buttonBar->width() - 80;
    // The table's order counts, not the order in which the caller named the buttons. For yes and
    // no, "Tak" stands at x = 464 and "Nie" at 384: each is 75 wide with a gap of 5.
    for (const TButtonKind &kind : ButtonKinds) {
        if (!AButtons.Contains(kind.Button))
            continue;
        auto *button = new QPushButton(QString::fromUtf8(kind.Caption), buttonBar);
        // Push buttons in a QDialog are auto-default otherwise, and Enter could press one.
        button->setAutoDefault(false);
        button->setGeometry(left80, 5, 75, 25);
        left80 -= 80;
        const TModalResult result = kind.Result;
        // done() closes the dialog and makes exec() return the result. The help button has mrNone,
        // so it gets no connection here and the dialog stays open.
        if (result != mrNone)
            connect(button, &QPushButton::clicked, this, [this, result]() { done(result); });
        FButtons.append(button);
    }

    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 8, 0);
    top->addWidget(leftPanel);
    top->addWidget(FMemo, 1);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 8, 0, 0);
    root->setSpacing(0);
    // The upper part takes what is left: 172 less the top margin of 8 and the bar's 35 is 129
    // pixels.
    root->addLayout(top, 1);
    root->addWidget(buttonBar);
}

// Blocks until the dialog closes. Escape goes through reject(), so the answer is then
// QDialog::Rejected, which is 0, and not the result of a button.
TModalResult ShowCopyMessageDlg(const QString &AMessage, TMsgDlgType ADlgType, TMsgDlgButtons AButtons, int AHelpCtx)
{
    TfrmCopyMessageDlg dialog(AMessage, ADlgType, AButtons, AHelpCtx);
    PlaceOverParentWindow(&dialog);
    return dialog.exec();
}
