#include "platform/object/Object.h"

#include <unordered_map>

namespace {

// handle -> object and object -> handle, both for objects alive with an issued handle.
struct HandleTable
{
    std::unordered_map<qint64, TObject *> Objects;
    std::unordered_map<const TObject *, qint64> Handles;
    qint64 Next = 1;
};

HandleTable &Table()
{
    static HandleTable table;
    return table;
}

} // namespace

TObject::~TObject()
{
    if (FHandleIssued) {
        HandleTable &table = Table();
        const auto it = table.Handles.find(this);
        if (it != table.Handles.end()) {
            table.Objects.erase(it->second);
            table.Handles.erase(it);
        }
    }
}

QString TObject::ClassName() const
{
    return QStringLiteral("TObject");
}

qint64 IssueObjectHandle(TObject *aObject)
{
    if (!aObject)
        return 0;
    HandleTable &table = Table();
    const auto it = table.Handles.find(aObject);
    if (it != table.Handles.end())
        return it->second;
    // Handles are never reused, so a text kept after its object died cannot name a newer one.
    const qint64 handle = table.Next++;
    table.Objects.emplace(handle, aObject);
    table.Handles.emplace(aObject, handle);
    aObject->FHandleIssued = true;
    return handle;
}

TObject *ResolveObjectHandle(qint64 aHandle)
{
    const HandleTable &table = Table();
    const auto it = table.Objects.find(aHandle);
    return it == table.Objects.end() ? nullptr : it->second;
}
