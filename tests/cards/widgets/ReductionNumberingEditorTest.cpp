// The numbering editor, headless: the drops, the positions listed per channel, the card order's
// unnumbered reductions, the save question on closing, the printout as a PDF page, and the page
// of the desk against the project's server over real sockets.
#include "cards/model/FarePriceReductionNumbering.h"
#include "cards/widgets/DBClassesFarePriceReductionNumberingHelper.h"
#include "cards/widgets/FarePriceReductionNumberingFrame.h"
#include "cards/widgets/TFarePriceReductionNumberingEditorFrame.h"
#include "core/app/ProgramSeams.h"
#include "core/objects/DatabaseItemList.h"
#include "platform/seam/Seam.h"
#include "server/methods/CardOffice.h"
#include "server/methods/Privileges.h"
#include "server/methods/ReductionNumbering.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/export/PrintPreview.h"

#include <QCoreApplication>
#include <QDate>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// One line of a test numbering. Position 0 leaves the reduction unnumbered, and a filled Company
// makes the row a company's version of the reduction.
struct TRowSpec
{
    int Id;
    int Number;
    int Position; // on the numbering's channel
    QString Company = {};
};

// Builds the numbering in memory, without the server. The name follows from the number, so number
// 20 is "Ulga 20", and two rows with one number stand for the same reduction.
std::unique_ptr<TFarePriceReductionNumbering> NumberingOf(int aOrderType, const QList<TRowSpec> &aRows)
{
    auto numbering = Create<TFarePriceReductionNumbering>();
    numbering->SetOrderType(aOrderType);
    for (const TRowSpec &spec : aRows) {
        auto row = Create<TFarePriceReductionNumber>();
        row->SetId(spec.Id);
        row->SetReductionNumber(spec.Number);
        row->SetGroupId(1);
        row->SetGroupName(QStringLiteral("Ustawowe"));
        row->SetName(QStringLiteral("Ulga %1").arg(spec.Number));
        row->SetCompanyName(spec.Company);
        // The position goes only to the channel named by aOrderType, the one the editor is then
        // opened on.
        row->SetOrder(aOrderType, spec.Position);
        row->SetLp(spec.Number);
        numbering->List()->Add(std::move(row));
    }
    // Reset last, so that filling the list does not count as an edit and the editor opens with
    // nothing to save.
    numbering->SetChanged(false);
    return numbering;
}

class NumberingEditor : public TServerGlobalsFixture
{
protected:
    NumberingEditor()
    {
        InstallServerSeams(FSeams, [] {});
    }

    // Opens the editor window docked in Dock and gives back the frame inside it. The window stays
    // in Window, through which tests reach its DatabaseItem or delete it.
    TframeFarePriceReductionNumberingEditor *Open(const TFarePriceReductionNumbering &aNumbering)
    {
        Window = ShowNumberingEditor(aNumbering, &Dock);
        return Window->findChild<TframeFarePriceReductionNumberingEditor *>();
    }
    // The list as "caption:number" per entry, "caption:-" for an empty position.
    static QStringList Entries(const TframeFarePriceReductionNumberingEditor &aEditor)
    {
        QStringList entries;
        const QTreeWidget *list = aEditor.NumberingList();
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            // An empty position is an entry of the list too, but it has no row behind it, so the
            // pointer may be null.
            const TFarePriceReductionNumber *row =
                TframeFarePriceReductionNumberingEditor::EntryRow(list->topLevelItem(i));
            entries << list->topLevelItem(i)->text(0) + QLatin1Char(':') +
                           (row ? QString::number(row->ReductionNumber()) : QStringLiteral("-"));
        }
        return entries;
    }

    TSeamGuards FSeams;
    QWidget Dock;
    // A plain pointer that is overwritten by the next Open. Tests that open several editors delete
    // the window between them.
    TfrmBaseEditor *Window = nullptr;
};

