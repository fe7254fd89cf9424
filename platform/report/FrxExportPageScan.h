#pragma once

// The export's reading of a prepared page straight from its bytes: the numbers and texts it places,
// and the scan of the page's elements.
#include "platform/report/FrxComponent.h"
#include "platform/report/FrxFileInfo.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cmath>
#include <cstring>
#include <span>
#include <vector>

inline double ExportNumber(const QString &aText)
{
    double value = 0;
    if (!aText.isEmpty())
        ParseFrxFloat(aText, &value);
    return std::isfinite(value) ? value : 0;
}

// A plain number of a rendered object's own attribute ("l", "t": "-12", "3,5") read from its bytes;
// anything else as ExportNumber reads it.
inline double ExportNumber(QByteArrayView aValue)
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
