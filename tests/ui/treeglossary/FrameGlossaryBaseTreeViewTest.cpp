// The tree browse frame against the server's streets: the buttons follow the record focused in
// the tree (a street the server marks deleted cannot be deleted again but stays editable), report
// definitions are neither refreshed nor opened, and an empty tree offers only a new record.
#include "ui/lists/FrameGlossaryBaseTreeView.h"

#include "core/app/MainDM.h"
#include "core/objects/ItemTraits.h"
#include "platform/dataset/DataSet.h"
#include "server/methods/Procedures.h"
#include "server/store/ResultTable.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/ui/TestCard.h"
#include "ui/lists/TreeViewWithSearch.h"
#include "ui/models/TreeModelDataSet.h"

#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>

namespace {

// A list of report definitions: only its class and the traits registered for it matter to the frame.
class TReportDef : public TTestCard
{
    DECLARE_PERSISTENT_CLASS(TReportDef)

protected:
    TReportDef() = default;
};
IMPLEMENT_PERSISTENT_CLASS(TReportDef, TTestCard, "UiTest")

// A report definition of a particular kind still is one.
class TPrintoutReportDef : public TReportDef
{
    DECLARE_PERSISTENT_CLASS(TPrintoutReportDef)

protected:
    TPrintoutReportDef() = default;
};
IMPLEMENT_PERSISTENT_CLASS(TPrintoutReportDef, TReportDef, "UiTest")

// A card whose editor and deletion answer as the test says, without the server.
class TAnsweringCard : public TTestCard
{
    DECLARE_PERSISTENT_CLASS(TAnsweringCard)

public:
    using TTestCard::ReadFromDatabase;
    bool ReadFromDatabase(int) override { return true; }
    bool UserInsert(const TVariantArray &, int, int) override { return Confirmed; }
    bool UserEdit(const TVariantArray &, int, int) override { return Confirmed; }
    using TTestCard::DeleteFromDatabase;
    bool DeleteFromDatabase(int, TdmMain *) override { return true; }
    bool Confirmed = false;

protected:
    TAnsweringCard() = default;
};
IMPLEMENT_PERSISTENT_CLASS(TAnsweringCard, TTestCard, "UiTest")

struct TStreet
{
    int Id;
    int Parent;
    const char *Name;
    bool Deleted;
};
// "Polna" was deleted on the server, so was "Polna 2" under a live "Leśna".
constexpr TStreet Streets[] = {
    {1, 0, "Leśna", false}, {2, 0, "Polna", true}, {11, 1, "Leśna 1", false}, {12, 1, "Polna 2", true}};

class TreeGlossary : public ::testing::Test, public TDataModuleFixture
{
protected:
    TreeGlossary()
    {
        server::Database &db = Harness.Server().database();
        db.exec(QStringLiteral("CREATE TABLE streets (id INTEGER PRIMARY KEY, parent_id INTEGER, name TEXT, "
                               "deleted INTEGER)"));
        for (const TStreet &street : Streets)
            db.query(QStringLiteral("INSERT INTO streets VALUES (?1, ?2, ?3, ?4)"),
                     {qint64(street.Id), qint64(street.Parent), QString::fromUtf8(street.Name),
                      qint64(street.Deleted ? 1 : 0)});
        Harness.Server().procedures().add(QStringLiteral("LPC_Street_SelectTree"), [](const server::ProcCall &call) {
            return server::ProcResult(server::tableFromSql(
                call.db, QStringLiteral("SELECT id, parent_id, name, deleted FROM streets ORDER BY id"), {},
                {{QStringLiteral("ID"), server::FieldKind::Integer},
                 {QStringLiteral("Parent_ID"), server::FieldKind::Integer},
                 {QStringLiteral("NAME"), server::FieldKind::String, 40},
                 {QStringLiteral("Deleted"), server::FieldKind::Boolean}}));
        });
        TframeTreeViewWithSearch &tree = *Frame.TreeFrame();
        tree.SetColsLength(1);
        tree.Cols()[0].Caption = QStringLiteral("Ulica");
        tree.Cols()[0].FieldName = QStringLiteral("NAME");
        tree.LoadItems = [this, &tree](QObject *) {
            ASSERT_TRUE(DataModule->StoredProcOpen(QStringLiteral("dbo"), QStringLiteral("LPC_Street_SelectTree"),
                                                   QString(), 1, true));
            Source.emplace(*DataModule->CustomDataSet(1), tree.Cols());
            Source->Fill(tree.Model());
        };
        tree.ApplyCols();
    }

    void Focus(int aRow, int aChild = -1)
    {
        TframeTreeViewWithSearch &tree = *Frame.TreeFrame();
        QModelIndex index = tree.Model().index(aRow, 0);
        if (aChild >= 0) {
            tree.Model().LoadChildren(index);
            index = tree.Model().index(aChild, 0, index);
        }
        ASSERT_TRUE(index.isValid());
        tree.FocusRow(index);
    }

