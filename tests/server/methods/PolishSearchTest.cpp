// Searches fold Polish letters as they fold English ones: "żak" and "ŻAK" find "Żak" in every list
// that searches (residents, companies, streets, cards, pick lists), over real sockets; "zak" does
// not (ż is a letter of its own). The fold itself, with LIKE's wild cards and escape, is checked
// beside the lists.
#include "server/store/ObjectJson.h"
#include "server/store/TextFolding.h"
#include "tests/server/methods/DemoCalls.h"
#include "tests/support/DataSetReplyRows.h"

namespace {

// Stores pairs of rows that differ in "ż" against plain "z", then searches eight lists for the
// first of each pair. The constructor fills the data once for each fixture, before the test body;
// Found runs one list procedure as the administrator and returns one column. Each list must give
// exactly its one expected row for every spelling of "żak", and must not give it for "zak". A
// second test, without the fixture, calls likeFolded directly on patterns the lists do not reach.
class PolishSearch : public TDemoCalls
{
protected:
    PolishSearch()
    {
        Database &db = Harness.Server().database();
        ObjectArrays arrays;
        arrays.stringProperties = {QString(), QStringLiteral("Łucja"), QStringLiteral("Żak")};
        // The array is shared by both saves below; only the strings change, so the two persons
        // differ in name alone.
        arrays.integerProperties = {0, 0, 0, 0, 0, 60, 0, 0};
        Person = Harness.Server().objects().save(QStringLiteral("Person.TPerson"), objectJson(0, arrays), 0);
        arrays.stringProperties = {QString(), QStringLiteral("Adam"), QStringLiteral("Zakrzewski")};
        Harness.Server().objects().save(QStringLiteral("Person.TPerson"), objectJson(0, arrays), 0);
        db.query(QStringLiteral("INSERT INTO companies (code, name, company_type_id, city) VALUES"
                                " ('PZ1', 'Przewozy Żak', 19, 'Łódź'), ('ZZ2', 'Zakłady Zakopane', 19, 'Radom')"));
        db.query(QStringLiteral("INSERT INTO driver_streets (Place_ID, NAME) SELECT MIN(id), 'Żakowa' FROM tt_places"));
        db.query(
            QStringLiteral("INSERT INTO driver_streets (Place_ID, NAME) SELECT MIN(id), 'Zakątek' FROM tt_places"));
        // Person must be saved before this, as the link row joins its id to the new card's; that
        // is how the card is found by its holder's name.
        const qint64 card =
            db.insert(QStringLiteral("INSERT INTO em_cards (CardNumber, CardType) VALUES ('9900112233', 2)"));
        db.query(QStringLiteral("INSERT INTO em_card_x_passanger (Driver_ID, EmCard_ID) VALUES (?1, ?2)"),
                 {Person, card});
        db.query(QStringLiteral("INSERT INTO person_groups (name) VALUES ('Żaki szkolne'), ('Zakonnicy')"));
    }

    // The rows of a list for one search, each its column's text.
    QStringList Found(const char *aProcedure, const QString &aParams, const QString &aColumn)
    {
        const TReply reply = Open(As(Admin), aProcedure, aParams);
        // EXPECT and not ASSERT: a fatal assertion returns void and cannot stand in a function
        // that returns a value. A failed call is recorded and the rows are still compared.
        EXPECT_EQ(reply.Status, 200) << aProcedure << " " << aParams.toStdString();
        return DataSetReplyRows(reply.Element, {aColumn});
    }

