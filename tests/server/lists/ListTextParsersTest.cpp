// The server's readers of a paged list's "@filter" and "@sortby": what the program's filter trees
// and column searches write becomes SQL over the list's own column expressions with every value a
// parameter; anything else is refused with a reason.
#include "server/lists/FilterParser.h"
#include "server/lists/ListRequestError.h"
#include "server/lists/SortParser.h"

#include <gtest/gtest.h>

namespace {

using namespace server;

// Each column has the name a request may use, the SQL it stands for and its kind. Names match in
// any case, as the rows with "deleted" and "id" show. The SQL names differ from the request's, so
// a name passed through unchanged would be noticed.
ListColumns Columns()
{
    return ListColumns({{QStringLiteral("ID"), QStringLiteral("c.id"), FieldKind::Integer},
                        {QStringLiteral("NAME"), QStringLiteral("c.name"), FieldKind::String},
                        {QStringLiteral("PRICE"), QStringLiteral("c.price"), FieldKind::Float},
                        {QStringLiteral("CompanyReg_ID"), QStringLiteral("c.reg_id"), FieldKind::Integer},
                        {QStringLiteral("Deleted"), QStringLiteral("c.deleted"), FieldKind::Boolean}});
}

// One filter text with the SQL and parameters expected for it.
struct TFilterCase
{
    const char *Text;
    // A null pointer means the text must be refused, while "" means it is accepted and gives no
    // condition.
    const char *Sql;
    // In the order of the question marks in Sql; the type counts too, so 5 and '5' are different
    // expectations.
    QList<SqlValue> Params;
};

// Compares the SQL text exactly, brackets and spacing included, so a harmless change in how the
// parser writes SQL also needs new expectations here.
TEST(ListFilter, WhatTheProgramWritesBecomesParameterisedSql)
{
    // Every comparison gets brackets of its own and the text's brackets are kept, so "(PRICE>'5')"
    // becomes "((c.price > ?))". Values leave the text entirely: '5' stays a text, 5 becomes an
    // integer, 2.5 a floating number, and the doubled quote in O''Hara becomes one. Even the two
    // constants of "1=1" and an empty N'' turn into parameters.
    const QList<TFilterCase> cases = {
        {"", "", {}},
        {"   ", "", {}},
        {"((CompanyReg_ID = 5) or (CompanyReg_ID is null)) and (Deleted = 0)",
         "(((c.reg_id = ?)) OR ((c.reg_id IS NULL))) AND ((c.deleted = ?))",
         {qint64(5), qint64(0)}},
        {"(PRICE>'5')", "((c.price > ?))", {QStringLiteral("5")}},
        {"(NAME like N'%O''Hara%')", "((c.name LIKE ?))", {QStringLiteral("%O'Hara%")}},
        {"((1=1))", "(((? = ?)))", {qint64(1), qint64(1)}},
        {"(X) and (((1=1)))", nullptr, {}}, // X is no column of the list
        {"not (deleted <> 1) or name not like 'a%'",
         "NOT ((c.deleted <> ?)) OR (c.name NOT LIKE ?)",
         {qint64(1), QStringLiteral("a%")}},
        {"upper(name) like upper(N'%ab%')", "(UPPER(c.name) LIKE UPPER(?))", {QStringLiteral("%ab%")}},
        {"id >= -3 AND price <= 2.5 and id is not null",
         "(c.id >= ?) AND (c.price <= ?) AND (c.id IS NOT NULL)",
         {qint64(-3), 2.5}},
        {"NAME = 'zażółć'", "(c.name = ?)", {QStringLiteral("zażółć")}},
        // The resident list's tree and column searches.
        {"(ISNULL(NAME,N'')<>N'')", "((COALESCE(c.name, ?) <> ?))", {QString(), QString()}},
        {"CONVERT(NVARCHAR,PRICE,120) LIKE N'%2021-05%'",
         "(strftime('%Y-%m-%d %H:%M:%S', c.price) LIKE ?)",
         {QStringLiteral("%2021-05%")}},
        {"convert(varchar, PRICE)like'x'", "(strftime('%Y-%m-%d %H:%M:%S', c.price) LIKE ?)", {QStringLiteral("x")}},
        {"CAST(ID AS NVARCHAR) LIKE N'12%'", "(CAST(c.id AS TEXT) LIKE ?)", {QStringLiteral("12%")}},
        {"(ID = 60 or ID = 62) and CompanyReg_ID in (60,62)",
         "((c.id = ?) OR (c.id = ?)) AND (c.reg_id IN (?, ?))",
         {qint64(60), qint64(62), qint64(60), qint64(62)}},
        {"NAME not in ('a')", "(c.name NOT IN (?))", {QStringLiteral("a")}},
    };
    for (const TFilterCase &row : cases) {
        // One unknown column refuses the whole filter, although its other half is valid. The
        // continue matters: parsing this row again below would throw outside EXPECT_THROW and end
        // the test.
        if (!row.Sql) {
            EXPECT_THROW(parseListFilter(QString::fromUtf8(row.Text), Columns()), ListRequestError) << row.Text;
            continue;
        }
        // The literals hold UTF-8, which the row with 'zażółć' depends on.
        const SqlFragment sql = parseListFilter(QString::fromUtf8(row.Text), Columns());
        EXPECT_EQ(sql.sql, QString::fromUtf8(row.Sql)) << row.Text;
        // Checked apart from the SQL, because swapped parameters would leave the SQL text the
        // same.
        EXPECT_EQ(sql.params, row.Params) << row.Text;
    }
}

// Each text must fail for the stated reason, not just fail, so a text refused by another rule than
// the intended one is noticed.
TEST(ListFilter, HostileAndBrokenTextsAreRefusedWithAReason)
{
    // The reason names the piece where reading stopped: "ID = 12abc" reports '12a', the number
    // with the first letter that spoils it. The long rows go past the limits: 301 values in a
    // list, 200 nested brackets, 301 conditions, and a text of 102,400 characters against the
    // 10,240 named in the message.
    const QList<QPair<QString, QString>> cases = {
        {QStringLiteral("1=1; DROP TABLE x"), QStringLiteral("niedozwolony znak ';'")},
        {QStringLiteral("NAME) or (1=1"), QStringLiteral("oczekiwano porównania zamiast ')'")},
        {QStringLiteral("(NAME = 'a'"), QStringLiteral("brak ')'")},
        {QStringLiteral("NAME = 'a')"), QStringLiteral("nieoczekiwane ')'")},
        {QStringLiteral("NAME = 'a"), QStringLiteral("niezamknięty tekst")},
        {QStringLiteral("Password = 'x'"), QStringLiteral("nieznana kolumna 'Password'")},
        {QStringLiteral("NAME = 'a' -- comment"), QStringLiteral("niedozwolony znak '-'")},
        {QStringLiteral("NAME = 'a' /* x */"), QStringLiteral("niedozwolony znak '/'")},
        {QStringLiteral("NAME = \"a\""), QStringLiteral("niedozwolony znak '\"'")},
        {QStringLiteral("NAME = (select 1)"), QStringLiteral("oczekiwano kolumny lub wartości zamiast '('")},
        {QStringLiteral("NAME = sqlite_version()"), QStringLiteral("nieznana kolumna 'sqlite_version'")},
        {QStringLiteral("NAME is 'a'"), QStringLiteral("po 'is' oczekiwano 'null'")},
        {QStringLiteral("ID in (NAME)"), QStringLiteral("oczekiwano wartości zamiast 'NAME'")},
        {QStringLiteral("ID in ((select 1))"), QStringLiteral("oczekiwano wartości zamiast '('")},
        {QStringLiteral("ID in (1,"), QStringLiteral("niepełna lista wartości")},
        {QStringLiteral("ID in (%1)").arg(QStringLiteral("1,").repeated(300) + QStringLiteral("1")),
         QStringLiteral("za wiele wartości na liście")},
        {QStringLiteral("CONVERT(INT, ID) = 1"), QStringLiteral("nieobsługiwany typ 'INT'")},
        {QStringLiteral("CONVERT(NVARCHAR, ID, 104) = 'x'"), QStringLiteral("nieobsługiwany styl daty")},
        {QStringLiteral("CAST(ID AS BLOB) = 'x'"), QStringLiteral("nieobsługiwany typ 'BLOB'")},
        {QStringLiteral("CAST(ID) = 'x'"), QStringLiteral("po wartości w 'cast' oczekiwano 'as'")},
        {QStringLiteral("ISNULL(ID) = 1"), QStringLiteral("oczekiwano ',' zamiast ')'")},
        {QStringLiteral("NAME"), QStringLiteral("niepełny warunek")},
        {QStringLiteral("ID = 12abc"), QStringLiteral("nieprawidłowa liczba '12a'")},
        {QString(200, QLatin1Char('(')) + QStringLiteral("ID=1") + QString(200, QLatin1Char(')')),
         QStringLiteral("za głębokie zagnieżdżenie")},
        {QStringLiteral("ID=1 or ").repeated(300) + QStringLiteral("ID=1"), QStringLiteral("za wiele warunków")},
        {QStringLiteral("NAME = '%1'").arg(QString(100 * 1024, QLatin1Char('a'))),
         QStringLiteral("tekst dłuższy niż 10240 znaków")},
    };
    for (const auto &[text, reason] : cases) {
        try {
            parseListFilter(text, Columns());
            // Reached only when nothing was thrown. It records the failure and lets the other rows
            // run; the text is cut to 80 characters because some are very long.
            ADD_FAILURE() << "accepted: " << text.left(80).toStdString();
        } catch (const ListRequestError &error) {
            // 400 marks the request as the cause, so the reason reaches the user as a bad request.
            EXPECT_EQ(error.status(), 400);
            // The parser gives the reason inside a fixed Polish sentence, and the whole sentence
            // is compared.
            EXPECT_EQ(error.message(), QStringLiteral("Nieprawidłowy filtr listy: %1.").arg(reason))
                << text.left(80).toStdString();
        }
    }
}

// A sort text becomes part of the SQL and cannot be a parameter, so only known columns, each with
// at most one direction, may come through.
TEST(ListSort, ColumnsAndDirectionsOnly)
{
    // An empty text gives an empty order, and a missing direction becomes ASC. Only the String
    // column gets the POLISH collation; PRICE and ID sort as numbers. Spaces around names and
    // commas do not matter.
    const QList<QPair<QString, QString>> accepted = {
        {QString(), QString()},
        // Texts in the Polish alphabet's order.
        {QStringLiteral("NAME"), QStringLiteral("(c.name) COLLATE POLISH ASC")},
        {QStringLiteral("NAME DESC"), QStringLiteral("(c.name) COLLATE POLISH DESC")},
        {QStringLiteral(" price asc , id desc "), QStringLiteral("c.price ASC, c.id DESC")},
    };
    for (const auto &[text, order] : accepted)
        EXPECT_EQ(parseListSort(text, Columns()), order) << text.toStdString();

    // "id," eight times and one more "id" makes nine columns, which is already too many. A
    // trailing comma and a second direction are refused instead of being ignored.
    const QList<QPair<QString, QString>> refused = {
        {QStringLiteral("NAME; DROP TABLE x"), QStringLiteral("niedozwolony znak ';'")},
        {QStringLiteral("NAME) or (1=1"), QStringLiteral("oczekiwano ',' zamiast ')'")},
        {QStringLiteral("Password"), QStringLiteral("nieznana kolumna 'Password'")},
        {QStringLiteral("NAME DESC DESC"), QStringLiteral("oczekiwano ',' zamiast 'DESC'")},
        {QStringLiteral("NAME,"), QStringLiteral("brak kolumny po ','")},
        {QStringLiteral("1"), QStringLiteral("oczekiwano nazwy kolumny zamiast '1'")},
        {QStringLiteral("(select name)"), QStringLiteral("oczekiwano nazwy kolumny zamiast '('")},
        {QStringLiteral("id,").repeated(8) + QStringLiteral("id"), QStringLiteral("za wiele kolumn")},
        {QString(100 * 1024, QLatin1Char('a')), QStringLiteral("tekst dłuższy niż 10240 znaków")},
    };
    for (const auto &[text, reason] : refused) {
        try {
            parseListSort(text, Columns());
            ADD_FAILURE() << "accepted: " << text.left(80).toStdString();
        } catch (const ListRequestError &error) {
            // The sort has its own opening sentence, different from the filter's, so the message
            // tells which of the two parameters was wrong.
            EXPECT_EQ(error.message(), QStringLiteral("Nieprawidłowe sortowanie listy: %1.").arg(reason))
                << text.left(80).toStdString();
        }
    }
}

} // namespace
