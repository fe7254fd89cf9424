// The cooperation page of the company editor: where it shows, what its cells say, and how added and
// deleted cooperations keep the live entries ahead of the deleted ones.
#include "companies/widgets/CompanyCooperationFrame.h"

#include "companies/model/CompanyEntries.h"
#include "companies/widgets/EditorCompanyFrame.h"
#include "core/config/VQParams.h"
#include "core/util/FormatSettings.h"
#include "tests/companies/widgets/CompanyEditorFixture.h"

#include <QLocale>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

namespace {

// Tests the cooperation page at three levels: the text of single cells, the visibility of its tab,
// and the order of the entries after adding and deleting. The page and the company share one list,
// in which live entries come first and deleted ones last. The tests therefore compare what the
// grid shows (ShownNames) with what the company keeps (Names). Changes made directly to the
// company reach the page through another PrepareInterface call.
class CompanyCooperation : public TCompanyEditorFixture
{
protected:
    // The cell texts are expected with a decimal comma, as in "12,50", so the default locale is
    // fixed to Polish instead of being left to the machine.
    CompanyCooperation() { QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland)); }
    // The default locale belongs to the whole process, so it is put back for the tests that
    // follow.
    ~CompanyCooperation() override { QLocale::setDefault(fLocale); }

    // A cooperation of aCompany; aId not 0 stands for one the server keeps.
    TCompanyTicketExchange *AddEntry(TCompany &aCompany, int aId, const QString &aName)
    {
        std::unique_ptr<TCompanyTicketExchange> entry =
            Create<TCompanyTicketExchange>(static_cast<TDatabaseItem *>(&aCompany));
        entry->SetId(aId);
        entry->SetCooperatorName(aName);
        // The pointer is taken before the move, which leaves entry empty. It is valid only as long
        // as the company's list keeps the entry.
        TCompanyTicketExchange *added = entry.get();
        aCompany.CompanyTicketExchange()->Add(std::move(entry));
        return added;
    }
    static QStringList ShownNames(const TframeCompanyCooperation &aPage)
    {
        QStringList names;
        // Column 1 holds the name. A row without an item counts as an empty name, so the blank row
        // of an empty page shows up as one empty text.
        for (int row = 0; row < aPage.Grid()->rowCount(); ++row)
            names.append(aPage.Grid()->item(row, 1) ? aPage.Grid()->item(row, 1)->text() : QString());
        return names;
    }
    static QStringList Names(const TCompany &aCompany)
    {
        QStringList names;
        // Walks the list in its stored order, deleted entries included, and marks those with "*".
        // The cast relies on the list holding nothing but cooperations.
        for (TDatabaseItem *item : *aCompany.CompanyTicketExchange())
            names.append(static_cast<TCompanyTicketExchange *>(item)->CooperatorName() +
                         (item->Deleted() ? QStringLiteral("*") : QString()));
        return names;
    }

private:
    // Initialised before the constructor's body runs, so it holds the default locale from before
    // the switch to Polish.
    const QLocale fLocale;
};

