/*
 * Opens the windows of companies, their documents and their warnings, and supplies the names of
 * company types. The registry's entries pass the item to thin functions that choose the kind of
 * window and call one of three shared routines. The company routine always works on a copy and
 * assigns it back after a confirmed edit or insertion. The document routine copies only for
 * inserting and showing, and the warning routine runs a one-step wizard on the caller's warning.
 * The options arrive as one positional list, from which the editor routines take the save flag and
 * pass the rest on to the frame.
 */
#include "companies/widgets/DBClassesCompanyHelper.h"

#include "companies/model/Companies.h"
#include "companies/model/CompanyEntries.h"
#include "companies/model/DBClassesCompanies.h"
#include "companies/widgets/CompanyDocumentEditorFrame.h"
#include "companies/widgets/CompanyWarningWizardStep1.h"
#include "companies/widgets/EditorCompanyFrame.h"
#include "core/app/MainDM.h"
#include "core/util/UserMessages.h"
#include "core/widgets/VQFormUtils.h"
#include "platform/dataset/DataSet.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/lists/HistoryView.h"
#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/ScreenRegistry.h"
#include "ui/wizard/FramesHelpers.h"

namespace {

// Chooses the caption, the read-only state and the copying rules of the company and document
// windows.
enum class TCompanyWindow
{
    Edit,
    Insert,
    Show
};

QString CompanyWindowCaption(TCompanyWindow aKind)
{
    switch (aKind) {
    case TCompanyWindow::Edit:
        return QStringLiteral("Edycja...");
    case TCompanyWindow::Insert:
        return QStringLiteral("Dodanie...");
    case TCompanyWindow::Show:
        // Show leaves the switch and shares the final return, which also covers a value outside
        // the enumeration.
        break;
    }
    return QStringLiteral("Właściwości...");
}

// An empty list means False, so a caller that passes no options does not ask for saving.
bool SaveFlag(const TVariantArray &AParams)
{
    return !AParams.empty() && AParams.front().AsBoolean();
}

// Copies up to aCount options starting at aFirst and stops early when the list is shorter. From
// four options, first 1 and count 3 give options 1, 2 and 3, renumbered from 0; from a single
// option the result is empty.
TVariantArray ParamsFrom(const TVariantArray &AParams, std::size_t aFirst, std::size_t aCount)
{
    TVariantArray rest;
    for (std::size_t ix = aFirst; ix < AParams.size() && rest.size() < aCount; ++ix)
        rest.push_back(AParams[ix]);
    return rest;
}

// Refreshes the managers that have a positive Id; the others are left as they are, having no Id to
// read by. The results are ignored, so a failed read does not keep the window from opening.
void ReadManagersAgain(TCustomCompany &aCompany)
{
    for (TDatabaseItem *manager : *aCompany.CompanyManagers())
        if (manager->Id() > 0)
            (void)manager->ReadFromDatabase(manager->Id());
}

void ShowCompanyWriteError(QObject *, TDatabaseItem *aItem)
{
    // A null item, or actions of another class, leave the reason empty, and the general message is
    // shown instead.
    const auto *actions = dynamic_cast<const TDBCompany *>(aItem ? aItem->DBActions() : nullptr);
    const QString reason = actions ? actions->LastWriteError() : QString();
    UserMessages().ShowError(reason.isEmpty() ? QStringLiteral("Nieudana próba zapisu!") : reason);
}

// Returns True only when an edit or insertion was confirmed and aCompany has taken over the copy.
// The copy is declared before the window, so it is destroyed after it and stays valid for as long
// as the window may use it.
bool OpenCompanyWindow(TCustomCompany &aCompany, TCompanyWindow aKind, const TVariantArray &AParams, int ATop,
                       int ALeft)
{
    TdmMain *module = aCompany.dmMain() ? aCompany.dmMain() : GlobaldmMain();
    std::unique_ptr<TCustomCompany> copy;
    // The copy must be of the matching class for the window to treat it alike: a TGovOffice gets
    // its own kind, and every other company is copied into a TCompany.
    if (dynamic_cast<const TGovOffice *>(&aCompany))
        copy = Create<TGovOffice>(module);
    else
        copy = Create<TCompany>(module);
    copy->Assign(&aCompany);
    const auto window = std::make_unique<TfrmBaseEditor>();
    {
        const TBusyCursor busy;
        auto *frame = new TframeEditorCompany;
        frame->SetdmMain(module);
        window->SetFrame(frame);
        // An insertion saves whatever the flag says, but the modal style below follows the flag
        // alone. Inserting with no options therefore both saves and uses the old style, while
        // editing with no options uses the old style without saving.
        window->SaveToDatabase = aKind == TCompanyWindow::Insert || SaveFlag(AParams);
        // A refused save keeps the window open with the clerk's changes and says why.
        window->OnDatabaseItemWriteError = ShowCompanyWriteError;
        window->ShowModalOldStyle = !SaveFlag(AParams);
        window->MainFormDock = true;
        window->SetCaption(CompanyWindowCaption(aKind));
        if (aKind != TCompanyWindow::Insert) {
            // Hierarchies 2, 3 and 5 are titled by their own name, all others by the company type:
            // hierarchy 1 with type 2 gives "Przedsiębiorca". An insertion skips this block, so it
            // gets no title here and reads no managers.
            const int hierarchy = copy->CompanyHierarchy()->Id();
            window->SetTitle(hierarchy == 2 || hierarchy == 3 || hierarchy == 5
                                 ? copy->CompanyHierarchy()->Name()
                                 : CompanyTypeName(copy->CompanyType()->Id()));
            // Done on the copy before Initialize, so the window starts with the managers as they
            // were just read.
            ReadManagersAgain(*copy);
        }
        CentreOnScreen(*window);
        PositionForm(window.get(), ATop, ALeft);
        if (aKind == TCompanyWindow::Show) {
            // For showing, the second option is the list's data set; when it is missing or of
            // another class the window opens without one.
            TClientDataSet *grid =
                AParams.size() >= 2 ? dynamic_cast<TClientDataSet *>(AParams[1].AsObject()) : nullptr;
            window->Initialize(copy.get(), true, {}, grid);
            window->Maximize();
        } else {
            // The frame sees the caller's second option as its first, because the save flag has
            // been used up here.
            window->Initialize(copy.get(), false, ParamsFrom(AParams, 1, 1));
        }
    }
    const bool ok = window->ShowModal() == mrOk;
    // Only what the user confirmed reaches the caller's company.
    if (!ok || aKind == TCompanyWindow::Show)
        return false;
    aCompany.Assign(copy.get());
    // Assigning keeps a logo the copy lacks; a logo deleted in the window goes here too.
    aCompany.SetLogo(copy->Logo());
    return true;
}

// Returns True when an edit or insertion ended with mrOk. Unlike a company, an edited document is
// not copied: the window works on the caller's object, so nothing is assigned back.
bool OpenCompanyDocumentWindow(TCompanyDocument &aDocument, TCompanyWindow aKind, const TVariantArray &AParams,
                               int ATop, int ALeft)
{
    std::unique_ptr<TCompanyDocument> copy;
    TCompanyDocument *edited = &aDocument;
    if (aKind != TCompanyWindow::Edit) {
        // The copy gets the same owner as the caller's document. It is declared before the window
        // and so outlives it.
        copy = Create<TCompanyDocument>(aDocument.Owner());
        copy->Assign(&aDocument);
        edited = copy.get();
    }
    const auto window = std::make_unique<TfrmBaseEditor>();
    {
        const TBusyCursor busy;
        auto *frame = new TframeCompanyDocument;
        frame->SetdmMain(aDocument.dmMain() ? aDocument.dmMain() : GlobaldmMain());
        window->SetFrame(frame);
        window->resize(420, 500);
        window->SaveToDatabase = SaveFlag(AParams);
        window->ShowModalOldStyle = !SaveFlag(AParams);
        // A missing third option becomes -1, which sets no title, as does any value other than 0
        // and 1.
        const int kind = AParams.size() > 2 ? AParams[2].AsInteger() : -1;
        if (kind == 0)
            window->SetTitle(QStringLiteral("Dokument"));
        else if (kind == 1)
            window->SetTitle(QStringLiteral("Kategoria"));
        window->SetCaption(CompanyWindowCaption(aKind));
        CentreOnScreen(*window);
        PositionForm(window.get(), ATop, ALeft);
        // The save flag is dropped, so the frame finds the document manager at 0, the kind at 1
        // and the company's type id at 2.
        window->Initialize(edited, aKind == TCompanyWindow::Show, ParamsFrom(AParams, 1, 3));
    }
    if (window->ShowModal() != mrOk || aKind == TCompanyWindow::Show)
        return false;
    // Only an insertion has confirmed values in a separate copy; an edit has already changed
    // aDocument itself.
    if (aKind == TCompanyWindow::Insert) {
        aDocument.Clear();
        aDocument.Assign(copy.get());
    }
    return true;
}

// The wizard works on aWarning directly, without a copy. Showing properties switches its saving
// off, while editing and inserting both save; the output parameters are required by the call but
// not read afterwards.
bool RunCompanyWarningWizard(TCompanyWarning &aWarning, TWizardEditorMode aMode, const TVariantArray &AParams)
{
    TWizardOptions options;
    options.ItemClass = &TCompanyWarning::StaticClass();
    options.Steps = {WizardStepClass<TframeCompanyWarningWizardStep1>()};
    options.MainFormDock = false;
    options.EditorMode = aMode;
    options.Params = AParams;
    options.SaveWizardAction = aMode == wezProperties ? swaNotSave : swaSave;
    options.ShowModalOldStyle = false;
    TOutputWizardParams output;
    return ShowWizard(&aWarning, options, output);
}

} // namespace

