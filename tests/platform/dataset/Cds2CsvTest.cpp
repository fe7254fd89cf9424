/*
 * Runs the Cds2Csv program as a child process and compares its exit code, standard output and
 * standard error with fixed expectations. Packets come either from a TClientDataSet or byte by
 * byte from the PacketBytes helpers, and are then fed in raw, as Base64 or inside JSON, through
 * standard input or a file. Equal data must give the same CSV whatever the wrapping, and bad input
 * must give exit code 1, a message and no output.
 */
#include "platform/dataset/Base64.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DatasetSimpleObj.h"
#include "tests/platform/dataset/PacketBytes.h"
#include "tests/support/TestBuildPaths.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct TRun
{
    // Stays -1 for a run that did not exit normally, which matches neither the 0 nor the 1 the
    // tests expect.
    int ExitCode = -1;
    QByteArray Out;
    QByteArray Err;
};

// Uses EXPECT rather than ASSERT because a fatal assertion needs a function returning void; after
// a failed start or a timeout it therefore still returns a result.
TRun RunCds2Csv(const QStringList &aArguments, const QByteArray &aStdin = QByteArray())
{
    QProcess process;
    process.start(QString::fromUtf8(TestBuildPaths::Cds2CsvProgram), aArguments);
    EXPECT_TRUE(process.waitForStarted(10000));
    process.write(aStdin);
    // Signals end of input once the pending bytes are written; a program that reads to the end
    // would otherwise wait until the timeout.
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(30000));
    return TRun{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
                process.readAllStandardError()};
}

// Row 1 fills each column, with a comma, quotes and Polish letters in the text; row 2 never sets
// Od, Kwota and Karta, so gaps are covered too.
QByteArray SamplePacket()
{
    TClientDataSet ds;
    ds.FieldDefs().Add(QStringLiteral("ID"), TFieldType::ftInteger);
    ds.FieldDefs().Add(QStringLiteral("Nazwa, pełna"), TFieldType::ftString, 40);
    ds.FieldDefs().Add(QStringLiteral("Od"), TFieldType::ftDate);
    ds.FieldDefs().Add(QStringLiteral("Zmiana"), TFieldType::ftDateTime);
    ds.FieldDefs().Add(QStringLiteral("Kwota"), TFieldType::ftCurrency);
    ds.FieldDefs().Add(QStringLiteral("Karta"), TFieldType::ftLargeint);
    ds.CreateDataSet();
    ds.Append();
    ds.Fields(0).SetAsInteger(1);
    ds.Fields(1).SetAsString(QStringLiteral("Sklep \"Pod Lipą\", Łódź"));
    ds.Fields(2).SetAsDateTime(TDateTime::EncodeDate(2024, 2, 29));
    ds.Fields(3).SetAsDateTime(TDateTime::EncodeDateTime(2024, 2, 29, 13, 45, 30, 250));
    ds.Fields(4).SetAsCurrency(Currency::FromRaw(Q_INT64_C(1234567891234)));
    ds.Fields(5).SetAsLargeInt(Q_INT64_C(9223372036854775807));
    ds.Post();
    ds.Append();
    ds.Fields(0).SetAsInteger(2);
    ds.Fields(1).SetAsString(QString());
    ds.Fields(3).SetAsDateTime(TDateTime::EncodeDateTime(2024, 3, 1, 8, 0, 0, 0));
    ds.Post();
    return ds.SaveToBytes();
}

// Only texts with a comma or quote are quoted, and inner quotes are doubled. Milliseconds appear
// only when they are not zero, raw 1234567891234 prints as 123456789.1234, and a column without a
// value prints as nothing.
const QByteArray ExpectedCsv = "ID,\"Nazwa, pełna\",Od,Zmiana,Kwota,Karta\n"
                               "1,\"Sklep \"\"Pod Lipą\"\", Łódź\",2024-02-29,2024-02-29T13:45:30.250,123456789.1234,"
                               "9223372036854775807\n"
                               "2,,,2024-03-01T08:00:00,,\n";

} // namespace

