/*
 * Edits one message template: its name, its kind and its text, with a list of keywords to drag or
 * double-click into the text and a preview tab. Loading the item sets the radio buttons, and these
 * then steer the rest: whether the text is coloured, whether the preview tab exists, which
 * keywords are listed and which kind is written back. The function at the end wraps the frame in a
 * modal editor window and wires up the message browser that the preview prefers once its first
 * page has loaded.
 */
#include "reports/widgets/HTMLTemplateEditor.h"

#include "core/widgets/VQFormUtils.h"
#include "platform/strings/StrUtils.h"
#include "reports/model/HTMLTemplates.h"
#include "residents/widgets/editor/MessagePreview.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/BusyCursor.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QSyntaxHighlighter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Shared by the keyword list, the info text and Validate, so the markers the user is offered are
// exactly those the check looks for.
const QString ExpiryListStart = QStringLiteral("%LISTA_KART_WAŻNOŚĆ_START%");
const QString ExpiryListEnd = QStringLiteral("%LISTA_KART_WAŻNOŚĆ_KONIEC%");
// The tag is kept under a role of its own, which both dragging and double-clicking read; the
// description goes to the label below the list.
constexpr int KeywordTagRole = Qt::UserRole + 1;
constexpr int KeywordDescriptionRole = Qt::UserRole + 2;

// Tags, their attributes, comments and the template's own keywords in their colours.
class THTMLTemplateHighlighter final : public QSyntaxHighlighter
{
public:
    explicit THTMLTemplateHighlighter(QTextDocument *aDocument) : QSyntaxHighlighter(aDocument)
    {
        FTag.setForeground(QColor(0, 0, 128));
        FTag.setFontWeight(QFont::Bold);
        FAttribute.setForeground(QColor(128, 0, 0));
        FValue.setForeground(QColor(0, 0, 255));
        FKeyword.setForeground(QColor(0, 128, 0));
        FKeyword.setFontWeight(QFont::Bold);
        FComment.setForeground(Qt::gray);
    }

protected:
    // Qt calls this once per text block, that is per line. The rules work within the line, while
    // comments are carried from line to line through the block state.
    void highlightBlock(const QString &aText) override
    {
        static const QRegularExpression tags(QStringLiteral("</?[A-Za-z][A-Za-z0-9]*|/?>"));
        static const QRegularExpression attributes(QStringLiteral("\\b[A-Za-z-]+(?==)"));
        static const QRegularExpression values(QStringLiteral("\"[^\"]*\"|'[^']*'"));
        static const QRegularExpression keywords(QStringLiteral("%[A-ZĄĆĘŁŃÓŚŹŻ_]+%"));
        // The order matters, because a later rule repaints what an earlier one coloured. In <a
        // href="%LINK%"> the whole quoted value is first coloured as a value, then %LINK% inside
        // it as a keyword, leaving only the quotes in the value colour. Comments come after all
        // the rules and so cover everything within them.
        const std::pair<const QRegularExpression *, const QTextCharFormat *> rules[] = {
            {&tags, &FTag}, {&attributes, &FAttribute}, {&values, &FValue}, {&keywords, &FKeyword}};
        for (const auto &[expression, format] : rules)
            for (auto it = expression->globalMatch(aText); it.hasNext();) {
                const QRegularExpressionMatch match = it.next();
                setFormat(int(match.capturedStart()), int(match.capturedLength()), *format);
            }
        // Comments may run over several lines.
        qsizetype start = previousBlockState() == 1 ? 0 : aText.indexOf(QLatin1String("<!--"));
        // State 1 means that the line ends inside an open comment, and the next line then starts
        // colouring at position 0. Qt highlights the following line again when this state changes,
        // so opening or closing a comment recolours the lines after it.
        setCurrentBlockState(0);
        while (start >= 0) {
            const qsizetype end = aText.indexOf(QLatin1String("-->"), start);
            if (end < 0) {
                setCurrentBlockState(1);
                setFormat(int(start), int(aText.size() - start), FComment);
                break;
            }
            // The 3 is the length of "-->". In "a <!--x--> b" start is 2 and end is 7, so 7 + 3 -
            // 2 = 8 characters are coloured, and the search goes on from position 10.
            setFormat(int(start), int(end + 3 - start), FComment);
            start = aText.indexOf(QLatin1String("<!--"), end + 3);
        }
    }

private:
    QTextCharFormat FTag;
    QTextCharFormat FAttribute;
    QTextCharFormat FValue;
    QTextCharFormat FKeyword;
    QTextCharFormat FComment;
};

