#pragma once

namespace server {

class Database;

// The reductions as their lists and their save keep them, beside the card office's table of
// names and days (fare_price_reductions, CardOffice.cpp): the reduction's number, code, texts,
// company and the last saved object; its versions (fare_price_reduction_versions: the days, the
// percentage, the rounding method and the saved object, one row per version); the groups'
// descriptions. Needs the card office's tables.
void createReductionListSchema(Database &db);

} // namespace server
