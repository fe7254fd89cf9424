// The card list as the desk page wires it, against the project's server with the demo's cards:
// the list frame, its pager, the card filter tree and the card list's driver; the free-card pick
// list's driver. The tree with and without pick-up places, the count requests as the server
// receives them, counts equal to the rows then shown, the card-read search, a page in the middle,
// the free cards' order flag; the calendar days (validity) shown as dates, the moments (delivery)
// with their times, in the card list and in the reductions' lists; a picture of the list
// (build/screenshots/card-list.png).
#include "cards/model/DBClassesEmCards.h"
#include "cards/model/EmCard.h"
#include "cards/widgets/FarePriceReductionPagination.h"
#include "cards/widgets/EmCardsPagination.h"
#include "core/objects/Filter.h"
#include "core/objects/FilterList.h"
#include "core/util/FormatSettings.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/strings/StringList.h"
#include "server/methods/CardList.h"
#include "server/methods/FareReductions.h"
#include "server/methods/Privileges.h"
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
#include <QJsonArray>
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

// Lists read their pages through the same GetDataSet method, so the procedure's name is what picks
// out the requests of the card list.
const QString PageProcedure = QStringLiteral("SLS_viewEmCardSelectAllOrderByCardNumber");

// Holds the parts of the card list and wires them in Show: Tree and Fields describe the filters
// and columns, Driver asks the server, Rows takes the page, and Frame and Pager are the visible
// side. The helpers then act as a user would, by search text, tree entry or page, and read back
// both what the grid shows and what the server's journal received. Tests about the filter tree or
// the counts alone work without Show.
class EmCardList : public ::testing::Test, public TDataModuleFixture
{
protected:
    EmCardList()
    {
        SeedDemo();
        server::grantPrivileges(Harness.Server().database(), Harness.UserId(),
                                {server::ResidentsTag, server::CardsTag});
        RegisterCardClasses();
        Prototype = Create<TEmCard>();
        // Each line is a field name and its column caption. Their order is the order of the grid's
        // columns, which the header click in the search test relies on when it turns a field's
        // index into a section.
        for (const char *line :
             {"CardNumber=Nr karty", "CardTypeName=Typ karty", "DeliveryDate=Data odebrania", "ValidToDate=Ważna do",
              "BlockedDate=Data zastrzeżenia", "FirstName=Imię", "LastName=Nazwisko", "PESEL=PESEL",
              "Address=Adres zameldowania", "MailAddress=Adres zamieszkania", "Description=Uwagi do mieszkańca",
              "PrintDesc=Opis karty", "RegistrationDate=Data rejestracji", "DisposalDate=Data likwidacji"})
            Fields.Add(QString::fromUtf8(line));
        Action.setObjectName(QStringLiteral("actEmCard"));
    }

    void Show()
    {
        // The tree is filled first, because the list is given it through Filters and starts on its
        // root entry.
        TDBEmCard(nullptr).Filters(&Tree, DataModule.get());
        List.Show(Driver, DataModule.get(), Rows,
                  {.Action = &Action,
                   .Caption = QStringLiteral("Karty"),
                   .DatabaseItem = Prototype.get(),
                   .DisplayFields = &Fields,
                   .DataSet = &Rows,
                   .Filters = &Tree,
                   .OpenDataset = false});
        // Frame and Pager are null until this point, so CountLine, Shown, Search and Choose may be
        // used only after Show.
        Frame = List.Frame;
        Pager = List.Pager;
    }

