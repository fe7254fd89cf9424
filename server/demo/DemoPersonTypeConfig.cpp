/*
 * Gives each of four person types its list of codes, leaving alone the types that already have a
 * configuration. The schema is created first because the check for existing rows reads its table.
 */
#include "server/demo/DemoPersonTypeConfig.h"

#include "server/http/Server.h"
#include "server/methods/PersonTypeConfig.h"

namespace server {

bool seedDemoPersonTypeConfig(Server &server)
{
    Database &db = server.database();
    createPersonTypeConfigSchema(db);
    // -14 employment and -18 driving-school tabs hidden; -60 cards, -61 reductions, -62 groups shown.
    const struct
    {
        int personType;
        QList<int> codes;
    } configurations[] = {
        {60, {-14, -18, -60, -61, -62}},
        {62, {-14, -18}},
        {63, {-14, -18, -60, -61, -62}},
        {64, {-14, -18}},
    };
    bool added = false;
    for (const auto &configuration : configurations) {
        // One row with any code is enough to skip the type; a partial list is not topped up.
        if (!isNull(db.scalar(QStringLiteral("SELECT 1 FROM driver_type_x_document_action_type"
                                             " WHERE DriverType_ID = ?1"),
                              {configuration.personType})))
            continue;
        putPersonTypeCodes(db, configuration.personType, configuration.codes);
        added = true;
    }
    return added;
}

} // namespace server
