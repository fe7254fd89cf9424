// The one reader of the server's result envelope and the one table of HTTP statuses, as the HTTP
// client and the REST layer both use them.
#include "platform/http/HttpStatusText.h"
#include "platform/http/ResultEnvelope.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

TEST(ResultEnvelope, ElementZeroOnlyFromANonEmptyResultArrayOfAnObject)
{
    const struct
    {
        QByteArray Reply;
        bool IsObject;
        std::optional<QJsonValue> Element;
    } rows[] = {
        {R"({"result":[7,8]})", true, QJsonValue(7)},
        {R"({"result":[null]})", true, QJsonValue(QJsonValue::Null)},
        {R"({"result":[{"FId":5}]})", true, QJsonValue(QJsonObject{{"FId", 5}})},
        {R"({"result":[]})", true, std::nullopt},
        {R"({"result":5})", true, std::nullopt},
        {R"({"Result":[1]})", true, std::nullopt},
        {R"({"error":"Brak uprawnień do wykonania tego polecenia."})", true, std::nullopt},
        {"-2", false, std::nullopt},
        {"", false, std::nullopt},
        {"[1]", false, std::nullopt},
        {R"({"result":[1]} x)", false, std::nullopt},
        // A malformed UTF-8 sequence reads as U+FFFD, as in every other reply text of the program.
        {"{\"result\":[\"a\xff"
         "b\"]}",
         true, QJsonValue(QStringLiteral(u"a\uFFFDb"))},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Reply.toStdString());
        const TResultEnvelope envelope = ReadResultEnvelope(row.Reply);
        EXPECT_EQ(envelope.Reply.has_value(), row.IsObject);
        EXPECT_EQ(envelope.Element, row.Element);
    }
}

