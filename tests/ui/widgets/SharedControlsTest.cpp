// The small shared controls: closable tabs, check boxes in tree columns, the copyable message.
#include "tests/support/RecordingUserMessages.h"
#include "ui/widgets/ControlTag.h"
#include "ui/widgets/CopyMessageDialog.h"
#include "ui/widgets/PageControlCloseButton.h"
#include "ui/widgets/VirtualTreeViewCheckBoxDecorator.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// Four tagged pages 10, 11, 12, 13 on a shown closable tab widget.
class TClosableTabs : public ::testing::Test
{
protected:
    // Page i carries the tag 10 + i and the caption number i + 1, so index 2 is tag 12 and "Adres
    // 3". The three numbers differ, which lets the tests tell an index from a tag. The widget is
    // sized and shown before any test asks for tab rectangles, which the clicks are aimed by.
    TClosableTabs()
    {
        for (int i = 0; i < 4; ++i) {
            auto *page = new QWidget;
            SetControlTag(page, 10 + i);
            Tabs.addTab(page, QStringLiteral("Adres %1").arg(i + 1));
        }
        Tabs.resize(600, 200);
        Tabs.show();
        QObject::connect(&Tabs, &TClosableTabWidget::TabClosed, [this](int aTag) { Closed << aTag; });
    }
    QTabBar *Bar() const { return Tabs.findChild<QTabBar *>(); }
    // A point 10 pixels in from the tab's right edge and 8 below its top, in the tab bar's
    // coordinates. It has to stay inside the area the widget treats as its close button.
    QPoint CloseZone(int aIndex) const { return Bar()->tabRect(aIndex).topRight() + QPoint(-10, 8); }
    // Shifted 20 pixels left of the centre to keep clear of the close zone at the right.
    QPoint Middle(int aIndex) const { return Bar()->tabRect(aIndex).center() - QPoint(20, 0); }
    QStringList Captions() const
    {
        QStringList captions;
        for (int i = 0; i < Tabs.count(); ++i)
            captions << Tabs.tabText(i);
        return captions;
    }

    // Stands in for the user: Questions collects what the tabs ask, and Answer is the reply given
    // to each question.
    TRecordingUserMessages Messages;
    TClosableTabWidget Tabs;
    QList<int> Closed;
};

TEST_F(TClosableTabs, ClosingAsksFirstAndNoKeepsThePage)
{
    // The question's wording follows the tab widget's object name: this one asks about an address,
    // the name set further down about a table.
    Tabs.setObjectName(QStringLiteral("AddressTabControl"));
    Messages.Answer = false;
    QTest::mouseClick(Bar(), Qt::LeftButton, Qt::NoModifier, CloseZone(2));
    EXPECT_EQ(Messages.Questions, QStringList{"Usunąć adres?"});
    EXPECT_EQ(Tabs.count(), 4);
    EXPECT_TRUE(Closed.isEmpty());
    // A release with no press before it, and with the answer still No, reports -1, meaning no tab
    // was closed.
    EXPECT_EQ(TabMouseUp(&Tabs, CloseZone(2)), -1);

    Tabs.setObjectName(QStringLiteral("TablesTabControl"));
    Messages.Answer = true;
    QTest::mouseClick(Bar(), Qt::LeftButton, Qt::NoModifier, CloseZone(3));
    EXPECT_EQ(Messages.Questions.last(), "Usunąć tabelę?");
    // The signal carries the page's tag, 13, and not its index, 3. Indexes shift as tabs close,
    // while tags stay with their pages.
    EXPECT_EQ(Closed, QList<int>{13});
    EXPECT_EQ(Captions(), QStringList({"Adres 1", "Adres 2", "Adres 3"}));
    EXPECT_EQ(Tabs.currentIndex(), 2);
}

TEST_F(TClosableTabs, OnlyAPressInTheCloseZoneArmsTheClose)
{
    // The answer is Yes throughout, so a close armed by mistake would really remove a tab and show
    // in the count.
    Messages.Answer = true;
    QTest::mousePress(Bar(), Qt::LeftButton, Qt::NoModifier, Middle(1));
    QTest::mouseRelease(Bar(), Qt::LeftButton, Qt::NoModifier, CloseZone(1));
    EXPECT_EQ(Tabs.count(), 4);
    EXPECT_TRUE(Messages.Questions.isEmpty());
    // A modifier key disarms as well.
    QTest::mouseClick(Bar(), Qt::LeftButton, Qt::ControlModifier, CloseZone(1));
    EXPECT_EQ(Tabs.count(), 4);
    // Released on another tab's close zone.
    QTest::mousePress(Bar(), Qt::LeftButton, Qt::NoModifier, CloseZone(1));
    // Press and release both hit a close zone, but of different tabs; the close needs the same tab
    // for both.
    QTest::mouseRelease(Bar(), Qt::LeftButton, Qt::NoModifier, CloseZone(2));
    EXPECT_EQ(Tabs.count(), 4);
}

