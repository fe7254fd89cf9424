#pragma once

#include "platform/report/FrxObjects.h"
#include "platform/report/PreparedReport.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>

class TClientDataSet;

// Prepares a template over data sets into prepared pages in the engine's own form: the design
// pages one after the other; the report title and summary; page headers and footers on every
// page; master data bands over their data set with their headers and footers, group headers and
// footers (a change of the condition's value closes the inner groups and opens new ones, "start
// new page" honoured), detail bands after each master row, child bands after their parents;
// multi-column pages; memos that stretch with their text (objects below shifted, memos taller than
// a page split between lines); objects placed on the page outside bands and overlay bands on every
// page; data-band filters, master-detail links ("MasterFields"), "KeepTogether",
// "PrintIfDetailEmpty", "ReprintOnNewPage" and the page footer's first/last page; subreports where
// they stand, table objects cell by cell, rich text as plain text, highlights; bracket expressions, variables,
// "[Page#]", "[TotalPages#]" and SUM/COUNT/AVG/MIN/MAX over a band; display formats; null fields
// empty. The report's script is kept, never run. Needs a QGuiApplication (text is measured).
class TfrxPreparer
{
public:
    explicit TfrxPreparer(const TfrxReport &aReport);
    ~TfrxPreparer();
    TfrxPreparer(const TfrxPreparer &) = delete;
    TfrxPreparer &operator=(const TfrxPreparer &) = delete;

    // A data set under the alias the template's bands and expressions use (not owned).
    void SetDataSet(const QString &aAlias, TClientDataSet *aDataSet);
    // The clock of "[Date]" and "[Time]"; the current time when not set.
    void SetNow(const QDateTime &aNow) { FNow = aNow; }
    // More pages than this end the preparation with EReportError ("Nie można przygotować
    // wydruku: ..."), as does a layout that would print without end.
    void SetPageLimit(int aPages) { FPageLimit = aPages; }

    std::unique_ptr<TfrxPreparedReport> Prepare();

    // Prepares page by page, handing each finished page to aSink and dropping it, so that a long
    // report never lives in memory whole (the report holding the sink's page is the same object
    // each time: its source pages, dictionary and picture cache). "[TotalPages#]" costs a counting
    // pass first. Returns the number of pages.
    using TPageSink = std::function<void(const TfrxPreparedReport &aPrepared, const TfrxComponent &aPage)>;
    int PrepareStreaming(const TPageSink &aSink);

private:
    class TRun;
    const TfrxReport &FReport;
    QHash<QString, TClientDataSet *> FDataSets;
    QDateTime FNow;
    int FPageLimit = 20000;
};
