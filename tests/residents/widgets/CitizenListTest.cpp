// The resident list as the desk page wires it, against the project's server with the demo's
// residents: the list frame, its pager, the residents' filter tree and the resident list's driver.
// The page requests as the server receives them, the count line, the search label, sorting by a
// column title, a tree entry, a refused search text, a failed page; a picture of the list for a
// look (build/screenshots/resident-list.png).
#include "core/objects/Filter.h"
#include "core/objects/FilterList.h"
#include "platform/dataset/DataSet.h"
#include "platform/strings/StringList.h"
#include "residents/model/DBClassesPerson.h"
#include "residents/model/Person.h"
#include "residents/widgets/CitizenPagination.h"
#include "residents/widgets/desk/DeskViews.h"
#include "server/faults/Faults.h"
#include "server/methods/Privileges.h"
#include "tests/residents/widgets/CitizenTypes.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/PagedListWindow.h"
#include "tests/support/Screenshot.h"
#include "ui/lists/DBGridEx.h"
#include "ui/lists/FilterTreeView.h"
#include "ui/lists/FrameGlossaryBase.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/lists/FramePagination.h"
#include "ui/models/DataSetModel.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

const QString PageProcedure = QStringLiteral("PLAN_paginationCityPersonSelectAll");

class CitizenList : public ::testing::Test, public TDataModuleFixture
{
protected:
    CitizenList()
    {
        SeedDemo();
        server::grantPrivileges(Harness.Server().database(), Harness.UserId(), {server::ResidentsTag});
        RegisterPersonClasses();
        Prototype = Create<TPerson>();
        // The desk's resident view: its columns.
        for (const QString &line : DeskViewSpec(TDeskView::Citizens).Columns)
            Fields.Add(line);
        Action.setObjectName(QStringLiteral("actPerson"));
    }

    // The list as the desk page shows it: frame, pager below it, driver wired, page 1 read.
    void Show()
    {
        TDBPerson(nullptr).Filters(&Tree, {Variant(60)}, DataModule.get());
        List.Show(Driver, DataModule.get(), Rows,
                  {.Action = &Action,
                   .Caption = QStringLiteral("Mieszkańcy"),
                   .DatabaseItem = Prototype.get(),
                   .DisplayFields = &Fields,
                   .DataSet = &Rows,
                   .Filters = &Tree,
                   .OpenDataset = false});
        Frame = List.Frame;
        Pager = List.Pager;
    }

    QStringList PageRequests() const
    {
        QStringList texts;
        for (const server::JournalEntry &entry : Requests("GetDataSet")) {
            const QJsonObject body = QJsonDocument::fromJson(entry.body).object();
            if (body.value(QLatin1String("stroredprocname")).toString() == PageProcedure)
                texts << body.value(QLatin1String("params")).toString();
        }
        return texts;
    }
    QString CountLine() const
    {
        return Frame->GridWithSearch()->findChild<QLabel *>(QStringLiteral("lblRecordCount"))->text();
    }
    qint64 Stored(const QString &aWhere)
    {
        return server::toInt64(
            Harness.Server().database().scalar(QStringLiteral("SELECT COUNT(*) FROM persons WHERE ") + aWhere));
    }
    void ClickTitle(int aColumn)
    {
        const QHeaderView *header = Frame->GridWithSearch()->Grid()->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(aColumn) + 10, header->height() / 2));
    }
    void Search(const QString &aText)
    {
        Frame->GridWithSearch()->SetSearchText(aText);
        Frame->GridWithSearch()->SearchButton()->click();
    }
    QTreeWidgetItem *TreeEntry(const QString &aCaption)
    {
        for (QTreeWidgetItemIterator it(Frame->GridWithSearch()->FilterTree()); *it; ++it)
            if ((*it)->text(0).startsWith(aCaption))
                return *it;
        return nullptr;
    }

    TPagedListWindow List;
    QWidget &Window = List.Window;
    TframeGlossaryBase *Frame = nullptr;
    TframePagination *Pager = nullptr;
    TCitizenPagination Driver;
    TClientDataSet Rows;
    TFilterList Tree;
    TStringList Fields;
    QAction Action;
    std::unique_ptr<TPerson> Prototype;
};

