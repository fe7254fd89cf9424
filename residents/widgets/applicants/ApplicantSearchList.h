#pragma once

#include <QObject>
#include <QString>

class QAbstractButton;
class QLabel;
class QLineEdit;
class TApplicantTree;
class TdmMain;

// The controls of one paged search list of the applicant dialog.
struct TApplicantSearchControls
{
    QLineEdit *Search = nullptr;
    QAbstractButton *SearchButton = nullptr;
    TApplicantTree *Tree = nullptr;
    QAbstractButton *First = nullptr;
    QAbstractButton *Prev = nullptr;
    QLineEdit *Page = nullptr;
    QLabel *PageCount = nullptr;
    QAbstractButton *Next = nullptr;
    QAbstractButton *Last = nullptr;
    QLabel *RecordCount = nullptr;
};

// One paged search of the persons of one type ("Applicant_PaginationGetList", 20 rows a page)
// on its own controls: the search button and Enter in the search box count and show page 1; the
// page buttons and Enter in the page box show another page without counting again.
class TApplicantSearchList final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TApplicantSearchList)

public:
    static constexpr int PageRowCount = 20;

    // aSearchType: 62 applicants, 60 residents.
    TApplicantSearchList(QObject *aParent, const TApplicantSearchControls &aControls, int aSearchType,
                         TdmMain *admMain);

    // The person the dialog was opened for, sent with every query.
    void SetDriverId(int aDriverId) { FDriverId = aDriverId; }
    // With aCount the matching rows are counted first; then page aPage (limited to 1..the last
    // page) is shown.
    void Search(bool aCount, int aPage);
    // The number of persons whose search text is aText (counted only, nothing shown); 0 when the
    // query fails.
    int CountOf(const QString &aText) const;

    int Count() const { return FCount; }
    int CurrentPage() const { return FCurrentPage; }
    int MaxPage() const { return FMaxPage; }
    const TApplicantSearchControls &Controls() const { return FControls; }

    // The last page of aCount rows of aPageRows each.
    static int PageCountOf(int aCount, int aPageRows);

private:
    QString BaseParams(const QString &aText) const;
    void ShowPage(int aPage);
    void UpdateButtons();

    TApplicantSearchControls FControls;
    int FSearchType = 0;
    TdmMain *FdmMain = nullptr;
    int FDriverId = 0;
    int FCount = 0;
    int FCurrentPage = 0;
    int FMaxPage = 0;
};
