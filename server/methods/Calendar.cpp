/*
 * Works out from a date alone what kind of day it is in the Polish calendar, decides whether a
 * ride designation runs on a day, and turns the JSON body of a designation save into typed
 * structures. easterSunday feeds calendarDay, whose result travels inside RideDayContext to
 * rideRunsOn, where it is weighed against the codes and periods. readRideDesignationBody goes
 * through the small JSON readers, which turn odd values into 0, false or an empty optional, while
 * faults of shape or dates end in a ServerError 400. Nothing is kept between calls but constant
 * tables.
 */
#include "server/methods/Calendar.h"

#include "server/base/ServerError.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

// The day kinds, the run-day rule and the designation body: pure computations, no database.

namespace server {

namespace {

// Leaves by throwing, never by returning, so the code after a call may rely on the tested
// condition, as the period loop does when it dereferences both dates.
[[noreturn]] void refuseRideBody(const QString &reason)
{
    throw ServerError(400, "Bad Request", QStringLiteral("SetRideDesignation: %1").arg(reason));
}

// Walks back from 30 June, at most six steps. In 2025 the 30th is a Monday, so three steps reach
// 27 June and the summer break starts on the 28th.
QDate lastFridayOfJune(int year)
{
    QDate d(year, 6, 30);
    while (d.dayOfWeek() != Qt::Friday)
        d = d.addDays(-1);
    return d;
}

// The range crosses the new year, hence two month tests joined by "or". calendarDay relies on
// these exact bounds: its index into the eleven christmas flags is in range only for the days
// accepted here.
bool isChristmasDay(const QDate &d)
{
    return (d.month() == 12 && d.day() >= 23) || (d.month() == 1 && d.day() <= 2);
}

// A value of the object JSON's typed array.
QJsonValue arrayValue(const QJsonObject &object, const char *array, int index)
{
    // A missing member, or one that is no array, becomes an empty array, and at() past its end
    // gives an undefined value. Short or absent arrays therefore end as the readers' defaults and
    // not as an error here.
    return object.value(QLatin1String(array)).toArray().at(index);
}

// Accepts a number or its text. A fraction, text that is no whole number, null and a missing value
// all give 0, so a caller cannot tell them from a 0 that was sent.
qint64 jsonInteger(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toInteger();
    if (value.isString())
        return value.toString().trimmed().toLongLong();
    return 0;
}

// Any number but 0 is true, and so is the text "-1", the numeric form of True in a Variant. Every
// other text, null or a missing value is false; unlike jsonState there is no third answer.
bool jsonBoolean(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble())
        return value.toDouble() != 0;
    if (value.isString()) {
        const QString text = value.toString().trimmed().toLower();
        return text == QLatin1String("true") || text == QLatin1String("1") || text == QLatin1String("-1");
    }
    return false;
}

// A date travels as Unix milliseconds; 0 or nothing is no date.
std::optional<QDate> jsonDate(const QJsonValue &value)
{
    if (!value.isDouble() && !value.isString())
        return std::nullopt;
    const qint64 ms = value.isDouble() ? value.toInteger() : value.toString().trimmed().toLongLong();
    // Text that does not parse also arrives here as 0 and so counts as no date.
    if (ms == 0)
        return std::nullopt;
    // The milliseconds are read in the server's local time zone, so the zone can move the day:
    // 23:30 UTC on 1 March is already 2 March in Poland.
    const QDate date = QDateTime::fromMSecsSinceEpoch(ms).date();
    // A date outside these years counts as absent, which makes readRideDesignationBody refuse an
    // entry that is not marked deleted. The upper bound also keeps the year at four digits, which
    // yyyy-MM-dd text needs to sort by date.
    if (!date.isValid() || date.year() < 1900 || date.year() > 9999)
        return std::nullopt;
    return date;
}

// A day state travels as the Variant's text: true/false (or their numbers); anything else says
// nothing.
std::optional<bool> jsonState(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool();
    // Numbers and texts are brought to one lower-case form, so 1, "1" and "True" share the
    // comparisons below; 2 matches none of them and ends as an empty optional.
    QString text;
    if (value.isDouble())
        text = QString::number(value.toInteger());
    else if (value.isString())
        text = value.toString().trimmed().toLower();
    else
        return std::nullopt;
    if (text == QLatin1String("true") || text == QLatin1String("1") || text == QLatin1String("-1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    return std::nullopt;
}

QJsonObject requiredObject(const QJsonValue &value, const QString &what)
{
    if (!value.isObject())
        refuseRideBody(QStringLiteral("%1 nie jest obiektem.").arg(what));
    return value.toObject();
}

// An absent member is refused like one of the wrong type, so a caller without codes or periods
// still has to send an empty array.
QJsonArray requiredArray(const QJsonObject &body, const char *member)
{
    const QJsonValue value = body.value(QLatin1String(member));
    if (!value.isArray())
        refuseRideBody(QStringLiteral("brak tablicy \"%1\".").arg(QLatin1String(member)));
    return value.toArray();
}

// Both ends belong to the period, so one whose from equals its to covers that single day.
bool holds(const RidePeriod &period, const QDate &day)
{
    return period.from <= day && day <= period.to;
}

} // namespace

// Integer arithmetic throughout, each division dropping its remainder. For 2025: a = 11, h = 23, l
// = 6 and m = 0, so h + l - 7 * m + 114 is 143; 143 / 31 = 4 with remainder 19 gives 20 April.
QDate easterSunday(int year)
{
    // Anonymous Gregorian algorithm (Meeus/Jones/Butcher).
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = ((h + l - 7 * m + 114) % 31) + 1;
    return QDate(year, month, day);
}

// Sets the flags in order of dependence: holidays, then the breaks, and last the working day and
// school day, which are built from the earlier ones. A new holiday or break has to be set before
// those last lines, or the day still counts as working.
CalendarDay calendarDay(const QDate &date)
{
    CalendarDay result;
    result.date = date;
    const int year = date.year();
    const QDate easter = easterSunday(year);
    const qint64 fromEaster = easter.daysTo(date);
    // Month times 100 plus day gives the key compared with the table: 15 August is 815, 11
    // November 1111.
    const int md = date.month() * 100 + date.day();
    struct Fixed
    {
        int md;
        const char *name;
    };
    static const Fixed fixedHolidays[] = {
        {101, "Nowy Rok"},
        {106, "Święto Trzech Króli"},
        {501, "Święto Pracy"},
        {503, "Święto Konstytucji 3 Maja"},
        {815, "Wniebowzięcie Najświętszej Maryi Panny"},
        {1101, "Wszystkich Świętych"},
        {1111, "Narodowe Święto Niepodległości"},
        {1225, "Boże Narodzenie (pierwszy dzień)"},
        {1226, "Boże Narodzenie (drugi dzień)"},
    };
    for (const Fixed &f : fixedHolidays)
        if (f.md == md) {
            result.holiday = true;
            result.description = QString::fromUtf8(f.name);
        }
    if (md == 1224 && year >= 2025) {
        result.holiday = true;
        result.description = QStringLiteral("Wigilia Bożego Narodzenia");
    }
    // None of these days can meet a fixed holiday, so no description set above is overwritten:
    // Easter falls from 22 March to 25 April, which puts Pentecost on 10 May at the earliest and
    // Corpus Christi between 21 May and 24 June.
    if (fromEaster == 0) {
        result.holiday = true;
        result.description = QStringLiteral("Wielkanoc");
    } else if (fromEaster == 1) {
        result.holiday = true;
        result.description = QStringLiteral("Poniedziałek Wielkanocny");
    } else if (fromEaster == 49) {
        result.holiday = true;
        result.description = QStringLiteral("Zielone Świątki");
    } else if (fromEaster == 60) {
        result.holiday = true;
        result.corpusChristiThursday = true;
        result.description = QStringLiteral("Boże Ciało");
    } else if (fromEaster == 61) {
        // Only the flag is set. This Friday is no public holiday, so it stays a working day and a
        // school day.
        result.corpusChristiFriday = true;
    }
    // Shifts -2..2 to 0..4: Good Friday lands in slot 0, Easter Tuesday in slot 4.
    if (fromEaster >= -2 && fromEaster <= 2)
        result.easter[static_cast<size_t>(fromEaster + 2)] = true;
    if (isChristmasDay(date)) {
        // 23 to 31 December take slots 0 to 8, then 1 January gives 1 + 8 = 9 and 2 January 10,
        // the same order as the Christmas states in RideStateIndex.
        result.christmas[static_cast<size_t>(date.month() == 12 ? date.day() - 23 : date.day() + 8)] = true;
        result.holidaySchoolHoliday = true;
    }
    result.summerHoliday = date > lastFridayOfJune(year) && date <= QDate(year, 8, 31);
    const bool weekday = date.dayOfWeek() <= 5;
    result.workingDay = weekday && !result.holiday;
    // The two flags can differ: 23 December on a weekday is a working day but no school day.
    result.schoolDay = result.workingDay && !result.summerHoliday && !result.holidaySchoolHoliday;
    return result;
}

// The position in this list is what winterBreak takes as provinceIndex, so moving a name puts the
// province into another group for the years filled afterwards. The names are also stored in the
// break rows, so a changed spelling leaves older rows under the old one.
const QList<QString> &calendarProvinceNames()
{
    static const QList<QString> names = {
        QStringLiteral("dolnośląskie"),   QStringLiteral("kujawsko-pomorskie"),
        QStringLiteral("lubelskie"),      QStringLiteral("lubuskie"),
        QStringLiteral("łódzkie"),        QStringLiteral("małopolskie"),
        QStringLiteral("mazowieckie"),    QStringLiteral("opolskie"),
        QStringLiteral("podkarpackie"),   QStringLiteral("podlaskie"),
        QStringLiteral("pomorskie"),      QStringLiteral("śląskie"),
        QStringLiteral("świętokrzyskie"), QStringLiteral("warmińsko-mazurskie"),
        QStringLiteral("wielkopolskie"),  QStringLiteral("zachodniopomorskie"),
    };
    return names;
}

// Counts whole weeks from the first Monday on or after 13 January. In 2025 the 13th is itself a
// Monday: index 0 gives group (0 + 2025) % 4 = 1, a break from 20 January to 2 February, while
// index 3 gives group 0 and starts on the 13th.
std::pair<QDate, QDate> winterBreak(int year, int provinceIndex)
{
    QDate first(year, 1, 13);
    while (first.dayOfWeek() != Qt::Monday)
        first = first.addDays(1);
    const int group = (provinceIndex % 4 + year) % 4;
    const QDate start = first.addDays(7 * group);
    return {start, start.addDays(13)};
}

// Entry i names state i of RideStates, and createCalendarSchema turns the same names into columns
// of tt_ride_designation_codes. Order and count must therefore match RideStateIndex and
// RideDesignationStateCount. A renamed or added entry does not reach a database whose table
// already exists.
const QList<QString> &rideStateColumns()
{
    static const QList<QString> columns = {
        QStringLiteral("Holiday"),
        QStringLiteral("SpecialDay"),
        QStringLiteral("SummerSchoolHoliday"),
        QStringLiteral("WinterSchoolHoliday"),
        QStringLiteral("EasterFriday"),
        QStringLiteral("EasterSaturday"),
        QStringLiteral("EasterSunday"),
        QStringLiteral("EasterMonday"),
        QStringLiteral("EasterTuesday"),
        QStringLiteral("Christmas23"),
        QStringLiteral("Christmas24"),
        QStringLiteral("Christmas25"),
        QStringLiteral("Christmas26"),
        QStringLiteral("Christmas27"),
        QStringLiteral("Christmas28"),
        QStringLiteral("Christmas29"),
        QStringLiteral("Christmas30"),
        QStringLiteral("Christmas31"),
        QStringLiteral("Christmas01"),
        QStringLiteral("Christmas02"),
        QStringLiteral("Monday"),
        QStringLiteral("Tuesday"),
        QStringLiteral("Wednesday"),
        QStringLiteral("Thursday"),
        QStringLiteral("Friday"),
        QStringLiteral("Saturday"),
        QStringLiteral("Sunday"),
        QStringLiteral("HolidaySchoolHoliday"),
        QStringLiteral("ThursdayCorpusChristi"),
        QStringLiteral("FridayCorpusChristi"),
        QStringLiteral("SchoolDay"),
        QStringLiteral("OddDayOfMonth"),
        QStringLiteral("EvenDayOfMonth"),
    };
    return columns;
}

// Goes from the strongest statement to the weakest and returns at the first level that decides.
// The caller fills localHoliday and winterBreak in ctx, because neither follows from the date.
bool rideRunsOn(const RideDayContext &ctx, const QList<RideCode> &codes, const QList<RidePeriod> &periods)
{
    const QDate &date = ctx.day.date;
    // All periods are read before anything is decided, so their order in the list has no effect.
    bool always = false, never = false, runs = false, stops = false;
    for (const RidePeriod &p : periods) {
        if (!holds(p, date))
            continue;
        if (p.always)
            (p.run ? always : never) = true;
        else
            (p.run ? runs : stops) = true;
    }
    if (never || always)
        return !never;
    if (runs || stops)
        return !stops;

    // The latest code not after the day wins, whatever the list order: with codes from 1 January
    // and 1 March, 15 February takes the first and 1 March already the second. On equal dates the
    // one earlier in the list stays, as the comparison is strict.
    const RideCode *code = nullptr;
    for (const RideCode &c : codes)
        if (c.validFrom <= date && (!code || c.validFrom > code->validFrom))
            code = &c;
    if (!code)
        return false;
    const RideStates &s = code->states;

    // a. the specific days
    const auto decides = [](bool applies, const std::optional<bool> &state) { return applies && state.has_value(); };
    // A kind that applies but has an empty state decides nothing and the search goes on: on 25
    // December with Christmas25 empty, the Holiday state still gets its say. Slot i of the flags
    // belongs to state stChristmas23 + i.
    for (size_t i = 0; i < ctx.day.christmas.size(); ++i)
        if (decides(ctx.day.christmas[i], s[stChristmas23 + i]))
            return *s[stChristmas23 + i];
    for (size_t i = 0; i < ctx.day.easter.size(); ++i)
        if (decides(ctx.day.easter[i], s[stEasterFriday + i]))
            return *s[stEasterFriday + i];
    if (decides(ctx.day.corpusChristiThursday, s[stCorpusThursday]))
        return *s[stCorpusThursday];
    if (decides(ctx.day.corpusChristiFriday, s[stCorpusFriday]))
        return *s[stCorpusFriday];
    if (decides(ctx.day.holiday, s[stHoliday]))
        return *s[stHoliday];
    if (decides(ctx.localHoliday, s[stSpecialDay]))
        return *s[stSpecialDay];

    // b. the school states
    const std::pair<bool, int> school[] = {{ctx.day.summerHoliday, stSummer},
                                           {ctx.winterBreak, stWinter},
                                           {ctx.day.holidaySchoolHoliday, stHolidaySchool},
                                           {ctx.day.schoolDay, stSchoolDay}};
    // codeHasTrue counts the true states whether or not they apply to this day; narrowing needs it
    // to see that the code is bound to school states of which none fits.
    bool anyTrueApplies = false, anyFalseApplies = false, codeHasTrue = false;
    for (const auto &[applies, index] : school) {
        const std::optional<bool> &state = s[static_cast<size_t>(index)];
        if (state == true)
            codeHasTrue = true;
        if (applies && state.has_value())
            (*state ? anyTrueApplies : anyFalseApplies) = true;
    }
    // Widening can answer yes without a look at the weekday; narrowing can only refuse and leaves
    // the yes to step c. With SchoolDay true as the only school state, a Monday in July is refused
    // when narrowing and goes on to the weekday when widening.
    if (code->includeSchool) {
        if (anyTrueApplies)
            return true;
        if (anyFalseApplies)
            return false;
    } else {
        if (anyFalseApplies)
            return false;
        if (codeHasTrue && !anyTrueApplies)
            return false;
    }

    // c. weekday and odd/even day
    const std::optional<bool> &weekday = s[static_cast<size_t>(stMonday + date.dayOfWeek() - 1)];
    const std::optional<bool> &parity = s[date.day() % 2 ? stOddDay : stEvenDay];
    if (!weekday && !parity)
        return false;
    // An empty side counts as true, so Monday true with no odd or even state runs every Monday,
    // and Monday true with OddDayOfMonth false runs on Mondays with an even date.
    return weekday.value_or(true) && parity.value_or(true);
}

// Checks the outer shape first, then maps properties by position: the meaning of a value hangs on
// its index in arrays such as fIntegerProperties, so a changed index silently reads another
// property. The first fault throws, so no partly read save is returned.
RideDesignationSave readRideDesignationBody(const QByteArray &body)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        refuseRideBody(QStringLiteral("treść nie jest obiektem JSON."));
    const QJsonObject root = document.object();
    const QJsonObject designation =
        requiredObject(root.value(QStringLiteral("RideDesignation")), QStringLiteral("\"RideDesignation\""));
    const QJsonArray codes = requiredArray(root, "Codes");
    const QJsonArray periods = requiredArray(root, "Periods");

    RideDesignationSave save;
    save.id = jsonInteger(designation.value(QStringLiteral("FId")));
    save.tag = static_cast<int>(jsonInteger(designation.value(QStringLiteral("fTag"))));
    save.companyId = jsonInteger(arrayValue(designation, "fIntegerProperties", 0));
    save.designationType = static_cast<int>(jsonInteger(arrayValue(designation, "fIntegerProperties", 1)));
    save.importId = static_cast<int>(jsonInteger(arrayValue(designation, "fIntegerProperties", 2)));
    // Longer texts are cut, not refused: a tag of five characters keeps its first three.
    save.designationTag = arrayValue(designation, "fStringProperties", 0).toString().left(3);
    save.name = arrayValue(designation, "fStringProperties", 1).toString().left(240);
    save.shortName = arrayValue(designation, "fStringProperties", 2).toString().left(30);
    save.hasCode = jsonBoolean(arrayValue(designation, "fBooleanProperties", 0));
    save.city = jsonBoolean(arrayValue(designation, "fBooleanProperties", 1));
    save.readOnly = jsonBoolean(arrayValue(designation, "fBooleanProperties", 2));

    for (qsizetype i = 0; i < codes.size(); ++i) {
        const QJsonObject object = requiredObject(codes.at(i), QStringLiteral("Wersja %1").arg(i + 1));
        RideDesignationSaveCode code;
        code.id = jsonInteger(object.value(QStringLiteral("FId")));
        code.tag = static_cast<int>(jsonInteger(object.value(QStringLiteral("fTag"))));
        code.toDelete = jsonBoolean(object.value(QStringLiteral("fToDelete")));
        const std::optional<QDate> from = jsonDate(arrayValue(object, "fDateTimeProperties", 0));
        if (!from && !code.toDelete)
            refuseRideBody(QStringLiteral("wersja %1 nie ma daty ValidFrom.").arg(i + 1));
        // A code marked deleted may lack its date and then carries a null QDate, so look at
        // toDelete before using validFrom.
        code.code.validFrom = from.value_or(QDate());
        code.code.includeSchool = jsonBoolean(arrayValue(object, "fBooleanProperties", 0));
        const QJsonArray states = object.value(QStringLiteral("fVariantProperties")).toArray();
        // A shorter array leaves the remaining states empty, and values past the last state are
        // ignored.
        for (int s = 0; s < RideDesignationStateCount; ++s)
            code.code.states[static_cast<size_t>(s)] = jsonState(states.at(s));
        save.codes.append(code);
    }
    for (qsizetype i = 0; i < periods.size(); ++i) {
        const QJsonObject object = requiredObject(periods.at(i), QStringLiteral("Okres %1").arg(i + 1));
        RideDesignationSaveLink link;
        link.id = jsonInteger(object.value(QStringLiteral("FId")));
        link.tag = static_cast<int>(jsonInteger(object.value(QStringLiteral("fTag"))));
        link.toDelete = jsonBoolean(object.value(QStringLiteral("fToDelete")));
        link.period.run = jsonBoolean(arrayValue(object, "fBooleanProperties", 0));
        link.period.always = jsonBoolean(arrayValue(object, "fBooleanProperties", 1));
        // The period is nested in the link. When it is missing, all its fields read as empty and
        // the date check below refuses the link, unless it is marked deleted.
        const QJsonValue sub = object.value(QStringLiteral("fDatabaseItemProperties")).toArray().at(0);
        const QJsonObject period = sub.toObject();
        link.periodId = jsonInteger(period.value(QStringLiteral("FId")));
        // The nested period's own id comes first; the link's integer property is only a fallback
        // for an id of 0 or below.
        if (link.periodId <= 0)
            link.periodId = jsonInteger(arrayValue(object, "fIntegerProperties", 0));
        link.periodTag = static_cast<int>(jsonInteger(period.value(QStringLiteral("fTag"))));
        link.periodDescription = arrayValue(period, "fStringProperties", 0).toString().left(100);
        const std::optional<QDate> from = jsonDate(arrayValue(period, "fDateTimeProperties", 0));
        const std::optional<QDate> to = jsonDate(arrayValue(period, "fDateTimeProperties", 1));
        if (!link.toDelete) {
            if (!from || !to)
                refuseRideBody(QStringLiteral("okres %1 nie ma obu dat.").arg(i + 1));
            if (*to < *from)
                refuseRideBody(QStringLiteral("okres %1 kończy się przed początkiem.").arg(i + 1));
        }
        link.period.from = from.value_or(QDate());
        link.period.to = to.value_or(QDate());
        save.links.append(link);
    }
    return save;
}

} // namespace server
