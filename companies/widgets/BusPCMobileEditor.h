#pragma once

// The editor of a registered device: its firm (the transport firms' pick list), serial or UUID,
// IMEI, MAC address, phone, description, the reported software version, its permission group, the
// web user's activation, period and e-mail, the device functions (its web user's privileges) and
// the reset of its PIN or password.
#include "ui/editors/BaseEditorFrame.h"
#include "ui/editors/ControlErrorFrame.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

// Refused in a serial number or UUID (the text lower-cased first): the space and the Polish letters.
bool BusPCSerialHasRefusedCharacter(const QString &aSerial);

class TframeBusPCMobile final : public TframeBaseEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeBusPCMobile)

public:
    // The company type of the firms a device is given to.
    static constexpr int DeviceCompanyType = 19;

    explicit TframeBusPCMobile(QWidget *aParent = nullptr);
    ~TframeBusPCMobile() override;

    void Clear() override;
    void GetValuesFromInterface(TDatabaseItem *DatabaseItem) override;
    bool Validate() override;
    TErrorFrameList &Errors() { return fErrors; }

    void btnCompanyClick();
    void btnPasswordResetClick();

protected:
    void DoPrepareInterface(TDatabaseItem *DatabaseItem, bool AReadOnly) override;

private:
    int fId = 0;
    int fHttpUserId = 0;
    int fCompanyID = 0;
    TErrorFrameList fErrors;

    QLineEdit *edCompany;
    QToolButton *btnCompany;
    QLineEdit *edUuid;
    QLineEdit *edImei;
    QLineEdit *edMacAddress;
    QLineEdit *edPhoneNumber;
    QPlainTextEdit *memDesc;
    QLineEdit *edProgVer;
    QComboBox *cbBusPCGroup;
    QCheckBox *cbActivated;
    QCheckBox *cbBlocked;
    QCheckBox *cbValidFrom;
    QDateEdit *dtpValidFrom;
    QCheckBox *cbValidTo;
    QDateEdit *dtpValidTo;
    QLineEdit *edMail;
    QLabel *lblFunctions;
    QListWidget *clistFunctions;
    QRadioButton *rbPIN;
    QRadioButton *rbPassword;
    QPushButton *btnPasswordReset;
};
