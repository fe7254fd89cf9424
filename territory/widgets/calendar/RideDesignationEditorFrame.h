#pragma once

#include "platform/variant/Variant.h"
#include "ui/editors/BaseEditorFrame.h"
#include "ui/editors/ControlErrorFrame.h"

#include <QDate>

#include <memory>
#include <utility>
#include <vector>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class TframeCalendar;
class TframeRideDesignationPeriodCalendarEditor;
class TRideDesignation;
class TRideDesignationCode;

// The editor of one ride designation: its tag, names and company, the versions of its day rules
// (each state a row of three radio buttons: runs, says nothing, does not run), its periods painted
// on a calendar, and a preview month of the days it runs on. The preview needs the server to
// compute the days, so a copy of the designation as it stands in the editor is stored there
// under a free tag and without a company (company -1, out of every list) while the preview
// shows, and deleted when the preview is left, after the window's OK and when the frame goes.
class TframeRideDesignation : public TframeBaseEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeRideDesignation)

public:
    // The day-state rows: the panel's Tag, its caption and the code state it shows.
    struct TStatePanel
    {
        int Tag;
        const char *Caption;
        int State;     // TRideDesignationCode::TVariantIndex
        bool Holidays; // on the "Święta" tab
    };
    static const std::vector<TStatePanel> &StatePanels();
    static const QString ReadOnlyMessage;
    static const QString GeneralTagWarning;

    explicit TframeRideDesignation(QWidget *aParent = nullptr);
    ~TframeRideDesignation() override;

    void Clear() override;
    void GetValuesFromInterface(TDatabaseItem *ADatabaseItem) override;
    bool Validate() override;
    void LoadCode(const TRideDesignationCode &aCode);
    // Deletes a stored preview copy and tells the server the designation's rides changed.
    void AfterSave();

    // The panel of that Tag's checked button: +1 runs, +2 says nothing, +3 does not run.
    Variant PanelState(int aTag) const;
    void SetPanelState(int aTag, const Variant &aValue);
    QRadioButton *PanelButton(int aTag, int aOffset) const;

    // The dates a new version after the selected one may take (first, last).
    std::pair<QDate, QDate> AddVersionRange() const;
    // Adds a version valid from aDate after the selected one, the shown states copied.
    void AddVersion(const QDate &aDate);
    // The selected version gets aDate.
    void ChangeVersionDate(const QDate &aDate);
    void DeleteVersion();
    // Asks the "Company" pick list.
    void ChooseCompany();
    void ClearCompany();
    void ClearAllPeriods();
    // The preview tab shown or left.
    void ShowPreview();
    void LeavePreview();

    int CompanyId() const { return fCompanyId; }
    // The stored preview copy's id, 0 when none.
    int PreviewId() const;
    TframeCalendar *CalendarFrame() const { return frameCalendar; }
    TframeRideDesignationPeriodCalendarEditor *PeriodsFrame() const { return framePeriods; }
    const TErrorFrameList &Errors() const { return fErrors; }

protected:
    void DoPrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly) override;

private:
    void BuildLayout();
    QWidget *BuildStatePanel(const TStatePanel &aPanel, QWidget *aParent);
    void StoreShown(TRideDesignationCode &aCode) const;
    // Steps of GetValuesFromInterface that a preview copy goes through too.
    void ApplyValues(TRideDesignation &aDesignation);
    void cbValidFromChange();
    void UpdateVersionControls();
    void UpdateIncludeSchool();
    void SetColumnCaptions(bool aValidity);
    void DeletePreview();
    void btnAddClick();
    void btnEditClick();
    int ProvinceForPreview() const;
    TRideDesignation *Designation() const;

    QLabel *lbTag = nullptr;
    QLabel *lbShortName = nullptr;
    QLabel *lbCompany = nullptr;
    QLineEdit *edTag = nullptr;
    QLineEdit *edShortName = nullptr;
    QPlainTextEdit *edLongName = nullptr;
    QLineEdit *edCompany = nullptr;
    QToolButton *btnChoiceCompany = nullptr;
    QToolButton *btnClearCompany = nullptr;
    QTabWidget *pctrlCode = nullptr;
    QWidget *tsCode = nullptr;
    QWidget *tsPeriodsCalendar = nullptr;
    QWidget *tsheetPreview = nullptr;
    QComboBox *cbValidFrom = nullptr;
    QToolButton *btnEdit = nullptr;
    QToolButton *btnAdd = nullptr;
    QToolButton *btnDel = nullptr;
    TDateTimePicker *dtpValidFrom = nullptr;
    QLabel *lbValidTo = nullptr;
    QTabWidget *pcCode = nullptr;
    QRadioButton *rbIncludeSchoolTrue = nullptr;
    QRadioButton *rbIncludeSchoolFalse = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *btnClearAllPeriods = nullptr;
    std::vector<QLabel *> FRunsHeaders;
    std::vector<QLabel *> FNotRunsHeaders;
    std::vector<std::pair<int, QButtonGroup *>> FGroups;

    TErrorFrameList fErrors;
    bool FWasChanged = false;
    int FItemId = 0;
    int fCompanyId = 0;
    int fLastCodeIndex = -1;
    int FDesignationType = 1;
    int fLastId = 0;
    bool FLoading = false;
    // The editable copies of the versions, one per entry of cbValidFrom, newest first.
    std::vector<std::unique_ptr<TRideDesignationCode>> FCodeCopies;
    std::unique_ptr<TRideDesignation> FTempDesignation;
    TframeCalendar *frameCalendar = nullptr;
    TframeRideDesignationPeriodCalendarEditor *framePeriods = nullptr;
};
