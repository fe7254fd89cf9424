#include "shell/Composition.h"

#include "cards/model/FarePriceReduction.h"
#include "cards/model/FarePriceReductionNumbering.h"
#include "cards/widgets/AssignReductionsWizard.h"
#include "cards/widgets/DBClassesEmCardsHelper.h"
#include "cards/widgets/DBClassesEmCardXPassangerHelper.h"
#include "cards/widgets/DBClassesFarePriceReductionHelper.h"
#include "companies/widgets/RegisterCompanies.h"
#include "core/app/Globals.h"
#include "core/app/ProgramSeams.h"
#include "core/attachments/FileAttachmentClasses.h"
#include "core/objects/BasicClasses.h"
#include "core/dictionaries/BasicParam.h"
#include "core/lpc/LPCParameterClasses.h"
#include "companies/model/BusPC.h"
#include "companies/model/Companies.h"
#include "residents/model/DriverTypeXDriverDoc.h"
#include "core/objects/GeoPoint.h"
#include "territory/model/MapSettings.h"
#include "territory/model/TerritorialDivision.h"
#include "core/users/HTTPUser.h"
#include "core/users/Session.h"
#include "core/users/UserPrinters.h"
#include "core/users/Users.h"
#include "core/util/UserMessages.h"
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
#include "shell/update/ApplicationInfoClasses.h"
#include "shell/users/UserAdministration.h"
#include "territory/widgets/BusStopFeeButtons.h"
#include "ui/attachments/HTTPFileTransferForm.h"
#include "ui/browser/EditorBrowserFactory.h"
#include "ui/dictionaries/TBasicParamEditorFrame.h"
#include "ui/widgets/ScreenRegistry.h"

void RegisterProgramClasses()
{
    RegisterBasicClasses();
    RegisterGeoPoint();
    RegisterCompaniesClasses();
    RegisterBusPCClasses();
    RegisterPersonClasses();
    RegisterTerritorialDivisionClasses();
    RegisterDriverTypeXDriverDocClasses();
    RegisterBasicParamClasses();
    RegisterLPCParameterClasses();
    RegisterUsersClasses();
    RegisterSessionClasses();
    RegisterHTTPUserClasses();
    RegisterApplicationPrintOutTypeClasses();
    RegisterHTMLTemplateClasses();
    RegisterReportResultClasses();
    RegisterApplicationInfoClasses();
    RegisterParameterEditors();
    RegisterFileAttachmentClasses();
    RegisterFarePriceReductionNumberingClasses();
    RegisterFarePriceReductionClasses();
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

TSeamGuards ComposeProgram(TProgramParts aParts)
{
    RegisterProgramClasses();
    TSeamGuards seams;
    seams.Install(&SetUserMessages, aParts.Messages);
    InstallCoreSeams(seams);
    InstallServerSeams(seams, std::move(aParts.LogoutUser));
    InstallTrustedCAFile(seams);
    RegisterProgramScreens();
    // PC/SC is bound by the first screen that reads cards (WinSCard()), on the main thread as
    // every such screen is made there; without pcsc-lite those screens list no readers.
    // Beside "NoChromiumOnStart.ini" the editor windows get no browser at all; otherwise their map
    // views run on the program's engine, which starts with the first of them. A map window shows
    // its map when the map page's own server answers: the office may have no internet at all.
    if (!NoChromiumOnStart())
        seams.Install(&SetEditorBrowserFactory,
                      seams.Keep(NewEditorBrowserFactory([]() { return ReadMapSettings().MapPageAnswers(); })));
    // The attachment transfer's window after each log-on, and the desktop's handler for the files.
    seams.Install(&SetHttpFileTransferHandlers, HttpFileTransferWindowHandlers());
    seams.Install(&SetAttachmentOpener, TAttachmentOpener(OpenWithDesktopHandler));
    // The printers the printer choice lists and the printouts select: the system's CUPS queues.
    seams.Install(&SetUserPrinters, std::make_shared<TSystemPrinters>());
    // A card print goes ahead only with a printer and its stored layout, asked before anything is
    // written.
    seams.Install(&SetCardPrintCheck, TCardPrintCheck(CheckCardPrint));
    seams.Install(&SetCardPrinter, TCardPrinter([](const TCardPrintRequest &aRequest) {
        PrintCardInPanel(aRequest, [](int aId) { return EditLPCParameter(aId); });
    }));
    // A report's parameters are set in the report configuration step, beside its generated reports.
    TBasePrintHelper::SetParametersWizard(ExecuteReportConfigurationWizard);
    // The person editor's send-message button opens the send-message window.
    seams.Install(&SetSendMessageToCitizen, TSendMessageToCitizen(ShowSendMessageToCitizen));
    // That window sends e-mails and SMS made from the message templates.
    seams.Install(&SetCitizenSendInfoFrameFactory,
                  TCitizenSendInfoFrameFactory([] { return new TframeCitizenSendInfoByEMail; }));
    // Left as they start until the subsystems that answer them exist: the main window's actions
    // and the HTTP log sink; the clock and the locale are the system's.
    return seams;
}
