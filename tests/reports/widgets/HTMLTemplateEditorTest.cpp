// The message template editor on the headless platform: the kind a template may take, the name of
// a protected template, SMS without preview or colours, the validation messages, and keywords put
// into the text by a double click and by a drop in the middle of a word.
#include "reports/model/HTMLTemplates.h"
#include "reports/widgets/HTMLTemplateEditor.h"
#include "reports/widgets/HTMLTemplatesPagination.h"

#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSyntaxHighlighter>
#include <QTabWidget>
#include <QTextBlock>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// No server is needed: Template builds an item in memory, Prepare loads it into the editor, and
// the tests read the widgets or take the values back with GetValuesFromInterface. One Frame serves
// a whole test, so each Prepare must also clear what the previous template left behind.
class HTMLTemplateEditor : public ::testing::Test
{
protected:
    HTMLTemplateEditor() { RegisterHTMLTemplateClasses(); }

    // Id 0 stands for a new template and any other id for a stored one. The caller owns the item;
    // the editor is given a plain pointer to it.
    std::unique_ptr<THTMLTemplate> Template(int aId, int aKind, const QString &aContent = QStringLiteral("<p>x</p>"),
                                            bool aProtected = false)
    {
        std::unique_ptr<THTMLTemplate> item = Create<THTMLTemplate>();
        item->SetId(aId);
        item->SetKind(aKind);
        // Only kinds from 3 up carry a kind name; e-mail (1) and SMS (2) have none.
        item->SetKindName(aKind >= 3 ? QStringLiteral("e-mail systemowy: wniosek") : QString());
        item->SetName(QStringLiteral("Szablon"));
        item->SetContent(aContent);
        item->SetDeleteNotAllowed(aProtected);
        return item;
    }
    void Prepare(THTMLTemplate &aItem, bool aReadOnly = false)
    {
        Frame.PrepareInterface(&aItem, aReadOnly, {});
        // isVisible is true only for a widget whose parents are shown too, so the visibility
        // checks would all fail on a frame that was never shown.
        Frame.show();
        QApplication::processEvents();
    }
    // Widgets are looked up by object name and used without a null check, so renaming one in the
    // editor means renaming it here.
    template <class T> T *Find(const char *aName) { return Frame.findChild<T *>(QLatin1String(aName)); }
    // The text counts only while the label is visible; an old text in a hidden label reads as no
    // error.
    QString Error() { return Find<QLabel>("panError")->isVisible() ? Find<QLabel>("panError")->text() : QString(); }
    QPlainTextEdit &Text() { return *Find<QPlainTextEdit>("edContentEmail"); }

    TframeHTMLTemplateEditor Frame;
};

TEST_F(HTMLTemplateEditor, TheKindIsChosenOnlyForANewTemplateAndSmsHasNoPreview)
{
    struct Case
    {
        int id;
        int kind;
        bool readOnly;
        bool kindsEnabled;
        const char *checked;
        bool preview;
        bool system;
    };
    // The kinds are enabled only for id 0 without read-only. The order matters as well: an e-mail
    // follows an SMS, so the preview hidden for the SMS has to come back.
    const Case cases[] = {
        {0, 1, false, true, "rbEMAIL", true, false}, {0, 2, false, true, "rbSMS", false, false},
        {0, 1, true, false, "rbEMAIL", true, false}, {7, 1, false, false, "rbEMAIL", true, false},
        {7, 2, false, false, "rbSMS", false, false}, {7, 4, false, false, "rbSysEmail", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << "/" << c.kind);
        const auto item = Template(c.id, c.kind);
        Prepare(*item, c.readOnly);
        EXPECT_TRUE(Find<QRadioButton>(c.checked)->isChecked());
        EXPECT_EQ(Find<QRadioButton>("rbEMAIL")->isEnabled(), c.kindsEnabled);
        EXPECT_EQ(Find<QRadioButton>("rbSMS")->isEnabled(), c.kindsEnabled);
        EXPECT_FALSE(Find<QRadioButton>("rbSysEmail")->isEnabled());
        EXPECT_EQ(Find<QRadioButton>("rbSysEmail")->isVisible(), c.system);
        auto *tabs = Find<QTabWidget>("pcContent");
        // The sheet is found by its widget, since its index in the tab control is not fixed here.
        EXPECT_EQ(tabs->isTabVisible(tabs->indexOf(Find<QWidget>("tbsPreview"))), c.preview);
        // Without colours an SMS shows its text as it is sent.
        EXPECT_EQ(Text().document()->firstBlock().layout()->formats().isEmpty(), !c.preview);
        EXPECT_EQ(Find<QLabel>("Label1")->text(),
                  c.system ? QStringLiteral("Tytuł wiadomości") : QStringLiteral("Nazwa"));
        // A system e-mail offers its link only; the others the fourteen keywords.
        EXPECT_EQ(Find<QListWidget>("lbKeywordsEmail")->count(), c.system ? 1 : 14);
        // The kind taken back is the one shown; a system e-mail keeps its own.
        Frame.GetValuesFromInterface(item.get());
        // For kind 4 the checked button says only that it is a system e-mail, so the number has to
        // come from the template itself.
        EXPECT_EQ(item->Kind(), c.kind);
    }
    // A new template switched to SMS is saved as one and loses its preview.
    const auto item = Template(0, 1);
    Prepare(*item);
    // A real click, unlike setting the state from code, has an effect only if the button is
    // enabled, and it runs the same handlers as the clerk's.
    Find<QRadioButton>("rbSMS")->click();
    auto *tabs = Find<QTabWidget>("pcContent");
    EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(Find<QWidget>("tbsPreview"))));
    Frame.GetValuesFromInterface(item.get());
    // The item was made with kind 1, so the 2 can come only from the button clicked.
    EXPECT_EQ(item->Kind(), 2);
}

