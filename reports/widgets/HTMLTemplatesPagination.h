#pragma once

// The paging driver of the message templates' settings list: the count from "HTMLTemplates_Count"
// with the search text alone (shown as "Rekordów: N"), each page from
// "ADMIN_HTMLTemplateListPagination" with "@search=...|@rowfrom=...|@rowto=...|@sortby=...|@filter=...".
// The search text loses "|", CR and LF first: they would start parameters of their own.
#include "ui/paging/GridServerPagination.h"

class THTMLTemplatesPagination : public TGridServerPagination
{
public:
    void BeforeDataSetRequery(int &aRecordCount) override;
    void DataSetRequery(int aPage, int aPagination, const QString &aSort) override;

    // The text of one page request.
    static QString PageText(const QString &aSearch, int aPage, int aPagination, const QString &aSort,
                            const QString &aFilter);
    // What of a search text may be sent: trimmed, without "|", CR and LF.
    static QString SearchForServer(const QString &aSearch);

protected:
    QString ProcedureName() const override { return QStringLiteral("ADMIN_HTMLTemplateListPagination"); }
    void AddListKeys(TPaginationRequest &) const override {}

private:
    QString SearchBoxText() const;
    QString SortText() const;
};
