#include "platform/http/ResultEnvelope.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QString>

#include <algorithm>
#include <cctype>
#include <cstring>

TResultEnvelope ReadResultEnvelope(const QByteArray &aReply)
{
    TResultEnvelope envelope;
    // Valid UTF-8 (every reply of our server) is that text already; only a malformed one is
    // decoded and encoded again.
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArrayView(aReply).isValidUtf8() ? aReply : QString::fromUtf8(aReply).toUtf8());
    if (!document.isObject())
        return envelope;
    envelope.Reply = document.object();
    const QJsonValue result = envelope.Reply->value(QLatin1String("result"));
    if (result.isArray() && !result.toArray().isEmpty())
        envelope.Element = result.toArray().at(0);
    return envelope;
}

namespace {

// A strict reader of JSON text that only walks it: values are skipped, and the few the caller
// wants are handed back as spans of the text.
class TJsonWalker
{
public:
    explicit TJsonWalker(QByteArrayView aText) : FAt(aText.data()), FEnd(aText.data() + aText.size()) {}

    bool Failed() const { return FFailed; }

    void SkipBlanks()
    {
        while (FAt < FEnd && (*FAt == ' ' || *FAt == '\t' || *FAt == '\n' || *FAt == '\r'))
            ++FAt;
    }
    bool AtEnd()
    {
        SkipBlanks();
        return FAt == FEnd;
    }
    char Peek()
    {
        SkipBlanks();
        return FAt < FEnd ? *FAt : '\0';
    }
    bool Take(char aSign)
    {
        if (Peek() != aSign)
            return false;
        ++FAt;
        return true;
    }
    void Fail() { FFailed = true; }

    // A string at the current place; answers its contents (escapes unresolved). As leniently as
    // Qt's document reader: any character but the quote and the backslash stands for itself, and
    // so does any escaped ASCII character but "u", which needs four hexadecimal digits.
    std::optional<QByteArrayView> String()
    {
        if (!Take('"'))
            return Failure<QByteArrayView>();
        const char *start = FAt;
        // The next quote, looked for again only once an escape has run past it: a long string
        // with an escape on every line is walked once, not once per escape.
        const char *quote = nullptr;
        while (FAt < FEnd) {
            if (!quote || quote < FAt)
                quote = static_cast<const char *>(std::memchr(FAt, '"', static_cast<std::size_t>(FEnd - FAt)));
            if (!quote)
                break;
            const auto *escape =
                static_cast<const char *>(std::memchr(FAt, '\\', static_cast<std::size_t>(quote - FAt)));
            if (!escape) {
                const QByteArrayView text(start, quote - start);
                FAt = quote + 1;
                return text;
            }
            FAt = escape + 1;
            // The document reader takes one byte after the backslash, so a character beyond
            // ASCII there leaves it in the middle of a UTF-8 sequence, which it refuses.
            if (FAt >= FEnd || static_cast<unsigned char>(*FAt) >= 0x80)
                break;
            if (*FAt++ == 'u') {
                if (FEnd - FAt < 4 || !IsHex(FAt[0]) || !IsHex(FAt[1]) || !IsHex(FAt[2]) || !IsHex(FAt[3]))
                    break;
                FAt += 4;
            }
        }
        return Failure<QByteArrayView>();
    }

    // Any value, skipped, inside aLevel arrays and objects; nested no deeper than the document
    // reader allows.
    void SkipValue(int aLevel)
    {
        switch (Peek()) {
        case '"':
            (void)String();
            return;
        case '{':
            if (aLevel + 1 > MaxLevel)
                return Fail();
            return Members([this, aLevel](QByteArrayView) { SkipValue(aLevel + 1); });
        case '[':
            if (aLevel + 1 > MaxLevel)
                return Fail();
            ++FAt;
            if (Take(']'))
                return;
            do
                SkipValue(aLevel + 1);
            while (!FFailed && Take(','));
            if (!FFailed && !Take(']'))
                Fail();
            return;
        case 't':
            return Word("true");
        case 'f':
            return Word("false");
        case 'n':
            return Word("null");
        default:
            return Number();
        }
    }

    // The members of an object at the current place, one by one: aMember(name) is called with the
    // walker on the member's value and must take that value.
    template <class F> void Members(F aMember)
    {
        if (!Take('{'))
            return Fail();
        if (Take('}'))
            return;
        do {
            const std::optional<QByteArrayView> name = String();
            if (!name || !Take(':'))
                return Fail();
            aMember(*name);
        } while (!FFailed && Take(','));
        if (!FFailed && !Take('}'))
            Fail();
    }

private:
    // Qt's document reader refuses deeper nesting.
    static constexpr int MaxLevel = 1024;

