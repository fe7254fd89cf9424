// A stored report's pages come back as a hexadecimal dump in element 0 of the reply, found in the
// reply's bytes and decoded over them. Whatever the reply, the walker must agree with the document
// reader on the envelope and on the string, and the decoding in place with the reading of the
// string's text: the same bytes, and a dump refused exactly when that text is no whole dump.
#include "core/util/VQUtils.h"
#include "platform/http/ResultEnvelope.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

namespace {

bool WholeDumpText(const QString &aText)
{
    if (aText.size() < 4 || aText.size() % 2 != 0 || !aText.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        return false;
    for (qsizetype i = 2; i < aText.size(); ++i)
        if (aText.at(i).unicode() > 0x7F || !std::isxdigit(aText.at(i).toLatin1()))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *aData, std::size_t aSize)
{
    const QByteArray bytes(reinterpret_cast<const char *>(aData), static_cast<qsizetype>(aSize));
    using TKind = TResultTextSpan::TKind;
    const TResultTextSpan found = FindResultText(bytes);
    const std::optional<QJsonValue> element = ReadResultEnvelope(bytes).Element;
    if ((found.Kind != TKind::NotAnEnvelope) != element.has_value())
        __builtin_trap();
    if (!element)
        return 0;
    if ((found.Kind == TKind::String) != element->isString())
        __builtin_trap();
    if (found.Kind != TKind::String)
        return 0;
    const QString text = element->toString();
    const QByteArray quoted = "[\"" + found.Text.toByteArray() + "\"]";
    if (QJsonDocument::fromJson(QString::fromUtf8(quoted).toUtf8()).array().at(0).toString() != text)
        __builtin_trap();
    if (found.Text.contains('\\'))
        return 0;
    QByteArray buffer = bytes;
    char *start = buffer.data();
    const qsizetype from = found.Text.data() - bytes.constData();
    const qsizetype count = DecodeHexDump(QByteArrayView(start + from, found.Text.size()), start);
    if ((count > 0) != WholeDumpText(text) || (count <= 0 && count != -1))
        __builtin_trap();
    if (count > 0 && buffer.left(count) != HexStrToStream(text)->data())
        __builtin_trap();
    return 0;
}
