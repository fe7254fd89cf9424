/*
 * Edits the printed confirmation for the mobile application: which elements are printed, their
 * texts, and the layout itself in an embedded report designer. PrepareGUI creates the designer and
 * then copies the set into the controls; GetValuesFromInterface copies the controls back and saves
 * the layout. Between the two, typing in the place field or a memo is passed on to the matching
 * object in the designer, so the layout shows the text as it is written.
 */
#include "shell/params/editors/PrintConfirmationMobileAppEditor.h"

#include "reports/widgets/designer/DesignSurface.h"
#include "reports/widgets/designer/PrintEditorFrame.h"
#include "shell/params/editors/ParameterEditorControls.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using TConfirmationSet = TLPCPrintConfirmationMobileAppParameters;

// A memo's lines as the set keeps them: each line followed by a line break, the last one too. The
// break is a bare line feed, as the document gives it back when read.
QString ConfirmationMemoText(const QPlainTextEdit *AMemo)
{
    const QString text = AMemo->toPlainText();
    // An empty memo stays empty; splitting it would give one empty line and store a lone line
    // break.
    if (text.isEmpty())
        return text;
    QString stored;
    // "a\nb" is stored as "a\nb\n". A blank last line survives: "a\n" splits into "a" and an empty
    // line and is stored as "a\n\n".
    for (const QString &line : text.split(u'\n'))
        stored += line + u'\n';
    return stored;
}

// The stored text as a memo's lines: the break after the last line makes no empty line of its own.
QString ConfirmationMemoLines(QString AText)
{
    // Line breaks are unified first, so that the check below has one form to look for:
    // "a\r\nb\r\n" becomes "a\nb".
    AText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Exactly one break is removed, the one ConfirmationMemoText adds, so "a\n\n" comes back as
    // "a\n" with its blank line kept.
    if (AText.endsWith(u'\n'))
        AText.chop(1);
    return AText;
}

} // namespace

// Builds only the panel with the two pages; the designer is added by CreatePrintEditor when
// PrepareGUI first runs.
TframePrintConfirmationMobileApp::TframePrintConfirmationMobileApp(QWidget *AOwner) : TframeTypedParameterEditor(AOwner)
{
    panParams = NamedControl<QWidget>(this, "panParams");
    pcParams = NamedControl<QTabWidget>(panParams, "pcParams");
    // The pages scroll, so that the editor with its designer fits a small screen.
    pcParams->addTab(ScrollingPage(NewParametersPage()), QStringLiteral("Parametry"));
    pcParams->addTab(ScrollingPage(NewTextsPage()), QStringLiteral("Teksty"));
    auto *panelLayout = new QVBoxLayout(panParams);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(pcParams, 1);
    panParams->setFixedWidth(350);

    // CreatePrintEditor casts this layout back to QHBoxLayout to set a stretch factor, so its type
    // has to stay the same.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panParams);
    resize(1100, 640);
}

