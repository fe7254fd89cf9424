/*
 * Turns the server's module catalogue into a tree of companies, applications and modules, and
 * keeps one such tree for the whole process. Parsing is all or nothing: one malformed entry at any
 * level rejects the document. LoadModuleCatalogue fetches the text, has FromJson build a complete
 * new tree and only then replaces the kept one, so a failed load leaves the previous catalogue in
 * use. Readers reach it through ModuleCatalogue and FindApplication.
 */
#include "core/users/ModuleCatalogue.h"

#include "core/rest/CustomObjectFromJSON.h"
#include "core/rest/ServerContext.h"
#include "core/rest/ServerLog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <climits>

namespace {

// Bounds the recursion of ReadModules. An application's own list is level 1 and a module's child
// list is one level further, even when absent. A module in a level 31 list therefore passes, while
// one in a level 32 list is rejected.
constexpr int MaxDepth = 32;

// Absent members read as empty; a member of the wrong type rejects the document.
bool ReadArray(const QJsonObject &aObject, const char *aKey, QJsonArray &aArray)
{
    const QJsonValue value = aObject.value(QLatin1String(aKey));
    if (value.isUndefined() || value.isNull()) {
        aArray = {};
        return true;
    }
    if (!value.isArray())
        return false;
    aArray = value.toArray();
    return true;
}

std::optional<int> ReadInt(const QJsonObject &aObject, const char *aKey)
{
    const QJsonValue value = aObject.value(QLatin1String(aKey));
    const std::optional<qint64> number = ElementAsInteger(value);
    // The range is checked before narrowing: 3000000000 gives nullopt instead of wrapping to a
    // negative int. The empty case is tested first, as an empty optional must not be dereferenced.
    if (!number || *number < INT_MIN || *number > INT_MAX)
        return std::nullopt;
    return static_cast<int>(*number);
}

// Reads a list depth first, adding an entry only once its whole subtree has been read. On false,
// aModules may already hold earlier siblings, so the caller has to discard it.
bool ReadModules(const QJsonObject &aOwner, std::vector<TModuleEntry> &aModules, int aDepth)
{
    if (aDepth > MaxDepth)
        return false;
    QJsonArray modules;
    if (!ReadArray(aOwner, "Modules", modules))
        return false;
    for (const QJsonValue &value : modules) {
        if (!value.isObject())
            return false;
        const QJsonObject object = value.toObject();
        TModuleEntry entry;
        const QJsonValue name = object.value(QLatin1String("Name"));
        if (!name.isString())
            return false;
        entry.Name = name.toString();
        const std::optional<int> tag = ReadInt(object, "Tag");
        if (!tag)
            return false;
        entry.Tag = *tag;
        if (!ReadModules(object, entry.Modules, aDepth + 1))
            return false;
        aModules.push_back(std::move(entry));
    }
    return true;
}

// Created on first use, which avoids depending on the initialisation order of globals in other
// source files.
TModuleCatalogue &Kept()
{
    static TModuleCatalogue catalogue;
    return catalogue;
}

} // namespace

std::optional<TModuleCatalogue> TModuleCatalogue::FromJson(const QByteArray &aJson)
{
    const QJsonDocument document = QJsonDocument::fromJson(aJson);
    // Text that fails to parse gives a null document, so this test rejects it together with a
    // top-level array. The document {} passes and gives an empty catalogue.
    if (!document.isObject())
        return std::nullopt;
    TModuleCatalogue catalogue;
    QJsonArray companies;
    if (!ReadArray(document.object(), "Companies", companies))
        return std::nullopt;
    for (const QJsonValue &companyValue : companies) {
        if (!companyValue.isObject())
            return std::nullopt;
        const QJsonObject company = companyValue.toObject();
        TCompanyEntry companyEntry;
        const QJsonValue code = company.value(QLatin1String("CompanyCode"));
        if (!code.isString())
            return std::nullopt;
        companyEntry.CompanyCode = code.toString();
        QJsonArray applications;
        if (!ReadArray(company, "Applications", applications))
            return std::nullopt;
        for (const QJsonValue &applicationValue : applications) {
            if (!applicationValue.isObject())
                return std::nullopt;
            const QJsonObject application = applicationValue.toObject();
            TApplicationEntry applicationEntry;
            const std::optional<int> id = ReadInt(application, "Id");
            // The id is tested first, so modules are not parsed for an application that is
            // rejected anyway.
            if (!id || !ReadModules(application, applicationEntry.Modules, 1))
                return std::nullopt;
            applicationEntry.Id = *id;
            companyEntry.Applications.push_back(std::move(applicationEntry));
        }
        catalogue.Companies.push_back(std::move(companyEntry));
    }
    return catalogue;
}

const TApplicationEntry *TModuleCatalogue::FindApplication(const QString &aCompanyCode, int aApplicationId) const
{
    for (const TCompanyEntry &company : Companies) {
        if (company.CompanyCode != aCompanyCode)
            continue;
        for (const TApplicationEntry &application : company.Applications)
            if (application.Id == aApplicationId)
                return &application;
        // The first company with the code decides. If "X" appears twice, with application 9 in the
        // first entry and 12 in the second, asking for "X" and 12 gives nullptr.
        return nullptr;
    }
    return nullptr;
}

// The reference names the same object after a replacement, but pointers from FindApplication do
// not survive one: SetModuleCatalogue releases the old entries.
const TModuleCatalogue &ModuleCatalogue()
{
    return Kept();
}

void SetModuleCatalogue(TModuleCatalogue aCatalogue)
{
    Kept() = std::move(aCatalogue);
}

bool LoadModuleCatalogue()
{
    const std::unique_ptr<TCustomObjectFromJSON> client = CurrentUserClient<TCustomObjectFromJSON>();
    const std::optional<QJsonValue> element = ResultElement(client->Get(QStringLiteral("ModuleCatalogue")));
    std::optional<TModuleCatalogue> catalogue;
    // The document may arrive as a JSON string holding its text or as a JSON value directly; both
    // become UTF-8 text for the same parser.
    if (element)
        catalogue = TModuleCatalogue::FromJson(element->isString() ? element->toString().toUtf8()
                                                                   : ElementAsText(*element).toUtf8());
    if (!catalogue) {
        // An answer that arrived but could not be read is logged as NotAnEnvelope; without an
        // answer the client's own outcome tells why.
        LogRestFailure(QStringLiteral("ModuleCatalogue"),
                       element ? TRestOutcome::NotAnEnvelope : client->LastOutcome());
        return false;
    }
    SetModuleCatalogue(std::move(*catalogue));
    return true;
}
