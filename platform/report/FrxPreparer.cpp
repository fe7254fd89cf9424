/*
 * Runs a template over its data sets, either into one prepared report or page by page into a sink.
 * Each run starts from a fresh TRun built from the report, the data sets, the clock and the page
 * limit, so these have to be set beforehand. Both ways go through one wrapper that turns failures
 * into EReportError.
 */
#include "platform/report/FrxPreparer.h"

#include "platform/exceptions/Exceptions.h"
#include "platform/report/FrxPreparerRun.h"
#include "platform/report/ReportErrors.h"

TfrxPreparer::TfrxPreparer(const TfrxReport &aReport) : FReport(aReport) {}

TfrxPreparer::~TfrxPreparer() = default;

void TfrxPreparer::SetDataSet(const QString &aAlias, TClientDataSet *aDataSet)
{
    FDataSets.insert(aAlias, aDataSet);
}

namespace {

// Whatever stops a preparation reaches the caller as the report's error, with its reason.
template <typename TCall> auto Guarded(TCall aCall)
{
    try {
        return aCall();
    } catch (const EReportError &) {
        // Passed on unchanged, so that its reason is not wrapped a second time by PreparedFailure.
        throw;
    } catch (const Exception &e) {
        throw EReportError(PreparedFailure(e.Message()));
    } catch (const std::bad_alloc &) {
        throw EReportError(PreparedFailure(QStringLiteral("brak pamięci")));
    }
}

} // namespace

std::unique_ptr<TfrxPreparedReport> TfrxPreparer::Prepare()
{
    return Guarded([this] { return TRun(FReport, FDataSets, FNow, FPageLimit).Run(); });
}

int TfrxPreparer::PrepareStreaming(const TPageSink &aSink)
{
    int total = 0;
    bool usesTotal = false;
    const_cast<TfrxReport &>(FReport).ForEach([&usesTotal](TfrxComponent &c) {
        if (const std::optional<QByteArrayView> text = c.RawView(u"Text"); text && text->contains("TotalPages"))
            usesTotal = true;
        return !usesTotal;
    });
    // "[TotalPages#]" needs the number of pages before the first is drawn: one pass counts them.
    if (usesTotal) {
        total = Guarded([this] {
            TRun counting(FReport, FDataSets, FNow, FPageLimit,
                          [](const TfrxPreparedReport &, const TfrxComponent &) {});
            counting.CountOnly();
            counting.Run();
            return counting.PageNumber();
        });
    }
    return Guarded([&] {
        // The counted total goes into this second pass; it stays 0 when no "Text" holds
        // "TotalPages".
        TRun run(FReport, FDataSets, FNow, FPageLimit, aSink, total);
        run.Run();
        return run.PageNumber();
    });
}