// A stored template of a kind the program does not know is refused, never saved as an e-mail.
TEST_F(HTMLTemplateEditor, ATemplateOfAnUnknownKindIsRefused)
{
    const auto item = Template(9, 8);
    Prepare(*item);
    // No button may be checked, because a checked one would present the template as a kind it does
    // not have.
    for (const char *button : {"rbEMAIL", "rbSMS", "rbSysEmail"})
        EXPECT_FALSE(Find<QRadioButton>(button)->isChecked()) << button;
    EXPECT_FALSE(Frame.Validate());
    EXPECT_EQ(Error(), QStringLiteral("Nieznany rodzaj szablonu wiadomości (8): szablonu nie można zapisać."));
    Frame.GetValuesFromInterface(item.get());
    // Even when the values are taken back after the refusal, the kind stays 8 and does not fall
    // back to 1.
    EXPECT_EQ(item->Kind(), 8);
    // A known one after it is saved as before.
    const auto known = Template(9, 1);
    // Loaded into the same editor, so the refusal of the previous template must not carry over.
    Prepare(*known);
    EXPECT_TRUE(Frame.Validate());
}

TEST_F(HTMLTemplateEditor, AProtectedTemplateKeepsItsNameAndTheExpiryNoticesTheirTags)
{
    // With both tags present the template passes; protection locks its name but leaves the text
    // editable.
    const auto notice = Template(2, 1, QStringLiteral("%LISTA_KART_WAŻNOŚĆ_START%x%LISTA_KART_WAŻNOŚĆ_KONIEC%"), true);
    Prepare(*notice);
    EXPECT_TRUE(Find<QLineEdit>("lbName")->isReadOnly());
    EXPECT_FALSE(Text().isReadOnly());
    EXPECT_TRUE(Find<QWidget>("panInfo")->isVisible());
    EXPECT_TRUE(Frame.Validate());

    const QString systemMessage = QStringLiteral("Szablon systemowy - musi zawierać TAG-i %LISTA_KART_WAŻNOŚĆ_START% i "
                                                 "%LISTA_KART_WAŻNOŚĆ_KONIEC%.");
    struct Case
    {
        int id;
        const char *name;
        const char *text;
        QString error;
    };
    // Ids 2 and 52 need both tags, so the start tag alone is refused as well. Id 7 with the same
    // text "bez tagów" passes, and its last two rows show that a name or text of blanks, tabs and
    // line ends counts as empty.
    const Case cases[] = {
        {2, "Koniec", "%LISTA_KART_WAŻNOŚĆ_START% bez końca", systemMessage},
        {52, "Koniec", "bez tagów", systemMessage},
        {7, "Zwykły", "bez tagów", QString()},
        {7, " \t ", "tekst", QStringLiteral("Nazwa wiadomości nie może być pusta.")},
        {7, "Zwykły", "  \n\t ", QStringLiteral("Treść wiadomości nie może być pusta.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // These items are not marked as protected, so both the demand for the tags and the info
        // panel depend on the id and not on that flag.
        const auto item = Template(c.id, 1);
        Prepare(*item);
        Find<QLineEdit>("lbName")->setText(QString::fromUtf8(c.name));
        Text().setPlainText(QString::fromUtf8(c.text));
        // Validate comes before Error, since it is what shows or hides the message.
        EXPECT_EQ(Frame.Validate(), c.error.isEmpty());
        EXPECT_EQ(Error(), c.error);
        EXPECT_EQ(Find<QWidget>("panInfo")->isVisible(), c.id != 7);
    }
    // Blanks around name and text are not kept.
    const auto item = Template(7, 1);
    Prepare(*item);
    Find<QLineEdit>("lbName")->setText(QStringLiteral("  Nazwa "));
    Text().setPlainText(QStringLiteral("\n <p>a</p>\n\n"));
    // Only the outer blanks and line ends go: "\n <p>a</p>\n\n" is saved as "<p>a</p>".
    Frame.GetValuesFromInterface(item.get());
    EXPECT_EQ(item->Name(), QStringLiteral("Nazwa"));
    EXPECT_EQ(item->Content(), QStringLiteral("<p>a</p>"));
}

TEST_F(HTMLTemplateEditor, KeywordsGoWhereTheClerkPutsThem)
{
    const auto item = Template(7, 1, QStringLiteral("Dzieńdobry"));
    Prepare(*item);
    auto *keywords = Find<QListWidget>("lbKeywordsEmail");
    // Making a row current is enough to show its description; nothing is inserted yet.
    keywords->setCurrentRow(1);
    EXPECT_EQ(Find<QLabel>("lbDescEmail")->text(), QStringLiteral("Imię mieszkańca."));

    // A double click puts the keyword at the caret.
    QTextCursor caret = Text().textCursor();
    caret.setPosition(0);
    // textCursor gives a copy, so the moved caret takes effect only when it is set back.
    Text().setTextCursor(caret);
    // The signal is emitted directly, which tests the insertion without depending on where the row
    // is drawn.
    emit keywords->itemDoubleClicked(keywords->item(0));
    EXPECT_EQ(Text().toPlainText(), QStringLiteral("%PRACOWNIK%Dzieńdobry"));

    // A list entry dropped in the middle of a word lands exactly where it was let go.
    Text().setPlainText(QStringLiteral("Dzieńdobry"));
    const QStringList formats = keywords->model()->mimeTypes();
    ASSERT_TRUE(formats.contains(QStringLiteral("text/plain")));
    // The model hands the mime data over to its caller, and the drag events below only point to
    // it, so it must outlive them.
    std::unique_ptr<QMimeData> dragged(keywords->model()->mimeData({keywords->model()->index(3, 0)}));
    EXPECT_EQ(dragged->text(), QStringLiteral("%LISTA_KART_ODBIÓR_START%...%LISTA_KART_ODBIÓR_KONIEC%"));
    QTextCursor at = Text().textCursor();
    // Position 5 lies between "Dzień" and "dobry". This cursor is a copy that is not set back, so
    // the editor's own caret stays at the start and an insertion there would be noticed.
    at.setPosition(5);
    // cursorRect is given in the viewport's coordinates, and the events go to the viewport, so the
    // point needs no conversion.
    const QPoint point = Text().cursorRect(at).center();
    // Enter, move and drop are sent in the order of a real drag, as the editor may accept or
    // refuse it at each stage.
    QDragEnterEvent enter(point, Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Text().viewport(), &enter);
    QDragMoveEvent move(point, Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Text().viewport(), &move);
    QDropEvent drop(QPointF(point), Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Text().viewport(), &drop);
    EXPECT_EQ(Text().toPlainText(), QStringLiteral("Dzień%LISTA_KART_ODBIÓR_START%...%LISTA_KART_ODBIÓR_KONIEC%dobry"));

    // On the preview sheet the keywords rest; the preview shows the tags as they are.
    auto *tabs = Find<QTabWidget>("pcContent");
    tabs->setCurrentWidget(Find<QWidget>("tbsPreview"));
    EXPECT_FALSE(keywords->isEnabled());
    // With false the content comes back trimmed and unwrapped, its keyword not replaced; with true
    // it becomes a page starting with "<html>".
    EXPECT_EQ(TframeHTMLTemplateEditor::PreviewPage(QStringLiteral("  <b>%PRACOWNIK%</b> "), false),
              QStringLiteral("<b>%PRACOWNIK%</b>"));
    EXPECT_TRUE(TframeHTMLTemplateEditor::PreviewPage(QStringLiteral("x"), true).startsWith(QStringLiteral("<html>")));
}

} // namespace

TEST(HTMLTemplatesPagination, ThePageRequestCarriesTheSearchWithoutSeparatorsOrLineEnds)
{
    struct Case
    {
        const char *search;
        const char *sent;
    };
    // The vertical bar separates the parameters of a request, so one typed into the search would
    // begin a new parameter. Without it "a|@rowfrom=1" is sent as "a@rowfrom=1", plain search
    // text. Line ends and outer blanks go too, a lone "\r" leaves an empty search, and the percent
    // sign stays.
    const Case cases[] = {{"karty", "karty"},
                          {" ka|rty\r\n", "karty"},
                          {"a|@rowfrom=1", "a@rowfrom=1"},
                          {"\r", ""},
                          {"Ulga 50%", "Ulga 50%"}};
    for (const Case &c : cases)
        EXPECT_EQ(THTMLTemplatesPagination::SearchForServer(QString::fromUtf8(c.search)), QString::fromUtf8(c.sent))
            << c.search;
    // Pages count from 1 and both row limits are included: page 3 of 20 rows runs from 2 * 20 + 1
    // = 41 to 3 * 20 = 60. PageText cleans the search itself, so "x|y" arrives as "xy".
    EXPECT_EQ(THTMLTemplatesPagination::PageText(QStringLiteral("x|y"), 3, 20, QStringLiteral("Name DESC"),
                                                 QStringLiteral("Kind=1")),
              QStringLiteral("@search=xy|@rowfrom=41|@rowto=60|@sortby=Name DESC|@filter=Kind=1"));
}
