#pragma once

#include "platform/datetime/DateTime.h"
#include "platform/variant/Variant.h"

#include <QList>
#include <QString>

#include <memory>

class TdmMain;

// One day of a month with the mark the server computed for it: Unassigned until marks were read,
// Null when they could not be (drawn as unknown), True or False once read.
class TCalendarDate
{
public:
    TDateTime Date() const { return FDate; }
    void SetDate(TDateTime aValue) { FDate = aValue; }
    const Variant &Checked() const { return FChecked; }
    void SetChecked(const Variant &aValue) { FChecked = aValue; }
    int Day() const { return FDate.ToQDate().day(); }
    int Month() const { return FDate.ToQDate().month(); }
    int Year() const { return FDate.ToQDate().year(); }

    void Assign(const TCalendarDate &aSource);
    void Clear();

private:
    TDateTime FDate;
    Variant FChecked;
};

// The days of one month. With both Year and Month set it holds exactly one day per day of that
// month, in order; otherwise none.
class TCalendarDates
{
public:
    int Month() const { return FMonth; }
    void SetMonth(int aValue);
    int Year() const { return FYear; }
    void SetYear(int aValue);
    int Count() const { return static_cast<int>(FList.size()); }
    const TCalendarDate &Item(int aIndex) const;
    // The mark of the day of aDate's day of month; a day beyond Count raises the list's error.
    Variant Checked(TDateTime aDate) const;
    void SetChecked(TDateTime aDate, const Variant &aValue);

    void Clear();
    void ReChekedAll(const Variant &aValue);
    // The marks of the designations (identifiers as text) for that month. A failed read leaves
    // every day Null, never False: "does not run" is not what the server said. True when read.
    bool ReadDesignations(int aYear, int aMonth, const QString &aDesignations, int aProvinceId,
                          const QString &aJsonParams, TdmMain *dmMain);
    void ReadCompareDesignations(int aYear, int aMonth, const QString &aDesignations, int aTabNumber, int aProvinceId,
                                 TdmMain *dmMain);

private:
    void Rebuild();
    int DayIndex(TDateTime aDate) const;

    QList<std::shared_ptr<TCalendarDate>> FList;
    int FMonth = 0;
    int FYear = 0;
};

// The server exchange of the month marks.
class TDBCalendarDates
{
public:
    // "TT_RideDesignationDateGetForMultipleDesignations": every answered date of the month marks
    // its day True. False (nothing marked) when the server could not answer.
    [[nodiscard]] static bool ReadDesignations(TCalendarDates &aOwner, const QString &aDesignations, int aProvinceId,
                                               const QString &aJsonParams, TdmMain *dmMain);
    [[nodiscard]] static bool ReadCompareDesignations(TCalendarDates &aOwner, const QString &aDesignations,
                                                      int aTabNumber, int aProvinceId, TdmMain *dmMain);
    // The parameter text of the month of aOwner.
    static QString MonthParams(const TCalendarDates &aOwner);
};