// The style selects its widget by object name, so aName must equal the name after "#" in aStyle.
// This selector also keeps the background from being applied to the child widgets.
QWidget *ColouredPanel(QWidget *aParent, const QString &aName, const QString &aStyle)
{
    auto *panel = new QWidget(aParent);
    panel->setObjectName(aName);
    panel->setAttribute(Qt::WA_StyledBackground, true);
    panel->setStyleSheet(aStyle);
    return panel;
}

} // namespace

// Dragging hands over the tag as plain text, which a text editor accepts on a drop, in place of
// the list's own item format. Only the first item counts, and without one the data stays empty.
// The caller takes ownership of the returned object.
QMimeData *TKeywordList::mimeData(const QList<QListWidgetItem *> &aItems) const
{
    auto *data = new QMimeData;
    if (!aItems.isEmpty())
        data->setText(aItems.first()->data(KeywordTagRole).toString());
    return data;
}

// Has to name the same format that mimeData fills.
QStringList TKeywordList::mimeTypes() const
{
    return {QStringLiteral("text/plain")};
}

// Members are initialised in the order the class declares them, whatever the order here. Several
// serve as parents of others, such as panInfo for lbInfo or fPreviews for fPreview, so each parent
// has to be declared before its children.
TframeHTMLTemplateEditor::TframeHTMLTemplateEditor(QWidget *aParent)
    : TframeBaseEditor(aParent), Label1(new QLabel(QStringLiteral("Nazwa"), this)), lbName(new QLineEdit(this)),
      rbEMAIL(new QRadioButton(QStringLiteral("e-mail"), this)), rbSMS(new QRadioButton(QStringLiteral("SMS"), this)),
      rbSysEmail(new QRadioButton(QStringLiteral("e-mail systemowy"), this)),
      panInfo(ColouredPanel(this, QStringLiteral("panInfo"), QStringLiteral("#panInfo{background:#a6caf0}"))),
      lbInfo(new QLabel(panInfo)), panError(new QLabel(this)),
      LabKeywords(new QLabel(QStringLiteral("Słowa kłuczowe"), this)), lbKeywordsEmail(new TKeywordList(this)),
      lbDescEmail(new QLabel(this)), pcContent(new QTabWidget(this)), tbsSource(new QWidget(pcContent)),
      tbsPreview(new QWidget(pcContent)), edContentEmail(new QPlainTextEdit(tbsSource)),
      fPreviews(new QStackedWidget(tbsPreview)), CEFWindowParentFrame(new QWidget(fPreviews)),
      fPreview(new TMessagePreview(fPreviews))
{
    setObjectName(QStringLiteral("frameHTMLTemplateEditor"));
    resize(800, 559);
    Label1->setObjectName(QStringLiteral("Label1"));
    lbName->setObjectName(QStringLiteral("lbName"));
    rbEMAIL->setObjectName(QStringLiteral("rbEMAIL"));
    rbSMS->setObjectName(QStringLiteral("rbSMS"));
    rbSysEmail->setObjectName(QStringLiteral("rbSysEmail"));
    // Shown only by DoPrepareInterface, for a template of one of the system kinds.
    rbSysEmail->hide();
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    lbInfo->setWordWrap(true);
    panError->setObjectName(QStringLiteral("panError"));
    panError->setWordWrap(true);
    panError->setAttribute(Qt::WA_StyledBackground, true);
    panError->setStyleSheet(QStringLiteral("#panError{background:red;color:white;padding:4px}"));
    panError->hide();
    LabKeywords->setObjectName(QStringLiteral("LabKeywords"));
    lbKeywordsEmail->setObjectName(QStringLiteral("lbKeywordsEmail"));
    lbKeywordsEmail->setDragEnabled(true);
    lbKeywordsEmail->setDragDropMode(QAbstractItemView::DragOnly);
    lbDescEmail->setObjectName(QStringLiteral("lbDescEmail"));
    lbDescEmail->setWordWrap(true);
    lbDescEmail->setFixedHeight(120);
    lbDescEmail->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    pcContent->setObjectName(QStringLiteral("pcContent"));
    tbsSource->setObjectName(QStringLiteral("tbsSource"));
    tbsPreview->setObjectName(QStringLiteral("tbsPreview"));
    pcContent->addTab(tbsSource, QStringLiteral("Treść"));
    pcContent->addTab(tbsPreview, QStringLiteral("Podgląd"));
    edContentEmail->setObjectName(QStringLiteral("edContentEmail"));
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(13);
    edContentEmail->setFont(font);
    // A tab is as wide as two characters of the fixed-width font, so the font has to be settled
    // first.
    edContentEmail->setTabStopDistance(2 * QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')));
    edContentEmail->setLineWrapMode(QPlainTextEdit::NoWrap);
    CEFWindowParentFrame->setObjectName(QStringLiteral("CEFWindowParentFrame"));
    fPreview->setObjectName(QStringLiteral("MessagePreview"));
    // The first page added to a stacked widget becomes the current one, so our own preview is in
    // front until the browser takes over.
    fPreviews->addWidget(fPreview);
    fPreviews->addWidget(CEFWindowParentFrame);
    // The document becomes the highlighter's parent. Colouring is later switched off and on by
    // detaching it from the document and attaching it again.
    fHighlighter = new THTMLTemplateHighlighter(edContentEmail->document());

    auto *properties = new QWidget(this);
    properties->setObjectName(QStringLiteral("panTemplateProperties"));
    auto *propertiesLayout = new QGridLayout(properties);
    propertiesLayout->addWidget(Label1, 0, 0);
    propertiesLayout->addWidget(lbName, 0, 1, 1, 4);
    propertiesLayout->addWidget(new QLabel(QStringLiteral("Rodzaj"), properties), 1, 0);
    propertiesLayout->addWidget(rbEMAIL, 1, 1);
    propertiesLayout->addWidget(rbSMS, 1, 2);
    propertiesLayout->addWidget(rbSysEmail, 1, 3);
    propertiesLayout->setColumnStretch(4, 1);
    auto *infoLayout = new QVBoxLayout(panInfo);
    infoLayout->addWidget(lbInfo);
    auto *keywords = new QWidget(this);
    keywords->setFixedWidth(185);
    auto *keywordsLayout = new QVBoxLayout(keywords);
    keywordsLayout->setContentsMargins(0, 0, 0, 0);
    keywordsLayout->addWidget(LabKeywords);
    keywordsLayout->addWidget(lbKeywordsEmail, 1);
    keywordsLayout->addWidget(lbDescEmail);
    (new QVBoxLayout(tbsSource))->addWidget(edContentEmail);
    (new QVBoxLayout(tbsPreview))->addWidget(fPreviews);
    auto *message = new QWidget(this);
    message->setObjectName(QStringLiteral("panMessage"));
    auto *messageLayout = new QHBoxLayout(message);
    messageLayout->setContentsMargins(0, 0, 0, 0);
    messageLayout->addWidget(keywords);
    messageLayout->addWidget(pcContent, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(properties);
    layout->addWidget(panInfo);
    layout->addWidget(panError);
    layout->addWidget(message, 1);

    for (QRadioButton *button : {rbEMAIL, rbSMS, rbSysEmail})
        connect(button, &QRadioButton::clicked, this, [this] { OnKindClick(); });
    // Opening the preview tab renders the text as it stands at that moment; typing does not
    // refresh it, because the text is edited on the other tab.
    connect(pcContent, &QTabWidget::currentChanged, this, [this](int aIndex) {
        ApplyKeywordEnabling();
        if (pcContent->widget(aIndex) == tbsPreview)
            ShowPreview();
    });
    connect(lbKeywordsEmail, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *aItem) {
        lbDescEmail->setText(aItem ? aItem->data(KeywordDescriptionRole).toString() : QString());
    });
    connect(lbKeywordsEmail, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *aItem) { InsertKeyword(aItem); });
}

