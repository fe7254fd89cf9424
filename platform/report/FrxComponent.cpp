/*
 * Keeps a report element's attributes in one packed byte buffer and gives typed access to them,
 * along with the tree operations on its children. Reads walk the buffer from its start and return
 * views into it; writes either append or build a new buffer, which ends the life of earlier views.
 * Text values are converted through the file info held by the topmost element, so what a string
 * means depends on the tree the object hangs in. Parents own their children, and each child points
 * back to its parent.
 */
#include "platform/report/FrxComponent.h"

#include "platform/report/FrxFileInfo.h"
#include "platform/report/FrxObjects.h"

#include <algorithm>
#include <charconv>

namespace {

// The packed attributes' lengths: 7 bits a byte, low first, the top bit set while more follow.
qsizetype ReadPackedLength(const char *&aAt)
{
    // Leaves aAt just past the length: the bytes AC 02 give 44 + (2 << 7) = 300. There is no end
    // check, so aAt must stand at a complete length field.
    qsizetype value = 0;
    int shift = 0;
    unsigned char byte = 0;
    do {
        byte = static_cast<unsigned char>(*aAt++);
        value |= static_cast<qsizetype>(byte & 0x7F) << shift;
        shift += 7;
    } while (byte & 0x80);
    return value;
}

// The inverse of ReadPackedLength: 300 becomes AC 02. Zero still takes one byte.
void AppendPackedLength(QByteArray &aOut, qsizetype aValue)
{
    while (aValue >= 0x80) {
        aOut.append(static_cast<char>((aValue & 0x7F) | 0x80));
        aValue >>= 7;
    }
    aOut.append(static_cast<char>(aValue));
}

// Must agree with AppendPackedLength, as buffers are reserved by it: 127 takes one byte, 128 two,
// 16384 three.
qsizetype PackedLengthSize(qsizetype aValue)
{
    qsizetype size = 1;
    while (aValue >= 0x80) {
        aValue >>= 7;
        ++size;
    }
    return size;
}

// The UTF-8 bytes of a name; plain ASCII names (nearly all) without a converted copy.
void AppendPackedName(QByteArray &aOut, QStringView aName)
{
    const bool ascii = std::all_of(aName.begin(), aName.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii) {
        const QByteArray utf8 = aName.toUtf8();
        AppendPackedLength(aOut, utf8.size());
        aOut.append(utf8);
        return;
    }
    // For ASCII the number of characters is the number of bytes, so the length can go out before
    // the name is converted.
    AppendPackedLength(aOut, aName.size());
    for (QChar c : aName)
        aOut.append(static_cast<char>(c.unicode()));
}

// Compares byte by byte, case included, and decodes the name only when it meets a byte outside
// ASCII.
bool PackedNameIs(QByteArrayView aUtf8, QStringView aName)
{
    const qsizetype size = aUtf8.size();
    for (qsizetype i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(aUtf8[i]);
        if (byte >= 0x80)
            return QString::fromUtf8(aUtf8) == aName;
        if (i >= aName.size() || aName[i].unicode() != byte)
            return false;
    }
    // All stored bytes matched, but aName may still be longer: a stored "Left" is not "LeftX".
    return size == aName.size();
}

// Where an attribute sits in the packed bytes: its first byte, its value's length field, its end.
struct TPackedPlace
{
    // Stays -1 when the attribute was not found; the other offsets mean nothing then.
    qsizetype Begin = -1;
    qsizetype ValueLength = 0;
    qsizetype End = 0;
    QByteArrayView Value;
};

// A linear walk that hops from record to record by the stored lengths and stops at the first
// match. The offsets count from the buffer's start, and Value points into the buffer itself.
TPackedPlace FindPacked(QByteArrayView aPacked, QStringView aName)
{
    const char *const start = aPacked.data();
    const char *at = start;
    const char *const end = start + aPacked.size();
    while (at < end) {
        const char *const begin = at;
        const qsizetype nameSize = ReadPackedLength(at);
        const QByteArrayView name(at, nameSize);
        at += nameSize;
        const char *const valueLength = at;
        const qsizetype valueSize = ReadPackedLength(at);
        const QByteArrayView value(at, valueSize);
        at += valueSize;
        if (PackedNameIs(name, aName))
            return {begin - start, valueLength - start, at - start, value};
    }
    return {};
}

// Plain decimal numbers, as the engine writes geometry, read straight from their bytes; anything
// else (blanks, a sign of "+", text) goes through the general reading.
bool ParsePackedFloat(QByteArrayView aRaw, double *aValue)
{
    // A stack buffer, so reading geometry allocates nothing; empty or longer values are left to
    // the general reading.
    char buffer[40];
    const qsizetype size = aRaw.size();
    if (size == 0 || size >= qsizetype(sizeof buffer))
        return false;
    for (qsizetype i = 0; i < size; ++i) {
        const char c = aRaw[i];
        // from_chars knows only the point, so a decimal comma is replaced: "12,5" reads as 12.5.
        if (c == ',')
            buffer[i] = '.';
        else if ((c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e' || c == 'E')
            buffer[i] = c;
        else
            return false;
    }
    const std::from_chars_result result = std::from_chars(buffer, buffer + size, *aValue);
    // The whole text must be used up: "1-2" passes the character test but stops after the 1 and is
    // refused, with *aValue already written.
    return result.ec == std::errc() && result.ptr == buffer + size;
}

} // namespace

TfrxAttributeView TfrxAttributeRange::iterator::operator*() const
{
    // Reads through a local pointer, so dereferencing does not move the iterator.
    const char *at = FAt;
    const qsizetype nameSize = ReadPackedLength(at);
    const QByteArrayView name(at, nameSize);
    at += nameSize;
    const qsizetype valueSize = ReadPackedLength(at);
    return {name, QByteArrayView(at, valueSize)};
}

TfrxAttributeRange::iterator &TfrxAttributeRange::iterator::operator++()
{
    // Reading a length moves FAt past the length field, and since C++17 the right side of += is
    // evaluated first, so the length is added to the moved pointer. The first line skips the name,
    // the second the value.
    FAt += ReadPackedLength(FAt);
    FAt += ReadPackedLength(FAt);
    return *this;
}

TfrxComponent::TfrxComponent(QString aElementName) : FElementName(std::move(aElementName)) {}

TfrxComponent::~TfrxComponent() = default;

// The content goes into the same buffer that holds an element's packed attributes, so FKind
// decides how it may be read.
std::unique_ptr<TfrxComponent> TfrxComponent::CreateNode(TNodeKind aKind, QByteArray aContent)
{
    auto node = std::make_unique<TfrxComponent>(QString());
    node->FKind = aKind;
    node->FData = std::move(aContent);
    return node;
}

std::vector<TfrxAttribute> TfrxComponent::Attributes() const
{
    std::vector<TfrxAttribute> attributes;
    for (const TfrxAttributeView attribute : AttributeViews())
        attributes.push_back({QString::fromUtf8(attribute.Name), attribute.Value.toByteArray()});
    return attributes;
}

std::optional<QByteArrayView> TfrxComponent::RawView(QStringView aName) const
{
    // A comment's or text node's bytes are not packed records and must not be walked as such.
    if (FKind != TNodeKind::Element)
        return std::nullopt;
    const TPackedPlace place = FindPacked(FData, aName);
    if (place.Begin < 0)
        return std::nullopt;
    return place.Value;
}

std::optional<QByteArray> TfrxComponent::RawProp(QStringView aName) const
{
    if (const std::optional<QByteArrayView> value = RawView(aName))
        return value->toByteArray();
    return std::nullopt;
}

void TfrxComponent::SetRawProp(QStringView aName, QByteArrayView aValue)
{
    // For elements only: the buffer is taken as packed attributes without looking at FKind.
    const TPackedPlace place = FindPacked(FData, aName);
    if (place.Begin < 0) {
        AppendRawProp(aName, aValue);
        return;
    }
    // An unchanged value leaves a buffer shared with a copy of this object shared.
    if (place.Value == aValue)
        return;
    // Built in a second buffer because the new length may need another number of bytes, and
    // because aValue may point into the old one, which lives until the final move. The name and
    // everything before it are copied as they are, so the attribute keeps its place.
    QByteArray packed;
    packed.reserve(FData.size() - (place.End - place.ValueLength) + PackedLengthSize(aValue.size()) + aValue.size());
    packed.append(QByteArrayView(FData).first(place.ValueLength));
    AppendPackedLength(packed, aValue.size());
    packed.append(aValue);
    packed.append(QByteArrayView(FData).sliced(place.End));
    FData = std::move(packed);
}

void TfrxComponent::AppendRawProp(QStringView aName, QByteArrayView aValue)
{
    // A value read from this very object would move with the buffer.
    if (aValue.data() >= FData.constData() && aValue.data() < FData.constData() + FData.size()) {
        // The copy lies outside the buffer, so the second call goes straight on to the append.
        const QByteArray copy = aValue.toByteArray();
        AppendRawProp(aName, copy);
        return;
    }
    // Grown to the size needed, not doubled: an object gets a handful of attributes and thousands
    // of objects would otherwise keep the spare room.
    const qsizetype needed = FData.size() + 2 * aName.size() + 2 + PackedLengthSize(aValue.size()) + aValue.size();
    if (FData.capacity() < needed)
        FData.reserve(needed);
    AppendPackedName(FData, aName);
    AppendPackedLength(FData, aValue.size());
    FData.append(aValue);
}

void TfrxComponent::RemoveProp(QStringView aName)
{
    const TPackedPlace place = FindPacked(FData, aName);
    if (place.Begin < 0)
        return;
    // The records before and after are joined, so the others keep their order. A missing attribute
    // changes nothing.
    QByteArray packed;
    packed.reserve(FData.size() - (place.End - place.Begin));
    packed.append(QByteArrayView(FData).first(place.Begin));
    packed.append(QByteArrayView(FData).sliced(place.End));
    FData = std::move(packed);
}

QString TfrxComponent::Prop(QStringView aName, const QString &aDefault) const
{
    // The default stands for a missing attribute only; one that is present but empty is decoded
    // like any other.
    const std::optional<QByteArrayView> raw = RawView(aName);
    if (!raw)
        return aDefault;
    if (const TfrxFileInfo *info = FileInfo())
        return info->Decode(aName, QByteArray::fromRawData(raw->data(), raw->size()));
    return QString::fromUtf8(*raw);
}

void TfrxComponent::SetProp(const QString &aName, const QString &aValue)
{
    // The encoding comes from the topmost element. An object with no file info above it is written
    // as UTF-8, so attach it to its report before setting text that needs the file's code page.
    if (const TfrxFileInfo *info = FileInfo())
        SetRawProp(aName, info->Encode(aName, aValue));
    else
        SetRawProp(aName, aValue.toUtf8());
}

// Case is ignored, and any text other than True or False counts as missing.
bool TfrxComponent::BoolProp(QStringView aName, bool aDefault) const
{
    const std::optional<QByteArrayView> raw = RawView(aName);
    if (!raw)
        return aDefault;
    if (raw->compare("True", Qt::CaseInsensitive) == 0)
        return true;
    if (raw->compare("False", Qt::CaseInsensitive) == 0)
        return false;
    return aDefault;
}

void TfrxComponent::SetBoolProp(const QString &aName, bool aValue)
{
    SetRawProp(aName, aValue ? QByteArrayLiteral("True") : QByteArrayLiteral("False"));
}

double TfrxComponent::FloatProp(QStringView aName, double aDefault) const
{
    const std::optional<QByteArrayView> raw = RawView(aName);
    double value = aDefault;
    // The quick reading comes first; what it refuses, such as blanks or a plus sign, gets a second
    // try through ParseFrxFloat.
    if (raw && ParsePackedFloat(*raw, &value))
        return value;
    if (raw && ParseFrxFloat(QString::fromLatin1(*raw), &value))
        return value;
    // Returns aDefault and not value, since a refused reading may have left a partial number in
    // value.
    return aDefault;
}

void TfrxComponent::SetFloatProp(const QString &aName, double aValue)
{
    const TfrxFileInfo *info = FileInfo();
    // Numbers follow the file's own decimal separator, or a point when no file info is found.
    const QChar separator = info ? info->DecimalSeparator : QLatin1Char('.');
    const QString text = FormatFrxFloat(aValue, separator);
    // The separator goes out as it came in: one byte, or a character beyond Latin-1 in UTF-8.
    SetRawProp(aName, separator.unicode() > 0xFF ? text.toUtf8() : text.toLatin1());
}

int TfrxComponent::IntProp(QStringView aName, int aDefault) const
{
    const std::optional<QByteArrayView> raw = RawView(aName);
    if (!raw)
        return aDefault;
    bool ok = false;
    // Blanks around the number are accepted, but a value such as "12.5" does not convert and gives
    // the default.
    const int value = raw->trimmed().toInt(&ok);
    return ok ? value : aDefault;
}

void TfrxComponent::SetIntProp(const QString &aName, int aValue)
{
    SetRawProp(aName, QByteArray::number(aValue));
}

const std::vector<std::unique_ptr<TfrxComponent>> &TfrxComponent::Children() const
{
    // One shared empty list, so a reference can be returned without making a list for each
    // childless object.
    static const std::vector<std::unique_ptr<TfrxComponent>> none;
    return FChildren ? *FChildren : none;
}

// Takes ownership and returns the child for further use; aChild must not be null. A negative index
// or one past the end appends, so the default of -1 adds last.
TfrxComponent *TfrxComponent::AddChild(std::unique_ptr<TfrxComponent> aChild, qsizetype aIndex)
{
    TfrxComponent *child = aChild.get();
    child->FParent = this;
    if (!FChildren)
        FChildren = std::make_unique<std::vector<std::unique_ptr<TfrxComponent>>>();
    if (aIndex < 0 || aIndex > static_cast<qsizetype>(FChildren->size()))
        FChildren->push_back(std::move(aChild));
    else
        FChildren->insert(FChildren->begin() + aIndex, std::move(aChild));
    return child;
}

// Looks among the direct children only and hands ownership back, or returns null when aChild is
// not one of them. The child becomes the root of its own tree and no longer sees this report's
// file info.
std::unique_ptr<TfrxComponent> TfrxComponent::TakeChild(TfrxComponent *aChild)
{
    if (!FChildren)
        return nullptr;
    auto it = std::find_if(FChildren->begin(), FChildren->end(), [aChild](const auto &c) { return c.get() == aChild; });
    if (it == FChildren->end())
        return nullptr;
    std::unique_ptr<TfrxComponent> child = std::move(*it);
    FChildren->erase(it);
    child->FParent = nullptr;
    return child;
}

// The element name must match in case, unlike the default lookup by object name.
TfrxComponent *TfrxComponent::ChildElement(QStringView aElementName) const
{
    for (const auto &child : Children())
        if (child->FKind == TNodeKind::Element && child->FElementName == aElementName)
            return child.get();
    return nullptr;
}

// Visits an element before its children, and a false from any depth ends the whole walk. aVisit
// may add to the visited element's own children, as their loop has not begun, but must not change
// a list that is being walked.
bool TfrxComponent::ForEach(const std::function<bool(TfrxComponent &)> &aVisit)
{
    for (const auto &child : Children()) {
        if (child->FKind != TNodeKind::Element)
            continue;
        if (!aVisit(*child) || !child->ForEach(aVisit))
            return false;
    }
    return true;
}

bool TfrxComponent::VisitEach(const std::function<bool(const TfrxComponent &)> &aVisit) const
{
    for (const auto &child : Children()) {
        if (child->FKind != TNodeKind::Element)
            continue;
        if (!aVisit(*child) || !child->VisitEach(aVisit))
            return false;
    }
    return true;
}

TfrxComponent *TfrxComponent::FindObject(QStringView aName, Qt::CaseSensitivity aCase)
{
    // The search starts below this object, so its own name is not tested. Elements without a Name
    // are passed over, though their children are still searched.
    TfrxComponent *found = nullptr;
    ForEach([&](TfrxComponent &c) {
        const std::optional<QByteArrayView> name = c.RawView(u"Name");
        if (!name)
            return true;
        // Plain ASCII names (nearly all) are compared as they are stored, without decoding each.
        const bool ascii = std::all_of(name->cbegin(), name->cend(), [](char ch) { return ch >= 0; });
        // A name outside ASCII goes through Name(), which decodes it by the file's conventions.
        const int order = ascii ? aName.compare(QLatin1StringView(*name), aCase) : c.Name().compare(aName, aCase);
        if (order == 0) {
            found = &c;
            return false;
        }
        return true;
    });
    return found;
}

// Returns this object itself when it has no parent.
TfrxComponent *TfrxComponent::Root()
{
    TfrxComponent *node = this;
    while (node->FParent)
        node = node->FParent;
    return node;
}

const TfrxComponent *TfrxComponent::Root() const
{
    const TfrxComponent *node = this;
    while (node->FParent)
        node = node->FParent;
    return node;
}

// Climbs to the top on each call and is null when the root holds no info.
TfrxFileInfo *TfrxComponent::FileInfo() const
{
    return Root()->FInfo.get();
}

// Readers look only at the topmost element, so info set lower down goes unnoticed while that
// object has a parent.
void TfrxComponent::SetFileInfo(std::unique_ptr<TfrxFileInfo> aInfo)
{
    FInfo = std::move(aInfo);
}

std::unique_ptr<TfrxComponent> TfrxComponent::Clone() const
{
    // Elements go through the factory so that the copy gets the typed class for its name; comments
    // and text are plain nodes.
    std::unique_ptr<TfrxComponent> copy =
        FKind == TNodeKind::Element ? CreateFrxComponent(FElementName, FParent) : CreateNode(FKind, FData);
    // Shares the buffer with the original until one of the two changes.
    copy->FData = FData;
    if (FChildren) {
        copy->FChildren = std::make_unique<std::vector<std::unique_ptr<TfrxComponent>>>();
        copy->FChildren->reserve(FChildren->size());
        for (const auto &child : *FChildren)
            copy->AddChild(child->Clone());
    }
    // Only a root's copy gets its own file info; the copy of an inner object relies on the tree it
    // is put into.
    if (!FParent && FInfo)
        copy->FInfo = std::make_unique<TfrxFileInfo>(*FInfo);
    return copy;
}
