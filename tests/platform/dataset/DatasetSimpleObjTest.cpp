#include "platform/dataset/Base64.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DatasetSimpleObj.h"
#include "platform/exceptions/Exceptions.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

void FillCities(TClientDataSet &aDataSet, int aCount)
{
    aDataSet.FieldDefs().Add(QStringLiteral("ID"), TFieldType::ftInteger);
    aDataSet.FieldDefs().Add(QStringLiteral("NAME"), TFieldType::ftString, 30);
    aDataSet.CreateDataSet();
    for (int i = 1; i <= aCount; ++i) {
        aDataSet.Append();
        aDataSet.FieldByName(QStringLiteral("ID")).SetAsInteger(i);
        aDataSet.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("Gdańsk %1").arg(i));
        aDataSet.Post();
    }
}

QString Base64ErrorOf(const QByteArray &aText)
{
    try {
        DecodePacketBase64(QByteArrayView(aText));
    } catch (const EDatabaseError &e) {
        return e.Message();
    }
    return QStringLiteral("<no error>");
}

} // namespace

TEST(PacketBase64, DecodesWithAndWithoutLineBreaks)
{
    QByteArray bytes;
    for (int i = 0; i < 1000; ++i)
        bytes.append(static_cast<char>(i * 7));
    const QByteArray broken = EncodePacketBase64(bytes, true);
    EXPECT_TRUE(broken.contains("\r\n"));
    EXPECT_EQ(broken.indexOf("\r\n"), 76);
    EXPECT_FALSE(broken.endsWith("\r\n"));
    EXPECT_EQ(QByteArray(broken).replace("\r\n", ""), bytes.toBase64());
    EXPECT_EQ(DecodePacketBase64(QByteArrayView(EncodePacketBase64(bytes, true))), bytes);
    EXPECT_EQ(DecodePacketBase64(QByteArrayView(EncodePacketBase64(bytes, false))), bytes);
    // Bare LF line ends and surrounding blanks, as a hand-edited file may have them.
    EXPECT_EQ(DecodePacketBase64(QByteArrayView("\n QUJD\nREVG\n")), QByteArray("ABCDEF"));
    // The Base64 text as a JSON string: with line breaks, and read in chunks.
    const QString text = QString::fromLatin1(EncodePacketBase64(bytes.repeated(300), true));
    TPodArray<char> decoded;
    DecodePacketBase64(QStringView(text), decoded);
    EXPECT_EQ(QByteArray(decoded.data(), static_cast<qsizetype>(decoded.size())), bytes.repeated(300));
    TPodArray<char> unused;
    EXPECT_THROW(DecodePacketBase64(QStringView(u"QUJ\u0141"), unused), EDatabaseError);
    for (int length = 0; length < 6; ++length)
        EXPECT_EQ(DecodePacketBase64(QByteArrayView(bytes.left(length + 1).toBase64())), bytes.left(length + 1));
}

// The encoder writes what any Base64 encoder writes, with CR LF after every 76 characters but the
// last line's when asked: lengths around the group and line ends, and escaped line breaks for JSON.
TEST(PacketBase64, EncodesAsQtDoesWithLineBreaksWhereAsked)
{
    QByteArray bytes;
    for (int i = 0; i < 400; ++i)
        bytes.append(static_cast<char>((i * 37 + i / 7) & 0xFF));
    for (const int length : {0, 1, 2, 3, 4, 55, 56, 57, 58, 59, 113, 114, 115, 116, 171, 399, 400}) {
        const QByteArray part = bytes.left(length);
        const QByteArray plain = part.toBase64();
        QByteArray wrapped;
        for (qsizetype at = 0; at < plain.size(); at += 76)
            wrapped += (at > 0 ? "\r\n" : "") + plain.mid(at, 76);
        EXPECT_EQ(EncodePacketBase64(part, false), plain) << length;
        EXPECT_EQ(EncodePacketBase64(part, true), wrapped) << length;
        QByteArray json = "\"";
        AppendPacketBase64(json, part, "\\r\\n");
        EXPECT_EQ(json, "\"" + QByteArray(wrapped).replace("\r\n", "\\r\\n")) << length;
    }
}