TframeHTMLTemplateEditor::~TframeHTMLTemplateEditor() = default;

// System e-mails know a single keyword; the other templates share one list. A repeated section is
// a single entry with start and end marker joined by "...", so inserting it puts both markers in
// at once and the user replaces the dots with the text to repeat.
QList<TTagListObject> TframeHTMLTemplateEditor::Keywords(bool aSystemEMail)
{
    if (aSystemEMail)
        return {{QStringLiteral("%LINK%"), QStringLiteral("link generowany przez system do potwierdzenia wniosku, "
                                                          "założenia konta lub zmiana / przywracania hasła")}};
    const QString repeated = QStringLiteral(" Powtarzany jest tekst mędzy znacznykami.");
    return {
        {QStringLiteral("%PRACOWNIK%"), QStringLiteral("Imię i nazwisko zalogowanego pracownika.")},
        {QStringLiteral("%MIESZKANIEC_IMIĘ%"), QStringLiteral("Imię mieszkańca.")},
        {QStringLiteral("%MIESZKANIEC_NAZWISKO%"), QStringLiteral("Nazwisko mieszkańca.")},
        {QStringLiteral("%LISTA_KART_ODBIÓR_START%...%LISTA_KART_ODBIÓR_KONIEC%"),
         QStringLiteral("Lista kart do odbioru.") + repeated},
        {QStringLiteral("%KARTA_ODBIÓR_NUMER%"), QStringLiteral("Numer karty.")},
        {QStringLiteral("%KARTA_ODBIÓR_KOD_KRESKOWY%"), QStringLiteral("Kod kreskowy wydrukowany na karcie.")},
        {QStringLiteral("%KARTA_ODBIÓR_WAŻNA_DO%"), QStringLiteral("Ostatni dzień ważności karty.")},
        {ExpiryListStart + QStringLiteral("...") + ExpiryListEnd,
         QStringLiteral("Lista kart nieważnych lub ze zbliżającym się koniec ważności.") + repeated},
        {QStringLiteral("%KARTA_WAŻNOŚĆ_NUMER%"), QStringLiteral("Numer karty.")},
        {QStringLiteral("%KARTA_WAŻNOŚĆ_KOD_KRESKOWY%"), QStringLiteral("Kod kreskowy wydrukowany na karcie.")},
        {QStringLiteral("%KARTA_WAŻNOŚĆ_WAŻNA_DO%"), QStringLiteral("Ostatni dzień ważności karty.")},
        {QStringLiteral("%LISTA_ULG_START%...%LISTA_ULG_KONIEC%"), QStringLiteral("Lista ulg.") + repeated},
        {QStringLiteral("%ULGA_NAZWA%"), QStringLiteral("Nazwa ulgi.")},
        {QStringLiteral("%ULGA_WAŻNA_DO%"), QStringLiteral("Ostatni dzień ważności ulgi.")},
    };
}