TEST_F(CompanyCooperation, TheCellsShowCommissionDatesAndSwitchesAsTheClerkReadsThem)
{
    std::unique_ptr<TCompanyTicketExchange> entry = Create<TCompanyTicketExchange>();
    using E = TCompanyTicketExchange;
    entry->SetIntegerProperty(E::intCooperatorINumber, 42);
    entry->SetBooleanProperty(E::boolControlAllowed, true);
    entry->SetVariantProperty(E::varCooperationStartDate, Variant(TDateTime::EncodeDate(2026, 3, 1)));
    struct TCase
    {
        int Type;
        int Value;
        const char *Shown;
    };
    // The value is kept in hundredths. Type 1 shows whole percents, rounded: 1200 gives 12%, and
    // 1250 is 12.5 and gives 13%. Type 2 shows two decimals: 1250 gives 12,50 and 5 gives 0,05.
    // Type 0 with 0 still shows 0,00 and not an empty cell.
    for (const TCase &c : {TCase{1, 1200, "12%"}, TCase{2, 1250, "12,50"}, TCase{1, 1250, "13%"}, TCase{2, 5, "0,05"},
                           TCase{0, 0, "0,00"}}) {
        entry->SetIntegerProperty(E::intCommissionTypeId, c.Type);
        entry->SetIntegerProperty(E::intCommissionValue, c.Value);
        EXPECT_EQ(CooperationCellText(*entry, 5), QString::fromUtf8(c.Shown)) << c.Type << " " << c.Value;
    }
    EXPECT_EQ(CooperationCellText(*entry, 0), QStringLiteral("42"));
    // The expectation goes through DateToStr, so it follows the date format in use instead of
    // fixing one here.
    EXPECT_EQ(CooperationCellText(*entry, 2), DateToStr(TDateTime::EncodeDate(2026, 3, 1)));
    // A date never set shows nothing.
    EXPECT_EQ(CooperationCellText(*entry, 3), QString());
    EXPECT_EQ(CooperationCellText(*entry, 10), QString());
    // Column 8 shows the one switch set above; column 9 shows a switch never set, which reads as
    // "nie" and not as blank.
    EXPECT_EQ(CooperationCellText(*entry, 8), QStringLiteral("tak"));
    EXPECT_EQ(CooperationCellText(*entry, 9), QStringLiteral("nie"));
    // The mask drops the vertical alignment bits, which may be combined with the horizontal ones.
    EXPECT_EQ(CooperationCellAlignment(5) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(CooperationCellAlignment(8) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

TEST_F(CompanyCooperation, ThePageShowsOnlyForAHeadCompanyWhereNoHistoryIsKept)
{
    std::unique_ptr<TCompany> company = ReadCompany(QStringLiteral("company_type_id = 10"));
    TframeEditorCompany frame;
    frame.SetdmMain(DataModule.get());
    // Looks the tab up anew on every call, so it reflects the latest PrepareInterface.
    auto shown = [&]() {
        auto *pages = Control<QTabWidget>(frame, "pc");
        return pages->isTabVisible(pages->indexOf(Control<QWidget>(frame, "tsEmar")));
    };
    frame.PrepareInterface(company.get(), false, {});
    EXPECT_TRUE(shown());
    // This program keeps history: the page stays hidden.
    SetAppParams(TBaseAppParams::Create<TVQParams>(false));
    frame.PrepareInterface(company.get(), false, {});
    EXPECT_FALSE(shown());
    // The parameters are taken away again before the next cases; otherwise the page would stay
    // hidden because of them and the hierarchy would go untested.
    SetAppParams(nullptr);
    for (const int hierarchy : {2, 3}) {
        company->CompanyHierarchy()->SetId(hierarchy);
        frame.PrepareInterface(company.get(), false, {});
        EXPECT_FALSE(shown()) << hierarchy;
    }
    // With the hierarchy back at 1, the parent is the only reason left to hide the page. Id() + 1
    // gives a parent that is not the company itself.
    company->CompanyHierarchy()->SetId(1);
    company->SetParentID(company->Id() + 1);
    frame.PrepareInterface(company.get(), false, {});
    EXPECT_FALSE(shown());
}

TEST_F(CompanyCooperation, DeletedEntriesGatherBehindTheLiveOnesAndMarkTheEditorChanged)
{
    std::unique_ptr<TCompany> company = ReadCompany(QStringLiteral("company_type_id = 10"));
    // The company may come with cooperations of its own; clearing them makes the names below the
    // complete list.
    company->CompanyTicketExchange()->Clear();
    TframeEditorCompany frame;
    frame.SetdmMain(DataModule.get());
    frame.PrepareInterface(company.get(), false, {});
    auto *page = Control<TframeCompanyCooperation>(frame, "tsEmar");
    // No entries: one empty row, nothing to show, edit or delete.
    EXPECT_EQ(page->Grid()->rowCount(), 1);
    EXPECT_FALSE(Control<QToolButton>(*page, "btnDelCooperation")->isEnabled());

    AddEntry(*company, 11, QStringLiteral("A"));
    AddEntry(*company, 12, QStringLiteral("B"));
    AddEntry(*company, 0, QStringLiteral("C"));
    AddEntry(*company, 14, QStringLiteral("D"));
    // The entries were added behind the page's back, so the page has to be prepared again to show
    // them.
    frame.PrepareInterface(company.get(), false, {});
    ASSERT_EQ(ShownNames(*page), QStringList({"A", "B", "C", "D"}));
    EXPECT_TRUE(Control<QToolButton>(*page, "btnDelCooperation")->isEnabled());
    // Stands for the user's yes to the question asked before a deletion.
    Messages.Answer = true;
    struct TStep
    {
        int Row;
        QStringList Shown;
        QStringList Kept; // "*" marks a deleted entry
    };
    // A saved entry in the middle changes places with the last one; a second one goes to the last
    // live place, before the deleted ones, so that none of them shows; an unsaved one leaves the list.
    for (const TStep &step : {TStep{1, {"A", "D", "C"}, {"A", "D", "C", "B*"}},
                              TStep{0, {"C", "D"}, {"C", "D", "A*", "B*"}}, TStep{0, {"D"}, {"D", "A*", "B*"}}}) {
        // From A, B, C, D: row 1 is B, saved, which swaps with D and gives A, D, C, B*. Row 0 is
        // A, whose last live place is C's, giving C, D, A*, B*. Row 0 is then C with id 0, which
        // is removed outright. A grid row equals a list index only because the live entries come
        // first.
        page->Grid()->selectRow(step.Row);
        page->DeleteCooperation();
        EXPECT_EQ(ShownNames(*page), step.Shown);
        EXPECT_EQ(Names(*company), step.Kept);
        // The count covers live entries alone: after the first step it is 3 although four are
        // kept.
        EXPECT_EQ(company->CompanyTicketExchangeCount(), step.Shown.size());
    }
    EXPECT_TRUE(frame.Modified());
    // Declined: nothing changes.
    Messages.Answer = false;
    page->Grid()->selectRow(0);
    page->DeleteCooperation();
    EXPECT_EQ(Names(*company), QStringList({"D", "A*", "B*"}));
}

TEST_F(CompanyCooperation, AnAddedEntryJoinsTheLiveOnesAndACancelledOneIsDropped)
{
    std::unique_ptr<TCompany> company = ReadCompany(QStringLiteral("company_type_id = 10"));
    company->CompanyTicketExchange()->Clear();
    AddEntry(*company, 11, QStringLiteral("A"));
    // A deleted entry is in place from the start, so an added one has to go in front of it and not
    // simply to the end.
    AddEntry(*company, 12, QStringLiteral("B"))->SetDeleted(true);
    TframeEditorCompany frame;
    frame.SetdmMain(DataModule.get());
    frame.PrepareInterface(company.get(), false, {});
    auto *page = Control<TframeCompanyCooperation>(frame, "tsEmar");
    // Without the cooperation's windows nothing opens one.
    EXPECT_FALSE(Control<QToolButton>(*page, "btnAddCooperation")->isEnabled());
    EXPECT_FALSE(Control<QToolButton>(*page, "btnEditCooperation")->isEnabled());

    // The editor registered below captures this by reference, so changing it later switches the
    // same editor from Cancel to OK.
    bool confirm = false;
    int windows = 0;
    // Takes the place of the real window: it fills in the entry as a user would and answers
    // whether the window was confirmed.
    Registry.RegisterEditor(QStringLiteral("TCompanyTicketExchange"),
                            [&](TItemScreen, TDatabaseItem &aItem, int, int, const TVariantArray &) {
                                ++windows;
                                auto &entry = dynamic_cast<TCompanyTicketExchange &>(aItem);
                                entry.SetCooperatorName(QStringLiteral("Nowa"));
                                entry.SetIntegerProperty(TCompanyTicketExchange::intCommissionTypeId, 1);
                                entry.SetIntegerProperty(TCompanyTicketExchange::intCommissionValue, 1200);
                                return confirm;
                            });
    // The buttons were set when no editor was registered, so the page must be prepared again to
    // enable them.
    frame.PrepareInterface(company.get(), false, {});
    ASSERT_TRUE(Control<QToolButton>(*page, "btnAddCooperation")->isEnabled());
    Control<QToolButton>(*page, "btnAddCooperation")->click();
    EXPECT_EQ(windows, 1);
    // The editor had already filled in the entry when it answered false, and even so nothing of it
    // may stay in the list.
    EXPECT_EQ(Names(*company), QStringList({"A", "B*"}));
    EXPECT_FALSE(frame.Modified());
    confirm = true;
    Control<QToolButton>(*page, "btnAddCooperation")->click();
    // The new entry takes index 1 and pushes B* to index 2, so its list index is also its grid
    // row, which becomes the current one.
    EXPECT_EQ(Names(*company), QStringList({"A", "Nowa", "B*"}));
    EXPECT_EQ(ShownNames(*page), QStringList({"A", "Nowa"}));
    EXPECT_EQ(page->Grid()->currentRow(), 1);
    EXPECT_EQ(page->Grid()->item(1, 5)->text(), QStringLiteral("12%"));
    EXPECT_TRUE(frame.Modified());
    // Read-only: the properties open, nothing edits.
    frame.PrepareInterface(company.get(), true, {});
    EXPECT_TRUE(Control<QToolButton>(*page, "btnShowCooperation")->isEnabled());
    // An editor is registered and a row exists, so the read-only flag is the only thing left that
    // can disable these buttons.
    for (const char *name : {"btnAddCooperation", "btnEditCooperation", "btnDelCooperation"})
        EXPECT_FALSE(Control<QToolButton>(*page, name)->isEnabled()) << name;
}

} // namespace
