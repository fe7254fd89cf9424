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

    // --- the class operations: the delete check, counts, uniqueness, id lookups and the erasure ---
    // Each is made as the current user. Parameter values are sent as they are; a value holding CR,
    // LF or ", @" is refused (EConvertError) before anything is sent.

    // "CanDeletedPerson": how many records keep the person from being deleted. A check that could
    // not be made raises EServerCallFailed: it is no permission to delete.
    static int CanDeletedPerson(int aDriverId, TdmMain *dmMain);
    // "OskPersonCount" (aFilter and Turdus are not sent) and "PersonCount"; 0 after a failure,
    // whose message is shown.
    static int PersonCount(TdmMain *dmMain, int aDriverTypeId, int aCompanyId, const QString &aSearch,
                           const QString &aHasDriveExamXDrive, const QString &aFilter, int Turdus);
    static int PersonCount(TdmMain *dmMain, int aDriverTypeId, int aCompanyId, const QString &aSearch,
                           const QString &aFilter);
    // How many other persons use the e-mail address ("PLAN_Driver_HttpUser_UniqueEmail").
    static int CitizenUniqueEmail(const QString &AEmail, int AId, TdmMain *dmMain);
    // Whether the profile number is free in the current user's company.
    static bool ProfileUnique(const QString &ProfileNo, const QString &fID, TdmMain *fdmMain);
    // Erases the person's personal data ("PLAN_Driver_RODO_Delete"); True when the server did. The
    // server records its own session's user as the one who erased; aUserId travels along only.
    static bool DeleteRodo(int aId, int aUserId, TdmMain *dmMain);
    // How many other persons have these data (TPersonObjectFromJSON::DriverUnique).
    int DriverUnique(int aId, const QString &FirstName, const QString &LastName, const QString &PESEL, int PersonType);
    // The person ids the server's functions find; 0 when none.
    static int IDFromIDNumberAndCompanyINumber(TdmMain *dmMain, int aPersonType, int aIDNumber, int aCompanyINumber);
    static int IDFromIDNumberAndNames(TdmMain *dmMain, int aPersonType, int aIDNumber, const QString &aFirstName,
                                      const QString &aLastName);
    static int IDFromIDNumberHRSystemAndCompanyINumber(TdmMain *dmMain, int aPersonType,
                                                       const QString &aIDNumberHRSystem, int aCompanyINumber);
    // The person's number ("PLAN_Driver_Get"); 0 when none.
    static int GetIDNumberByID(int AID, TdmMain *AdmMain);
    // The ids of the persons similar to the PESEL, joined by "," (TPersonObjectFromJSON).
    static QString GetSimilarPersons(const QString &aPesel);
};

// The person types the resident list shows: residents, applicants, refused and erased persons.
QString CitizenTypeCondition();
