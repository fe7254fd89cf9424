#pragma once

#include "core/rest/ObjectFromJSON.h"

#include <memory>

class TRoad;
class TRoadPoint;

// The REST client of roads and road points over the server's generic object methods, created
// per call for the current user.
class TRoadPointObjectFromJSON : public TObjectFromJSON
{
public:
    using TObjectFromJSON::TObjectFromJSON;

    // Always a new object; empty when the server has none, the reply is empty or cannot be read.
    [[nodiscard]] std::unique_ptr<TRoad> GetRoad(int aId);
    // The stored id; -1 on failure.
    [[nodiscard]] qint64 SetRoad(const TRoad &aObject);
    [[nodiscard]] bool DelRoad(int aId);
    [[nodiscard]] std::unique_ptr<TRoadPoint> GetRoadPoint(int aId);
    [[nodiscard]] qint64 SetRoadPoint(const TRoadPoint &aObject);
    [[nodiscard]] bool DelRoadPoint(int aId);
};