// The numbering has gaps: 16 and 18 give an empty name, as does anything outside 1 to 19.
// OpenCompanyWindow uses the result as its title, so such a type leaves the title empty.
QString CompanyTypeName(int aType)
{
    switch (aType) {
    case 1:
        return QStringLiteral("Zarządcy przystanków");
    case 2:
        return QStringLiteral("Przedsiębiorca");
    case 3:
        return QStringLiteral("Zleceniodawca przewozów");
    case 4:
        return QStringLiteral("Firma kontrolerska");
    case 5:
        return QStringLiteral("Urzędy Marszałkowskie");
    case 6:
        return QStringLiteral("Starostwa Powiatowe");
    case 7:
        return QStringLiteral("Urzędy Gminne");
    case 8:
        return QStringLiteral("Powiaty Grodzkie");
    case 9:
        return QStringLiteral("Urzędy Miejskie");
    case 10:
        return QStringLiteral("OSK");
    case 11:
        return QStringLiteral("Stacje kontroli pojazdów");
    case 12:
        return QStringLiteral("Parkingi");
    case 13:
        return QStringLiteral("Ośrodki rehabilitacji");
    case 14:
        return QStringLiteral("Inne jednostki");
    case 15:
        return QStringLiteral("WORD-y");
    case 17:
        return QStringLiteral("Firmy holujące");
    case 19:
        return QStringLiteral("Firma");
    default:
        return {};
    }
}

