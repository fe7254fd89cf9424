#include "platform/report/FrxXml.h"

#include "platform/report/FrxFileInfo.h"
#include "platform/report/FrxObjects.h"
#include "platform/report/ReportErrors.h"

#include <QHash>
#include <QLoggingCategory>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstring>

namespace {

Q_LOGGING_CATEGORY(lcReportXml, "tessaria.platform.report.xml")

constexpr int MaxElementDepth = 256;

// Values may hold any byte below a space, written as a reference ("&#20;") as the engine writes
// them, but a strict XML reader refuses references to control characters other than tab and line
// breaks. Such references are read as characters of a private range and turned back into their
// bytes.
constexpr char16_t ControlStandIn = 0xF700;

bool IsXmlControl(uint aCode)
{
    return aCode < 0x20 && aCode != 0x09 && aCode != 0x0A && aCode != 0x0D;
}

// Where a replacement shortened the text: the position of the stand-in and the characters removed
// up to and including it, so that offsets in the text map back to the file's bytes.
struct TShrink
{
    qsizetype At;
    qsizetype Removed;
};

std::vector<TShrink> ReplaceControlReferences(QString &aText)
{
    std::vector<TShrink> shrinks;
    qsizetype removed = 0;
    qsizetype at = aText.indexOf(u"&#");
    while (at >= 0) {
        const qsizetype end = aText.indexOf(QLatin1Char(';'), at + 2);
        if (end < 0 || end - at > 12)
            break;
        const QStringView digits = QStringView(aText).mid(at + 2, end - at - 2);
        bool ok = false;
        const uint code = digits.startsWith(QLatin1Char('x')) ? digits.mid(1).toUInt(&ok, 16) : digits.toUInt(&ok, 10);
        if (ok && IsXmlControl(code)) {
            aText.replace(at, end - at + 1, QChar(static_cast<char16_t>(ControlStandIn + code)));
            removed += end - at;
            shrinks.push_back({at, removed});
            at = aText.indexOf(u"&#", at + 1);
        } else {
            at = aText.indexOf(u"&#", at + 2);
        }
    }
    return shrinks;
}

qsizetype OriginalOffset(const std::vector<TShrink> &aShrinks, qsizetype aOffset)
{
    const auto after = std::lower_bound(aShrinks.begin(), aShrinks.end(), aOffset,
                                        [](const TShrink &s, qsizetype o) { return s.At < o; });
    return after == aShrinks.begin() ? aOffset : aOffset + std::prev(after)->Removed;
}

// Latin-1 characters back to bytes; characters above U+00FF (from references such as "&#8364;")
// become their UTF-8 bytes.
QByteArray ToBytes(QStringView aText)
{
    if (QtPrivate::isLatin1(aText))
        return aText.toLatin1();
    QByteArray bytes;
    bytes.reserve(aText.size());
    for (qsizetype i = 0; i < aText.size(); ++i) {
        const char16_t c = aText[i].unicode();
        if (c < 0x100) {
            bytes.append(static_cast<char>(c));
        } else if (c >= ControlStandIn && IsXmlControl(c - ControlStandIn)) {
            bytes.append(static_cast<char>(c - ControlStandIn));
        } else {
            qsizetype length = 1;
            if (QChar::isHighSurrogate(c) && i + 1 < aText.size() && aText[i + 1].isLowSurrogate())
                length = 2;
            bytes.append(aText.mid(i, length).toUtf8());
            i += length - 1;
        }
    }
    return bytes;
}

// A number with a fraction, as the machine that wrote it wrote one: its separator.
bool IsNumberLike(QByteArrayView aValue, QChar *aSeparator)
{
    if (aValue.isEmpty() || aValue.size() > 40)
        return false;
    return FrxDecimalSeparatorOf(QString::fromLatin1(aValue), aSeparator);
}

bool IsGeometry(QStringView aName)
{
    return aName == u"Left" || aName == u"Top" || aName == u"Width" || aName == u"Height" || aName == u"PaperWidth" ||
           aName == u"PaperHeight" || aName == u"LeftMargin" || aName == u"RightMargin" || aName == u"TopMargin" ||
           aName == u"BottomMargin" || aName == u"l" || aName == u"t" || aName == u"w" || aName == u"h";
}

// Geometry numbers tell the file's decimal separator: the first with a separator decides.
bool SeparatorOf(QStringView aName, QStringView aValue, QChar *aSeparator)
{
    if (!IsGeometry(aName))
        return false;
    return IsNumberLike(ToBytes(aValue), aSeparator);
}

class TReader
{
    // The element the reader stands on, with its attributes, made for aParent.
    static std::unique_ptr<TfrxComponent> MakeElement(const QXmlStreamReader &aXml, const TfrxComponent *aParent)
    {
        std::unique_ptr<TfrxComponent> node = CreateFrxComponent(aXml.qualifiedName().toString(), aParent);
        for (const QXmlStreamAttribute &attribute : aXml.attributes())
            node->AppendRawProp(attribute.qualifiedName(), ToBytes(attribute.value()));
        node->SqueezeAttributes();
        return node;
    }