    QStringList PageRequests() const
    {
        QStringList texts;
        // The parameters of a page request are one text joined with "|", unlike those of a count,
        // which are a JSON array. The result keeps the journal's order, so last() is the newest
        // request.
        for (const server::JournalEntry &entry : Requests("GetDataSet")) {
            const QJsonObject body = BodyOf(entry);
            if (body.value(QLatin1String("stroredprocname")).toString() == PageProcedure)
                texts << body.value(QLatin1String("params")).toString();
        }
        return texts;
    }
    QJsonArray LastCountParams(const QByteArray &aMethod) const
    {
        const QList<server::JournalEntry> counts = Requests(aMethod);
        // An empty array means no such count was asked for, and comparing it with the expected
        // parameters then fails plainly instead of reading past the end.
        return counts.isEmpty() ? QJsonArray() : BodyOf(counts.last()).value(QLatin1String("params")).toArray();
    }
    QString CountLine() const
    {
        return Frame->GridWithSearch()->findChild<QLabel *>(QStringLiteral("lblRecordCount"))->text();
    }
    // Counts the rows of the page now loaded, not the records found; CountLine has the latter.
    int Shown() const { return Frame->GridWithSearch()->Model().rowCount(); }
    void Search(const QString &aText)
    {
        Frame->GridWithSearch()->SetSearchText(aText);
        Frame->GridWithSearch()->SearchButton()->click();
    }
    void Choose(TFilter *aEntry)
    {
        // The iterator visits nested items too, and the first one with the entry's caption is
        // taken. Making it current is what filters the list. If none matches, the test is marked
        // failed but runs on.
        for (QTreeWidgetItemIterator it(Frame->GridWithSearch()->FilterTree()); *it; ++it)
            if ((*it)->text(0) == aEntry->Caption) {
                Frame->GridWithSearch()->FilterTree()->setCurrentItem(*it);
                return;
            }
        ADD_FAILURE() << aEntry->Caption.toStdString();
    }
    QStringList Captions(const TFilterList &aList) const
    {
        QStringList captions;
        // Takes one level only; the children of an entry are not included.
        for (const auto &entry : aList)
            captions.append(entry->Caption);
        return captions;
    }

    TPagedListWindow List;
    // A reference into List, so it has to be declared after it: members are initialised in the
    // order of their declaration.
    QWidget &Window = List.Window;
    TframeGlossaryBase *Frame = nullptr;
    TframePagination *Pager = nullptr;
    TEmCardPagination Driver;
    TClientDataSet Rows;
    TFilterList Tree;
    TStringList Fields;
    QAction Action;
    std::unique_ptr<TEmCard> Prototype;
};

// The order matters: the tests compare it as a whole and reach entries by position, such as 2 for
// "odebrane". The pick-up places, when there are any, follow at position 7.
const QStringList SevenEntries = {
    "wolne", "przypisane", "odebrane", "aktywne", "zlikwidowane", "zastrzeżone", "tylko aplikacja mobilna"};

TEST_F(EmCardList, TheTreeIsTheRootWithSevenEntriesAndThePickUpPlacesWhenThereAreAny)
{
    TDBEmCard(nullptr).Filters(&Tree, DataModule.get());
    ASSERT_EQ(Tree.Count(), 1);
    EXPECT_EQ(Tree[0]->Caption, "wszystkie");
    EXPECT_TRUE(Tree[0]->Filter.isEmpty());
    EXPECT_EQ(Captions(Tree[0]->Children()), SevenEntries + QStringList{"Miejsce odbioru karty"});
    // Matched to the entries by position. The eighth is empty, because "Miejsce odbioru karty"
    // only groups the places and filters nothing itself.
    const QStringList filters = {"IsActive=1 AND LastName is null",
                                 "IsActive=1 AND LastName is not null",
                                 "IsActive=1 AND LastName is not null AND em.DeliveryDate is not null",
                                 "IsActive=1",
                                 "IsDisposed=1",
                                 "IsBlocked=1",
                                 "CardNumber>=0x0100000000000000",
                                 ""};
    for (int i = 0; i < filters.size(); ++i)
        EXPECT_EQ(Tree[0]->Children()[i]->Filter, filters.at(i)) << i;
    // The owner company's pick-up places in the order the server lists them.
    const TFilterList &places = Tree[0]->Children()[7]->Children();
    const server::SqlResult stored = Harness.Server().database().query(
        "SELECT id FROM addresses WHERE owner_class = 'Companies.TCompany' AND type_id = 20 ORDER BY id");
    // Asserted, not just expected: the loop below uses the same index in both lists.
    ASSERT_EQ(places.Count(), stored.Rows.size());
    for (int i = 0; i < places.Count(); ++i)
        EXPECT_EQ(places[i]->Filter, QStringLiteral("CompanyAddress_ID=%1").arg(server::toInt64(stored.Rows[i][0])));
    // Only the beginning is compared, as the caption goes on after the office's name.
    EXPECT_TRUE(places[0]->Caption.startsWith("ul. Rynek 1, Biuro Obsługi Mieszkańców "));

    // Without pick-up places: the root and exactly seven entries; built afresh each time.
    Harness.Server().database().exec("DELETE FROM addresses WHERE type_id = 20");
    TDBEmCard(nullptr).Filters(&Tree, DataModule.get());
    ASSERT_EQ(Tree.Count(), 1);
    EXPECT_EQ(Captions(Tree[0]->Children()), SevenEntries);
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'\n').toStdString();
}

