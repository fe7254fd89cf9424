#pragma once

// What the registration of a new device asks: serial number or UUID, IMEI, MAC address, phone,
// e-mail address and the PIN with its confirmation.
#include "ui/editors/BaseEditorFrame.h"
#include "ui/editors/ControlErrorFrame.h"

#include <QRegularExpression>

#include <functional>

class QLineEdit;

// The e-mail rule of the registration; an engine failure counts as a mismatch.
bool BusPCEmailMatches(const QString &aEmail);
// The PIN rule: four digits at the end, not four equal characters, not beginning with 19 or 20
// (anchored only at the end). nullopt when the pattern engine fails.
std::optional<bool> BusPCPinMatches(const QString &aPin);

class TframeBusPCMobileInsert final : public TframeBaseEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeBusPCMobileInsert)

public:
    explicit TframeBusPCMobileInsert(QWidget *aParent = nullptr);
    ~TframeBusPCMobileInsert() override;

    void Clear() override;
    void GetValuesFromInterface(TDatabaseItem *DatabaseItem) override;
    bool Validate() override;
    TErrorFrameList &Errors() { return fErrors; }
    // Registers the device once the form is valid, as the window's OK: the server's reason for a
    // refusal (shown, the form staying as filled), empty when the device was registered.
    using TRegistration = std::function<QString(TDatabaseItem &aDevice)>;
    void SetRegistration(TRegistration aRegistration) { FRegistration = std::move(aRegistration); }

protected:
    void DoPrepareInterface(TDatabaseItem *DatabaseItem, bool AReadOnly) override;

private:
    QLineEdit *edUuid;
    QLineEdit *edImei;
    QLineEdit *edMacAddress;
    QLineEdit *edPhoneNumber;
    QLineEdit *edMail;
    QLineEdit *edNewPass;
    QLineEdit *edConfPass;
    TErrorFrameList fErrors;
    TRegistration FRegistration;
};
