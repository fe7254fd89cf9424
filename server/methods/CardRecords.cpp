/*
 * Serves cards and their assignments to residents, as object JSON through the general object calls
 * and as small tables or texts through named procedures. Registration wraps the existing
 * GetObject, SetObject and DelObject handlers: calls for the two classes named below are answered
 * here, the others go on to the wrapped handler. Saving an assignment is the longest path: inside
 * one transaction the person is checked, the card is found or stored, the assignment row is
 * written, and then the person's open assignments are searched for a card held twice. A refusal is
 * a thrown ServerError, so the commit at the end is not reached. Whether an assignment is open
 * depends on the server's current day, not on a flag.
 */
#include "server/methods/CardRecords.h"

#include "server/base/ServerError.h"
#include "server/methods/CardAssignmentBarcodes.h"
#include "server/methods/MethodHost.h"
#include "server/methods/PersonRecords.h"
#include "server/methods/Privileges.h"
#include "server/store/CardSchema.h"
#include "server/store/ObjectJson.h"
#include "server/store/PersonSchema.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace server {

namespace {

const QString CardClass = QStringLiteral("EmCards.TEmCard");
const QString AssignmentClass = QStringLiteral("EmCardXPassanger.TEmCardXPassanger");
// The mobile application's virtual cards start at 2^56; physical cards lie below.
constexpr qint64 FirstVirtualCardNumber = qint64(1) << 56;
// The card's typed arrays: 8 integers, 3 dates, 6 texts; and the indexes read here.
constexpr int CardIntegers = 8;
// checkedCard takes these sizes as minimums, which keeps the fixed indexes below within range;
// emptyCard builds arrays of exactly these lengths.
constexpr int CardDates = 3;
constexpr int CardStrings = 6;
constexpr int CardTypeIndex = 1;
constexpr int DisposalUserIndex = 3;
constexpr int RegistrationUserIndex = 4;
constexpr int BlockedUserIndex = 6;
// These index the date array, while the user indexes above belong to the integer array. The pairs
// do not share positions: blocking is date 2 with user 6, disposal is date 0 with user 3.
constexpr int DisposalDateIndex = 0;
constexpr int RegistrationDateIndex = 1;
constexpr int BlockedDateIndex = 2;
constexpr int HighestCardType = 9;
constexpr int UnrecognisedCardType = -1;

// Ends in a throw, so code after a refused check can rely on the condition having held.
[[noreturn]] void refuseCard(const QString &message)
{
    throw ServerError(400, "Bad Request", message);
}

// Either privilege is enough. The overload below applies the same rule to procedure calls, which
// carry their caller in a different type; the two have to change together.
bool seesCards(const MethodCall &call)
{
    return callerHolds(call, CardsTag) || callerHolds(call, ResidentsTag);
}

bool seesCards(const ProcCall &call)
{
    return callerHolds(call, CardsTag) || callerHolds(call, ResidentsTag);
}

QString jsonText(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// A missing key, or a value that is not an array, gives an empty array. Reading an empty array
// with at() gives an undefined value, which then converts to 0, false or an empty text, so callers
// may read index 0 without a size check.
QJsonArray arrayAt(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toArray();
}

// The card of that number and type; 0 when there is none.
qint64 cardIdOf(Database &db, const QString &number, qint64 type)
{
    // The number is compared as text, so callers trim it first. Should several rows match, the
    // lowest ID wins, which keeps the answer stable.
    return toInt64(
        db.scalar(QStringLiteral("SELECT ID FROM em_cards WHERE CardNumber = ?1 AND CardType = ?2 ORDER BY ID LIMIT 1"),
                  {number, type}));
}

// Printing the parsed number back must give the same text, so each number has one spelling: "0123"
// parses to 123 but prints as "123" and is refused, as are "+5", "0" and anything too large for 64
// bits.
bool isCardNumber(const QString &text)
{
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    return ok && number > 0 && text == QString::number(number);
}

// The assignment open on `today` that gives the card to someone: (assignment id, person).
std::optional<std::pair<qint64, qint64>> holderOf(Database &db, qint64 cardId, const QString &today)
{
    // The condition put in for %1 refers to `today` as ?2, so the order of the bound values
    // matters. If several assignments are open, the newest row is taken as the holder.
    const SqlResult rows = db.query(QStringLiteral("SELECT ID, Driver_ID FROM em_card_x_passanger"
                                                   " WHERE EmCard_ID = ?1 AND %1 ORDER BY ID DESC LIMIT 1")
                                        .arg(openAssignment(QStringLiteral("em_card_x_passanger"), 2)),
                                    {cardId, today});
    if (rows.Rows.isEmpty())
        return std::nullopt;
    return std::make_pair(toInt64(rows.Rows.first().value(0)), toInt64(rows.Rows.first().value(1)));
}

// ---------------------------------------------------------------------------------------------
// the card

// Who blocked or disposed of a card is recorded here, not taken from the client: the caller who
// sets the date (on a card that had none), the user stored with a date that stays, none once the
// date is cleared.
void signDate(Database &db, qint64 id, const char *dateColumn, const char *userColumn, const QJsonArray &dates,
              int dateIndex, QJsonArray &integers, int userIndex, qint64 caller)
{
    // No date means nobody to name: whatever user the client sent is overwritten with 0.
    if (isNull(isoDateValue(dates.at(dateIndex)))) {
        integers[userIndex] = 0;
        return;
    }
    // A new card has no row to compare with, so the empty result leads to the caller being
    // recorded. The column names are put into the text because SQL cannot bind identifiers; they
    // come from the constants in checkedCard.
    const SqlResult stored = id > 0 ? db.query(QStringLiteral("SELECT %1, %2 FROM em_cards WHERE ID = ?1")
                                                   .arg(QLatin1String(dateColumn), QLatin1String(userColumn)),
                                               {id})
                                    : SqlResult();
    // Only the presence of a stored date counts, not its value. If user 4 blocked the card and
    // user 9 later moves the blocking date, user 4 stays recorded; if the date was cleared and
    // saved in between, user 9 is recorded.
    const bool kept = !stored.Rows.isEmpty() && !isNull(stored.Rows.first().value(0));
    integers[userIndex] = kept ? toInt64(stored.Rows.first().value(1)) : caller;
}

// The card's object JSON checked and completed as the server keeps it; the id it names must exist.
QJsonObject checkedCard(const MethodCall &call, QJsonObject card)
{
    Database &db = call.server.database();
    const qint64 id = card.value(QLatin1String("FId")).toInteger();
    // These are copies: changes to them reach the card only through the inserts further down.
    QJsonArray integers = arrayAt(card, "fIntegerProperties");
    QJsonArray dates = arrayAt(card, "fDateTimeProperties");
    const QJsonArray strings = arrayAt(card, "fStringProperties");
    // Must come before any use of the fixed indexes; longer arrays are accepted.
    if (integers.size() < CardIntegers || dates.size() < CardDates || strings.size() < CardStrings)
        refuseCard(QStringLiteral("Niepoprawny obiekt karty."));
    const QString number = strings.at(0).toString().trimmed();
    // A type that is not a whole number is read as 10, one above the highest, so the range check
    // below refuses it instead of taking it for type 0.
    const qint64 type = integers.at(CardTypeIndex).toInteger(HighestCardType + 1);
    if (!isCardNumber(number))
        refuseCard(QStringLiteral("Niepoprawny numer karty: \"%1\".").arg(number));
    // -1 is a card the reader did not recognise: registered like any other.
    if (type < UnrecognisedCardType || type > HighestCardType)
        refuseCard(QStringLiteral("Nieznany typ karty: %1.").arg(type));
    if (id > 0)
        refuseUnknownId(!isNull(db.scalar(QStringLiteral("SELECT ID FROM em_cards WHERE ID = ?1"), {id})), id);
    // A number is unique within its type, so the same number under another type is allowed. Saving
    // card 7 under its own number finds 7 again and passes; a new card finding 7 is refused.
    const qint64 same = cardIdOf(db, number, type);
    if (same != 0 && same != id)
        refuseCard(QStringLiteral("Karta o numerze %1 (typ %2) jest już zarejestrowana.").arg(number).arg(type));
    if (id <= 0) {
        // A new card is registered now by the caller, unless it says otherwise.
        if (integers.at(RegistrationUserIndex).toInteger() <= 0)
            integers[RegistrationUserIndex] = call.session.userId;
        if (isNull(isoDateValue(dates.at(RegistrationDateIndex))))
            dates[RegistrationDateIndex] = call.server.nowMs();
        // Dates are altered only for a new card, so they are written back only in this branch.
        card.insert(QStringLiteral("fDateTimeProperties"), dates);
    }
    // Both calls change `integers`, so they have to run before the array is put back into the
    // card.
    signDate(db, id, "BlockedDate", "BlockedUser_ID", dates, BlockedDateIndex, integers, BlockedUserIndex,
             call.session.userId);
    signDate(db, id, "DisposalDate", "DisposalUser_ID", dates, DisposalDateIndex, integers, DisposalUserIndex,
             call.session.userId);
    card.insert(QStringLiteral("fIntegerProperties"), integers);
    // The number is stored as it was checked: " 123 " and "123" are one card.
    QJsonArray storedStrings = strings;
    storedStrings[0] = number;
    card.insert(QStringLiteral("fStringProperties"), storedStrings);
    // Whatever the client sent, the card is not saved as marked for deletion; it leaves use
    // through its disposal date.
    card.insert(QStringLiteral("fToDelete"), false);
    return card;
}

// The duplicate check in checkedCard and the write share one transaction, and a refusal leaves
// before the commit. The returned id is the one the card is stored under, also for a new card.
qint64 saveCard(const MethodCall &call, const QJsonObject &card)
{
    Database &db = call.server.database();
    Transaction together(db);
    const qint64 id = saveCardRecord(db, checkedCard(call, card), call.server.nowMs());
    together.commit();
    return id;
}

// A card is disposed of, never removed: now, by the caller, unless it was already.
bool disposeCard(const MethodCall &call, qint64 id)
{
    // False means there is no such card. An already disposed card also gives true, but the
    // UPDATE's condition skips it, so the first disposal's date and user stay as they were.
    Database &db = call.server.database();
    if (isNull(db.scalar(QStringLiteral("SELECT ID FROM em_cards WHERE ID = ?1"), {id})))
        return false;
    db.query(QStringLiteral("UPDATE em_cards SET DisposalDate = ?2, DisposalUser_ID = ?3, MODIFIED = ?2"
                            " WHERE ID = ?1 AND DisposalDate IS NULL"),
             {id, isoDateValue(QJsonValue(call.server.nowMs())), call.session.userId});
    return true;
}

// The object JSON of no card: the card's arrays, empty.
QJsonObject emptyCard()
{
    // Stands in for the card in an assignment that has none, so a reader finds arrays of the usual
    // lengths rather than a gap.
    ObjectArrays arrays;
    for (int i = 0; i < CardIntegers; ++i)
        arrays.integerProperties.append(0);
    for (int i = 0; i < CardDates; ++i)
        arrays.dateTimeProperties.append(dateMsValue(SqlValue()));
    for (int i = 0; i < CardStrings; ++i)
        arrays.stringProperties.append(QString());
    QJsonObject card = objectJson(0, arrays);
    card.insert(QStringLiteral("fDatabaseItemProperties"), QJsonArray());
    return card;
}

// ---------------------------------------------------------------------------------------------
// the assignment

std::optional<QJsonObject> readAssignment(Database &db, qint64 id)
{
    std::optional<QJsonObject> assignment = readCardAssignmentRecord(db, id);
    if (!assignment)
        return std::nullopt;
    // The assignment's first integer is its card id. With no id, or an id whose card cannot be
    // read, the empty card is put in, so the item list has exactly one entry either way.
    const qint64 cardId = arrayAt(*assignment, "fIntegerProperties").at(0).toInteger();
    const std::optional<QJsonObject> card = cardId > 0 ? readCardRecord(db, cardId) : std::nullopt;
    assignment->insert(QStringLiteral("fDatabaseItemProperties"), QJsonArray{card.value_or(emptyCard())});
    return assignment;
}

// Pairs the tag the client gave an object with the id it was stored under. For an assignment,
// `items` holds the same kind of tree for its card.
QJsonObject idTree(const QJsonObject &item, qint64 id, const QJsonArray &items = {})
{
    return QJsonObject{{QStringLiteral("Tag"), item.value(QLatin1String("fTag")).toInteger()},
                       {QStringLiteral("id"), id},
                       {QStringLiteral("Items"), items},
                       {QStringLiteral("Lists"), QJsonArray()}};
}

// An assignment that records the card's return dated today or earlier is history: whoever holds
// the card now does not stop it.
bool returnedByToday(const MethodCall &call, const QJsonObject &assignment)
{
    constexpr int ReturnDateIndex = 1;
    // Both sides are cut to the ten characters of an ISO day, for which text order is date order.
    // A return dated the 10th counts as returned on the 10th, while one dated the 11th does not
    // yet; this is the exact opposite of openAssignment.
    const SqlValue returned = isoDateValue(arrayAt(assignment, "fDateTimeProperties").at(ReturnDateIndex));
    if (isNull(returned))
        return false;
    return toText(returned).left(10) <= assignmentDay(call.server.nowMs());
}

// The card's number and type, and whether it is blocked or disposed of: what only the card desk
// may change.
bool sameCardState(const QJsonObject &sent, const QJsonObject &stored)
{
    const QJsonArray sentIntegers = arrayAt(sent, "fIntegerProperties");
    const QJsonArray storedIntegers = arrayAt(stored, "fIntegerProperties");
    const QJsonArray sentDates = arrayAt(sent, "fDateTimeProperties");
    const QJsonArray storedDates = arrayAt(stored, "fDateTimeProperties");
    // Compares only whether a date is set. A blocking date that was merely moved passes, which
    // changes nothing, because storeAssignedCard does not write the card after this check.
    const auto dated = [](const QJsonArray &dates, int index) { return !isNull(isoDateValue(dates.at(index))); };
    return arrayAt(sent, "fStringProperties").at(0).toString().trimmed() ==
               arrayAt(stored, "fStringProperties").at(0).toString().trimmed() &&
           sentIntegers.at(CardTypeIndex).toInteger(-1) == storedIntegers.at(CardTypeIndex).toInteger(-1) &&
           dated(sentDates, BlockedDateIndex) == dated(storedDates, BlockedDateIndex) &&
           dated(sentDates, DisposalDateIndex) == dated(storedDates, DisposalDateIndex);
}

// Saves the assignment with its card; the id tree of what was saved, nullopt for an assignment
// marked deleted (nothing is saved).
std::optional<QJsonObject> saveAssignment(const MethodCall &call, const QJsonObject &assignment)
{
    // Checked before anything is read or written. The two callers turn the empty result into their
    // own answers: -1 from SetObject, "{}" from SetEmCardXPassanger.
    if (assignment.value(QLatin1String("fToDelete")).toBool())
        return std::nullopt;
    Database &db = call.server.database();
    const qint64 id = assignment.value(QLatin1String("FId")).toInteger();
    const qint64 personId = arrayAt(assignment, "fInt64Properties").at(0).toInteger();
    Transaction together(db);
    if (personId <= 0 || isNull(db.scalar(QStringLiteral("SELECT id FROM persons WHERE id = ?1"), {personId})))
        refuseCard(QStringLiteral("Nie ma osoby o identyfikatorze %1.").arg(personId));
    // The row has to belong to the person sent with it, so an existing assignment cannot be moved
    // to somebody else by sending its id with another person.
    if (id > 0)
        refuseUnknownId(!isNull(db.scalar(QStringLiteral("SELECT ID FROM em_card_x_passanger WHERE ID = ?1 AND"
                                                         " Driver_ID = ?2"),
                                          {id, personId})),
                        id);
    // The card goes first because the assignment row stores its id, which a new card gets only
    // when it is saved.
    const AssignedCard card = storeAssignedCard(call, assignment, personId);
    const qint64 saved = saveCardAssignmentRecord(db, assignment, personId, card.id, call.server.nowMs());
    // Has to follow the save, since it counts the stored rows, this one included, and has to
    // precede the commit, so that a clash still stops the whole save.
    refuseCardsHeldTwice(db, personId, call.server.nowMs());
    giveAutoBarcodes(db, personId, call.server.nowMs());
    together.commit();
    return idTree(assignment, saved, card.items);
}

// ---------------------------------------------------------------------------------------------
// the procedures

ProcResult freeCardHolder(const ProcCall &call, qint64 nowMs)
{
    // The answer is one row. `id` is the card's id when it can be handed out, 0 when no such card
    // is stored, -1 when another person holds it, -2 when it is disposed of and -3 when the asking
    // person already holds it. `DriverId` names the person concerned, or is 0.
    const QString number = call.params.text(QStringLiteral("CardNumber")).trimmed();
    const qint64 type = call.params.integer(QStringLiteral("CardType"));
    const qint64 asking = call.params.integer(QStringLiteral("DriverId"));
    qint64 id = 0;
    qint64 driverId = 0;
    if (const qint64 cardId = cardIdOf(call.db, number, type); cardId > 0) {
        const auto holder = holderOf(call.db, cardId, assignmentDay(nowMs));
        // Disposal is tested before the holder, so a disposed card gives -2 even while somebody
        // still holds it. The person reported is then the one on the newest assignment, returned
        // or not.
        if (!isNull(call.db.scalar(QStringLiteral("SELECT DisposalDate FROM em_cards WHERE ID = ?1"), {cardId}))) {
            id = -2;
            driverId = toInt64(call.db.scalar(
                QStringLiteral("SELECT Driver_ID FROM em_card_x_passanger WHERE EmCard_ID = ?1 ORDER BY ID DESC"
                               " LIMIT 1"),
                {cardId}));
        } else if (holder) {
            id = holder->second == asking ? -3 : -1;
            driverId = holder->second;
        } else {
            id = cardId;
        }
    }
    ResultTable table;
    table.columns = {{QStringLiteral("id"), FieldKind::Integer}, {QStringLiteral("DriverId"), FieldKind::Integer}};
    table.rows.append(SqlRow{id, driverId});
    return table;
}

ProcResult newVirtualCardNumber(const ProcCall &call)
{
    // Reading the last number and storing the next one belong in one transaction, or two draws
    // could get the same number.
    Transaction together(call.db);
    const SqlValue last = call.db.scalar(QStringLiteral("SELECT last_number FROM card_number_generator WHERE id = 1"));
    // The first draw gives 2^56, and a stored value below that is lifted to it, which keeps
    // virtual numbers out of the physical range.
    qint64 next = isNull(last) ? FirstVirtualCardNumber : qMax(toInt64(last) + 1, FirstVirtualCardNumber);
    // Skips numbers already on a card of any type. With the generator at 2^56+4 and a card stored
    // as 2^56+5, the draw gives 2^56+6.
    while (!isNull(
        call.db.scalar(QStringLiteral("SELECT 1 FROM em_cards WHERE CardNumber = ?1"), {QString::number(next)})))
        ++next;
    call.db.query(QStringLiteral("INSERT OR REPLACE INTO card_number_generator (id, last_number) VALUES (1, ?1)"),
                  {next});
    // One row is kept, so only the latest draw can be undone. `last` is stored as it was read,
    // null included, because it is what the generator goes back to.
    call.db.query(QStringLiteral("INSERT OR REPLACE INTO card_number_last_draw (id, number, previous, user_id)"
                                 " VALUES (1, ?1, ?2, ?3)"),
                  {next, last, call.userId});
    together.commit();
    return QString::number(next);
}

// Gives the generator back the number its caller drew last, when nobody drew one since and no
// stored card carries it: "1" when it was given back, else "0" (the number stays used).
ProcResult returnedVirtualCardNumber(const ProcCall &call)
{
    const QString number = call.params.text(QStringLiteral("CardNumber")).trimmed();
    bool ok = false;
    const qint64 value = number.toLongLong(&ok);
    // Text that is no number, or a number from the physical range, cannot have come from the
    // generator.
    if (!ok || value < FirstVirtualCardNumber)
        return QStringLiteral("0");
    Transaction together(call.db);
    // The row is found only if this number was the latest draw, the same user drew it and the
    // generator still stands at it. Otherwise stepping back could hand out a number twice.
    const SqlResult draw = call.db.query(
        QStringLiteral("SELECT d.previous FROM card_number_last_draw d JOIN card_number_generator g ON g.id = 1"
                       " WHERE d.id = 1 AND d.number = ?1 AND d.user_id = ?2 AND g.last_number = ?1"),
        {value, call.userId});
    if (draw.Rows.isEmpty() ||
        !isNull(call.db.scalar(QStringLiteral("SELECT 1 FROM em_cards WHERE CardNumber = ?1"), {number})))
        return QStringLiteral("0");
    // The generator returns to its value before the draw, not to the number less one: if the draw
    // went from 2^56+4 to 2^56+6 over a used number, it goes back to 2^56+4. Null means there was
    // no generator row, so the row is deleted and the next draw starts from the beginning.
    const SqlValue previous = draw.Rows.first().first();
    if (isNull(previous))
        call.db.query(QStringLiteral("DELETE FROM card_number_generator WHERE id = 1"));
    else
        call.db.query(QStringLiteral("UPDATE card_number_generator SET last_number = ?1 WHERE id = 1"), {previous});
    // Forgetting the draw makes a second return of the same number answer "0".
    call.db.query(QStringLiteral("DELETE FROM card_number_last_draw WHERE id = 1"));
    together.commit();
    return QStringLiteral("1");
}

ProcResult cardByNumberAndType(const ProcCall &call)
{
    // Gives the card's id as text, "0" when there is none. Disposed cards are found too, unlike in
    // freeCardHolder, which reports them as -2.
    return QString::number(cardIdOf(call.db, call.params.text(QStringLiteral("CardNumber")).trimmed(),
                                    call.params.integer(QStringLiteral("CardType"))));
}

ProcResult cardPrograms(const ProcCall &call)
{
    // The field descriptions are listed in the order of the selected columns; a column added to
    // one has to be added to the other.
    return tableFromSql(call.db,
                        QStringLiteral("SELECT ID, Name, Description, ReadOnly, Created, Modified FROM em_card_programs"
                                       " ORDER BY ID"),
                        {},
                        {{QStringLiteral("ID"), FieldKind::Integer},
                         {QStringLiteral("Name"), FieldKind::String, 100},
                         {QStringLiteral("Description"), FieldKind::String, 500},
                         {QStringLiteral("ReadOnly"), FieldKind::Boolean},
                         {QStringLiteral("Created"), FieldKind::DateTime},
                         {QStringLiteral("Modified"), FieldKind::DateTime}});
}

} // namespace

// Settles which card the assignment gets and returns its id with the item for the id tree. It
// opens no transaction of its own; saveAssignment calls it within one. A card sent without a
// number is resolved by the id in the assignment, a stored card is only linked for callers without
// the cards privilege, and in the remaining cases the card is checked and saved.
AssignedCard storeAssignedCard(const MethodCall &call, const QJsonObject &assignment, qint64 personId)
{
    Database &db = call.server.database();
    const qint64 id = assignment.value(QLatin1String("FId")).toInteger();
    // The card this assignment has in the database, 0 for a new assignment. It tells keeping a
    // card apart from handing one out.
    const qint64 heldCard =
        id > 0 ? toInt64(db.scalar(QStringLiteral("SELECT EmCard_ID FROM em_card_x_passanger WHERE ID = ?1"), {id}))
               : 0;
    QJsonObject card = arrayAt(assignment, "fDatabaseItemProperties").at(0).toObject();
    QString number = arrayAt(card, "fStringProperties").at(0).toString().trimmed();
    if (number.isEmpty()) {
        // No card with it: the assignment keeps the stored card it names, and naming another one
        // assigns that card, checked as one sent whole.
        const qint64 named = arrayAt(assignment, "fIntegerProperties").at(0).toInteger();
        const std::optional<QJsonObject> stored = named > 0 ? readCardRecord(db, named) : std::nullopt;
        // No card at all is allowed: the assignment is saved with card id 0. The empty object
        // keeps one entry in the item list, as when a card was sent.
        if (!stored)
            return {0, QJsonArray{QJsonObject()}};
        // Nothing changes hands, so the holder and disposal checks are skipped and the card is not
        // rewritten.
        if (named == heldCard)
            return {named, QJsonArray{QJsonObject()}};
        card = *stored;
        number = arrayAt(card, "fStringProperties").at(0).toString().trimmed();
    }
    // A client may send just number and type. If they match a stored card, that card is used
    // instead of being registered again; if not, the id stays 0 and the card is saved as new.
    if (card.value(QLatin1String("FId")).toInteger() <= 0)
        card.insert(QStringLiteral("FId"),
                    cardIdOf(db, number, arrayAt(card, "fIntegerProperties").at(CardTypeIndex).toInteger()));
    const qint64 storedCard = card.value(QLatin1String("FId")).toInteger();
    // The person's own open assignment is no obstacle here; a second one for the same card is
    // caught after the save by refuseCardsHeldTwice. An assignment returned by today skips the
    // check, so an old one can still be corrected after the card went to somebody else.
    if (const auto holder = storedCard > 0 && !returnedByToday(call, assignment)
                                ? holderOf(db, storedCard, assignmentDay(call.server.nowMs()))
                                : std::nullopt;
        holder && holder->second != personId)
        refuseCard(QStringLiteral("Karta jest już przypisana do innej osoby."));
    // A disposed card is not handed out again; an assignment that already holds it keeps it.
    if (storedCard > 0 && storedCard != heldCard &&
        !isNull(db.scalar(QStringLiteral("SELECT DisposalDate FROM em_cards WHERE ID = ?1"), {storedCard})))
        refuseCard(QStringLiteral("Karta o numerze %1 jest zlikwidowana.").arg(number));
    if (storedCard > 0 && !callerHolds(call, CardsTag)) {
        // The resident desk hands out a stored card as it is; changing it is the card desk's.
        const std::optional<QJsonObject> stored = readCardRecord(db, storedCard);
        refuseUnknownId(stored.has_value(), storedCard);
        // The id comes from the client, so this also stops a known id sent with another card's
        // number or type.
        if (!sameCardState(card, *stored))
            throw ServerError(403, "Forbidden",
                              QStringLiteral("Zmiana numeru, typu, blokady lub likwidacji karty wymaga uprawnienia"
                                             " \"Wykaz kart\"."));
        // Returns without saving the card, so any other difference in what was sent is dropped.
        return {storedCard, QJsonArray{idTree(card, storedCard)}};
    }
    // Reached with the cards privilege, and by any caller when the card is not stored yet:
    // registering a new card along with its assignment does not need that privilege.
    const qint64 cardId = saveCardRecord(db, checkedCard(call, card), call.server.nowMs());
    return {cardId, QJsonArray{idTree(card, cardId)}};
}

// The day as yyyy-MM-dd, the form in which openAssignment and returnedByToday compare days as
// text.
QString assignmentDay(qint64 nowMs)
{
    return toText(isoDateValue(QJsonValue(nowMs))).left(10);
}

// A return date in the future leaves the assignment open: on the 10th, one dated the 11th is open
// and one dated the 10th is closed. `dayParameter` is the number of the bound value holding the
// day, so 2 gives "?2". `alias` becomes part of the SQL and has to be a table name or alias of the
// query.
QString openAssignment(const QString &alias, int dayParameter)
{
    return QStringLiteral("(%1.ReturnDate IS NULL OR substr(%1.ReturnDate, 1, 10) > ?%2)").arg(alias).arg(dayParameter);
}

void refuseCardsHeldTwice(Database &db, qint64 personId, qint64 nowMs)
{
    // Each open assignment x of the person is joined to all open assignments o of the same card,
    // itself included, so a count of 1 is normal. If person 5 has rows 10 and 11 for one card, row
    // 10 counts 2 with a sum of 0; if row 11 is person 8's, the sum is 1. Assignments without a
    // card are left out, as they would all match each other.
    const SqlResult doubled =
        db.query(QStringLiteral("SELECT c.CardNumber, COUNT(*), SUM(o.Driver_ID <> ?1) FROM em_card_x_passanger x"
                                " JOIN em_card_x_passanger o ON o.EmCard_ID = x.EmCard_ID AND %1"
                                " LEFT JOIN em_cards c ON c.ID = x.EmCard_ID"
                                " WHERE x.Driver_ID = ?1 AND %2 AND x.EmCard_ID > 0"
                                " GROUP BY x.ID HAVING COUNT(*) > 1 LIMIT 1")
                     .arg(openAssignment(QStringLiteral("o"), 2), openAssignment(QStringLiteral("x"), 2)),
                 {personId, assignmentDay(nowMs)});
    if (doubled.Rows.isEmpty())
        return;
    const QString number = toText(doubled.Rows.first().value(0));
    // The sum counts the rows of other people, which decides between the two messages.
    if (toInt64(doubled.Rows.first().value(2)) > 0)
        refuseCard(QStringLiteral("Karta jest już przypisana do innej osoby."));
    refuseCard(QStringLiteral("Karta o numerze %1 jest już przypisana tej osobie i nie została zwrócona.").arg(number));
}

void registerCardRecords(MethodHost &server)
{
    // A second call must do nothing: the handlers below would otherwise wrap themselves again. The
    // procedure registered near the end serves as the sign that this has run.
    if (server.procedures().handler(QStringLiteral("SLS_EmCardFreeGetId")))
        return;
    // The tables have to exist before the UPDATE that follows. That statement leaves a padded
    // number alone when its trimmed form is already stored for the same type, as trimming it would
    // make two cards with one number.
    createCardSchema(server.database());
    // Card numbers stored with blanks around them before they were stored as checked.
    server.database().query(
        QStringLiteral("UPDATE em_cards SET CardNumber = trim(CardNumber) WHERE CardNumber <> trim(CardNumber)"
                       " AND NOT EXISTS (SELECT 1 FROM em_cards o WHERE o.CardNumber = trim(em_cards.CardNumber)"
                       " AND o.CardType = em_cards.CardType)"));

    // Reading a card is open to both desks; the privilege table lets the call through to here.
    const AccessRule readAccess = server.methodAccess("GET", QStringLiteral("GetObject"));
    // Only the card class gets the wider rule. Assignments and other classes keep the earlier one,
    // and where no earlier rule was set the call is let through.
    server.setMethodAccess("GET", QStringLiteral("GetObject"), [readAccess](const MethodCall &call) {
        if (isClassCall(call, CardClass))
            return seesCards(call);
        return !readAccess || readAccess(call);
    });
    // Taken before the new handler is registered under the same name, so calls for other classes
    // still reach it. The same order is needed for SetObject and DelObject.
    const MethodHandler getObject = server.method("GET", QStringLiteral("GetObject"));
    server.addMethod("GET", QStringLiteral("GetObject"), [getObject](const MethodCall &call) {
        // Text that is not a number gives id 0. An object that is not found is answered with an
        // empty text, not an error.
        const qint64 id = call.args.value(1).trimmed().toLongLong();
        Database &db = call.server.database();
        if (isClassCall(call, CardClass)) {
            const std::optional<QJsonObject> card = readCardRecord(db, id);
            return resultReply(card ? jsonText(*card) : QString());
        }
        if (isClassCall(call, AssignmentClass)) {
            const std::optional<QJsonObject> assignment = readAssignment(db, id);
            return resultReply(assignment ? jsonText(*assignment) : QString());
        }
        return getObject(call);
    });

    const MethodHandler setObject = server.method("POST", QStringLiteral("SetObject"));
    server.addMethod("POST", QStringLiteral("SetObject"), [setObject](const MethodCall &call) {
        if (isClassCall(call, CardClass))
            return resultReply(saveCard(call, call.bodyObject()));
        if (isClassCall(call, AssignmentClass)) {
            const std::optional<QJsonObject> tree = saveAssignment(call, call.bodyObject());
            // Only the assignment's id is returned here; SetEmCardXPassanger runs the same save
            // and returns the whole tree, with the card's id in it.
            return resultReply(tree ? tree->value(QLatin1String("id")).toInteger() : qint64(-1));
        }
        return setObject(call);
    });

    const MethodHandler delObject = server.method("GET", QStringLiteral("DelObject"));
    server.addMethod("GET", QStringLiteral("DelObject"), [delObject](const MethodCall &call) {
        const qint64 id = call.args.value(1).trimmed().toLongLong();
        // Deleting means different things for the two classes: a card stays stored and is marked
        // disposed, while an assignment's row is really removed, and the answer is then whether
        // there was one.
        if (isClassCall(call, CardClass))
            return resultReply(disposeCard(call, id));
        if (isClassCall(call, AssignmentClass)) {
            Database &db = call.server.database();
            return resultReply(db.change(QStringLiteral("DELETE FROM em_card_x_passanger WHERE ID = ?1"), {id}) > 0);
        }
        return delObject(call);
    });

    server.addMethod("POST", QStringLiteral("SetEmCardXPassanger"), [](const MethodCall &call) {
        const std::optional<QJsonObject> tree = saveAssignment(call, call.bodyObject());
        return resultReply(tree ? jsonText(*tree) : QStringLiteral("{}"));
    });

    ProcedureRegistry &procedures = server.procedures();
    const ProcAccess cardDesks = [](const ProcCall &call) { return seesCards(call); };
    // The server is captured by reference for its clock, so it has to outlive the registered
    // procedure.
    procedures.add(
        QStringLiteral("SLS_EmCardFreeGetId"),
        [&server](const ProcCall &call) { return freeCardHolder(call, server.nowMs()); }, cardDesks);
    procedures.add(QStringLiteral("EmCard_MobileApp_GenerateMifareNumber"), newVirtualCardNumber, cardDesks);
    procedures.add(QStringLiteral("EmCard_MobileApp_ReturnMifareNumber"), returnedVirtualCardNumber, cardDesks);
    procedures.add(QStringLiteral("IsEmCardByNumberAndType"), cardByNumberAndType, cardDesks);
    procedures.add(QStringLiteral("SLS_EMCardProgram_GETALL"), cardPrograms, cardDesks);
}

void putCardProgram(MethodHost &server, qint64 id, const QString &name, const QString &description)
{
    // One timestamp fills both columns on insert. For an existing ID only name, description and
    // Modified are replaced, so Created and ReadOnly keep their values.
    const SqlValue now = isoDateValue(QJsonValue(server.nowMs()));
    server.database().query(
        QStringLiteral("INSERT INTO em_card_programs (ID, Name, Description, Created, Modified)"
                       " VALUES (?1, ?2, ?3, ?4, ?4) ON CONFLICT (ID) DO UPDATE SET Name = ?2, Description = ?3,"
                       " Modified = ?4"),
        {id, name, description, now});
}

} // namespace server