TEST_F(EmCardList, TheCountBodiesAsTheServerReceivesThem)
{
    EXPECT_GT(TDBEmCard::EmCardCount(DataModule.get(), QString()), 0);
    // The count of the card list carries @isVQ=1, while the count of free cards below does not.
    EXPECT_EQ(LastCountParams("SmartCardCount"), (QJsonArray{"@search=", "@countonly=1", "@isVQ=1"}));
    EXPECT_GT(TDBEmCard::ChoiceEmCardCount(DataModule.get(), QString()), 0);
    EXPECT_EQ(LastCountParams("ChoiceSmartCardCount"), (QJsonArray{"@search=", "@countonly=1"}));
    // The expected number is taken from the table itself: a card counts as blocked when it has a
    // blocking date.
    EXPECT_EQ(TDBEmCard::EmCardCount(DataModule.get(), "IsBlocked=1"),
              server::toInt64(
                  Harness.Server().database().scalar("SELECT COUNT(*) FROM em_cards WHERE BlockedDate IS NOT NULL")));
    EXPECT_EQ(LastCountParams("SmartCardCount"), (QJsonArray{"@search=IsBlocked=1", "@countonly=1", "@isVQ=1"}));
    // A count the server refuses counts 0.
    EXPECT_EQ(TDBEmCard::EmCardCount(DataModule.get(), "Password = 'x'"), 0);
}

TEST_F(EmCardList, EachTreeEntryCountsTheRowsTheListThenShows)
{
    Show();
    ASSERT_FALSE(PageRequests().isEmpty());
    // The tree starts on "wszystkie", whose empty expression the tree writes as always true.
    EXPECT_EQ(PageRequests().last(), "@search=((1=1))|@rowfrom=1|@rowto=20|@sortby=CardNumber|@isVQ=1");
    EXPECT_EQ(Frame->GridWithSearch()->SearchLabel()->text(), "Szukanie w kolumnie Nr Karty:");
    // Pages of 100: most entries then fit on one page, where the rows shown are all rows counted.
    Pager->SetPagination(100);
    const TFilterList &entries = Tree[0]->Children();
    int small = 0;
    for (int i = 0; i < entries.Count(); ++i) {
        TFilter *entry = entries[i];
        // The entry that groups the pick-up places has no filter of its own and therefore no count
        // to compare.
        if (entry->Filter.isEmpty())
            continue;
        Choose(entry);
        // Asked separately with the entry's own filter, so the number on the count line is checked
        // against a second request and not against itself.
        const int counted = TDBEmCard::EmCardCount(DataModule.get(), entry->Filter);
        EXPECT_EQ(CountLine(), QStringLiteral("Rekordów: %1").arg(counted)) << entry->Caption.toStdString();
        // The grid holds one page at most: 40 cards counted give 40 rows, 250 give 100.
        EXPECT_EQ(Shown(), std::min(counted, Pager->Pagination())) << entry->Caption.toStdString();
        EXPECT_TRUE(PageRequests().last().startsWith("@search=")) << PageRequests().last().toStdString();
        // Counts the entries with 1 to 100 cards. For these the rows shown are the full result, so
        // the count is really confirmed by the rows.
        small += counted > 0 && counted <= Pager->Pagination() ? 1 : 0;
    }
    // For a larger entry the row check proves only a full page, and for an empty one only 0
    // against 0. At least three entries must therefore fit on one page for the test to mean
    // anything.
    EXPECT_GE(small, 3);
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'\n').toStdString();
}