// The packet's text found in the reply's bytes is what the document reader makes of the same reply:
// the same envelope, the same member (bare or under "fields", the last of a name), escapes kept.
TEST(PacketText, FoundInTheBytesAsTheDocumentReaderReadsIt)
{
    using TKind = TPacketTextSpan::TKind;
    const struct
    {
        QByteArray Reply;
        TKind Kind;
        QByteArray Text;
    } rows[] = {
        {R"({"result":[{"FCols":[],"FRows":[],"FData":"QUJD\r\nREVG"}]})", TKind::Object, R"(QUJD\r\nREVG)"},
        {R"( { "result" : [ { "FData" : "QUJD" } , 5 ] } )", TKind::Object, "QUJD"},
        {R"({"result":[{"type":"T","id":1,"fields":{"FCols":[{"a":[1,2.5e-3,true,null]}],"FData":"QQ=="}}]})",
         TKind::Object, "QQ=="},
        // Its own member comes before the one under "fields"; the last of a name counts.
        {R"({"result":[{"FData":"QQ==","fields":{"FData":"Qg=="}}]})", TKind::Object, "QQ=="},
        {R"({"result":[{"FData":"QQ==","FData":"Qg=="}]})", TKind::Object, "Qg=="},
        {R"({"result":[1],"result":[{"FData":"Qg=="}]})", TKind::Object, "Qg=="},
        {R"({"result":[{"FData":5}]})", TKind::Object, ""},
        // Escaped names are the names they spell.
        {R"({"re\sult":[{"F\u0044ata":"QQ=="}]})", TKind::Object, "QQ=="},
        {R"({"result":[{"FData\u0000":"QQ=="}]})", TKind::Object, ""},
        {R"({"result":[{"fields":5}]})", TKind::Object, ""},
        {R"({"result":[{"FData":"a\/b\u0041\"c"}]})", TKind::Object, R"(a\/b\u0041\"c)"},
        {R"({"result":["{\"FData\":\"QQ==\"}"]})", TKind::Other, ""},
        {R"({"result":[7]})", TKind::Other, ""},
        {R"({"result":[]})", TKind::NotAnEnvelope, ""},
        {R"({"result":{"FData":"QQ=="}})", TKind::NotAnEnvelope, ""},
        {R"({"error":"Brak uprawnień do wykonania tego polecenia."})", TKind::NotAnEnvelope, ""},
        {R"({"result":[{"FData":"QQ=="}]} x)", TKind::NotAnEnvelope, ""},
        {R"({"result":[{"FData":"QQ=="}],})", TKind::NotAnEnvelope, ""},
        {R"({"result":[{"FData":"QQ=="},01]})", TKind::NotAnEnvelope, ""},
        // As leniently as the document reader: any escaped character, and blanks inside a string.
        {R"({"result":[{"FData":"Q\xQ=="}]})", TKind::Object, R"(Q\xQ==)"},
        {"{\"result\":[{\"FData\":\"Q\tQ==\"}]}", TKind::Object, "Q\tQ=="},
        {R"({"result":[{"FData":"Q\u00zz"}]})", TKind::NotAnEnvelope, ""},
        {"{\"result\":[\"{\\\"a\\\":[\\\"a\\\xb4]}\"]}", TKind::NotAnEnvelope, ""},
        {"{\"result\":[{\"FData\":\"Q\\\xc5\x81\"}]}", TKind::NotAnEnvelope, ""},
        {R"({"result":[{"FData":"QQ==","n":1.}]})", TKind::Object, "QQ=="},
        {R"({"result":[{"FData":"QQ==","n":[-0,0,7,-999999999999999,123456789012345678901234567890]}]})", TKind::Object,
         "QQ=="},
        {R"({"result":[{"FData":"QQ==","n":-}]})", TKind::NotAnEnvelope, ""},
        {R"({"result":[{"FData":"QQ==)", TKind::NotAnEnvelope, ""},
        {"", TKind::NotAnEnvelope, ""},
        {"-2", TKind::NotAnEnvelope, ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Reply.toStdString());
        const TPacketTextSpan found = FindPacketText(row.Reply);
        EXPECT_EQ(found.Kind, row.Kind);
        EXPECT_EQ(found.Text.toByteArray(), row.Text);
        // The document reader agrees on the envelope and on the text, escapes resolved.
        const TResultEnvelope envelope = ReadResultEnvelope(row.Reply);
        EXPECT_EQ(envelope.Element.has_value(), row.Kind != TKind::NotAnEnvelope);
        if (row.Kind == TKind::Object) {
            const QJsonObject element = envelope.Element->toObject();
            const QJsonObject members = !element.contains("FData") && element.value("fields").isObject()
                                            ? element.value("fields").toObject()
                                            : element;
            const QByteArray quoted = '"' + row.Text + '"';
            EXPECT_EQ(QJsonDocument::fromJson("[" + quoted + "]").array().at(0).toString(),
                      members.value("FData").toString());
        }
    }
    // Nested deeper than the document reader takes: no envelope either way.
    const QByteArray deep = R"({"result":[{"x":)" + QByteArray(1100, '[') + QByteArray(1100, ']') + "}]}";
    EXPECT_EQ(FindPacketText(deep).Kind, TKind::NotAnEnvelope);
    EXPECT_FALSE(ReadResultEnvelope(deep).Element.has_value());
}

// A string in element 0 found in the bytes as the document reader reads the same reply.
TEST(ResultText, FoundInTheBytesAsTheDocumentReaderReadsIt)
{
    using TKind = TResultTextSpan::TKind;
    const struct
    {
        QByteArray Reply;
        TKind Kind;
        QByteArray Text;
    } rows[] = {
        {R"({"result":["0x3C3F"]})", TKind::String, "0x3C3F"},
        {R"( { "result" : [ "0x3C3F" , {"a":[1,2]} ] , "n" : -1.5e3 } )", TKind::String, "0x3C3F"},
        {R"({"result":["null"]})", TKind::String, "null"},
        {R"({"result":[""]})", TKind::String, ""},
        {R"({"result":["0x01"]})", TKind::String, R"(0x01)"},
        {R"({"result":[{"a":"0x01"}]})", TKind::Other, ""},
        {R"({"result":[null]})", TKind::Other, ""},
        // The last of a name counts, and an escaped name is the name it spells.
        {R"({"result":["0x01"],"result":[5]})", TKind::Other, ""},
        {R"({"result":[5],"result":["0x02"]})", TKind::String, "0x02"},
        {R"({"result":[]})", TKind::NotAnEnvelope, ""},
        {R"({"result":"0x01"})", TKind::NotAnEnvelope, ""},
        {R"({"error":"Brak uprawnień do wykonania tego polecenia."})", TKind::NotAnEnvelope, ""},
        {R"({"result":["0x01"])", TKind::NotAnEnvelope, ""},
        {R"({"result":["0x01"]} x)", TKind::NotAnEnvelope, ""},
        {R"({"result":["0x01",]})", TKind::NotAnEnvelope, ""},
        {R"({"result":["0x01)", TKind::NotAnEnvelope, ""},
        {"{\"result\":[\"0x\\\xc5\x81\"]}", TKind::NotAnEnvelope, ""},
        {"", TKind::NotAnEnvelope, ""},
        {"-2", TKind::NotAnEnvelope, ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Reply.toStdString());
        const TResultTextSpan found = FindResultText(row.Reply);
        EXPECT_EQ(found.Kind, row.Kind);
        EXPECT_EQ(found.Text.toByteArray(), row.Text);
        const TResultEnvelope envelope = ReadResultEnvelope(row.Reply);
        EXPECT_EQ(envelope.Element.has_value(), row.Kind != TKind::NotAnEnvelope);
        EXPECT_EQ(envelope.Element && envelope.Element->isString(), row.Kind == TKind::String);
        if (row.Kind == TKind::String) {
            EXPECT_EQ(QJsonDocument::fromJson("[\"" + row.Text + "\"]").array().at(0).toString(),
                      envelope.Element->toString());
        }
    }
}

