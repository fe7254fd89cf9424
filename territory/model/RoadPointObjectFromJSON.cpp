/*
 * Fetches, stores and deletes roads and road points through the generic object calls of
 * TObjectFromJSON, with the qualified class name telling the server which kind is meant. The two
 * getters turn an empty or unreadable reply into an empty object, so callers check the content,
 * not the pointer.
 */
#include "territory/model/RoadPointObjectFromJSON.h"

#include "territory/model/RoadPoint.h"
#include "territory/model/TerritoryLog.h"

#include <exception>

std::unique_ptr<TRoad> TRoadPointObjectFromJSON::GetRoad(int aId)
{
    std::unique_ptr<TRoad> result = Create<TRoad>();
    const QString reply = GetObject(TRoad::StaticClass().QualifiedName(), aId);
    if (reply.isEmpty())
        return result;
    try {
        // Parsing goes into a temporary, so result receives a road only after the whole reply was
        // read.
        const std::unique_ptr<TRoad> read = Create<TRoad>();
        read->FromJsonStr(reply);
        result->Assign(read.get());
    } catch (const std::exception &e) {
        qCWarning(lcTerritory).noquote() << "road" << aId << "unreadable:" << e.what();
        result->Clear();
    }
    return result;
}

qint64 TRoadPointObjectFromJSON::SetRoad(const TRoad &aObject)
{
    return SetObject(TRoad::StaticClass().QualifiedName(), aObject);
}

bool TRoadPointObjectFromJSON::DelRoad(int aId)
{
    return DelObject(TRoad::StaticClass().QualifiedName(), aId);
}

std::unique_ptr<TRoadPoint> TRoadPointObjectFromJSON::GetRoadPoint(int aId)
{
    std::unique_ptr<TRoadPoint> result = Create<TRoadPoint>();
    const QString reply = GetObject(TRoadPoint::StaticClass().QualifiedName(), aId);
    if (reply.isEmpty())
        return result;
    try {
        // CreateFromJSON raises when the point itself is unreadable; a broken sub-item merely
        // arrives cleared, without the warning below.
        result->Assign(TRoadPoint::CreateFromJSON(reply).get());
    } catch (const std::exception &e) {
        qCWarning(lcTerritory).noquote() << "road point" << aId << "unreadable:" << e.what();
        result->Clear();
    }
    return result;
}

qint64 TRoadPointObjectFromJSON::SetRoadPoint(const TRoadPoint &aObject)
{
    return SetObject(TRoadPoint::StaticClass().QualifiedName(), aObject);
}

bool TRoadPointObjectFromJSON::DelRoadPoint(int aId)
{
    return DelObject(TRoadPoint::StaticClass().QualifiedName(), aId);
}