TEST_F(EmCardList, TheCardReadSearchAndAColumnSearch)
{
    Show();
    // Sorted by registration date, the read card's number and type still find the card.
    const int registration = Fields.IndexOfName("RegistrationDate");
    ASSERT_GE(registration, 0);
    const QHeaderView *header = Frame->GridWithSearch()->Grid()->horizontalHeader();
    // Sorts as a user does, by a click on the column's header: 10 px in from the section's left
    // edge, clear of the border used for resizing, and at half the height.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(registration) + 10, header->height() / 2));
    // Two numbers joined by a plus are taken as a card number and a type: 3283263748+3 becomes
    // CardNumber=3283263748 and CardType=3, put in front of the tree's own expression. The sorted
    // column plays no part in it.
    Search("3283263748+3");
    EXPECT_TRUE(
        PageRequests().last().startsWith("@search=(CardNumber=3283263748 and CardType=3) and ((1=1))|@rowfrom=1|"))
        << PageRequests().last().toStdString();
    EXPECT_EQ(CountLine(), "Rekordów: 1");
    // Asserted, because the next line reads the current record, which exists only if a row came
    // back.
    ASSERT_EQ(Shown(), 1);
    EXPECT_EQ(Rows.FieldByName("CardNumber").AsString(), "3283263748");
    // Not two numbers: the registration date's text.
    Search("1+2;x");
    // The plus alone does not make a card read: "2;x" is no number, so the whole text is looked
    // for in the sorted column, with the date turned into text first.
    EXPECT_TRUE(PageRequests().last().startsWith(
        "@search=(CONVERT(nvarchar,RegistrationDate,120) LIKE N'%1+2;x%') and ((1=1))|@rowfrom=1|"))
        << PageRequests().last().toStdString();
    EXPECT_EQ(CountLine(), "Rekordów: 0");
    // The label names the column the list is sorted by; it read "Nr Karty" before the header was
    // clicked.
    EXPECT_EQ(Frame->GridWithSearch()->SearchLabel()->text(), "Szukanie w kolumnie Data rejestracji:");
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'\n').toStdString();
}

TEST_F(EmCardList, PageThreeOfFiftyReadsRows101To150)
{
    Show();
    Pager->SetPagination(50);
    Pager->SetPage(1);
    // The first page is read with the new size before the page count is used, so that the count
    // belongs to pages of 50.
    Pager->DoDataSetRequery();
    ASSERT_GE(Pager->PageCount(), 3);
    Pager->SetPage(3);
    Pager->DoDataSetRequery();
    // Rows are numbered from 1: page 3 starts at (3 - 1) * 50 + 1 = 101 and ends at 3 * 50 = 150.
    EXPECT_EQ(PageRequests().last(), "@search=((1=1))|@rowfrom=101|@rowto=150|@sortby=CardNumber|@isVQ=1");
    // A full page here needs at least 150 cards in the demo data; the three pages asserted above
    // could already come from 101.
    EXPECT_EQ(Shown(), 50);
}