    qint64 Person = 0;
};

TEST_F(PolishSearch, EveryListFindsPolishLettersInEitherCase)
{
    const struct
    {
        const char *What;
        const char *Procedure;
        // QString::arg replaces each %1 and leaves the other percent signs, so '%%1%' with "żak"
        // becomes '%żak%', a search anywhere in the text. A filter that names two columns gets the
        // text in both.
        QString Params; // %1: the text searched for
        QString Column;
        QString Expected;
    } lists[] = {
        {"residents as the desk searches them", "PLAN_paginationCityPersonSelectAll",
         "@rowfrom=1|@rowto=50|@sortby=CREATED DESC|@search=(LastName LIKE N'%%1%' or FirstName LIKE N'%%1%')",
         "LastName", "Żak"},
        {"residents by the grid's filter", "PLAN_paginationCityPersonSelectAll",
         "@rowfrom=1|@rowto=50|@filter=(LastName LIKE '%%1%')", "LastName", "Żak"},
        {"the resident pick list's upper() filter", "PLAN_paginationCityPersonSelectAll",
         "@rowfrom=1|@rowto=50|@search=upper(LastName) like upper(N'%%1%')", "LastName", "Żak"},
        {"companies of a type", "LPC_paginationCompanySelectAllByType", "@CompanyType_ID=19|@search=%1", "Name",
         "Przewozy Żak"},
        {"the company pick list", "ADMIN_CompanySelectAllWithoutHistory", "@search=%1", "CompanyName", "Przewozy Żak"},
        {"streets", "PLAN_DriverStreet_Pagination", "@rowfrom=1|@rowto=50|@search=%1", "name", "Żakowa"},
        {"cards by their holder", "SLS_viewEmCardSelectAllOrderByCardNumber",
         "@search=LastName LIKE '%%1%'|@rowfrom=-1|@rowto=-1|@isVQ=1", "LastName", "Żak"},
        {"the person group pick list", "PLAN_PersonGroupPagination", "@Search=%1|@rowfrom=0|@rowto=50", "NAME",
         "Żaki szkolne"},
    };
    for (const auto &list : lists) {
        SCOPED_TRACE(list.What);
        for (const char *text : {"Żak", "żak", "ŻAK", "żAk"}) {
            SCOPED_TRACE(text);
            // The whole list is compared, so a second match fails as well as a missing one.
            EXPECT_EQ(Found(list.Procedure, list.Params.arg(QString::fromUtf8(text)), list.Column),
                      QStringList{list.Expected});
        }
        // "z" is not "ż": the plain letter finds the other rows only.
        EXPECT_FALSE(
            Found(list.Procedure, list.Params.arg(QStringLiteral("zak")), list.Column).contains(list.Expected));
    }
}

TEST(TextFolding, LikeFoldsCaseInEveryAlphabetAndKeepsItsWildCards)
{
    const struct
    {
        const char *Pattern;
        const char *Text;
        // 0 where the pattern has no escape character; with a backslash, the wild card after it
        // stands for itself, so 50\% matches "50%" but not "500".
        char32_t Escape;
        bool Matches;
    } cases[] = {
        {"%żak%", "Przewozy ŻAK", 0, true},
        {"ŁÓDŹ", "łódź", 0, true},
        {"łódź", "Lodz", 0, false},
        {"%zak%", "Żak", 0, false},
        {"ż_k", "ŻAK", 0, true},
        {"ż_k", "Żk", 0, false},
        {"%", "", 0, true},
        {"", "", 0, true},
        {"a%b%c", "AxxBxxC", 0, true},
        {"a%b%c", "AxxBxx", 0, false},
        {"%ąę%", "ĄĘ", 0, true},
        {"50\\%", "50%", U'\\', true},
        {"50\\%", "500", U'\\', false},
        {"a\\_b", "a_b", U'\\', true},
        {"a\\_b", "axb", U'\\', false},
        {"%%%%%%%%%%%%%%%%%%%%x", "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy", 0, false},
        {"Straße", "STRASSE", 0, false},
        {"σ", "Σ", 0, true},
    };
    // An underscore takes one character, not one byte: "ż_k" fits "ŻAK" but not "Żk". Folding is
    // letter for letter, so "ß" does not become "ss". The run of percent signs before an "x" that
    // never comes would take a matcher that tries every split far too long.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Pattern) + " / " + c.Text);
        EXPECT_EQ(server::likeFolded(QByteArray(c.Pattern), QByteArray(c.Text), c.Escape), c.Matches);
    }
    // Bytes that are no UTF-8 compare by their value, never crash the match.
    EXPECT_TRUE(server::likeFolded(QByteArray("%\xff%"), QByteArray("a\xff"
                                                                    "b")));
    // Two lead bytes without their second byte. Were both read as one replacement character they
    // would match, so they must be compared as bytes. The literal above is in two pieces because
    // "b" is a hex digit and would be drawn into the \xff escape.
    EXPECT_FALSE(server::likeFolded(QByteArray("\xc5"), QByteArray("\xc4")));
}

} // namespace
