#include "platform/report/FrxExport.h"

#include "platform/libraries/ZipArchive.h"
#include "platform/report/FrxFileInfo.h"
#include "platform/report/FrxObjects.h"
#include "platform/report/FrxRenderer.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportErrors.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <span>
#include <unordered_map>

namespace {

double ExportNumber(const QString &aText)
{
    double value = 0;
    if (!aText.isEmpty())
        ParseFrxFloat(aText, &value);
    return std::isfinite(value) ? value : 0;
}

// A plain number of a rendered object's own attribute ("l", "t": "-12", "3,5") read from its bytes;
// anything else as ExportNumber reads it.
double ExportNumber(QByteArrayView aValue)
{
    char digits[24];
    const qsizetype size = aValue.size();
    if (size == 0 || size >= qsizetype(sizeof digits))
        return ExportNumber(QString::fromLatin1(aValue));
    qsizetype i = aValue[0] == '-' ? 1 : 0;
    const qsizetype first = i;
    bool separator = false;
    for (; i < size; ++i) {
        const char c = aValue[i];
        if (c >= '0' && c <= '9') {
            digits[i] = c;
        } else if ((c == '.' || c == ',') && !separator && i > first && i + 1 < size) {
            digits[i] = '.';
            separator = true;
        } else {
            return ExportNumber(QString::fromLatin1(aValue));
        }
    }
    if (i == first)
        return ExportNumber(QString::fromLatin1(aValue));
    // Up to 15 digits make an exact whole number; divided once by an exact power of ten it rounds
    // as reading the decimal would.
    if (size - first - (separator ? 1 : 0) <= 15) {
        double whole = 0;
        int decimals = 0;
        bool fraction = false;
        for (qsizetype k = first; k < size; ++k) {
            if (digits[k] == '.') {
                fraction = true;
                continue;
            }
            whole = whole * 10 + (digits[k] - '0');
            decimals += fraction ? 1 : 0;
        }
        static constexpr double Tens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        const double value = decimals ? whole / Tens[decimals] : whole;
        return first ? -value : value;
    }
    digits[0] = aValue[0];
    bool ok = false;
    const double value = QByteArrayView(digits, size).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

struct TPlacedText
{
    int Page = 0;
    long Top = 0;
    long Left = 0;
    QString Text;
    bool Bold = false;
    // Read as views: a text as its UTF-8 bytes in the page (Text left empty), valid until the next
    // page.
    bool AsBytes = false;
    QByteArrayView Bytes;
};

// What a source object gives every rendered object made from it, read once.
struct TSourceFacts
{
    bool Text = false;
    bool Visible = true;
    double Left = 0;
    double Top = 0;
    bool Bold = false;
    QString Value;
};

// A page of prepared pages read straight from its bytes for the export: the page's child elements
// (bands and objects placed on the page) and theirs, each with its attributes as an object read
// from the same bytes would hold them. Deeper elements, texts and comments are passed over. Bytes
// this reader does not take as the object reader would (a value with a raw line break or tab, a
// named entity of a document type, anything unusual) are left to the object reader: Scan says no.
class TExportPageScan
{
public:
    struct TElement
    {
        QByteArrayView Name;
        quint32 FirstAttribute = 0;
        quint32 AttributeCount = 0;
        quint32 FirstChild = 0; // in Inner()
        quint32 ChildCount = 0;
    };

    bool Scan(QByteArrayView aBytes)
    {
        FTop.clear();
        FInner.clear();
        FAttributes.clear();
        FDecoded.clear();
        FBytes = aBytes;
        FAt = 0;
        if (!ReferencesAsReaderTakesThem())
            return false;
        SkipSpace();
        int depth = 0;
        bool closed = false;
        if (!OpenTag(depth, &closed))
            return false;
        if (!closed)
            depth = 1;
        while (depth > 0) {
            // The gaps between tags are short: a plain loop beats a library search here.
            while (FAt < FBytes.size() && FBytes[FAt] != '<')
                ++FAt;
            if (FAt == FBytes.size())
                return false;
            const char kind = FAt + 1 < FBytes.size() ? FBytes[FAt + 1] : '\0';
            if (kind == '/') {
                if (!SkipPast(">", 2))
                    return false;
                --depth;
            } else if (kind == '!') {
                const QByteArrayView rest = FBytes.sliced(FAt);
                if (rest.startsWith("<!--")) {
                    if (!SkipPast("-->", 4))
                        return false;
                } else if (rest.startsWith("<![CDATA[")) {
                    if (!SkipPast("]]>", 9))
                        return false;
                } else {
                    return false;
                }
            } else if (kind == '?') {
                if (!SkipPast("?>", 2))
                    return false;
            } else {
                if (!OpenTag(depth, &closed))
                    return false;
                if (!closed)
                    ++depth;
            }
        }
        SkipSpace();
        return FAt == FBytes.size();
    }

    const std::vector<TElement> &Top() const { return FTop; }
    const std::vector<TElement> &Inner() const { return FInner; }
    std::span<const TfrxAttributeView> AttributesOf(const TElement &aElement) const
    {
        return std::span<const TfrxAttributeView>(FAttributes)
            .subspan(aElement.FirstAttribute, aElement.AttributeCount);
    }

private:
    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    void SkipSpace()
    {
        while (FAt < FBytes.size() && IsSpace(FBytes[FAt]))
            ++FAt;
    }

    bool SkipPast(QByteArrayView aEnd, qsizetype aFrom)
    {
        const qsizetype end = FBytes.indexOf(aEnd, FAt + aFrom);
        if (end < 0)
            return false;
        FAt = end + aEnd.size();
        return true;
    }

    // The object reader turns references to control characters into their bytes only while every
    // "&#" before them ends within a few characters; past one that does not, it refuses them.
    bool ReferencesAsReaderTakesThem() const
    {
        const char *const begin = FBytes.data();
        const char *const end = begin + FBytes.size();
        for (const char *at = begin; at < end;) {
            const auto *amp = static_cast<const char *>(std::memchr(at, '&', end - at));
            if (!amp)
                break;
            at = amp + 1;
            if (at == end || *at != '#')
                continue;
            const qsizetype semicolon = FBytes.indexOf(';', at - begin + 1);
            if (semicolon < 0 || semicolon - (amp - begin) > 12)
                return false;
            ++at;
        }
        return true;
    }

    // A start tag at FAt, its attributes kept for elements one and two levels below the page.
    bool OpenTag(int aDepth, bool *aClosed)
    {
        const char *const begin = FBytes.data();
        const char *const end = begin + FBytes.size();
        const char *at = begin + FAt + 1; // past '<'
        const auto nameEnds = [](char c) { return IsSpace(c) || c == '/' || c == '>' || c == '='; };
        const char *const nameStart = at;
        while (at < end && !nameEnds(*at))
            ++at;
        if (at == nameStart || (at < end && *at == '='))
            return false;
        const bool keep = aDepth == 1 || (aDepth == 2 && !FTop.empty());
        TElement element;
        if (keep) {
            element.Name = QByteArrayView(nameStart, at - nameStart);
            element.FirstAttribute = static_cast<quint32>(FAttributes.size());
            element.FirstChild = static_cast<quint32>(FInner.size());
        }
        for (;;) {
            while (at < end && IsSpace(*at))
                ++at;
            if (at >= end)
                return false;
            if (*at == '>') {
                ++at;
                *aClosed = false;
                break;
            }
            if (*at == '/') {
                if (at + 1 >= end || at[1] != '>')
                    return false;
                at += 2;
                *aClosed = true;
                break;
            }
            const char *const attributeStart = at;
            while (at < end && !nameEnds(*at))
                ++at;
            const QByteArrayView name(attributeStart, at - attributeStart);
            while (at < end && IsSpace(*at))
                ++at;
            if (name.isEmpty() || at >= end || *at != '=')
                return false;
            ++at;
            while (at < end && IsSpace(*at))
                ++at;
            if (at >= end || (*at != '"' && *at != '\''))
                return false;
            const char quote = *at;
            const char *valueEnd = at + 1;
            while (valueEnd < end && *valueEnd != quote)
                ++valueEnd;
            if (valueEnd == end)
                return false;
            const QByteArrayView raw(at + 1, valueEnd - at - 1);
            at = valueEnd + 1;
            if (keep) {
                QByteArrayView value;
                if (!Resolve(raw, &value))
                    return false;
                FAttributes.push_back({name, value});
            }
        }
        FAt = at - begin;
        if (keep) {
            element.AttributeCount = static_cast<quint32>(FAttributes.size()) - element.FirstAttribute;
            if (aDepth == 1) {
                FTop.push_back(element);
            } else {
                FInner.push_back(element);
                ++FTop.back().ChildCount;
            }
        }
        return true;
    }

    // A value with its references resolved, as the object reader keeps it: characters up to U+00FF
    // as their byte, others as UTF-8.
    bool Resolve(QByteArrayView aRaw, QByteArrayView *aValue)
    {
        bool plain = true;
        for (const char c : aRaw) {
            if (static_cast<unsigned char>(c) < 0x20)
                return false; // a raw line break or tab becomes a space in the reader's hands
            if (c == '&')
                plain = false;
        }
        if (plain) {
            *aValue = aRaw;
            return true;
        }
        QByteArray value;
        value.reserve(aRaw.size());
        for (qsizetype i = 0; i < aRaw.size(); ++i) {
            if (aRaw[i] != '&') {
                value.append(aRaw[i]);
                continue;
            }
            const qsizetype end = aRaw.indexOf(';', i + 1);
            if (end < 0)
                return false;
            const QByteArrayView reference = aRaw.sliced(i + 1, end - i - 1);
            i = end;
            if (reference == "lt")
                value.append('<');
            else if (reference == "gt")
                value.append('>');
            else if (reference == "amp")
                value.append('&');
            else if (reference == "quot")
                value.append('"');
            else if (reference == "apos")
                value.append('\'');
            else if (!AppendCharacter(reference, value))
                return false;
        }
        FDecoded.push_back(std::move(value));
        *aValue = FDecoded.back();
        return true;
    }

    static bool AppendCharacter(QByteArrayView aReference, QByteArray &aOut)
    {
        if (aReference.size() < 2 || aReference.front() != '#')
            return false;
        const bool hex = aReference[1] == 'x';
        const QByteArrayView digits = aReference.sliced(hex ? 2 : 1);
        if (digits.isEmpty() || digits.size() > 7)
            return false;
        char32_t code = 0;
        for (const char c : digits) {
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0)
                return false;
            code = code * (hex ? 16 : 10) + static_cast<char32_t>(digit);
        }
        // The reader's own stand-ins for control characters, surrogates and non-characters are
        // left to it.
        if ((code >= 0xD800 && code < 0xE000) || (code >= 0xF700 && code < 0xF720) || code == 0xFFFE ||
            code == 0xFFFF || code > 0x10FFFF)
            return false;
        if (code < 0x100) {
            aOut.append(static_cast<char>(code));
        } else if (code < 0x800) {
            aOut.append(static_cast<char>(0xC0 | (code >> 6)));
            aOut.append(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            aOut.append(static_cast<char>(0xE0 | (code >> 12)));
            aOut.append(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            aOut.append(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            aOut.append(static_cast<char>(0xF0 | (code >> 18)));
            aOut.append(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            aOut.append(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            aOut.append(static_cast<char>(0x80 | (code & 0x3F)));
        }
        return true;
    }

    QByteArrayView FBytes;
    qsizetype FAt = 0;
    std::vector<TElement> FTop;
    std::vector<TElement> FInner;
    std::vector<TfrxAttributeView> FAttributes;
    // Values whose references were resolved; a vector's move keeps each one's bytes where they are.
    std::vector<QByteArray> FDecoded;
};

// The children of a page or band as the grid reads them: from a page's objects, or from its scan.
struct TExportTreeChild
{
    const TfrxComponent *Object;

    bool NameIs(const QByteArray &aName) const { return QLatin1StringView(aName) == Object->ElementName(); }
    QByteArray Name() const { return Object->ElementName().toLatin1(); }
    const TfrxComponent *Source(const TfrxPreparedReport &aPrepared) const { return aPrepared.SourceObject(*Object); }
    TfrxAttributeRange Attributes() const { return Object->AttributeViews(); }

    template <typename TVisit> void ForEachChild(TVisit &&aVisit) const
    {
        for (const auto &child : Object->Children())
            if (child->Kind() == TfrxComponent::TNodeKind::Element)
                aVisit(TExportTreeChild{child.get()});
    }
};

struct TExportScanChild
{
    const TExportPageScan *Scan;
    const TExportPageScan::TElement *Element;

    bool NameIs(const QByteArray &aName) const
    {
        // Names are a few letters: compared here rather than by a library call.
        const qsizetype size = aName.size();
        if (size != Element->Name.size())
            return false;
        const char *const a = aName.constData();
        const char *const b = Element->Name.data();
        for (qsizetype i = 0; i < size; ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }
    QByteArray Name() const { return Element->Name.toByteArray(); }
    const TfrxComponent *Source(const TfrxPreparedReport &aPrepared) const
    {
        const TfrxComponent named(QString::fromLatin1(Element->Name));
        return aPrepared.SourceObject(named);
    }
    std::span<const TfrxAttributeView> Attributes() const { return Scan->AttributesOf(*Element); }

    template <typename TVisit> void ForEachChild(TVisit &&aVisit) const
    {
        const auto &inner = Scan->Inner();
        for (quint32 i = 0; i < Element->ChildCount; ++i)
            aVisit(TExportScanChild{Scan, &inner[Element->FirstChild + i]});
    }
};

// The scanned page itself, as a parent of its top elements.
struct TExportScanPage
{
    const TExportPageScan *Scan;

    template <typename TVisit> void ForEachChild(TVisit &&aVisit) const
    {
        for (const TExportPageScan::TElement &element : Scan->Top())
            aVisit(TExportScanChild{Scan, &element});
    }
};

class TTextCollector
{
public:
    explicit TTextCollector(const TfrxPreparedReport &aPrepared)
        : FPrepared(aPrepared), FInfo(aPrepared.Root().FileInfo())
    {
    }

    // What the collector gives of a text: nothing (only where it is), the text, or a text whose
    // bytes are its UTF-8 as a view of them (the caller keeps the bytes while it reads the texts).
    enum class TTexts
    {
        None,
        Strings,
        Views,
    };
    void SetTexts(TTexts aTexts) { FGiven = aTexts; }

    // aSource is the source object aParent was made from, when known: a band's rendered objects
    // come in the same order every time the band is printed, so their sources are remembered by
    // position and only checked by name, not looked up again.
    template <typename TParent>
    void Collect(const TParent &aParent, const TfrxComponent *aSource, int aPage, double aX, double aY,
                 std::vector<TPlacedText> &aOut)
    {
        std::vector<TSeenChild> *seen = aSource ? &FSeenChildren[aSource] : nullptr;
        size_t position = 0;
        aParent.ForEachChild([&](const auto &object) {
            const TSourceFacts *known = nullptr;
            if (seen && position < seen->size() && object.NameIs((*seen)[position].Name)) {
                known = (*seen)[position].Facts;
            } else {
                known = FactsOf(object.Source(FPrepared));
                if (seen) {
                    if (position < seen->size())
                        (*seen)[position] = {object.Name(), known};
                    else
                        seen->push_back({object.Name(), known});
                }
            }
            ++position;
            if (!known || !known->Text)
                return;
            const TSourceFacts &facts = *known;
            // A rendered object carries only what differs from its source: usually its text.
            bool visible = facts.Visible;
            double left = facts.Left;
            double top = facts.Top;
            bool bold = facts.Bold;
            // Views into the object's own attributes, valid while it is not changed.
            std::optional<TfrxAttributeView> text;
            for (const TfrxAttributeView attribute : object.Attributes()) {
                const QByteArrayView name = attribute.Name;
                if (name.size() == 1) {
                    const char letter = name.front();
                    if (letter == 'u')
                        text = attribute;
                    else if (letter == 'l')
                        left = ExportNumber(attribute.Value);
                    else if (letter == 't')
                        top = ExportNumber(attribute.Value);
                } else if (name == "Visible") {
                    visible = attribute.Value != "False";
                } else if (name == "Font.Style") {
                    bold = attribute.Value.toInt() & 1;
                }
            }
            if (!visible)
                return;
            TPlacedText &placed = aOut.emplace_back();
            placed.Page = aPage;
            placed.Top = std::lround(aY + top);
            placed.Left = std::lround(aX + left);
            placed.Bold = bold;
            if (FGiven == TTexts::None)
                return;
            if (!text)
                placed.Text = facts.Value;
            else if (FGiven == TTexts::Views && (IsAscii(text->Value) || (FUtf8 && IsPlainUtf8(text->Value)))) {
                placed.AsBytes = true;
                placed.Bytes = text->Value;
            } else
                placed.Text = Decode(text->Value);
        });
    }

private:
    struct TSeenChild
    {
        QByteArray Name;
        const TSourceFacts *Facts = nullptr;
    };

    // The facts of a source object, read once; none for an object without a source.
    const TSourceFacts *FactsOf(const TfrxComponent *aSource)
    {
        if (!aSource)
            return nullptr;
        auto it = FFacts.find(aSource);
        if (it == FFacts.end())
            it = FFacts.emplace(aSource, Facts(*aSource)).first;
        return &it->second;
    }

    // A text attribute's value; plain ASCII (most texts) is read straight from the object's bytes.
    // UTF-8 that reads back as the same bytes: well formed, no byte order mark in front, no
    // characters that are none.
    static bool IsPlainUtf8(QByteArrayView aValue)
    {
        const auto *at = reinterpret_cast<const unsigned char *>(aValue.data());
        const auto *const end = at + aValue.size();
        if (aValue.startsWith("\xEF\xBB\xBF"))
            return false;
        while (at < end) {
            const unsigned char lead = *at;
            if (lead < 0x80) {
                ++at;
                continue;
            }
            int length = 0;
            char32_t code = 0;
            if (lead >= 0xC2 && lead <= 0xDF) {
                length = 2;
                code = lead & 0x1F;
            } else if (lead >= 0xE0 && lead <= 0xEF) {
                length = 3;
                code = lead & 0x0F;
            } else if (lead >= 0xF0 && lead <= 0xF4) {
                length = 4;
                code = lead & 0x07;
            } else {
                return false;
            }
            if (end - at < length)
                return false;
            for (int k = 1; k < length; ++k) {
                if ((at[k] & 0xC0) != 0x80)
                    return false;
                code = (code << 6) | (at[k] & 0x3F);
            }
            if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
                (code >= 0xD800 && code < 0xE000) || (code >= 0xFDD0 && code < 0xFDF0) || (code & 0xFFFE) == 0xFFFE)
                return false;
            at += length;
        }
        return true;
    }

    static bool IsAscii(QByteArrayView aValue)
    {
        for (const char c : aValue)
            if (static_cast<unsigned char>(c) >= 0x80)
                return false;
        return true;
    }

    QString Decode(QByteArrayView aValue) const
    {
        if (IsAscii(aValue))
            return QString::fromLatin1(aValue);
        return FInfo ? FInfo->Decode(u"u", aValue.toByteArray()) : QString::fromUtf8(aValue);
    }

    static TSourceFacts Facts(const TfrxComponent &aSource)
    {
        TSourceFacts facts;
        const auto *memo = dynamic_cast<const TfrxMemoView *>(&aSource);
        facts.Text =
            memo || dynamic_cast<const TfrxRichView *>(&aSource) || aSource.ElementName() == u"TfrxDBCrossView";
        if (!facts.Text)
            return facts;
        facts.Visible = aSource.Prop(u"Visible") != u"False";
        facts.Left = ExportNumber(aSource.Prop(u"Left"));
        facts.Top = ExportNumber(aSource.Prop(u"Top"));
        facts.Bold = aSource.IntProp(u"Font.Style", 0) & 1;
        facts.Value = memo ? memo->Text() : aSource.Prop(u"Text");
        return facts;
    }

    const TfrxPreparedReport &FPrepared;
    const TfrxFileInfo *FInfo;
    TTexts FGiven = TTexts::Strings;
    // Texts read as UTF-8 (the file does not keep them in a code page).
    bool FUtf8 = !FInfo || FInfo->Strings != TfrxStringEncoding::Ansi;
    // Node-based maps: the facts stay where they are while others are added.
    std::unordered_map<const TfrxComponent *, TSourceFacts> FFacts;
    std::unordered_map<const TfrxComponent *, std::vector<TSeenChild>> FSeenChildren;
};

// The placed texts of prepared pages, a page at a time, in reading order: top to bottom, left to
// right. Bands come down the page in order: most pages need no sorting, the others (objects placed
// on the page, overlays) are sorted.
class TExportPageReader
{
public:
    TExportPageReader(const TfrxPreparedReport &aPrepared, bool aData)
        : FPrepared(aPrepared), FData(aData), FCollector(aPrepared)
    {
    }

    using TTexts = TTextCollector::TTexts;

    // The page's texts (without them: where they are, in no order), valid until the next page is
    // read; the caller may move the texts out. Views are given only of pages read from their bytes.
    std::vector<TPlacedText> &Read(int aPage, TTexts aTexts)
    {
        FTexts.clear();
        // Pages kept as bytes are read straight from them; pages kept as objects, and bytes the
        // scan leaves alone, through the page's objects.
        const QByteArrayView bytes = FPrepared.PageBytes(aPage);
        if (!bytes.isEmpty() && FScan.Scan(bytes)) {
            FCollector.SetTexts(aTexts);
            Gather(TExportScanPage{&FScan}, aPage);
        } else {
            FCollector.SetTexts(aTexts == TTexts::Views ? TTexts::Strings : aTexts);
            const std::shared_ptr<const TfrxComponent> page = FPrepared.ReadPage(aPage);
            if (page)
                Gather(TExportTreeChild{page.get()}, aPage);
        }
        const auto above = [](const TPlacedText &a, const TPlacedText &b) {
            return a.Top != b.Top ? a.Top < b.Top : a.Left < b.Left;
        };
        if (aTexts != TTexts::None && !std::is_sorted(FTexts.begin(), FTexts.end(), above))
            std::stable_sort(FTexts.begin(), FTexts.end(), above);
        return FTexts;
    }

private:
    // The pages' bands by position, as the collector keeps a band's objects: the pages of a
    // report repeat their bands, so a band's source is looked up only where the name at its place
    // changes.
    struct TSeenBand
    {
        QByteArray Name;
        const TfrxBand *Source = nullptr;
        TfrxBandType Type{};
        double Left = 0;
    };

    // A page's texts, from its objects or from its scan alike.
    template <typename TPage> void Gather(const TPage &aPage, int aIndex)
    {
        size_t position = 0;
        aPage.ForEachChild([&](const auto &band) {
            if (position >= FSeenBands.size())
                FSeenBands.emplace_back();
            TSeenBand &seen = FSeenBands[position++];
            if (!band.NameIs(seen.Name)) {
                seen.Name = band.Name();
                seen.Source = dynamic_cast<const TfrxBand *>(band.Source(FPrepared));
                if (seen.Source) {
                    seen.Type = seen.Source->BandType();
                    seen.Left = seen.Source->Left();
                }
            }
            const TfrxBand *sourceBand = seen.Source;
            if (!sourceBand)
                return; // objects placed on the page itself are gathered below

            const TfrxBandType type = seen.Type;
            if (FData &&
                (type == TfrxBandType::PageHeader || type == TfrxBandType::PageFooter || type == TfrxBandType::Overlay))
                return;
            double left = 0;
            double top = 0;
            bool ownLeft = false;
            for (const TfrxAttributeView attribute : band.Attributes()) {
                if (attribute.Name == "l") {
                    left = ExportNumber(attribute.Value);
                    ownLeft = true;
                } else if (attribute.Name == "t") {
                    top = ExportNumber(attribute.Value);
                }
            }
            if (!ownLeft)
                left = seen.Left;
            FCollector.Collect(band, sourceBand, aIndex, left, top, FTexts);
        });
        if (!FData)
            FCollector.Collect(aPage, nullptr, aIndex, 0, 0, FTexts);
    }

    const TfrxPreparedReport &FPrepared;
    bool FData;
    TTextCollector FCollector;
    TExportPageScan FScan;
    std::vector<TSeenBand> FSeenBands;
    std::vector<TPlacedText> FTexts; // its room serves every page
};

// A text file written in pieces: a long export never holds its whole text, nor its bytes, at once.
class TChunkedFile
{
public:
    TChunkedFile(const QString &aFileName, bool aLatin1) : FFile(aFileName), FLatin1(aLatin1)
    {
        if (!FFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
            Fail();
    }

    // The text to write, or its bytes already encoded; a file takes one or the other.
    QString &Text()
    {
        if (FText.capacity() < ChunkSize)
            FText.reserve(ChunkSize + 4096);
        return FText;
    }
    QByteArray &Bytes()
    {
        if (FBytes.capacity() < ChunkSize)
            FBytes.reserve(ChunkSize + 4096);
        return FBytes;
    }

    void Spill()
    {
        if (FText.size() + FBytes.size() >= ChunkSize)
            Write();
    }

    void Finish()
    {
        Write();
        if (!FFile.flush())
            Fail();
    }

private:
    static constexpr qsizetype ChunkSize = 256 * 1024;

    void Write()
    {
        if (!FText.isEmpty()) {
            const QByteArray bytes = FLatin1 ? FText.toLatin1() : FText.toUtf8();
            if (FFile.write(bytes) != bytes.size())
                Fail();
            FText.resize(0);
        }
        if (!FBytes.isEmpty()) {
            if (FFile.write(FBytes) != FBytes.size())
                Fail();
            FBytes.resize(0);
        }
    }

    [[noreturn]] void Fail()
    {
        throw EReportError(QStringLiteral("Nie można zapisać pliku %1: %2").arg(FFile.fileName(), FFile.errorString()));
    }

    QFile FFile;
    bool FLatin1;
    QString FText;
    QByteArray FBytes;
};

QString CsvField(const QString &aText)
{
    bool quote = false;
    for (const QChar c : aText)
        if (c == u';' || c == u'"' || c == u'\n' || c == u'\r') {
            quote = true;
            break;
        }
    if (!quote)
        return aText;
    return QLatin1Char('"') + QString(aText).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString XmlText(const QString &aText)
{
    QString out;
    out.reserve(aText.size() + 8);
    for (const QChar c : aText) {
        switch (c.unicode()) {
        case '&':
            out += QStringLiteral("&amp;");
            break;
        case '<':
            out += QStringLiteral("&lt;");
            break;
        case '>':
            out += QStringLiteral("&gt;");
            break;
        case '"':
            out += QStringLiteral("&quot;");
            break;
        case '\r':
            break;
        default:
            // Characters XML 1.0 does not allow are left out.
            if (c.unicode() >= 0x20 || c == u'\n' || c == u'\t')
                out += c;
            break;
        }
    }
    return out;
}

// A text that reads as a number ("1 234,50", "-3.5") for the spreadsheet: its value with a point.
bool SpreadsheetNumber(const QString &aText, QString *aNumber)
{
    static const QRegularExpression number(QStringLiteral("^-?\\d{1,15}(?:[.,]\\d{1,15})?$"));
    QString text = aText.trimmed();
    text.remove(QChar(0xA0));
    if (text.size() > 1 && text.startsWith(QLatin1Char('0')) && text[1].isDigit())
        return false; // codes with leading zeros stay texts
    if (!number.match(text).hasMatch())
        return false;
    *aNumber = text.replace(QLatin1Char(','), QLatin1Char('.'));
    return true;
}

QString ColumnLetters(int aColumn)
{
    QString letters;
    for (int n = aColumn + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QLatin1Char(static_cast<char>('A' + (n - 1) % 26)));
    return letters;
}

QString RtfText(const QString &aText)
{
    QString out;
    for (const QChar c : aText) {
        if (c == u'\\' || c == u'{' || c == u'}')
            out += QLatin1Char('\\') + c;
        else if (c == u'\n')
            out += QStringLiteral("\\line ");
        else if (c == u'\r')
            continue;
        else if (c.unicode() < 0x80)
            out += c;
        else
            out += QStringLiteral("\\u%1?").arg(static_cast<short>(c.unicode()));
    }
    return out;
}

} // namespace

bool FrxExportFormatFromName(const QString &aName, TfrxExportFormat *aFormat)
{
    static const QHash<QString, TfrxExportFormat> names{
        {QStringLiteral("csv"), TfrxExportFormat::Csv},   {QStringLiteral("html"), TfrxExportFormat::Html},
        {QStringLiteral("rtf"), TfrxExportFormat::Rtf},   {QStringLiteral("xml"), TfrxExportFormat::SpreadsheetXml},
        {QStringLiteral("xlsx"), TfrxExportFormat::Xlsx},
    };
    const auto it = names.constFind(aName.toLower());
    if (it == names.constEnd())
        return false;
    *aFormat = *it;
    return true;
}

TfrxExportGrid FrxExportGrid(const TfrxPreparedReport &aPrepared, bool aData)
{
    TExportPageReader reader(aPrepared, aData);
    TfrxExportGrid grid;
    // Texts of one page at a time, then moved into the grid's one vector of cells. A cell's column
    // holds its left edge until all edges are known.
    std::vector<long> lefts; // the distinct left edges, few: kept sorted as they turn up
    std::vector<size_t> rowStarts;
    const int pageCount = aPrepared.PageCount();
    for (int p = 0; p < pageCount; ++p) {
        std::vector<TPlacedText> &texts = reader.Read(p, TExportPageReader::TTexts::Strings);
        // The pages of a report are much alike: the first tells how many cells the rest will bring.
        if (p == 0 && pageCount > 1)
            grid.AllCells.reserve(texts.size() * static_cast<size_t>(pageCount) + 64);
        for (size_t i = 0; i < texts.size(); ++i) {
            TPlacedText &text = texts[i];
            const auto at = std::lower_bound(lefts.begin(), lefts.end(), text.Left);
            if (at == lefts.end() || *at != text.Left)
                lefts.insert(at, text.Left);
            if (i == 0 || text.Top != texts[i - 1].Top) {
                grid.Rows.push_back({p, {}});
                rowStarts.push_back(grid.AllCells.size());
            } else if (texts[i - 1].Left == text.Left) {
                // Texts meeting in one cell.
                QString &joined = grid.AllCells.back().Text;
                joined += QLatin1Char(' ');
                joined += text.Text;
                continue;
            }
            grid.AllCells.push_back({static_cast<int>(text.Left), std::move(text.Text), text.Bold});
        }
    }
    grid.Columns = static_cast<int>(lefts.size());
    for (TfrxExportCell &cell : grid.AllCells)
        cell.Column = static_cast<int>(std::lower_bound(lefts.begin(), lefts.end(), long{cell.Column}) - lefts.begin());
    for (size_t r = 0; r < grid.Rows.size(); ++r) {
        const size_t end = r + 1 < rowStarts.size() ? rowStarts[r + 1] : grid.AllCells.size();
        grid.Rows[r].Cells = std::span<const TfrxExportCell>(grid.AllCells.data() + rowStarts[r], end - rowStarts[r]);
    }
    return grid;
}

namespace {

// A CSV cell of the rows written page by page: a text as its UTF-8 bytes in the page, or as text.
struct TCsvCell
{
    int Column = 0;
    bool AsBytes = false;
    QByteArrayView Bytes;
    QString Text;
};

void AppendCsvField(QByteArray &aOut, const TCsvCell &aCell)
{
    if (!aCell.AsBytes) {
        aOut += CsvField(aCell.Text).toUtf8();
        return;
    }
    const QByteArrayView text = aCell.Bytes;
    bool quote = false;
    for (const char c : text)
        if (c == ';' || c == '"' || c == '\n' || c == '\r') {
            quote = true;
            break;
        }
    if (!quote) {
        aOut += text;
        return;
    }
    aOut += '"';
    for (const char c : text) {
        if (c == '"')
            aOut += '"';
        aOut += c;
    }
    aOut += '"';
}

void AppendCsvRow(QByteArray &aOut, const std::vector<TCsvCell> &aCells, int aColumns)
{
    int column = 0;
    for (const TCsvCell &cell : aCells) {
        for (; column < cell.Column; ++column)
            aOut += ';';
        AppendCsvField(aOut, cell);
    }
    for (; column < aColumns - 1; ++column)
        aOut += ';';
    aOut += "\r\n";
}

// The CSV of prepared pages without their grid, texts held as UTF-8 straight from the pages' bytes:
// rows are written page by page, each as the grid would hold it, and a long report never holds all
// its cells at once. The columns are every left edge of a text; the pages of a report mostly repeat
// the first page's, so the writing starts with those and starts again with all of them, read from
// every page first, when a later page brings another.
void ExportFrxCsvByPages(const TfrxPreparedReport &aPrepared, const QString &aFileName)
{
    using TTexts = TExportPageReader::TTexts;
    TExportPageReader reader(aPrepared, true);
    const int pageCount = aPrepared.PageCount();
    std::vector<long> lefts;
    const auto addLefts = [&](int aPage) {
        for (const TPlacedText &text : reader.Read(aPage, TTexts::None)) {
            const auto at = std::lower_bound(lefts.begin(), lefts.end(), text.Left);
            if (at == lefts.end() || *at != text.Left)
                lefts.insert(at, text.Left);
        }
    };
    if (pageCount > 0)
        addLefts(0);
    for (bool allLefts = pageCount <= 1;; allLefts = true) {
        if (allLefts)
            for (int p = 1; p < pageCount; ++p)
                addLefts(p);
        const int columns = static_cast<int>(lefts.size());
        TChunkedFile file(aFileName, false);
        QByteArray &out = file.Bytes();
        out += "\xEF\xBB\xBF";
        std::vector<TCsvCell> row;
        bool written = true;
        for (int p = 0; p < pageCount && written; ++p) {
            std::vector<TPlacedText> &texts = reader.Read(p, TTexts::Views);
            for (size_t i = 0; i < texts.size(); ++i) {
                TPlacedText &text = texts[i];
                const auto at = std::lower_bound(lefts.begin(), lefts.end(), text.Left);
                if (at == lefts.end() || *at != text.Left) {
                    written = false; // a column the first page does not have
                    break;
                }
                if (i == 0 || text.Top != texts[i - 1].Top) {
                    if (i > 0) {
                        file.Spill();
                        AppendCsvRow(out, row, columns);
                    }
                    row.clear();
                } else if (texts[i - 1].Left == text.Left) {
                    // Texts meeting in one cell.
                    TCsvCell &joined = row.back();
                    if (joined.AsBytes) {
                        joined.Text = QString::fromUtf8(joined.Bytes);
                        joined.AsBytes = false;
                    }
                    joined.Text += QLatin1Char(' ');
                    joined.Text += text.AsBytes ? QString::fromUtf8(text.Bytes) : text.Text;
                    continue;
                }
                TCsvCell &cell = row.emplace_back();
                cell.Column = static_cast<int>(at - lefts.begin());
                cell.AsBytes = text.AsBytes;
                cell.Bytes = text.Bytes;
                cell.Text = std::move(text.Text);
            }
            if (written && !texts.empty()) {
                file.Spill();
                AppendCsvRow(out, row, columns);
            }
        }
        if (written) {
            file.Finish();
            return;
        }
    }
}

} // namespace

void WriteFrxCsv(const TfrxExportGrid &aGrid, const QString &aFileName)
{
    TChunkedFile file(aFileName, false);
    QString &out = file.Text();
    out += QStringLiteral("\uFEFF");
    for (const TfrxExportRow &row : aGrid.Rows) {
        file.Spill();
        int column = 0;
        for (const TfrxExportCell &cell : row.Cells) {
            for (; column < cell.Column; ++column)
                out += QLatin1Char(';');
            out += CsvField(cell.Text);
        }
        for (; column < aGrid.Columns - 1; ++column)
            out += QLatin1Char(';');
        out += QStringLiteral("\r\n");
    }
    file.Finish();
}

void WriteFrxHtml(const TfrxExportGrid &aGrid, const QString &aFileName)
{
    TChunkedFile file(aFileName, false);
    QString &out = file.Text();
    out += QStringLiteral("<!DOCTYPE html>\n<html lang=\"pl\">\n<head>\n<meta charset=\"utf-8\">\n"
                          "<title>Wydruk</title>\n<style>table{border-collapse:collapse;margin-bottom:2em}"
                          "td{padding:2px 6px;vertical-align:top}</style>\n</head>\n<body>\n");
    int page = -1;
    for (const TfrxExportRow &row : aGrid.Rows) {
        if (row.Page != page) {
            if (page >= 0)
                out += QStringLiteral("</table>\n");
            page = row.Page;
            out += QStringLiteral("<table class=\"page\" id=\"page%1\">\n").arg(page + 1);
        }
        file.Spill();
        out += QStringLiteral("<tr>");
        int column = 0;
        for (const TfrxExportCell &cell : row.Cells) {
            for (; column < cell.Column; ++column)
                out += QStringLiteral("<td></td>");
            out += cell.Bold ? QStringLiteral("<td><b>") : QStringLiteral("<td>");
            out += XmlText(cell.Text).replace(QLatin1Char('\n'), QStringLiteral("<br>"));
            out += cell.Bold ? QStringLiteral("</b></td>") : QStringLiteral("</td>");
            ++column;
        }
        out += QStringLiteral("</tr>\n");
    }
    if (page >= 0)
        out += QStringLiteral("</table>\n");
    out += QStringLiteral("</body>\n</html>\n");
    file.Finish();
}

void WriteFrxRtf(const TfrxExportGrid &aGrid, const QString &aFileName)
{
    TChunkedFile file(aFileName, true);
    QString &out = file.Text();
    out += QStringLiteral("{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\fs18\n");
    const int columns = std::max(1, aGrid.Columns);
    const int width = std::max(600, 10000 / columns);
    QString rowStart = QStringLiteral("\\trowd\\trgaph60");
    for (int c = 0; c < columns; ++c)
        rowStart += QStringLiteral("\\cellx%1").arg((c + 1) * width);
    int page = -1;
    for (const TfrxExportRow &row : aGrid.Rows) {
        if (row.Page != page && page >= 0)
            out += QStringLiteral("\\page\n");
        page = row.Page;
        file.Spill();
        out += rowStart;
        size_t next = 0;
        for (int c = 0; c < columns; ++c) {
            out += QStringLiteral("\\pard\\intbl ");
            if (next < row.Cells.size() && row.Cells[next].Column == c) {
                const TfrxExportCell &cell = row.Cells[next++];
                out += cell.Bold ? QStringLiteral("{\\b ") + RtfText(cell.Text) + QLatin1Char('}') : RtfText(cell.Text);
            }
            out += QStringLiteral("\\cell ");
        }
        out += QStringLiteral("\\row\n");
    }
    out += QStringLiteral("}\n");
    file.Finish();
}

void WriteFrxSpreadsheetXml(const TfrxExportGrid &aGrid, const QString &aFileName)
{
    TChunkedFile file(aFileName, false);
    QString &out = file.Text();
    out += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
                          "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
                          "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
                          "<Worksheet ss:Name=\"Wydruk\">\n<Table>\n");
    QString number;
    for (const TfrxExportRow &row : aGrid.Rows) {
        file.Spill();
        out += QStringLiteral("<Row>");
        int expected = 0;
        for (const TfrxExportCell &cell : row.Cells) {
            out += cell.Column == expected ? QStringLiteral("<Cell>")
                                           : QStringLiteral("<Cell ss:Index=\"%1\">").arg(cell.Column + 1);
            if (SpreadsheetNumber(cell.Text, &number))
                out += QStringLiteral("<Data ss:Type=\"Number\">") + number;
            else
                out += QStringLiteral("<Data ss:Type=\"String\">") + XmlText(cell.Text);
            out += QStringLiteral("</Data></Cell>");
            expected = cell.Column + 1;
        }
        out += QStringLiteral("</Row>\n");
    }
    out += QStringLiteral("</Table>\n</Worksheet>\n</Workbook>\n");
    file.Finish();
}

void WriteFrxXlsx(const TfrxExportGrid &aGrid, const QString &aFileName)
{
    QString sheet =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                       "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>");
    QString number;
    int rowNumber = 0;
    for (const TfrxExportRow &row : aGrid.Rows) {
        ++rowNumber;
        sheet += QStringLiteral("<row r=\"%1\">").arg(rowNumber);
        for (const TfrxExportCell &cell : row.Cells) {
            const QString reference = ColumnLetters(cell.Column) + QString::number(rowNumber);
            if (SpreadsheetNumber(cell.Text, &number))
                sheet += QStringLiteral("<c r=\"%1\"><v>%2</v></c>").arg(reference, number);
            else
                sheet += QStringLiteral("<c r=\"%1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">%2</t></is></c>")
                             .arg(reference, XmlText(cell.Text));
        }
        sheet += QStringLiteral("</row>");
    }
    sheet += QStringLiteral("</sheetData></worksheet>\n");
    const std::vector<TZipEntry> entries{
        {QStringLiteral("[Content_Types].xml"),
         QByteArrayLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
             "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
             "<Override PartName=\"/xl/workbook.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
             "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
             "</Types>\n"),
         false},
        {QStringLiteral("_rels/.rels"),
         QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                           "<Relationship Id=\"rId1\" "
                           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                           "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>\n"),
         false},
        {QStringLiteral("xl/workbook.xml"),
         QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                           "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                           "<sheets><sheet name=\"Wydruk\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>\n"),
         false},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                           "<Relationship Id=\"rId1\" "
                           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                           "Target=\"worksheets/sheet1.xml\"/></Relationships>\n"),
         false},
        {QStringLiteral("xl/worksheets/sheet1.xml"), sheet.toUtf8(), false},
    };
    try {
        WriteZipEntries(entries, aFileName);
    } catch (const EZipArchiveError &e) {
        throw EReportError(QStringLiteral("Nie można zapisać pliku %1: %2").arg(aFileName, e.Message()));
    }
}

void ExportFrxReport(const TfrxPreparedReport &aPrepared, TfrxExportFormat aFormat, const QString &aFileName)
{
    switch (aFormat) {
    case TfrxExportFormat::Csv:
        ExportFrxCsvByPages(aPrepared, aFileName);
        return;
    case TfrxExportFormat::Html:
        WriteFrxHtml(FrxExportGrid(aPrepared, false), aFileName);
        return;
    case TfrxExportFormat::Rtf:
        WriteFrxRtf(FrxExportGrid(aPrepared, false), aFileName);
        return;
    case TfrxExportFormat::SpreadsheetXml:
        WriteFrxSpreadsheetXml(FrxExportGrid(aPrepared, true), aFileName);
        return;
    case TfrxExportFormat::Xlsx:
        WriteFrxXlsx(FrxExportGrid(aPrepared, true), aFileName);
        return;
    }
}

namespace {

QByteArray PdfText(const QString &aText)
{
    QByteArray out = "<FEFF";
    for (const QChar c : aText)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out + '>';
}

} // namespace

void SetFrxPdfInfo(const QString &aFileName, const TfrxPdfInfo &aInfo)
{
    QFile file(aFileName);
    if (!file.open(QIODevice::ReadWrite))
        throw EReportError(QStringLiteral("Nie można zapisać pliku PDF: %1").arg(aFileName));
    const QByteArray bytes = file.readAll();
    static const QRegularExpression size(QStringLiteral("/Size\\s+(\\d+)"));
    static const QRegularExpression root(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)"));
    static const QRegularExpression info(QStringLiteral("/Info\\s+(\\d+)\\s+\\d+\\s+R"));
    const qsizetype trailer = bytes.lastIndexOf("trailer");
    const qsizetype startxref = bytes.lastIndexOf("startxref");
    if (trailer < 0 || startxref < trailer)
        throw EReportError(QStringLiteral("Nie można zapisać pliku PDF: %1").arg(aFileName));
    const QString trailerText = QString::fromLatin1(bytes.mid(trailer, startxref - trailer));
    const QString afterStart = QString::fromLatin1(bytes.mid(startxref + 9, 32)).trimmed();
    const QRegularExpressionMatch sizeMatch = size.match(trailerText);
    const QRegularExpressionMatch rootMatch = root.match(trailerText);
    const qint64 previous = afterStart.section(QLatin1Char('\n'), 0, 0).trimmed().toLongLong();
    if (!sizeMatch.hasMatch() || !rootMatch.hasMatch() || previous <= 0)
        throw EReportError(QStringLiteral("Nie można zapisać pliku PDF: %1").arg(aFileName));
    // The old information keeps its number, so that the update replaces it.
    const QRegularExpressionMatch infoMatch = info.match(trailerText);
    const int objectSize = sizeMatch.captured(1).toInt();
    const int object = infoMatch.hasMatch() ? infoMatch.captured(1).toInt() : objectSize;
    QByteArray update = "\n";
    const qint64 objectOffset = bytes.size() + update.size();
    update += QByteArray::number(object) + " 0 obj\n<<";
    if (!aInfo.Title.isEmpty())
        update += "\n/Title " + PdfText(aInfo.Title);
    if (!aInfo.Subject.isEmpty())
        update += "\n/Subject " + PdfText(aInfo.Subject);
    if (!aInfo.Author.isEmpty())
        update += "\n/Author " + PdfText(aInfo.Author);
    update += "\n/Creator (Tessaria)\n/Producer (Tessaria)\n>>\nendobj\n";
    const qint64 xrefOffset = bytes.size() + update.size();
    update += "xref\n" + QByteArray::number(object) + " 1\n" +
              QByteArray::number(objectOffset).rightJustified(10, '0') + " 00000 n \n";
    update += "trailer\n<<\n/Size " + QByteArray::number(std::max(objectSize, object + 1)) + "\n/Root " +
              rootMatch.captured(1).toLatin1() + "\n/Info " + QByteArray::number(object) + " 0 R\n/Prev " +
              QByteArray::number(previous) + "\n>>\nstartxref\n" + QByteArray::number(xrefOffset) + "\n%%EOF\n";
    if (!file.seek(bytes.size()) || file.write(update) != update.size() || !file.flush())
        throw EReportError(QStringLiteral("Nie można zapisać pliku PDF: %1").arg(aFileName));
}

void ExportFrxPdf(const TfrxPreparedReport &aPrepared, const QString &aFileName, const TfrxPdfInfo &aInfo)
{
    ExportFrxPdf(aPrepared, aFileName);
    SetFrxPdfInfo(aFileName, aInfo);
}

int ExportFrxPdf(TfrxPreparer &aPreparer, const QString &aFileName, const TfrxPdfInfo &aInfo)
{
    const int pages = ExportFrxPdf(aPreparer, aFileName);
    SetFrxPdfInfo(aFileName, aInfo);
    return pages;
}