    // The text or comment the reader stands on, below aParent; white space between elements is not kept.
    static void AddTextNode(const QXmlStreamReader &aXml, TfrxComponent &aParent)
    {
        if (aXml.tokenType() == QXmlStreamReader::Comment)
            aParent.AddChild(TfrxComponent::CreateNode(TfrxComponent::TNodeKind::Comment, ToBytes(aXml.text())));
        else if (!aXml.isWhitespace())
            aParent.AddChild(TfrxComponent::CreateNode(TfrxComponent::TNodeKind::Text, ToBytes(aXml.text())));
    }

    // The document ended, or broke, before its root element closed.
    [[noreturn]] static void ThrowUnfinished(const QXmlStreamReader &aXml)
    {
        if (aXml.hasError())
            throw EReportError(QStringLiteral("Nieprawidłowy plik szablonu wydruku: %1 (wiersz %2).")
                                   .arg(aXml.errorString())
                                   .arg(aXml.lineNumber()));
        throw EReportError(QStringLiteral("Nieprawidłowy plik szablonu wydruku: brak elementu głównego."));
    }

public:
    explicit TReader(QByteArrayView aBytes) : FBytes(aBytes) {}

    // One element's bytes, below aParent, at aDepth in its document: its objects without the
    // file's conventions (they come from aParent's root), or with aHeadOnly only the element with
    // its attributes, the rest read and checked but not kept. aSeparator, when given, receives the
    // first geometry number's separator found (null when none).
    std::unique_ptr<TfrxComponent> ReadElement(const TfrxComponent *aParent, int aDepth, bool aHeadOnly,
                                               QChar *aSeparator)
    {
        QString text = QString::fromLatin1(FBytes);
        ReplaceControlReferences(text);
        QXmlStreamReader xml(text);
        xml.setNamespaceProcessing(false);
        std::unique_ptr<TfrxComponent> top;
        std::vector<TfrxComponent *> open;
        int depth = aDepth;
        while (!xml.atEnd()) {
            switch (xml.readNext()) {
            case QXmlStreamReader::StartElement: {
                if (depth >= MaxElementDepth)
                    throw EReportError(QStringLiteral("Szablon wydruku jest zbyt głęboko zagnieżdżony."));
                ++depth;
                if (aSeparator && aSeparator->isNull())
                    for (const QXmlStreamAttribute &attribute : xml.attributes())
                        if (SeparatorOf(attribute.qualifiedName(), attribute.value(), aSeparator))
                            break;
                if (top && aHeadOnly)
                    break;
                std::unique_ptr<TfrxComponent> node = MakeElement(xml, open.empty() ? aParent : open.back());
                if (!top) {
                    open.push_back(node.get());
                    top = std::move(node);
                } else {
                    open.push_back(open.back()->AddChild(std::move(node)));
                }
                break;
            }
            case QXmlStreamReader::EndElement:
                --depth;
                if (depth == aDepth)
                    return top;
                if (!(top && aHeadOnly))
                    open.pop_back();
                break;
            case QXmlStreamReader::Characters:
            case QXmlStreamReader::Comment:
                if (!open.empty() && !aHeadOnly)
                    AddTextNode(xml, *open.back());
                break;
            default:
                break;
            }
        }
        ThrowUnfinished(xml);
    }