// Long texts are decoded many characters at a time where the processor can: every byte value
// comes back, in a line of its own and in lines of 76, and any character outside the alphabet (or a
// padding sign before the end) is refused wherever it stands in a block.
TEST(PacketBase64, LongTextsDecodeEveryByteAndRefuseEveryStrayCharacter)
{
    QByteArray bytes;
    for (int i = 0; i < 3000; ++i)
        bytes.append(static_cast<char>((i * 7 + i / 256) & 0xFF));
    for (const int length : {95, 96, 97, 144, 3000}) {
        const QByteArray part = bytes.left(length);
        EXPECT_EQ(DecodePacketBase64(QByteArrayView(EncodePacketBase64(part, false))), part) << length;
        EXPECT_EQ(DecodePacketBase64(QByteArrayView(EncodePacketBase64(part, true))), part) << length;
    }
    const QByteArray text = EncodePacketBase64(bytes.left(300), false);
    const QByteArray alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int value = 0; value < 256; ++value) {
        const char stray = static_cast<char>(value);
        if (alphabet.contains(stray))
            continue;
        for (const int place : {0, 5, 31, 32, 63, 64, 200, 395}) {
            QByteArray spoilt = text;
            spoilt[place] = stray;
            // A blank may only stand between lines, and padding only at the end.
            const bool blankBetween = (value == ' ' || value == '\t' || value == '\r' || value == '\n') && place == 0;
            if (!blankBetween) {
                EXPECT_NE(Base64ErrorOf(spoilt), QStringLiteral("<no error>")) << "byte " << value << " at " << place;
            }
        }
    }
}

// Lines of 76 characters are decoded straight from the text; a line that only looks like one (a
// blank in it, a padding sign, a shorter line before it) reads as the general rules say.
TEST(PacketBase64, WholeLinesFollowTheSameRulesAsAnyText)
{
    const QByteArray line = QByteArray("QUJD").repeated(19);
    ASSERT_EQ(line.size(), 76);
    const QByteArray abc = QByteArray("ABC").repeated(19);
    const struct
    {
        QByteArray Text;
        QByteArray Expected; // empty: refused
    } cases[] = {
        {line + "\r\n" + line + "\r\n" + line, abc.repeated(3)},
        {line + "\n" + line + "\n", abc.repeated(2)},
        {" " + line.left(75) + "\r\nD", abc},
        {"QUJD\r\n" + line + "\r\n", "ABC" + abc},
        {"QUJD\r\n" + line.left(75) + "=\r\nQUJD", ""},
        {"QQ==\r\n" + line + "\r\n", ""},
        {line.left(40) + " " + line.left(35) + "\r\n" + line, ""},
        {line.left(40) + "\xC5\x81" + line.left(35) + "\r\n" + line, ""}, // "Ł" in the UTF-16 form
        // A stray character in each stretch of a line: its first 32 characters, the next, its last 12;
        // in the UTF-16 form U+8041, whose low byte is 'A'.
        {line.left(5) + "-" + line.left(70) + "\r\n" + line, ""},
        {line.left(70) + "\xE8\x81\x81" + line.left(5) + "\r\n" + line, ""},
        {line + "\r\n" + line.left(75) + "!\r\n" + line, ""},
    };
    enum TForm
    {
        Plain,
        Json,
        Utf16
    };
    for (const auto &c : cases) {
        for (const TForm form : {Plain, Json, Utf16}) {
            QByteArray text = c.Text;
            if (form == Json)
                text.replace("\r", "\\r").replace("\n", "\\n");
            QByteArray decoded;
            try {
                TPodArray<char> out;
                if (form == Json)
                    DecodeJsonPacketBase64(QByteArrayView(text), out);
                else if (form == Utf16)
                    DecodePacketBase64(QStringView(QString::fromUtf8(text)), out);
                else
                    DecodePacketBase64(QByteArrayView(text), out);
                decoded = QByteArray(out.data(), static_cast<qsizetype>(out.size()));
            } catch (const EDatabaseError &) {
                decoded.clear();
            }
            EXPECT_EQ(decoded, c.Expected) << "form " << form << ": " << text.toStdString();
        }
    }
}

