/*
 * Turns received bytes into request lines and reply text into bytes. Bytes enter TLineReader
 * through Append and leave through NextLine one line at a time, and LooksLikeHttp and
 * ParseServiceLine each judge a single such line. Once a reader has overflowed it stays so and
 * yields no further line.
 */
#include "update/service/UpdateServiceProtocol.h"

#include <QList>

bool TLineReader::Append(const QByteArray &aBytes)
{
    if (FOverflowed)
        return false;
    FBuffer.append(aBytes);
    // Only the line still waiting for its end counts; complete lines are measured by NextLine.
    const qsizetype lastEnd = FBuffer.lastIndexOf('\n');
    // Without any LF lastEnd is -1 and the whole buffer is pending. For "ab", LF, "cd" it is 5 -
    // (2 + 1) = 2.
    const qsizetype pending = FBuffer.size() - (lastEnd + 1);
    if (pending > FMaxLineBytes + 1) // one byte more for a CR before the LF
        FOverflowed = true;
    return !FOverflowed;
}

std::optional<QByteArray> TLineReader::NextLine()
{
    if (FOverflowed)
        return std::nullopt;
    const qsizetype end = FBuffer.indexOf('\n');
    if (end < 0)
        return std::nullopt;
    QByteArray line = FBuffer.left(end);
    FBuffer.remove(0, end + 1);
    if (line.endsWith('\r'))
        line.chop(1);
    // The exact check: with a cap of 8192, Append lets 8193 pending bytes pass, which is right
    // only if the last one was a CR.
    if (line.size() > FMaxLineBytes) {
        FOverflowed = true;
        FBuffer.clear();
        return std::nullopt;
    }
    return line;
}

bool LooksLikeHttp(const QByteArray &aLine)
{
    static const QList<QByteArray> methods = {"GET ",     "POST ",  "HEAD ",  "PUT ",     "DELETE ",
                                              "OPTIONS ", "PATCH ", "TRACE ", "CONNECT ", "PRI "};
    for (const QByteArray &method : methods)
        if (aLine.startsWith(method))
            return true;
    return aLine.contains(" HTTP/1.") || aLine.contains(" HTTP/2");
}

TServiceLine ParseServiceLine(const QByteArray &aLine)
{
    static const QByteArray fileName = "filename=";
    static const QByteArray updateFolder = "updatefolder=";
    TServiceLine result;
    if (aLine.startsWith(fileName)) {
        result.Kind = TServiceLine::TKind::FileName;
        result.Value = QString::fromUtf8(aLine.mid(fileName.size()));
    } else if (aLine.startsWith(updateFolder)) {
        result.Kind = TServiceLine::TKind::UpdateFolder;
        result.Value = QString::fromUtf8(aLine.mid(updateFolder.size()));
    }
    return result;
}

QByteArray ServiceLineBytes(const QString &aText)
{
    return aText.toUtf8() + "\r\n";
}
