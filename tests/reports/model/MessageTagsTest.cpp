// Filling a template's tags with a resident's cards, reductions and names.
#include "reports/model/MessageTags.h"

#include <gtest/gtest.h>

namespace {

const QDate Today(2026, 6, 1);

TDateTime Day(int aYear, int aMonth, int aDay)
{
    return TDateTime(double(QDate(1899, 12, 30).daysTo(QDate(aYear, aMonth, aDay))));
}

TMessageTagOptions Options(bool aHtml = true)
{
    return {QStringLiteral("Jan <Urzędnik>"), Today, aHtml, QStringLiteral("dd.mm.yyyy")};
}

TMessageRecipient Resident()
{
    TMessageRecipient resident{QStringLiteral("Anna"), QStringLiteral("Nowak & Syn"), {}, {}};
    // Runs out soon, not handed over; printed number of its own.
    resident.Cards.append({QStringLiteral("K-1"), QStringLiteral("1001"), QStringLiteral("B1"), Day(2026, 6, 20), {}});
    // Valid for years, handed over.
    resident.Cards.append({{}, QStringLiteral("1002"), QStringLiteral("B2"), Day(2030, 1, 1), Day(2025, 1, 1)});
    // Expired already, no bar code, handed over.
    resident.Cards.append({{}, QStringLiteral("<1003>"), {}, Day(2026, 5, 1), Day(2024, 1, 1)});
    // No end, not handed over.
    resident.Cards.append({{}, QStringLiteral("1004"), {}, {}, {}});
    resident.Reductions.append({QStringLiteral("Senior"), Day(2026, 6, 10), {}});
    resident.Reductions.append({QStringLiteral("Uczeń"), Day(2027, 1, 1), Day(2026, 6, 5)});
    resident.Reductions.append({QStringLiteral("Stała"), {}, {}});
    return resident;
}

TEST(MessageTags, ListBlocksRepeatForTheSelectedCardsAndReductionsInOrder)
{
    struct Case
    {
        const char *content;
        const char *expected;
    };
    const Case cases[] = {
        // Three cards run out within 30 days (one already expired): three copies in the resident's order.
        {"[%LISTA_KART_WAŻNOŚĆ_START%<li>%KARTA_WAŻNOŚĆ_NUMER% %KARTA_WAŻNOŚĆ_KOD_KRESKOWY% "
         "%KARTA_WAŻNOŚĆ_WAŻNA_DO%</li>%LISTA_KART_WAŻNOŚĆ_KONIEC%]",
         "[<li>K-1 B1 20.06.2026</li><li>&lt;1003&gt; - 01.05.2026</li>]"},
        // Cards not handed over: "-" without a bar code, "zawsze" without an end.
        {"%LISTA_KART_ODBIÓR_START%(%KARTA_ODBIÓR_NUMER%/%KARTA_ODBIÓR_KOD_KRESKOWY%/%KARTA_ODBIÓR_WAŻNA_DO%)"
         "%LISTA_KART_ODBIÓR_KONIEC%",
         "(K-1/B1/20.06.2026)(1004/-/zawsze)"},
        // The earlier of the two ends counts.
        {"%LISTA_ULG_START%%ULGA_NAZWA%: %ULGA_WAŻNA_DO%;%LISTA_ULG_KONIEC%", "Senior: 10.06.2026;Uczeń: 05.06.2026;"},
        // Two blocks of one kind, each expanded; a block without the kind's tags stays as it is.
        {"%LISTA_ULG_START%a%LISTA_ULG_KONIEC%|%LISTA_ULG_START%%ULGA_NAZWA%%LISTA_ULG_KONIEC%", "a|SeniorUczeń"},
        // A start tag without its end stays.
        {"%LISTA_ULG_START%x", "%LISTA_ULG_START%x"},
        // Single tags take the first selected card.
        {"Karta %KARTA_ODBIÓR_NUMER% czeka.", "Karta K-1 czeka."},
        // Names and the clerk, escaped in an e-mail.
        {"%MIESZKANIEC_IMIĘ% %MIESZKANIEC_NAZWISKO%, %PRACOWNIK%", "Anna Nowak &amp; Syn, Jan &lt;Urzędnik&gt;"},
        // Without tags nothing changes.
        {"<p>Bez znaczników</p>\r\n", "<p>Bez znaczników</p>\r\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReplaceMessageTags(QString::fromUtf8(c.content), Resident(), Options()),
                  QString::fromUtf8(c.expected))
            << c.content;
}

TEST(MessageTags, WithoutCardsOrWithoutSelectedOnesTheWholeTextSaysSo)
{
    TMessageRecipient noneWaiting = Resident();
    for (TMessageCard &card : noneWaiting.Cards)
        card.DeliveryDate = Day(2025, 1, 1);
    TMessageRecipient empty{QStringLiteral("Anna"), QStringLiteral("Nowak"), {}, {}};
    struct Case
    {
        const TMessageRecipient *resident;
        const char *content;
        const char *expected;
    };
    const Case cases[] = {
        {&noneWaiting, "Dzień dobry, karta %KARTA_ODBIÓR_NUMER% czeka.", "Brak kart do obioru."},
        {&empty, "Karta %KARTA_WAŻNOŚĆ_NUMER%", "Brak przypisanych kart do wybranego mieszkańca."},
        {&empty, "a %LISTA_ULG_START%%ULGA_NAZWA%%LISTA_ULG_KONIEC% b",
         "a Brak przypisanych ulg do wybranego mieszkańca. b"},
        {&noneWaiting, "%LISTA_KART_ODBIÓR_START%%KARTA_ODBIÓR_NUMER%%LISTA_KART_ODBIÓR_KONIEC%!",
         "Brak kart do obioru.!"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReplaceMessageTags(QString::fromUtf8(c.content), *c.resident, Options()),
                  QString::fromUtf8(c.expected))
            << c.content;
    TMessageRecipient lasting = Resident();
    lasting.Reductions = {{QStringLiteral("Stała"), {}, {}}};
    EXPECT_EQ(ReplaceMessageTags(QStringLiteral("%ULGA_NAZWA%"), lasting, Options()),
              QStringLiteral("Brak nieważnych ulg lub ulgi ze zbliżającym się końcem ważności."));
}

TEST(MessageTags, AnSmsTakesTheDataAsItIs)
{
    EXPECT_EQ(ReplaceMessageTags(
                  QStringLiteral("%MIESZKANIEC_NAZWISKO% %KARTA_WAŻNOŚĆ_NUMER% %PRACOWNIK%"),
                  [] {
                      TMessageRecipient resident = Resident();
                      resident.Cards.removeFirst();
                      return resident;
                  }(),
                  Options(false)),
              QStringLiteral("Nowak & Syn <1003> Jan <Urzędnik>"));
}

TEST(MessageTags, DatesFollowTheProgramsDateFormat)
{
    const QString content = QStringLiteral("ważna do %KARTA_WAŻNOŚĆ_WAŻNA_DO%");
    struct Case
    {
        const char *format;
        const char *expected;
    };
    // "mm" is the month in a date, as everywhere in the program.
    const Case cases[] = {{"yyyy-mm-dd", "ważna do 2026-06-20"},
                          {"dd.mm.yyyy", "ważna do 20.06.2026"},
                          {"d/m/yy", "ważna do 20/6/26"},
                          {"DD-MM-YYYY", "ważna do 20-06-2026"}};
    for (const Case &c : cases) {
        TMessageTagOptions options = Options();
        options.DateFormat = QString::fromUtf8(c.format);
        EXPECT_EQ(ReplaceMessageTags(content, Resident(), options), QString::fromUtf8(c.expected)) << c.format;
    }
}

TEST(MessageTags, DataThatReadsLikeATagGoesInAsItIs)
{
    TMessageRecipient resident{QStringLiteral("%PRACOWNIK%"), QStringLiteral("%MIESZKANIEC_IMIĘ%"), {}, {}};
    resident.Cards.append({QStringLiteral("%KARTA_WAŻNOŚĆ_KOD_KRESKOWY%"),
                           QStringLiteral("1"),
                           QStringLiteral("%LISTA_KART_ODBIÓR_START%%KARTA_ODBIÓR_NUMER%"),
                           Day(2026, 6, 20),
                           {}});
    resident.Reductions.append({QStringLiteral("%ULGA_NAZWA% %LISTA_ULG_KONIEC%"), Day(2026, 6, 10), {}});
    struct Case
    {
        const char *content;
        const char *expected;
    };
    const Case cases[] = {
        // A bar code naming a tag of another kind does not take the whole message away.
        {"Karta %KARTA_WAŻNOŚĆ_NUMER% (%KARTA_WAŻNOŚĆ_KOD_KRESKOWY%), pozdrawia %PRACOWNIK%",
         "Karta %KARTA_WAŻNOŚĆ_KOD_KRESKOWY% (%LISTA_KART_ODBIÓR_START%%KARTA_ODBIÓR_NUMER%), pozdrawia Jan "
         "Urzędnik"},
        {"%LISTA_ULG_START%[%ULGA_NAZWA%]%LISTA_ULG_KONIEC% dla %MIESZKANIEC_IMIĘ% %MIESZKANIEC_NAZWISKO%",
         "[%ULGA_NAZWA% %LISTA_ULG_KONIEC%] dla %PRACOWNIK% %MIESZKANIEC_IMIĘ%"},
        // A reduction reading like a tag in a message with no reduction tag is not a reduction tag.
        {"%MIESZKANIEC_NAZWISKO%", "%MIESZKANIEC_IMIĘ%"},
    };
    TMessageTagOptions options = Options(false);
    options.Employee = QStringLiteral("Jan Urzędnik");
    for (const Case &c : cases)
        EXPECT_EQ(ReplaceMessageTags(QString::fromUtf8(c.content), resident, options), QString::fromUtf8(c.expected))
            << c.content;
    // In an e-mail the same data is escaped, and still not filled.
    options.Html = true;
    EXPECT_EQ(ReplaceMessageTags(QStringLiteral("<b>%MIESZKANIEC_IMIĘ%</b>"), resident, options),
              QStringLiteral("<b>%PRACOWNIK%</b>"));
}

TEST(MessageTags, AnSmsGoesToTheDialledCharactersOfTheMobileElseTheOtherNumber)
{
    struct Case
    {
        const char *mobile;
        const char *phone;
        const char *number;
    };
    const Case cases[] = {{"(+48) 600-100-200", "22 123 45 67", "+48600100200"},
                          {"", "(22) 123-45-67", "221234567"},
                          {"brak", "tel. 22 1234567", "221234567"},
                          {"brak", "nie ma", ""},
                          {"", "", ""},
                          {"６００", "501", "501"}};
    for (const Case &c : cases)
        EXPECT_EQ(SmsNumber(QString::fromUtf8(c.mobile), QString::fromUtf8(c.phone)), QString::fromUtf8(c.number))
            << c.mobile << " " << c.phone;
}

TEST(MessageTags, AnSmsTakesAsManyPartsAsItsAlphabetAllows)
{
    struct Case
    {
        QString text;
        int parts;
    };
    const Case cases[] = {
        {QString(), 0},
        {QString(160, QLatin1Char('a')), 1},
        {QString(161, QLatin1Char('a')), 2},
        {QString(306, QLatin1Char('a')), 2},
        {QString(307, QLatin1Char('a')), 3},
        {QString(80, QLatin1Char('[')), 1}, // twice each: 160
        {QString(81, QLatin1Char('[')), 2},
        {QString(70, QChar(0x105)), 1}, // "ą": a Unicode message
        {QString(71, QChar(0x105)), 2},
        {QString(134, QChar(0x105)), 2},
        {QString(135, QChar(0x105)), 3},
        {QStringLiteral("Karta czeka na odbiór.") + QString(60, QLatin1Char('x')), 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SmsPartCount(c.text), c.parts) << c.text.size() << " " << c.text.left(3).toStdString();
}

} // namespace
