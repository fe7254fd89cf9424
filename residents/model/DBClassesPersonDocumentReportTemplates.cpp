/*
 * Counts, reads, saves and deletes form templates together with their attached files, through a
 * REST client of the current user; the count alone goes through the data module. A save numbers
 * the files, sends the template and then puts the ids from the answer back into the same objects.
 */
#include "residents/model/DBClassesPersonDocumentReportTemplates.h"

#include "core/app/MainDM.h"
#include "core/rest/ServerContext.h"
#include "core/users/CurrentUser.h"
#include "core/util/UserMessages.h"
#include "residents/model/PersonDocumentReportTemplates.h"
#include "residents/model/PersonDocumentReportTemplatesObjectFromJSON.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QString TDBPersonDocumentReportTemplates::CountBody(const QString &aSearch, const QString &aFilter)
{
    const QJsonArray params{QStringLiteral("@countonly=1"),
                            QStringLiteral("@search=") + TdmMain::StrToStrInParam(aSearch, QString()),
                            QStringLiteral("@filter=") + TdmMain::StrToStrInParam(aFilter, QString())};
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("params"), params}}).toJson(QJsonDocument::Compact));
}

int TDBPersonDocumentReportTemplates::Count(TdmMain *dmMain, const QString &aSearch, const QString &aFilter)
{
    try {
        // Without a data module the count is 0 and no message appears; a failed call also gives 0
        // but shows its message.
        return dmMain ? dmMain->GetInteger(QStringLiteral("PersonDocumentReportTemplatesCount"),
                                           CountBody(aSearch, aFilter))
                      : 0;
    } catch (const std::exception &e) {
        UserMessages().ShowError(QString::fromUtf8(e.what()));
        return 0;
    }
}

bool TDBPersonDocumentReportTemplates::DeleteTemplate(int aId)
{
    return CurrentUserClient<TPersonDocumentReportTemplatesObjectFromJSON>()->DelPersonDocumentReportTemplates(aId);
}

bool TDBPersonDocumentReportTemplates::DeleteFromDatabase(TObject *, int aId, TdmMain *)
{
    return DeleteTemplate(aId);
}

bool TDBPersonDocumentReportTemplates::ReadFromDatabase(TObject *AOwner, int aId)
{
    auto *formTemplate = dynamic_cast<TPersonDocumentReportTemplates *>(AOwner);
    if (!formTemplate)
        return false;
    // Kept in a variable because LastOutcome must come from the client that made the call.
    const auto client = CurrentUserClient<TPersonDocumentReportTemplatesObjectFromJSON>();
    const std::unique_ptr<TPersonDocumentReportTemplates> read = client->GetPersonDocumentReportTemplates(aId);
    // An empty answer of a call that failed is no empty template.
    if (!client->LastOutcome().Succeeded())
        return false;
    // Clearing waits until the call has succeeded, so a failed read leaves the template as it was.
    formTemplate->Clear();
    formTemplate->Assign(read.get());
    // The object read is destroyed on return, so the files must name this template as their owner
    // and not the temporary one.
    for (TDatabaseItem *attachment : *formTemplate->FileAttachments())
        attachment->SetOwner(formTemplate);
    return true;
}

bool TDBPersonDocumentReportTemplates::WriteToDatabase(TObject *AOwner)
{
    auto *formTemplate = dynamic_cast<TPersonDocumentReportTemplates *>(AOwner);
    if (!formTemplate)
        return false;
    // Both checks are needed: a change in an attached file alone must still lead to a save.
    if (!formTemplate->IsChanged() && !formTemplate->AnyChanged())
        return true;
    // Each file answers the id tree by its place in the list.
    formTemplate->SetListPositionToTag();
    if (const TDatabaseItem *user = CurrentUser())
        formTemplate->SetCurrentUser_ID(user->Id());
    const QString answer =
        CurrentUserClient<TPersonDocumentReportTemplatesObjectFromJSON>()->SetPersonDocumentReportTemplates(
            *formTemplate);
    // A failed save stops here, before any id is replaced.
    if (answer == QStringLiteral("{}"))
        return false;
    formTemplate->SetObjectIdFromList(answer);
    return true;
}

// Adds no entries; the list stays as the caller passed it.
void TDBPersonDocumentReportTemplates::Filters(TFilterList *, TdmMain *) {}