// DropEntry takes indexes counted from 0, and a target of -1 means below the last entry. A swap
// leaves all other entries in place, while an insertion shifts those between source and target.
TEST_F(NumberingEditor, DropsSwapInsertOrMoveToTheEnd)
{
    // A relief-ticket order without the bus machines' 99 positions: 1 A, 2 empty, 3 B, 4 C.
    auto numbering = NumberingOf(otReliefTicket, {{1, 10, 1}, {2, 20, 3}, {3, 30, 4}});
    // Take the drop from 0 to 2: without 10 the list is empty, 20, 30, and putting 10 at index 2
    // gives empty, 20, 10, 30. The captions stay 1 to 4, as they number the places and not the
    // reductions.
    const struct
    {
        const char *What;
        int Source;
        int Target;
        QStringList Expected;
        int Selected;
    } cases[] = {
        {"on an empty position: swapped", 0, 1, {"1:-", "2:10", "3:20", "4:30"}, 1},
        {"an empty position on a reduction: swapped", 1, 3, {"1:10", "2:30", "3:20", "4:-"}, 3},
        {"on a reduction above: inserted there", 3, 0, {"1:30", "2:10", "3:-", "4:20"}, 0},
        {"on a reduction below: inserted there", 0, 2, {"1:-", "2:20", "3:10", "4:30"}, 2},
        {"below the end: moved last", 0, -1, {"1:-", "2:20", "3:30", "4:10"}, 3},
        {"empty on empty: nothing moves", 1, 1, {"1:10", "2:-", "3:20", "4:30"}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        TframeFarePriceReductionNumberingEditor *editor = Open(*numbering);
        // The cases share one numbering, so this also shows that the drops of the case before did
        // not reach it.
        ASSERT_EQ(Entries(*editor), (QStringList{"1:10", "2:-", "3:20", "4:30"}));
        EXPECT_FALSE(editor->SaveEnabled());
        editor->DropEntry(c.Source, c.Target);
        EXPECT_EQ(Entries(*editor), c.Expected);
        // The selection follows the dropped entry to its new place.
        EXPECT_EQ(editor->NumberingList()->indexOfTopLevelItem(editor->NumberingList()->currentItem()), c.Selected);
        // Saving is possible after each drop, even the one in the table that moves nothing.
        EXPECT_TRUE(editor->SaveEnabled());
        // Detaching comes while the window still exists; the deletion follows it.
        editor->DetachEditorForm();
        delete Window;
    }
}

TEST_F(NumberingEditor, ADropEventOnTheListMovesTheEntry)
{
    auto numbering = NumberingOf(otReliefTicket, {{1, 10, 1}, {2, 20, 2}, {3, 30, 3}});
    TframeFarePriceReductionNumberingEditor *editor = Open(*numbering);
    Dock.resize(900, 600);
    // The list has to be laid out before visualItemRect can give the place of an entry, so the
    // dock is sized and shown first.
    Dock.show();
    QTreeWidget *list = editor->NumberingList();
    QMimeData data;
    // The drag carries the index of its source entry as text: 2 is the third entry, reduction 30.
    data.setData(TNumberingListView::MimeType(), QByteArray("2"));
    const QPoint onFirst = list->visualItemRect(list->topLevelItem(0)).center();
    // Entering first makes the list the drag's target, as a real drag does.
    QDragEnterEvent enter(onFirst, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(onFirst, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Positions from visualItemRect are in the coordinates of the viewport, so the events go there
    // and not to the list itself.
    QCoreApplication::sendEvent(list->viewport(), &drop);
    EXPECT_EQ(Entries(*editor), (QStringList{"1:30", "2:10", "3:20"}));
    editor->DetachEditorForm();
}

TEST_F(NumberingEditor, DraggingAnEntryOverThePanelAroundTheListScrollsIt)
{
    auto numbering = NumberingOf(otReliefTicket, {{1, 10, 1}, {2, 20, 2}});
    TframeFarePriceReductionNumberingEditor *editor = Open(*numbering);
    Dock.resize(900, 600);
    Dock.show();
    QWidget *panel = editor->findChild<QWidget *>(QStringLiteral("pNumbering"));
    ASSERT_NE(panel, nullptr);
    QMimeData other;
    // Plain text is a drag from elsewhere, so it must not start the scrolling. Only data of the
    // list's own type does.
    other.setText(QStringLiteral("tekst"));
    QDragEnterEvent foreign(QPoint(5, 5), Qt::MoveAction, &other, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(panel, &foreign);
    EXPECT_FALSE(editor->ScrollTimer()->isActive());
    QMimeData entry;
    entry.setData(TNumberingListView::MimeType(), QByteArray("0"));
    QDragEnterEvent own(QPoint(5, 5), Qt::MoveAction, &entry, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(panel, &own);
    EXPECT_TRUE(editor->ScrollTimer()->isActive());
    EXPECT_EQ(editor->ScrollTimer()->interval(), 100);
    // A tick without a drag of the list's entry switches the timer off.
    editor->TimerScrollTimer();
    EXPECT_FALSE(editor->ScrollTimer()->isActive());
    editor->DetachEditorForm();
}

TEST_F(NumberingEditor, TheBusMachinesShowAtLeast99Positions)
{
    // The length is the larger of 99 and the highest position taken: 40 gives 99 entries and 120
    // gives 120. Positions nobody holds are filled with empty entries.
    const struct
    {
        int Highest;
        int Expected;
    } cases[] = {{40, 99}, {120, 120}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Highest);
        auto numbering = NumberingOf(otBusSale, {{1, 10, 2}, {2, 20, c.Highest}});
        TframeFarePriceReductionNumberingEditor *editor = Open(*numbering);
        const QStringList entries = Entries(*editor);
        EXPECT_EQ(entries.size(), c.Expected);
        EXPECT_EQ(entries.at(1), QStringLiteral("2:10"));
        // Position n stands at index n - 1.
        EXPECT_EQ(entries.at(c.Highest - 1), QStringLiteral("%1:20").arg(c.Highest));
        EXPECT_EQ(entries.at(0), QStringLiteral("1:-"));
        editor->DetachEditorForm();
        delete Window;
    }
}

// Rows 2 and 3 both carry number 20, one of them for a company. They share one entry, so a move
// has to be written back to both.
TEST_F(NumberingEditor, RowsOfOneReductionShowOnceAndASaveGivesAllOfThemThePosition)
{
    auto numbering =
        NumberingOf(otReliefTicket, {{1, 10, 1}, {2, 20, 2}, {3, 20, 2, QStringLiteral("MPK")}, {4, 30, 3}});
    TframeFarePriceReductionNumberingEditor *editor = Open(*numbering);
    EXPECT_EQ(Entries(*editor), (QStringList{"1:10", "2:20", "3:30"}));
    // Moving entry 1 to the end turns 10, 20, 30 into 10, 30, 20.
    editor->DropEntry(1, -1);
    auto *edited = static_cast<TFarePriceReductionNumbering *>(Window->DatabaseItem());
    editor->GetValuesFromInterface(edited);
    // Row() counts from 0 in the order of the specs, so rows 1 and 2 are the two of reduction 20
    // and row 3 is reduction 30.
    EXPECT_EQ(edited->Row(1)->ReliefTicketOrder(), 3);
    EXPECT_EQ(edited->Row(2)->ReliefTicketOrder(), 3);
    EXPECT_EQ(edited->Row(3)->ReliefTicketOrder(), 2);
    // The editor worked on a copy.
    EXPECT_EQ(numbering->Row(1)->ReliefTicketOrder(), 2);
    editor->DetachEditorForm();
}

TEST_F(NumberingEditor, TheCardOrderAppendsTheUnnumberedReductions)
{
    // Reductions 20 and 40 have position 0, which means none. They follow the numbered 30 and 10.
    auto numbering = NumberingOf(otCard, {{1, 10, 2}, {2, 20, 0}, {3, 30, 1}, {4, 40, 0}});
    TframeFarePriceReductionNumberingEditor *editor = Open(*numbering);
    // Unnumbered ones come last, found from the last row up.
    EXPECT_EQ(Entries(*editor), (QStringList{"1:30", "2:10", "3:40", "4:20"}));
    auto *edited = static_cast<TFarePriceReductionNumbering *>(Window->DatabaseItem());
    editor->GetValuesFromInterface(edited);
    // Nothing was dropped, yet the save gives the appended reductions the places they are shown
    // at: 40 gets 3 and 20 gets 4.
    EXPECT_EQ(edited->Row(1)->CardOrder(), 4);
    EXPECT_EQ(edited->Row(3)->CardOrder(), 3);
    editor->DetachEditorForm();
}

TEST_F(NumberingEditor, ACompanyVersionAloneShowsTheForeignName)
{
    // The reduction's only row belongs to a company, so there is no general version whose name
    // could be shown. The name gets the addition for foreign reductions instead.
    auto numbering = NumberingOf(otCard, {{1, 10, 1, QStringLiteral("PKS")}});
    TframeFarePriceReductionNumberingEditor *editor = Open(*numbering);
    EXPECT_EQ(editor->NumberingList()->topLevelItem(0)->text(3), QStringLiteral("Ulga 10 (ulgi obce)"));
    editor->DetachEditorForm();
}

TEST_F(NumberingEditor, ThePrintoutIsANonBlankPdfPage)
{
    auto numbering = NumberingOf(otCard, {{1, 10, 1}, {2, 20, 2}});
    TframeFarePriceReductionNumberingEditor *editor = Open(*numbering);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("kolejnosc.pdf"));
    int pages = 0;
    QString title;
    // The runner takes the place of the preview dialog, which would otherwise wait for a user. It
    // runs inside bitbtnPrintClick, and the previous one is put back right after.
    const TPrintPreviewRunner previous = SetPrintPreviewRunner([&](TListPrintPreview &aPreview) {
        pages = aPreview.PageCount();
        title = aPreview.Dialog().windowTitle();
        EXPECT_TRUE(aPreview.ExportToPDF(pdf));
    });
    editor->bitbtnPrintClick();
    SetPrintPreviewRunner(previous);
    EXPECT_EQ(pages, 1);
    QProcess render;
    // pdftoppm is a separate program that must be installed where the tests run. With -singlefile
    // it adds no page number to the name, so the result is page.png.
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-singlefile"),
                  pdf, dir.filePath(QStringLiteral("page"))});
    // Also false when the program could not be started, so a missing tool fails here and not at
    // the image.
    ASSERT_TRUE(render.waitForFinished(30000));
    ASSERT_EQ(render.exitCode(), 0);
    const QImage page(dir.filePath(QStringLiteral("page.png")));
    ASSERT_FALSE(page.isNull());
    // Counts the pixels darker than middle grey. A blank page has none, while text and lines give
    // well over the 50 asked for.
    int dark = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128)
                ++dark;
    EXPECT_GT(dark, 50);
    editor->DetachEditorForm();
}