TEST_F(TClosableTabs, ClosingTheFirstTabSelectsTheNewFirstAndClosingTab3SelectsTab2)
{
    Messages.Answer = true;
    // Tags 10 to 13 lose 13 first, which selects index 2, and then 10. That leaves 11 and 12, so
    // index 0 is now the page captioned "Adres 2".
    QTest::mouseClick(Bar(), Qt::LeftButton, Qt::NoModifier, CloseZone(3));
    EXPECT_EQ(Tabs.currentIndex(), 2);
    QTest::mouseClick(Bar(), Qt::LeftButton, Qt::NoModifier, CloseZone(0));
    EXPECT_EQ(Closed, QList<int>({13, 10}));
    EXPECT_EQ(Tabs.currentIndex(), 0);
    EXPECT_EQ(Tabs.tabText(0), "Adres 2");
}

TEST_F(TClosableTabs, TheHintNamesTheTabUnderTheMouse)
{
    // Called directly with a position in the tab bar, so the test does not depend on real mouse
    // movement.
    TabMouseMove(&Tabs, Middle(2));
    EXPECT_EQ(Tabs.toolTip(), "Adres 3");
}

// A tree with a name column and two check-box columns: "Dostęp" (check boxes) and "Tryb" (radio
// buttons); row 2 holds text that is no Boolean.
class TCheckBoxColumns : public ::testing::Test
{
protected:
    TCheckBoxColumns()
    {
        Model.setHorizontalHeaderLabels({QStringLiteral("Nazwa"), QStringLiteral("Dostęp"), QStringLiteral("Tryb")});
        // A tag in the header data turns a column into a decorated one, here 1 for check boxes and
        // 2 for radio buttons. Column 0 gets no tag and stays plain.
        Model.setHeaderData(1, Qt::Horizontal, 1, TCheckBoxDecorator::ColumnTagRole);
        Model.setHeaderData(2, Qt::Horizontal, 2, TCheckBoxDecorator::ColumnTagRole);
        for (const auto &[name, access] :
             {std::pair{"Osoby", "True"}, std::pair{"Karty", "False"}, std::pair{"Raporty", "abc"}})
            Model.appendRow({new QStandardItem(QString::fromUtf8(name)), new QStandardItem(QString::fromUtf8(access)),
                             new QStandardItem(QStringLiteral("False"))});
        Tree.setModel(&Model);
        Tree.resize(500, 300);
        Tree.show();
        Decorator.SetTreeView(&Tree);
        // The decorator reports the toggle and this handler changes the cell. If both changed it,
        // one click would flip "False" to "True" and straight back.
        Decorator.OnToggleCheckBox = [this](QTreeView *, const QModelIndex &aNode, int aColumn) {
            Toggles << QStringLiteral("%1/%2").arg(aNode.row()).arg(aColumn);
            QStandardItem *cell = Model.item(aNode.row(), aColumn);
            cell->setText(cell->text() == QLatin1String("True") ? QStringLiteral("False") : QStringLiteral("True"));
        };
    }
    // The centre of the drawn box in viewport coordinates. It is of use only for cells that have a
    // box, since text that is no Boolean gives an empty rectangle.
    QPoint BoxOf(int aRow, int aColumn) const { return Decorator.CheckBoxRect(Model.index(aRow, aColumn)).center(); }

    QStandardItemModel Model;
    QTreeView Tree;
    TCheckBoxDecorator Decorator;
    QStringList Toggles;
};

