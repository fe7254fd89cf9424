// The card list's search text as a user types it (or the desk page writes it after a card was
// read), with the list sorted by any of its columns: the condition is always one the server's
// filter reader takes over the card list's columns, the card-read form only for two plain numbers,
// and no text of the user outside a quoted value.
#include "cards/model/EmCardListFilter.h"
#include "server/lists/FilterParser.h"
#include "server/lists/ListRequestError.h"
#include "server/methods/CardList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>

namespace {

const char *const SortFields[] = {
    "",      "CardNumber", "CardTypeName", "DeliveryDate", "ValidToDate", "BlockedDate",      "FirstName",   "LastName",
    "PESEL", "Address",    "MailAddress",  "Description",  "PrintDesc",   "RegistrationDate", "DisposalDate"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *aData, std::size_t aSize)
{
    if (aSize == 0)
        return 0;
    static const server::PagedListDefinition cards = server::cardViewList();
    const QString sortField = QString::fromLatin1(SortFields[aData[0] % std::size(SortFields)]);
    const QString search =
        QString::fromUtf8(reinterpret_cast<const char *>(aData + 1), static_cast<qsizetype>(aSize - 1));
    const QString condition = EmCardListCondition(QString(), search, sortField, QString());
    if (condition.isEmpty())
        return 0;
    server::SqlFragment sql;
    try {
        sql = server::parseListFilter(condition, cards.columns);
    } catch (const server::ListRequestError &) {
        // Only a text past the reader's length may be refused.
        if (condition.size() <= server::MaxListTextLength)
            std::abort();
        return 0;
    }
    // The card-read form compares two numbers; everything else is one LIKE of one quoted value.
    const bool cardRead =
        condition.startsWith(QLatin1String("CardNumber=")) && !condition.contains(QLatin1String("LIKE"));
    if (sql.params.size() != (cardRead ? 2 : 1))
        std::abort();
    return 0;
}