// Runs of whole lines are decoded many lines at a time, in blocks that run across the line breaks:
// every byte still comes back, and a stray character, a padding sign or (in the UTF-16 form) a
// character outside Latin-1 is refused at every place of a line, whichever block it falls in.
TEST(PacketBase64, RunsOfLinesRefuseAStrayCharacterAtEveryPlace)
{
    QByteArray bytes;
    for (int i = 0; i < 11 * 57; ++i)
        bytes.append(static_cast<char>((i * 31 + i / 256) & 0xFF));
    const QByteArray text = EncodePacketBase64(bytes, true);
    ASSERT_EQ(text.size(), 11 * 78 - 2);
    const auto decode = [](const QByteArray &aText, int aForm, const char16_t *aStray = nullptr, qsizetype aAt = 0) {
        TPodArray<char> out;
        if (aForm == 0) {
            DecodePacketBase64(QByteArrayView(aText), out);
        } else if (aForm == 1) {
            DecodeJsonPacketBase64(QByteArrayView(QByteArray(aText).replace("\r\n", "\\r\\n")), out);
        } else {
            QString utf16 = QString::fromLatin1(aText);
            if (aStray)
                utf16[aAt] = QChar(*aStray);
            DecodePacketBase64(QStringView(utf16), out);
        }
        return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
    };
    for (int form = 0; form < 3; ++form)
        EXPECT_EQ(decode(text, form), bytes) << "form " << form;
    const char16_t outsideLatin1[] = {u'\u0141', u'\u8041'};
    // The first nine lines: a whole batch of eight and the line after it.
    for (qsizetype at = 0; at < 9 * 78; ++at) {
        if (at % 78 >= 76)
            continue;
        for (const char stray : {'-', '=', '\x80'}) {
            QByteArray spoilt = text;
            spoilt[at] = stray;
            for (int form = 0; form < 3; ++form)
                EXPECT_THROW(decode(spoilt, form), EDatabaseError) << "form " << form << " at " << at << " " << stray;
        }
        for (const char16_t &stray : outsideLatin1)
            EXPECT_THROW(decode(text, 2, &stray, at), EDatabaseError) << "at " << at;
    }
    // A line break spoilt far into a long text, after many lines taken together.
    const QByteArray longText = EncodePacketBase64(bytes.repeated(30), true);
    for (const qsizetype at : {270 * 78 + 76, 270 * 78 + 77, 300 * 78 + 76}) {
        QByteArray spoilt = longText;
        spoilt[at] = '-';
        for (int form = 0; form < 3; ++form)
            EXPECT_THROW(decode(spoilt, form), EDatabaseError) << "form " << form << " at " << at;
    }
}

// The text as it stands inside the reply's JSON string, escapes unresolved: the server's line
// breaks as "\r\n", a slash as "\/", any character as "\uXXXX".
TEST(PacketBase64, DecodesStraightFromAJsonString)
{
    QByteArray bytes;
    for (int i = 0; i < 5000; ++i)
        bytes.append(static_cast<char>(i * 13));
    const auto decoded = [](const QByteArray &aJsonText) {
        TPodArray<char> out;
        DecodeJsonPacketBase64(QByteArrayView(aJsonText), out);
        return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
    };
    const QByteArray broken = EncodePacketBase64(bytes, true);
    ASSERT_TRUE(broken.contains('/'));
    EXPECT_EQ(decoded(QByteArray(broken).replace("\r\n", "\\r\\n")), bytes);
    EXPECT_EQ(decoded(QByteArray(broken).replace("\r\n", "\\r\\n").replace("/", "\\/")), bytes);
    EXPECT_EQ(decoded(EncodePacketBase64(bytes, false)), bytes);
    EXPECT_EQ(decoded("\\u0051\\u0055JD\\n\\tREVG"), QByteArray("ABCDEF"));
    const struct
    {
        QByteArray Text;
        const char *Expected;
    } cases[] = {
        {"QUJD\\", "incomplete escape"},
        {"QUJD\\u00", "incomplete escape"},
        {"QUJD\\u00zz", "incomplete escape"},
        {"QU\\\"D", "outside the Base64 alphabet"},
        {"QU\\u0141D", "outside the Base64 alphabet"},
        {"\\r\\n", "the Base64 text is empty"},
        {"QQ==\\r\\nQUJD", "misplaced padding"},
    };
    for (const auto &c : cases) {
        QString error = QStringLiteral("<no error>");
        try {
            (void)decoded(c.Text);
        } catch (const EDatabaseError &e) {
            error = e.Message();
        }
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.Expected)))
            << c.Text.toStdString() << ": " << error.toStdString();
    }
}

