// The mobile-application confirmation editor against the project's server: the texts show in the
// designed layout while they are typed, memo lines are stored each with its line break, and the
// switch without a control keeps its value.
#include "core/lpc/LPCPrintConfirmationMobileAppParameters.h"
#include "reports/widgets/designer/DesignSurface.h"
#include "reports/widgets/designer/PrintEditorFrame.h"
#include "server/demo/DemoPrintOutTypes.h"
#include "shell/params/editors/PrintConfirmationMobileAppEditor.h"
#include "tests/shell/params/editors/PrintEditorFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

using TConfirmation = TLPCPrintConfirmationMobileAppParameters;

// Each test puts the confirmation's items on the server, opens the editor on them, works its
// controls by object name and then looks at the layout's texts or at the items. StoreConfirmation
// comes before Open, since Open loads what is stored into Set and hands the editor that same set.
// GetValuesFromInterface carries the controls' values into Set, and SaveParameters sends Set on to
// the server. A test that needs a layout also calls PutType before Open; without it the editor
// opens with an error and no designed texts.
class ConfirmationEditor : public TPrintEditorFixture
{
protected:
    // Items 100-118 alternate, so that a switch tied to the wrong item shows.
    void StoreConfirmation(const QString &AGovData = QStringLiteral("true"))
    {
        // Item 100 stays out of the loop below because its value is the caller's choice.
        QList<TItem> items{{"boolean", 100, "PrintGovData", AGovData}};
        // Odd ids are true and even ones false: 101 true, 102 false, up to 118 false. The eighteen
        // items share one name, so only the id tells them apart.
        for (int id = 101; id <= 118; ++id)
            items.append({"boolean", id, "Print", id % 2 ? QStringLiteral("true") : QStringLiteral("false")});
        // Items 200-204 end with a line break, the form in which the editor writes memos back,
        // while 205-207 have none. With any other ending here the comparison after an unchanged
        // write-back would fail.
        items += QList<TItem>{{"string", 200, "TextTitle", QStringLiteral("Potwierdzenie\n")},
                              {"string", 201, "TextInfo", QStringLiteral("Karta wydana\nw urzędzie\n")},
                              {"string", 202, "TextLoginInfo", QStringLiteral("Login to numer karty\n")},
                              {"string", 203, "TextDownloadInfo", QStringLiteral("Pobierz aplikację\n")},
                              {"string", 204, "TextGovData", QStringLiteral("Urząd Miasta\n")},
                              {"string", 205, "TextPlayStoreQR", QStringLiteral("https://play.example/app")},
                              {"string", 206, "TextAppleStoreQR", QStringLiteral("https://apple.example/app")},
                              {"string", 207, "TextPlace", QStringLiteral("Gdańsk")}};
        Store(TConfirmation::ID, QStringLiteral("TframePrintConfirmationMobileApp"), items);
    }
    void Open()
    {
        LoadLPCParameters(Set);
        Editor = std::make_unique<TframePrintConfirmationMobileApp>();
        Editor->AddParameters(&Set);
        Editor->PrepareGUI();
        // Shown because a hidden widget does not take the keyboard focus that the typing test
        // sets.
        Editor->show();
    }
    // A name that is missing, or belongs to a control of another class, is reported as a failure
    // and gives null. The expectation does not end the test, so the typing loop asserts the
    // pointer before using it.
    template <class TControl> TControl *Control(const char *AName) const
    {
        auto *control = Editor->findChild<TControl *>(QString::fromLatin1(AName));
        EXPECT_TRUE(control) << AName;
        return control;
    }
    // The text the designer shows for a layout object; empty when the layout has no such object.
    QString Shown(const QString &AObject) const
    {
        // An object that is not a memo also gives an empty text, so empty alone does not prove
        // that the object is missing. The test about a missing object asks FindReportObject
        // itself.
        TExtPanel *panel = Editor->PrintEditor()->FindReportObject(AObject);
        return panel && panel->Kind() == TExtPanel::TKind::Memo ? panel->LabelText() : QString();
    }

    // The editor writes into this set through the pointer it was given, so the set is declared
    // first and is destroyed after the editor.
    TConfirmation Set;
    std::unique_ptr<TframePrintConfirmationMobileApp> Editor;
};

TEST_F(ConfirmationEditor, TextsShowInTheLayoutWhileTyped)
{
    // Open passes no type id, so the editor asks for type 200 by itself; the layout has to be
    // stored under that number beforehand.
    PutType(200, server::demoConfirmationLayout());
    StoreConfirmation();
    Open();
    // Checked first, because an unreadable type does not stop the editor from opening, and every
    // layout check below would then fail without saying why.
    ASSERT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'|').toStdString();
    EXPECT_EQ(Editor->PrintEditor()->PrintOutType()->Id(), 200);
    // Opening shows the stored texts.
    EXPECT_EQ(Shown(QStringLiteral("mmoTitle")), QStringLiteral("Potwierdzenie"));
    EXPECT_EQ(Shown(QStringLiteral("mmoPlace")), QStringLiteral("Gdańsk"));

    // Pairs each control with the layout object that must follow it. The loop expects a multi-line
    // or a single-line text field here; its static_cast would be wrong for any other kind of
    // control.
    const struct
    {
        const char *Control;
        const char *Object;
    } ties[] = {{"edTitle", "mmoTitle"},         {"edInfo", "mmoInfo"},
                {"edLoginInfo", "mmoLoginInfo"}, {"edDownloadInfo", "mmoDownloadInfo"},
                {"edGovData", "mmoGovData"},     {"edTextPlace", "mmoPlace"}};
    for (const auto &tie : ties) {
        SCOPED_TRACE(tie.Control);
        QWidget *control = Control<QWidget>(tie.Control);
        ASSERT_TRUE(control);
        control->setFocus();
        if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
            memo->selectAll();
        else
            static_cast<QLineEdit *>(control)->selectAll();
        // The stored text is selected, so the first key replaces it and the layout reads "Ab"
        // alone. The "c" then lands after it and gives "Abc", with no GetValuesFromInterface in
        // between.
        QTest::keyClicks(control, QStringLiteral("Ab"));
        EXPECT_EQ(Shown(QString::fromLatin1(tie.Object)), QStringLiteral("Ab"));
        QTest::keyClicks(control, QStringLiteral("c"));
        EXPECT_EQ(Shown(QString::fromLatin1(tie.Object)), QStringLiteral("Abc"));
    }
}

