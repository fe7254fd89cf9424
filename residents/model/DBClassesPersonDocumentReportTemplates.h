#pragma once

// The persistence of the form templates (PersonDocumentReportTemplates.h): server table
// "DriverDocumentReportTemplates" of schema "PLAN", each read, save and delete a named method of
// the server.
#include "core/objects/DBTransActions.h"

#include <QString>

class TDBPersonDocumentReportTemplates : public TDBTransActions
{
public:
    explicit TDBPersonDocumentReportTemplates(TObject *AOwner)
        : TDBTransActions(AOwner, QStringLiteral("PLAN"), QStringLiteral("DriverDocumentReportTemplates"))
    {
    }
    QString ClassName() const override { return QStringLiteral("TDBPersonDocumentReportTemplates"); }

    // "PersonDocumentReportTemplatesCount" with ["@countonly=1", "@search=", "@filter="]; 0 after a
    // failure, whose message is shown.
    [[nodiscard]] static int Count(TdmMain *dmMain, const QString &aSearch, const QString &aFilter);
    // The body of that count.
    static QString CountBody(const QString &aSearch, const QString &aFilter);
    // "DelPersonDocumentReportTemplates" of the id.
    [[nodiscard]] static bool DeleteTemplate(int aId);

    using TDBTransActions::DeleteFromDatabase;
    using TDBTransActions::ReadFromDatabase;
    using TDBTransActions::WriteToDatabase;
    [[nodiscard]] bool DeleteFromDatabase(TObject *AOwner, int aId, TdmMain *dmMain) override;
    // Clears the template, then reads it with its files: True also for an id the server does not
    // have (the template stays empty); False when the call did not reach the server.
    [[nodiscard]] bool ReadFromDatabase(TObject *AOwner, int aId) override;
    // Unchanged (the template or any of its files): True, nothing sent. Else the current user's id
    // goes into the template and "SetPersonDocumentReportTemplates" saves it: the ids of the
    // answer go into the template and its files; "{}" (a failure, already shown) answers False
    // and leaves the ids as they were.
    [[nodiscard]] bool WriteToDatabase(TObject *AOwner) override;
    void Filters(TFilterList *AFilter, TdmMain *dmMain) override;
    using TDBTransActions::Filters;
};