QWidget *TframePrintConfirmationMobileApp::NewParametersPage()
{
    auto *page = new QWidget(this);
    auto *print = new QGroupBox(QStringLiteral(" Drukuj "), page);
    auto *grid = new QGridLayout(print);
    // One row per check box: its object name, its caption and the number of the set's boolean
    // value it stands for. The order decides the place in the grid, so a single row put in the
    // middle would shift the label and value pairs after it.
    const struct
    {
        const char *Name;
        const char *Caption;
        int Item;
    } rows[] = {
        {"chbPrintGovLogo", "Logo urzędu", TConfirmationSet::PrintGovLogo},
        {"chbProgramLogo", "Logo programu Tessaria", TConfirmationSet::PrintAppLogo},
        {"chbNameLabel", "\"Imię i nazwisko:\"", TConfirmationSet::PrintNameLabel},
        {"chbName", "Imię i nazwisko", TConfirmationSet::PrintName},
        {"chbPrintCardNumberLabel", "\"Numer karty:\"", TConfirmationSet::PrintCardNumberLabel},
        {"chbPrintCardNumber", "Numer karty", TConfirmationSet::PrintCardNumber},
        {"chbPlace", "Miescowość", TConfirmationSet::PrintPlace},
        {"chbCurrentDate", "Data", TConfirmationSet::PrintCurrentDate},
        {"chbValidToLabel", "\"Termin ważności karty:\"", TConfirmationSet::PrintCardValidToLabel},
        {"chbValidTo", "Termin ważności karty", TConfirmationSet::PrintCardValidTo},
        {"chbMifareNumberLabel", "Numer MIFARE:", TConfirmationSet::PrintMifareNumberLabel},
        {"chbMifareNumber", "Numer MIFARE", TConfirmationSet::PrintMifareNumber},
        {"chbBarcodeLabel", "\"Kod kreskowy:\"", TConfirmationSet::PrintBarCodeLabel},
        {"chbBarcode", "Kod kreskowy", TConfirmationSet::PrintBarCode},
        {"chbQRAndroidLabel", "\"Sklep Play (Android):\"", TConfirmationSet::PrintPlayStoreQRLabel},
        {"chbQRAndroid", "Kod QR Android", TConfirmationSet::PrintPlayStoreQR},
        {"chbQRiOSLabel", "\"Apple Store (iOS):\"", TConfirmationSet::PrintAppleStoreQRLabel},
        {"chbQRiOS", "Kod QR iOS", TConfirmationSet::PrintAppleStoreQR},
    };
    for (int i = 0; i < int(std::size(rows)); ++i) {
        auto *box = NamedControl<QCheckBox>(print, rows[i].Name, QString::fromUtf8(rows[i].Caption));
        // A label beside its value, row by row.
        grid->addWidget(box, i / 2, i % 2);
        // Loading and storing both run over this list, so a new row in the table above needs no
        // further code for its value.
        FSwitches.append({box, rows[i].Item});
    }

    edPlayStore = NamedControl<QLineEdit>(page, "edPlayStore");
    edAppleStore = NamedControl<QLineEdit>(page, "edAppleStore");
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(print);
    layout->addWidget(Caption(page, QStringLiteral("URL do programu w Sklepu Play (Android)")));
    layout->addWidget(edPlayStore);
    layout->addWidget(Caption(page, QStringLiteral("URL do programy w Apple Store (iOS)")));
    layout->addWidget(edAppleStore);
    layout->addStretch();
    return page;
}

QWidget *TframePrintConfirmationMobileApp::NewTextsPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    edTextPlace = NamedControl<QLineEdit>(page, "edTextPlace");
    layout->addWidget(Caption(page, QStringLiteral("Miejscowość")));
    layout->addWidget(edTextPlace);
    // The handler may fire while there is no designer yet; ShowLiveText then does nothing.
    connect(edTextPlace, &QLineEdit::textChanged, this,
            [this](const QString &AText) { ShowLiveText(QStringLiteral("mmoPlace"), AText); });
    // Each row ties a memo to the designer object that shows its text. Memo is the address of the
    // member pointer, which lets the loop below fill the member.
    const struct
    {
        QPlainTextEdit **Memo;
        const char *Name;
        const char *Caption;
        const char *Object;
    } memos[] = {
        {&edGovData, "edGovData", "Dane urzędu", "mmoGovData"},
        {&edTitle, "edTitle", "Nagłówek", "mmoTitle"},
        {&edInfo, "edInfo", "Informacja o wydaniu karty", "mmoInfo"},
        {&edLoginInfo, "edLoginInfo", "Dodatkowe informacje o logowaniu", "mmoLoginInfo"},
        {&edDownloadInfo, "edDownloadInfo", "Informacja o możliwości pobrania aplikacji", "mmoDownloadInfo"},
    };
    for (const auto &m : memos) {
        QPlainTextEdit *memo = NamedControl<QPlainTextEdit>(page, m.Name);
        *m.Memo = memo;
        layout->addWidget(Caption(page, QString::fromUtf8(m.Caption)));
        layout->addWidget(memo);
        const QString object = QString::fromLatin1(m.Object);
        // The memo pointer and the object name are captured by value, because the table and the
        // loop's variables are gone when the signal arrives.
        connect(memo, &QPlainTextEdit::textChanged, this,
                [this, memo, object] { ShowLiveText(object, memo->toPlainText()); });
    }
    return page;
}

