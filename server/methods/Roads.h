#pragma once

namespace server {

class MethodHost;

// Roads and road points (tt_roads, tt_road_points), their kinds in the basic dictionaries 14
// (road categories), 18 (road types) and 19 (road-point types).
//
// Objects: "GetObject/RoadPoint.TRoad/<id>" and "GetObject/RoadPoint.TRoadPoint/<id>" answer the
// record as object JSON (a road with its category and type; a road point with its type, road and
// place in "fDatabaseItemProperties" and its position in "fVariantProperties" and, as a geo point,
// in "fPersistentProperties"); an id the table lacks answers an empty text. "SetObject" stores
// the record (FId 0 or less: a new one), "DelObject" removes it (a road still named by road points
// stays). Reading: every user who logged on; saving and deleting: holders of "Ustawienia" or
// "Firmy".
//
// Procedures: "TT_viewRoadSelect_Pagination" (the paging keys; "@countonly=1": one row "_COUNT"),
// "TT_RoadCategorySelectAllOrderById", "TT_RoadTypeSelectAllOrderById",
// "TT_RoadPointTypeSelectAllOrderById" (ID, NAME, DESCRIPTION, READONLY, CREATED, MODIFIED of the
// dictionary), "TT_viewRoadSelectAllOrderByRoadNumber" (every road by number) and
// "TT_viewRoadPointSelectAllWhereType8OrderByName" (the parking places by name).
void registerRoadMethods(MethodHost &server);

} // namespace server
