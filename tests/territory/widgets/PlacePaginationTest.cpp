// The place pick list's paging against the project's server with the demo's places: the count
// from "PlaceCount" with the trimmed search, the pages of the paged place list, the total shown;
// postal codes typed without their hyphen, and the search box laid over the list.
#include "territory/widgets/PlacePagination.h"

#include "core/app/MainDM.h"
#include "platform/strings/StringList.h"
#include "territory/model/DBClassesTerritorialDivision.h"
#include "territory/model/TerritorialDivision.h"
#include "territory/widgets/PlaceSearchAddon.h"
#include "tests/ui/choice/ChoiceFormsFixture.h"
#include "ui/choice/VQChoiceForms.h"

#include <QJsonArray>
#include <QPushButton>

namespace {

class PlacePaging : public ChoiceForms
{
protected:
    PlacePaging() { RegisterTerritorialDivisionClasses(); }

    // The search and filter texts of the counts the server received, in order.
    QStringList CountRequests() const
    {
        QStringList texts;
        for (const server::JournalEntry &entry : Requests("PlaceCount"))
            texts << BodyOf(entry).value(QLatin1String("params")).toArray().at(0).toString();
        return texts;
    }
    qint64 PlacesLike(const QString &aPattern)
    {
        return server::toInt64(Harness.Server().database().scalar(
            QStringLiteral("SELECT COUNT(*) FROM tt_places WHERE name LIKE ?1 OR zip_code LIKE ?1"), {aPattern}));
    }

    // The place pick list with its pager bound to the driver, its first page read.
    void ShowPlaces()
    {
        TClientDataSet *dataSet = DataModule->cdsStoredProcPlacesPagination;
        AddChoiceFields(Fields,
                        {"NAME=Miejscowość", "ZIPCODE=Kod pocztowy", "COMMUNITY=Gmina", "PROVINCE=Województwo"});
        Form.Initialize(dataSet, &Fields, QStringLiteral("Miejscowości"), &Filters, {}, false, false, nullptr, true,
                        false);
        Driver.SetdmMain(DataModule.get());
        Driver.SetDataset(dataSet);
        TframePagination &pager = *Form.Pagination();
        Form.show();
        pager.show();
        pager.SetPage(1);
        pager.SetDefaultPagination();
        BindPagination(pager, Driver);
        BindGridPagination(*Form.GridWithSearch(), Driver);
        pager.DoDataSetRequery();
    }

    TFilterList Filters;
    TPlacePagination Driver;
    TfrmChoiceGrid Form;
    TStringList Fields;
};

TEST_F(PlacePaging, PagesComeFromTheServerAndTheCountFromPlaceCount)
{
    ShowPlaces();
    TfrmChoiceGrid &form = Form;
    TframePagination &pager = *form.Pagination();

    const qint64 all = PlacesLike(QStringLiteral("%"));
    ASSERT_GE(all, 50);
    const int size = pager.Pagination();
    EXPECT_EQ(RecordCountLine(form), QStringLiteral("Rekordów: %1").arg(all));
    EXPECT_EQ(form.GridWithSearch()->Model().rowCount(), std::min<qint64>(size, all));
    EXPECT_EQ(PageRequests("TT_viewPlaceSelectSearchLikeOrderByPagination").last(),
              QStringLiteral("@rowfrom=1|@rowto=%1|@sortby=|@filter=|@search=").arg(size));
    EXPECT_EQ(CountRequests().last(), QStringLiteral("@search=\r\n@filter="));

    pager.findChild<QToolButton *>(QStringLiteral("btnNext"))->click();
    EXPECT_EQ(PageRequests("TT_viewPlaceSelectSearchLikeOrderByPagination").last(),
              QStringLiteral("@rowfrom=%1|@rowto=%2|@sortby=|@filter=|@search=").arg(size + 1).arg(2 * size));

    // The count trims the search; both ask from the first page again.
    Search(form, QStringLiteral(" Wiel "));
    EXPECT_EQ(CountRequests().last(), QStringLiteral("@search=Wiel\r\n@filter="));
    EXPECT_TRUE(PageRequests("TT_viewPlaceSelectSearchLikeOrderByPagination").last().startsWith("@rowfrom=1|"));
    EXPECT_EQ(pager.Page(), 1);
    EXPECT_EQ(RecordCountLine(form), QStringLiteral("Rekordów: %1").arg(PlacesLike(QStringLiteral("%Wiel%"))));
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'\n').toStdString();
    form.reject();
}

