/*
 * Turns a list definition into method handlers. The body's params become a paged-list request, the
 * definition is made anew, and the query runs on the server's database; one handler replies with
 * the page, the other with a number.
 */
#include "server/methods/PagedListMethods.h"

#include <QJsonArray>

namespace server {

ParamList paramsOfBody(const MethodCall &call)
{
    const QJsonValue params = call.bodyObject().value(QLatin1String("params"));
    QStringList texts;
    // A string's toArray() is empty, so the loop below then adds nothing.
    if (params.isString())
        texts.append(params.toString());
    for (const QJsonValue &item : params.toArray())
        texts.append(item.toString());
    return parseParamArray(texts);
}

MethodHandler pagedListMethod(PagedListMaker list)
{
    return [list](const MethodCall &call) {
        const PagedListRequest request = readPagedListRequest(paramsOfBody(call));
        return dataSetReply(call, pagedListPacket(call.server.database(), list(), request, {}));
    };
}

MethodHandler pagedListCountMethod(PagedListMaker list)
{
    return [list](const MethodCall &call) {
        PagedListRequest request = readPagedListRequest(paramsOfBody(call));
        // Replaces any row range the body carried.
        request.countOnly = true;
        request.rowFrom = 1;
        request.rowTo = -1;
        const ResultTable counted = runPagedList(call.server.database(), list(), request, {});
        return resultReply(counted.rows.isEmpty() ? 0 : toInt64(counted.rows.first().value(0)));
    };
}

} // namespace server
