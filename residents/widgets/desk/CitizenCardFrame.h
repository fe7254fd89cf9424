#pragma once

// The resident-card desk page: the main work page of the "Tessmira" view. One shared list frame
// and pager serve every list view; the company tree and the numbering have sheets of their own; a
// hidden card-reader frame searches the card list by the card put on the reader while the card
// view is shown. Each desk action shows one view (ShowDeskView); a view switch first tears the
// previous view down.
#include "cards/readers/WinSCard.h"
#include "core/objects/FilterList.h"
#include "residents/widgets/desk/DeskViews.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class QAction;
class QLabel;
class QStackedWidget;
class TBasePagination;
class TBusPCCityCard;
class TBusPCGroup;
class TClientDataSet;
class TDatabaseItem;
class TdmMain;
class TEmCard;
class TFarePriceReduction;
class TFarePriceReductionGroup;
class TFrameEmCardReaderChoice;
class TframeCompany;
class TframeFarePriceReductionNumbering;
class TframeGlossaryBase;
class TframePagination;
class TPerson;
namespace PersonGroups {
class TPersonGroup;
class TPersonGroupType;
} // namespace PersonGroups

// The dialogs the resident buttons open; each is built elsewhere. Unset: the button does nothing
// beyond its own checks.
struct TDeskDialogs
{
    // Applicant management of the resident or applicant aId; true when it changed the list.
    std::function<bool(int aId, TdmMain &aModule)> ApplicantManagement;
    // The send-message dialog for the resident aPerson.
    std::function<void(TPerson &aPerson, TdmMain &aModule)> SendMessage;
    // Forms and applications of the resident aId.
    std::function<void(int aId, TdmMain &aModule)> PrintForms;
    // The validity extension of the resident's active cards (one row per card).
    std::function<void(TClientDataSet &aActiveCards, TdmMain &aModule)> ExtendValidity;
};

class TframeCitizenCard final : public QWidget, public IDeskPage
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeCitizenCard)

public:
    TframeCitizenCard(QWidget *aParent, TdmMain &aModule, const TWinSCardFunctions &aWinSCard = WinSCard());
    ~TframeCitizenCard() override;

    QWidget *Widget() override { return this; }
    bool ShowDeskView(const QString &aActionName, QAction *aAction) override;

    // The view operations; aDataSet is the data set the view's list is read into.
    bool ShowView(TDeskView aView, TClientDataSet *aDataSet, QAction *aAction);

    // Set by whoever builds the dialogs.
    TDeskDialogs Dialogs;

    // What the page shows and holds (tests find the rest by object name).
    TframeGlossaryBase *ListFrame() const { return frameGlossaryBase; }
    TframePagination *Pager() const { return fPagination; }
    TFrameEmCardReaderChoice *Reader() const { return frameSmartReader.get(); }
    QStackedWidget *Sheets() const { return pcCitizenCard; }
    std::optional<TDeskView> CurrentView() const { return FView; }
    bool CanSendEMails() const { return fCanSendEMails; }
    // The portal's address as read at creation; tests set it to try either toolbar.
    void SetCanSendEMails(bool aValue) { fCanSendEMails = aValue; }
    TPerson &Citizen() const { return *FCitizen; }

    // The resident buttons and handlers, as the toolbar and the list run them.
    void ApplicantManagementClick();
    void SendMessageClick();
    void PrintRegistrationFormClick();
    void ExtendCardValidityClick();
    void DeletePersonalDataClick();
    // The reader frame's answer to a card while the card view is shown.
    void DeskCardRecognized(qint64 aCardID, int aCardType, int &aError);
    // The commercial reductions' button: the reduction assignment wizard.
    void AssignReductionsClick();

private:
    // The data set of the main data module a view reads into.
    TClientDataSet *DataSetOf(TDeskView aView) const;
    TDatabaseItem *PrototypeOf(TDeskView aView) const;
    // The view's paging driver, made on first use.
    TBasePagination &DriverOf(TDeskView aView);
    void TearDown();
    void FinalizeCompanyFrame();
    void SetResidentToolbar();
    void SetCardHooks();
    bool ViewCompany(TClientDataSet *aDataSet);
    void MovePagerTo(QWidget *aSheet);
    bool ViewReductionNumbering();
    TResidentRow CurrentRow() const;
    TClientDataSet *RowData() const;

    void CitizenGetActionsEnabled();
    void CitizenBeforeEdit(TDatabaseItem *aItem, bool &aContinue);
    void CitizenBeforeHistory(bool &aContinue);
    void CardBeforeInsert(bool &aContinue);
    void CardUserEdit(TDatabaseItem *aItem, bool &aResult);
    void CardUserDelete(TDatabaseItem *aItem, bool &aResult);
    void CardGetActionsEnabled(bool &aEdit, bool &aDelete);
    // Delete is offered for a commercial reduction only while the server lets it go.
    void ReductionGetActionsEnabled(bool &aDelete);
    void SearchChanged();

    TdmMain &FdmMain;
    std::unique_ptr<TPerson> FCitizen;
    std::unique_ptr<PersonGroups::TPersonGroupType> FCitizenGroupType;
    std::unique_ptr<PersonGroups::TPersonGroup> FCitizenGroup;
    std::unique_ptr<TEmCard> FEmCard;
    // The reduction lists' prototypes: statutory (group 1), commercial (group 5) and the groups.
    std::unique_ptr<TFarePriceReduction> FReductionAct;
    std::unique_ptr<TFarePriceReduction> FReductionCommercial;
    std::unique_ptr<TFarePriceReductionGroup> FReductionGroup;
    // The device list's and the device groups' prototypes.
    std::unique_ptr<TBusPCCityCard> FBusPC;
    std::unique_ptr<TBusPCGroup> FBusPCGroup;
    // The report definitions' prototype, when the reports' domain registered their list.
    std::unique_ptr<TDatabaseItem> FReports;
    std::map<TDeskView, std::unique_ptr<TBasePagination>> FDrivers;
    TFilterList FFilter;
    TClientDataSet *FDataSet = nullptr;
    std::optional<TDeskView> FView;

    QStackedWidget *pcCitizenCard = nullptr;
    QWidget *tsGlossaryBase = nullptr;
    QWidget *tsInit = nullptr;
    QWidget *tsReductionNumbering = nullptr;
    QWidget *tsCompany = nullptr;
    QLabel *pStart = nullptr;
    TframeGlossaryBase *frameGlossaryBase = nullptr;
    TframePagination *fPagination = nullptr;
    TframeCompany *frameCompany = nullptr;
    TframeFarePriceReductionNumbering *frameFarePriceReductionNumbering = nullptr;
    // No parent: never shown.
    std::unique_ptr<TFrameEmCardReaderChoice> frameSmartReader;

    qint64 fLastCardID = 0;
    int fLastCardType = 0;
    bool fCanSendEMails = false;
};

// Puts the desk page into the screen registry.
void RegisterDeskPage(TScreenRegistry &aRegistry);
