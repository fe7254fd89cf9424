/*
 * Builds the days of one month and asks the server which of them are marked. Setting the year or
 * month rebuilds the day list; a read then resets every mark to False, passes the calendar to
 * TDBCalendarDates for the parameters and the query, and each returned date inside the month turns
 * its day True. A failed query ends with every mark Null, so False is left only after a successful
 * read. The order of month, reset and query matters, because both the parameters and the marks
 * rely on days already built.
 */
#include "territory/model/CalendarDates.h"

#include "core/app/Globals.h"
#include "core/app/MainDM.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"

#include <QDate>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcTerritoryCalendar, "tessaria.territory")

void TCalendarDate::Assign(const TCalendarDate &aSource)
{
    FDate = aSource.FDate;
    FChecked = aSource.FChecked;
}

void TCalendarDate::Clear()
{
    FDate = TDateTime();
    // The mark becomes Null here, which differs from the unassigned mark of a day that Rebuild has
    // just made.
    FChecked = Variant::Null();
}

void TCalendarDates::SetMonth(int aValue)
{
    // Setting the month already held keeps the day objects and their marks; only a real change
    // rebuilds them and loses the marks.
    if (aValue == FMonth)
        return;
    FMonth = aValue;
    Rebuild();
}

void TCalendarDates::SetYear(int aValue)
{
    if (aValue == FYear)
        return;
    FYear = aValue;
    Rebuild();
}

void TCalendarDates::Rebuild()
{
    // Emptied before the checks, so an unset or impossible month, such as 13, leaves no days
    // instead of those of the previous month.
    FList.clear();
    const QDate first(FYear, FMonth, 1);
    if (FYear == 0 || FMonth == 0 || !first.isValid())
        return;
    for (int day = 1; day <= first.daysInMonth(); ++day) {
        auto date = std::make_shared<TCalendarDate>();
        date->SetDate(TDateTime::FromQDate(QDate(FYear, FMonth, day)));
        FList.append(date);
    }
}

const TCalendarDate &TCalendarDates::Item(int aIndex) const
{
    if (aIndex < 0 || aIndex >= FList.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(aIndex));
    return *FList.at(aIndex);
}