    std::unique_ptr<TfrxComponent> Read()
    {
        auto info = std::make_unique<TfrxFileInfo>();
        QByteArrayView body = FBytes;
        qsizetype skipped = 0;
        if (body.startsWith("\xEF\xBB\xBF")) {
            skipped = 3;
            body = body.sliced(3);
        }
        QString text = QString::fromLatin1(body);
        const std::vector<TShrink> shrinks = ReplaceControlReferences(text);
        QXmlStreamReader xml(text);
        xml.setNamespaceProcessing(false);

        std::unique_ptr<TfrxComponent> root;
        std::vector<TfrxComponent *> open;
        bool sawFirstChild = false;
        qsizetype rootStartOffset = -1;
        qsizetype rootTagEnd = 0;
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            switch (token) {
            case QXmlStreamReader::StartElement: {
                if (open.size() >= MaxElementDepth)
                    throw EReportError(QStringLiteral("Szablon wydruku jest zbyt głęboko zagnieżdżony."));
                std::unique_ptr<TfrxComponent> node = MakeElement(xml, open.empty() ? nullptr : open.back());
                if (open.empty()) {
                    rootStartOffset = text.lastIndexOf(QLatin1Char('<'), xml.characterOffset() - 1);
                    rootTagEnd = xml.characterOffset();
                    open.push_back(node.get());
                    root = std::move(node);
                } else {
                    if (!sawFirstChild && open.size() == 1) {
                        sawFirstChild = true;
                        DetectLayout(text, rootTagEnd, xml.characterOffset(), *info);
                    }
                    open.push_back(open.back()->AddChild(std::move(node)));
                }
                break;
            }
            case QXmlStreamReader::EndElement:
                open.pop_back();
                if (open.empty()) {
                    info->Trailer =
                        FBytes.sliced(std::min(FBytes.size(), skipped + OriginalOffset(shrinks, xml.characterOffset())))
                            .toByteArray();
                    Finish(*root, *info,
                           FBytes.first(skipped + OriginalOffset(shrinks, rootStartOffset)).toByteArray());
                    FindCodePage(*root, *info);
                    root->SetFileInfo(std::move(info));
                    return root;
                }
                break;
            case QXmlStreamReader::Characters:
            case QXmlStreamReader::Comment:
                if (!open.empty())
                    AddTextNode(xml, *open.back());
                break;
            default:
                break;
            }
        }
        ThrowUnfinished(xml);
    }

private:
    // The line break and indentation come from the white space before the root's first child.
    static void DetectLayout(const QString &aText, qsizetype aFrom, qsizetype aTo, TfrxFileInfo &aInfo)
    {
        const qsizetype start = aText.lastIndexOf(QLatin1Char('<'), aTo - 1);
        const QStringView gap = QStringView(aText).mid(aFrom, start - aFrom);
        const qsizetype newline = gap.lastIndexOf(QLatin1Char('\n'));
        if (newline < 0) {
            aInfo.LineBreak.clear();
            aInfo.Indent = 0;
            return;
        }
        aInfo.LineBreak =
            newline > 0 && gap[newline - 1] == QLatin1Char('\r') ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
        aInfo.Indent = static_cast<int>(gap.size() - newline - 1);
    }

    static void Finish(TfrxComponent &aRoot, TfrxFileInfo &aInfo, QByteArray aProlog)
    {
        aInfo.Prolog = std::move(aProlog);
        bool haveChild = false;
        for (const auto &child : aRoot.Children())
            haveChild = haveChild || child->Kind() == TfrxComponent::TNodeKind::Element;
        if (!haveChild) {
            // A root without children says nothing of the layout: the line break of the prolog.
            aInfo.LineBreak = aInfo.Prolog.contains("\r\n") ? QByteArrayLiteral("\r\n")
                              : aInfo.Prolog.contains('\n') ? QByteArrayLiteral("\n")
                                                            : QByteArray();
        }
        QChar separator;
        auto visit = [&separator](TfrxComponent &c) {
            for (const TfrxAttribute &attribute : c.Attributes())
                if (IsGeometry(attribute.Name) && IsNumberLike(attribute.Value, &separator))
                    return false;
            return true;
        };
        if (visit(aRoot))
            aRoot.ForEach(visit);
        if (!separator.isNull())
            aInfo.DecimalSeparator = separator;

        if (aRoot.ElementName() == u"TfrxReport") {
            const std::optional<QByteArrayView> version = aRoot.RawView(u"Version");
            if (!version)
                aInfo.Strings = TfrxStringEncoding::Ansi;
            else if (version->startsWith("4."))
                aInfo.Strings = TfrxStringEncoding::AnsiExceptText;
        }
    }