// A system e-mail is wrapped into a page by MessagePage before it is shown, while other templates
// are shown as they were written. Both are trimmed first, as the content is when it is saved.
QString TframeHTMLTemplateEditor::PreviewPage(const QString &aText, bool aSystemEMail)
{
    const QString text = Trim(aText);
    return aSystemEMail ? TMessagePreview::MessagePage(text) : text;
}

void TframeHTMLTemplateEditor::Clear()
{
    edContentEmail->clear();
    lbDescEmail->clear();
}

// Loads the item into the controls. The kind is settled first, because the colouring, the
// keywords, the preview tab and the editing rights below all depend on the radio buttons.
void TframeHTMLTemplateEditor::DoPrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly)
{
    TframeBaseEditor::DoPrepareInterface(ADatabaseItem, AReadOnly);
    SetDatabaseItem(ADatabaseItem);
    SetReadOnly(AReadOnly);
    panError->hide();
    lbInfo->setText(QStringLiteral("To jest szablon używany przez system do wysyłania automatycznych powiadomień do "
                                   "mieszkańców o zbliżającym się koniec ważności karty. \nMusi zawierać TAG-i ") +
                    ExpiryListStart + QStringLiteral(" i ") + ExpiryListEnd + QLatin1Char('.'));
    lbDescEmail->clear();
    const auto *item = dynamic_cast<const THTMLTemplate *>(ADatabaseItem);
    if (!item)
        return;
    lbName->setText(item->Name());
    Label1->setText(QStringLiteral("Nazwa"));
    rbSysEmail->hide();
    // 0 means that the kind is one the form can represent; Validate refuses to save on anything
    // else.
    fUnknownKind = 0;
    if (item->Kind() == THTMLTemplate::KindSMS) {
        rbSMS->setChecked(true);
    } else if (item->Kind() >= 3 && item->Kind() <= 6) {
        rbSysEmail->show();
        rbSysEmail->setChecked(true);
        rbSysEmail->setText(item->KindName());
        Label1->setText(QStringLiteral("Tytuł wiadomości"));
    } else if (item->Kind() == THTMLTemplate::KindEMail || item->Id() <= 0) {
        rbEMAIL->setChecked(true);
    } else {
        // No button stands for it.
        fUnknownKind = item->Kind();
        // Exclusivity is lifted because a checked auto-exclusive button cannot be unchecked
        // directly. With no button checked, GetValuesFromInterface leaves the kind alone.
        for (QRadioButton *button : {rbEMAIL, rbSMS, rbSysEmail}) {
            button->setAutoExclusive(false);
            button->setChecked(false);
            button->setAutoExclusive(true);
        }
    }
    // Plain text has no colours: an SMS is shown as it is sent.
    fHighlighter->setDocument(rbSMS->isChecked() ? nullptr : edContentEmail->document());
    fId = item->Id();
    panInfo->setVisible(THTMLTemplate::IsCardExpiryNotice(fId));
    // The kind can be chosen only while a template is being created; for a stored one both buttons
    // are locked. The system button is never enabled, since it only displays.
    const bool newTemplate = fId <= 0 && !AReadOnly;
    rbEMAIL->setEnabled(newTemplate);
    rbSMS->setEnabled(newTemplate);
    rbSysEmail->setEnabled(false);
    edContentEmail->setReadOnly(AReadOnly);
    lbName->setReadOnly(AReadOnly || item->DeleteNotAllowed());
    edContentEmail->setPlainText(item->Content());
    // Must follow the setting of the radio buttons, because rbSysEmail decides which keyword list
    // is used.
    FillKeywords();
    pcContent->setTabVisible(pcContent->indexOf(tbsPreview), !rbSMS->isChecked());
    pcContent->setCurrentWidget(tbsSource);
    // Called directly because currentChanged is not raised when the source tab was already the
    // current one.
    ApplyKeywordEnabling();
}