    std::optional<TDataSetTreeSource> Source;
    TframeGlossaryBaseTreeView Frame;
};

TEST_F(TreeGlossary, FocusedRecordDecidesTheRecordButtons)
{
    const std::unique_ptr<TTestCard> item = Create<TTestCard>();
    ASSERT_TRUE(Frame.Initialize(nullptr, QStringLiteral("Ulice"), item.get(), nullptr, true));
    ASSERT_EQ(Frame.TreeFrame()->Model().rowCount(), 2);
    struct TCase
    {
        int Row;
        int Child;
        bool DeleteEnabled;
    };
    // Back and forth, so that a deleted record's state does not stick to the next one.
    for (const TCase &c : {TCase{1, -1, false}, TCase{0, -1, true}, TCase{0, 1, false}, TCase{0, 0, true}}) {
        SCOPED_TRACE(testing::Message() << "row " << c.Row << " child " << c.Child);
        Focus(c.Row, c.Child);
        EXPECT_EQ(Frame.tbtnDelete->isEnabled(), c.DeleteEnabled);
        EXPECT_TRUE(Frame.tbtnEdit->isEnabled());
        EXPECT_TRUE(Frame.tbtnProperies->isEnabled());
        EXPECT_TRUE(Frame.tbtnInsert->isEnabled());
    }
    // A page that forbids deleting keeps delete off on a live record too.
    Frame.DeleteEnabled = false;
    Focus(0);
    EXPECT_FALSE(Frame.tbtnDelete->isEnabled());
    EXPECT_TRUE(Frame.tbtnEdit->isEnabled());
}

TEST_F(TreeGlossary, ReportDefinitionListCannotBeRefreshedNorOpened)
{
    const std::unique_ptr<TTestCard> plain = Create<TTestCard>();
    const std::unique_ptr<TReportDef> report = Create<TReportDef>();
    const std::unique_ptr<TPrintoutReportDef> printout = Create<TPrintoutReportDef>();
    // The report definitions' domain keeps their list fixed; the printouts inherit it.
    RegisterItemTraits(TReportDef::StaticClass().ClassName(), {.TreeListIsFixed = true});
    struct TCase
    {
        TDatabaseItem *Item;
        bool Report;
    };
    // One frame bound in turn to each list, as a page switching lists does.
    for (const TCase &c : {TCase{report.get(), true}, TCase{plain.get(), false}, TCase{printout.get(), true}}) {
        SCOPED_TRACE(c.Item->ClassName().toStdString());
        ASSERT_TRUE(Frame.Initialize(nullptr, QStringLiteral("Raporty"), c.Item, nullptr, false));
        ASSERT_EQ(Frame.TreeFrame()->Model().rowCount(), 2);
        EXPECT_EQ(Frame.tbtnRefresh->isEnabled(), !c.Report);
        EXPECT_FALSE(Frame.tbtnProperies->isEnabled());
        EXPECT_TRUE(Frame.tbtnInsert->isEnabled());
    }
}

TEST_F(TreeGlossary, EmptyTreeOffersOnlyANewRecord)
{
    Harness.Server().database().exec(QStringLiteral("DELETE FROM streets"));
    const std::unique_ptr<TTestCard> item = Create<TTestCard>();
    ASSERT_TRUE(Frame.Initialize(nullptr, QStringLiteral("Ulice"), item.get(), nullptr, true));
    ASSERT_EQ(Frame.TreeFrame()->Model().rowCount(), 0);
    EXPECT_TRUE(Frame.tbtnInsert->isEnabled());
    for (QToolButton *button : {Frame.tbtnDelete, Frame.tbtnEdit, Frame.tbtnProperies, Frame.tbtnHistory,
                                Frame.tbtnMerge, Frame.tbtnFirst, Frame.tbtnPrior, Frame.tbtnNext, Frame.tbtnLast})
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    // The list can still be read again from the server.
    EXPECT_TRUE(Frame.tbtnRefresh->isEnabled());
}

// The default buttons report an insert, an edit or a deletion only when it happened.
TEST_F(TreeGlossary, RecordButtonsReportOnlyWhatWasDone)
{
    const std::unique_ptr<TAnsweringCard> item = Create<TAnsweringCard>();
    ASSERT_TRUE(Frame.Initialize(nullptr, QStringLiteral("Ulice"), item.get(), nullptr, true));
    const struct
    {
        QToolButton *Button;
        bool Confirmed;
        const char *Message;
    } cases[] = {
        {Frame.tbtnInsert, false, ""}, {Frame.tbtnInsert, true, "Dodano nowy rekord!"},
        {Frame.tbtnEdit, false, ""},   {Frame.tbtnEdit, true, "Zaktualizowano rekord!"},
        {Frame.tbtnDelete, false, ""}, {Frame.tbtnDelete, true, "Usunięto rekord!"},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(testing::Message() << entry.Button->objectName().toStdString() << " " << entry.Confirmed);
        Focus(0);
        item->Confirmed = entry.Confirmed;
        Messages.Answer = entry.Confirmed;
        entry.Button->click();
        EXPECT_EQ(Frame.MessageText(), QString::fromUtf8(entry.Message));
    }
}

} // namespace
