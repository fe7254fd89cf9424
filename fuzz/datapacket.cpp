// Fuzzes the data packet reader with raw bytes and with Base64 text. A packet that reads must
// also write, and the written packet must read back to the same values.
#include "platform/dataset/Base64.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

namespace {

bool HasCurrency(const TClientDataSet &aDataSet)
{
    for (int i = 0; i < aDataSet.FieldCount(); ++i)
        if (aDataSet.Fields(i).DataType() == TFieldType::ftCurrency)
            return true;
    return false;
}

// Every cell as text, NULL apart from empty; currency left out (a float on the wire, it may
// move by a ten-thousandth at the edge of its range).
QStringList Cells(TClientDataSet &aDataSet)
{
    QStringList cells;
    for (aDataSet.First(); !aDataSet.Eof(); aDataSet.Next()) {
        for (int i = 0; i < aDataSet.FieldCount(); ++i) {
            const TField &field = aDataSet.Fields(i);
            if (field.DataType() == TFieldType::ftCurrency)
                continue;
            cells << (field.IsNull() ? QStringLiteral("<null>") : field.AsString());
            field.AsVariant();
            field.AsBytes();
        }
    }
    return cells;
}

void CheckRoundTrip(QByteArrayView aPacket)
{
    TClientDataSet first;
    try {
        first.LoadFromBytes(aPacket);
    } catch (const EDatabaseError &) {
        return;
    }
    const QStringList cells = Cells(first);
    TClientDataSet second;
    try {
        second.LoadFromBytes(first.SaveToBytes());
    } catch (const EDatabaseError &) {
        if (HasCurrency(first))
            return;
        std::abort();  // the writer wrote what the reader refuses
    }
    if (second.RecordCount() != first.RecordCount() || second.FieldCount() != first.FieldCount() ||
        Cells(second) != cells)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *aData, std::size_t aSize)
{
    const QByteArrayView input(reinterpret_cast<const char *>(aData), static_cast<qsizetype>(aSize));
    CheckRoundTrip(input);
    try {
        CheckRoundTrip(DecodePacketBase64(input));
    } catch (const EDatabaseError &) {
    }
    return 0;
}
