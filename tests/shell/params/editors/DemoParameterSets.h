// The demo's parameter sets a user opens in an editor: the leaves of the sets' tree, as the
// server's procedure lists them.
#pragma once

#include "server/http/Server.h"
#include "server/lists/ParamText.h"
#include "server/methods/Procedures.h"
#include "server/store/Database.h"

#include <QSet>
#include <QString>

#include <utility>
#include <vector>

inline std::vector<std::pair<int, QString>> DemoLeafParameterSets(server::Server &aServer)
{
    const server::ResultTable tree = server::resultAsTable(
        aServer.procedures().call({QStringLiteral("dbo"), QStringLiteral("LPC_Parameter_GetAll"),
                                   server::parseParamText(QStringLiteral("@APP_ID=9")), aServer.database(), 0}));
    QSet<qint64> parents;
    for (const auto &row : tree.rows)
        parents.insert(server::toInt64(row.at(2)));
    std::vector<std::pair<int, QString>> leaves;
    for (const auto &row : tree.rows) {
        const int id = static_cast<int>(server::toInt64(row.at(0)));
        if (!parents.contains(id))
            leaves.emplace_back(id, server::toText(row.at(1)));
    }
    return leaves;
}