    // Strings in a code page under the UTF-8 declaration, as older engines on Windows wrote them:
    // read in the code page the fonts' character sets name (the most used one; Polish when none
    // names one). A machine writes all its strings one way, so once one string is not UTF-8 the
    // whole file is taken to be in the code page: upper-case Polish words in Windows-1250 are often
    // valid UTF-8 by chance ("MĘŻCZYZNA" reads as "MʯCZYZNA"), and deciding string by string
    // garbled them. What is changed then goes back as the rest was written.
    void FindCodePage(TfrxComponent &aRoot, TfrxFileInfo &aInfo) const
    {
        const bool eightBit =
            std::any_of(FBytes.begin(), FBytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
        if (!eightBit && aInfo.Strings == TfrxStringEncoding::Utf8)
            return;
        QHash<int, int> charsets;
        bool utf8Seen = false;
        bool codePageSeen = false;
        aRoot.ForEach([&](TfrxComponent &c) {
            for (const TfrxAttributeView attribute : c.AttributeViews()) {
                if (attribute.Name.endsWith("Font.Charset")) {
                    bool ok = false;
                    const int charset = attribute.Value.trimmed().toInt(&ok);
                    if (ok && !FrxCharsetCodePage(charset).isEmpty())
                        ++charsets[charset];
                } else if (eightBit && !codePageSeen && !FrxIsAscii(attribute.Value) &&
                           (aInfo.Strings != TfrxStringEncoding::AnsiExceptText ||
                            FrxIsMemoTextAttribute(attribute.Name))) {
                    if (IsUtf8(attribute.Value))
                        utf8Seen = true;
                    else
                        codePageSeen = true;
                }
            }
            return true;
        });
        // The Western set is what a font dialog leaves without a script chosen: another set named
        // beside it tells the machine's code page better.
        int best = -1;
        for (auto it = charsets.cbegin(); it != charsets.cend(); ++it) {
            const auto rank = [](int aCharset, int aCount) { return std::pair(aCharset != 0, aCount); };
            if (best < 0 || rank(it.key(), it.value()) > rank(best, charsets.value(best)) ||
                (rank(it.key(), it.value()) == rank(best, charsets.value(best)) && it.key() < best))
                best = it.key();
        }
        if (best >= 0)
            aInfo.CodePage = FrxCharsetCodePage(best);
        if (codePageSeen && aInfo.Strings != TfrxStringEncoding::Ansi) {
            if (utf8Seen)
                qCInfo(lcReportXml) << "Układ wydruku miesza teksty UTF-8 z tekstami w stronie kodowej; wszystkie "
                                       "teksty odczytano w stronie kodowej"
                                    << aInfo.CodePage;
            aInfo.Strings = TfrxStringEncoding::Ansi;
        }
    }

    static bool IsUtf8(QByteArrayView aBytes)
    {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(aBytes);
        return !utf8.hasError();
    }

    QByteArrayView FBytes;
};

// What the writer would write, counted: a document is written once to count it and once into a
// buffer of exactly that size. Grown by appending, the buffer would be copied at each step, and a
// prepared report of a few megabytes would leave as much again behind in freed copies.
class TFrxByteCount
{
public:
    TFrxByteCount &append(char)
    {
        ++FSize;
        return *this;
    }
    TFrxByteCount &append(const char *aText)
    {
        FSize += static_cast<qsizetype>(std::strlen(aText));
        return *this;
    }
    TFrxByteCount &append(const char *, qsizetype aSize)
    {
        FSize += aSize;
        return *this;
    }
    TFrxByteCount &append(QByteArrayView aBytes)
    {
        FSize += aBytes.size();
        return *this;
    }
    TFrxByteCount &append(const QByteArray &aBytes)
    {
        FSize += aBytes.size();
        return *this;
    }
    qsizetype Size() const { return FSize; }

private:
    qsizetype FSize = 0;
};

template <typename TOut> void AppendEscaped(TOut &aOut, QByteArrayView aValue)
{
    const char *data = aValue.constData();
    const qsizetype size = aValue.size();
    qsizetype run = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data[i];
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || c == '"' || c == '<' || c == '>' || c == '&') {
            aOut.append(data + run, i - run);
            aOut.append("&#");
            aOut.append(QByteArray::number(u));
            aOut.append(';');
            run = i + 1;
        }
    }
    aOut.append(data + run, size - run);
}

