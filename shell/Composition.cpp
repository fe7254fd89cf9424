#include "shell/Composition.h"

#include "cards/model/FarePriceReduction.h"
#include "cards/model/FarePriceReductionNumbering.h"
#include "cards/widgets/AssignReductionsWizard.h"
#include "cards/widgets/DBClassesEmCardsHelper.h"
#include "cards/widgets/DBClassesEmCardXPassangerHelper.h"
#include "cards/widgets/DBClassesFarePriceReductionHelper.h"
#include "companies/widgets/RegisterCompanies.h"
#include "core/app/Globals.h"
#include "companies/model/BusPC.h"
#include "companies/model/Companies.h"
#include "residents/model/DriverTypeXDriverDoc.h"
#include "territory/model/MapSettings.h"
#include "territory/model/TerritorialDivision.h"
#include "core/users/UserPrinters.h"
#include "core/print/BasePrintHelper.h"
#include "reports/model/ApplicationPrintOutTypeClassesAttachment.h"
#include "reports/model/HTMLTemplates.h"
#include "reports/model/ReportResultClasses.h"
#include "reports/widgets/CardPrintCheck.h"
#include "reports/widgets/CardPrintPanel.h"
#include "reports/widgets/CitizenSendInfoByEMail.h"
#include "reports/widgets/ReportsPage.h"
#include "residents/model/Person.h"
#include "residents/widgets/ApplicationDiffWizardSummary.h"
#include "residents/widgets/cards/CardPrint.h"
#include "residents/widgets/desk/CitizenCardFrame.h"
#include "residents/widgets/documents/PersonDocumentDialogs.h"
#include "residents/widgets/editor/DBClassesPersonHelper.h"
#include "residents/widgets/editor/PersonEditorWindow.h"
#include "residents/widgets/groups/PersonGroupsScreens.h"
#include "residents/widgets/reductions/DBClassesPersonReductionHelper.h"
#include "residents/widgets/templates/DBClassesPersonDocumentReportTemplatesHelper.h"
#include "shell/params/editors/EditLPCParameter.h"
#include "shell/params/editors/ParameterEditors.h"
#include "shell/params/editors/ReportConfigurationWizardStep1.h"
#include "shell/params/editors/SystemPrinters.h"
#include "shell/settings/SettingsViews.h"
#include "shell/users/UserAdministration.h"
#include "territory/widgets/BusStopFeeButtons.h"
#include "ui/browser/EditorBrowserFactory.h"
#include "ui/dictionaries/TBasicParamEditorFrame.h"
#include "ui/export/PrintPreview.h"
#include "ui/widgets/ScreenRegistry.h"

namespace {

// The domains' classes, which only the screens use.
void RegisterScreenClasses()
{
    RegisterCompaniesClasses();
    RegisterBusPCClasses();
    RegisterPersonClasses();
    RegisterTerritorialDivisionClasses();
    RegisterDriverTypeXDriverDocClasses();
    RegisterApplicationPrintOutTypeClasses();
    RegisterHTMLTemplateClasses();
    RegisterReportResultClasses();
    RegisterParameterEditors();
    RegisterFarePriceReductionNumberingClasses();
    RegisterFarePriceReductionClasses();
}

} // namespace

void RegisterProgramClasses()
{
    RegisterStartClasses();
    RegisterScreenClasses();
}

void RegisterProgramScreens()
{
    TScreenRegistry screens = Screens();
    RegisterSettingsViews(screens);
    RegisterUserScreens(screens);
    RegisterDictionaryScreens(screens);
    RegisterTerritory(screens);
    RegisterCompanies(screens);
    RegisterReports(screens);
    RegisterPersonEditor(screens);
    RegisterApplicationDiffSummary(screens);
    RegisterPersonGroupScreens(screens);
    RegisterPersonReductionScreens(screens);
    RegisterPersonDocumentScreens(screens);
    RegisterPersonDocumentReportTemplateScreens(screens);
    RegisterDeskPage(screens);
    RegisterCardEditors(screens);
    RegisterEmCardXPassangerScreens(screens);
    RegisterAssignReductionsWizard(screens);
    RegisterFarePriceReductionEditors(screens);
}

void ComposeScreens(TSeamGuards &aSeams)
{
    RegisterScreenClasses();
    RegisterProgramScreens();
    // PC/SC is bound by the first screen that reads cards (WinSCard()), on the main thread as
    // every such screen is made there; without pcsc-lite those screens list no readers.
    // Beside "NoChromiumOnStart.ini" the editor windows get no browser at all; otherwise their map
    // views run on the program's engine, which starts with the first of them. A map window shows
    // its map when the map page's own server answers: the office may have no internet at all.
    if (!NoChromiumOnStart())
        aSeams.Install(&SetEditorBrowserFactory,
                       aSeams.Keep(NewEditorBrowserFactory([]() { return ReadMapSettings().MapPageAnswers(); })));
    // The lists' print buttons show their printout in the print preview.
    aSeams.Install(&SetListPrintShower, TListPrintShower(ShowTableReportPreview));
    // The printers the printer choice lists and the printouts select: the system's CUPS queues.
    aSeams.Install(&SetUserPrinters, std::make_shared<TSystemPrinters>());
    // A card print goes ahead only with a printer and its stored layout, asked before anything is
    // written.
    aSeams.Install(&SetCardPrintCheck, TCardPrintCheck(CheckCardPrint));
    aSeams.Install(&SetCardPrinter, TCardPrinter([](const TCardPrintRequest &aRequest) {
        PrintCardInPanel(aRequest, [](int aId) { return EditLPCParameter(aId); });
    }));
    // A report's parameters are set in the report configuration step, beside its generated reports.
    TBasePrintHelper::SetParametersWizard(ExecuteReportConfigurationWizard);
    // The person editor's send-message button opens the send-message window.
    aSeams.Install(&SetSendMessageToCitizen, TSendMessageToCitizen(ShowSendMessageToCitizen));
    // That window sends e-mails and SMS made from the message templates.
    aSeams.Install(&SetCitizenSendInfoFrameFactory,
                   TCitizenSendInfoFrameFactory([] { return new TframeCitizenSendInfoByEMail; }));
}

TSeamGuards ComposeProgram(TProgramParts aParts)
{
    TSeamGuards seams = ComposeStart(std::move(aParts));
    ComposeScreens(seams);
    return seams;
}
