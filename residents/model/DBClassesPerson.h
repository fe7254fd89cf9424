#pragma once

#include "core/objects/DBTransActions.h"

#include <QList>
#include <QString>

#include <optional>

class TPerson;

// The person's persistence (schema prefix "PLAN", base table "Driver"): the whole person read and
// written through the person REST client, and deleted. Every call is made as the current user with
// a client of its own.
class TDBPerson : public TDBTransActions
{
public:
    explicit TDBPerson(TObject *AOwner) : TDBTransActions(AOwner, QStringLiteral("PLAN"), QStringLiteral("Driver")) {}

    QString ClassName() const override { return QStringLiteral("TDBPerson"); }

    using TDBTransActions::ReadFromDatabase;
    // The person with its lists (the owner's ReadParams go to the client and are reset after).
    // False, with the person left as it was, when a person with an id > 0 could not be read or the
    // server has none: "Błąd podczas pobierania danych z serwera!" is shown.
    [[nodiscard]] bool ReadFromDatabase(TObject *AOwner, int id) override;
    using TDBTransActions::WriteToDatabase;
    // An unchanged person sends nothing (True). Otherwise every list item's Tag becomes its
    // position, the current user is recorded, the envelope is sent and the answer's id tree is
    // written back (a resident's card assignments then name the person). False after a failed save.
    [[nodiscard]] bool WriteToDatabase(TObject *aOwner) override;
    using TDBTransActions::DeleteFromDatabase;
    [[nodiscard]] bool DeleteFromDatabase(TObject *AOwner, int id, TdmMain *dmMain) override;
    [[nodiscard]] bool DeleteFromDatabase(int id, const QString &Guid, TdmMain *dmMain) override;

    // "DelObject/Person.TPerson/<id>": True when the server confirms.
    static bool DeletePerson(int id, TdmMain *dmMain);

    // ---- The resident list: filter tree, counts, street and building lists (DBClassesPersonLists.cpp).
    using TDBActions::Filters;
    // Rebuilds the resident filter tree for the person type aParams[0] (60 when absent): captions,
    // expressions and ids as the resident list knows them; the attribute entries from
    // "PLAN_DriverAttributeConfig_Get", the users who created residents from
    // "PLAN_paginationCityPersonUser", and, only when the user's FILTERS DefaultCount is on, the
    // counts of "PLAN_CityPersonWWWFilter" after some captions. The day counts in captions come
    // from parameter set 306. A failure while building the attributes, users or counts is shown
    // and the rest of the tree is still built. Types 62, 63 and 64 get their own entry of the
    // resident tree as the root; any other type the whole resident tree.
    void Filters(TFilterList *AFilter, const TVariantArray &aParams, TdmMain *dmMain) override;
    // "CitizenCount" {"params":["@search=" + aSearch]}: the rows of the resident list for that
    // filter expression; 0 when the request fails (a failure with a message shows it).
    static int CitizenCount(TdmMain *dmMain, const QString &aSearch);

    // One entry of a street or building list: its id and its text.
    struct TListEntry
    {
        int Id = 0;
        QString Text;
    };
    // The streets of a place ("PLAN_DriverStreet_Where_PlaceID", "@place_id"): the first column's
    // id and the third column's name, in the server's order; none when the read failed (the data
    // module has shown "Błąd podczas pobierania danych z serwera!").
    static std::optional<QList<TListEntry>> PlaceStreets(TdmMain *dmMain, int aPlaceId);
    // The buildings of a street ("PLAN_DriverStreetBuilding_Where_DriverStreetID",
    // "@DriverStreet_ID"): the first column's id and the second column's number.
    static std::optional<QList<TListEntry>> StreetBuildings(TdmMain *dmMain, int aStreetId);
};

// The person types the resident list shows: residents, applicants, refused and erased persons.
QString CitizenTypeCondition();
