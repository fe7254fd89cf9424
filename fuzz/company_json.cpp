// The company's object JSON as the server answers it (with defaults for what it lacks), a company
// document with its files, and a CompanyImportJSON's company and entries: any text must build the
// record or raise the conversion error; never crash.
#include "companies/model/Companies.h"
#include "companies/model/CompaniesObjectFromJSON.h"
#include "companies/model/CompanyEntries.h"
#include "core/attachments/FileAttachmentClasses.h"
#include "core/users/HTTPUser.h"
#include "platform/exceptions/Exceptions.h"
#include "residents/model/Person.h"
#include "territory/model/TerritorialDivision.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    static const bool registered = [] {
        RegisterTerritorialDivisionClasses();
        RegisterHTTPUserClasses();
        RegisterFileAttachmentClasses();
        RegisterPersonClasses();
        RegisterCompaniesClasses();
        return true;
    }();
    static_cast<void>(registered);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(aData), static_cast<qsizetype>(aSize));
    try {
        const std::unique_ptr<TCompany> company = CompanyFromObjectJSON(text);
        static_cast<void>(TCompanyObjectFromJSON::CompanySaveJSON(*company));
        static_cast<void>(company->Clone());
    } catch (const Exception &) {
    }
    try {
        const std::unique_ptr<TCompanyDocument> document = TCompanyDocument::CreateFromJSON(text);
        static_cast<void>(document->SaveToJSON());
    } catch (const Exception &) {
    }
    // The import: refused unless an object with "Company"; its company and entries read.
    const std::unique_ptr<TCompany> target = Create<TCompany>();
    const QJsonDocument import = QJsonDocument::fromJson(text.toUtf8());
    if (!import.isObject() || !import.object().value(QStringLiteral("Company")).isObject()) {
        if (target->WriteToDatabaseFromJSON(text))
            __builtin_trap();
        return 0;
    }
    try {
        const std::unique_ptr<TCompany> company =
            CompanyFromObjectJSON(import.object().value(QStringLiteral("Company")).toObject());
        ReadImportedEntries(*company, import.object(), 0);
        static_cast<void>(TCompanyObjectFromJSON::CompanySaveJSON(*company));
    } catch (const Exception &) {
    }
    return 0;
}