// A search text that would bring a parameter of its own into the page request is refused on the
// user's key press: the message is shown, nothing is sent and the list stays as it was.
TEST_F(PlacePaging, ASearchCarryingAParameterIsRefusedAndTheListStays)
{
    ShowPlaces();
    TfrmChoiceGrid &form = Form;
    const int rows = form.GridWithSearch()->Model().rowCount();
    ASSERT_GT(rows, 0);

    // (A bar typed into the search box becomes a blank there, so ", @" is the way in.)
    Messages.Errors.clear();
    Harness.ClearJournal();
    Search(form, QStringLiteral("Wiel, @rowto=100000"));
    ASSERT_EQ(Messages.Errors.size(), 1);
    EXPECT_TRUE(Messages.Errors.first().contains(QStringLiteral("niedozwolone znaki")))
        << Messages.Errors.first().toStdString();
    EXPECT_TRUE(PageRequests("TT_viewPlaceSelectSearchLikeOrderByPagination").isEmpty());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.GridWithSearch()->Model().rowCount(), rows);
    // The list still answers a search it can send.
    Search(form, QStringLiteral("Wiel"));
    EXPECT_EQ(Messages.Errors.size(), 1);
    EXPECT_FALSE(PageRequests("TT_viewPlaceSelectSearchLikeOrderByPagination").isEmpty());
    form.reject();
}

// A postal code typed without its hyphen finds the places of that code, in the count, the
// pages and the unpaged place search alike.
TEST_F(PlacePaging, FiveDigitsAreAPostalCode)
{
    const int krakow = TDBPlaceActions::PlaceCount(DataModule.get(), QStringLiteral("30-001"), QString());
    ASSERT_EQ(krakow, 1);
    EXPECT_EQ(TDBPlaceActions::PlaceCount(DataModule.get(), QStringLiteral("30001"), QString()), krakow);
    EXPECT_EQ(TDBPlaceActions::PlaceCount(DataModule.get(), QStringLiteral("32020"), QString()), 2);
    EXPECT_EQ(TDBPlaceActions::PlaceCount(DataModule.get(), QStringLiteral("00950"), QString()), 0);
    ASSERT_TRUE(DataModule->StoredProcOpen(QStringLiteral("dbo"), QStringLiteral("TT_viewPlaceSelectSearchLikeOrderBy"),
                                           QStringLiteral("@search=32020"), 1, true));
    const TClientDataSet *places = DataModule->CustomDataSet(1);
    ASSERT_EQ(places->RecordCount(), 2);
    EXPECT_EQ(places->FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("Biskupice"));
    EXPECT_EQ(places->FieldByName(QStringLiteral("PostCode")).AsString(), QStringLiteral("32-020"));
    EXPECT_EQ(places->FieldByName(QStringLiteral("COMMUNITY_TYPE_NAME")).AsString(),
              QStringLiteral("gmina miejsko-wiejska"));
    DataModule->StoredProcClose(1);
}

// The search box over a place list not read yet: each search it runs ends with the box gone, the
// list's OK following the rows found and its after-search event, an empty result too.
TEST_F(PlacePaging, TheSearchBoxRunsTheListsSearch)
{
    ShowPlaces();
    Form.GridWithSearch()->DataSet()->Close();
    TframePlaceSearchaddon addon;
    addon.SetGridWithSearch(Form.GridWithSearch());
    addon.PlaceOver(Form.GridWithSearch());
    int after = 0;
    addon.OnAfterSearch = [&after](QObject *) { ++after; };
    struct
    {
        const char *text;
        bool ok;
    } const cases[] = {{"Nieznane Miasto", false}, {"Wiel", true}};
    for (const auto &c : cases) {
        addon.show();
        addon.SetSearchText(QLatin1String(c.text));
        addon.SearchButton()->click();
        EXPECT_TRUE(addon.isHidden()) << c.text;
        EXPECT_EQ(Form.OkButton()->isEnabled(), c.ok) << c.text;
        EXPECT_EQ(CountRequests().last(), QStringLiteral("@search=%1\r\n@filter=").arg(QLatin1String(c.text)));
    }
    EXPECT_EQ(after, 2);
    EXPECT_TRUE(Messages.Warnings.isEmpty());
    Form.reject();
}

} // namespace
