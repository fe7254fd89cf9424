// The card-face editor against the project's server: each set opens the layout of its own
// print-out type in the designer, the switches that depend on each other, and a save without
// changes that gives every item back as it was while the designer stores a moved field at once.
#include "core/lpc/LPCPrintMIFARE1Parameters.h"
#include "platform/report/FrxObjects.h"
#include "platform/report/FrxXml.h"
#include "reports/widgets/designer/PrintEditorFrame.h"
#include "server/demo/DemoPrintOutTypes.h"
#include "shell/params/editors/TPrintMIFARE1LPCParameterEditor.h"
#include "tests/shell/params/editors/PrintEditorFixture.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSpinBox>

namespace {

// The cases share one path: StoreCardFace puts a set on the server, Open loads it and shows the
// editor, Control finds the widgets, and GetValuesFromInterface takes the values back into the
// set. Editor is null until Open, so Control must not be called before it.
class CardFaceEditor : public TPrintEditorFixture
{
protected:
    CardFaceEditor()
    {
        // The four types get the same layout, so the sets can be told apart only by the type id.
        // The bytes stay in Layout as the reference for what the server holds later.
        Layout = server::demoCardFaceLayout(QStringLiteral("Karta miejska"));
        for (int type = 101; type <= 104; ++type)
            PutType(type, Layout, server::demoCardBackground());
    }

    // Every item of a card-face set, the values varied so that a mixed-up control shows.
    void StoreCardFace(int AId, int ADesignation = 0)
    {
        // Item ids run without a gap from 100 to 152, and each block starts where the one before
        // ended: the 18 switches take 103 to 120, so the next block starts at 121. A name added to
        // an array would run into the fixed ids after it.
        QList<TItem> items{{"string", 100, "NumberFont", QStringLiteral("Arial")},
                           {"string", 101, "TextFont", QStringLiteral("Verdana")},
                           {"integer", 102, "LayoutFor", QStringLiteral("1")}};
        static const char *const switches[] = {"ShowLogoOffice",  "ShowLogoCompany", "ShowFoto",      "ShowOfficeText",
                                               "ShowCompanyText", "ShowCardNumber",  "ShowNameText",  "ShowName",
                                               "ShowSurnameText", "ShowSurname",     "ShowPESELText", "ShowPESEL",
                                               "ShowAddressText", "ShowAddress1",    "ShowAddress2",  "ShowDateText",
                                               "ShowDate",        "ShowBarCode"};
        // Every third switch is on: ShowLogoOffice (0) and ShowOfficeText (3) are true, while
        // ShowFoto (2) and ShowAddress2 (14) are false. The cases that click these last two boxes
        // rely on it.
        for (int i = 0; i < int(std::size(switches)); ++i)
            items.append(
                {"boolean", 103 + i, switches[i], (i % 3 == 0) ? QStringLiteral("true") : QStringLiteral("false")});
        items += QList<TItem>{{"string", 121, "OfficeText", QStringLiteral("Urząd Miasta\nul. Długa 1")},
                              {"string", 122, "CompanyText", QStringLiteral("MPK")},
                              {"boolean", 123, "ShowBackPicture", QStringLiteral("false")},
                              {"boolean", 124, "ShowLogoCorvanti", QStringLiteral("true")},
                              {"string", 125, "ValidToDateText", QStringLiteral("Ważna do")},
                              {"boolean", 126, "ShowValidToDateText", QStringLiteral("true")},
                              {"integer", 127, "LeadingZeros", QStringLiteral("8")},
                              {"boolean", 128, "ShowValidToDate", QStringLiteral("false")}};
        static const char *const texts[] = {"ShowTextH1", "ShowTextH2", "ShowTextH3",    "ShowTextV1",
                                            "ShowTextV2", "ShowTextV3", "ShowPrintDesc", "ShowBarcodeText"};
        // On and off in turn from id 129: ShowTextH3 (index 2) is stored as true and ShowTextV3
        // (index 5) as false, which is where the designation case starts from.
        for (int i = 0; i < int(std::size(texts)); ++i)
            items.append(
                {"boolean", 129 + i, texts[i], (i % 2 == 0) ? QStringLiteral("true") : QStringLiteral("false")});
        static const char *const lines[] = {"TextH1", "TextH2", "TextH3", "TextV1", "TextV2", "TextV3"};
        for (int i = 0; i < int(std::size(lines)); ++i)
            items.append({"string", 137 + i, lines[i], QStringLiteral("Linia %1").arg(i + 1)});
        items += QList<TItem>{{"boolean", 143, "UpperName", QStringLiteral("true")},
                              {"boolean", 144, "UpperSurname", QStringLiteral("false")},
                              {"boolean", 145, "PrintBackPicture", QStringLiteral("false")},
                              {"boolean", 146, "ShowDateOfBirthText", QStringLiteral("true")},
                              {"boolean", 147, "ShowDateOfBirth", QStringLiteral("false")},
                              {"boolean", 148, "ShowAddress2M", QStringLiteral("false")},
                              {"integer", 149, "AdressKind", QStringLiteral("1")},
                              {"integer", 150, "PrintFarePriceReductionDesignation", QString::number(ADesignation)},
                              {"integer", 151, "PrintFarePriceReductionCount", QStringLiteral("3")},
                              {"integer", 152, "PrintFarePriceReductionSpacer", QStringLiteral("2")}};
        Store(AId, QStringLiteral("TframePrintMIFARE1LPCParameterEditor"), items);
    }