TEST(PacketBase64, RejectsTextThatIsNotBase64)
{
    const struct
    {
        QByteArray Text;
        const char *Expected;
    } cases[] = {
        {"", "the Base64 text is empty"},
        {" \r\n", "the Base64 text is empty"},
        {"QUJ", "incomplete group"},
        {"QU JD", "outside the Base64 alphabet"},
        {"QU-D", "outside the Base64 alphabet"},
        {"QUJD----", "outside the Base64 alphabet"},
        {"QUJD RE==", "outside the Base64 alphabet"},
        {"Q=JD", "misplaced padding"},
        {"QQ==QUJD", "misplaced padding"},
        {"QQ==\r\nQUJD", "misplaced padding"},
        {"QUJ=QUJD", "misplaced padding"},
        {"QQ=A", "misplaced padding"},
        {"{\"error\":\"x\"}", "outside the Base64 alphabet"},
    };
    for (const auto &c : cases) {
        const QString error = Base64ErrorOf(c.Text);
        EXPECT_TRUE(error.startsWith(QStringLiteral("invalid data packet: "))) << c.Text.toStdString();
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.Expected)))
            << c.Text.toStdString() << ": " << error.toStdString();
    }
}

// The loads that decode a slice of text at a time and read the records as the bytes come give
// the packet the whole decode gives, whatever the text's form and wherever the slices cut it (a
// line, an escape or a value larger than a slice), and refuse a fault anywhere in the text.
TEST(PacketBase64, TheStreamedLoadReadsWhatTheWholePacketHolds)
{
    TClientDataSet source;
    source.FieldDefs().Add(QStringLiteral("ID"), TFieldType::ftInteger);
    source.FieldDefs().Add(QStringLiteral("NAME"), TFieldType::ftString, 40);
    source.FieldDefs().Add(QStringLiteral("NOTE"), TFieldType::ftMemo);
    source.CreateDataSet();
    for (int i = 0; i < 6000; ++i) {
        source.Append();
        source.Fields(0).SetAsInteger(i);
        source.Fields(1).SetAsString(QStringLiteral("Żółkiewska %1").arg(i));
        // One value larger than any slice the text is decoded in.
        source.Fields(2).SetAsString(i == 3000 ? QString(300000, QLatin1Char('x'))
                                               : QStringLiteral("uwaga /%1").arg(i));
        source.Post();
    }
    const QByteArray packet = source.SaveToBytes();
    const QByteArray lines = EncodePacketBase64(packet, true);
    const QByteArray json = QByteArray(lines).replace("/", "\\u002F").replace("\r\n", "\\r\\n");
    ASSERT_GT(lines.size(), 3 * 96 * 1024);
    for (int shift = 0; shift < 8; ++shift) {
        // Leading blanks move every cut of the text by a character.
        const QByteArray blanks(shift, ' ');
        TClientDataSet plain;
        plain.LoadFromBase64(QByteArrayView(blanks + EncodePacketBase64(packet, false)));
        EXPECT_EQ(plain.SaveToBytes(), packet) << shift;
        TClientDataSet broken;
        broken.LoadFromBase64(QByteArrayView(blanks + lines));
        EXPECT_EQ(broken.SaveToBytes(), packet) << shift;
        TClientDataSet escaped;
        escaped.LoadFromJsonBase64(QByteArrayView(blanks + json));
        EXPECT_EQ(escaped.SaveToBytes(), packet) << shift;
        TClientDataSet text;
        text.LoadFromBase64(QStringView(QString::fromLatin1(blanks + lines)));
        EXPECT_EQ(text.SaveToBytes(), packet) << shift;
    }
    // A place inside a line at or after aAt.
    const auto insideLine = [&lines](qsizetype aAt) {
        while (lines[aAt] == '\r' || lines[aAt] == '\n' || lines[aAt - 1] == '\r' || lines[aAt - 1] == '\n')
            ++aAt;
        return aAt;
    };
    const struct
    {
        const char *Name;
        QByteArray Text;
    } faults[] = {
        {"a stray character after the last record", lines + "\r\n!!!!"},
        {"a blank inside a line far into the text", QByteArray(lines).insert(insideLine(lines.size() - 300), ' ')},
        {"a blank inside a line where a slice ends", QByteArray(lines).insert(insideLine(96 * 1024), ' ')},
        {"a group cut short at the end", lines + "QQ"},
        {"padding before the end", QByteArray(lines).insert(lines.size() / 2, "QQ==")},
    };
    for (const auto &fault : faults) {
        TClientDataSet target;
        EXPECT_THROW(target.LoadFromBase64(QByteArrayView(fault.Text)), EDatabaseError) << fault.Name;
        EXPECT_FALSE(target.Active()) << fault.Name;
    }
}