int TCalendarDates::DayIndex(TDateTime aDate) const
{
    // Only the day of the month counts, so a date from another month reaches the day with the same
    // number. In a 30-day month the 31st gives index 30, equal to the size, and raises.
    const int index = aDate.ToQDate().day() - 1;
    if (index < 0 || index >= FList.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return index;
}

Variant TCalendarDates::Checked(TDateTime aDate) const
{
    return FList.at(DayIndex(aDate))->Checked();
}

void TCalendarDates::SetChecked(TDateTime aDate, const Variant &aValue)
{
    FList.at(DayIndex(aDate))->SetChecked(aValue);
}

void TCalendarDates::Clear()
{
    FList.clear();
    // Written directly and not through the setters, as the list is already empty. With both at 0,
    // the next SetYear and SetMonth build days again once both are set.
    FYear = 0;
    FMonth = 0;
}

void TCalendarDates::ReChekedAll(const Variant &aValue)
{
    for (const std::shared_ptr<TCalendarDate> &date : FList)
        date->SetChecked(aValue);
}

bool TCalendarDates::ReadDesignations(int aYear, int aMonth, const QString &aDesignations, int aProvinceId,
                                      const QString &aJsonParams, TdmMain *dmMain)
{
    SetYear(aYear);
    SetMonth(aMonth);
    // The setters keep old marks when the month is unchanged, so without this reset a day True
    // from an earlier read would stay True.
    ReChekedAll(false);
    if (TDBCalendarDates::ReadDesignations(*this, aDesignations, aProvinceId, aJsonParams, dmMain))
        return true;
    // A read may fail after some days were already marked True; overwriting all of them removes
    // that partial answer.
    ReChekedAll(Variant::Null());
    return false;
}

void TCalendarDates::ReadCompareDesignations(int aYear, int aMonth, const QString &aDesignations, int aTabNumber,
                                             int aProvinceId, TdmMain *dmMain)
{
    SetYear(aYear);
    SetMonth(aMonth);
    ReChekedAll(false);
    if (!TDBCalendarDates::ReadCompareDesignations(*this, aDesignations, aTabNumber, aProvinceId, dmMain))
        ReChekedAll(Variant::Null());
}

namespace {

const QString CalendarDatesCRLF = QStringLiteral("\r\n");

// Opens the marks' procedure and marks every answered day of the month; False on any failure,
// logged, the data set closed in every case.
bool ReadMarks(TCalendarDates &aOwner, const QString &aProc, const QString &aParams, TdmMain *dmMain)
{
    TdmMain *module = dmMain ? dmMain : GlobaldmMain();
    if (!module || aOwner.Count() == 0)
        return false;
    bool result = false;
    try {
        result = module->StoredProcOpen(QStringLiteral("dbo"), aProc, aParams, 1, false);
        if (result) {
            TClientDataSet &rows = *module->CustomDataSet(1);
            const int month = aOwner.Month();
            const int year = aOwner.Year();
            for (rows.First(); !rows.Eof(); rows.Next()) {
                const QDate day = rows.FieldByName(QStringLiteral("date")).AsDateTime().ToQDate();
                // SetChecked looks only at the day number, so without this test a row for 3 June
                // would mark 3 May.
                if (day.year() == year && day.month() == month && day.day() <= aOwner.Count())
                    aOwner.SetChecked(TDateTime::FromQDate(day), true);
            }
        }
    } catch (const Exception &e) {
        qCWarning(lcTerritoryCalendar).noquote() << "Kalendarz:" << aProc << e.Message();
        result = false;
    } catch (const std::exception &e) {
        qCWarning(lcTerritoryCalendar).noquote() << "Kalendarz:" << aProc << e.what();
        result = false;
    }
    module->StoredProcClose(1);
    return result;
}

} // namespace

QString TDBCalendarDates::MonthParams(const TCalendarDates &aOwner)
{
    const QDate first(aOwner.Year(), aOwner.Month(), 1);
    // The list has one entry per day, so Count is also the last day's number: February 2024 gives
    // 2024-02-01 00:00:00.000 to 2024-02-29 23:59:59.997. Callers rule out an empty calendar
    // first, since day 0 makes no valid date.
    const QDate last(aOwner.Year(), aOwner.Month(), aOwner.Count());
    return QStringLiteral("@DateFromStr=") + first.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(" 00:00:00.000") + CalendarDatesCRLF + QStringLiteral("@DateToStr=") +
           last.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59.997");
}

bool TDBCalendarDates::ReadDesignations(TCalendarDates &aOwner, const QString &aDesignations, int aProvinceId,
                                        const QString &aJsonParams, TdmMain *dmMain)
{
    if (aOwner.Count() == 0)
        return false;
    // Province -1 is sent as an empty value; any other number, 0 included, is sent as it is.
    const QString params = MonthParams(aOwner) + CalendarDatesCRLF + QStringLiteral("@DesignationsID=") +
                           aDesignations + CalendarDatesCRLF + QStringLiteral("@Province_ID=") +
                           (aProvinceId == -1 ? QString() : QString::number(aProvinceId)) + CalendarDatesCRLF +
                           QStringLiteral("@JsonParams=") + aJsonParams;
    return ReadMarks(aOwner, QStringLiteral("TT_RideDesignationDateGetForMultipleDesignations"), params, dmMain);
}

bool TDBCalendarDates::ReadCompareDesignations(TCalendarDates &aOwner, const QString &aDesignations, int aTabNumber,
                                               int aProvinceId, TdmMain *dmMain)
{
    if (aOwner.Count() == 0)
        return false;
    const QString params = MonthParams(aOwner) + CalendarDatesCRLF + QStringLiteral("@DesignationsID=") +
                           aDesignations + CalendarDatesCRLF + QStringLiteral("@TabNumber=") +
                           QString::number(aTabNumber) + CalendarDatesCRLF + QStringLiteral("@Province_ID=") +
                           (aProvinceId == 0 ? QString() : QString::number(aProvinceId));
    return ReadMarks(aOwner, QStringLiteral("TT_RideDesignationDateGetForMultipleDesignationsCompare"), params, dmMain);
}