    template <class TSet> void Open(TSet &ASet)
    {
        // PrepareGUI works on the set handed over by AddParameters, so loading and handing over
        // come first. The editor goes on using ASet, which must stay alive while the editor is
        // worked with. A second call replaces the former editor.
        LoadLPCParameters(ASet);
        Editor = std::make_unique<TframePrintMIFARE1LPCParameterEditor>();
        Editor->AddParameters(&ASet);
        Editor->PrepareGUI();
        // isVisible() is false for every child of a window that is not shown, so without this the
        // check on rgLayoutFor would prove nothing.
        Editor->show();
    }
    template <class TControl> TControl *Control(const char *AName) const
    {
        auto *control = Editor->findChild<TControl *>(QString::fromLatin1(AName));
        EXPECT_TRUE(control) << AName;
        return control;
    }

    QByteArray Layout;
    std::unique_ptr<TframePrintMIFARE1LPCParameterEditor> Editor;
};

TEST_F(CardFaceEditor, EachSetOpensTheLayoutOfItsOwnPrintOutType)
{
    const struct
    {
        int Set;
        int Type;
    } cases[] = {{302, 101}, {303, 102}, {304, 103}, {305, 104}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Set);
        StoreCardFace(c.Set);
        // The sets are held through the class of the first one, so Open is instantiated here for
        // TLPCPrintMIFARE1Parameters in all four cases, and which set is loaded has to come from
        // the object itself.
        std::unique_ptr<TLPCPrintMIFARE1Parameters> set;
        switch (c.Set) {
        case 303:
            set = std::make_unique<TLPCPrintMIFARE2Parameters>();
            break;
        case 304:
            set = std::make_unique<TLPCPrintMIFARE3Parameters>();
            break;
        case 305:
            set = std::make_unique<TLPCPrintMIFARE4Parameters>();
            break;
        default:
            set = std::make_unique<TLPCPrintMIFARE1Parameters>();
        }
        Open(*set);
        TframePrintEditor *designer = Editor->PrintEditor();
        ASSERT_TRUE(designer && designer->PrintOutType());
        EXPECT_EQ(designer->PrintOutType()->Id(), c.Type);
        EXPECT_TRUE(designer->FindReportObject(QStringLiteral("mmoName")));
        // The designer's description controls sit in the editor's left panel.
        EXPECT_EQ(designer->DescParent(), Control<QWidget>("pnlPrintParameters"));
        EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'|').toStdString();
    }
}

