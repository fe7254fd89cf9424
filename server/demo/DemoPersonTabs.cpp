/*
 * Fills the sent-message history and sets up one applicant for the demo, under the database lock
 * and inside one transaction. Every fifth resident, in id order, gets an e-mail and an SMS, and
 * every second of those a further e-mail. Residents have to exist already, and some need card rows
 * if the applicant is to have anyone to manage. A single recorded message makes later calls do
 * nothing.
 */
#include "server/demo/DemoPersonTabs.h"

#include "server/http/Server.h"
#include "server/methods/PersonTabs.h"
#include "server/store/ObjectJson.h"

namespace server {

namespace {

constexpr qint64 TabsResidentType = 60;
constexpr qint64 TabsApplicantType = 62;
constexpr qint64 TabsHourMs = 3600 * 1000;
constexpr qint64 TabsDayMs = 24 * TabsHourMs;

const QString CardReadyMail =
    QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body style=\"font-family:Arial\">"
                   "<h3>Karta mieszkańca czeka na odbiór</h3>"
                   "<p>Szanowni Państwo,</p><p>Państwa karta mieszkańca jest gotowa. Można ją odebrać w Punkcie "
                   "Obsługi Mieszkańców w godzinach <b>8:00 - 15:30</b>, od poniedziałku do piątku.</p>"
                   "<p>Prosimy zabrać dokument tożsamości.</p><p>Z poważaniem<br>Urząd Gminy Demonstracyjnej</p>"
                   "</body></html>");

} // namespace

bool seedDemoPersonTabs(Server &server)
{
    registerPersonTabs(server);
    Database &db = server.database();
    std::lock_guard guard(db.lock());
    if (toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM resident_messages"))) > 0)
        return false;
    SqlResult residents =
        db.query(QStringLiteral("SELECT id FROM persons WHERE person_type_id = ?1 ORDER BY id"), {TabsResidentType});
    if (residents.Rows.isEmpty())
        return false;
    const qint64 administrator = toInt64(db.scalar(QStringLiteral("SELECT MIN(id) FROM users")));
    const qint64 now = server.nowMs();
    Transaction together(db);
    for (qsizetype i = 0; i < residents.Rows.size(); i += 5) {
        const qint64 personId = toInt64(residents.Rows.at(i).value(0));
        // Spreads the dates over 40 to 335 days back: index 0 gives 40, index 295 gives 335, and
        // index 300 starts again at 40. The follow-up sent 20 days later therefore still lies at
        // least 20 days in the past.
        const qint64 sent = now - (40 + i % 300) * TabsDayMs;
        putSentMessage(server, personId, administrator, 1, QStringLiteral("Karta mieszkańca gotowa do odbioru"),
                       CardReadyMail, sent);
        putSentMessage(server, personId, administrator, 2, QStringLiteral("SMS"),
                       QStringLiteral("Karta mieszkańca czeka na odbiór w urzędzie gminy."), sent + TabsHourMs);
        // The index moves in fives, so an even one is a multiple of ten: residents 0, 10, 20 and
        // so on.
        if (i % 2 == 0)
            putSentMessage(server, personId, administrator, 1, QStringLiteral("Ulga wygasa za 30 dni"),
                           QStringLiteral("<p>Uprawnienie do ulgi wygasa za <b>30 dni</b>.</p>"
                                          "<p>Aby je przedłużyć, prosimy o kontakt z urzędem.</p>"),
                           sent + 20 * TabsDayMs);
    }
    if (isNull(db.scalar(QStringLiteral("SELECT id FROM persons WHERE person_type_id = ?1"), {TabsApplicantType}))) {
        ObjectArrays arrays;
        arrays.stringProperties = {QString(), QStringLiteral("Barbara"), QStringLiteral("Wnioskodawczyni")};
        arrays.integerProperties = {0, 0, 0, 0, 0, TabsApplicantType, 0, 0};
        const qint64 applicant = server.objects().save(QStringLiteral("Person.TPerson"), objectJson(0, arrays), now);
        // The applicant becomes their own parent, and up to three residents with card rows and no
        // parent yet are put under them. The lowest ids are taken, so the choice is repeatable.
        db.query(QStringLiteral("UPDATE persons SET SIParent_ID = ?1 WHERE id = ?1 OR id IN"
                                " (SELECT DISTINCT Driver_ID FROM em_card_x_passanger WHERE Driver_ID IN"
                                " (SELECT id FROM persons WHERE person_type_id = ?2 AND SIParent_ID = 0)"
                                " ORDER BY Driver_ID LIMIT 3)"),
                 {applicant, TabsResidentType});
    }
    together.commit();
    return true;
}

} // namespace server