// ---- the page against the server ----

class NumberingPage : public NumberingEditor
{
protected:
    NumberingPage()
    {
        server::MethodHost &host = Harness.Server();
        server::putFarePriceReductionGroup(host, 1, QStringLiteral("Ustawowe"));
        // Ids 1, 2 and 3 get numbers 10, 20 and 30, and the card view lists them in that order.
        for (int id = 1; id <= 3; ++id) {
            server::putFarePriceReduction(host, id, QStringLiteral("Ulga %1").arg(id), QDate(2020, 1, 1), {}, 1);
            server::putReductionNumbering(host, {id, 10 * id, 0, true, true, 0, 0, id, 0});
        }
        server::grantPrivileges(Harness.Server().database(), Harness.UserId(), {server::ReductionNumberingTag});
    }
    // Counts the requests that read the list. The name may stand in the body or in the target, and
    // a request having it in both still counts once.
    int ListReads() const
    {
        int reads = 0;
        for (const server::JournalEntry &entry : Requests(QStringLiteral("GetDataSet")))
            reads += entry.body.contains("TCK_FarePriceReductionNumbering_List") ||
                     entry.target.contains("TCK_FarePriceReductionNumbering_List");
        return reads;
    }
};

TEST_F(NumberingPage, AMoveReadsNothingAndClosingWithChangesAsksToSave)
{
    TframeFarePriceReductionNumbering page(nullptr, DataModule.get());
    page.SetCardView();
    TframeFarePriceReductionNumberingEditor *editor = page.Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Entries(*editor), (QStringList{"1:10", "2:20", "3:30"}));
    const int reads = ListReads();
    // Opening the view reads the list once; the move below must leave this count as it is.
    EXPECT_EQ(reads, 1);
    editor->DropEntry(0, -1);
    EXPECT_EQ(ListReads(), reads);
    // The answer is set before FreeFrames, because the question comes up and is answered within
    // that call.
    Messages.Answer = true;
    page.FreeFrames();
    EXPECT_EQ(Messages.Questions, QStringList{QStringLiteral("Zapisać zmiany?")});
    // Yes saved the order: read anew it comes back moved.
    page.SetCardView();
    // The editor is fetched from the page again, since FreeFrames ended the one used before.
    EXPECT_EQ(Entries(*page.Editor()), (QStringList{"1:20", "2:30", "3:10"}));
    // Nothing moved: no question.
    page.FreeFrames();
    // The count is still the one question from the first closing.
    EXPECT_EQ(Messages.Questions.size(), 1);
}

