#pragma once

#include "ui/editors/BaseEditorFrameEx.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TCompanyDocument;
class QWidget;
class TAddress;
class TBasicParamList;
class TClientDataSet;
class TdmMain;
class TClosableTabWidget;
class TCustomCompany;
class TDateTimePicker;
class TframeAddress;
class TframeCompanyCooperation;

// What the company frame works with besides the company. Their positional form: [0] Places, as
// an object.
struct TCompanyFrameOptions
{
    TClientDataSet *Places = nullptr; // the places data set (not owned)
};

// The editor frame of a company or office: names and numbers checked by type and hierarchy, the
// register office and register dates of driving schools, inspection stations and other units, one
// tab per address with the address frame, contact and bank data, and the partner-firm categories.
// The company windows host it, and the settings page embeds it for the office's own company. The
// frame writes nothing to the server itself.
class TframeEditorCompany final : public TframeBaseEditorEx
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeEditorCompany)

public:
    static constexpr int NameMaxLength = 1000;
    static inline const QString NameErrorMessage = QStringLiteral("Nazwa|Pole nie może być puste.|0");
    static inline const QString EMailErrorMessage = QStringLiteral("e-mail|Nieprawidłowy adres e-mail.|0");
    static inline const QString AddressTypeRepeatMessage =
        QStringLiteral("Typ adresu|Ten typ adresu nie moze sie powtarzać.|0");
    static inline const QString AddressTypeChooseMessage = QStringLiteral("Typ adresu|Wartość musi być wybrana.|0");
    static inline const QString NotSpecified = QStringLiteral("<nie określono>");

    explicit TframeEditorCompany(QWidget *aParent = nullptr);
    ~TframeEditorCompany() override;

    // The company shown (not owned); nullptr before the first PrepareInterface.
    TCustomCompany *Company() const { return fCompany; }
    TframeAddress *AddressFrame() const { return frameAddress; }
    // The places data set of the options (not owned).
    TClientDataSet *Places() const { return fOptions.Places; }
    // Taken by the next preparation.
    void SetOptions(const TCompanyFrameOptions &aOptions) { fOptions = aOptions; }

    void Clear() override;
    // Copies the edited values into a company; an empty short name is written as the name.
    void GetValuesFromInterface(TDatabaseItem *DatabaseItem) override;
    // Every check runs; uniqueness the server denies or cannot answer only warns in the window.
    bool Validate() override;

    // ---- address tabs ----
    // The address list index of the active tab; -1 without tabs.
    int ActiveAddressIndex() const;
    // "Dodaj": a copy of the active address without its type and GUID, on a new last tab.
    void AddTabsClick();
    // Closes the tab of the address at aIndex (the list index) as its close glyph would, without
    // the question; false when the tab may not be closed.
    bool CloseAddressTab(int aIndex);
    // Activates the tab of the address at aIndex; false when the frame did not validate.
    bool SelectAddressTab(int aIndex);
    void cbxAddressTypeChange();
    // "Zarządzaj": the address types' dictionary, the combo refilled afterwards.
    void btAddressTypeClick();

    // ---- documents (aKind 0) and category entries (aKind 1) ----
    void InsertDocument(int aKind);
    void EditDocument(int aKind);
    void ShowDocument(int aKind);
    void DeleteDocument(int aKind);
    // "Resetuj hasło...": the selected web login takes the new password, sent with the company's save.
    void ResetLoginPassword();

    // ---- managers (persons of the managers' type) ----
    void InsertManager();
    void EditManager();
    void ShowManager();
    void DeleteManager();

    // "Zarządzaj" beside the brand: the brands' dictionary, the combo refilled afterwards.
    void btnBrandsClick();

    // The register office's chooser ("...").
    void BitBtnCompanyGovClick();

    // ---- logo ----
    // The logo window; on OK the picture is shown again from the company's bytes.
    void iLogoClick();
    // "Usunąć grafikę ??": on Yes the picture goes, and the company's bytes with the next write-back.
    void bitbtnDelClick();
    // The logo bytes the write-back keeps (empty for none).
    const QByteArray &LogoBytes() const { return fLogoBytes; }

