#pragma once

#include "territory/model/CalendarDates.h"

#include <QDate>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class TCalendar;
class TInfoCalendar;
class TdmMain;

// One month of the server's calendar, each day coloured by whether the chosen designations run
// on it and by its kind (working day, holiday, school break, Christmas and Easter, Sunday).
// Single mode reads the marks of one designation text; list mode marks the days on which every
// line of a list runs. Without a data module no calendar is read and the days between the dates
// are taken as running.
class TframeCalendar : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeCalendar)

public:
    // The colours of a running day (light yellow, yellow, light blue, aqua) and of a holiday's font.
    static const QColor WorkingDayColor;
    static const QColor WorkingSchoolHolidayColor;
    static const QColor FreeDayColor;
    static const QColor FreeSchoolHolidayColor;
    static const QColor HolidayFontColor;

    explicit TframeCalendar(QWidget *aParent = nullptr);
    ~TframeCalendar() override;

    TdmMain *dmMain() const { return FdmMain; }
    void SetDmMain(TdmMain *aValue) { FdmMain = aValue; }

    // No date: no limit on that side. An invalid date shows today's month.
    void Prepare(const QString &aDesignations, int aProvince, std::optional<QDate> aDateFrom,
                 std::optional<QDate> aDateTo, int aTabNumber, const QDate &aDate, const QString &aJsonParams);
    void PrepareFromList(const QStringList &aTaskDesignationList, int aProvince, std::optional<QDate> aDateFrom,
                         std::optional<QDate> aDateTo, int aTabNumber, const QDate &aDate, const QString &aJsonParams);
    void Clear();

    TInfoCalendar *Calendar() const { return infoCalendar; }
    const TCalendarDates &Marks() const { return FDays; }
    int TabNumber() const { return FTabnumber; }

private:
    void infoCalendarMonthChange();
    void Colour(int aDay, const TCalendar &aCalendarDay);
    void Detach();
    void Attach();
    void Move(int aMonths);

    QWidget *pTop = nullptr;
    QPushButton *bitbtnPrevYear = nullptr;
    QPushButton *bitbtnPrevMonth = nullptr;
    QLabel *pInfo = nullptr;
    QPushButton *bitbtnNextMonth = nullptr;
    QPushButton *bitbtnNextYear = nullptr;
    TInfoCalendar *infoCalendar = nullptr;

    QString FDesignations;
    int FProvince = 0;
    int FTabnumber = 0;
    QString fJsonParams;
    QDate FDateFrom;
    QDate FDateTo = QDate(3000, 1, 1);
    bool FPrepareFromTaskDesignationList = false;
    QStringList FTaskDesignationList;
    std::vector<std::unique_ptr<TCalendar>> FDaysList;
    TCalendarDates FDays;
    TCalendarDates FDaysTemp;
    TdmMain *FdmMain = nullptr;
    bool FAttached = false;
};
