#pragma once

#include "platform/variant/Variant.h"
#include "ui/editors/BaseEditorFrame.h"
#include "ui/editors/ControlErrorFrame.h"

#include <QStringList>

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSplitter;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class TClientDataSet;
class TDatabaseItemList;
class TDateTimePicker;
class TDriverTypeXDriverDocTypeMgr;
class TLPCCityCardValidDateParameters;
class TLPCpersonEditorElementsRequiredParameters;
class TPerson;
class TPlace;
class TPersonAttributeConfig;
class TPersonAttributes;
class TframePersonWWW;
class TMessagePreview;
class TPersonAction;
class TPersonDocument;
class TPersonGroupXDriver;
class TframeApplicantPersons;
class TframePersonCards;
class TPersonReductionsSheet;

// The editor of one person of any type, on a copy of the item it is given. What it shows follows
// fixed rules on the person type and the type's configuration read from the server (kept
// process-wide, per type). The main sheet holds the personal, employment and profile data, the
// PESEL or NIP, the reduction certificate and the attribute boxes; the other sheets appear by the
// rules with their captions.
class TframePersonEditor final : public TframeBaseEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TframePersonEditor)

public:
    // Raises the loader's "Brak parametru: %s!" when parameter set 306 cannot be read.
    explicit TframePersonEditor(QWidget *aParent = nullptr);
    ~TframePersonEditor() override;

    void Clear() override;
    // Loads a TPerson (a copy of it) into the controls with the window's painting held until the
    // last step. AParams are kept; the frame reads none of them.
    void PrepareInterface(TDatabaseItem *DatabaseItem, bool AReadOnly, const TVariantArray &AParams) override;
    // The working copy, with the main sheet's personal data read back, into DatabaseItem.
    void GetValuesFromInterface(TDatabaseItem *DatabaseItem) override;
    bool Validate() override;

    // When the attributes were loaded: their person becomes aDriverId and they are written.
    void SavePersonAttributes(int aDriverId);
    // The PESEL warning in the editor window's message list (types 2, 3 and 4).
    void AddMessage();
    void OnFirstPageLoad();
    // The birth date from the PESEL when the date is not given.
    void AutoFillControls();

    TPerson *Person() const { return FPerson.get(); }
    const TErrorFrameList &ErrorMarks() const { return fErrors; }
    TPersonAttributes *Attributes() const { return PersonAttributes.get(); }
    QString PESEL() const;
    void SetPESEL(const QString &aValue);
    QString BankAccountNo() const;
    void SetBankAccountNo(const QString &aValue);
    // The "Ulgi" sheet with its reduction rows.
    const TPersonReductionsSheet *ReductionsSheet() const { return fReductionsSheet; }
    // True: the contents of the sheets other than the main one and the online sheet (which makes
    // its own when first shown) are made when one of them is first shown or needed, not with the
    // loading; the reduction rows when their sheet is first shown, with the other sheets or by
    // validation. For an editor shown as soon as it is loaded; set before the loading.
    void SetSheetsWhenShown(bool aValue) { fSheetsWhenShown = aValue; }
    bool SheetContentsBuilt() const { return fSheetContentsBuilt; }

