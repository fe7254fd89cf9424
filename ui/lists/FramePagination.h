#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;
class TLPCPaginationCountParameters;

// The pager of a paged list: first, prior, the page number, "/ N", next, last and the page size.
// It fetches nothing itself: every fetch asks the host's callbacks, first for the number of rows
// of the current search and filter, then for one page.
class TframePagination : public QWidget
{
    Q_OBJECT

public:
    // Asked with the row count the pager knows; sets it to the number of rows on the server.
    using TBeforeDataSetRequery = std::function<void(int &aRecordCount)>;
    // Loads one page; aPagination is PaginationAllRows for all rows on one page.
    using TDataSetRequery = std::function<void(int aPage, int aPagination, const QString &aSort)>;

    explicit TframePagination(QWidget *aParent = nullptr);
    ~TframePagination() override;
    Q_DISABLE_COPY(TframePagination)

    int RecordCount() const { return fRecordCount; }
    void SetRecordCount(int aValue);
    int Page() const { return fPage; }
    // Clamped to 1 .. PageCount (1 without pages).
    void SetPage(int aValue);
    int Pagination() const { return fPagination; }
    // A size below 1 stands for all rows, as a stored 0 does.
    void SetPagination(int aValue);
    const QString &Sort() const { return fSort; }
    // A new sort starts again on page 1 with the default page size and fetches.
    void SetSort(const QString &aValue);
    int PageCount() const;
    // The user's page size (parameter set 228, read on first use): all rows when it is 0.
    int DefaultPagination();

    const TBeforeDataSetRequery &OnBeforeDataSetRequery() const { return fBeforeDataSetRequery; }
    void SetOnBeforeDataSetRequery(TBeforeDataSetRequery aEvent) { fBeforeDataSetRequery = std::move(aEvent); }
    const TDataSetRequery &OnDataSetRequery() const { return fDataSetRequery; }
    void SetOnDataSetRequery(TDataSetRequery aEvent) { fDataSetRequery = std::move(aEvent); }

    // One fetch: the count, then the page, under the hourglass. Errors of the callbacks reach the
    // caller (the cursor restored).
    void RunRequery();
    void DoDataSetRequery() { RunRequery(); }
    // Brings into view the page that holds a record (one just added or changed), which aOnPage
    // looks for on the page loaded and selects: the current page first (the rows counted again),
    // then the last and the first, then the others in order, at most aMaxPages pages read.
    // Stays on the page where aOnPage answered true, else goes back to the page it started on.
    bool ShowPageHolding(const std::function<bool()> &aOnPage, int aMaxPages = DefaultPagesSearched);
    static constexpr int DefaultPagesSearched = 50;
    void SetDefaultPagination() { SetPagination(DefaultPagination()); }
    // With all rows shown, reads the size box again and fetches.
    void RefreshPaginationWhenAll();
    // No rows, page 1, the default size.
    void ResetPaging();
    void ResetAndRequery();
    void RefreshControls();

private:
    QToolButton *NewButton(int aTag, int aGlyph, const QString &aHint, const QString &aName);
    void NavigationClick(const QToolButton *aButton);
    void PageEditReturn();
    void PaginationComboChange();
    // After a change of the page size or the row count: the page stays within the pages.
    void ClampPage();

    int fPage = 1;
    int fRecordCount = 0;
    int fPagination = 20;
    TBeforeDataSetRequery fBeforeDataSetRequery;
    TDataSetRequery fDataSetRequery;
    QString fSort;
    std::unique_ptr<TLPCPaginationCountParameters> fParams;
    bool fInPageEdit = false;

    QFrame *pnlPagination = nullptr;
    QToolButton *btnFirst = nullptr;
    QToolButton *btnPrior = nullptr;
    QLineEdit *edtPage = nullptr;
    QLabel *lblPageCount = nullptr;
    QToolButton *btnNext = nullptr;
    QToolButton *btnLast = nullptr;
    QLabel *lblPagination = nullptr;
    QComboBox *cbPagination = nullptr;
};

// The pager asks aDriver (a grid or tree list's paging driver) for the row count and for each
// page; the driver's Pagination is the pager. The driver must outlive the pager's fetches.
template <class TDriver> void BindPagination(TframePagination &aPager, TDriver &aDriver)
{
    aPager.SetOnBeforeDataSetRequery([&aDriver](int &aRecordCount) { aDriver.BeforeDataSetRequery(aRecordCount); });
    aPager.SetOnDataSetRequery([&aDriver](int aPage, int aPagination, const QString &aSort) {
        aDriver.DataSetRequery(aPage, aPagination, aSort);
    });
    aDriver.SetPagination(&aPager);
}
