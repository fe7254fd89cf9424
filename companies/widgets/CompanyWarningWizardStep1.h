#pragma once

#include "ui/wizard/TBaseWizardStep.h"

#include <memory>

class QComboBox;
class QLineEdit;
class QWidget;
class TCompanyWarning;
class TCompanyWarningFileAttachmentManager;
class TDateTimePicker;
class TframeFileAttachmentsEditor;

// The one step of the wizard that records a warning sent to a company: the reason, the day it was
// sent, remarks and the files that went with it.
class TframeCompanyWarningWizardStep1 final : public TframeBaseWizardStep
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeCompanyWarningWizardStep1)

public:
    static inline const QString ReasonErrorMessage = QStringLiteral("Powód wysłania|Należy wypełnić powód wysłania");

    explicit TframeCompanyWarningWizardStep1(QWidget *aParent = nullptr);
    ~TframeCompanyWarningWizardStep1() override;

    TCompanyWarning *CompanyWarning() const;

    void PrepareErrorList() override;
    void GetValuesFromInterface(TDatabaseItem *DatabaseItem) override;
    bool Validate() override;
    void PrepareGUIPropertiesMode() override;

protected:
    void DoPrepareInterface(TDatabaseItem *DatabaseItem, bool AReadOnly) override;

private:
    QComboBox *cbbCompanyWarningType;
    TDateTimePicker *dtpSentDate;
    QLineEdit *edtDescription;
    QWidget *pnlFileAttachments;
    TframeFileAttachmentsEditor *fAttachments = nullptr;
    std::unique_ptr<TCompanyWarningFileAttachmentManager> fManager;
};