private:
    // ---- construction (PersonEditorFrame.cpp) ----
    void BuildMainSheet(QWidget *aSheet);
    QGroupBox *BuildPersonalGroup();
    // Widens the editor (within its screen) so that the main sheet's fields and labels fit side by
    // side; what still does not fit scrolls inside the sheet.
    void FitWindowToMainSheet();
    // Whether the employment group shows for aPersonType.
    static bool ShowsEmployment(int aPersonType);
    // Tab through the main sheet: with aPeselFirst the PESEL right after the name (a resident is
    // found by it), else as the fields stand on the screen (a company's manager).
    void ChainMainSheet(bool aPeselFirst);
    // The employment, profile and reduction certificate groups that aPersonType (with its loaded
    // configuration) shows and that are not made yet, made in their places; most residents' editors
    // never make them. A group never made leaves the person's values of its fields as they are.
    void BuildTypeGroups(int aPersonType);
    QGroupBox *BuildEmploymentGroup();
    QGroupBox *BuildProfileGroup();
    QGroupBox *BuildCertificateGroup();
    void FillEmploymentFields(int aPersonType);
    QWidget *BuildPeselPanel();
    void BuildOtherSheets();
    // The lists, tool buttons and frames of the other sheets.
    void BuildSheetContents();
    // The same made for the loaded person (its rows, read-only state and tool buttons) when first
    // needed.
    void EnsureSheetContents();
    void LoadSheetContents();
    void RegisterErrorMarks();

    // ---- the rules on the type (PersonEditorRules.cpp) ----
    void ApplyTabRules(int aPersonType);
    void ApplyFieldRules(int aPersonType);
    void ApplyEmploymentRules(int aPersonType);
    void PlaceEmploymentRows(int aShift = 0);
    void FitEmploymentGroup();
    void ApplyApplicantTab(int aPersonType);
    void ApplyPeselOrNip(int aPersonType);
    void PeselOrNipChosen();
    void SetSheetVisible(QWidget *aSheet, bool aVisible);

    // ---- loading (PersonEditorLoading.cpp) ----
    void LoadConfiguration(int aPersonType);
    void FillFields(int aPersonType);
    void LoadReductionCertificate(int aPersonType);
    void ShowAddresses();
    void LoadCompanies();
    void SnapshotEnabled();
    void LoadAttributes();
    void LoadRequiredParameters(int aPersonType);
    void MarkRequiredFromParameters();
    void SetTitleButton(int aPersonType);
    TfrmBaseEditor *Window();
    void AttributeClicked(int aIndex, bool aChecked);

    // ---- the address area (PersonEditorAddresses.cpp) ----
    void BuildAddressPanel();
    // The street and building lists, once the main sheet hangs on the frame: with the window's
    // font at once when the frame was made in its window.
    void BuildStreetCombos();
    void ShowAddressPage();
    // The page the panel shows written into the person: only the fields the clerk changed there,
    // so that an untouched page keeps what was read; the place id is the place handlers' alone.
    void StoreAddressPage(QWidget *aPage);
    void StoreAddressPage();
    // The street, building and house number the panel shows, as an address text.
    QString StreetAddress() const;
    // What the panel shows now, to be compared with fShownAddress.
    struct TShownAddress
    {
        QString ZipCode;
        QString Address;
        QString PlaceName;
        QString Number;
        int Street = 0;
        int Building = 0;
    };
    TShownAddress PanelAddress() const;
    void LoadStreetCombos(bool aMailAddress);
    void cbAddressClick();
    void pcAddressChange(int aIndex);
    void cbxAddrStreetChange();
    void actDriverPlaceSelectExecute();
    void actDriverPlaceRemoveExecute();
    void actDriverPlacePropsExecute();
    void edDriverPlaceExit();
    void edDriverZipCodeExit();
    // The place aPlaceId taken over by the active page, its streets reloaded.
    void TakeOverPlace(int aPlaceId, bool aKeepZipCode);
    void EnablePlaceButtons();
    bool MailPageActive() const;
    TPlace *ActivePlace() const;
    int ActivePlaceId() const;
    bool StreetDictionary() const;
    bool BuildingDictionary() const;

    // ---- reading back and validation (PersonEditorValidation.cpp) ----
    void ConnectPeselHandlers();
    void SetUpMissingPesel(int aPersonType);
    void ApplyMissingPesel();
    void edDriverPESELChange();
    void edDriverPESELExit();
    void ValidateEmployment(bool &aResult);
    void ValidatePeselOrNip(bool &aResult);
    void ValidateDuplicates(bool &aResult);
    bool ValidateAttachments();
    // Each address as it is to be saved: a text longer than its field or a place the server no
    // longer has is marked on the page that holds it; nothing is cut or emptied.
    void ValidateAddresses(bool &aResult);
    void MarkControl(QWidget *aControl, const QString &aText);
    void SendMessageClick();
    // ---- the online tab (PersonEditorWWW.cpp) ----
    void BuildWWWSheet();
    // The registrations' frame, made when the tab is first shown.
    void BuildWWWFrame();
    // The web registrations of a resident or a person refused a card, read when the tab is first
    // shown.
    void LoadWWWSheet();

    // ---- the groups, work and OSK history, messages and data-sharing tabs, the employment pickers,
    // the tab change and the toolbars (PersonEditorTabs.cpp, PersonEditorHistory.cpp,
    // PersonEditorMessages.cpp) ----
    void BuildTabSheets();
    void BuildMessagePreview();
    QWidget *SheetToolbar(QTreeWidget *aList, const QList<QToolButton *> &aButtons);
    // The rows of the group memberships and of the work or OSK history from the person's lists.
    void LoadTabLists();
    // Step 13 of loading: the read-only state of the controls and the toolbars.
    void ApplyToolbarState();
    void ApplySheetToolbarState();
    void PageControlChange();
    // False (no row) when a row of the same group name and type name is listed already.
    bool AddGroupRow(TPersonGroupXDriver *aMembership);
    void GroupInsertClick();
    void GroupDeleteClick();
    void GroupPropertiesClick();
    void GroupSelectionChanged();
    bool IsOSKHistory() const;
    QTreeWidget *ActionList() const;
    void FillActionRows();
    void FillActionRow(QTreeWidgetItem *aRow, TPersonAction *aAction);
    void AddActionRow(TPersonAction *aAction);
    // Every other action of aAction's company still open ends the day before aAction starts.
    void CloseOpenActions(const TPersonAction &aAction);
    void AddFirstWorkConditions();
    void ActionInsertClick();
    void ActionEditClick();
    void ActionDeleteClick();
    void ActionPropertiesClick();
    void ActionSelectionChanged();
    void DataShareSelectionChanged();
    void BitBtnCompanyClick();
    void btnClearCompanyClick();
    void BitBtnCompanyGovClick();
    void LoadEmailSmsHistory();
    void EmailSmsSelected();
    void LoadApplicantPersons();
    // ---- the reductions tab (PersonEditorReductions.cpp) ----
    bool ReductionSheetVisible() const;
    // The rows built anew for the working copy; raises what the build raised.
    void BuildReductionRows();
    // The same, a failure answered False and left for the sheet's first activation to show.
    bool TryBuildReductionRows();
    void ReductionSheetActivated();
    void WriteReductionRows();

    // ---- the cards and passenger cards tabs (PersonEditorCards.cpp) ----
    // The cards tab with its print button as set 306 says; after the set is loaded.
    void BuildCardSheets();
    // The person's card assignments listed when the cards tab is shown.
    void LoadCardSheet();
    void CardSheetShown(QWidget *aSheet);
    TframePersonCards *framePersonCards = nullptr;
    // ---- the documents and categories tabs and the photograph (PersonEditorDocuments.cpp) ----
    void BuildDocumentSheets();
    // The rows of the person's documents, each in the list of its type's range.
    void LoadDocumentRows();
    // A row in the documents or categories list, or none (the photograph, archived print-outs,
    // online registrations, removed documents).
    void AddDocumentRow(TPersonDocument *aDocument);
    void ApplyDocumentToolbarState();
    void DocumentSheetShown(QWidget *aSheet);
    // What the document dialogs are given: the old-style display, the type's configuration and the
    // kind of list (0 documents, 1 categories).
    TVariantArray DocumentDialogParams(int aKind) const;
    QTreeWidget *DocumentList(int aKind) const;
    void DocumentInsertClick(int aKind);
    void DocumentEditClick(int aKind);
    void DocumentDeleteClick(int aKind);
    void DocumentPropertiesClick(QTreeWidget *aList, int aKind);
    void DocumentSelectionChanged(int aKind);
    // The documents of the applicant who registered the resident, read on the tab's first showing.
    void LoadApplicantDocuments();
    void btPhotoClick();

    QToolButton *tbtnDocumentInsert = nullptr;
    QToolButton *tbtnDocumentDelete = nullptr;
    QToolButton *tbtnDocumentEdit = nullptr;
    QToolButton *tbtnDocumentProperties = nullptr;
    QToolButton *tbtnCategoryInsert = nullptr;
    QToolButton *tbtnCategoryDelete = nullptr;
    QToolButton *tbtnCategoryEdit = nullptr;
    QToolButton *tbtnCategoryProperties = nullptr;
    QToolButton *tbtnDocumentApplicantProperties = nullptr;

    TframeApplicantPersons *frameApplicantPersons = nullptr;
    QToolButton *tbtnGroupInsert = nullptr;
    QToolButton *tbtnGroupDelete = nullptr;
    QToolButton *tbtnGroupProperties = nullptr;
    QToolButton *tbtnJobInsert = nullptr;
    QToolButton *tbtnJobDelete = nullptr;
    QToolButton *tbtnJobEdit = nullptr;
    QToolButton *tbtnJobProperties = nullptr;
    QToolButton *tbtnOSKInsert = nullptr;
    QToolButton *tbtnOSKDelete = nullptr;
    QToolButton *tbtnOSKEdit = nullptr;
    QToolButton *tbtnOSKProperties = nullptr;
    QToolButton *tbtnDataShareInsert = nullptr;
    QToolButton *tbtnDataShareDelete = nullptr;
    QToolButton *tbtnDataShareEdit = nullptr;
    QToolButton *tbtnDataShareProperties = nullptr;
    QSplitter *splEmailSms = nullptr;
    // The message shown as HTML without scripts, remote loads or links followed.
    TMessagePreview *CEFWindowParentFrame = nullptr;

    std::unique_ptr<TPerson> FPerson;
    std::unique_ptr<TPerson> fApplicant;
    bool fNeedLoadApplicantDocList = false;
    TDatabaseItemList *PersonReductionList = nullptr;
    std::unique_ptr<TPersonAttributes> PersonAttributes;
    std::shared_ptr<const TPersonAttributeConfig> AttributeCfg;
    bool fAttributeCfgRead = false;
    std::shared_ptr<const TLPCCityCardValidDateParameters> CardParams;
    std::shared_ptr<const TLPCpersonEditorElementsRequiredParameters> editorParams;
    bool fEmCardsLoaded = false;
    bool fReductionLoaded = false;
    bool fWWWLoaded = false;
    bool fSheetsWhenShown = false;
    bool fSheetContentsBuilt = false;
    // The changes of the controls are watched (from the end of the first loading on).
    bool fWatchingChanges = false;
    bool fPeselFirstChain = true;
    QString fDriverCompanyGovPlaceName;
    QStringList slEnabled;
    TErrorFrameList fErrors;
    std::unique_ptr<TDriverTypeXDriverDocTypeMgr> fDriverTypeXDriverDoc;
    bool fIsCashier = false;
    TVariantArray fParams;
    bool fMainAddress = false;
    bool fZipCodeChange = false;
    TClientDataSet *FPlaceDataSet = nullptr;
    // The e-mail, phone and mobile phone as loaded or last saved by the message prompt.
    QStringList fStoredContact;
    QWidget *fShownAddressPage = nullptr;
    // What the panel showed of that page when it was shown.
    TShownAddress fShownAddress;
    TfrmBaseEditor *BaseForm = nullptr;
    bool FBrowserInitialized = false;

    // ---- controls ----
    QTabWidget *PageControl = nullptr;
    QWidget *tabMain = nullptr;
    QScrollArea *sbMainSheet = nullptr;
    QWidget *panMainSheet = nullptr;
    QWidget *tsWorkHistory = nullptr;
    QWidget *tsOSKHistry = nullptr;
    QWidget *tabDocuments = nullptr;
    QWidget *tsKategorie = nullptr;
    QWidget *ts1 = nullptr;
    QWidget *tsReduction = nullptr;
    QWidget *tsWWW = nullptr;
    TframePersonWWW *framePersonWWW = nullptr;
    QWidget *tabGroups = nullptr;
    QWidget *tsCard = nullptr;
    QWidget *tsEmCards = nullptr;
    QWidget *tsDataShare = nullptr;
    QWidget *tsEmailSmsHistory = nullptr;
    QList<QWidget *> fSheets; // in their order
    QStringList fSheetCaptions;

    QGroupBox *gbPersonData = nullptr;
    QLineEdit *edDriverFirstName = nullptr;
    QLineEdit *edDriverLastName = nullptr;
    QTabWidget *pcAddress = nullptr;
    QWidget *pcPlace = nullptr;
    QWidget *pcPost = nullptr;
    QWidget *pAddress = nullptr;
    QLineEdit *edDriverZipCode = nullptr;
    QLineEdit *edDriverPlace = nullptr;
    QLineEdit *edDriverAddress = nullptr;
    QToolButton *BitBtnPlace = nullptr;
    QToolButton *BitBtnPlaceClear = nullptr;
    QToolButton *BitBtn3 = nullptr;
    QWidget *panAddressEx = nullptr;
    QComboBox *cbxAddrStreet = nullptr;
    QLabel *lbAddrBuilding = nullptr;
    QComboBox *cbxAddrBuilding = nullptr;
    QLabel *lbAddrNr = nullptr;
    QLineEdit *edAddrNr = nullptr;
    QCheckBox *cbAddress = nullptr;
    QLineEdit *edDriverPhone = nullptr;
    QLineEdit *edDriverMobilePhone = nullptr;
    QLineEdit *edDriverEmail = nullptr;
    TDateTimePicker *dtDriverDateOfBirth = nullptr;
    QLineEdit *edBirthPlace = nullptr;
    QLineEdit *edDriverCitizenship = nullptr;
    QLineEdit *edDriverIDCardNumber = nullptr;
    QLineEdit *edDriverIssuedBy = nullptr;
    QLineEdit *edDriverPassportNumber = nullptr;
    QPlainTextEdit *memDriverDescription = nullptr;
    QCheckBox *cboxNotSityPerson = nullptr;

    // The employment, profile and certificate groups (gbPersonInfo, gbProfiles, gbReductionDoc) and
    // their controls are null until a type that shows them is loaded.
    QGroupBox *gbPersonInfo = nullptr;
    QLabel *lbCompany = nullptr;
    QLineEdit *edDriverCompany = nullptr;
    QToolButton *BitBtnCompany = nullptr;
    QToolButton *btnClearCompany = nullptr;
    QLabel *lbCompanyGov = nullptr;
    QLineEdit *edDriverCompanyGov = nullptr;
    QToolButton *BitBtnCompanyGov = nullptr;
    QLabel *lbDriverIDNumber = nullptr;
    QLineEdit *edDriverIDNumber = nullptr;
    QLabel *lbDriverIDNumberHRSystem = nullptr;
    QLineEdit *edDriverIDNumberHRSystem = nullptr;
    QLabel *lbPosition = nullptr;
    QLineEdit *edPosition = nullptr;
    QLabel *lbHRSystemStartDate = nullptr;
    TDateTimePicker *dtHRSystemStartDate = nullptr;
    QLabel *lbHRSystemEndDate = nullptr;
    TDateTimePicker *dtHRSystemEndDate = nullptr;
    QWidget *pSuspended = nullptr;
    TDateTimePicker *edSuspendedDateFrom = nullptr;
    TDateTimePicker *edSuspendedDateTo = nullptr;
    QWidget *pRoadPoint = nullptr;

    QGroupBox *gbProfiles = nullptr;
    QLineEdit *edProfileNr = nullptr;
    TDateTimePicker *edProfileStart = nullptr;
    TDateTimePicker *edProfileEnd = nullptr;

    QWidget *pPesel = nullptr;
    QLabel *lbDriverPESEL = nullptr;
    QLineEdit *edDriverPESEL = nullptr;
    QCheckBox *cbNoPesel = nullptr;
    QWidget *pPeselNIP = nullptr;
    QRadioButton *rbPESEL = nullptr;
    QRadioButton *rbNIP = nullptr;
    QLineEdit *edDriverNIP = nullptr;
    QLineEdit *edDriverBankAccountNo = nullptr;
    QPushButton *btPhoto = nullptr;

    QGroupBox *gbReductionDoc = nullptr;
    QLineEdit *edReductionDoc = nullptr;
    TDateTimePicker *dtpReductionDoc = nullptr;

    // The column right of the personal data: the PESEL panel, the groups by the type, the attributes.
    QVBoxLayout *fRightColumn = nullptr;
    QWidget *panAttributes = nullptr;
    QList<QCheckBox *> chbAttr; // chbAttr1 .. chbAttr6

    QTreeWidget *lvJobHistory = nullptr;
    QTreeWidget *lvOSKHistory = nullptr;
    QWidget *panDocuments = nullptr;
    QWidget *panDocumentsApplicant = nullptr;
    QSplitter *splDocuments = nullptr;
    QTreeWidget *lviewDocuments = nullptr;
    QTreeWidget *lviewDocumentsApplicant = nullptr;
    QTreeWidget *lviewCategory = nullptr;
    TPersonReductionsSheet *fReductionsSheet = nullptr;
    QTreeWidget *lviewGroups = nullptr;
    QTreeWidget *lviewCard = nullptr;
    QTreeWidget *lvEmCards = nullptr;
    QTreeWidget *lvDataShare = nullptr;
    QTreeWidget *lvEmailSmsHistory = nullptr;
};
