// cds2csv [FILE]: reads a client data set's packet from FILE (or standard input when FILE is
// absent or "-") and prints it as CSV: a header row of field names, one row per record, NULL as
// an empty cell, dates in ISO 8601 (yyyy-MM-dd, HH:mm:ss, yyyy-MM-ddTHH:mm:ss, with milliseconds
// when there are any), decimal points, BCD values exactly with their places, Booleans as
// True/False, memos as text, blobs in Base64, nested data sets as "(DATASET)". The input may be
// the raw packet, its Base64 text, the transfer object (bare {"FData": ...}, as the platform's
// marshaller writes it {"type": ..., "fields": {"FData": ...}}, or either as a JSON string) or
// the whole server reply {"result":[...]} holding one of those. A malformed input prints the
// error and exits with status 1.
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DatasetSimpleObj.h"
#include "platform/exceptions/Exceptions.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <cstring>

namespace {

constexpr unsigned char PacketSignature[4] = {0x96, 0x19, 0xE0, 0xBD};

[[noreturn]] void Fail(const QString &aMessage)
{
    throw Exception(aMessage);
}

// The "FData" text of a reply or transfer object given as JSON text.
QString FDataOf(const QByteArray &aJson)
{
    // In brackets, so that a transfer object sent as a JSON string parses as well.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson('[' + aJson + ']', &error);
    if (error.error != QJsonParseError::NoError)
        Fail(QStringLiteral("the input is not valid JSON: %1").arg(error.errorString()));
    QJsonValue value = document.array().first();
    if (value.isObject() && value.toObject().contains(QStringLiteral("result"))) {
        const QJsonArray result = value.toObject().value(QStringLiteral("result")).toArray();
        if (result.isEmpty())
            Fail(QStringLiteral("the reply's \"result\" is empty"));
        value = result.first();
    }
    const std::unique_ptr<TDatasetSimpleObj> transfer = TDatasetSimpleObj::FromJson(value);
    if (!transfer || transfer->Data().isEmpty())
        Fail(QStringLiteral("the input holds no \"FData\" text"));
    return transfer->Data();
}

void Load(TClientDataSet &aDataSet, const QByteArray &aInput)
{
    if (aInput.size() >= 4 && std::memcmp(aInput.constData(), PacketSignature, 4) == 0) {
        aDataSet.LoadFromBytes(aInput);
        return;
    }
    const QByteArray text = aInput.trimmed();
    if (text.startsWith('{') || text.startsWith('[') || text.startsWith('"'))
        aDataSet.LoadFromBase64(QStringView(FDataOf(text)));
    else
        aDataSet.LoadFromBase64(QByteArrayView(text));
}

QByteArray CsvCell(const QString &aText)
{
    QByteArray cell = aText.toUtf8();
    if (cell.contains(',') || cell.contains('"') || cell.contains('\n') || cell.contains('\r')) {
        cell.replace("\"", "\"\"");
        cell = '"' + cell + '"';
    }
    return cell;
}

QString TimeText(const QTime &aTime)
{
    return aTime.toString(aTime.msec() != 0 ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
}

QString CellText(const TField &aField)
{
    if (aField.IsNull())
        return QString();
    switch (aField.DataType()) {
    case TFieldType::ftDate:
        return aField.AsDateTime().ToQDate().toString(Qt::ISODate);
    case TFieldType::ftTime:
        return TimeText(aField.AsDateTime().ToQTime());
    case TFieldType::ftDateTime: {
        const TDateTime value = aField.AsDateTime();
        return value.ToQDate().toString(Qt::ISODate) + QLatin1Char('T') + TimeText(value.ToQTime());
    }
    case TFieldType::ftFloat:
        return QString::number(aField.AsFloat(), 'g', QLocale::FloatingPointShortest);
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
        return aField.AsCurrency().ToString();
    case TFieldType::ftFMTBcd:
        return aField.AsString();
    case TFieldType::ftBlob:
        return QString::fromLatin1(aField.AsBytes().toBase64());
    default:
        return aField.AsString();
    }
}

void WriteCsv(TClientDataSet &aDataSet, std::FILE *aOut)
{
    QByteArray line;
    for (int i = 0; i < aDataSet.FieldCount(); ++i) {
        if (i > 0)
            line += ',';
        line += CsvCell(aDataSet.Fields(i).FieldName());
    }
    line += '\n';
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), aOut);
    for (aDataSet.First(); !aDataSet.Eof(); aDataSet.Next()) {
        line.clear();
        for (int i = 0; i < aDataSet.FieldCount(); ++i) {
            if (i > 0)
                line += ',';
            line += CsvCell(CellText(aDataSet.Fields(i)));
        }
        line += '\n';
        std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), aOut);
    }
}

QByteArray ReadInput(const QString &aPath)
{
    QFile file;
    const bool opened = aPath.isEmpty() || aPath == QLatin1String("-")
                            ? file.open(stdin, QIODevice::ReadOnly)
                            : (file.setFileName(aPath), file.open(QIODevice::ReadOnly));
    if (!opened)
        Fail(QStringLiteral("cannot read %1: %2").arg(aPath, file.errorString()));
    return file.readAll();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2 || (argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0))) {
        std::fprintf(stderr, "usage: cds2csv [FILE]\n"
                             "Prints a data packet (raw, Base64 or a server reply with \"FData\") as CSV.\n");
        return argc > 2 ? 2 : 0;
    }
    try {
        TClientDataSet dataSet;
        Load(dataSet, ReadInput(argc == 2 ? QString::fromLocal8Bit(argv[1]) : QString()));
        WriteCsv(dataSet, stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    } catch (const Exception &e) {
        std::fprintf(stderr, "cds2csv: %s\n", e.what());
        return 1;
    }
}