TEST_F(NumberingPage, SaveAndCancelOfTheDockedWindow)
{
    TframeFarePriceReductionNumbering page(nullptr, DataModule.get());
    page.SetCardView();
    TframeFarePriceReductionNumberingEditor *editor = page.Editor();
    auto *window = editor->BaseEditorForm();
    auto *save = window->findChild<QPushButton *>(QStringLiteral("bitbtnSave"));
    auto *cancel = window->findChild<QPushButton *>(QStringLiteral("bitbtnCancel"));
    editor->DropEntry(2, 0);
    EXPECT_EQ(Entries(*editor), (QStringList{"1:30", "2:10", "3:20"}));
    cancel->click();
    // Cancel of the docked window puts the order back but does not close it, so the same editor
    // goes on to the next drop.
    EXPECT_EQ(Entries(*editor), (QStringList{"1:10", "2:20", "3:30"}));
    EXPECT_FALSE(editor->SaveEnabled());
    editor->DropEntry(2, 0);
    save->click();
    EXPECT_FALSE(editor->SaveEnabled());
    // Exactly one request: the cancelled move sent nothing to the server.
    EXPECT_EQ(Requests(QStringLiteral("SetReductionNumbering")).size(), 1);
    // Setting the view again reads the order anew, so the comparison is with what the server
    // stored and not with the list on the screen.
    page.SetCardView();
    EXPECT_EQ(Entries(*page.Editor()), (QStringList{"1:30", "2:10", "3:20"}));
}

} // namespace