template <typename TOut> void AppendText(TOut &aOut, const QByteArray &aValue)
{
    for (char c : aValue) {
        if (c == '<')
            aOut.append("&#60;");
        else if (c == '&')
            aOut.append("&#38;");
        else if (c == '>')
            aOut.append("&#62;");
        else if (c == '\r') // a bare CR would be read back as LF
            aOut.append("&#13;");
        else if (IsXmlControl(static_cast<unsigned char>(c)))
            aOut.append("&#").append(QByteArray::number(static_cast<unsigned char>(c))).append(';');
        else
            aOut.append(c);
    }
}

const TfrxSplice *SpliceOf(const std::vector<TfrxSplice> &aSplices, const TfrxComponent &aNode)
{
    for (const TfrxSplice &splice : aSplices)
        if (splice.Section == &aNode)
            return &splice;
    return nullptr;
}

void WriteSpliced(QByteArray &aOut, const TfrxSplice &aSplice, size_t aIndex, int aDepth, bool aPretty)
{
    aSplice.Write(aOut, aIndex, aDepth, aPretty);
}

void WriteSpliced(TFrxByteCount &aOut, const TfrxSplice &aSplice, size_t aIndex, int aDepth, bool aPretty)
{
    if (aSplice.Size) {
        aOut.append(nullptr, aSplice.Size(aIndex, aDepth, aPretty));
        return;
    }
    QByteArray bytes;
    aSplice.Write(bytes, aIndex, aDepth, aPretty);
    aOut.append(bytes);
}

// One node without the line break and indentation before it. Elements with text of their own are
// written without line breaks inside, which would become part of their text.
template <typename TOut>
void WriteNode(TOut &aOut, const TfrxComponent &aNode, const TfrxFileInfo &aInfo, int aDepth, bool aPretty,
               const std::vector<TfrxSplice> &aSplices)
{
    const bool pretty = aPretty && !aInfo.LineBreak.isEmpty();
    switch (aNode.Kind()) {
    case TfrxComponent::TNodeKind::Comment:
        aOut.append("<!--").append(aNode.Content()).append("-->");
        return;
    case TfrxComponent::TNodeKind::Text:
        AppendText(aOut, aNode.Content());
        return;
    case TfrxComponent::TNodeKind::Element:
        break;
    }
    aOut.append('<');
    aOut.append(aNode.ElementName().toLatin1());
    for (const TfrxAttributeView attribute : aNode.AttributeViews()) {
        aOut.append(' ');
        if (std::all_of(attribute.Name.begin(), attribute.Name.end(), [](char c) { return c >= 0; }))
            aOut.append(attribute.Name);
        else
            aOut.append(QString::fromUtf8(attribute.Name).toLatin1());
        aOut.append("=\"");
        AppendEscaped(aOut, attribute.Value);
        aOut.append('"');
    }
    const TfrxSplice *splice = aSplices.empty() ? nullptr : SpliceOf(aSplices, aNode);
    const auto &children = aNode.Children();
    const size_t count = splice ? splice->Count : children.size();
    if (count == 0) {
        aOut.append("/>");
        return;
    }
    aOut.append('>');
    bool text = false;
    for (size_t i = 0; i < count && !text; ++i)
        text = splice ? splice->IsText(i) : children[i]->Kind() == TfrxComponent::TNodeKind::Text;
    const bool prettyChildren = pretty && !text;
    for (size_t i = 0; i < count; ++i) {
        if (prettyChildren) {
            aOut.append(aInfo.LineBreak);
            aOut.append(QByteArray(aInfo.Indent * (aDepth + 1), ' '));
        }
        if (splice)
            WriteSpliced(aOut, *splice, i, aDepth + 1, prettyChildren);
        else
            WriteNode(aOut, *children[i], aInfo, aDepth + 1, prettyChildren, aSplices);
    }
    if (prettyChildren) {
        aOut.append(aInfo.LineBreak);
        aOut.append(QByteArray(aInfo.Indent * aDepth, ' '));
    }
    aOut.append("</");
    aOut.append(aNode.ElementName().toLatin1());
    aOut.append('>');
}

