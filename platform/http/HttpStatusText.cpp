/*
 * Finds the user's text for an HTTP status in a small constant table, and builds a general text
 * around the number for a status the table lacks.
 */
#include "platform/http/HttpStatusText.h"

namespace {

struct TStatusText
{
    int Status;
    const char *Text;
};

// The texts of 405, 406 and 409 are those the server's clients have always shown for them.
constexpr TStatusText StatusTexts[] = {
    {400, "Serwer aplikacji nie zrozumiał żądania."},
    {401, "Serwer aplikacji nie przyjął nazwy użytkownika lub hasła."},
    {403, "Serwer aplikacji odmówił dostępu."},
    {404, "Serwer aplikacji nie zna żądanego zasobu."},
    {405, "Brak uprawnień do wykonania tego polecenia."},
    {406, "Zażądany zasób nie jest w stanie zwrócić odpowiedzi."},
    {408, "Serwer aplikacji przestał czekać na żądanie."},
    {409, "Jest już nowsza wersja programu. Zaktualizuj program."},
    {413, "Żądanie jest za duże dla serwera aplikacji."},
    {500, "Wewnętrzny błąd serwera aplikacji."},
    {502, "Serwer pośredniczący otrzymał błędną odpowiedź serwera aplikacji."},
    {503, "Serwer aplikacji jest chwilowo niedostępny."},
    {504, "Serwer pośredniczący nie doczekał się odpowiedzi serwera aplikacji."},
};

} // namespace

QString HttpStatusText(int aStatus)
{
    // The table holds UTF-8 bytes with Polish letters, so they must be decoded as UTF-8; read as
    // Latin-1 each such letter would turn into two characters.
    for (const TStatusText &entry : StatusTexts)
        if (entry.Status == aStatus)
            return QString::fromUtf8(entry.Text);
    // Reached when no entry matched: 418 gives a text that ends in "HTTP 418."
    return QStringLiteral("Serwer aplikacji odpowiedział błędem HTTP %1.").arg(aStatus);
}
