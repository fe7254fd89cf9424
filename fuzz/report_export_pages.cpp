// The export's reading of prepared pages on arbitrary bytes: pages kept as bytes are read straight
// from them, and must give the grid the same pages give once made into objects.
#include "platform/report/FrxExport.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportErrors.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QStringList GridLines(const TfrxExportGrid &aGrid)
{
    QStringList lines{QString::number(aGrid.Columns)};
    for (const TfrxExportRow &row : aGrid.Rows) {
        QString line = QString::number(row.Page);
        for (const TfrxExportCell &cell : row.Cells)
            line += QStringLiteral("|%1:%2:%3").arg(cell.Column).arg(cell.Bold).arg(cell.Text);
        lines << line;
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *aData, std::size_t aSize)
{
    const QByteArray input =
        QByteArray::fromRawData(reinterpret_cast<const char *>(aData), static_cast<qsizetype>(aSize));
    TfrxPreparedReport prepared;
    try {
        prepared.LoadFromBytes(input);
    } catch (const EReportError &) {
        return 0;
    }
    const QStringList dataFromBytes = GridLines(FrxExportGrid(prepared, true));
    const QStringList wholeFromBytes = GridLines(FrxExportGrid(prepared, false));
    for (int i = 0; i < prepared.PageCount(); ++i)
        prepared.Page(i);
    if (GridLines(FrxExportGrid(prepared, true)) != dataFromBytes ||
        GridLines(FrxExportGrid(prepared, false)) != wholeFromBytes)
        std::abort();
    return 0;
}
