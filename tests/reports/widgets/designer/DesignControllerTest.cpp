// The designer's selection and its editing: clicks, Shift-clicks and drags on the page reach the
// element under the mouse, the keys move and size the selection, a drag stops at the band's edge,
// and a read-only designer changes nothing.
#include "tests/reports/widgets/designer/PrintEditorFrameFixture.h"
#include "platform/report/FrxObjects.h"
#include "platform/report/FrxXml.h"

#include <QSignalSpy>

namespace {

TEST_F(PrintEditorFrameTest, ClicksAndKeysOfTheSurface)
{
    LoadLayout(DesignerFixtureLayout());
    TExtPanel *name = Frame->FindReportObject(QStringLiteral("mmoName"));
    TExtPanel *empty = Frame->FindReportObject(QStringLiteral("mmoEmpty"));
    TDesignElement *band = Frame->DesignPanel()->FindElement(QStringLiteral("ReportTitle1"));
    const int elements = static_cast<int>(Frame->DesignPanel()->Elements().size());

    // A click gives the keyboard to the surface, wherever it was.
    Window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
    Frame->findChild<QWidget *>(QStringLiteral("SE_Zoom"))->setFocus();
    Click(name);
    EXPECT_EQ(QApplication::focusWidget(), Frame->ScrollBox());
    // Click and Shift-click.
    Click(name);
    Click(empty, Qt::ShiftModifier);
    EXPECT_EQ(Frame->Controller()->Selection(), (QList<TDesignElement *>{name, empty}));
    // Delete, Ctrl+X, Ctrl+V and Escape remove and add nothing, and keep the selection.
    Key(Qt::Key_Delete);
    Key(Qt::Key_X, Qt::ControlModifier);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Frame->DesignPanel()->Elements().size(), elements);
    EXPECT_EQ(Frame->Controller()->Selection().size(), 2);

    // Ctrl + arrows move, Shift + arrows size, both selected elements together.
    const QRect before = name->Geometry();
    Key(Qt::Key_Right, Qt::ControlModifier);
    Key(Qt::Key_Down, Qt::ControlModifier);
    Key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(name->Geometry(), QRect(before.left() + 1, before.top() + 1, before.width() - 1, before.height()));
    EXPECT_EQ(empty->Geometry().left(), 20);

    // A band click clears the selection; Ctrl+A takes every element but no band or subreport.
    Click(band, Qt::NoModifier, QPoint(band->Geometry().width() - 3, band->Geometry().height() - 3));
    EXPECT_TRUE(Frame->Controller()->Selection().isEmpty());
    Key(Qt::Key_A, Qt::ControlModifier);
    const QList<TDesignElement *> all = Frame->Controller()->Selection();
    EXPECT_EQ(all.size(), 8);
    EXPECT_FALSE(all.contains(band));
    EXPECT_FALSE(all.contains(Frame->FindReportObject(QStringLiteral("subTerms"))));

    // A drag stops at the edge of the band.
    Click(band, Qt::NoModifier, QPoint(band->Geometry().width() - 3, band->Geometry().height() - 3));
    Click(name);
    Drag(name, QPoint(5, 5), QPoint(-500, 0));
    EXPECT_EQ(name->Geometry().left(), 0);
    // Sizing from the lower right corner.
    const QRect sized = name->Geometry();
    Drag(name, QPoint(sized.width() - 2, sized.height() - 2), QPoint(10, 5));
    EXPECT_EQ(name->Geometry(), QRect(sized.topLeft(), sized.size() + QSize(10, 5)));

    // Read-only: a click selects nothing, so nothing moves.
    Frame->SetReadOnly(true);
    EXPECT_TRUE(Frame->Controller()->Selection().isEmpty());
    EXPECT_FALSE(Button("btnReset")->isEnabled());
    const QRect still = empty->Geometry();
    Click(empty);
    Drag(empty, QPoint(5, 5), QPoint(30, 0));
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_TRUE(Frame->Controller()->Selection().isEmpty());
    EXPECT_EQ(empty->Geometry(), still);
}

// A drag of the whole selection moves every element by the same step and tells of the change once
// per mouse move, not once per element.
TEST_F(PrintEditorFrameTest, ADragOfTheWholeSelectionIsOneChange)
{
    LoadLayout(DesignerFixtureLayout());
    TExtPanel *name = Frame->FindReportObject(QStringLiteral("mmoName"));
    Frame->ScrollBox()->setFocus();
    Key(Qt::Key_A, Qt::ControlModifier);
    const QList<TDesignElement *> all = Frame->Controller()->Selection();
    ASSERT_EQ(all.size(), 8);
    QList<QRect> before;
    for (TDesignElement *element : all)
        before.append(element->Geometry());
    QSignalSpy changed(Frame->Controller(), &TVQDesignController::Changed);
    // The band's picture leaves one pixel below it: the step every element can take.
    Drag(name, QPoint(5, 5), QPoint(0, 1));
    EXPECT_EQ(changed.count(), 1);
    for (qsizetype i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i]->Geometry(), before[i].translated(0, 1)) << all[i]->Name().toStdString();
}

