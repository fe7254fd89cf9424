/*
 * Runs one card print from start to finish: it picks the print helper that suits the request,
 * gathers everything the wizard needs into one input structure and runs the wizard over it. A
 * confirmation always uses one parameter class, while a card face takes its class from the
 * request's parameter id. Manager, helper and print-out type live on the stack of the call, so the
 * wizard works with plain pointers to them.
 */
#include "reports/widgets/CardPrintPanel.h"

#include "cards/model/EmCardXPassanger.h"
#include "core/lpc/LPCPrintConfirmationMobileAppParameters.h"
#include "core/lpc/LPCPrintMIFARE1Parameters.h"
#include "core/print/BasePrintManager.h"
#include "core/users/UserPrinters.h"
#include "core/users/Users.h"
#include "platform/exceptions/Exceptions.h"
#include "reports/model/ApplicationPrintOutTypeClassesAttachment.h"
#include "reports/model/LPCPrintConfirmationMobileAppHelper.h"
#include "reports/model/MIFARE1PrintHelper.h"
#include "reports/widgets/PrintVQWizardStep1.h"
#include "residents/widgets/cards/CardPrint.h"

#include <memory>

namespace {

// The privilege of the main window's "Parametry".
constexpr int ParametersPrivilegeTag = 1002;

// Gives back a factory rather than an object, so the helper can create the set itself. An id
// without a case of its own, such as 0 from text that toInt() cannot read, gets the MIFARE1 set.
TLPCParametersClass CardFaceSetClass(int aParameterId)
{
    switch (aParameterId) {
    case TLPCPrintMIFARE2Parameters::ID:
        return []() -> std::unique_ptr<TBaseLPCParameters> { return std::make_unique<TLPCPrintMIFARE2Parameters>(); };
    case TLPCPrintMIFARE3Parameters::ID:
        return []() -> std::unique_ptr<TBaseLPCParameters> { return std::make_unique<TLPCPrintMIFARE3Parameters>(); };
    case TLPCPrintMIFARE4Parameters::ID:
        return []() -> std::unique_ptr<TBaseLPCParameters> { return std::make_unique<TLPCPrintMIFARE4Parameters>(); };
    default:
        return []() -> std::unique_ptr<TBaseLPCParameters> { return std::make_unique<TLPCPrintMIFARE1Parameters>(); };
    }
}

} // namespace

bool MayEditCardPrintOptions()
{
    const TUser *user = CurrentTUser();
    return user && user->ActionEnabled(ParametersPrivilegeTag);
}

void PrintCardInPanel(const TCardPrintRequest &aRequest, const std::function<bool(int)> &aEditParameter)
{
    // Declared first so that it is destroyed last: the helper is built on the manager's report,
    // and the input below points to manager, helper and type.
    TBasePrintManager manager;
    std::unique_ptr<TBasePrintHelper> helper;
    if (aRequest.Kind == TCardPrintKind::Confirmation) {
        auto confirmation = std::make_unique<TLPCPrintConfirmationMobileAppHelper>(
            &manager.Report(), std::vector<TLPCParametersClass>{[]() -> std::unique_ptr<TBaseLPCParameters> {
                return std::make_unique<TLPCPrintConfirmationMobileAppParameters>();
            }});
        confirmation->APerson = aRequest.Person;
        confirmation->ACard = aRequest.Assignment->EMcard();
        confirmation->AEmCardXPassanger = aRequest.Assignment;
        helper = std::move(confirmation);
    } else {
        auto face = std::make_unique<TMIFARE1PrintHelper>(
            &manager.Report(), std::vector<TLPCParametersClass>{CardFaceSetClass(aRequest.ParameterId.toInt())});
        face->APerson = aRequest.Person;
        face->ACard = aRequest.Assignment->EMcard();
        face->AEmCardXPassanger = aRequest.Assignment;
        face->AFileAttachment = aRequest.Photo;
        helper = std::move(face);
    }
    std::unique_ptr<TApplicationPrintOutTypeAttachment> type = Create<TApplicationPrintOutTypeAttachment>();
    TPrintVQStepInput input;
    input.PrintOutTypeId = aRequest.PrintOutId.toInt();
    input.ParameterId = aRequest.ParameterId.toInt();
    const bool face = aRequest.Kind == TCardPrintKind::CardFace;
    // The back picture options count for a card face only; for a confirmation both stay false
    // whatever the request says.
    input.ShowBackPicture = face && aRequest.ShowBackPicture;
    input.PrintBackPicture = face && aRequest.PrintBackPicture;
    input.OldId = aRequest.OldId;
    input.PrintManager = &manager;
    input.PrintHelper = helper.get();
    input.Assignment = aRequest.Assignment;
    input.Person = aRequest.Person;
    input.ApplicationPrint = type.get();
    input.EditParameter = aEditParameter;
    // An empty callback gives false before the privilege is even looked up.
    input.MayEditOptions = aEditParameter && MayEditCardPrintOptions();
    input.Issued = aRequest.Issued;
    RunPrintVQWizard(input);
    ApplyUserPrinter(QString(), UserPrinters());
}