TEST_F(TCheckBoxColumns, BoxesToggleByMouseAndSpace)
{
    // Watches the model during the toggles and aborts the test program at the first inconsistency
    // in its signals or indexes.
    QAbstractItemModelTester tester(&Model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QTest::mouseClick(Tree.viewport(), Qt::LeftButton, Qt::NoModifier, BoxOf(1, 1));
    EXPECT_EQ(Toggles, QStringList{"1/1"});
    EXPECT_EQ(Model.item(1, 1)->text(), "True");

    Tree.setFocus();
    // Space acts on the current cell, so the toggle is reported as row 0, column 2.
    Tree.setCurrentIndex(Model.index(0, 2));
    QTest::keyClick(&Tree, Qt::Key_Space);
    EXPECT_EQ(Toggles.last(), "0/2");
    // Space on a plain column is the tree's own.
    Tree.setCurrentIndex(Model.index(0, 0));
    QTest::keyClick(&Tree, Qt::Key_Space);
    // Still the two toggles from before: the key press on the name column added none.
    EXPECT_EQ(Toggles.size(), 2);
}

TEST_F(TCheckBoxColumns, TextThatIsNoBooleanAndAReleaseOnAnotherNodeToggleNothing)
{
    EXPECT_TRUE(Decorator.CheckBoxRect(Model.index(2, 1)).isEmpty());
    // Aimed at the middle of the whole cell, because there is no box whose centre could be
    // clicked.
    QTest::mouseClick(Tree.viewport(), Qt::LeftButton, Qt::NoModifier, Tree.visualRect(Model.index(2, 1)).center());
    EXPECT_TRUE(Toggles.isEmpty());

    // The press starts a check on row 0 and Checking() holds until the release. Letting go over
    // row 1 ends it without toggling either row.
    QTest::mousePress(Tree.viewport(), Qt::LeftButton, Qt::NoModifier, BoxOf(0, 1));
    EXPECT_TRUE(Decorator.Checking());
    QTest::mouseRelease(Tree.viewport(), Qt::LeftButton, Qt::NoModifier, BoxOf(1, 1));
    EXPECT_TRUE(Toggles.isEmpty());
    EXPECT_FALSE(Decorator.Checking());

    bool value = false;
    // The result says whether the text could be read, and the value comes back through the second
    // argument. "0" therefore returns true and sets value to false.
    EXPECT_TRUE(TCheckBoxDecorator::TryStrToBool(QStringLiteral("true"), value));
    EXPECT_TRUE(value);
    EXPECT_TRUE(TCheckBoxDecorator::TryStrToBool(QStringLiteral("0"), value));
    EXPECT_FALSE(value);
    EXPECT_FALSE(TCheckBoxDecorator::TryStrToBool(QStringLiteral("abc"), value));
}

TEST_F(TCheckBoxColumns, AColumnThatTakesNoClicksReportsNone)
{
    // An explicit false switches clicks off for this column. The other tests leave the role unset,
    // and there clicks do toggle.
    Model.setHeaderData(1, Qt::Horizontal, false, TCheckBoxDecorator::ColumnAllowClickRole);
    QTest::mouseClick(Tree.viewport(), Qt::LeftButton, Qt::NoModifier, BoxOf(0, 1));
    EXPECT_TRUE(Toggles.isEmpty());
}

TEST_F(TCheckBoxColumns, AnotherTreeGetsItsOwnDelegateBack)
{
    QAbstractItemDelegate *decorated = Tree.itemDelegate();
    QTreeView other;
    other.setModel(&Model);
    // Kept for comparison by address: the decorator must set this delegate aside undeleted and
    // later put back the very same object.
    QAbstractItemDelegate *own = other.itemDelegate();
    Decorator.SetTreeView(&other);
    EXPECT_NE(Tree.itemDelegate(), decorated);
    EXPECT_NE(other.itemDelegate(), own);
    // Null detaches the decorator. The tree "other" is local and is destroyed before the fixture's
    // Decorator, so this is done while the tree still exists.
    Decorator.SetTreeView(nullptr);
    EXPECT_EQ(other.itemDelegate(), own);
}

TEST(CopyMessageDialog, ButtonsStandRightToLeftInSetOrderWithPolishCaptions)
{
    TfrmCopyMessageDlg dialog(QStringLiteral("Błąd zapisu: brak połączenia z serwerem"), mtConfirmation,
                              {mbYes, mbNo, mbCancel}, 0);
    EXPECT_EQ(dialog.windowTitle(), "Potwierdzenie");
    ASSERT_EQ(dialog.Buttons().size(), 3);
    QStringList captions;
    for (const QPushButton *button : dialog.Buttons())
        captions << button->text();
    EXPECT_EQ(captions, QStringList({"&Tak", "&Nie", "Anuluj"}));
    // Each button is 75 wide and steps 80 to the left, which leaves a gap of 5. From the width 544
    // the first starts at 464 and the second at 384.
    EXPECT_EQ(dialog.Buttons()[0]->geometry(), QRect(544 - 80, 5, 75, 25));
    EXPECT_EQ(dialog.Buttons()[1]->geometry(), QRect(544 - 160, 5, 75, 25));
    EXPECT_FALSE(dialog.Image()->pixmap().isNull());

    // The click sets the dialog's result without exec() having run, so the test needs no nested
    // event loop. The second button belongs to mbNo and gives mrNo.
    dialog.Buttons()[1]->click();
    EXPECT_EQ(dialog.result(), mrNo);
}

TEST(CopyMessageDialog, TheTextCanBeSelectedAndCopied)
{
    const QString text = QStringLiteral("Nie można zapisać karty 123456789012");
    TfrmCopyMessageDlg dialog(text, mtError, {mbOK}, 0);
    QPlainTextEdit *memo = dialog.Memo();
    // Read-only alone is not enough: the memo must also keep mouse selection, or the user could
    // not mark the text to copy.
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_TRUE(memo->textInteractionFlags() & Qt::TextSelectableByMouse);
    memo->selectAll();
    memo->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), text);
    EXPECT_EQ(dialog.windowTitle(), "Błąd");
    EXPECT_EQ(dialog.Buttons().first()->text(), "OK");
}

} // namespace
