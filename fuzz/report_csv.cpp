// The CSV reader of the report tool on arbitrary bytes: it fills a data set or raises the data
// set's error, never anything else.
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/report/CsvDataSet.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *aData, std::size_t aSize)
{
    TClientDataSet dataSet(QStringLiteral("Fuzz"));
    try {
        LoadCsvDataSet(dataSet, QByteArrayView(reinterpret_cast<const char *>(aData), static_cast<qsizetype>(aSize)));
        for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
            for (int i = 0; i < dataSet.FieldCount(); ++i)
                dataSet.Fields(i).AsString();
    } catch (const EDatabaseError &) {
    }
    return 0;
}