TEST(Cds2Csv, PrintsRawBase64AndWholeRepliesAlike)
{
    const QByteArray packet = SamplePacket();
    const QByteArray base64 = EncodePacketBase64(packet, true);
    TClientDataSet ds;
    ds.LoadFromBytes(packet);
    TDatasetSimpleObj transfer;
    transfer.FromDataSet(ds);
    const QByteArray reply =
        QJsonDocument(QJsonObject{{QStringLiteral("result"), QJsonArray{transfer.ToJson()}}}).toJson();

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("reply.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reply);
    // Closing flushes the buffered reply to disk before the child process reads it.
    file.close();

    // No argument and "-" both read standard input. The file case gets empty input, so its output
    // can only come from the file.
    const struct
    {
        const char *Name;
        QStringList Arguments;
        QByteArray Stdin;
    } inputs[] = {
        {"raw packet on stdin", {}, packet},
        {"Base64 with CR LF on stdin", {QStringLiteral("-")}, base64 + "\r\n"},
        {"whole reply from a file", {file.fileName()}, QByteArray()},
        {"transfer object on stdin", {}, QJsonDocument(transfer.ToJson()).toJson()},
    };
    for (const auto &input : inputs) {
        const TRun run = RunCds2Csv(input.Arguments, input.Stdin);
        EXPECT_EQ(run.ExitCode, 0) << input.Name << ": " << run.Err.toStdString();
        EXPECT_EQ(run.Out, ExpectedCsv) << input.Name;
    }
}

TEST(Cds2Csv, MalformedInputExitsNonZeroWithTheError)
{
    QByteArray truncated = SamplePacket();
    // The cut falls in the second record, so the message must name record 2 although record 1 is
    // complete.
    truncated.chop(3);
    const struct
    {
        const char *Name;
        QByteArray Stdin;
        const char *Expected;
    } inputs[] = {
        {"truncated packet", truncated, "invalid data packet: the packet ends inside record 2"},
        {"error reply", "{\"error\":\"Brak sesji\"}", "the input holds no \"FData\" text"},
        {"not Base64", "hello, world", "invalid data packet"},
        {"broken JSON", "{\"result\":[", "the input is not valid JSON"},
    };
    for (const auto &input : inputs) {
        const TRun run = RunCds2Csv({}, input.Stdin);
        EXPECT_EQ(run.ExitCode, 1) << input.Name;
        EXPECT_TRUE(run.Err.contains(input.Expected)) << input.Name << ": " << run.Err.toStdString();
        // Nothing may be printed before the whole input is accepted, not even the good first
        // record of the truncated packet.
        EXPECT_TRUE(run.Out.isEmpty()) << input.Name;
    }
    const TRun missing = RunCds2Csv({QStringLiteral("/nonexistent/reply.json")});
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_TRUE(missing.Err.contains("cannot read /nonexistent/reply.json"));
}

TEST(Cds2Csv, PrintsMemosAsTextAndBcdExactlyFromEveryTransferObjectForm)
{
    using namespace PacketBytes;
    // As the platform writes them: a memo with SUBTYPE "Text", money as BCD(19,4), a decimal(27,8).
    const QByteArray descriptors = Field("Uwagi", 4, 11 | 0x40, {PacketBytes::Text("SUBTYPE", "Text")}) +
                                   Field("Kwota", 12, 5, {Word("WIDTH", 19), Word("DECIMALS", 4)}) +
                                   Field("Kurs", 16, 18, {Word("WIDTH", 27), Word("DECIMALS", 8)});
    // The text is 11 bytes in Windows-1250, with B3 for "ł". The letters "a" and "c" after it are
    // written as escapes because a hexadecimal escape would swallow them as further digits. Of the
    // 19 digits of the first BCD the last 4 are decimals, so it is -123.4500 and prints as
    // -123.45; the second has 27 digits, more than a double or a 64-bit integer can carry.
    const QByteArray values = TBytes().Le<quint32>(11).Raw("Zap\xB3\x61\x63ono, ").Data +
                              Bcd(19, 4, true, "0000000000001234500") +
                              Bcd(27, 8, false, "123456789012345678912345678");
    const QByteArray packet = Packet(2, 3, 1, descriptors, Properties({}), Record(0, {0, 0, 0}, values));
    const QByteArray expectedCsv = "Uwagi,Kwota,Kurs\n\"Zapłacono, \",-123.45,1234567890123456789.12345678\n";

    const QString data = QString::fromLatin1(EncodePacketBase64(packet, true));
    // FCols and FRows stay empty, so the expected rows can only come from FData.
    const QJsonObject bare{{QStringLiteral("FCols"), QJsonArray()},
                           {QStringLiteral("FRows"), QJsonArray()},
                           {QStringLiteral("FData"), data}};
    const QJsonObject marshalled{{QStringLiteral("type"), QStringLiteral("JSONSimpleObject.TDatasetSimpleObj")},
                                 {QStringLiteral("id"), 1},
                                 {QStringLiteral("fields"), bare}};
    // The marshalled object as text, to be embedded as a JSON string; the program must parse JSON
    // a second time to reach FData.
    const QString marshalledText = QString::fromUtf8(QJsonDocument(marshalled).toJson(QJsonDocument::Compact));
    const auto inReply = [](const QJsonValue &aElement) {
        return QJsonDocument(QJsonObject{{QStringLiteral("result"), QJsonArray{aElement}}}).toJson();
    };
    // QJsonDocument takes only an array or object at the top. The last case therefore serialises a
    // one-element array and strips its brackets, which leaves the bare JSON string.
    const struct
    {
        const char *Name;
        QByteArray Stdin;
    } inputs[] = {
        {"bare", QJsonDocument(bare).toJson()},
        {"marshalled", QJsonDocument(marshalled).toJson()},
        {"marshalled in a reply", inReply(marshalled)},
        {"string in a reply", inReply(marshalledText)},
        {"string alone", QJsonDocument(QJsonArray{marshalledText}).toJson(QJsonDocument::Compact).mid(1).chopped(1)},
    };
    for (const auto &input : inputs) {
        const TRun run = RunCds2Csv({}, input.Stdin);
        EXPECT_EQ(run.ExitCode, 0) << input.Name << ": " << run.Err.toStdString();
        EXPECT_EQ(run.Out, expectedCsv) << input.Name;
    }
}