// A small packet (a record's list of parts, often without rows) is read by the streamed load as
// the whole decode reads it, and one cut short anywhere, in its descriptors too, is refused.
TEST(PacketBase64, TheStreamedLoadOfASmallPacketReadsItWholeAndRefusesItCut)
{
    for (const int rows : {0, 3}) {
        TClientDataSet source;
        source.FieldDefs().Add(QStringLiteral("ID"), TFieldType::ftInteger);
        source.FieldDefs().Add(QStringLiteral("FILENAME"), TFieldType::ftString, 255);
        source.FieldDefs().Add(QStringLiteral("CREATED"), TFieldType::ftDateTime);
        source.CreateDataSet();
        for (int i = 0; i < rows; ++i) {
            source.Append();
            source.Fields(0).SetAsInteger(i + 1);
            source.Fields(1).SetAsString(QStringLiteral("skan %1.pdf").arg(i));
            source.Post();
        }
        const QByteArray packet = source.SaveToBytes();
        const QByteArray text = EncodePacketBase64(packet, false);
        TClientDataSet read;
        read.LoadFromJsonBase64(QByteArrayView(text));
        EXPECT_EQ(read.SaveToBytes(), packet) << rows;
        EXPECT_EQ(read.RecordCount(), rows);
        // Whole groups of four characters dropped from the end: the last property, the
        // descriptors, half the packet.
        for (const qsizetype cut : {qsizetype(4), qsizetype(8), text.size() / 2 / 4 * 4}) {
            TClientDataSet target;
            EXPECT_THROW(target.LoadFromJsonBase64(QByteArrayView(text.first(text.size() - cut))), EDatabaseError)
                << rows << " rows, " << cut << " characters cut";
            EXPECT_FALSE(target.Active());
        }
    }
}

// Texts that the decoder gathers piece by piece (lines of any length) in two streams open at once
// on one thread, read in turns: each keeps its own bytes, and a third opened after them too.
TEST(PacketBase64, StreamsOpenAtOnceEachDecodeTheirOwnText)
{
    const auto brokenText = [](const QByteArray &aBytes, int aLine) {
        const QByteArray plain = aBytes.toBase64();
        QByteArray text;
        for (qsizetype at = 0; at < plain.size(); at += aLine)
            text += plain.mid(at, aLine) + "\r\n";
        return text;
    };
    QByteArray first(200 * 1024, Qt::Uninitialized);
    QByteArray second(150 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < first.size(); ++i)
        first[i] = static_cast<char>(i * 7 + i / 251);
    for (qsizetype i = 0; i < second.size(); ++i)
        second[i] = static_cast<char>(255 - i * 13);
    const QByteArray firstText = brokenText(first, 60);
    const QByteArray secondText = brokenText(second, 100);
    const std::unique_ptr<TPacketStream> one = Base64PacketStream(QByteArrayView(firstText));
    const std::unique_ptr<TPacketStream> two = JsonBase64PacketStream(QByteArrayView(secondText));
    bool oneMore = true;
    bool twoMore = true;
    while (oneMore || twoMore) {
        oneMore = oneMore && one->More();
        twoMore = twoMore && two->More();
    }
    EXPECT_EQ(QByteArray(one->Bytes().data(), static_cast<qsizetype>(one->Bytes().size())), first);
    EXPECT_EQ(QByteArray(two->Bytes().data(), static_cast<qsizetype>(two->Bytes().size())), second);
    EXPECT_EQ(DecodePacketBase64(QByteArrayView(brokenText(second, 8))), second);
}

TEST(DatasetSimpleObj, CarriesADataSetThroughItsJson)
{
    TClientDataSet source;
    FillCities(source, 50);
    TDatasetSimpleObj out;
    out.FromDataSet(source);
    EXPECT_TRUE(out.Data().contains(QStringLiteral("\r\n")));
    const QJsonObject json = out.ToJson();
    EXPECT_TRUE(json.value(QStringLiteral("FCols")).isArray());
    EXPECT_TRUE(json.value(QStringLiteral("FRows")).isArray());

    // As the program receives it: the transfer object inside the reply envelope, as text.
    const QByteArray reply = QJsonDocument(QJsonObject{{QStringLiteral("result"), QJsonArray{json}}}).toJson();
    const QJsonObject element =
        QJsonDocument::fromJson(reply).object().value(QStringLiteral("result")).toArray().first().toObject();
    const auto in = TDatasetSimpleObj::FromJson(element);
    TClientDataSet target;
    in->ToClientDataSet(target);
    EXPECT_TRUE(target.Active());
    EXPECT_EQ(target.RecordCount(), 50);
    target.Last();
    EXPECT_EQ(target.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("Gdańsk 50"));
}

