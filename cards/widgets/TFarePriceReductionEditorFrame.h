#pragma once

#include "ui/editors/BaseEditorFrame.h"
#include "ui/editors/ControlErrorFrame.h"

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class TframeCalendar;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TBasicParamList;
class TCustomFarePriceReduction;
class TCustomFarePriceReductionHistory;
class TDateTimePicker;

// A free number as the server delivers it: the number, the separator "$$$$" and the name the
// number carries, if any.
struct TFreeNumberEntry
{
    QString Number;
    QString Name;
};
TFreeNumberEntry SplitFreeNumber(const QString &aEntry);

// What the reduction editor takes beyond the reduction. Their positional form: [0] the number
// list stays disabled (an existing reduction keeps its number).
struct TFarePriceReductionEditorOptions
{
    bool NumberLocked = false;
};

// The reduction groups whose ids change what the editor allows.
bool IsStatutoryReductionGroup(int aGroupId); // 1, 2, 3, 12
bool IsCompanyReductionGroup(int aGroupId);   // 4, 5, 6, 7, 11
bool IsEmployeeTicketGroup(int aGroupId);     // 8, 9, 10
// Whether the program shows the "Zastosowanie" and "Kalendarz" tabs and the company choice: not
// the main program, whose parameters answer the id 9.
bool ShowsReductionUsageAndCalendar();

// One percentage reduction: its group, number, name, texts and company, its validity versions
// with percentage, rounding method and designation, and its usage limits. Works on the item the
// editor window hands it: versions are added, closed and marked for deletion in that item. What
// may be edited follows the reduction's group and its editable-columns list.
class TframeFarePriceReduction : public TframeBaseEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeFarePriceReduction)

public:
    static constexpr int DesignWidth = 640;
    static constexpr int DesignHeight = 560;

    explicit TframeFarePriceReduction(QWidget *aParent = nullptr);
    ~TframeFarePriceReduction() override;

    void SetOptions(const TFarePriceReductionEditorOptions &aOptions) { fOptions = aOptions; }
    TErrorFrameList &Errors() { return fErrors; }
    int CompanyId() const { return FCompanyId; }
    void SetCompanyId(int aValue);
    bool FocusAfterValidate = true;
    // The index in the version list of the version the version controls show; -1 for none.
    int LastValidIndex() const { return FLastValidIndex; }

    void Clear() override;
    void GetValuesFromInterface(TDatabaseItem *ADatabaseItem) override;
    bool Validate() override;
    // The switches of the "Zastosowanie" tab from the reduction.
    void SetReduction(TDatabaseItem *DatabaseItem, bool AReadOnly);

    // The handlers of the controls, as the user runs them.
    void cboxValidChange();
    void dtpValidFromChange();
    void bitbtnAddClick();
    void bitbtnDelClick();
    virtual void cboxGroupChange();
    // The clerk chose a number: a number that carries a name gives the reduction that name.
    virtual void cboxNumberChange();
    void cboxRoundMethodChange();
    void bitbtnEditClick();
    void sedReductionChange();
    void cboxNoProcentReductionClick();