protected:
    // The frame's data module, else the program's (the settings page hands it none).
    TdmMain *Module() const;
    void DoPrepareInterface(TDatabaseItem *DatabaseItem, bool AReadOnly) override;
    void ReadParams(const TVariantArray &AParams) override;
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    // Layout (EditorCompanyFrame.cpp).
    QLineEdit *NewEdit(const char *aName, int aMaxLength);
    QWidget *BuildHeader();
    QWidget *BuildRegister();
    void FillDictionaries();
    // Brands (EditorCompanyFrameBrands.cpp).
    void FillBrands(bool aRead);
    void SelectBrand(int aId);
    void PrepareBrand();
    void WriteBrand(TCustomCompany &aCompany) const;
    // Logo (EditorCompanyFrameLogo.cpp).
    QWidget *BuildLogoPanel();
    void ShowCompanyLogo();
    // Preparation and write-back (EditorCompanyFramePrepare.cpp).
    void ObjectToInterface();
    void PrepareByType();
    void FillCategories();
    void ShowRegisterOffice(int aId);
    // Validation and input filters (EditorCompanyFrameValidate.cpp).
    void FilterDigits(QLineEdit *aEdit);
    void WindowWarning(const QString &aText, const void *aData);
    bool CheckUnique(QLineEdit *aEdit, const QString &aStored, int aAnswerKind, const QString &aField);
    // Whether the main address lies in Poland (the NIP is then checked by its Polish digit).
    bool MainAddressPolish() const;
    // The tests a marked control's value passes once corrected, the server's answers aside.
    void SetMarksValidChecks();
    bool AskToOpenExisting();
    // Document lists (EditorCompanyFrameLists.cpp).
    void BuildDocumentPage(QWidget *aPage, int aKind);
    void ShowDocumentRow(QTreeWidgetItem *aItem, TCompanyDocument *aDocument);
    void FillDocumentLists();
    void UpdateDocumentButtons(int aKind);
    TVariantArray DocumentParams(int aKind) const;
    void BuildLoginPage();
    void FillLogins();
    // Managers (EditorCompanyFrameManagers.cpp).
    void BuildManagerPage();
    void ShowManagerRow(QTreeWidgetItem *aItem, int aIndex);
    void FillManagers();
    void UpdateManagerButtons();
    int SelectedManager() const;
    // A manager of the company, a copy of aFrom when given; nullptr without the residents' screens.
    std::unique_ptr<TDatabaseItem> NewManager(const TDatabaseItem *aFrom) const;
    // The list pages' buttons by selection and mode (after the frame's read-only pass).
    void RefreshListButtons();
    // Address tabs (EditorCompanyFrameAddresses.cpp).
    void BuildAddressTabs();
    void AddAddressTab(int aIndex);
    void AddressTabChanged();
    void AddressTabClosed(int aIndex);
    bool AddressTabHidesClose(int aTab) const;
    void CanDelAddress(int aIndex);
    TAddress *AddressAt(int aIndex) const;
    bool AddressTypeValid();
    void SelectAddressType(int aTypeId);

    // Header.
    QWidget *pCompany;
    QLineEdit *edCompanyGov;
    QToolButton *BitBtnCompanyGov;
    QPlainTextEdit *edName;
    QComboBox *cbxStatus;
    QLineEdit *edShortName;
    QLabel *lbKod;
    QLineEdit *edDocumentNumber;
    QLineEdit *edNIP;
    QLineEdit *edREGON;
    QLineEdit *edKRS;
    QLabel *lbSKPType;
    QComboBox *cbSKPType;
    QPlainTextEdit *edNotices;
    QLineEdit *edCompanyPESEL;
    QLabel *lNumber;
    QSpinBox *edNumber;
    QLabel *Label19;
    QLabel *Label21;
    QLabel *lbBrand = nullptr;
    QComboBox *cbBrands = nullptr;
    QToolButton *btnBrands = nullptr;
    QToolButton *iLogo = nullptr;
    QToolButton *bitbtnDel = nullptr;
    // Register panel.
    QWidget *p2;
    TDateTimePicker *edDocNumberStartDate;
    TDateTimePicker *edDocNumberEndDate;
    TDateTimePicker *edSuspendedDateFrom;
    TDateTimePicker *edSuspendedDateTo;
    // Pages.
    QTabWidget *pc;
    QWidget *tsAddress;
    TClosableTabWidget *AddressTabControl;
    QToolButton *AddTabs;
    QComboBox *cbxAddressType;
    QToolButton *btAddressType;
    TframeAddress *frameAddress;
    QWidget *tsKontakt;
    QLineEdit *edPhone1;
    QLineEdit *edPhone2;
    QLineEdit *edFax;
    QLineEdit *edEMail;
    QLineEdit *edWWW;
    QWidget *tsBank;
    QLineEdit *edBank;
    QLineEdit *edAccount;
    QLineEdit *edReceiver;
    QLineEdit *edCKMName;
    QWidget *tsCategories;
    QWidget *tsDocuments = nullptr;
    QWidget *tsKategorie = nullptr;
    std::array<QTreeWidget *, 2> fDocumentViews{};
    QWidget *tsZarzad = nullptr;
    QTreeWidget *lviewManagers = nullptr;
    TframeCompanyCooperation *tsEmar = nullptr;
    QList<QToolButton *> fManagerButtons;
    QWidget *tsLoginOSK = nullptr;
    QTreeWidget *lviewHttpUsers = nullptr;
    QToolButton *toolbtnPassword = nullptr;
    std::array<QList<QToolButton *>, 2> fDocumentButtons{};
    QList<QCheckBox *> fCategoryBoxes;

    TCustomCompany *fCompany = nullptr;
    TCompanyFrameOptions fOptions;
    int fCompanyHierarchyId = 0;
    std::unique_ptr<TBasicParamList> fAddressType;
    std::unique_ptr<TBasicParamList> fCompanyStatus;
    std::unique_ptr<TBasicParamList> fCompanySKPType;
    std::unique_ptr<TBasicParamList> fBrands;
    // The last accepted text of each filtered edit, by its name.
    QHash<QString, QString> slOldEditValue;
    bool fBuildingTabs = false;
    // The number the edit showed after the preparation.
    int fNumberShown = 0;
    QByteArray fLogoBytes;
};
