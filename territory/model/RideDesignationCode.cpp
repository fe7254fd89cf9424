/*
 * Keeps one version of day rules as a row of variant states, reached by slot or through weekday,
 * Easter and Christmas indexes. The indexed accessors add an offset to a first slot, so the order
 * of TVariantIndex is part of their logic. IsNull and IsSameDaysSettings walk the same slots, and
 * SortByDate orders whole versions by their start day.
 */
#include "territory/model/RideDesignationCode.h"

#include "core/objects/DatabaseItemList.h"
#include "territory/model/CalendarAndSymbolRows.h"
#include "territory/model/RideDesignationCodeAttributes.h"

#include <algorithm>
#include <memory>
#include <vector>

using namespace CalendarAndSymbolRows;
using RideDesignationRows::RideDesignationCodeAttributes;

IMPLEMENT_ATTRIBUTED_PERSISTENT_CLASS(TRideDesignationCode, TAutoDatabaseItem, "CalendarAndSymbol",
                                      RideDesignationCodeAttributes)

// ---------------------------------------------------------------------------------------------
// TRideDesignationCode

void TRideDesignationCode::AfterCreate(const TCreateArgs &aArgs)
{
    TAutoDatabaseItem::AfterCreate(aArgs);
    // A new version starts with each state Null, so it says nothing about a day until a state is
    // set.
    for (int i = 0; i < varCount; ++i)
        SetVariantProperty(i, Variant::Null());
    if (aArgs.Owner)
        SetOwner(aArgs.Owner);
    // Done last, so that the setup above does not count as an edit.
    SetChanged(false);
}

void TRideDesignationCode::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBCalendarAndSymbolActions>(this, QStringLiteral("TT"),
                                                               QStringLiteral("RideDesignationHistory")));
}

Variant TRideDesignationCode::DayOfWeek(int aIndex) const
{
    // Index 1 gives varMonday and index 7 gives varMonday + 6, which is varSunday; the seven slots
    // must stay adjacent and in this order.
    return aIndex >= 1 && aIndex <= 7 ? GetVariantProperty(varMonday + aIndex - 1) : Variant::Null();
}

void TRideDesignationCode::SetDayOfWeek(int aIndex, const Variant &aValue)
{
    if (aIndex >= 1 && aIndex <= 7)
        SetVariantProperty(varMonday + aIndex - 1, aValue);
}

Variant TRideDesignationCode::Easter(int aIndex) const
{
    const int offset = CalendarEasterOffset(aIndex);
    // A negative offset means the index has no Easter slot. Offsets count from varEasterFriday, so
    // 4 reaches varEasterTuesday.
    return offset >= 0 ? GetVariantProperty(varEasterFriday + offset) : Variant::Null();
}

void TRideDesignationCode::SetEaster(int aIndex, const Variant &aValue)
{
    if (const int offset = CalendarEasterOffset(aIndex); offset >= 0)
        SetVariantProperty(varEasterFriday + offset, aValue);
}

Variant TRideDesignationCode::Christmas(int aIndex) const
{
    const int offset = CalendarChristmasOffset(aIndex);
    return offset >= 0 ? GetVariantProperty(varChristmas23 + offset) : Variant::Null();
}

void TRideDesignationCode::SetChristmas(int aIndex, const Variant &aValue)
{
    if (const int offset = CalendarChristmasOffset(aIndex); offset >= 0)
        SetVariantProperty(varChristmas23 + offset, aValue);
}

bool TRideDesignationCode::IsNull() const
{
    for (int i = 0; i < varCount; ++i) {
        // The odd and even day states come after this skipped run and are still checked.
        if (i >= varHolidaySchoolHoliday && i <= varSchoolDay)
            continue;
        const Variant value = GetVariantProperty(i);
        if (value.IsEmptyOrNull())
            continue;
        if (value.IsNumeric() && VarToStr(value) == QLatin1String("13"))
            continue;
        return false;
    }
    return true;
}

bool TRideDesignationCode::IsSameDaysSettings(const TRideDesignationCode &aItem) const
{
    for (int i = 0; i < varCount; ++i)
        if (!(GetVariantProperty(i) == aItem.GetVariantProperty(i)))
            return false;
    return IncludeSchool() == aItem.IncludeSchool();
}

void TRideDesignationCodeList::SortByDate(TDatabaseItemList &aList)
{
    // Ownership moves out of the list into the vector for the sort, then back in the new order.
    std::vector<std::unique_ptr<TDatabaseItem>> items;
    while (aList.Count() > 0)
        items.push_back(aList.Extract(0));
    std::stable_sort(items.begin(), items.end(), [](const auto &a, const auto &b) {
        if (a->Deleted() != b->Deleted())
            return b->Deleted();
        const auto *ca = dynamic_cast<const TRideDesignationCode *>(a.get());
        const auto *cb = dynamic_cast<const TRideDesignationCode *>(b.get());
        // The time of day is cut off, so versions starting on the same day keep their previous
        // order; an item of another class counts as day 0.
        const int da = ca ? static_cast<int>(ca->ValidFrom().Value()) : 0;
        const int db = cb ? static_cast<int>(cb->ValidFrom().Value()) : 0;
        return da > db;
    });
    for (auto &item : items)
        aList.Add(std::move(item));
}
