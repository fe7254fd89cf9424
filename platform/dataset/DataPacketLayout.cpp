/*
 * Turns the bytes after a packet's header into a TPacketLayout and, from that, into field
 * definitions. Control runs in one pass over a shared cursor: ReadLayout first takes the
 * descriptors as a flat list, BuildLevel folds that list into a tree of fields and picks a read
 * operation for each, and only then can the property lists of the nested data sets and of the data
 * set itself be read, because the tree tells how many lists there are. The cursor checks each read
 * against the end of the bytes, and faults leave through Malformed.
 */
#include "platform/dataset/DataPacketLayout.h"

#include "platform/dataset/DataPacketFormat.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/strings/CodePages.h"

#include <algorithm>

using namespace DataPacketFormat;

// The exception type matters to callers: the streamed reader catches EDatabaseError while it reads
// the header and takes it as a reason to fetch more bytes before it lets the error stand.
void DataPacketFormat::Malformed(const QString &aWhat)
{
    throw EDatabaseError(QStringLiteral("invalid data packet: ") + aWhat);
}

namespace DataPacketLayout {

// A pattern wins over a text and a text over a number. The parts are put into words by recursion,
// so "property '%1' of %2" with a name and a field becomes "property 'WIDTH' of field 'PRICE'".
QString TWhat::Text() const
{
    if (!FPattern)
        return FText ? *FText : QString::number(FNumber);
    const QString pattern = QString::fromLatin1(FPattern);
    // Both parts are replaced in one call: with two calls in a row, a field name that itself holds
    // "%2" would be taken for a place marker.
    return FSecond ? pattern.arg(FFirst->Text(), FSecond->Text()) : pattern.arg(FFirst->Text());
}

const unsigned char *TPacketCursor::Take(std::size_t aCount, const TWhat &aWhat)
{
    // The count is compared with what remains instead of being added to the position first, so a
    // huge count from the packet cannot carry the pointer past the end. On failure the cursor has
    // not moved.
    if (Remaining() < aCount)
        Malformed(QStringLiteral("the packet ends inside %1").arg(aWhat.Text()));
    const unsigned char *at = FPos;
    FPos += aCount;
    // The result points into the packet's own bytes and holds only as long as they stay where they
    // are.
    return at;
}

// The size comes from the packet, so anything but 1, 2 or 4 is a fault of the packet. The message
// speaks of a length prefix because that is what ReadProperty reads with it.
quint32 TPacketCursor::Unsigned(int aSize, const TWhat &aWhat)
{
    switch (aSize) {
    case 1:
        return UInt8(aWhat);
    case 2:
        return UInt16(aWhat);
    case 4:
        return UInt32(aWhat);
    default:
        Malformed(QStringLiteral("%1 has the invalid length prefix size %2").arg(aWhat.Text()).arg(aSize));
    }
}

// One length byte, then that many bytes, so a name has at most 255 of them; zero gives an empty
// name. The code page is fixed here: the packet's LCID stands in the data set's properties, which
// come after the field names.
QString TPacketCursor::Name(const TWhat &aWhat)
{
    const quint8 length = UInt8(aWhat);
    const unsigned char *name = Take(length, aWhat);
    return DecodeCp1250(QByteArrayView(name, length));
}

namespace {

// Which members are filled depends on the kind of property; the others keep their defaults.
// Elements is not a copy but points into the packet.
struct TProperty
{
    QString Name;
    quint32 Number = 0;                      // a fixed property of 1, 2 or 4 bytes
    QString Text;                            // a varying property, without the NUL the platform ends texts with
    const unsigned char *Elements = nullptr; // an array property
    quint32 Count = 0;
    quint16 ElementSize = 0;
};

// Takes a property whole, whether or not its name is known, so that the cursor stands at the next
// one. The 16-bit size means something different for each kind: the bytes of one element, of the
// length prefix, or of the value itself.
TProperty ReadProperty(TPacketCursor &aCursor, const TWhat &aOwner)
{
    TProperty property;
    property.Name = aCursor.Name(TWhat("a property name of %1", aOwner));
    const TWhat name(property.Name);
    const TWhat what("property '%1' of %2", name, &aOwner);
    const quint16 size = aCursor.UInt16(what);
    // Provider properties carry an extra 0x8000 bit.
    const quint16 type = aCursor.UInt16(what) & 0x7FFF;
    if (type & ArrayFlag) {
        const quint32 count = aCursor.UInt32(what);
        // The product needs 64 bits: 0x40000000 elements of 4 bytes make 2^32, which would wrap to
        // 0 in 32 bits and pass the check below.
        const quint64 bytes = quint64(count) * size;
        if (bytes > aCursor.Remaining())
            Malformed(QStringLiteral("the %1 elements of %2 exceed the data").arg(count).arg(what.Text()));
        property.Elements = aCursor.Take(static_cast<std::size_t>(bytes), what);
        property.Count = count;
        property.ElementSize = size;
    } else if (type & VaryingFlag) {
        const quint32 length = aCursor.Unsigned(size, what);
        const unsigned char *text = aCursor.Take(length, what);
        // The length counts bytes also for UTF-16, hence the half; an odd last byte is dropped
        // from the text but still consumed.
        if ((type & TypeMask) == ptWideString)
            property.Text = QString::fromUtf16(reinterpret_cast<const char16_t *>(text), length / 2);
        else
            property.Text = DecodeCp1250(QByteArrayView(text, length));
        while (property.Text.endsWith(QChar(0)))
            property.Text.chop(1);
    } else {
        // A value of another size is stepped over and Number stays 0.
        const unsigned char *value = aCursor.Take(size, what);
        if (size == 1)
            property.Number = value[0];
        else if (size == 2)
            property.Number = qFromLittleEndian<quint16>(value);
        else if (size == 4)
            property.Number = qFromLittleEndian<quint32>(value);
    }
    return property;
}

bool IsNamed(const QString &aName, const char *aExpected)
{
    return aName.compare(QLatin1String(aExpected), Qt::CaseInsensitive) == 0;
}

quint16 ReadPropertyCount(TPacketCursor &aCursor, const TWhat &aOwner)
{
    const quint16 count = aCursor.UInt16(TWhat("the properties of %1", aOwner));
    // A property takes at least its name length, size and type.
    if (std::size_t(count) * 5 > aCursor.Remaining())
        Malformed(QStringLiteral("the property count %1 of %2 exceeds the data").arg(count).arg(aOwner.Text()));
    return count;
}

// A descriptor as the packet states it, before it is given a way to read its values.
struct TDescriptor
{
    QString Name;
    quint16 Size = 0;
    quint16 Type = 0;
    TFieldAttributes Attributes;
    QString SubType;
    // Absent and zero are different: only without a WIDTH does ChooseBcd work out the precision
    // from the descriptor's size.
    std::optional<quint32> Width;
    std::optional<quint32> Decimals;
};

TDescriptor ReadDescriptor(TPacketCursor &aCursor, int aIndex)
{
    TDescriptor d;
    // These descriptions are named locals because a TWhat keeps pointers to its parts: an index
    // made inside the declaration of the next line would be gone by the first read.
    const TWhat index(aIndex + 1);
    const TWhat where("the descriptor of field %1", index);
    d.Name = aCursor.Name(where);
    d.Size = aCursor.UInt16(where);
    d.Type = aCursor.UInt16(where);
    // 0x10 and 0x20 occur as well; they are not ours to keep.
    d.Attributes = TFieldAttributes::FromInt(aCursor.UInt16(where) & 0x0F);
    const TWhat name(d.Name);
    const TWhat owner("field '%1'", name);
    const quint16 count = ReadPropertyCount(aCursor, owner);
    // Each property is read even when it is not kept, since the next descriptor starts right
    // behind the last one. If a name occurs twice, the later value stands.
    for (int i = 0; i < count; ++i) {
        const TProperty property = ReadProperty(aCursor, owner);
        if (IsNamed(property.Name, "SUBTYPE"))
            d.SubType = property.Text;
        else if (IsNamed(property.Name, "WIDTH"))
            d.Width = property.Number;
        else if (IsNamed(property.Name, "DECIMALS"))
            d.Decimals = property.Number;
    }
    return d;
}

[[noreturn]] void BadSize(const TDescriptor &aField)
{
    Malformed(QStringLiteral("field '%1' has the invalid size %2 for its type").arg(aField.Name).arg(aField.Size));
}

void RequireSize(const TDescriptor &aField, std::initializer_list<int> aSizes)
{
    if (std::find(aSizes.begin(), aSizes.end(), aField.Size) == aSizes.end())
        BadSize(aField);
}

// Without the limit a width of 0xFFFFFFFF would turn into -1 as an int.
int ClampedWidth(quint32 aValue)
{
    return static_cast<int>(std::min<quint32>(aValue, 0x7FFFFFFF));
}

void ChooseBcd(TFieldLayout &aField, const TDescriptor &aDescriptor, bool aDecimal)
{
    // The descriptor's size is 2 + ceil(precision / 2); the value always takes an 18-byte slot.
    if (aDescriptor.Size < 3 || aDescriptor.Size > 2 + MaxBcdPrecision / 2)
        BadSize(aDescriptor);
    aField.Width = BcdSlotSize;
    // The size alone rounds an odd precision up: 19 digits give size 2 + 10 = 12, which reads back
    // as 20 and would miss the Currency limit. A stated WIDTH of 19 keeps the field within it.
    aField.Precision = aDescriptor.Width ? ClampedWidth(*aDescriptor.Width) : (aDescriptor.Size - 2) * 2;
    aField.Size =
        aDescriptor.Decimals ? static_cast<int>(std::min<quint32>(*aDescriptor.Decimals, MaxBcdPrecision)) : 0;
    // Currency holds every value of up to 19 digits with up to four places that a server's money
    // and small decimals carry; a value that proves otherwise makes the field a decimal one.
    const bool currency = !aDecimal && aField.Precision <= CurrencyBcdPrecision && aField.Size <= CurrencyBcdScale;
    // aDecimal is set when an earlier pass over the same packet met a value that Currency could
    // not hold; it overrules the declared precision and places.
    aField.Op = currency ? TValueOp::BcdCurrency : TValueOp::BcdDecimal;
    aField.Type = currency ? TFieldType::ftBCD : TFieldType::ftFMTBcd;
}

void ChooseText(TFieldLayout &aField, const TDescriptor &aDescriptor, quint16 aBase, bool aVarying)
{
    if (aVarying && aDescriptor.Size != 1 && aDescriptor.Size != 2 && aDescriptor.Size != 4)
        Malformed(
            QStringLiteral("field '%1' has the invalid length prefix size %2").arg(aField.Name).arg(aDescriptor.Size));
    aField.Width = aDescriptor.Size;
    aField.Op = aVarying ? TValueOp::Varying : TValueOp::Fixed;
    const QString &subType = aDescriptor.SubType;
    // The subtype is asked before the base type, so a byte field marked "Text" becomes a memo, not
    // a blob.
    if (IsNamed(subType, "WideText")) {
        aField.Type = TFieldType::ftWideMemo;
    } else if (IsNamed(subType, "Text")) {
        aField.Type = aBase == ptWideString ? TFieldType::ftWideMemo : TFieldType::ftMemo;
    } else if (aBase == ptBytes || IsNamed(subType, "Binary") || IsNamed(subType, "Graphics") ||
               IsNamed(subType, "TypedBinary")) {
        aField.Type = TFieldType::ftBlob;
    } else {
        aField.Type = aBase == ptWideString ? TFieldType::ftWideString : TFieldType::ftString;
        aField.CutAtNul = !aVarying;
    }
    // This follows from the type chosen above, not from the base type: a single-byte base with
    // "WideText" is read as UTF-16, while a wide base with "Binary" stays plain bytes. A width of
    // 40 then means 20 characters.
    aField.Utf16 = aField.Type == TFieldType::ftWideString || aField.Type == TFieldType::ftWideMemo;
    // The width of UTF-16 texts counts bytes.
    const int width = aDescriptor.Width ? ClampedWidth(*aDescriptor.Width) : 0;
    aField.Size = aField.Utf16 ? width / 2 : width;
}

void ChooseOp(TFieldLayout &aField, const TDescriptor &aDescriptor, bool aDecimal)
{
    const quint16 base = aDescriptor.Type & TypeMask;
    if (aDescriptor.Type & ArrayFlag)
        Malformed(QStringLiteral("field '%1' is an array field, which is not supported").arg(aField.Name));
    aField.Width = aDescriptor.Size;
    switch (base) {
    case ptSignedInt:
    case ptUnsignedInt: {
        const bool sign = base == ptSignedInt;
        RequireSize(aDescriptor, {1, 2, 4, 8});
        static constexpr TValueOp signedOps[] = {TValueOp::Int8, TValueOp::Int16, TValueOp::Int32, TValueOp::Int64};
        static constexpr TValueOp unsignedOps[] = {TValueOp::UInt8, TValueOp::UInt16, TValueOp::UInt32,
                                                   TValueOp::UInt64};
        // RequireSize has let through only 1, 2, 4 and 8, so the last case is 8.
        const int slot = aDescriptor.Size == 1 ? 0 : aDescriptor.Size == 2 ? 1 : aDescriptor.Size == 4 ? 2 : 3;
        aField.Op = sign ? signedOps[slot] : unsignedOps[slot];
        // An unsigned 32-bit value does not fit an integer field: it keeps all its bits as a 64-bit one.
        aField.Type = slot == 3 || (slot == 2 && !sign) ? TFieldType::ftLargeint : TFieldType::ftInteger;
        return;
    }
    case ptBoolean:
        RequireSize(aDescriptor, {1, 2, 4});
        aField.Op = TValueOp::Bool;
        aField.Type = TFieldType::ftBoolean;
        return;
    case ptFloat:
    case ptSingle:
        RequireSize(aDescriptor, base == ptSingle ? std::initializer_list<int>{4} : std::initializer_list<int>{4, 8});
        if (base == ptFloat && IsNamed(aDescriptor.SubType, "Money")) {
            // The operation is the same for 4-byte and 8-byte floats; only Width tells them apart.
            aField.Op = TValueOp::Money;
            aField.Type = TFieldType::ftCurrency;
        } else {
            aField.Op = aDescriptor.Size == 8 ? TValueOp::Float64 : TValueOp::Float32;
            aField.Type = TFieldType::ftFloat;
        }
        return;
    case ptBCD:
    case ptFMTBcd:
        ChooseBcd(aField, aDescriptor, aDecimal);
        return;
    case ptDate:
    case ptTime:
        RequireSize(aDescriptor, {4});
        aField.Op = base == ptDate ? TValueOp::Date : TValueOp::Time;
        aField.Type = base == ptDate ? TFieldType::ftDate : TFieldType::ftTime;
        return;
    case ptDateTime:
        RequireSize(aDescriptor, {8});
        aField.Op = TValueOp::DateTime;
        aField.Type = TFieldType::ftDateTime;
        return;
    case ptSqlTimeStamp:
    case ptSqlTimeStampOffset:
        // The form with an offset is the same 16 bytes plus 4 for the offset.
        RequireSize(aDescriptor, {base == ptSqlTimeStamp ? 16 : 20});
        aField.Op = TValueOp::SqlTimeStamp;
        aField.Type = TFieldType::ftDateTime;
        return;
    case ptString:
    case ptWideString:
    case ptBytes:
        ChooseText(aField, aDescriptor, base, (aDescriptor.Type & VaryingFlag) != 0);
        return;
    case ptNested:
        // For a nested field the descriptor's size is no byte count but the number of descriptors
        // that belong to it, which BuildLevel takes next.
        aField.Op = TValueOp::Nested;
        aField.Type = TFieldType::ftDataSet;
        return;
    default:
        Malformed(QStringLiteral("field '%1' has the unsupported type %2").arg(aField.Name).arg(base));
    }
}

// The aCount descriptors from aPos on as one level of fields; a nested field takes the
// descriptors its size counts as its own.
std::vector<TFieldLayout> BuildLevel(const std::vector<TDescriptor> &aDescriptors, std::size_t &aPos,
                                     std::size_t aCount, int aDepth, const std::vector<bool> &aDecimal)
{
    // aPos is shared with the recursive calls, which move it past the descriptors they use. With
    // A, N (size 2), X, Y, B and a count of 5, N takes X and Y as children, and the loop goes on
    // with B at index 4, leaving three fields on this level.
    std::vector<TFieldLayout> fields;
    const std::size_t end = aPos + aCount;
    while (aPos < end) {
        const TDescriptor &descriptor = aDescriptors[aPos];
        TFieldLayout &field = fields.emplace_back();
        field.Name = descriptor.Name;
        // The index counts all descriptors, nested ones included, so aDecimal can point at a field
        // on any level.
        field.Index = static_cast<int>(aPos);
        field.Attributes = descriptor.Attributes;
        ChooseOp(field, descriptor, aDecimal[aPos]);
        ++aPos;
        if (field.Op != TValueOp::Nested)
            continue;
        // Measured against the end of this level, not of the whole list, so a nested data set
        // cannot claim fields of the level around it.
        if (descriptor.Size > end - aPos)
            Malformed(QStringLiteral("the nested data set '%1' claims %2 fields, more than the packet describes")
                          .arg(field.Name)
                          .arg(descriptor.Size));
        if (aDepth + 1 > MaxNesting)
            Malformed(QStringLiteral("nested data sets deeper than %1 levels").arg(MaxNesting));
        field.Children = BuildLevel(aDescriptors, aPos, descriptor.Size, aDepth + 1, aDecimal);
    }
    return fields;
}

// The property lists of the nested data sets, innermost first; none of them is kept.
void SkipNestedProperties(TPacketCursor &aCursor, const std::vector<TFieldLayout> &aFields)
{
    for (const TFieldLayout &field : aFields) {
        if (field.Op != TValueOp::Nested)
            continue;
        // The recursion goes no deeper than the nesting BuildLevel has accepted.
        SkipNestedProperties(aCursor, field.Children);
        const TWhat name(field.Name);
        const TWhat owner("the nested data set '%1'", name);
        const quint16 count = ReadPropertyCount(aCursor, owner);
        for (int i = 0; i < count; ++i)
            ReadProperty(aCursor, owner);
    }
}

} // namespace

// aDecimal must have an entry for each descriptor, as it is indexed without a check. The steps
// follow the order of the packet and cannot be swapped.
TPacketLayout ReadLayout(TPacketCursor &aCursor, quint16 aFieldCount, const std::vector<bool> &aDecimal)
{
    std::vector<TDescriptor> descriptors;
    descriptors.reserve(aFieldCount);
    for (int i = 0; i < aFieldCount; ++i)
        descriptors.push_back(ReadDescriptor(aCursor, i));
    TPacketLayout layout;
    std::size_t pos = 0;
    layout.Fields = BuildLevel(descriptors, pos, descriptors.size(), 0, aDecimal);
    SkipNestedProperties(aCursor, layout.Fields);

    const QString owner = QStringLiteral("the data set");
    const quint16 count = ReadPropertyCount(aCursor, owner);
    for (int i = 0; i < count; ++i) {
        const TProperty property = ReadProperty(aCursor, owner);
        if (IsNamed(property.Name, "LCID") && !property.Elements) {
            layout.Lcid = property.Number;
        } else if (IsNamed(property.Name, "CHANGE_LOG") && property.Elements) {
            // The loop below steps by 4 bytes, and the reader takes the entries in threes: two
            // changes are 6 elements, or 24 bytes. An empty array passes and counts as no change
            // log.
            if (property.ElementSize != 4 || property.Count % 3 != 0)
                Malformed(QStringLiteral("the change log is not a list of triples of 4-byte numbers"));
            for (quint32 e = 0; e < property.Count; ++e)
                layout.ChangeLog.push_back(qFromLittleEndian<qint32>(property.Elements + std::size_t(e) * 4));
        }
    }
    return layout;
}

// Gives one definition for each layout in the same order, so a position in one list is the same
// field in the other; nested fields are converted by recursion.
std::vector<TFieldDef> FieldDefsOf(const std::vector<TFieldLayout> &aFields)
{
    std::vector<TFieldDef> defs;
    defs.reserve(aFields.size());
    for (const TFieldLayout &field : aFields) {
        TFieldDef &def = defs.emplace_back(field.Name, field.Type, field.Size);
        def.SetAttributes(field.Attributes);
        def.SetPrecision(field.Precision);
        if (field.Type == TFieldType::ftDataSet)
            def.SetChildDefs(FieldDefsOf(field.Children));
    }
    return defs;
}

} // namespace DataPacketLayout