// A click and a drag on the page reach the element drawn under the mouse: the topmost one, never
// a band; the bare page and a band select nothing.
TEST_F(PrintEditorFrameTest, ClicksAndDragsOnThePageFindTheElementUnderTheMouse)
{
    QByteArray layout = DesignerFixtureLayout();
    // A memo laid half over another: the later one is on top.
    layout.replace("<TfrxMemoView Name=\"mmoCoded\"", "<TfrxMemoView Name=\"mmoOver\" Left=\"40\" Top=\"65\" "
                                                      "Width=\"30\" Height=\"20\"/>\n      <TfrxMemoView "
                                                      "Name=\"mmoCoded\"");
    LoadLayout(layout);
    TDesignSurfacePanel *surface = Frame->DesignPanel();
    TExtPanel *name = Frame->FindReportObject(QStringLiteral("mmoName"));
    TExtPanel *empty = Frame->FindReportObject(QStringLiteral("mmoEmpty"));
    TExtPanel *over = Frame->FindReportObject(QStringLiteral("mmoOver"));
    ASSERT_TRUE(name && empty && over);
    const auto inside = [](TDesignElement *aElement, QPoint aAt = QPoint(3, 3)) {
        return aElement->SurfaceRect().topLeft() + aAt;
    };
    const QList<TDesignElement *> none;
    const struct
    {
        QPoint At;
        Qt::KeyboardModifiers Modifiers;
        QList<TDesignElement *> Selection;
    } clicks[] = {
        {inside(name), Qt::NoModifier, {name}},
        {inside(empty), Qt::ShiftModifier, {name, empty}},
        {inside(name), Qt::ShiftModifier, {empty}},
        // Where both memos are, the later one.
        {over->SurfaceRect().topLeft() + QPoint(2, 2), Qt::NoModifier, {over}},
        {inside(empty, QPoint(2, 2)), Qt::NoModifier, {empty}},
        // A subreport, then the page outside the bands.
        {inside(Frame->FindReportObject(QStringLiteral("subTerms"))), Qt::NoModifier, none},
        {inside(name), Qt::NoModifier, {name}},
        {QPoint(2, surface->height() - 2), Qt::NoModifier, none},
    };
    for (const auto &c : clicks) {
        Click(surface, c.Modifiers, c.At);
        EXPECT_EQ(Frame->Controller()->Selection(), c.Selection) << c.At.x() << "," << c.At.y();
    }
    // A press on a band outside its views selects nothing, and the drag moves nothing.
    TDesignElement *band = surface->FindElement(QStringLiteral("ReportTitle1"));
    const QRect before = name->Geometry();
    Drag(surface, band->SurfaceRect().bottomRight() - QPoint(3, 3), QPoint(-30, -30));
    EXPECT_TRUE(Frame->Controller()->Selection().isEmpty());
    EXPECT_EQ(name->Geometry(), before);

    // At 200 %: a drag of 20 screen pixels moves the memo 10 layout pixels, and the page shows it
    // at its new place.
    Frame->SetZoom(200);
    const QRect zoomed = name->SurfaceRect();
    Drag(surface, zoomed.topLeft() + QPoint(40, 10), QPoint(20, 6));
    EXPECT_EQ(Frame->Controller()->Selection(), QList<TDesignElement *>{name});
    EXPECT_EQ(name->SurfaceRect(), zoomed.translated(20, 6));
    EXPECT_EQ(surface->ElementAt(zoomed.translated(20, 6).topLeft() + QPoint(1, 1)), name);
    // From the lower right corner it sizes.
    Drag(surface, name->SurfaceRect().bottomRight() - QPoint(1, 1), QPoint(10, 4));
    EXPECT_EQ(name->SurfaceRect(), QRect(zoomed.topLeft() + QPoint(20, 6), zoomed.size() + QSize(10, 4)));
    ASSERT_TRUE(Save());
    std::unique_ptr<TfrxReport> saved = ReadFrxReport(Layout);
    EXPECT_DOUBLE_EQ(saved->FindObject(u"mmoName")->Left(), 28.89765);
    EXPECT_DOUBLE_EQ(saved->FindObject(u"mmoName")->Top(), 40.7953);
    EXPECT_DOUBLE_EQ(saved->FindObject(u"mmoName")->Width(), 125.5);
    EXPECT_DOUBLE_EQ(saved->FindObject(u"mmoName")->Height(), 20.89765);
    Frame->SetZoom(100);
}

} // namespace
