// The one reader of the server's result envelope and the one table of HTTP statuses, as the HTTP
// client and the REST layer both use them.
#include "platform/http/HttpStatusText.h"
#include "platform/http/ResultEnvelope.h"

#include <QJsonArray>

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

TEST(HttpStatusText, TheClientsOwnTextsAndANumberForTheRest)
{
    EXPECT_EQ(HttpStatusText(405), QStringLiteral("Brak uprawnień do wykonania tego polecenia."));
    EXPECT_EQ(HttpStatusText(406), QStringLiteral("Zażądany zasób nie jest w stanie zwrócić odpowiedzi."));
    EXPECT_EQ(HttpStatusText(409), QStringLiteral("Jest już nowsza wersja programu. Zaktualizuj program."));
    EXPECT_EQ(HttpStatusText(500), QStringLiteral("Wewnętrzny błąd serwera aplikacji."));
    EXPECT_EQ(HttpStatusText(418), QStringLiteral("Serwer aplikacji odpowiedział błędem HTTP 418."));
}

} // namespace