TEST(DatasetSimpleObj, ReadsTheBareTheMarshalledAndTheStringForms)
{
    TClientDataSet source;
    FillCities(source, 3);
    TDatasetSimpleObj out;
    out.FromDataSet(source);
    const QJsonObject bare = out.ToJson();
    // As the platform's JSON marshaller writes an object.
    const QJsonObject marshalled{{QStringLiteral("type"), QStringLiteral("JSONSimpleObject.TDatasetSimpleObj")},
                                 {QStringLiteral("id"), 1},
                                 {QStringLiteral("fields"), bare}};
    const auto text = [](const QJsonObject &aObject) {
        return QJsonValue(QString::fromUtf8(QJsonDocument(aObject).toJson(QJsonDocument::Compact)));
    };
    const struct
    {
        const char *Name;
        QJsonValue Element;
    } forms[] = {
        {"bare", bare},
        {"marshalled", marshalled},
        {"bare in a string", text(bare)},
        {"marshalled in a string", text(marshalled)},
    };
    for (const auto &form : forms) {
        SCOPED_TRACE(form.Name);
        // Inside the reply envelope, as the program receives it.
        const QByteArray reply =
            QJsonDocument(QJsonObject{{QStringLiteral("result"), QJsonArray{form.Element}}}).toJson();
        const QJsonValue element =
            QJsonDocument::fromJson(reply).object().value(QStringLiteral("result")).toArray().first();
        const auto in = TDatasetSimpleObj::FromJson(element);
        ASSERT_NE(in, nullptr);
        TClientDataSet target;
        in->ToClientDataSet(target);
        ASSERT_EQ(target.RecordCount(), 3);
        target.Last();
        EXPECT_EQ(target.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("Gdańsk 3"));
    }
    for (const QJsonValue &none : {QJsonValue(7), QJsonValue(QStringLiteral("not JSON")),
                                   QJsonValue(QStringLiteral("[1]")), QJsonValue(QJsonArray{bare})})
        EXPECT_EQ(TDatasetSimpleObj::FromJson(none), nullptr);
}

TEST(DatasetSimpleObj, MissingOrBrokenDataIsAnErrorAndLeavesTheDataSetClosed)
{
    TClientDataSet target;
    FillCities(target, 1);
    const auto missing = TDatasetSimpleObj::FromJson(QJsonObject{{QStringLiteral("FCols"), QJsonArray()}});
    EXPECT_THROW(missing->ToClientDataSet(target), EDatabaseError);
    EXPECT_FALSE(target.Active());

    TDatasetSimpleObj notAPacket;
    notAPacket.SetData(QString::fromLatin1(QByteArray("not a data packet").toBase64()));
    EXPECT_THROW(notAPacket.ToClientDataSet(target), EDatabaseError);
    EXPECT_FALSE(target.Active());
}

TEST(DatasetSimpleObj, ClearEmptiesColumnsAndRows)
{
    TDatasetSimpleObj obj;
    obj.Cols().push_back(TDataSetHeader{QStringLiteral("ID"), true, 3, 0});
    obj.Rows().push_back({TDataSetData{}});
    obj.SetData(QStringLiteral("x"));
    const QJsonObject json = obj.ToJson();
    EXPECT_EQ(json.value(QStringLiteral("FCols")).toArray().first().toObject().value(QStringLiteral("Name")).toString(),
              QStringLiteral("ID"));
    EXPECT_TRUE(json.value(QStringLiteral("FRows"))
                    .toArray()
                    .first()
                    .toArray()
                    .first()
                    .toObject()
                    .value(QStringLiteral("IsNull"))
                    .toBool());
    obj.Clear();
    EXPECT_TRUE(obj.Cols().empty());
    EXPECT_TRUE(obj.Rows().empty());
    EXPECT_EQ(obj.Data(), QStringLiteral("x"));
}