TEST_F(ConfirmationEditor, ValuesGoBackIntoTheirItems)
{
    PutType(200, server::demoConfirmationLayout());
    StoreConfirmation(QStringLiteral("false"));
    Open();
    // Taken after Open, so anything that loading and filling the controls changed is already
    // included and the comparison measures the write-back alone.
    const QString before = Set.GetXML();
    for (int id = 101; id <= 118; ++id)
        EXPECT_EQ(Set.GetBooleanValue(id), id % 2 == 1) << id;
    EXPECT_EQ(Control<QPlainTextEdit>("edInfo")->toPlainText(), QStringLiteral("Karta wydana\nw urzędzie"));

    // Unchanged, every item is written back as it was.
    Editor->GetValuesFromInterface();
    EXPECT_EQ(Set.GetXML().toStdString(), before.toStdString());

    // A click flips the stored value, so this switch goes from false to true and the next one from
    // true to false.
    Control<QCheckBox>("chbQRiOS")->click();
    Control<QCheckBox>("chbPrintGovLogo")->click();
    Control<QPlainTextEdit>("edTitle")->setPlainText(QStringLiteral("Pierwsza\nDruga"));
    Control<QLineEdit>("edPlayStore")->setText(QStringLiteral("https://play.example/nowa"));
    Control<QPlainTextEdit>("edLoginInfo")->clear();
    Editor->GetValuesFromInterface();
    ASSERT_TRUE(Editor->SaveParameters(&Set, false));
    // Read back separately from Set, so the checks see what reached the server.
    std::unique_ptr<TConfirmation> stored = Stored<TConfirmation>();
    EXPECT_TRUE(stored->GetBooleanValue(TConfirmation::PrintAppleStoreQR));
    EXPECT_FALSE(stored->GetBooleanValue(TConfirmation::PrintGovLogo));
    // This switch and the next were not clicked and must keep their alternating values; a click
    // tied to a neighbouring item would show here.
    EXPECT_TRUE(stored->GetBooleanValue(TConfirmation::PrintAppleStoreQRLabel));
    EXPECT_FALSE(stored->GetBooleanValue(TConfirmation::PrintCardValidTo));
    // Each line ends with its break, the last one too; an empty memo stores nothing.
    EXPECT_EQ(stored->GetStringValue(TConfirmation::TextTitle), QStringLiteral("Pierwsza\nDruga\n"));
    EXPECT_EQ(stored->GetStringValue(TConfirmation::TextLoginInfo), QString());
    EXPECT_EQ(stored->GetStringValue(TConfirmation::TextPlayStoreQR), QStringLiteral("https://play.example/nowa"));
    // The switch without a control keeps its value.
    EXPECT_FALSE(stored->GetBooleanValue(TConfirmation::PrintGovData));
}

TEST_F(ConfirmationEditor, ALayoutWithoutTheObjectStillStoresTheText)
{
    // The card face has none of the confirmation's texts.
    PutType(200, server::demoCardFaceLayout(QStringLiteral("Karta")));
    StoreConfirmation();
    Open();
    // The layout itself did load, so the missing object is the only reason why the text has
    // nowhere to show.
    ASSERT_TRUE(Editor->PrintEditor()->PrintLayout());
    ASSERT_FALSE(Editor->PrintEditor()->FindReportObject(QStringLiteral("mmoPlace")));
    Control<QLineEdit>("edTextPlace")->setText(QStringLiteral("Sopot"));
    Editor->GetValuesFromInterface();
    EXPECT_EQ(Set.GetStringValue(TConfirmation::TextPlace), QStringLiteral("Sopot"));
}

TEST_F(ConfirmationEditor, AnUnreadableTypeLeavesTheTextsEditable)
{
    // No PutType here, so reading the type fails while the items load normally.
    StoreConfirmation();
    Open();
    EXPECT_TRUE(Messages.Errors.join(u'|').contains(QStringLiteral("Błąd odczytu parametrów")))
        << Messages.Errors.join(u'|').toStdString();
    Control<QPlainTextEdit>("edTitle")->setPlainText(QStringLiteral("Nowy"));
    Editor->GetValuesFromInterface();
    // The line break is added without a layout too: "Nowy" is stored as "Nowy\n".
    EXPECT_EQ(Set.GetStringValue(TConfirmation::TextTitle), QStringLiteral("Nowy\n"));
}

} // namespace