protected:
    void DoPrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly) override;
    void ReadParams(const TVariantArray &AParams) override;

    int SelectedGroupId() const;
    // The group of the reduction being edited (0 without one).
    int ReductionGroupId() const;
    // Refills the group list from the server; keeps the entries aKeep accepts.
    void FillGroups(const std::function<bool(int)> &aKeep);
    void SelectGroup(int aGroupId);
    // The number list: every entry's text with its code and the name the number carries.
    void AddNumber(const QString &aText, int aCode, int aIndex = -1, const QString &aName = QString());
    int NumberCode(int aIndex) const;
    // Whether the number list holds the text; its index, -1 when not.
    int IndexOfNumber(const QString &aText) const;
    // The number, code, name and texts of the reduction from the controls.
    void ReadNumberAndTexts(TCustomFarePriceReduction &aReduction) const;
    // Editable or read-only with the shared colours; editable and aRequired: the required pair.
    void SetEditable(QWidget *aControl, bool aEditable, bool aRequired = false);
    bool InterfaceEnabled(const char *aTable, const char *aColumn) const;
    bool ValidateNameAndNumber();
    // The name of the chosen number fills the name, which then cannot be typed over; a number
    // without one gives the name back to the clerk.
    void ApplyNumberName();

    // Upper panel.
    QComboBox *cboxGroup;
    QComboBox *cboxNumber;
    QLineEdit *edName;
    QPlainTextEdit *memDesc;
    QPlainTextEdit *memLegalBasis;
    QLabel *lblDoc;
    QLineEdit *edDoc;
    QLabel *lblCompany;
    QLineEdit *edCompany;
    QToolButton *btnChoiceCompany;
    QWidget *pTop;
    // Tabs.
    QTabWidget *pcReduction;
    QWidget *tsProperties;
    QWidget *tsCalendar;
    QWidget *tsUsage;
    QWidget *tsLimits;
    // "Właściwości".
    QLabel *lblValid;
    QComboBox *cboxValid;
    QPushButton *bitbtnAdd;
    QPushButton *bitbtnDel;
    QLabel *lblValidFrom;
    TDateTimePicker *dtpValidFrom;
    QLabel *lblValidTo;
    TDateTimePicker *dtpValidTo;
    QLabel *label8;
    QSpinBox *sedReduction;
    QCheckBox *cboxNoProcentReduction;
    QLabel *lblRoundMethod;
    QComboBox *cboxRoundMethod;
    QFrame *pRound;
    QLabel *lRound5gr;
    QLabel *lRound10gr;
    QPushButton *bitbtnEdit;
    QLabel *lblGov;
    QComboBox *cbGov;
    // "Kalendarz".
    QComboBox *cboxDesignation;
    // The month of the chosen designation's days.
    TframeCalendar *frameCalendar;
    // The calendar is prepared again when its tab becomes active.
    bool FRecalcCalendar = false;
    // "Zastosowanie".
    QCheckBox *cbActiveBusSale;
    QCheckBox *cbActiveStatSale;
    QCheckBox *cbActiveKestranoSale;
    QCheckBox *cbUseInOrdynaryComm;
    QCheckBox *cbUseInAcceleratedComm;
    QCheckBox *cbUseInHastyComm;
    QCheckBox *cbUseInExpressComm;
    QCheckBox *cbSkipReduction;
    QCheckBox *cbNoPlace;
    QLabel *lblGoveOffice;
    QLineEdit *edGoveOffice;
    // "Ograniczenia": day, week, month, quarter, year.
    QCheckBox *cbLimit[5];
    QSpinBox *sedLimit[5];

    TErrorFrameList fErrors;
    TFarePriceReductionEditorOptions fOptions;
    TCustomFarePriceReduction *FReduction = nullptr;
    std::unique_ptr<TBasicParamList> FRoundMethods;
    int FLastValidIndex = -1;
    bool FGroupChange = false;
    int FCompanyId = 0;
    int fFirstCompanyId = 0;
    int fFirstNo = 0;
    int fFirstCode = 0;
    int fFirstGroupId = 0;
    // The version controls are being filled from a version: no change of the user's.
    bool fShowingVersion = false;
    // Whether the name may be typed (the reduction's group and columns), and whether a chosen
    // number's name holds it now.
    bool fNameEditable = false;
    bool fNameFromNumber = false;

private:
    void BuildLayout();
    void BuildPropertiesTab();
    void BuildOtherTabs();
    void ConnectHandlers();
    void FillNumbers(bool aAfterCloseUp);
    void FillRoundMethods();
    void ApplyEditability(bool AReadOnly, const TVariantArray &AParams);
    void ApplyVisibility();
    void LoadLimits(bool AReadOnly);
    void ShowRoundBounds();

    // The versions.
    TCustomFarePriceReductionHistory *VersionAt(int aIndex) const;
    void AddVersionEntry(TCustomFarePriceReductionHistory *aVersion);
    void RefreshVersionText(int aIndex);
    void StoreCurrentVersion();
    bool CheckVersionPeriods();
    void ShowVersion(int aIndex);
    void SetVersionControlsEditable(bool aHasVersion);
    void SelectRoundMethod(int aMethodId);
    void SelectDesignation(const TCustomFarePriceReductionHistory &aVersion);
    // The calendar prepared with the chosen designation and the version's dates.
    void cboxDesignationChange();
    void pcReductionChange();
};