void TframePrintConfirmationMobileApp::CreatePrintEditor()
{
    // PrepareGUI can run more than once; the designer and its loaded layout are kept from the
    // first time.
    if (fPrintEditor)
        return;
    fPrintEditor = new TframePrintEditor(this, PrintEditorFrame::TFrameEditorMode::femFull);
    fPrintEditor->setObjectName(QStringLiteral("fPrintEditor"));
    layout()->addWidget(fPrintEditor);
    // The designer takes the width left beside the fixed 350-pixel panel.
    static_cast<QHBoxLayout *>(layout())->setStretchFactor(fPrintEditor, 1);
    fPrintEditor->SetDescParent(panParams);
    // An unreadable type is said by the designer itself; the texts then have nothing to show in.
    fPrintEditor->Load(PrintOutTypeId, 0, -1);
}

void TframePrintConfirmationMobileApp::ShowLiveText(const QString &AObjectName, const QString &AText)
{
    if (!fPrintEditor)
        return;
    // A layout may lack the object or have one of another kind under that name; the text is then
    // not shown in the layout, but still reaches the set from the control.
    TExtPanel *object = fPrintEditor->FindReportObject(AObjectName);
    if (object && object->Kind() == TExtPanel::TKind::Memo)
        object->SetLabelText(AText);
}

void TframePrintConfirmationMobileApp::PrepareGUI()
{
    TframeTypedParameterEditor::PrepareGUI();
    // Comes before the texts are set, since their change signals write into the designer's objects
    // and would find none.
    CreatePrintEditor();
    pcParams->setCurrentIndex(0);
    TConfirmationSet *set = Set();
    // Without a set the designer is still shown, but the controls are not filled.
    if (!set)
        return;
    for (const TSwitch &s : std::as_const(FSwitches))
        s.Box->setChecked(set->GetBooleanValue(s.Item));
    edPlayStore->setText(set->GetStringValue(TConfirmationSet::TextPlayStoreQR));
    edAppleStore->setText(set->GetStringValue(TConfirmationSet::TextAppleStoreQR));
    // Setting the texts shows them in the layout at once.
    edTextPlace->setText(set->GetStringValue(TConfirmationSet::TextPlace));
    // Memo texts lose their closing line break here and get it back in GetValuesFromInterface; the
    // single-line fields are copied unchanged both ways.
    edGovData->setPlainText(ConfirmationMemoLines(set->GetStringValue(TConfirmationSet::TextGovData)));
    edTitle->setPlainText(ConfirmationMemoLines(set->GetStringValue(TConfirmationSet::TextTitle)));
    edInfo->setPlainText(ConfirmationMemoLines(set->GetStringValue(TConfirmationSet::TextInfo)));
    edLoginInfo->setPlainText(ConfirmationMemoLines(set->GetStringValue(TConfirmationSet::TextLoginInfo)));
    edDownloadInfo->setPlainText(ConfirmationMemoLines(set->GetStringValue(TConfirmationSet::TextDownloadInfo)));
    // Last, when the controls already hold the set's values.
    WatchForChanges();
}

// The wizard step calls this when saving and again when closing the editor, so it has to bear
// being repeated: it overwrites the set's values with what the controls hold. With no set it
// returns early, and the layout is not saved either.
void TframePrintConfirmationMobileApp::GetValuesFromInterface()
{
    TframeTypedParameterEditor::GetValuesFromInterface();
    TConfirmationSet *set = Set();
    if (!set)
        return;
    for (const TSwitch &s : std::as_const(FSwitches))
        set->SetBooleanValue(s.Item, s.Box->isChecked());
    set->SetStringValue(TConfirmationSet::TextPlayStoreQR, edPlayStore->text());
    set->SetStringValue(TConfirmationSet::TextAppleStoreQR, edAppleStore->text());
    set->SetStringValue(TConfirmationSet::TextGovData, ConfirmationMemoText(edGovData));
    set->SetStringValue(TConfirmationSet::TextTitle, ConfirmationMemoText(edTitle));
    set->SetStringValue(TConfirmationSet::TextInfo, ConfirmationMemoText(edInfo));
    set->SetStringValue(TConfirmationSet::TextLoginInfo, ConfirmationMemoText(edLoginInfo));
    set->SetStringValue(TConfirmationSet::TextDownloadInfo, ConfirmationMemoText(edDownloadInfo));
    set->SetStringValue(TConfirmationSet::TextPlace, edTextPlace->text());
    // The designer can be there without a layout, for instance when the print type could not be
    // read; there is then nothing to save.
    if (fPrintEditor && fPrintEditor->PrintLayout())
        fPrintEditor->Save(-1);
}