TEST_F(EmCardList, TheFreeCardsPickListSendsTheTextAndTheOrderFlagOnly)
{
    TframeGridWithSearch grid;
    TframePagination pager;
    TClientDataSet free;
    TChoiceEmCardPagination driver;
    // The driver is given its data module and data set before anything is asked for, since the
    // first requery already needs both. No list window is used: grid and pager are joined only
    // through this driver.
    driver.SetdmMain(DataModule.get());
    driver.SetDataset(&free);
    BindGridPagination(grid, driver);
    BindPagination(pager, driver);
    pager.SetPage(1);
    pager.SetDefaultPagination();
    pager.DoDataSetRequery();
    // The expected number by the table's own data: a free card is neither disposed of nor blocked
    // and has no assignment still open, that is, without a return date. The join on persons leaves
    // out assignments whose person no longer exists.
    const qint64 stored = server::toInt64(Harness.Server().database().scalar(
        "SELECT COUNT(*) FROM em_cards c WHERE c.DisposalDate IS NULL AND c.BlockedDate IS NULL AND NOT EXISTS"
        " (SELECT 1 FROM em_card_x_passanger x JOIN persons p ON p.id = x.Driver_ID"
        " WHERE x.EmCard_ID = c.ID AND x.ReturnDate IS NULL)"));
    ASSERT_GT(stored, 0);
    EXPECT_EQ(grid.Model().rowCount(), std::min<qint64>(stored, pager.Pagination()));
    EXPECT_EQ(grid.RecordCountText(), QStringLiteral("Rekordów: %1").arg(stored));
    const QList<server::JournalEntry> pages = Requests("GetDataSet");
    ASSERT_FALSE(pages.isEmpty());
    // The default page size is 20, hence rows 1 to 20. Neither a column to sort by nor a filter
    // expression is sent.
    EXPECT_EQ(BodyOf(pages.last()).value("params").toString(), "@search=|@rowfrom=1|@rowto=20|@orderdesc=0");
    // Sorted descending by any column: the flag, not the column.
    grid.SetSortedColumn(0);
    grid.SetSortedDesc(true);
    // The blanks around the text must be gone from both requests, the page and the count, as they
    // would otherwise search for different things.
    grid.SetSearchText(" 32832 ");
    pager.DoDataSetRequery();
    EXPECT_EQ(BodyOf(Requests("GetDataSet").last()).value("params").toString(),
              "@search=32832|@rowfrom=1|@rowto=20|@orderdesc=1");
    EXPECT_EQ(LastCountParams("ChoiceSmartCardCount"), (QJsonArray{"@search=32832", "@countonly=1"}));
    EXPECT_EQ(grid.Model().rowCount(), 1);
}

// The texts a grid over the data set shows in the column of aField, with the stored values; the
// model's own columns are the data set's fields.
struct TShownColumn
{
    // Texts and Values run in parallel: the same index is the same row.
    QStringList Texts;
    QList<TDateTime> Values;
};

TShownColumn ShownColumn(const TDataSetModel &aModel, const QString &aField)
{
    TShownColumn shown;
    int column = -1;
    // Field names are compared without regard to case, as the stored procedures may spell them
    // differently from the test.
    for (int c = 0; c < aModel.columnCount(); ++c)
        if (aModel.ColumnFieldName(c).compare(aField, Qt::CaseInsensitive) == 0)
            column = c;
    // EXPECT with an early return, because ASSERT can be used only in functions that return void.
    // The caller then gets two empty lists.
    EXPECT_GE(column, 0) << aField.toStdString();
    if (column < 0)
        return shown;
    TClientDataSet &rows = *aModel.DataSet();
    for (int row = 0; row < aModel.rowCount(); ++row) {
        shown.Texts.append(aModel.DisplayText(row, column));
        // Records are numbered from 1 and model rows from 0. This moves the data set's current
        // record, which is left on the last row afterwards.
        rows.SetRecNo(row + 1);
        const TField &field = rows.FieldByName(aField);
        // A null becomes the zero date, which ExpectDays takes as "no date" and passes over.
        shown.Values.append(field.IsNull() ? TDateTime() : field.AsDateTime());
    }
    return shown;
}

// Every value of a column of calendar days came at the start of its day and is shown as its date.
void ExpectDays(const TDataSetModel &aModel, const QString &aField)
{
    const TShownColumn shown = ShownColumn(aModel, aField);
    int dated = 0;
    QStringList wrong;
    for (qsizetype i = 0; i < shown.Values.size(); ++i) {
        if (shown.Values[i].Value() == 0.0)
            continue;
        ++dated;
        // Two separate faults are caught: a value that arrived with a time of day, and a text that
        // is not just the date. Either one puts the shown text on the list of wrong ones, so the
        // message names them all at once.
        if (shown.Values[i].TimePart() != 0.0 || shown.Texts[i] != DateToStr(shown.Values[i]))
            wrong.append(shown.Texts[i]);
    }
    // A column of nothing but nulls would otherwise pass without a single date having been
    // compared.
    EXPECT_GT(dated, 0) << aField.toStdString();
    EXPECT_TRUE(wrong.isEmpty()) << aField.toStdString() << ": " << wrong.join(QStringLiteral(", ")).toStdString();
}

