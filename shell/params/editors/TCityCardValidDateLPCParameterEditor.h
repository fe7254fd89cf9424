#pragma once

#include "platform/datetime/DateTime.h"
#include "shell/params/editors/TBaseParameterEditor.h"

#include <array>

class QCheckBox;
class QComboBox;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TDateTimePicker;
class TLPCCityCardValidDateParameters;

// The editor of set 306: how long a new card is valid (in general and for two chosen fare
// reductions), printing and hand-out, bar codes and duplicates, the photograph's proportions, the
// register's day filters and the reminder days before a card expires. The reductions come from
// the server's current list; the free bar codes are counted on the server while automatic bar
// codes are on. Reminder days that are not whole numbers separated by commas are refused.
class TframeCityCardValidDateLPCParameterEditor : public TframeTypedParameterEditor<TLPCCityCardValidDateParameters>
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeCityCardValidDateLPCParameterEditor)

public:
    explicit TframeCityCardValidDateLPCParameterEditor(QWidget *AOwner = nullptr);

    void PrepareGUI() override;
    // With invalid reminder days: the message, the field focused, nothing written.
    void GetValuesFromInterface() override;
    // The reminder days, refused as above, so that the wizard keeps the editor open.
    bool Validate() override;

private:
    // One validity rule: its three kinds, the end date and the months (and, for a reduction's
    // rule, the reduction it applies to).
    struct TValidity
    {
        QComboBox *Reduction = nullptr;
        QButtonGroup *DateType = nullptr;
        std::array<QRadioButton *, 3> DateTypes{};
        TDateTimePicker *ValidToDate = nullptr;
        QSpinBox *ValidPerMonth = nullptr;
    };

    QWidget *NewValidityPage(TValidity &AValidity, const QString &APrefix, int AReduction);
    QWidget *NewOptions();
    void LoadValidity(const TValidity &AValidity, int ADateType, TDateTime AValidTo, int AMonths);
    void FillReductions();
    void RefreshFreeCodeCount();
    void ApplyEnablingRules();
    bool CheckReminderDays();

    QTabWidget *pcValidDate;
    TValidity FDefault;
    std::array<TValidity, 2> FReductions;
    QCheckBox *chkSavePrintOut;
    QCheckBox *chkWaitOnPrint;
    QCheckBox *chkAutoBarCode;
    QLabel *lbBarcodeFreeCount;
    QButtonGroup *rdgAutoSendMailOnPrintCard;
    QComboBox *CB_MifareLayout;
    QSpinBox *seRatioWidth;
    QSpinBox *seRatioHeigth;
    QCheckBox *cbQRCode;
    QCheckBox *CheckBox1;
    QCheckBox *CheckBox2;
    QCheckBox *CheckBox3;
    QComboBox *cbxPrintCardConfirmation;
    QLineEdit *edCardExpireDaysReminder;
    QSpinBox *seNoDelivery;
    QSpinBox *seDaysNotifyEndValidityFarePriceReduction;
    QSpinBox *seDaysNotifyEndValidityCard;
    QCheckBox *ztmFormatCode;
    QCheckBox *ztmUpdateBarcode;
    QCheckBox *ztmUpdatePrintDesc;
};
