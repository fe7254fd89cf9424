#include "server/store/ObjectChecks.h"

#include "server/base/ServerError.h"

#include <QJsonArray>

#include <cmath>
#include <vector>

namespace server {

namespace {

struct TextField
{
    const char *name; // as the clerk knows the field
    int limit;
};

struct ClassTexts
{
    const char *classPath;
    std::vector<TextField> fields;    // by index of "fStringProperties"
    int otherLimit = ObjectTextLimit; // a text past those named
};

// A note, a description or a remark: what a clerk may type, bounded where the field has no limit of its own.
constexpr int NoteLimit = 64 * 1024;

// A company's texts by index, as its editor bounds them (a note and the PESEL bounded here).
std::vector<TextField> companyTexts()
{
    return {{"Nazwa", 1000},
            {"Nazwa skrócona", 1000},
            {"Numer identyfikacyjny", 100},
            {"Kod firmy", 20},
            {"Nazwa w kasowniku", 12},
            {"NIP", 50},
            {"REGON", 50},
            {"KRS/EDG", 50},
            {"E-mail", 100},
            {"Adres WWW", 200},
            {"Telefon 1", 20},
            {"Telefon 2", 20},
            {"Faks", 20},
            {"Nazwa banku", 150},
            {"Numer rachunku", 50},
            {"Odbiorca faktury", 100},
            {"Numer ewid.", 20},
            {"Opis zmiany", 150},
            {"Uwagi", NoteLimit},
            {"PESEL", 20}};
}

// The texts' limits of the classes that have them; a field missing here has its class's
// otherLimit, a class missing here ObjectTextLimit.
const std::vector<ClassTexts> &classTexts()
{
    static const std::vector<ClassTexts> table{
        {"Person.TPerson",
         {{"Numer w systemie kadrowym", 50},
          {"Imię", 100},
          {"Nazwisko", 100},
          {"Adres", 100},
          {"Kod pocztowy", 10},
          {"Telefon", 50},
          {"Telefon komórkowy", 50},
          {"E-mail", 100},
          {"Numer dowodu osobistego", 30},
          {"Numer paszportu", 30},
          {"PESEL", 20},
          {"Numer rachunku bankowego", 50},
          {"Wydany przez", 200},
          {"Stanowisko", 100},
          {"ColGUID", 50},
          {"Obywatelstwo", 100},
          {"Uwagi", 4000},
          {"Numer profilu", 50},
          {"Miejsce urodzenia", 100},
          {"Adres zamieszkania", 100},
          {"Kod pocztowy zamieszkania", 10},
          {"Formularz rejestracyjny", ObjectTextLimit},
          {"Identyfikator formularza", 50},
          {"NIP", 20},
          {"Numer domu/mieszkania", 30},
          {"Numer domu/mieszkania zamieszkania", 30}}},
        {"PersonDocument.TPersonDocument",
         {{"Opis", 500}, {"Numer dokumentu", 60}, {"ColGUID", 50}, {"Formularz", ObjectTextLimit}}},
        {"PersonAction.TPersonAction", {{"Opis", 30}, {"Nazwa", 500}, {"ColGUID", 50}, {"Kod firmy", 50}}},
        {"PersonReduction.TPersonReduction", {{"Opis", 500}}},
        {"EmCardXPassanger.TEmCardXPassanger",
         {{"ColGUID", 50}, {"Kod QR", 200}, {"Kod kreskowy", 200}, {"Opis wydruku", 200}}},
        {"EmCards.TEmCard", {{"Numer karty", 30}, {"Kod Corvanti", 200}}},
        {"Companies.TCompany", companyTexts(), NoteLimit},
        {"Companies.TCustomCompany", companyTexts(), NoteLimit},
        {"Address.TAddress", {{"Ulica", 100}, {"Kod pocztowy", 10}, {"Opis", NoteLimit}, {"GUID", 200}}, NoteLimit},
        {"Companies.TCompanyDocument", {{"Opis", NoteLimit}}, NoteLimit},
        {"Users.THttpUser",
         {{"E-mail", 100}, {"Opis", NoteLimit}, {"Login", 100}, {"Nazwa", 200}, {"Hasło", 200}},
         NoteLimit},
        // A user's and a group's names and logins as their editors bound them; the group's name a
        // user record carries is not stored from it.
        {"Users.TUser",
         {{"Nazwa", 50},
          {"Login", 100},
          {"Grupa", NoteLimit},
          {"Hasło", 200},
          {"E-mail", 100},
          {"Login systemowy", 100}},
         NoteLimit},
        {"Users.TUserGroup", {{"Nazwa", 50}}, NoteLimit},
        {"BasicBusses.TBasicBus",
         {{"Marka i model", 200},
          {"Numer boczny", 50},
          {"Numer rejestracyjny", 30},
          {"Opis", NoteLimit},
          {"VIN", 50},
          {"Tachograf", 100},
          {"DMC", 50},
          {"Dyspozytornia", 200}},
         NoteLimit},
        {"BasicBusses.TBusDocument", {{"Opis", NoteLimit}}, NoteLimit},
        {"BasicBusses.TBusService", {{"Opis", NoteLimit}}, NoteLimit},
        {"BusPCCityCard.TBusPCCityCard",
         {{"Kod aktywacyjny", 100},
          {"Numer seryjny", 100},
          {"Opis", NoteLimit},
          {"Adres urządzenia", 500},
          {"Oprogramowanie", 100},
          {"IMEI", 50},
          {"MAC", 50},
          {"Telefon", 50},
          {"Numer magazynowy", 100},
          {"Grupa", 200},
          {"E-mail", 100},
          {"Firma", 1000}},
         NoteLimit},
        {"BusPCGroup.TBusPCGroup", {{"Nazwa", 200}, {"Opis", NoteLimit}, {"Konfiguracja", ObjectTextLimit}}, NoteLimit},
        {"DriverStreet.TDriverStreet", {{"Nazwa ulicy", 100}, {"Miejscowość", 100}}, NoteLimit},
        {"PersonDocumentReportTemplates.TPersonDocumentReportTemplates",
         {{"Opis", 500}, {"Numer dokumentu", 500}},
         NoteLimit},
        {"ReportTypeClasses.TReportType", {{"Nazwa", 100}}, NoteLimit},
        {"ReportDefClasses.TReportDef",
         {{"Nazwa", 200}, {"Opis", NoteLimit}, {"Procedura", 128}, {"Szablon wydruku", ObjectTextLimit}},
         NoteLimit},
    };
    return table;
}

const ClassTexts *textsOf(const QString &classPath)
{
    for (const ClassTexts &texts : classTexts())
        if (classPath.compare(QLatin1String(texts.classPath), Qt::CaseInsensitive) == 0)
            return &texts;
    return nullptr;
}

[[noreturn]] void refuseObject(const QString &message)
{
    throw ServerError(400, "Bad Request", message);
}

} // namespace

bool isJsonInteger(const QJsonValue &value)
{
    const double number = value.toDouble();
    return value.isDouble() && number == std::trunc(number) && std::fabs(number) < 9.2e18;
}

void checkSavedObject(const QString &classPath, const QJsonObject &object)
{
    // Ids are integers: "5", 5.5 or 1e30 names no object and must not become a new one.
    const QJsonValue id = object.value(QLatin1String("FId"));
    if (!id.isUndefined() && !id.isNull() && !isJsonInteger(id))
        refuseObject(QStringLiteral("Niepoprawny identyfikator obiektu."));
    const ClassTexts *texts = textsOf(classPath);
    const QJsonArray strings = object.value(QLatin1String("fStringProperties")).toArray();
    for (qsizetype i = 0; i < strings.size(); ++i) {
        const bool known = texts && i < std::ssize(texts->fields);
        const int limit =
            known ? texts->fields[static_cast<size_t>(i)].limit : (texts ? texts->otherLimit : ObjectTextLimit);
        // An address goes into a message's header line, where a line break would add headers.
        if (known && QLatin1String(texts->fields[static_cast<size_t>(i)].name) == QLatin1String("E-mail") &&
            (strings.at(i).toString().contains(QLatin1Char('\r')) ||
             strings.at(i).toString().contains(QLatin1Char('\n'))))
            refuseObject(QStringLiteral("Pole E-mail nie może zawierać znaku końca wiersza."));
        if (strings.at(i).toString().size() > limit) {
            const QString name =
                known ? QString::fromUtf8(texts->fields[static_cast<size_t>(i)].name) : QStringLiteral("nr %1").arg(i);
            refuseObject(QStringLiteral("Pole %1 jest za długie (maks. %2 znaków).").arg(name).arg(limit));
        }
    }
}

} // namespace server