TEST_F(CitizenList, PagesCountSortSearchAndTheTreeAsTheServerReceivesThem)
{
    Show();
    const qint64 listed = Stored(QStringLiteral("person_type_id IN (60, 62, 63, 64)"));
    ASSERT_GT(listed, 40);
    ASSERT_FALSE(PageRequests().isEmpty());
    // The tree starts on its first entry, "wszyscy".
    const QString all = QStringLiteral("((") + CitizenTypes + QStringLiteral("))");
    EXPECT_EQ(PageRequests().last(), QStringLiteral("@search=") + all + "|@rowfrom=1|@rowto=20|@sortby=CREATED DESC");
    EXPECT_EQ(CountLine(), QStringLiteral("Rekordów: %1").arg(listed));
    EXPECT_EQ(Frame->GridWithSearch()->Model().rowCount(), 20);
    EXPECT_EQ(Frame->GridWithSearch()->SearchLabel()->text(), "Szukanie w kolumnie Data utworzenia:");
    EXPECT_TRUE(Frame->GridWithSearch()->SearchLabel()->isVisible());

    // The next page: rows 21 to 40.
    Pager->findChild<QToolButton *>(QStringLiteral("btnNext"))->click();
    EXPECT_TRUE(PageRequests().last().contains("|@rowfrom=21|@rowto=40|@sortby=CREATED DESC"));

    // "Nazwisko": a new sort column, ascending, the search box emptied; the current page again.
    Frame->GridWithSearch()->SetSearchText(QStringLiteral("Kow"));
    ClickTitle(1);
    EXPECT_EQ(PageRequests().last(),
              QStringLiteral("@search=") + all + QStringLiteral("|@rowfrom=21|@rowto=40|@sortby=LastName"));
    EXPECT_TRUE(Frame->GridWithSearch()->SearchText().isEmpty());
    EXPECT_EQ(Frame->GridWithSearch()->SearchLabel()->text(), "Szukanie w kolumnie Nazwisko:");
    // The same column again: descending, the search text stays and goes into the filter.
    Pager->findChild<QToolButton *>(QStringLiteral("btnFirst"))->click();
    Frame->GridWithSearch()->SetSearchText(QStringLiteral("Now"));
    ClickTitle(1);
    EXPECT_EQ(PageRequests().last(), QStringLiteral("@search=(LastName LIKE N'%Now%') and (") + all +
                                         QStringLiteral(")|@rowfrom=1|@rowto=20|@sortby=LastName DESC"));
    EXPECT_EQ(Frame->GridWithSearch()->SearchText(), QStringLiteral("Now"));
    const qint64 nowak = Stored(QStringLiteral("person_type_id IN (60, 62, 63, 64) AND last_name LIKE '%Now%'"));
    ASSERT_GT(nowak, 0);
    EXPECT_EQ(CountLine(), QStringLiteral("Rekordów: %1").arg(nowak));
    // Another column: ascending, the search box emptied.
    ClickTitle(0);
    EXPECT_TRUE(PageRequests().last().toLower().endsWith("|@sortby=firstname")) << PageRequests().last().toStdString();
    EXPECT_TRUE(Frame->GridWithSearch()->SearchText().isEmpty());

    // A first and last name pair.
    Search(QStringLiteral("Anna+Nowak"));
    EXPECT_TRUE(PageRequests().last().startsWith(
        QStringLiteral("@search=(FirstName=N'Anna' and LastName=N'Nowak') and (") + all + QStringLiteral(")|")))
        << PageRequests().last().toStdString();

    // A tree entry that names its person type: no type condition after it.
    Search(QString());
    QTreeWidgetItem *applicants = TreeEntry(QStringLiteral("wnioskodawcy"));
    ASSERT_NE(applicants, nullptr);
    Frame->GridWithSearch()->FilterTree()->setCurrentItem(applicants);
    EXPECT_TRUE(PageRequests().last().startsWith(QStringLiteral("@search=(((DriverType_ID = 62)))|@rowfrom=1|")))
        << PageRequests().last().toStdString();
    EXPECT_EQ(CountLine(), QStringLiteral("Rekordów: %1").arg(Stored(QStringLiteral("person_type_id = 62"))));

    // The web applications waiting for confirmation: the demo has some.
    QTreeWidgetItem *waiting = TreeEntry(QStringLiteral("nowe wnioski - niepotwierdzone"));
    ASSERT_NE(waiting, nullptr);
    Frame->GridWithSearch()->FilterTree()->setCurrentItem(waiting);
    EXPECT_GT(Frame->GridWithSearch()->Model().rowCount(), 0);
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'\n').toStdString();
    EXPECT_TRUE(Messages.Warnings.isEmpty()) << Messages.Warnings.join(u'\n').toStdString();
}

