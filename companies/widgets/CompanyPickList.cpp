/*
 * Registers an opener that hands the caller's id, module, values and search text to
 * ChoiceCompanyByType and returns that call's answer unchanged.
 */
#include "companies/widgets/CompanyPickList.h"

#include "companies/widgets/CompanyChoice.h"
#include "ui/widgets/ScreenRegistry.h"

void RegisterCompanyPickList(TScreenRegistry &aRegistry)
{
    aRegistry.RegisterPickList(
        QStringLiteral("Company"), [](int &aId, TdmMain *aModule, TVariantArray *aValues, const QString &aSearchText) {
            return ChoiceCompanyByType(aId, 0, aModule, aValues, 0, QString(), aSearchText, nullptr, true);
        });
}