TEST_F(CardFaceEditor, AMissingPrintOutTypeLeavesTheSwitchesEditable)
{
    Harness.Server().database().exec(QStringLiteral("DELETE FROM application_print_out_types WHERE ID = 101"));
    StoreCardFace(302);
    TLPCPrintMIFARE1Parameters set;
    Open(set);
    EXPECT_TRUE(Messages.Errors.join(u'|').contains(QStringLiteral("Błąd odczytu parametrów")))
        << Messages.Errors.join(u'|').toStdString();
    // ShowFoto is stored as false, so one click must bring true into the set even with no layout
    // loaded.
    Control<QCheckBox>("chkShowFoto")->click();
    Editor->GetValuesFromInterface();
    EXPECT_TRUE(set.ShowFoto());
}

TEST_F(CardFaceEditor, AnUnchangedSaveGivesEveryItemBackAsItWas)
{
    StoreCardFace(302);
    TLPCPrintMIFARE1Parameters set;
    Open(set);
    const QString before = set.GetXML();
    EXPECT_EQ(Control<QSpinBox>("seLeadingZeros")->value(), 8);
    EXPECT_EQ(Control<QPlainTextEdit>("edtOfficeText")->toPlainText(), QStringLiteral("Urząd Miasta\nul. Długa 1"));
    EXPECT_EQ(Control<QButtonGroup>("rgLayoutFor")->checkedId(), 1);
    // The same name is asked for with two types: findChild matches the type as well, and a
    // QButtonGroup is no widget, so these are separate objects. The choice is hidden here, yet its
    // value must survive the save.
    EXPECT_FALSE(Control<QWidget>("rgLayoutFor")->isVisible());

    Editor->GetValuesFromInterface();
    EXPECT_EQ(set.GetXML(), before);
    ASSERT_TRUE(Editor->SaveParameters(&set, false));
    EXPECT_EQ(Stored<TLPCPrintMIFARE1Parameters>()->GetXML(), before);
    // The design, untouched, stays as it was on the server.
    EXPECT_EQ(StoredLayout(101), Layout);
}