// A string's contents resolved to UTF-8 as the document reader resolves them, or left to it.
TEST(ResultText, ResolvedToTheBytesOfTheDocumentReadersText)
{
    const struct
    {
        QByteArray Contents;
        bool Resolved;
    } rows[] = {
        {"", true},
        {"plain text", true},
        {R"({\"FId\":5,\"FName\":\"Kowalski\"})", true},
        {R"(a\\b\/c\"d\be\ff\ng\rh\ti)", true},
        {R"(\u0041\u00f3\u0105\u20AC\u0000z)", true},
        {"Za\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87 g\xc4\x99\xc5\x9bl\xc4\x85 ja\xc5\xba\xc5\x84", true},
        {"\\\\u0041 is no escape", true},
        {"ends in a backslash\\\\", true},
        // Left to the document reader: surrogates, escapes the standard does not name, bytes that
        // are no UTF-8, a cut escape.
        {R"(\ud83d\ude00)", false},
        {R"(\udc00)", false},
        {R"(\x41)", false},
        {"a\xff", false},
        {"\xc5", false},
        {R"(\u00)", false},
        {R"(\u00zz)", false},
        {"\\", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Contents.toStdString());
        const std::optional<QByteArray> text = JsonStringUtf8(row.Contents);
        ASSERT_EQ(text.has_value(), row.Resolved);
        if (!text)
            continue;
        const QJsonDocument document = QJsonDocument::fromJson("[\"" + row.Contents + "\"]");
        ASSERT_TRUE(document.isArray());
        EXPECT_EQ(*text, document.array().at(0).toString().toUtf8());
    }
    // A long text with an escape on every line, as an object's JSON text in a string comes.
    QByteArray contents;
    for (int i = 0; i < 2000; ++i)
        contents += R"({\"n\":)" + QByteArray::number(i) + R"(,\"t\":\"\u0105\\\n\"},)";
    const QJsonDocument document = QJsonDocument::fromJson("[\"" + contents + "\"]");
    EXPECT_EQ(JsonStringUtf8(contents), document.array().at(0).toString().toUtf8());
}

TEST(HttpStatusText, TheClientsOwnTextsAndANumberForTheRest)
{
    EXPECT_EQ(HttpStatusText(405), QStringLiteral("Brak uprawnień do wykonania tego polecenia."));
    EXPECT_EQ(HttpStatusText(406), QStringLiteral("Zażądany zasób nie jest w stanie zwrócić odpowiedzi."));
    EXPECT_EQ(HttpStatusText(409), QStringLiteral("Jest już nowsza wersja programu. Zaktualizuj program."));
    EXPECT_EQ(HttpStatusText(500), QStringLiteral("Wewnętrzny błąd serwera aplikacji."));
    EXPECT_EQ(HttpStatusText(418), QStringLiteral("Serwer aplikacji odpowiedział błędem HTTP 418."));
}

} // namespace
