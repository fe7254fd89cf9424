#include "platform/report/FrxXml.h"

#include "platform/report/FrxFileInfo.h"
#include "platform/report/FrxObjects.h"
#include "platform/report/ReportErrors.h"

#include <QXmlStreamReader>

#include <algorithm>

namespace {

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

bool IsNumberLike(const QByteArray &aValue, char *aSeparator)
{
    const qsizetype dot = aValue.indexOf('.');
    const qsizetype comma = aValue.indexOf(',');
    if ((dot < 0) == (comma < 0))
        return false;
    for (char c : aValue)
        if (!((c >= '0' && c <= '9') || c == '-' || c == '.' || c == ',' || c == 'E' || c == 'e' || c == '+'))
            return false;
    *aSeparator = dot >= 0 ? '.' : ',';
    return true;
}

bool IsGeometry(QStringView aName)
{
    return aName == u"Left" || aName == u"Top" || aName == u"Width" || aName == u"Height" || aName == u"PaperWidth" ||
           aName == u"PaperHeight" || aName == u"LeftMargin" || aName == u"RightMargin" || aName == u"TopMargin" ||
           aName == u"BottomMargin" || aName == u"l" || aName == u"t" || aName == u"w" || aName == u"h";
}

class TReader
{
public:
    explicit TReader(QByteArrayView aBytes) : FBytes(aBytes) {}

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
                const QString name = xml.qualifiedName().toString();
                std::unique_ptr<TfrxComponent> node = CreateFrxComponent(name, open.empty() ? nullptr : open.back());
                for (const QXmlStreamAttribute &attribute : xml.attributes())
                    node->AppendRawProp(attribute.qualifiedName(), ToBytes(attribute.value()));
                node->SqueezeAttributes();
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
                    root->SetFileInfo(std::move(info));
                    return root;
                }
                break;
            case QXmlStreamReader::Characters:
                if (!open.empty() && !xml.isWhitespace())
                    open.back()->AddChild(
                        TfrxComponent::CreateNode(TfrxComponent::TNodeKind::Text, ToBytes(xml.text())));
                break;
            case QXmlStreamReader::Comment:
                if (!open.empty())
                    open.back()->AddChild(
                        TfrxComponent::CreateNode(TfrxComponent::TNodeKind::Comment, ToBytes(xml.text())));
                break;
            default:
                break;
            }
        }
        if (xml.hasError())
            throw EReportError(QStringLiteral("Nieprawidłowy plik szablonu wydruku: %1 (wiersz %2).")
                                   .arg(xml.errorString())
                                   .arg(xml.lineNumber()));
        throw EReportError(QStringLiteral("Nieprawidłowy plik szablonu wydruku: brak elementu głównego."));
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
        char separator = 0;
        auto visit = [&separator](TfrxComponent &c) {
            for (const TfrxAttribute &attribute : c.Attributes())
                if (IsGeometry(attribute.Name) && IsNumberLike(attribute.Value, &separator))
                    return false;
            return true;
        };
        if (visit(aRoot))
            aRoot.ForEach(visit);
        if (separator)
            aInfo.DecimalSeparator = QLatin1Char(separator);

        if (aRoot.ElementName() == u"TfrxReport") {
            const std::optional<QByteArrayView> version = aRoot.RawView(u"Version");
            if (!version)
                aInfo.Strings = TfrxStringEncoding::Ansi;
            else if (version->startsWith("4."))
                aInfo.Strings = TfrxStringEncoding::AnsiExceptText;
        }
    }

    QByteArrayView FBytes;
};

void AppendEscaped(QByteArray &aOut, QByteArrayView aValue)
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

void AppendText(QByteArray &aOut, const QByteArray &aValue)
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

// Elements with text of their own are written without line breaks inside, which would become part
// of their text.
void Write(QByteArray &aOut, const TfrxComponent &aNode, const TfrxFileInfo &aInfo, int aDepth, bool aPretty)
{
    const bool pretty = aPretty && !aInfo.LineBreak.isEmpty();
    if (pretty && aDepth > 0) {
        aOut.append(aInfo.LineBreak);
        aOut.append(QByteArray(aInfo.Indent * aDepth, ' '));
    }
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
    if (aNode.Children().empty()) {
        aOut.append("/>");
        return;
    }
    aOut.append('>');
    const bool prettyChildren =
        pretty && std::none_of(aNode.Children().begin(), aNode.Children().end(),
                               [](const auto &c) { return c->Kind() == TfrxComponent::TNodeKind::Text; });
    for (const auto &child : aNode.Children())
        Write(aOut, *child, aInfo, aDepth + 1, prettyChildren);
    if (prettyChildren) {
        aOut.append(aInfo.LineBreak);
        aOut.append(QByteArray(aInfo.Indent * aDepth, ' '));
    }
    aOut.append("</");
    aOut.append(aNode.ElementName().toLatin1());
    aOut.append('>');
}

} // namespace

std::unique_ptr<TfrxComponent> ReadFrxXml(QByteArrayView aBytes)
{
    return TReader(aBytes).Read();
}

QByteArray WriteFrxXml(const TfrxComponent &aRoot)
{
    const TfrxFileInfo defaults;
    const TfrxFileInfo &info = aRoot.FileInfo() ? *aRoot.FileInfo() : defaults;
    QByteArray out;
    out.reserve(64 * 1024);
    out.append(info.Prolog);
    Write(out, aRoot, info, 0, true);
    out.append(info.Trailer);
    return out;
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
