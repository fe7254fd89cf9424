#pragma once

#include <QString>

namespace server {

class MethodHost;

// The privilege of the numbering page: "Kolejność ulg".
inline constexpr int ReductionNumberingTag = 43017;

// The order of the fare reductions on their sales channels, from the stored reductions
// (fare_price_reductions with their groups) and their positions (fare_price_reduction_numbering):
// - procedure "TCK_FarePriceReductionNumbering_List" "@date=<yyyy-mm-dd>" (empty: the server's
//   today), "@ActiveSale=<1..4>": one row per reduction version whose validity has not ended
//   before the date (ID, NAME, FarePriceReductionGroup_NAME, Company_Name, ReductionNumber,
//   FarePriceReductionGroup_ID, BusSaleOrder, StationarySaleOrder, CardOrder, Company_ID,
//   ReliefTicketOrder, Lp, ActiveBusSale, ActiveStationarySale, ValidFrom, ValidTo), the versions
//   of one reduction together, ordered by group, reduction number, company and start. Channel 1
//   lists only the versions offered on bus machines, channel 2 those on stationary ones. Lp is
//   the default position: the reductions numbered 1, 2 ... by group and reduction number. A
//   channel outside 1..4 or a date that is no date is answered 400 with the reason.
// - "POST SetReductionNumbering" {"Numbering": {<object JSON: integers [OrderType], ...>,
//   "NumberingList": [<row object JSON: FId the version, integers [ReductionNumber, GroupId,
//   BusSaleOrder, StationarySaleOrder, CardOrder, Company_ID, ReliefTicketOrder, Lp]>, ...]}}:
//   stores, in one transaction, the position of the numbering's channel for every row (the other
//   channels' positions stay) and answers [true]. Refused with 400 and the reason: a body of
//   another shape, a channel outside 1..4, a negative position, a version that is not stored.
// Who may ask: the list the holders of "Kolejność ulg" (43017), "Ulgi" (43011), "Ulgi ustawowe"
// (43004) and "Mieszkańcy" (43001); the save the holders of "Kolejność ulg".
void registerReductionNumberingMethods(MethodHost &server);

// Stores the numbering data of a reduction version (the positions on channels 1..4).
struct ReductionNumbering
{
    qint64 reductionId = 0;
    qint64 reductionNumber = 0;
    qint64 companyId = 0;
    bool activeBusSale = true;
    bool activeStationarySale = true;
    qint64 busOrder = 0;
    qint64 stationaryOrder = 0;
    qint64 cardOrder = 0;
    qint64 reliefOrder = 0;
};
void putReductionNumbering(MethodHost &server, const ReductionNumbering &numbering);

} // namespace server
