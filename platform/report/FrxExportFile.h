#pragma once

// What the report's text exports share: a file written in pieces, and a CSV field.
#include "platform/report/ReportErrors.h"
#include "platform/strings/SpreadsheetText.h"

#include <QByteArray>
#include <QFile>
#include <QString>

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

// A cell of the engine's CSV files: quoted where it holds a separator, a quote or a line break. A
// text a spreadsheet would compute goes as a text formula, as the grid's CSV writes it.
inline QString CsvField(const QString &aText)
{
    const QString text = StartsLikeFormula(aText) ? SpreadsheetTextFormula(aText) : aText;
    bool quote = false;
    for (const QChar c : text)
        if (c == u';' || c == u'"' || c == u'\n' || c == u'\r') {
            quote = true;
            break;
        }
    if (!quote)
        return text;
    return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}
