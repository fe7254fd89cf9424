#pragma once

#include "core/objects/DBTransActions.h"

#include <QString>

class TStringList;
class TdmMain;

// What the server said of a value the company editor asks to be unique: a number 0 (unique), a
// number above 0 (taken) or no number at all (unknown: the editor warns).
struct TCompanyUniqueAnswer
{
    enum TKind
    {
        Unique,
        Taken,
        Unknown
    };
    TKind Kind = Unknown;
    // The editor's Boolean: only a value the server counts as taken is not unique.
    bool IsUnique() const { return Kind != Taken; }
    static TCompanyUniqueAnswer FromText(const QString &aAnswer);
};

// The action objects of a company's documents, warnings and cooperations. These are written with
// their company only, so the objects bring no server operation of their own; the entries' windows
// open through them (the screens registered for the entries' classes).
class TDBCompanyDocument final : public TDBTransActions
{
public:
    explicit TDBCompanyDocument(TObject *AOwner) : TDBTransActions(AOwner) {}
    QString ClassName() const override { return QStringLiteral("TDBCompanyDocument"); }
};

class TDBCompanyWarningActions final : public TDBTransActions
{
public:
    explicit TDBCompanyWarningActions(TObject *AOwner)
        : TDBTransActions(AOwner, QStringLiteral("ADMIN"), QStringLiteral("CompanyWarning"))
    {
    }
    QString ClassName() const override { return QStringLiteral("TDBCompanyWarningActions"); }
};

class TDBCompanyTicketExchange final : public TDBActions
{
public:
    explicit TDBCompanyTicketExchange(TObject *AOwner) : TDBActions(AOwner) {}
    QString ClassName() const override { return QStringLiteral("TDBCompanyTicketExchange"); }
};

// The action object of every company: the whole company read and written through the company REST
// client, the lookups, uniqueness checks, branch lists and counts of the server's stored functions
// and methods. Every REST call is made as the current user with a client of its own.
class TDBCompany : public TDBTransActions
{
public:
    explicit TDBCompany(TObject *AOwner) : TDBTransActions(AOwner, QString(), QString()) {}

    QString ClassName() const override { return QStringLiteral("TDBCompany"); }

    using TDBTransActions::ReadFromDatabase;
    // The company with its documents, addresses, managers and (types 10 and 14) web logins. False,
    // "Nie udało się odczytać firmy." logged and the company left as it was, when the company or
    // any of its lists could not be read.
    [[nodiscard]] bool ReadFromDatabase(TObject *AOwner, int id) override;
    using TDBTransActions::WriteToDatabase;
    // List positions to Tag, "SetCompany", the id tree back, then the managers one by one (a
    // deleted one deleted through its class). False when the save did not answer an id tree: no
    // manager is written then and the company keeps its unsaved state. False too when a manager
    // could not be written or deleted: the company is saved (with its ids), the managers are kept
    // as the user typed them, and saving again writes them. Either way LastWriteError says why.
    [[nodiscard]] bool WriteToDatabase(TObject *aOwner) override;
    const QString &LastWriteError() const { return fLastWriteError; }
    using TDBTransActions::DeleteFromDatabase;
    [[nodiscard]] bool DeleteFromDatabase(TObject *aOwner, int id, TdmMain *dmMain) override;

    // Uniqueness ("ADMIN_Company_..._Unique").
    static TCompanyUniqueAnswer NIPUnique(TdmMain *dmMain, const QString &aNIP, int CompanyType_id);
    static TCompanyUniqueAnswer REGONUnique(TdmMain *dmMain, const QString &aREGON, int CompanyType_id);
    static TCompanyUniqueAnswer PESELUnique(TdmMain *dmMain, const QString &aPESEL, int CompanyType_id);
    static TCompanyUniqueAnswer DocumentNumberUnique(TdmMain *dmMain, const QString &aDocumentNumber,
                                                     const QString &CompanyType_id);
    static TCompanyUniqueAnswer KRSUnique(TdmMain *dmMain, const QString &aKRS);
    static TCompanyUniqueAnswer CompanyCodeUnique(TdmMain *dmMain, const QString &aCompanyCode, int aId,
                                                  int aCompanyTypeId);

    // Lookups; failures propagate unless said otherwise, a non-number answers 0.
    static QString CompanyCodeFromId(int aCompanyId, TdmMain *dmMain);
    static QString CompanyName(int aCompanyId, TdmMain *dmMain);
    static QString ParentNameFromId(int aId, TdmMain *admMain);
    static int CompanyIdFromBusStopId(int aBusStopId, TdmMain *admMain);
    static int IdFromCompanyCode(const QString &aCompanyCode, TdmMain *dmMain, int CompanyType_id);
    static int IdFromINumber(int aINumber, int aCompanyType_id, TdmMain *dmMain);
    // 0 on any failure.
    static int DefaultProvinceId(int INumber, TdmMain *dmMain);
    static int DefaultProvinceId(const QString &Companycode, TdmMain *dmMain);
    static int HasChildren(int aId, TdmMain *admMain);
    static int IsInLineOrRides(int aId, TdmMain *admMain);
    static bool PaymentsExists(int aID, TdmMain *dmMain);

    // "_brak" first, then one line per branch with its id as the object; the count of lines (1 when
    // the procedure fails).
    static int CompanyBranchShortNames(int aCompanyId, TStringList &asl, TdmMain *admMain);
    static int CompanyBranchNames(int aCompanyId, TStringList &asl, TdmMain *admMain);
    // One new TCompany per branch, owned by aStrings (its owner frees them).
    static void ReadBranchesToStrings(TStringList &AStrings, int ACompany_ID, TdmMain *dmMain);

    // The rows of the company list (method "CompanyCount") and of the company tree
    // ("TreeCompanyCount", with "@sortby" when the tree is sorted by a column: the search looks
    // there); 0, with the error shown, when the call fails.
    static int CompanyCount(TdmMain *dmMain, const QString &aSearch, int aTypeCompany, int aLicCompanyId,
                            const QString &afilter);
    static int TreeCompanyCount(TdmMain *dmMain, const QString &aSearch, int aTypeCompany, int aLicCompanyId,
                                const QString &aFilter, const QString &aSortBy = QString());

private:
    QString fLastWriteError;
};