    template <class T> std::optional<T> Failure()
    {
        FFailed = true;
        return std::nullopt;
    }
    static bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    void Word(const char *aWord)
    {
        const std::size_t length = std::strlen(aWord);
        if (static_cast<std::size_t>(FEnd - FAt) < length || std::memcmp(FAt, aWord, length) != 0)
            return Fail();
        FAt += length;
    }

    // A number as Qt's document reader scans it, then converts it: "-", digits, "." and digits,
    // "e", a sign and digits, each part as far as it goes; the text must convert to a double.
    void Number()
    {
        const char *start = FAt;
        if (FAt < FEnd && *FAt == '-')
            ++FAt;
        if (FAt < FEnd && *FAt == '0')
            ++FAt;
        else
            SkipDigits();
        if (FAt < FEnd && *FAt == '.') {
            ++FAt;
            SkipDigits();
        }
        if (FAt < FEnd && (*FAt == 'e' || *FAt == 'E')) {
            ++FAt;
            if (FAt < FEnd && (*FAt == '-' || *FAt == '+'))
                ++FAt;
            SkipDigits();
        }
        // A short integer (ids, counts, flags: most numbers of a reply) always converts.
        const qsizetype length = FAt - start;
        const qsizetype digits = length - (length > 0 && *start == '-' ? 1 : 0);
        if (digits > 0 && digits <= 15 && std::all_of(FAt - digits, FAt, IsDigit))
            return;
        bool ok = false;
        (void)QByteArrayView(start, length).toDouble(&ok);
        if (!ok)
            Fail();
    }

    void SkipDigits()
    {
        while (FAt < FEnd && IsDigit(*FAt))
            ++FAt;
    }

    const char *FAt;
    const char *FEnd;
    bool FFailed = false;
};

// Whether a member's name (escapes unresolved) is aWanted, an ASCII name: "re\u0073ult" is
// "result" to the document reader too.
// Past the result array's other elements and its closing bracket; a broken array fails the walk.
void SkipRestOfResult(TJsonWalker &walker)
{
    while (!walker.Failed() && walker.Take(','))
        walker.SkipValue(2);
    if (!walker.Failed() && !walker.Take(']'))
        walker.Fail();
}

bool NameIs(QByteArrayView aName, const char *aWanted)
{
    if (!aName.contains('\\'))
        return aName == QByteArrayView(aWanted);
    QByteArray resolved;
    for (qsizetype i = 0; i < aName.size(); ++i) {
        char c = aName[i];
        if (c == '\\' && i + 1 < aName.size()) {
            c = aName[++i];
            switch (c) {
            case 'b':
                c = '\b';
                break;
            case 'f':
                c = '\f';
                break;
            case 'n':
                c = '\n';
                break;
            case 'r':
                c = '\r';
                break;
            case 't':
                c = '\t';
                break;
            case 'u': {
                // The walker let only four hexadecimal digits through; beyond ASCII is no name here.
                const int code = aName.sliced(i + 1, 4).toInt(nullptr, 16);
                c = code < 0x80 ? static_cast<char>(code) : '\xff';
                i += 4;
                break;
            }
            default:
                break;
            }
        }
        resolved += c;
    }
    return resolved == QByteArrayView(aWanted);
}

} // namespace

