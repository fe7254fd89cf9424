#include "platform/dataset/DataPacket.h"

#include "platform/dataset/DataPacketFormat.h"
#include "platform/dataset/DataPacketLayout.h"
#include "platform/dataset/DataPacketRecords.h"
#include "platform/dataset/PacketCodePage.h"
#include "platform/exceptions/Exceptions.h"

#include <algorithm>
#include <cstring>
#include <optional>

using namespace DataPacketFormat;
using namespace DataPacketLayout;
using namespace DataPacketRecords;

namespace {

// Fills in the fields a modified record left "not changed" from the version it replaces, and
// orders the visible records as they stood before they were edited.
void ApplyChangeLog(TDataStore &aStore, const TRecordStates &aStates, const std::vector<qint32> &aLog)
{
    const auto count = static_cast<qint64>(aStates.Status.size());
    std::vector<quint32> replaces(aStates.Status.size(), 0); // 1-based; 0: none
    std::vector<bool> modified(aStates.Status.size(), false);
    for (std::size_t i = 0; i + 2 < aLog.size(); i += 3) {
        const qint32 record = aLog[i];
        const qint32 original = aLog[i + 1];
        if (record < 1 || record > count || original < 0 || original > count || original == record)
            Malformed(QStringLiteral("the change log names record %1 replacing %2 among %3 records")
                          .arg(record)
                          .arg(original)
                          .arg(count));
        replaces[record - 1] = static_cast<quint32>(original);
        modified[record - 1] = (aLog[i + 2] & ChangeModify) != 0;
    }
    // A chain longer than the records are many runs in a circle.
    const auto firstOfChain = [&](quint32 aRecord) {
        quint32 record = aRecord;
        for (qint64 steps = 0; replaces[record] != 0; ++steps) {
            if (steps > count)
                Malformed(QStringLiteral("the change log links record %1 in a circle").arg(aRecord + 1));
            record = replaces[record] - 1;
        }
        return record;
    };

    const std::size_t fieldCount = static_cast<std::size_t>(aStore.ColumnCount());
    const std::size_t statusBytes = (fieldCount + 3) / 4;
    std::vector<bool> resolved(aStates.Status.size(), false);
    std::vector<quint32> chain;
    for (quint32 start = 0; start < aStates.Status.size(); ++start) {
        firstOfChain(start); // refuses circles before they are followed below
        // Oldest first, so that each version copies from one already complete.
        chain.clear();
        for (quint32 record = start; !resolved[record]; record = replaces[record] - 1) {
            chain.push_back(record);
            if (replaces[record] == 0)
                break;
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const quint32 record = *it;
            resolved[record] = true;
            if (!modified[record] || replaces[record] == 0)
                continue;
            const unsigned char *status = aStates.FieldStatus.data() + std::size_t(record) * statusBytes;
            for (std::size_t f = 0; f < fieldCount; ++f)
                if (((status[f >> 2] >> ((f & 3) * 2)) & 3) == FieldNotChanged)
                    aStore.CopyCell(static_cast<int>(f), replaces[record] - 1, record);
        }
    }

    std::vector<std::pair<quint32, quint32>> visible; // first of chain, record
    for (quint32 record = 0; record < aStates.Status.size(); ++record)
        if (!(aStates.Status[record] & RecordHidden))
            visible.emplace_back(firstOfChain(record), record);
    std::sort(visible.begin(), visible.end());
    std::vector<quint32> order;
    order.reserve(visible.size());
    for (const auto &entry : visible)
        order.push_back(entry.second);
    aStore.SetOrder(order);
}

// Single-byte texts of a packet in another code page than Windows-1250 become UTF-16.
void ApplyCodePage(TDataStore &aStore, const TCodePageDecoder &aDecoder)
{
    for (int i = 0; i < aStore.ColumnCount(); ++i) {
        TColumn &column = aStore.Column(i);
        if (column.Encoding == TColumnEncoding::Ansi)
            aStore.TranscodeToUtf16(i, std::cref(aDecoder));
        for (const std::shared_ptr<TDataStore> &nested : column.Children)
            ApplyCodePage(*nested, aDecoder);
    }
}

// What the header and field descriptors tell.
struct TPacketHeader
{
    qint32 RecordCount = 0;
    TPacketLayout Layout;
};

TPacketHeader ReadHeader(TPacketCursor &aCursor, const std::vector<bool> &aDecimal)
{
    if (aCursor.Remaining() < HeaderSize)
        Malformed(QStringLiteral("%1 bytes are too few for the header").arg(aCursor.Remaining()));
    if (std::memcmp(aCursor.Take(4, QString()), Signature, 4) != 0)
        Malformed(QStringLiteral("wrong signature"));
    const QString header = QStringLiteral("the header");
    aCursor.Int32(header); // version
    aCursor.Int32(header);
    const quint16 fieldCount = aCursor.UInt16(header);
    TPacketHeader result;
    result.RecordCount = aCursor.Int32(header);
    aCursor.Int32(header);
    const quint16 headerSize = aCursor.UInt16(header);
    if (result.RecordCount < 0)
        Malformed(QStringLiteral("negative record count %1").arg(result.RecordCount));
    // A field descriptor takes at least its name length, size, type, attributes and property count.
    if (std::size_t(fieldCount) * 9 > aCursor.Remaining())
        Malformed(QStringLiteral("the field count %1 exceeds the data").arg(fieldCount));

    result.Layout = ReadLayout(aCursor, fieldCount, aDecimal);
    if ((aCursor.Offset() & 0xFFFF) != headerSize)
        Malformed(QStringLiteral("the header size %1 does not match the %2 bytes of header and field descriptors")
                      .arg(headerSize)
                      .arg(aCursor.Offset()));
    return result;
}

// The records after the header, from aCursor (in aStream's bytes when streamed); aRemaining: at
// least the bytes left in the packet.
std::unique_ptr<TDataStore> ReadRecords(const TPacketHeader &aHeader, TPacketCursor &aCursor, std::size_t aRemaining,
                                        TPacketStream *aStream)
{
    const TPacketLayout &layout = aHeader.Layout;
    const qint32 recordCount = aHeader.RecordCount;
    if (std::size_t(recordCount) > aRemaining / MinimalRecordSize(layout.Fields.size()))
        Malformed(QStringLiteral("the record count %1 exceeds the data").arg(recordCount));

    auto store = std::make_unique<TDataStore>(FieldDefsOf(layout.Fields));
    store->AllocateRecords(static_cast<quint32>(recordCount));
    std::optional<TRecordReader> reader;
    if (aStream)
        reader.emplace(*store, layout.Fields, aCursor, store->Pool(), *aStream, aRemaining);
    else
        reader.emplace(*store, layout.Fields, aCursor, store->Pool());
    TRecordStates states;
    const bool changeLog = !layout.ChangeLog.empty();
    const quint32 kept = reader->Read(static_cast<quint32>(recordCount), changeLog ? &states : nullptr);
    if (changeLog)
        ApplyChangeLog(*store, states, layout.ChangeLog);
    else
        store->TruncateRecords(kept);
    const int codePage = layout.Lcid ? CodePageOfLcid(*layout.Lcid) : DefaultPacketCodePage;
    if (codePage != DefaultPacketCodePage)
        ApplyCodePage(*store, TCodePageDecoder(codePage));
    store->ShrinkToFit();
    return store;
}

std::unique_ptr<TDataStore> ReadPacketOnce(QByteArrayView aPacket, const std::vector<bool> &aDecimal)
{
    const auto *begin = reinterpret_cast<const unsigned char *>(aPacket.data());
    TPacketCursor cursor(begin, begin + aPacket.size());
    const TPacketHeader header = ReadHeader(cursor, aDecimal);
    return ReadRecords(header, cursor, cursor.Remaining(), nullptr);
}

// Bytes below which a streamed packet is decoded whole before it is read.
constexpr std::size_t SmallPacketBytes = 48 * 1024;

std::unique_ptr<TDataStore> ReadStreamOnce(TPacketStream &aStream, const std::vector<bool> &aDecimal)
{
    aStream.Restart();
    TPodArray<char> &bytes = aStream.Bytes();
    while (bytes.size() < std::size_t(HeaderSize) && aStream.More()) {
    }
    // A small packet (the lists of a record's parts, often without rows) is taken whole: its
    // descriptors end with the packet, and the decoder's last bytes come only with its end.
    if (aStream.SizeBound() <= SmallPacketBytes)
        while (aStream.More()) {
        }
    for (;;) {
        const auto *begin = reinterpret_cast<const unsigned char *>(bytes.data());
        TPacketCursor cursor(begin, begin + bytes.size());
        std::optional<TPacketHeader> header;
        try {
            header = ReadHeader(cursor, aDecimal);
        } catch (const EDatabaseError &) {
            // The descriptors may run past the slices so far: twice as many bytes, then again;
            // once the packet has ended, what was wrong stands.
            const std::size_t had = bytes.size();
            while (bytes.size() < 2 * had && aStream.More()) {
            }
            if (bytes.size() == had)
                throw;
            continue;
        }
        if (HasNested(header->Layout.Fields)) {
            // A nested data set is read from the whole packet.
            while (aStream.More()) {
            }
            return ReadPacketOnce(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())), aDecimal);
        }
        const std::size_t read = cursor.Offset();
        auto store =
            ReadRecords(*header, cursor, aStream.SizeBound() > read ? aStream.SizeBound() - read : 0, &aStream);
        // The rest of the text is decoded too: a fault anywhere in it refuses the packet as a whole.
        do {
            bytes.clear();
        } while (aStream.More());
        return store;
    }
}

} // namespace

namespace {

// Reads with aReadOnce until no BCD value misfits Currency: each pass turns one more field into a
// decimal one, so this ends.
template <class F> std::unique_ptr<TDataStore> ReadUntilFitting(F aReadOnce)
{
    std::vector<bool> decimal(0xFFFF, false);
    for (;;) {
        try {
            return aReadOnce(decimal);
        } catch (const TCurrencyMisfit &misfit) {
            decimal[static_cast<std::size_t>(misfit.FieldIndex)] = true;
        }
    }
}

} // namespace

std::unique_ptr<TDataStore> ReadDataPacket(QByteArrayView aPacket)
{
    return ReadUntilFitting([aPacket](const std::vector<bool> &aDecimal) { return ReadPacketOnce(aPacket, aDecimal); });
}

std::unique_ptr<TDataStore> ReadDataPacket(TPacketStream &aStream)
{
    return ReadUntilFitting(
        [&aStream](const std::vector<bool> &aDecimal) { return ReadStreamOnce(aStream, aDecimal); });
}
