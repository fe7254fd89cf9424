#include "server/methods/GenericDelete.h"

#include "server/store/ObjectStore.h"

namespace server {

std::optional<ProcResult> genericDelete(const ProcCall &call)
{
    static const QLatin1String suffix("_Delete");
    if (!call.name.endsWith(suffix, Qt::CaseInsensitive))
        return std::nullopt;
    const QString stem = call.name.chopped(suffix.size());
    const qsizetype separator = stem.indexOf(QLatin1Char('_'));
    if (separator <= 0 || separator == stem.size() - 1)
        return std::nullopt;
    const QString table = stem.mid(separator + 1);
    bool ok = false;
    const qint64 id = call.params.text(QStringLiteral("Id")).trimmed().toLongLong(&ok);
    // The server's own store: a store made here would not know the list tables kept in step.
    ObjectStore local(call.db);
    ObjectStore &store = call.objects ? *call.objects : local;
    const std::optional<bool> removed = store.removeFromTable(table, ok ? id : 0);
    if (!removed)
        return std::nullopt;
    return ProcResult(qint64(*removed ? 1 : 0));
}

} // namespace server