// The list starts searching its creation time: a name typed there finds the residents of that
// surname or first name on the server, and the label says where it looks.
TEST_F(CitizenList, ANameTypedBeforeAnySortFindsTheResidentsByName)
{
    Show();
    Search(QStringLiteral("Nowak"));
    const qint64 named = Stored(QStringLiteral("person_type_id IN (60, 62, 63, 64) AND (last_name LIKE '%Nowak%'"
                                               " OR first_name LIKE '%Nowak%')"));
    ASSERT_GT(named, 0);
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'\n').toStdString();
    EXPECT_EQ(CountLine(), QStringLiteral("Rekordów: %1").arg(named));
    EXPECT_EQ(Frame->GridWithSearch()->SearchLabel()->text(), "Szukanie w kolumnach Nazwisko i Imię:");
}

TEST_F(CitizenList, ASearchTextWithABarIsRefusedAndNothingIsSent)
{
    Show();
    const qsizetype sent = PageRequests().size();
    // Typed into the box as it stands (SetSearchText would make the bar a blank).
    Frame->GridWithSearch()->SearchEdit()->setText(QStringLiteral("Kowal|ski"));
    Frame->GridWithSearch()->SearchButton()->click();
    EXPECT_EQ(Messages.Warnings, QStringList{"Szukany tekst nie może zawierać znaku \"|\"."});
    EXPECT_EQ(PageRequests().size(), sent);
    // The pager's own fetch with that text in the box: refused again, the list emptied.
    Pager->DoDataSetRequery();
    EXPECT_EQ(PageRequests().size(), sent);
    EXPECT_EQ(Messages.Warnings.size(), 2);
}

TEST_F(CitizenList, AFailedPageIsShownAndTheButtonsAreDisabled)
{
    Show();
    ASSERT_TRUE(Frame->tbtnRefresh->isEnabled());
    server::Fault fault = server::Fault::respond("POST", "GetDataSet", 500, "Internal Server Error");
    fault.bodyContains = PageProcedure.toUtf8();
    Harness.AddFault(fault);
    Pager->DoDataSetRequery();
    EXPECT_EQ(Messages.Errors, QStringList{"Błąd podczas pobierania danych z serwera!"});
    EXPECT_FALSE(Rows.Active());
    EXPECT_FALSE(Frame->tbtnRefresh->isEnabled());
    EXPECT_FALSE(Frame->tbtnEdit->isEnabled());
    EXPECT_FALSE(Frame->tbtnInsert->isEnabled());
}

TEST_F(CitizenList, APictureOfTheListOnTheDemoData)
{
    Show();
    // The tree opened at the web applications, the list sorted by last name.
    Frame->GridWithSearch()->FilterTree()->expandAll();
    ClickTitle(1);
    QApplication::processEvents();
    const QImage shot = Window.grab().toImage();
    const QString path =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../../screenshots/resident-list.png");
    ASSERT_TRUE(SaveScreenshot(shot, QDir::cleanPath(path))) << path.toStdString();
    EXPECT_EQ(Frame->GridWithSearch()->Model().rowCount(), 20);
}

} // namespace
