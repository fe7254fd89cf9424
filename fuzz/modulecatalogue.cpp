// The module catalogue document as the server sends it: any bytes give a document or nothing.
#include "core/users/ModuleCatalogue.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    const QByteArray bytes(reinterpret_cast<const char *>(aData), static_cast<qsizetype>(aSize));
    const std::optional<TModuleCatalogue> catalogue = TModuleCatalogue::FromJson(bytes);
    if (catalogue) {
        for (const TCompanyEntry &company : catalogue->Companies)
            for (const TApplicationEntry &application : company.Applications)
                (void)catalogue->FindApplication(company.CompanyCode, application.Id);
    }
    return 0;
}