TEST_F(EmCardList, TheValidityIsShownAsADateAndTheDeliveryWithItsTime)
{
    Show();
    Pager->SetPagination(100);
    Choose(Tree[0]->Children()[2]); // "odebrane": cards with a delivery and a validity
    const TDataSetModel &model = Frame->GridWithSearch()->Model();
    // Must hold before the midnight check below, since all_of is true for an empty list and would
    // skip the comparison.
    ASSERT_GT(model.rowCount(), 0);
    ExpectDays(model, QStringLiteral("ValidToDate"));

    // The delivery is a moment of the seeding: shown with its time (unless seeded at midnight).
    const TShownColumn delivered = ShownColumn(model, QStringLiteral("DeliveryDate"));
    // At midnight a moment and a plain day have the same value, so the times prove nothing if
    // every delivery falls on it. One delivery with a time is enough for the comparison to go
    // ahead.
    const bool seededAtMidnight = std::all_of(delivered.Values.cbegin(), delivered.Values.cend(),
                                              [](TDateTime aValue) { return aValue.TimePart() == 0.0; });
    if (!seededAtMidnight) {
        for (qsizetype i = 0; i < delivered.Values.size(); ++i)
            EXPECT_EQ(delivered.Texts[i].toStdString(), DateTimeToStr(delivered.Values[i]).toStdString());
    }
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'\n').toStdString();
}

TEST_F(EmCardList, TheReductionsValidityIsShownAsDates)
{
    // Added to the rights given by the fixture, which cover residents and cards but not
    // reductions.
    server::grantPrivileges(Harness.Server().database(), Harness.UserId(), {server::ReductionsTag});
    // The "Ulgi" list.
    TClientDataSet reductions;
    ASSERT_TRUE(DataModule->DataSetOpen(
        &reductions, FarePriceReductionPageText(QString(), QString(), 1, 100, QStringLiteral("NAME")),
        QStringLiteral("dbo"), QStringLiteral("TCK_FarePriceReduction_CommercialPagination"), true));
    // A bare model over the data set is enough here: the texts checked come from the model, not
    // from a grid.
    TDataSetModel list;
    list.SetDataSet(&reductions);
    ASSERT_GT(list.rowCount(), 0);
    ExpectDays(list, QStringLiteral("ValidFrom"));

    // A resident's entitlements, bounded and open.
    const qint64 resident = server::toInt64(Harness.Server().database().scalar(
        "SELECT MIN(Driver_ID) FROM driver_fare_price_reductions WHERE ValidTo IS NOT NULL"));
    // MIN gives NULL when no row matches, so this stops the test before it asks for the
    // entitlements of nobody.
    ASSERT_GT(resident, 0);
    TClientDataSet entitlements;
    ASSERT_TRUE(DataModule->DataSetOpen(&entitlements, QStringLiteral("@Driver_ID=%1").arg(resident),
                                        QStringLiteral("dbo"), QStringLiteral("PLAN_DriverFarePriceReduction_GetAll"),
                                        true));
    TDataSetModel held;
    held.SetDataSet(&entitlements);
    ASSERT_GT(held.rowCount(), 0);
    ExpectDays(held, QStringLiteral("ValidFrom"));
    ExpectDays(held, QStringLiteral("ValidTo"));
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'\n').toStdString();
}

TEST_F(EmCardList, APictureOfTheListOnTheDemoData)
{
    Show();
    Frame->GridWithSearch()->FilterTree()->expandAll();
    // Lets the pending layout and paint events run, so that the picture shows the expanded tree.
    QApplication::processEvents();
    const QImage shot = Window.grab().toImage();
    // Built from the folder of the test program, two levels up, and not from the working
    // directory, so the picture lands in the same place wherever the test is started. cleanPath
    // removes the ".." parts.
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/../../screenshots/card-list.png");
    ASSERT_TRUE(SaveScreenshot(shot, QDir::cleanPath(path))) << path.toStdString();
    // One page of the default size, which shows that the picture was taken of a filled list.
    EXPECT_EQ(Shown(), 20);
}

} // namespace
