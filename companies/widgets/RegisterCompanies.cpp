/*
 * Adds the company screens to the given registry: the list page creates a new TframeCompany under
 * the sheet passed to it, and the editing, pick-list and bus screens register through their own
 * functions.
 */
#include "companies/widgets/RegisterCompanies.h"

#include "companies/widgets/CompanyFrame.h"
#include "companies/widgets/CompanyPickList.h"
#include "companies/widgets/DBClassesBasicBusHelper.h"
#include "companies/widgets/DBClassesBusPCHelper.h"
#include "companies/widgets/DBClassesCompanyHelper.h"
#include "ui/widgets/ScreenRegistry.h"

void RegisterCompanies(TScreenRegistry &aRegistry)
{
    aRegistry.RegisterListPageSheet([](QWidget *aSheet) -> IListPageSheet * { return new TframeCompany(aSheet); });
    RegisterCompanyEditingScreens(aRegistry);
    RegisterCompanyPickList(aRegistry);
    RegisterBusScreens(aRegistry);
    RegisterBusPCScreens(aRegistry);
}