namespace DBClassesCompanyHelper {

bool EditCompany(TCustomCompany &aCompany, const TVariantArray &AParams, int ATop, int ALeft)
{
    return OpenCompanyWindow(aCompany, TCompanyWindow::Edit, AParams, ATop, ALeft);
}

bool InsertCompany(TCustomCompany &aCompany, const TVariantArray &AParams, int ATop, int ALeft)
{
    return OpenCompanyWindow(aCompany, TCompanyWindow::Insert, AParams, ATop, ALeft);
}

// The result is dropped because showing always returns False and never changes aCompany.
void ShowCompanyProperty(TCustomCompany &aCompany, const TVariantArray &AParams, int ATop, int ALeft)
{
    (void)OpenCompanyWindow(aCompany, TCompanyWindow::Show, AParams, ATop, ALeft);
}

void ShowCompanyHistoryFor(TCustomCompany &aCompany, const TVariantArray &AParams)
{
    // The name for the history's heading comes from the item read here; when none was read or it
    // is not a company, the name held by aCompany is used.
    const std::unique_ptr<TDatabaseItem> read = ReadHistoryItem(aCompany);
    const auto *company = dynamic_cast<const TCustomCompany *>(read.get());
    (void)ShowHistory(aCompany, company ? company->Name() : aCompany.Name(), AParams);
}

bool EditCompanyDocument(TCompanyDocument &aDocument, const TVariantArray &AParams, int ATop, int ALeft)
{
    return OpenCompanyDocumentWindow(aDocument, TCompanyWindow::Edit, AParams, ATop, ALeft);
}

bool InsertCompanyDocument(TCompanyDocument &aDocument, const TVariantArray &AParams, int ATop, int ALeft)
{
    return OpenCompanyDocumentWindow(aDocument, TCompanyWindow::Insert, AParams, ATop, ALeft);
}

void ShowCompanyDocumentProperty(TCompanyDocument &aDocument, const TVariantArray &AParams, int ATop, int ALeft)
{
    (void)OpenCompanyDocumentWindow(aDocument, TCompanyWindow::Show, AParams, ATop, ALeft);
}

// The warning functions take no position, since the wizard's options are given none.
bool EditCompanyWarning(TCompanyWarning &aWarning, const TVariantArray &AParams)
{
    return RunCompanyWarningWizard(aWarning, wezEdit, AParams);
}

bool InsertCompanyWarning(TCompanyWarning &aWarning, const TVariantArray &AParams)
{
    return RunCompanyWarningWizard(aWarning, wezInsert, AParams);
}

void ShowCompanyWarningProperty(TCompanyWarning &aWarning, const TVariantArray &AParams)
{
    (void)RunCompanyWarningWizard(aWarning, wezProperties, AParams);
}

} // namespace DBClassesCompanyHelper