void TframeHTMLTemplateEditor::FillKeywords()
{
    lbKeywordsEmail->clear();
    for (const TTagListObject &keyword : Keywords(rbSysEmail->isChecked())) {
        // Passing the list as parent already adds the entry to it.
        auto *entry = new QListWidgetItem(keyword.Tag, lbKeywordsEmail);
        entry->setData(KeywordTagRole, keyword.Tag);
        entry->setData(KeywordDescriptionRole, keyword.Description);
    }
}

// The keywords are not refilled: their list differs only for system e-mails, and that button is
// disabled. Going back to the source tab matters for an SMS, whose preview tab has just been
// hidden.
void TframeHTMLTemplateEditor::OnKindClick()
{
    pcContent->setTabVisible(pcContent->indexOf(tbsPreview), !rbSMS->isChecked());
    fHighlighter->setDocument(rbSMS->isChecked() ? nullptr : edContentEmail->document());
    pcContent->setCurrentWidget(tbsSource);
    ApplyKeywordEnabling();
}

// Keywords go into the source text, so they are greyed out while the preview is in front.
void TframeHTMLTemplateEditor::ApplyKeywordEnabling()
{
    const bool source = pcContent->currentWidget() == tbsSource;
    for (QWidget *control : {static_cast<QWidget *>(lbDescEmail), static_cast<QWidget *>(LabKeywords),
                             static_cast<QWidget *>(lbKeywordsEmail)})
        control->setEnabled(source);
}

void TframeHTMLTemplateEditor::ShowPreview()
{
    // Keywords show as they are: the preview shows the template, not a message.
    const QString page = PreviewPage(edContentEmail->toPlainText(), rbSysEmail->isChecked());
    // The browser is tried first, and true means that it shows the page. Otherwise our own preview
    // gets the page and is brought to the front.
    if (ShowInMessageBrowser(BaseEditorForm(), FBrowserInitialized, *CEFWindowParentFrame, page))
        return;
    fPreview->setHtml(page);
    fPreviews->setCurrentWidget(fPreview);
}

// The browser may finish loading after the user has already opened the preview tab. The page is
// then shown a second time, so that it moves from our own preview to the browser.
void TframeHTMLTemplateEditor::OnFirstPageLoad()
{
    FBrowserInitialized = true;
    if (pcContent->currentWidget() == tbsPreview)
        ShowPreview();
}

void TframeHTMLTemplateEditor::InsertKeyword(QListWidgetItem *aItem)
{
    // Read-only only stops the user's typing, not insertion from code, so it has to be tested
    // here.
    if (!aItem || edContentEmail->isReadOnly())
        return;
    // textCursor() returns a copy, yet it edits the document itself. A selection is replaced by
    // the tag; otherwise the tag goes in at the caret.
    edContentEmail->textCursor().insertText(aItem->data(KeywordTagRole).toString());
}