TPacketTextSpan FindPacketText(QByteArrayView aReply)
{
    using TKind = TPacketTextSpan::TKind;
    TJsonWalker walker(aReply);
    TPacketTextSpan found;
    if (walker.Peek() != '{')
        return found;
    // What element 0 of "result" holds, as the last "result" member has it.
    TKind kind = TKind::NotAnEnvelope;
    std::optional<QByteArrayView> data;       // the element's own "FData"
    std::optional<QByteArrayView> fieldsData; // "FData" of the element's "fields" object
    bool hasData = false;                     // the element has an "FData" member of any kind
    bool fieldsIsObject = false;
    walker.Members([&](QByteArrayView aName) {
        if (!NameIs(aName, "result"))
            return walker.SkipValue(1);
        kind = TKind::NotAnEnvelope;
        data.reset();
        fieldsData.reset();
        hasData = fieldsIsObject = false;
        if (walker.Peek() != '[')
            return walker.SkipValue(1);
        walker.Take('[');
        if (walker.Take(']'))
            return;
        if (walker.Peek() == '{') {
            kind = TKind::Object;
            walker.Members([&](QByteArrayView aMember) {
                if (NameIs(aMember, "FData")) {
                    hasData = true;
                    data.reset();
                    if (walker.Peek() == '"')
                        data = walker.String();
                    else
                        walker.SkipValue(3);
                } else if (NameIs(aMember, "fields")) {
                    fieldsData.reset();
                    fieldsIsObject = walker.Peek() == '{';
                    if (!fieldsIsObject)
                        return walker.SkipValue(3);
                    walker.Members([&](QByteArrayView aField) {
                        if (!NameIs(aField, "FData"))
                            return walker.SkipValue(4);
                        fieldsData.reset();
                        if (walker.Peek() == '"')
                            fieldsData = walker.String();
                        else
                            walker.SkipValue(4);
                    });
                } else {
                    walker.SkipValue(3);
                }
            });
        } else {
            kind = TKind::Other;
            walker.SkipValue(2);
        }
        SkipRestOfResult(walker);
    });
    if (walker.Failed() || !walker.AtEnd())
        return found;
    found.Kind = kind;
    if (kind == TKind::Object) {
        const std::optional<QByteArrayView> &text = !hasData && fieldsIsObject ? fieldsData : data;
        if (text)
            found.Text = *text;
    }
    return found;
}

TResultTextSpan FindResultText(QByteArrayView aReply)
{
    using TKind = TResultTextSpan::TKind;
    TJsonWalker walker(aReply);
    TResultTextSpan found;
    if (walker.Peek() != '{')
        return found;
    TKind kind = TKind::NotAnEnvelope;
    QByteArrayView text;
    walker.Members([&](QByteArrayView aName) {
        if (!NameIs(aName, "result"))
            return walker.SkipValue(1);
        kind = TKind::NotAnEnvelope;
        text = {};
        if (walker.Peek() != '[')
            return walker.SkipValue(1);
        walker.Take('[');
        if (walker.Take(']'))
            return;
        if (walker.Peek() == '"') {
            const std::optional<QByteArrayView> string = walker.String();
            if (!string)
                return;
            kind = TKind::String;
            text = *string;
        } else {
            kind = TKind::Other;
            walker.SkipValue(2);
        }
        SkipRestOfResult(walker);
    });
    if (walker.Failed() || !walker.AtEnd())
        return found;
    found.Kind = kind;
    found.Text = text;
    return found;
}

std::optional<QByteArray> JsonStringUtf8(QByteArrayView aContents)
{
    if (!aContents.isValidUtf8())
        return std::nullopt;
    // Never longer than the contents: an escape of two or six characters stands for at most three
    // bytes.
    QByteArray text(aContents.size(), Qt::Uninitialized);
    char *out = text.data();
    const char *at = aContents.data();
    const char *const end = at + aContents.size();
    while (at < end) {
        const auto *escape = static_cast<const char *>(std::memchr(at, '\\', static_cast<std::size_t>(end - at)));
        const char *const plainEnd = escape ? escape : end;
        std::memcpy(out, at, static_cast<std::size_t>(plainEnd - at));
        out += plainEnd - at;
        if (!escape)
            break;
        if (end - escape < 2)
            return std::nullopt;
        at = escape + 2;
        switch (escape[1]) {
        case '"':
        case '\\':
        case '/':
            *out++ = escape[1];
            break;
        case 'b':
            *out++ = '\b';
            break;
        case 'f':
            *out++ = '\f';
            break;
        case 'n':
            *out++ = '\n';
            break;
        case 'r':
            *out++ = '\r';
            break;
        case 't':
            *out++ = '\t';
            break;
        case 'u': {
            if (end - at < 4 ||
                !std::all_of(at, at + 4, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }))
                return std::nullopt;
            const uint code = QByteArrayView(at, 4).toUInt(nullptr, 16);
            // A surrogate half stands for nothing alone; pairs are rare enough to leave to the
            // document reader.
            if (code >= 0xd800 && code <= 0xdfff)
                return std::nullopt;
            at += 4;
            if (code < 0x80) {
                *out++ = static_cast<char>(code);
            } else if (code < 0x800) {
                *out++ = static_cast<char>(0xc0 | (code >> 6));
                *out++ = static_cast<char>(0x80 | (code & 0x3f));
            } else {
                *out++ = static_cast<char>(0xe0 | (code >> 12));
                *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3f));
                *out++ = static_cast<char>(0x80 | (code & 0x3f));
            }
            break;
        }
        default:
            return std::nullopt;
        }
    }
    text.truncate(out - text.constData());
    return text;
}
