// Fuzzes the filter-expression compiler and evaluator with arbitrary text over a small data set
// of every column kind: a text either compiles or raises EDatabaseError, and a compiled filter
// tests every record without crashing (or raises EDatabaseError for a non-numeric operand).
#include "platform/dataset/DataSet.h"
#include "platform/dataset/FilterExpression.h"
#include "platform/exceptions/Exceptions.h"

#include <cstddef>
#include <cstdint>

namespace {

TClientDataSet &Fixture()
{
    static TClientDataSet *dataSet = [] {
        auto *d = new TClientDataSet;
        d->FieldDefs().Add(QStringLiteral("ID"), TFieldType::ftInteger);
        d->FieldDefs().Add(QStringLiteral("NAME"), TFieldType::ftWideString, 20);
        d->FieldDefs().Add(QStringLiteral("PRICE"), TFieldType::ftCurrency);
        d->FieldDefs().Add(QStringLiteral("BORN"), TFieldType::ftDate);
        d->FieldDefs().Add(QStringLiteral("ACTIVE"), TFieldType::ftBoolean);
        d->FieldDefs().Add(QStringLiteral("BIG"), TFieldType::ftLargeint);
        d->FieldDefs().Add(QStringLiteral("CITY"), TFieldType::ftString, 20);
        d->CreateDataSet();
        for (int i = 0; i < 3; ++i) {
            d->Append();
            d->Fields(0).SetAsInteger(i);
            if (i != 1) {
                d->Fields(1).SetAsString(QStringLiteral("Ła'%_%1").arg(i));
                d->Fields(2).SetAsFloat(i * 1.25);
                d->Fields(4).SetAsBoolean(i == 2);
                d->Fields(5).SetAsLargeInt(qint64(1) << (40 + i));
                d->Fields(6).SetAsString(QStringLiteral("Kraków"));
            }
            d->Post();
        }
        return d;
    }();
    return *dataSet;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *aData, std::size_t aSize)
{
    const TClientDataSet &dataSet = Fixture();
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(aData), static_cast<qsizetype>(aSize));
    try {
        const TFilterExpression filter(text, *dataSet.Store());
        for (quint32 record = 0; record < dataSet.Store()->RecordCount(); ++record)
            filter.Matches(record);
    } catch (const EDatabaseError &) {
    }
    return 0;
}
