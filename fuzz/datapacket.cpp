// Fuzzes the data packet reader with raw bytes and with Base64 text. A packet that reads must
// also write (unless it holds a nested data set, which the writer refuses), and the written
// packet must read back to the same values. Nested data sets are opened and read as well. The
// text read as it is decoded gives what the whole decoded packet gives, or fails as it does.
#include "platform/dataset/Base64.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

bool HasField(const TClientDataSet &aDataSet, TFieldType aType)
{
    for (int i = 0; i < aDataSet.FieldCount(); ++i)
        if (aDataSet.Fields(i).DataType() == aType)
            return true;
    return false;
}

// Every cell as text, NULL apart from empty, nested rows after their cell; currency left out (a
// float on the wire, it may move by a ten-thousandth at the edge of its range).
QStringList Cells(TClientDataSet &aDataSet)
{
    QStringList cells;
    for (aDataSet.First(); !aDataSet.Eof(); aDataSet.Next()) {
        for (int i = 0; i < aDataSet.FieldCount(); ++i) {
            const TField &field = aDataSet.Fields(i);
            if (field.DataType() == TFieldType::ftCurrency)
                continue;
            QString text = field.IsNull() ? QStringLiteral("<null>") : field.AsString();
            // A BCD field may read as Currency or as decimals, depending on every value the packet
            // holds (dropped records too): compare the numbers, not the places shown.
            if (!field.IsNull() &&
                (field.DataType() == TFieldType::ftBCD || field.DataType() == TFieldType::ftFMTBcd) &&
                text.contains(QLatin1Char('.'))) {
                while (text.endsWith(QLatin1Char('0')))
                    text.chop(1);
                if (text.endsWith(QLatin1Char('.')))
                    text.chop(1);
            }
            cells << text;
            field.AsVariant();
            field.AsBytes();
            if (field.DataType() == TFieldType::ftDataSet) {
                TClientDataSet nested;
                nested.LoadFromNested(field);
                cells << Cells(nested);
            }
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
    if (HasField(first, TFieldType::ftDataSet))
        return;
    TClientDataSet second;
    try {
        second.LoadFromBytes(first.SaveToBytes());
    } catch (const EDatabaseError &) {
        if (HasField(first, TFieldType::ftCurrency))
            return;
        std::abort(); // the writer wrote what the reader refuses
    }
    if (second.RecordCount() != first.RecordCount() || second.FieldCount() != first.FieldCount() ||
        Cells(second) != cells)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *aData, std::size_t aSize)
{
    const QByteArrayView input(reinterpret_cast<const char *>(aData), static_cast<qsizetype>(aSize));
    CheckRoundTrip(input);
    std::optional<QByteArray> packet;
    try {
        packet = DecodePacketBase64(input);
    } catch (const EDatabaseError &) {
    }
    if (packet)
        CheckRoundTrip(*packet);
    // The same text as UTF-16 decodes to the same packet, or is refused as well.
    std::optional<QByteArray> fromUtf16;
    try {
        TPodArray<char> out;
        DecodePacketBase64(QStringView(QString::fromLatin1(input)), out);
        fromUtf16 = QByteArray(out.data(), static_cast<qsizetype>(out.size()));
    } catch (const EDatabaseError &) {
    }
    if (fromUtf16 != packet)
        std::abort();
    std::optional<QStringList> whole;
    std::optional<QStringList> streamed;
    try {
        TClientDataSet dataSet;
        if (packet) {
            dataSet.LoadFromBytes(*packet);
            whole = Cells(dataSet);
        }
    } catch (const EDatabaseError &) {
    }
    try {
        TClientDataSet dataSet;
        dataSet.LoadFromBase64(input);
        streamed = Cells(dataSet);
    } catch (const EDatabaseError &) {
    }
    if (whole != streamed)
        std::abort();
    return 0;
}