TEST_F(CardFaceEditor, AMovedFieldIsStoredWithTheValues)
{
    StoreCardFace(302);
    TLPCPrintMIFARE1Parameters set;
    Open(set);
    TExtPanel *field = Editor->PrintEditor()->FindReportObject(QStringLiteral("mmoPESELText"));
    ASSERT_TRUE(field);
    // Dragged on the page from a point inside the field.
    QWidget *page = Editor->PrintEditor()->DesignPanel();
    // The events go straight to the page, so the point is in page coordinates; 5 pixels in from
    // the corner keeps it on the field.
    const QPoint from = field->SurfaceRect().topLeft() + QPoint(5, 5);
    const QPoint global = page->mapToGlobal(from);
    QMouseEvent press(QEvent::MouseButtonPress, from, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page, &press);
    // A move carries no button of its own, only the held left one; the release is the reverse,
    // left as the button and none still held. Both offsets are counted from the press point, so
    // the whole drag is 20 by 6.
    QMouseEvent move(QEvent::MouseMove, from + QPoint(20, 6), global + QPoint(20, 6), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(page, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, from + QPoint(20, 6), global + QPoint(20, 6), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(page, &release);

    // SaveParameters is not called: the changed layout must be on the server by the time
    // GetValuesFromInterface returns.
    Editor->GetValuesFromInterface();
    const QByteArray stored = StoredLayout(101);
    ASSERT_NE(stored, Layout);
    // Both layouts are parsed and only the direction of the shift is compared, since 20 by 6 is in
    // page pixels and report coordinates need not use the same unit.
    std::unique_ptr<TfrxReport> before = ReadFrxReport(Layout);
    std::unique_ptr<TfrxReport> after = ReadFrxReport(stored);
    const TfrxComponent *was = before->FindObject(QStringLiteral("mmoPESELText"));
    const TfrxComponent *is = after->FindObject(QStringLiteral("mmoPESELText"));
    ASSERT_TRUE(was && is);
    EXPECT_GT(is->Left(), was->Left());
    EXPECT_GT(is->Top(), was->Top());
}

TEST_F(CardFaceEditor, SwitchesThatDependOnEachOther)
{
    StoreCardFace(302);
    TLPCPrintMIFARE1Parameters set;
    Open(set);
    auto *show = Control<QCheckBox>("chkShowBackPicture");
    auto *print = Control<QCheckBox>("chkPrintBackPicture");
    ASSERT_FALSE(show->isChecked());
    // A printed background is a shown one, whichever of the two was clicked.
    print->click();
    EXPECT_TRUE(show->isChecked());
    show->click();
    EXPECT_TRUE(show->isChecked());
    // Clearing print leaves show checked but frees it: the next click on show clears it, where the
    // same click had no effect while print was on.
    print->click();
    show->click();
    EXPECT_FALSE(show->isChecked());

    // The two second address lines exclude each other.
    auto *address2 = Control<QCheckBox>("chkShowAddress2");
    auto *address2M = Control<QCheckBox>("chkShowAddress2M");
    // Both are stored as false, so the first click has nothing to clear; the second one shows that
    // the earlier choice is dropped.
    address2M->click();
    EXPECT_TRUE(address2M->isChecked());
    EXPECT_FALSE(address2->isChecked());
    address2->click();
    EXPECT_TRUE(address2->isChecked());
    EXPECT_FALSE(address2M->isChecked());
}

TEST_F(CardFaceEditor, TheDesignationsTakeThePlaceOfTheChosenText)
{
    StoreCardFace(302, 0);
    TLPCPrintMIFARE1Parameters set;
    Open(set);
    auto *choice = Control<QButtonGroup>("cbxPrintFarePriceReductionDesignation");
    auto *count = Control<QSpinBox>("sePrintFarePriceReductionCount");
    auto *countLabel = Control<QLabel>("lbPrintFarePriceReductionCount");
    auto *showH3 = Control<QCheckBox>("chkShowTextH3");
    auto *showV3 = Control<QCheckBox>("chkShowTextV3");
    auto *textH3 = Control<QLineEdit>("edTextH3");
    auto *textV3 = Control<QLineEdit>("edTextV3");
    EXPECT_FALSE(count->isEnabled());
    EXPECT_FALSE(countLabel->isEnabled());

    // Choice 1 takes over H3 and choice 2 takes over V3: the box taken is checked and locked
    // together with its text, the other is unchecked and free. Choice 0 takes neither and turns
    // the count off.
    const struct
    {
        int Choice;
        bool Count, H3Checked, H3Enabled, V3Checked, V3Enabled;
    } cases[] = {
        {2, true, false, true, true, false},
        {1, true, true, false, false, true},
        {0, false, false, true, false, true},
    };
    // The order matters: 2 clears H3, stored as true, and takes V3; 1 has to release V3 and take
    // H3; 0 has to release H3 again. The stored true of H3 does not come back with 0.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Choice);
        choice->button(c.Choice)->click();
        EXPECT_EQ(count->isEnabled(), c.Count);
        EXPECT_EQ(countLabel->isEnabled(), c.Count);
        EXPECT_EQ(showH3->isChecked(), c.H3Checked);
        EXPECT_EQ(showH3->isEnabled(), c.H3Enabled);
        EXPECT_EQ(textH3->isEnabled(), c.H3Enabled);
        EXPECT_EQ(showV3->isChecked(), c.V3Checked);
        EXPECT_EQ(showV3->isEnabled(), c.V3Enabled);
        EXPECT_EQ(textV3->isEnabled(), c.V3Enabled);
    }
    // V3 is locked at this point, yet its checked state must reach the set: the values are taken
    // from disabled boxes too.
    choice->button(2)->click();
    Editor->GetValuesFromInterface();
    EXPECT_EQ(set.PrintFarePriceReductionDesignation(), 2);
    EXPECT_TRUE(set.ShowTextV3());
    EXPECT_FALSE(set.ShowTextH3());
}

} // namespace
