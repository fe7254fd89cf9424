/*
 * Shows a company warning for editing and writes the entries back into it. DoPrepareInterface
 * loads the reasons, fills the controls from the warning and builds the attachment editor on a
 * manager made for that warning; GetValuesFromInterface later copies the controls into the item it
 * is given. The combo box's objects and the attachment editor are released by hand, both when the
 * step is prepared again and in the destructor.
 */
#include "companies/widgets/CompanyWarningWizardStep1.h"

#include "companies/model/CompanyEntries.h"
#include "platform/strings/StringList.h"
#include "reports/model/DBDictionaryClasses.h"
#include "ui/attachments/FileAttachmentsFrameEditor.h"
#include "ui/editors/ControlsHelper.h"
#include "ui/widgets/DateTimePicker.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

TframeCompanyWarningWizardStep1::TframeCompanyWarningWizardStep1(QWidget *aParent)
    : TframeBaseWizardStep(aParent), cbbCompanyWarningType(new QComboBox), dtpSentDate(new TDateTimePicker),
      edtDescription(new QLineEdit), pnlFileAttachments(new QWidget)
{
    setObjectName(QStringLiteral("frameCompanyWarningWizardStep1"));
    cbbCompanyWarningType->setObjectName(QStringLiteral("cbbCompanyWarningType"));
    dtpSentDate->setObjectName(QStringLiteral("dtpSentDate"));
    edtDescription->setObjectName(QStringLiteral("edtDescription"));
    pnlFileAttachments->setObjectName(QStringLiteral("pnlFileAttachments"));
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Powód wysłania:")), 0, 0);
    grid->addWidget(cbbCompanyWarningType, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Data wysłania:")), 1, 0);
    grid->addWidget(dtpSentDate, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Uwagi:")), 2, 0);
    grid->addWidget(edtDescription, 2, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(grid);
    layout->addWidget(pnlFileAttachments, 1);
    // DoPrepareInterface adds the attachment editor through this layout, so the panel needs it
    // from the start.
    auto *panel = new QVBoxLayout(pnlFileAttachments);
    panel->setContentsMargins(0, 0, 0, 0);
    PrepareErrorList();
}

TframeCompanyWarningWizardStep1::~TframeCompanyWarningWizardStep1()
{
    // The editor holds a plain pointer to fManager. Left to Qt's child cleanup, it would be
    // deleted in the base destructor, after the manager member is already gone.
    delete fAttachments;
    // Keeps the combo box from signalling while its objects are freed during destruction.
    const QSignalBlocker quiet(cbbCompanyWarningType);
    ComboBoxFreeObjects(cbbCompanyWarningType);
}

// Null when the step has no item or one of another type; callers check for that.
TCompanyWarning *TframeCompanyWarningWizardStep1::CompanyWarning() const
{
    return dynamic_cast<TCompanyWarning *>(DatabaseItem());
}

void TframeCompanyWarningWizardStep1::PrepareErrorList()
{
    Errors().Clear();
    Errors().Add(cbbCompanyWarningType, ReasonErrorMessage);
}

void TframeCompanyWarningWizardStep1::DoPrepareInterface(TDatabaseItem *DatabaseItem, bool AReadOnly)
{
    TframeBaseWizardStep::DoPrepareInterface(DatabaseItem, AReadOnly);
    SetDatabaseItem(DatabaseItem);
    const TFillingControls filling(*this);
    // The step may be prepared more than once, so the clones from the previous run are freed
    // before the list is filled again.
    ComboBoxFreeObjects(cbbCompanyWarningType);
    TStringList reasons(true);
    TDBDictionaryActions::GetDictionaryList(QStringLiteral("ADMIN_CompanyWarningType_GetAll"), reasons, dmMain(),
                                            QString(), false);
    for (int ix = 0; ix < reasons.Count(); ++ix)
        if (const auto *entry = dynamic_cast<const TDatabaseItem *>(reasons.Objects(ix)))
            AddItemWithObject(cbbCompanyWarningType, reasons[ix], entry->Clone());
    TCompanyWarning *warning = CompanyWarning();
    if (!warning)
        return;
    // A warning without a sent date is offered today's date, which GetValuesFromInterface stores
    // even if the user leaves it alone.
    dtpSentDate->SetDateTime(warning->SentDate().IsZero() ? Date() : warning->SentDate());
    edtDescription->setText(warning->Description());
    cbbCompanyWarningType->setCurrentIndex(
        IndexOfDatabaseItemId(cbbCompanyWarningType, warning->CompanyWarningType()->Id()));
    // The old editor goes before its manager is replaced on the next line, as it still points at
    // that manager.
    delete fAttachments;
    fManager = std::make_unique<TCompanyWarningFileAttachmentManager>(warning);
    fAttachments = new TframeFileAttachmentsEditor(pnlFileAttachments);
    pnlFileAttachments->layout()->addWidget(fAttachments);
    fAttachments->SetFileAttachmentManager(fManager.get());
    fAttachments->SetReadOnly(AReadOnly);
    fAttachments->SetEditorHeight(pnlFileAttachments->height());
    // Called last, once the manager, the read-only state and the height are set.
    fAttachments->Initialize();
}

void TframeCompanyWarningWizardStep1::GetValuesFromInterface(TDatabaseItem *DatabaseItem)
{
    TframeBaseWizardStep::GetValuesFromInterface(DatabaseItem);
    auto *warning = dynamic_cast<TCompanyWarning *>(DatabaseItem);
    if (!warning)
        return;
    warning->SetSentDate(dtpSentDate->DateTime());
    // The chosen id is kept in two places, the nested type object and CompanyWarningType_ID, and
    // both must be set together.
    warning->CompanyWarningType()->SetId(GetSelectedItemId(cbbCompanyWarningType));
    warning->SetCompanyWarningType_ID(warning->CompanyWarningType()->Id());
    warning->SetDescription(edtDescription->text());
}

bool TframeCompanyWarningWizardStep1::Validate()
{
    // Id 0 means no reason is chosen. The mark is set or cleared before the base class gives the
    // result; date and remarks are not checked here.
    Errors().SetFrameVisible(cbbCompanyWarningType, GetSelectedItemId(cbbCompanyWarningType) == 0);
    return TframeBaseWizardStep::Validate();
}

void TframeCompanyWarningWizardStep1::PrepareGUIPropertiesMode()
{
    // The casts give the list one element type. The attachment editor is not in it, as it gets its
    // read-only state in DoPrepareInterface.
    for (QWidget *control : {static_cast<QWidget *>(dtpSentDate), static_cast<QWidget *>(edtDescription),
                             static_cast<QWidget *>(cbbCompanyWarningType)})
        SetControlReadOnly(control, true);
}
