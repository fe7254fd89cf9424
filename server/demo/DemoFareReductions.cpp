#include "server/demo/DemoFareReductions.h"

#include "server/http/Server.h"
#include "server/methods/CardOffice.h"

#include <QDate>

namespace server {

namespace {

enum DemoReductionGroup
{
    StatutoryGroup = 1,
    MunicipalGroup = 2,
};

struct DemoReduction
{
    const char *name;
    DemoReductionGroup group;
    bool expired;
};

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

} // namespace

bool seedDemoFareReductions(Server &server)
{
    Database &db = server.database();
    if (toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM fare_price_reductions"))) > 0)
        return false;
    putFarePriceReductionGroup(server, StatutoryGroup, QStringLiteral("Ulgi ustawowe"));
    putFarePriceReductionGroup(server, MunicipalGroup, QStringLiteral("Ulgi gminne"));
    qint64 id = 0;
    for (const DemoReduction &reduction : DemoReductions)
        putFarePriceReduction(server, ++id, QString::fromUtf8(reduction.name), QDate(2020, 1, 1),
                              reduction.expired ? QDate(2022, 12, 31) : QDate(), reduction.group);
    return true;
}

} // namespace server