bool IsXmlSpace(char aChar)
{
    return aChar == ' ' || aChar == '\t' || aChar == '\r' || aChar == '\n';
}

// Where the section's child elements lie, found by a scan of the tags alone: false when the
// document is not of the plain shape looked for (the section directly below the root, holding
// elements and white space only, no declarations, sections of character data or instructions in
// it). The elements read later tell whether they are well-formed.
struct TSectionScan
{
    qsizetype ContentBegin = -1;
    qsizetype ContentEnd = -1;
    std::vector<std::pair<qsizetype, qsizetype>> Elements;
};

bool ScanSection(QByteArrayView aBytes, QByteArrayView aSection, TSectionScan &aScan)
{
    const qsizetype size = aBytes.size();
    qsizetype at = 0;
    int depth = 0;
    bool inSection = false;
    qsizetype elementStart = -1;
    while (true) {
        const qsizetype open = aBytes.indexOf('<', at);
        if (open < 0)
            return false;
        if (inSection && depth == 2)
            for (qsizetype i = at; i < open; ++i)
                if (!IsXmlSpace(aBytes[i]))
                    return false;
        const QByteArrayView rest = aBytes.sliced(open);
        if (rest.startsWith("<!--")) {
            const qsizetype end = aBytes.indexOf("-->", open + 4);
            if (end < 0 || (inSection && depth == 2))
                return false;
            at = end + 3;
            continue;
        }
        if (rest.startsWith("<?")) {
            const qsizetype end = aBytes.indexOf("?>", open + 2);
            if (end < 0 || inSection)
                return false;
            at = end + 2;
            continue;
        }
        if (rest.startsWith("<!"))
            return false;
        if (rest.startsWith("</")) {
            const qsizetype close = aBytes.indexOf('>', open);
            if (close < 0 || depth == 0)
                return false;
            --depth;
            if (inSection && depth == 2 && elementStart >= 0) {
                aScan.Elements.emplace_back(elementStart, close + 1);
                elementStart = -1;
            } else if (inSection && depth == 1) {
                aScan.ContentEnd = open;
                return true;
            }
            at = close + 1;
            continue;
        }
        qsizetype i = open + 1;
        while (i < size && aBytes[i] != '>') {
            if (aBytes[i] == '"' || aBytes[i] == '\'') {
                const qsizetype end = aBytes.indexOf(aBytes[i], i + 1);
                if (end < 0)
                    return false;
                i = end + 1;
            } else {
                ++i;
            }
        }
        if (i >= size)
            return false;
        const bool selfClosing = aBytes[i - 1] == '/';
        qsizetype nameEnd = open + 1;
        while (nameEnd < i && !IsXmlSpace(aBytes[nameEnd]) && aBytes[nameEnd] != '/' && aBytes[nameEnd] != '>')
            ++nameEnd;
        if (depth == 1 && !inSection && aBytes.sliced(open + 1, nameEnd - open - 1) == aSection) {
            if (selfClosing)
                return false;
            inSection = true;
            aScan.ContentBegin = i + 1;
            ++depth;
            at = i + 1;
            continue;
        }
        if (inSection && depth == 2) {
            if (selfClosing)
                aScan.Elements.emplace_back(open, i + 1);
            else
                elementStart = open;
        }
        if (!selfClosing && ++depth > MaxElementDepth + 1)
            return false;
        at = i + 1;
    }
}

// The separator the attributes of one element give, null when none.
QChar SeparatorOfAttributes(const TfrxComponent &aNode)
{
    QChar separator;
    for (const TfrxAttributeView attribute : aNode.AttributeViews()) {
        const QString name = QString::fromUtf8(attribute.Name);
        if (IsGeometry(name) && IsNumberLike(attribute.Value, &separator))
            return separator;
    }
    return {};
}

} // namespace

