/*
 * Serves the card list, the free cards and the pick-up places as stored procedures, and the counts
 * of the two card lists as POST methods. Both card lists are paged-list definitions over the same
 * join of card, current assignment and resident. A small reader turns the call's parameters into a
 * paged-list request, which then runs against the definition. The counts reuse the definitions and
 * readers of the rows and differ in the countOnly flag, so a count and its list select cards by
 * the same conditions.
 */
#include "server/methods/CardList.h"

#include "server/methods/MethodHost.h"
#include "server/methods/Privileges.h"
#include "server/store/CardListSchema.h"
#include "server/store/PersonSchema.h"

#include <QJsonArray>

#include <iterator>

namespace server {

namespace {

const QString ViewProcedure = QStringLiteral("SLS_viewEmCardSelectAllOrderByCardNumber");
const QString FreeProcedure = QStringLiteral("SLS_EmCard_Free");
const QString PickUpProcedure = QStringLiteral("SLS_EmCardXPassanger_CompanyAddress");
// The address type of a card pick-up place.
constexpr int PickUpAddressType = 20;

// Each card with its current assignment and that assignment's resident.
const QString CardRows =
    QStringLiteral("em_cards c LEFT JOIN em_card_x_passanger em ON em.ID = (SELECT MAX(x.ID) FROM em_card_x_passanger x"
                   " WHERE x.EmCard_ID = c.ID AND x.ReturnDate IS NULL)"
                   " LEFT JOIN persons p ON p.id = em.Driver_ID");

// Builds an SQL CASE that turns the stored type into its label by position in the array: index 0
// gives "WHEN 0 THEN 'bez numeru UID'", index 4 gives 'MIFARE Plus 2k UID(4 bajty)'. The order of
// the names is therefore part of the stored data's meaning, and a new type goes at the end. NULL
// or a number above 9 matches no branch and falls to the ELSE text.
QString typeName()
{
    static const char *const Names[] = {"bez numeru UID",
                                        "UNIQUE UID(4 bajty)",
                                        "MIFARE Classic 1k UID(4 bajty)",
                                        "MIFARE Classic 4k UID(4 bajty)",
                                        "MIFARE Plus 2k UID(4 bajty)",
                                        "MIFARE Plus 2k UID(7 bajty)",
                                        "MIFARE Plus 4k UID(4 bajty)",
                                        "MIFARE Plus 4k UID(7 bajty)",
                                        "MIFARE Classic 1k UID(7 bajty)",
                                        "MIFARE Classic 4k UID(7 bajty)"};
    QString sql = QStringLiteral("CASE c.CardType");
    // The labels are put between the SQL quotes as they stand, so a label must not contain an
    // apostrophe.
    for (int i = 0; i < int(std::size(Names)); ++i)
        sql += QStringLiteral(" WHEN %1 THEN '%2'").arg(i).arg(QLatin1String(Names[i]));
    return sql + QStringLiteral(" ELSE 'nieznany typ karty' END");
}

// A stored date-time as a data-set cell ("yyyy-MM-dd HH:mm:ss").
QString dateCell(const char *column)
{
    // A NULL date stays NULL through REPLACE, so an unset date remains an empty cell.
    // '2031-05-01T08:30:00' becomes '2031-05-01 08:30:00'; nothing is cut off or converted.
    return QStringLiteral("REPLACE(%1, 'T', ' ')").arg(QLatin1String(column));
}

// These flags refer to the alias c, so they work only in a statement that names em_cards so, as
// CardRows does. Active is also the base of freeCondition, which keeps the list's IsActive column
// and the choice of free cards in agreement.
const QString Disposed = QStringLiteral("(CASE WHEN c.DisposalDate IS NULL THEN 0 ELSE 1 END)");
const QString Blocked = QStringLiteral("(CASE WHEN c.BlockedDate IS NULL THEN 0 ELSE 1 END)");
const QString Active = QStringLiteral("(CASE WHEN c.DisposalDate IS NULL AND c.BlockedDate IS NULL THEN 1 ELSE 0 END)");

// Shared by both lists, and its name is what keyed() looks up, so the column and its numeric key
// cannot drift apart.
const ListColumn CardNumberColumn{QStringLiteral("CardNumber"), QStringLiteral("c.CardNumber"), FieldKind::String, 30};

// The card number compares and sorts as a number (CardListSchema.h).
ListColumns keyed(ListColumns columns)
{
    // The cell still shows the text of c.CardNumber; the separate key column does the ordering.
    // Compared as text, "10" would come before "9".
    columns.setNumericKey(CardNumberColumn.name, QStringLiteral("c.CardNumberKey"));
    return columns;
}

// Each entry pairs the name a client sees and filters by with the SQL expression behind it. The
// closing "em" is the qualifier a filter may write before a column, so it must stay the alias
// CardRows gives the assignment.
ListColumns viewColumns()
{
    return keyed(ListColumns(
        {
            {QStringLiteral("ID"), QStringLiteral("c.ID"), FieldKind::Integer},
            CardNumberColumn,
            {QStringLiteral("CardType"), QStringLiteral("c.CardType"), FieldKind::Integer},
            {QStringLiteral("CardTypeName"), typeName(), FieldKind::String, 50},
            {QStringLiteral("Capacity"), QStringLiteral("c.Capacity"), FieldKind::Integer},
            {QStringLiteral("RegistrationDate"), dateCell("c.RegistrationDate"), FieldKind::DateTime},
            {QStringLiteral("DisposalDate"), dateCell("c.DisposalDate"), FieldKind::DateTime},
            {QStringLiteral("BlockedDate"), dateCell("c.BlockedDate"), FieldKind::DateTime},
            {QStringLiteral("Company_ID"), QStringLiteral("c.Company_ID"), FieldKind::Integer},
            {QStringLiteral("EmCardXPassanger_ID"), QStringLiteral("em.ID"), FieldKind::Integer},
            {QStringLiteral("Driver_ID"), QStringLiteral("em.Driver_ID"), FieldKind::Integer},
            {QStringLiteral("DeliveryDate"), dateCell("em.DeliveryDate"), FieldKind::DateTime},
            {QStringLiteral("ValidToDate"), dateCell("em.ValidToDate"), FieldKind::DateTime},
            {QStringLiteral("PrintDate"), dateCell("em.PrintDate"), FieldKind::DateTime},
            {QStringLiteral("PrintDesc"), QStringLiteral("em.PrintDesc"), FieldKind::String, 200},
            {QStringLiteral("CompanyAddress_ID"), QStringLiteral("em.CompanyAddress_ID"), FieldKind::Integer},
            {QStringLiteral("FirstName"), QStringLiteral("p.first_name"), FieldKind::String, 100},
            {QStringLiteral("LastName"), QStringLiteral("p.last_name"), FieldKind::String, 100},
            {QStringLiteral("PESEL"), QStringLiteral("p.pesel"), FieldKind::String, 11},
            {QStringLiteral("Address"), QStringLiteral("p.address"), FieldKind::String, 200},
            {QStringLiteral("MailAddress"), QStringLiteral("p.mail_address"), FieldKind::String, 200},
            {QStringLiteral("Description"), QStringLiteral("p.Description"), FieldKind::String, 500},
            {QStringLiteral("IsActive"), Active, FieldKind::Integer},
            {QStringLiteral("IsDisposed"), Disposed, FieldKind::Integer},
            {QStringLiteral("IsBlocked"), Blocked, FieldKind::Integer},
        },
        {QStringLiteral("em")}));
}

// Shows only the card's own columns but still reads the full join, because freeCondition tests the
// resident's last name.
PagedListDefinition freeCardList()
{
    PagedListDefinition list;
    list.from = CardRows;
    list.columns = keyed(ListColumns({
        {QStringLiteral("ID"), QStringLiteral("c.ID"), FieldKind::Integer},
        CardNumberColumn,
        {QStringLiteral("CardType"), QStringLiteral("c.CardType"), FieldKind::Integer},
        {QStringLiteral("TypName"), typeName(), FieldKind::String, 50},
        {QStringLiteral("Capacity"), QStringLiteral("c.Capacity"), FieldKind::Integer},
        {QStringLiteral("RegistrationDate"), dateCell("c.RegistrationDate"), FieldKind::DateTime},
    }));
    list.searchFields = {QStringLiteral("CardNumber")};
    list.defaultSort = QStringLiteral("CardNumber");
    list.key = QStringLiteral("c.ID");
    return list;
}

// A free card: what the list's "wolne" entry selects (IsActive=1 AND LastName is null).
SqlFragment freeCondition()
{
    // The test is on the resident's last name, not on the assignment, so the LEFT JOINs in
    // CardRows matter: with inner joins a card without an assignment would drop out before this
    // condition could select it.
    return {Active + QStringLiteral(" = 1 AND p.last_name IS NULL"), {}};
}

// The list's request: "@search" is the filter expression.
PagedListRequest viewRequest(const ParamList &params)
{
    // The text is moved, not copied: with the search field emptied, the expression is not also
    // looked for as plain text in the card number.
    PagedListRequest request = readPagedListRequest(params);
    request.filter = params.text(QStringLiteral("search"));
    request.search.clear();
    return request;
}

// The free cards' request: "@search" a text in the card number, "@orderdesc" the direction.
PagedListRequest freeRequest(const ParamList &params)
{
    // Here "@search" stays a plain text search and the filter is emptied. The sort is set
    // outright, replacing whatever the reader took from the call; an "@orderdesc" other than 1
    // sorts ascending.
    PagedListRequest request = readPagedListRequest(params);
    request.filter.clear();
    request.sortBy = params.integer(QStringLiteral("orderdesc")) == 1 ? QStringLiteral("CardNumber DESC")
                                                                      : QStringLiteral("CardNumber");
    return request;
}

// A counting request returns its number in the first cell of the first row; a table without rows
// counts as 0.
qint64 countOf(const ResultTable &counted)
{
    return counted.rows.isEmpty() ? 0 : toInt64(counted.rows.first().value(0));
}

// Brings the JSON body into the same parameter list a procedure call carries, so viewRequest and
// freeRequest serve both. A missing "params", or one that is not an array, gives an empty list,
// and an item that is not a string becomes an empty text.
ParamList bodyParams(const MethodCall &call)
{
    QStringList texts;
    for (const QJsonValue &item : call.bodyObject().value(QLatin1String("params")).toArray())
        texts.append(item.toString());
    return parseParamArray(texts);
}

ResultTable pickUpPlaces(Database &db, qint64 companyId)
{
    // MIN(id) settles on one company if several are marked as owner; with none marked, the id
    // becomes 0.
    if (companyId <= 0)
        companyId = toInt64(db.scalar(QStringLiteral("SELECT COALESCE(MIN(id), 0) FROM companies WHERE is_owner = 1")));
    // The owner class is compared without regard to letter case. The LEFT JOIN keeps an address
    // whose place is not found, with an empty place name.
    const SqlResult rows =
        db.query(QStringLiteral(
                     "SELECT a.id, a.street, a.zip_code, COALESCE(t.name, '') FROM addresses a"
                     " LEFT JOIN tt_places t ON t.id = a.place_id"
                     " WHERE a.owner_class = 'Companies.TCompany' COLLATE NOCASE AND a.owner_id = ?1 AND a.type_id = ?2"
                     " ORDER BY a.id"),
                 {companyId, PickUpAddressType});
    ResultTable table;
    table.columns = {{QStringLiteral("ID"), FieldKind::Integer}, {QStringLiteral("Address"), FieldKind::String, 300}};
    for (const SqlRow &row : rows.Rows) {
        // Empty parts are left out before joining, so no doubled blanks appear: street "Rynek 1",
        // no postal code and place "Opole" give "Rynek 1 Opole".
        QStringList parts;
        for (int i = 1; i <= 3; ++i)
            if (!toText(row.value(i)).isEmpty())
                parts.append(toText(row.value(i)));
        table.rows.append(SqlRow{toInt64(row.value(0)), parts.join(QLatin1Char(' '))});
    }
    return table;
}

// This and picksCards guard the procedures. The POST methods receive a MethodCall instead, so
// registerCardList writes the same tests out for them; a change to who may read a list has to be
// made in both places.
bool holdsCardList(const ProcCall &call)
{
    return callerHolds(call, CardsTag);
}

bool picksCards(const ProcCall &call)
{
    return callerHolds(call, CardsTag) || callerHolds(call, ResidentsTag);
}

} // namespace

// CardRows joins at most one assignment to a card: with assignments 5, 8 and 9, of which 9 is
// returned, MAX picks 8. A card is therefore not repeated by its history, and c.ID can serve as
// the row key.
PagedListDefinition cardViewList()
{
    PagedListDefinition list;
    list.from = CardRows;
    list.columns = viewColumns();
    list.searchFields = {QStringLiteral("CardNumber")};
    list.defaultSort = QStringLiteral("CardNumber");
    list.key = QStringLiteral("c.ID");
    return list;
}

// Uses the same definition and request reader as the registered procedure, with no added
// condition; a change made to one has to reach the other for the two statements to stay equal.
SqlFragment cardViewQuery(const QString &paramText)
{
    return pagedListQuery(cardViewList(), viewRequest(parseParamText(paramText)), {});
}

void registerCardList(MethodHost &server)
{
    // The first procedure stands for the whole registration: if it is present, a repeated call
    // adds nothing.
    if (server.procedures().handler(ViewProcedure))
        return;
    // The lists join persons to the card tables, so both schemas are set up before a handler can
    // be called.
    createPersonSchema(server.database());
    createCardListSchema(server.database());
    server.procedures().add(
        ViewProcedure,
        [](const ProcCall &call) {
            return ProcResult(pagedListRows(call.db, cardViewList(), viewRequest(call.params), {}));
        },
        holdsCardList);
    server.procedures().add(
        FreeProcedure,
        [](const ProcCall &call) {
            return ProcResult(pagedListRows(call.db, freeCardList(), freeRequest(call.params), freeCondition()));
        },
        picksCards);
    server.procedures().add(
        PickUpProcedure,
        [](const ProcCall &call) {
            return ProcResult(pickUpPlaces(call.db, call.params.integer(QStringLiteral("Company_ID"))));
        },
        picksCards);
    server.addMethod(
        "POST", QStringLiteral("SmartCardCount"),
        [](const MethodCall &call) {
            PagedListRequest request = viewRequest(bodyParams(call));
            // Set after the parameters are read, so this method counts whether or not the body
            // carries "@countonly".
            request.countOnly = true;
            return resultReply(countOf(runPagedList(call.server.database(), cardViewList(), request, {})));
        },
        [](const MethodCall &call) { return callerHolds(call, CardsTag); });
    server.addMethod(
        "POST", QStringLiteral("ChoiceSmartCardCount"),
        [](const MethodCall &call) {
            PagedListRequest request = freeRequest(bodyParams(call));
            request.countOnly = true;
            return resultReply(countOf(runPagedList(call.server.database(), freeCardList(), request, freeCondition())));
        },
        [](const MethodCall &call) { return callerHolds(call, CardsTag) || callerHolds(call, ResidentsTag); });
}

} // namespace server