// One entry under TCustomCompany handles companies of both kinds, since OpenCompanyWindow tells a
// TGovOffice apart by itself. The casts rely on each entry being called with an item of its
// registered class.
void RegisterCompanyEditingScreens(TScreenRegistry &aRegistry)
{
    using namespace DBClassesCompanyHelper;
    aRegistry.RegisterEditor(
        TCustomCompany::StaticClass().ClassName(),
        [](TItemScreen aScreen, TDatabaseItem &aItem, int ATop, int ALeft, const TVariantArray &AParams) {
            auto &company = static_cast<TCustomCompany &>(aItem);
            switch (aScreen) {
            case TItemScreen::Edit:
                return EditCompany(company, AParams, ATop, ALeft);
            case TItemScreen::Insert:
                return InsertCompany(company, AParams, ATop, ALeft);
            case TItemScreen::ShowProperty:
                ShowCompanyProperty(company, AParams, ATop, ALeft);
                return false;
            // Of the three classes only companies open a history; it changes nothing in the item,
            // so the answer is False.
            case TItemScreen::ShowHistory:
                ShowCompanyHistoryFor(company, AParams);
                return false;
            }
            return false;
        });
    aRegistry.RegisterEditor(
        TCompanyDocument::StaticClass().ClassName(),
        [](TItemScreen aScreen, TDatabaseItem &aItem, int ATop, int ALeft, const TVariantArray &AParams) {
            auto &document = static_cast<TCompanyDocument &>(aItem);
            switch (aScreen) {
            case TItemScreen::Edit:
                return EditCompanyDocument(document, AParams, ATop, ALeft);
            case TItemScreen::Insert:
                return InsertCompanyDocument(document, AParams, ATop, ALeft);
            case TItemScreen::ShowProperty:
                ShowCompanyDocumentProperty(document, AParams, ATop, ALeft);
                return false;
            case TItemScreen::ShowHistory:
                return false;
            }
            return false;
        });
    // The two unnamed numbers are the window position, which the warning wizard does not use.
    aRegistry.RegisterEditor(TCompanyWarning::StaticClass().ClassName(),
                             [](TItemScreen aScreen, TDatabaseItem &aItem, int, int, const TVariantArray &AParams) {
                                 auto &warning = static_cast<TCompanyWarning &>(aItem);
                                 switch (aScreen) {
                                 case TItemScreen::Edit:
                                     return EditCompanyWarning(warning, AParams);
                                 case TItemScreen::Insert:
                                     return InsertCompanyWarning(warning, AParams);
                                 case TItemScreen::ShowProperty:
                                     ShowCompanyWarningProperty(warning, AParams);
                                     return false;
                                 case TItemScreen::ShowHistory:
                                     return false;
                                 }
                                 return false;
                             });
}