std::unique_ptr<TfrxComponent> ReadFrxXml(QByteArrayView aBytes)
{
    return TReader(aBytes).Read();
}

QByteArray WriteFrxXml(const TfrxComponent &aRoot, const std::vector<TfrxSplice> &aSplices)
{
    const TfrxFileInfo defaults;
    const TfrxFileInfo &info = aRoot.FileInfo() ? *aRoot.FileInfo() : defaults;
    TFrxByteCount count;
    count.append(info.Prolog);
    WriteNode(count, aRoot, info, 0, true, aSplices);
    count.append(info.Trailer);
    QByteArray out;
    out.reserve(count.Size());
    out.append(info.Prolog);
    WriteNode(out, aRoot, info, 0, true, aSplices);
    out.append(info.Trailer);
    return out;
}

void AppendFrxXml(QByteArray &aOut, const TfrxComponent &aNode, int aDepth, bool aPretty)
{
    const TfrxFileInfo defaults;
    const TfrxFileInfo &info = aNode.FileInfo() ? *aNode.FileInfo() : defaults;
    WriteNode(aOut, aNode, info, aDepth, aPretty, {});
}

qsizetype FrxXmlSize(const TfrxComponent &aNode, int aDepth, bool aPretty)
{
    const TfrxFileInfo defaults;
    const TfrxFileInfo &info = aNode.FileInfo() ? *aNode.FileInfo() : defaults;
    TFrxByteCount count;
    WriteNode(count, aNode, info, aDepth, aPretty, {});
    return count.Size();
}

std::unique_ptr<TfrxComponent> ReadFrxXmlElement(QByteArrayView aBytes, const TfrxComponent *aParent, int aDepth)
{
    return TReader(aBytes).ReadElement(aParent, aDepth, false, nullptr);
}

std::unique_ptr<TfrxComponent> ReadFrxXmlDeferring(const QByteArray &aBytes, QStringView aSection,
                                                   std::vector<TfrxDeferredElement> &aDeferred)
{
    aDeferred.clear();
    TSectionScan scan;
    if (!ScanSection(aBytes, aSection.toLatin1(), scan) || scan.Elements.empty())
        return ReadFrxXml(aBytes);
    try {
        QByteArray rest;
        rest.reserve(scan.ContentBegin + aBytes.size() - scan.ContentEnd);
        rest.append(QByteArrayView(aBytes).first(scan.ContentBegin));
        rest.append(QByteArrayView(aBytes).sliced(scan.ContentEnd));
        std::unique_ptr<TfrxComponent> root = TReader(rest).Read();
        TfrxComponent *section = root->ChildElement(aSection);
        if (!section || !section->Children().empty())
            return ReadFrxXml(aBytes);
        // The separator as a whole reading finds it: the root's and the section's attributes, then
        // the section's elements in order, then the rest of the file.
        QChar separator = SeparatorOfAttributes(*root);
        if (separator.isNull())
            separator = SeparatorOfAttributes(*section);
        aDeferred.reserve(scan.Elements.size());
        for (const auto &[begin, end] : scan.Elements) {
            TfrxDeferredElement element;
            element.Begin = begin;
            element.End = end;
            element.Head = TReader(QByteArrayView(aBytes).sliced(begin, end - begin))
                               .ReadElement(section, 2, true, separator.isNull() ? &separator : nullptr);
            aDeferred.push_back(std::move(element));
        }
        if (!separator.isNull())
            root->FileInfo()->DecimalSeparator = separator;
        return root;
    } catch (const EReportError &) {
        // The whole reading tells what is wrong, as it always has.
        aDeferred.clear();
        return ReadFrxXml(aBytes);
    }
}

std::unique_ptr<TfrxReport> ReadFrxReport(QByteArrayView aBytes)
{
    std::unique_ptr<TfrxComponent> root = ReadFrxXml(aBytes);
    auto *report = dynamic_cast<TfrxReport *>(root.get());
    if (!report)
        throw EReportError(QStringLiteral("Plik nie zawiera szablonu wydruku."));
    root.release();
    return std::unique_ptr<TfrxReport>(report);
}
