/*
 * Registers the settings page, the GUI communication of its parameter list and its view actions
 * with the screen registry. Registering only stores callables: the page is created and data sets
 * are opened when the registry's user runs them. All actions but actGov go through DataSetView,
 * which ties a data set of the module to a method of the page.
 */
#include "shell/settings/SettingsViews.h"

#include "core/app/MainDM.h"
#include "core/lpc/LPCParameterClasses.h"
#include "shell/settings/LPCParametersGUICommunication.h"
#include "shell/settings/SettingsFrame.h"
#include "ui/widgets/ScreenRegistry.h"
#include "ui/wizard/FramesHelpers.h"

namespace {

using TDataSetOf = TClientDataSet *const TdmMain::*;
using TPageView = bool (TframeSettings::*)(TClientDataSet *);

// A view of the settings page over a data set of the data module: opened here with aParams when
// aOpen, else left to the view.
std::function<void(QWidget &, TdmMain &)> DataSetView(TDataSetOf aDataSet, TPageView aView, bool aOpen = false,
                                                      const QString &aParams = QString())
{
    // Everything is captured by value, since the view runs long after this call has returned.
    return [aDataSet, aView, aOpen, aParams](QWidget &aPage, TdmMain &aModule) {
        // A page of another type gives null, and the action then does nothing.
        auto *page = qobject_cast<TframeSettings *>(&aPage);
        if (!page)
            return;
        // A null member pointer must not be applied to the module, so a view without data gets a
        // null data set. The view's own answer is dropped.
        ShowDataSetInFrame(aDataSet ? aModule.*aDataSet : nullptr, aParams, aOpen,
                           [page, aView](TClientDataSet *aShown) { (page->*aView)(aShown); });
    };
}

} // namespace

void RegisterSettingsViews(TScreenRegistry &aRegistry)
{
    // The leave query keeps a bare pointer to the page, so it may be called only while the page
    // lives.
    aRegistry.RegisterSettingsPage([](QWidget *aParent, TdmMain &aModule) {
        auto *page = new TframeSettings(aParent);
        page->SetdmMain(&aModule);
        return TSettingsPage{page, page->CategoryButtons(), [page](bool aMayAsk) { return page->QueryLeave(aMayAsk); }};
    });
    aRegistry.RegisterGUICommunication(LPCParametersCommunication,
                                       [] { return std::make_unique<TLPCParametersGUICommunication>(); });
    // Captions go through fromUtf8 because they hold Polish letters: the two bytes of "ł" would
    // become two characters as Latin-1. The names are plain ASCII.
    const auto add = [&aRegistry](const char *aName, int aTag, const char *aCaption, bool aClosesDataSets,
                                  bool aOnlyWhenAllowed, std::function<void(QWidget &, TdmMain &)> aView) {
        aRegistry.RegisterViewAction(SettingsViewTable, {QLatin1String(aName), aTag, QString::fromUtf8(aCaption),
                                                         aClosesDataSets, aOnlyWhenAllowed, std::move(aView)});
    };
    // Not opened here: ViewSessions opens the data set itself before binding the grid.
    add("actSessions", 1005, "Sesje", false, false,
        DataSetView(&TdmMain::cdsStoredProcSessions, &TframeSettings::ViewSessions));
    // Opened here, because ViewLPCParameters only shows the rows it is given.
    const auto parameters = DataSetView(&TdmMain::cdsStoredProcLPC_Parameters, &TframeSettings::ViewLPCParameters, true,
                                        QStringLiteral("9"));
    // The cache is emptied before each showing of the list. The view is captured as a copy, as the
    // local ends with this function.
    add("actParams", 1002, "Parametry", false, false, [parameters](QWidget &aPage, TdmMain &aModule) {
        ClearLPCParameterCache();
        parameters(aPage, aModule);
    });
    add("actMaintenance", 1003, "Konserwacja", false, false, DataSetView(nullptr, &TframeSettings::ViewMaintenance));
    // ViewGovParameters takes no data set, so it does not fit TPageView and needs its own check of
    // the page's type.
    add("actGov", 43015, "Dane urzędu", false, false, [](QWidget &aPage, TdmMain &) {
        if (auto *page = qobject_cast<TframeSettings *>(&aPage))
            page->ViewGovParameters();
    });
    // This list and the two below are left unopened: the page binds them to a paging driver when
    // one is registered under the caption.
    add("acMessageTemplates", 43020, "Szablony wiadomości", false, false,
        DataSetView(&TdmMain::cdsHTMLTemplatesList, &TframeSettings::ViewHTMLTemplates));
    add("acPersonDocumentReportTemplates", 43021, "Formularze i wnioski", true, true,
        DataSetView(&TdmMain::cdsPersonDocumentReportTemplatesList,
                    &TframeSettings::ViewPersonDocumentReportTemplates));
    add("acStreetDictionary", 43022, "Słownik ulic", true, true,
        DataSetView(&TdmMain::cdsDriverStreetList, &TframeSettings::ViewDriverStreet));
}
