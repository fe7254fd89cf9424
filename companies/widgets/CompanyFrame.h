#pragma once

// The companies page: companies of one type, government offices of one type or one of the other
// firm lists as a tree (a company with its branches and cash desks, an office with its
// departments) in a tree browse frame whose list is a tree list with a filter tree. Large lists are
// paged on the server (TTreeCompanyPagination); the records are opened, added, deleted and looked
// at through the company's own windows (the screen registry's editors of TCustomCompany).
#include "platform/datetime/DateTime.h"
#include "ui/models/TreeModel.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QMenu;
class QModelIndex;
class QObject;
class TClientDataSet;
class TDatabaseItem;
class TTreeCompanyPagination;
class TdmMain;
class TframeCompanyTreeList;
class TframeGlossaryBaseTreeView;
class TframeLPCTreeViewWithSearch;
class TframePagination;
class TframeTreeViewWithSearch;

class TframeCompany : public QWidget, public IListPageSheet
{
    Q_OBJECT

public:
    explicit TframeCompany(QWidget *aParent = nullptr);
    ~TframeCompany() override;
    TframeCompany(const TframeCompany &) = delete;
    TframeCompany &operator=(const TframeCompany &) = delete;

    // The delete button's hint where the focused firm cannot be deleted.
    static inline const QString DeletedCompanyHint =
        QStringLiteral("Firma jest już usunięta (edycja przywraca ją na listę).");
    static inline const QString OwnCompanyHint =
        QStringLiteral("Nie można usunąć firmy, do której należy zalogowany użytkownik.");

    // The type names the page and the company windows show; empty for any other type.
    static QString CompanyTypName(int aType);

    TframeGlossaryBaseTreeView *GlossaryFrame() const { return TreeViewFrame; }
    TframeLPCTreeViewWithSearch *TreeFrame() const;
    TdmMain *dmMain() const { return FdmMain; }
    void SetdmMain(TdmMain *aValue) override;
    TframePagination *FramePagination() const { return FFramePagination; }
    void SetFramePagination(TframePagination *aValue) override;
    TTreeCompanyPagination *Pagination() const { return fTransporters.get(); }
    int KindOfCompany() const { return fKindOfCompany; }
    const QString &ParentField() const { return fParentField; }
    const QString &MasterField() const { return fMasterField; }
    QString Caption() const { return FCaption; }
    // The clock the suspension marks are read against (the program's clock by default).
    void SetClock(std::function<TDateTime()> aClock) { FClock = std::move(aClock); }

    // The modes: paged companies of one type into aDataSet (the data module's office data set when
    // none is given), paged offices of one type, and the unpaged lists.
    void LoadCompanies(const QString &aCaption, int aType, TClientDataSet *aDataSet);
    void LoadGovOffices(const QString &aCaption, int aGovType);
    void LoadCompanies(const QString &aCaption);
    void LoadAnotherCompany(const QString &aCaption);
    void LoadDiagnostic(const QString &aCaption);
    void LoadOSK(const QString &aCaption);
    void LoadParking(const QString &aCaption);
    bool ViewCompany();
    bool ViewGovOffice(int aGovType);
    bool ViewOSK();
    bool ViewParking();
    bool ViewDiagnostic();
    bool ViewAnotherCompany();

    // The tree of the rows of fData (the pagination calls it after each page).
    void FillData(TframeTreeViewWithSearch *frame, TClientDataSet *fData);
    bool UserShowHistory(TDatabaseItem *ADatabaseItem);
    // Releases the tree's binding (its layout kept) and the data set.
    void Finalize() override;
    QWidget *Widget() override { return this; }

    // The insert (Sender's "Tag" property: 1 company, 2 branch, 3 cash desk, 4 office, 5 office
    // department; 0 by the button), the delete and the merge refresh.
    bool Dodajfirm1Click(QObject *Sender);
    bool mDelClick(QObject *Sender);
    void mScalClick(QObject *Sender);
    bool EditClick();
    void PropertiesClick();
    void HistoryClick();
    bool RemoteClick();

    // Header click and incremental search of the tree (Algorithms of sorting and searching).
    void HeaderClick(int aColumn);
    bool IncrementalSearch(const QString &aTyped);
    // The toolbar from the tree's state.
    void UpdateToolbar();

    QMenu *pmCompany = nullptr;
    QMenu *pmGovOffice = nullptr;
    QMenu *pmAnotherCompany = nullptr;
    QMenu *pmDelete = nullptr;

private:
    void SetKind(int aType);
    void PrepareColumns(const QStringList &aSpecs, TClientDataSet *aDataSet);
    void CommonPreparation(int aModeTag);
    void WireTree();
    void InitializeGlossary();
    void LoadUnpaged(const QString &aCaption, int aModeTag, int aType, const QString &aProcedure,
                     const QString &aParams, const QStringList &aSpecs);
    void PagedCompanyLoader();
    void PagedOfficeLoader();
    void SetOwnRegionFilters(bool aFullExpand);
    void ApplySort();
    void BuildClientIndex();
    // The list read again with aId focused; with aSeekPage on the page that holds it (a company just
    // added or renamed).
    void RefreshAndFocus(int aId, bool aSeekPage = false);
    QModelIndex FocusedNode() const;
    const TUserNodeData *FocusedData() const;
    bool KindHasEditor() const;
    bool IsOfficeKind() const;
    std::unique_ptr<class TCustomCompany> ReadCompany(int aId) const;
    QMenu *NewMenu(const QString &aName, const QList<QPair<int, QString>> &aEntries);

    TframeGlossaryBaseTreeView *TreeViewFrame = nullptr;
    TframeCompanyTreeList *FTree = nullptr;
    int fKindOfCompany = 0;
    QString fParentField;
    QString fMasterField;
    std::array<TClientDataSet *, 2> FDatasets{};
    int FGovType = 0;
    TdmMain *FdmMain = nullptr;
    std::unique_ptr<TTreeCompanyPagination> fTransporters;
    TframePagination *FFramePagination = nullptr;
    QPointer<QObject> FPagerAlive; // the host's pager may go first
    QString FCaption;
    // The mode whose columns and filters the loader prepared (a later load only requeries).
    int FPreparedMode = -1;
    int FModeTag = 0;
    bool FPaged = false;
    std::function<void()> FLoader;
    std::function<TDateTime()> FClock;
    QString FTyped; // incremental search
    qint64 FTypedAt = 0;
};