// Writes the trimmed name and text back. The kind is set only from the two ordinary buttons, so a
// system template keeps the kind it was loaded with.
void TframeHTMLTemplateEditor::GetValuesFromInterface(TDatabaseItem *ADatabaseItem)
{
    auto *item = dynamic_cast<THTMLTemplate *>(ADatabaseItem);
    if (!item)
        return;
    item->SetName(Trim(lbName->text()));
    item->SetContent(Trim(edContentEmail->toPlainText()));
    if (rbEMAIL->isChecked())
        item->SetKind(THTMLTemplate::KindEMail);
    else if (rbSMS->isChecked())
        item->SetKind(THTMLTemplate::KindSMS);
}

void TframeHTMLTemplateEditor::ShowError(const QString &aText)
{
    panError->setText(aText);
    panError->show();
}

// Stops at the first failure, so one reason is shown at a time. The unknown kind comes first
// because nothing typed into the form can cure it.
bool TframeHTMLTemplateEditor::Validate()
{
    const QString text = edContentEmail->toPlainText();
    if (fUnknownKind != 0) {
        ShowError(
            QStringLiteral("Nieznany rodzaj szablonu wiadomości (%1): szablonu nie można zapisać.").arg(fUnknownKind));
        return false;
    }
    if (Trim(lbName->text()).isEmpty()) {
        ShowError(QStringLiteral("Nazwa wiadomości nie może być pusta."));
        return false;
    }
    if (Trim(text).isEmpty()) {
        ShowError(QStringLiteral("Treść wiadomości nie może być pusta."));
        return false;
    }
    // A card expiry notice, recognised by its id, must contain both markers: a text with only the
    // start marker is refused as well.
    if (THTMLTemplate::IsCardExpiryNotice(fId) && (!text.contains(ExpiryListStart) || !text.contains(ExpiryListEnd))) {
        ShowError(QStringLiteral("Szablon systemowy - musi zawierać TAG-i ") + ExpiryListStart + QStringLiteral(" i ") +
                  ExpiryListEnd + QLatin1Char('.'));
        return false;
    }
    // Removes the message of an earlier failed attempt.
    panError->hide();
    return true;
}

// Opens the editor for inserting, editing or viewing. True means that the user confirmed an insert
// or an edit; viewing properties gives false however the window is closed, and the history screen
// is not offered at all.
bool ShowHTMLTemplateEditor(THTMLTemplate &aItem, TItemScreen aScreen, const TVariantArray &AParams, int ATop,
                            int ALeft)
{
    if (aScreen == TItemScreen::ShowHistory)
        return false;
    TfrmBaseEditor window;
    {
        // The block ends before ShowModal, so the busy cursor covers only the building and loading
        // of the window.
        const TBusyCursor busy;
        auto *frame = new TframeHTMLTemplateEditor;
        // The preview shows in the window's message browser (none beside "NoChromiumOnStart.ini").
        window.UseBrowser = true;
        window.SetCEFWindowParentForMessages(1, frame->BrowserArea());
        // The callback keeps a plain pointer to the frame, so it must not be called once the frame
        // is gone. It is set, like the browser area, before Initialize loads the item.
        window.OnFirstPageLoad = [frame]() { frame->OnFirstPageLoad(); };
        window.SetFrame(frame);
        frame->SetdmMain(aItem.dmMain());
        const bool properties = aScreen == TItemScreen::ShowProperty;
        window.SaveToDatabase = !properties;
        window.SaveToDatabaseInTransaction = false;
        window.ShowModalOldStyle = properties;
        CentreOnScreen(window);
        window.SetCaption(aScreen == TItemScreen::Insert ? QStringLiteral("Nowy szablon")
                          : properties                   ? QStringLiteral("Właściwości")
                                                         : QStringLiteral("Edycja"));
        window.SetTitle(QStringLiteral("Szablon wiadomości"));
        PositionForm(&window, ATop, ALeft);
        // The item is loaded last, once the frame has its data module and the window its saving
        // mode; properties is passed as the read-only flag.
        window.Initialize(&aItem, properties, AParams, nullptr);
    }
    // ShowModal stands on the left of && on purpose: it has to run for the properties screen too,
    // although the result is then false.
    return window.ShowModal() == mrOk && aScreen != TItemScreen::ShowProperty;
}
