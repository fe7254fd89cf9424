// Texts in the order of the Polish alphabet: the comparison itself, and SQLite sorting and
// indexing with it on every connection of the server's database.
#include "server/store/Database.h"
#include "server/store/PolishCollation.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace server;

TEST(PolishCollation, LettersFollowThePolishAlphabet)
{
    // Each pair: the first sorts before the second.
    const QList<QPair<QString, QString>> before = {
        {QStringLiteral("Lublin"), QStringLiteral("Łódź")},
        {QStringLiteral("Lwów"), QStringLiteral("Łódź")},
        {QStringLiteral("Łódź"), QStringLiteral("Mława")},
        {QStringLiteral("Słupsk"), QStringLiteral("Szczecin")},
        {QStringLiteral("Sz"), QStringLiteral("Ścinawa")},
        {QStringLiteral("Zabrze"), QStringLiteral("Źródła")},
        {QStringLiteral("Źródła"), QStringLiteral("Żary")},
        {QStringLiteral("Azot"), QStringLiteral("ąb")},
        {QStringLiteral("ązy"), QStringLiteral("Bałtyk")},
        {QStringLiteral("Nysa"), QStringLiteral("Ńa")},
        {QStringLiteral("Oz"), QStringLiteral("Ósemka")},
        {QStringLiteral("Ez"), QStringLiteral("Ęa")},
        {QStringLiteral("Cz"), QStringLiteral("Ćma")},
        // Case comes after the letters: it never splits a run of one name.
        {QStringLiteral("adam"), QStringLiteral("Adamski")},
        {QStringLiteral("łódź"), QStringLiteral("Łódź")},
        {QStringLiteral("Łódź"), QStringLiteral("łódźki")},
        {QStringLiteral("łódzka"), QStringLiteral("Łódź")},
        // Spaces and punctuation before digits, digits before letters.
        {QStringLiteral("Ala Kot"), QStringLiteral("Alabama")},
        {QStringLiteral("ul. 3 Maja"), QStringLiteral("ul. Armii")},
        {QStringLiteral("9"), QStringLiteral("A")},
        {QStringLiteral("10"), QStringLiteral("9")},
        // Another language's accent after its plain letter, not after z.
        {QStringLiteral("Cafe"), QStringLiteral("Café")},
        {QStringLiteral("Café"), QStringLiteral("Cafeteria")},
        {QStringLiteral("Müller"), QStringLiteral("Nowak")},
        // Other scripts after the Latin letters; a shorter text before its own continuation.
        {QStringLiteral("Żmigród"), QStringLiteral("Москва")},
        {QString(), QStringLiteral(" ")},
        {QStringLiteral("Kowal"), QStringLiteral("Kowalski")},
    };
    for (const auto &[first, second] : before) {
        EXPECT_LT(comparePolish(first, second), 0) << first.toStdString() << " / " << second.toStdString();
        EXPECT_GT(comparePolish(second, first), 0) << second.toStdString() << " / " << first.toStdString();
    }
    for (const QString &text : {QString(), QStringLiteral("Łódź"), QStringLiteral("ul. Żwirki i Wigury 1")})
        EXPECT_EQ(comparePolish(text, text), 0);

    // A list sorted with it: one order whatever it started from.
    QStringList cities = {QStringLiteral("Szczecin"), QStringLiteral("Łódź"),   QStringLiteral("Żywiec"),
                          QStringLiteral("Lublin"),   QStringLiteral("Słupsk"), QStringLiteral("Ełk"),
                          QStringLiteral("Śrem"),     QStringLiteral("Źrebce"), QStringLiteral("Zamość")};
    std::sort(cities.begin(), cities.end(), [](const QString &a, const QString &b) { return comparePolish(a, b) < 0; });
    EXPECT_EQ(cities, (QStringList{QStringLiteral("Ełk"), QStringLiteral("Lublin"), QStringLiteral("Łódź"),
                                   QStringLiteral("Słupsk"), QStringLiteral("Szczecin"), QStringLiteral("Śrem"),
                                   QStringLiteral("Zamość"), QStringLiteral("Źrebce"), QStringLiteral("Żywiec")}));
}

TEST(PolishCollation, BrokenUtf8ComparesByItsBytesWithoutReadingPastTheText)
{
    // A lead byte cut off at the end, a lone continuation byte, a byte no UTF-8 has.
    const QByteArray texts[] = {QByteArray("Kra\xC5", 4), QByteArray("\x80", 1), QByteArray("a\xFF", 2),
                                QByteArray("Krak\xC3\xB3w")};
    for (const QByteArray &a : texts) {
        EXPECT_EQ(comparePolish(a.constData(), static_cast<int>(a.size()), a.constData(), static_cast<int>(a.size())),
                  0);
        for (const QByteArray &b : texts) {
            const int ab =
                comparePolish(a.constData(), static_cast<int>(a.size()), b.constData(), static_cast<int>(b.size()));
            const int ba =
                comparePolish(b.constData(), static_cast<int>(b.size()), a.constData(), static_cast<int>(a.size()));
            EXPECT_EQ(ab<0, ba> 0) << a.toHex().toStdString() << " / " << b.toHex().toStdString();
            EXPECT_EQ(ab == 0, a == b);
        }
    }
}

TEST(PolishCollation, EveryConnectionSortsAndIndexesWithIt)
{
    QTemporaryDir folder;
    Database db(folder.filePath(QStringLiteral("order.sqlite")));
    db.exec(
        QStringLiteral("CREATE TABLE towns (id INTEGER PRIMARY KEY, name TEXT NOT NULL);"
                       "CREATE INDEX towns_by_name ON towns (name COLLATE POLISH, id);"
                       "INSERT INTO towns (name) VALUES ('Szczecin'), ('Łódź'), ('Lublin'), ('Słupsk'), ('Mława');"));
    const QStringList expected = {QStringLiteral("Lublin"), QStringLiteral("Łódź"), QStringLiteral("Mława"),
                                  QStringLiteral("Słupsk"), QStringLiteral("Szczecin")};
    // A read connection of its own (a file in WAL mode), through the index.
    const QString plan = toText(db.query(QStringLiteral("EXPLAIN QUERY PLAN SELECT name FROM towns"
                                                        " ORDER BY name COLLATE POLISH, id"))
                                    .Rows.first()
                                    .value(3));
    EXPECT_TRUE(plan.contains(QLatin1String("towns_by_name"))) << plan.toStdString();
    QStringList names;
    for (const SqlRow &row : db.query(QStringLiteral("SELECT name FROM towns ORDER BY name COLLATE POLISH, id")).Rows)
        names.append(toText(row.value(0)));
    EXPECT_EQ(names, expected);
    // The index stays sound as rows come and go.
    db.query(QStringLiteral("INSERT INTO towns (name) VALUES ('Łomża'), ('Żary')"));
    db.query(QStringLiteral("DELETE FROM towns WHERE name = 'Mława'"));
    EXPECT_EQ(toText(db.scalar(QStringLiteral("PRAGMA integrity_check"))), QStringLiteral("ok"));
    EXPECT_EQ(toText(db.scalar(QStringLiteral("SELECT group_concat(name, ',') FROM"
                                              " (SELECT name FROM towns ORDER BY name COLLATE POLISH DESC, id DESC)"))),
              QStringLiteral("Żary,Szczecin,Słupsk,Łódź,Łomża,Lublin"));
}

} // namespace
