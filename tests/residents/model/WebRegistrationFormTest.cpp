// The web portal's submitted form read into readable lines: a table of forms against one set of
// descriptions (free text and fixed answers, any person and one person of the application), and
// the state texts.
#include "residents/model/WebRegistrationForm.h"

#include <gtest/gtest.h>

namespace {

const QList<TWebRegFormDescription> Descriptions{
    {QStringLiteral("FirstName"), QString(), QStringLiteral("Imię"), -1},
    {QStringLiteral("CardKind"), QStringLiteral("standard"), QStringLiteral("Karta plastikowa"), -1},
    {QStringLiteral("CardKind"), QStringLiteral("mobile"), QStringLiteral("Karta w aplikacji"), -1},
    {QStringLiteral("School"), QString(), QStringLiteral("Szkoła"), 2},
    {QStringLiteral("Consent"), QStringLiteral("true"), QStringLiteral("Zgoda"), -1},
};

TEST(WebRegistrationForm, DetailLinesFollowValueAndPersonNo)
{
    const struct
    {
        const char *form;
        QStringList lines;
        int personNo;
    } cases[] = {
        {R"([{"name":"firstname","value":"Anna"},{"name":"CARDKIND","value":"Mobile"}])",
         {QStringLiteral("Imię --- Anna"), QStringLiteral("Karta w aplikacji")},
         0},
        // A free-text field left empty shows nothing; the first element of a name counts.
        {R"([{"name":"FirstName","value":""},{"name":"FirstName","value":"Ola"}])",
         {QStringLiteral("Imię --- Ola")},
         0},
        // The school is described for the application's second person only.
        {R"([{"name":"School","value":"SP 3"},{"name":"PersonNo","value":"1"}])", {}, 1},
        {R"([{"name":"School","value":"SP 3"},{"name":"personno","value":2}])", {QStringLiteral("Szkoła --- SP 3")}, 2},
        {R"([{"name":"School","value":"SP 3"}])", {}, 0},
        {R"([{"name":"Consent","value":true},{"name":"CardKind","value":"other"}])", {QStringLiteral("Zgoda")}, 0},
        // Malformed or non-array JSON: no line.
        {R"([{"name":"FirstName","value":"Anna"})", {}, 0},
        {R"({"name":"FirstName","value":"Anna"})", {}, 0},
        {"", {}, 0},
        {R"([1, "x", null, {"value":"Anna"}])", {}, 0},
    };
    for (const auto &c : cases) {
        const QString form = QString::fromUtf8(c.form);
        EXPECT_EQ(WebRegFormLines(form, Descriptions), c.lines) << c.form;
        EXPECT_EQ(WebRegFormPersonNo(form), c.personNo) << c.form;
    }
}

TEST(WebRegistrationForm, StatesAndTypes)
{
    EXPECT_EQ(WebRegistrationStateText(2), QStringLiteral("potwierdzony"));
    EXPECT_EQ(WebRegistrationStateText(3), QStringLiteral("rozpatrzony pozytywnie"));
    EXPECT_EQ(WebRegistrationStateText(4), QStringLiteral("odrzucony"));
    for (int state : {0, 1, 5, -1})
        EXPECT_EQ(WebRegistrationStateText(state), QStringLiteral("złożony niepotwierdzony"));
    for (int type : {200, 301, 0})
        EXPECT_FALSE(IsWebRegistrationType(type));
    for (int type : {201, 250, 300})
        EXPECT_TRUE(IsWebRegistrationType(type));
}

} // namespace
