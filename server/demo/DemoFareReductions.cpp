/*
 * Seeds three independent parts: fare reductions with their groups, rounding methods, and a pool
 * of card barcodes. Each part looks at its own table, leaves it alone once it holds a row, and
 * otherwise writes its rows through the put functions of the server's methods. The fixed arrays
 * supply the texts, while the barcodes are computed from a running number.
 */
#include "server/demo/DemoFareReductions.h"

#include "server/http/Server.h"
#include "server/methods/CardOffice.h"
#include "server/methods/FareReductions.h"

#include <QDate>

namespace server {

namespace {

// The values are stored as the ids of the groups, so they have to stay as they are for databases
// already seeded.
enum DemoReductionGroup
{
    StatutoryGroup = 1,
    MunicipalGroup = 2,
};

struct DemoReduction
{
    const char *name;
    DemoReductionGroup group;
    // True ends the reduction on 31 December 2022; otherwise an empty QDate is passed as its end.
    bool expired;
};

// The position gives the id, counted from 1.
const DemoReduction DemoReductions[] = {
    {"Ulga ustawowa 37% - kombatanci", StatutoryGroup, false},
    {"Ulga ustawowa 49% - uczniowie", StatutoryGroup, false},
    {"Ulga ustawowa 51% - studenci", StatutoryGroup, false},
    {"Ulga ustawowa 100% - osoby niewidome", StatutoryGroup, false},
    {"Ulga gminna 50% - seniorzy 65+", MunicipalGroup, false},
    {"Ulga gminna 50% - honorowi dawcy krwi", MunicipalGroup, false},
    {"Ulga gminna 100% - Karta Dużej Rodziny", MunicipalGroup, false},
    {"Ulga gminna 30% - bezrobotni", MunicipalGroup, true},
};

struct DemoRoundMethod
{
    qint64 id;
    const char *name;
    const char *description;
    // A method with this flag is stored with the bounds 500 and 1000, which are 5 zł and 10 zł in
    // grosze; the others are stored without bounds.
    bool threeBands;
};

const DemoRoundMethod DemoRoundMethods[] = {
    {1, "Bez zaokrąglenia", "Cena po odliczeniu ulgi bez zaokrąglenia", false},
    {2, "Do 5 gr", "Do najbliższej wielokrotności 5 groszy", false},
    {3, "Do 10 gr", "Do najbliższej wielokrotności 10 groszy", false},
    {4, "W dół do 5 gr", "W dół do wielokrotności 5 groszy", false},
    {5, "W dół do 10 gr", "W dół do wielokrotności 10 groszy", false},
    {6, "Progowa", "Do 5 gr, powyżej pierwszego progu do 10 gr, powyżej drugiego do pełnych złotych", true},
};

constexpr int DemoPoolSize = 100;

// A 13-digit code of the in-store range "29" with its check digit.
QString demoBarcode(int number)
{
    // Padding to ten digits gives twelve with the prefix, the length the check digit of a 13-digit
    // code is computed from.
    const QString digits = QStringLiteral("29") + QString::number(number).rightJustified(10, QLatin1Char('0'));
    // Digits at even indexes weigh 1 and those at odd indexes 3. For number 1 the sum is 2 + 27 +
    // 3 = 32, the check digit 8 and the code 2900000000018.
    int sum = 0;
    for (qsizetype i = 0; i < digits.size(); ++i)
        sum += digits.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    // The outer remainder matters when the sum is a multiple of 10: number 7 gives 2 + 27 + 21 =
    // 50, and the check digit must be 0, not 10.
    return digits + QString::number((10 - sum % 10) % 10);
}

bool seedDemoRoundMethods(Server &server)
{
    if (toInt64(server.database().scalar(QStringLiteral("SELECT COUNT(*) FROM reduction_round_methods"))) > 0)
        return false;
    for (const DemoRoundMethod &method : DemoRoundMethods)
        putReductionRoundMethod(server, method.id, QString::fromUtf8(method.name),
                                QString::fromUtf8(method.description),
                                method.threeBands ? std::optional<RoundBounds>(RoundBounds{500, 1000}) : std::nullopt);
    return true;
}

bool seedDemoBarcodePool(Server &server)
{
    if (toInt64(server.database().scalar(QStringLiteral("SELECT COUNT(*) FROM card_barcodes"))) > 0)
        return false;
    // Number 1 is paired with the card number text KM 000001.
    for (int number = 1; number <= DemoPoolSize; ++number)
        putPoolBarcode(server, demoBarcode(number), QStringLiteral("KM %1").arg(number, 6, 10, QLatin1Char('0')));
    return true;
}

bool seedDemoReductions(Server &server)
{
    Database &db = server.database();
    if (toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM fare_price_reductions"))) > 0)
        return false;
    // Both groups are stored before the reductions that refer to them by id.
    putFarePriceReductionGroup(server, StatutoryGroup, QStringLiteral("Ulgi ustawowe"));
    putFarePriceReductionGroup(server, MunicipalGroup, QStringLiteral("Ulgi gminne"));
    qint64 id = 0;
    for (const DemoReduction &reduction : DemoReductions)
        putFarePriceReduction(server, ++id, QString::fromUtf8(reduction.name), QDate(2020, 1, 1),
                              reduction.expired ? QDate(2022, 12, 31) : QDate(), reduction.group);
    return true;
}

} // namespace

bool seedDemoFareReductions(Server &server)
{
    // Each part is called on its own line, so one that seeded something does not keep the next
    // from running.
    const bool reductions = seedDemoReductions(server);
    const bool methods = seedDemoRoundMethods(server);
    const bool pool = seedDemoBarcodePool(server);
    return reductions || methods || pool;
}

} // namespace server
