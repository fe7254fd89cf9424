#pragma once

#include "core/objects/DBTransActions.h"

#include <QString>

// The card's persistence (schema "SLS", no base table): the record read, written and disposed of
// through the card REST client (DBClassesEmCards.cpp), and the card list's counts and filter tree
// (DBClassesEmCardsList.cpp).
class TDBEmCard : public TDBTransActions
{
public:
    explicit TDBEmCard(TObject *AOwner) : TDBTransActions(AOwner, QStringLiteral("SLS")) {}
    QString ClassName() const override { return QStringLiteral("TDBEmCard"); }

    // ---- The card list: counts and filter tree (DBClassesEmCardsList.cpp).
    // "SmartCardCount" {"params":["@search=" + aSearch, "@countonly=1", "@isVQ=1"]}: the rows of the
    // card list; 0 after a failure, whose message is shown.
    static int EmCardCount(TdmMain *dmMain, const QString &aSearch);
    // "ChoiceSmartCardCount" {"params":["@search=" + aSearch, "@countonly=1"]}: the rows of the
    // free-card pick list; 0 after a failure, whose message is shown.
    static int ChoiceEmCardCount(TdmMain *dmMain, const QString &aSearch);
    using TDBActions::Filters;
    // The card list's filter tree: "wszystkie", its seven children and the pick-up places.
    void Filters(TFilterList *AFilter, TdmMain *dmMain) override;

    // ---- The record: read, write, disposal, free-card lookup, virtual numbers (DBClassesEmCards.cpp).
    // "EmCard_MobileApp_GenerateMifareNumber": the server's answer as a number, 0 when it is none.
    static qint64 GenerateMifareNumber(TdmMain *dmMain);
    // "EmCard_MobileApp_ReturnMifareNumber": true when the server took back the number this user
    // drew last (printed on nothing); false when it stays used.
    static bool ReturnMifareNumber(TdmMain *dmMain, qint64 aNumber);
    using TDBTransActions::ReadFromDatabase;
    // The owner card cleared, then the server's card of that id assigned to it; a card the server
    // does not return raises (the owner stays cleared).
    [[nodiscard]] bool ReadFromDatabase(TObject *AOwner, int id) override;
    using TDBTransActions::WriteToDatabase;
    // True when the server answers a positive id, which becomes the owner's Id. A write that fails
    // keeps its reason in LastWriteError.
    [[nodiscard]] bool WriteToDatabase(TObject *AOwner, int &ResultIndex, const QString &Guid) override;
    // Why the last write of this card failed (the server's reason when it refused the card); empty
    // after one that succeeded.
    const QString &LastWriteError() const { return fLastWriteError; }
    // "IsEmCardByNumberAndType": whether the server holds a card of that number (decimal text) and
    // type; a failed call raises.
    [[nodiscard]] static bool IsEmCardRegistered(TdmMain *dmMain, const QString &aCardNumber, int aCardType);
    // The disposal of the card aId: read, dated now and signed by the current user (id and name),
    // written; the write's result.
    [[nodiscard]] static bool DisposeCard(int aId);
    using TDBTransActions::DeleteFromDatabase;
    [[nodiscard]] bool DeleteFromDatabase(TObject *AOwner, int id, const QString &Guid, TdmMain *dmMain) override;
    // "SLS_EmCardFreeGetId" for the owner card's number and type and aDriverID (see
    // TEmCard::EmCardFreeGetPersonId).
    int EmCardFreeGetPersonId(TObject *AOwner, int aDriverID);

private:
    QString fLastWriteError;
};

// Who signs a card's registration, blocking or disposal: the current user's id and name (string 0);
// 0 and an empty name while nobody is logged in.
struct TCardSigner
{
    int Id = 0;
    QString Name;
};
TCardSigner CurrentCardSigner();

// Assigns a record read from the server to aRecord, which stays where it belongs (its owner: an
// assignment's person, a batch) and takes the read record's changed flag. Nothing read raises
// (aRecord is left as it was).
void AssignReadRecord(TDatabaseItem &aRecord, const TDatabaseItem *aRead);

// The persistence of a batch of cards (schema "SLS").
class TDBEmCardManager : public TDBTransActions
{
public:
    explicit TDBEmCardManager(TObject *AOwner) : TDBTransActions(AOwner, QStringLiteral("SLS")) {}
    QString ClassName() const override { return QStringLiteral("TDBEmCardManager"); }

    using TDBTransActions::WriteToDatabase;
    // Writes the cards from the last to the first; each one written leaves the list. True when the
    // list ends empty; False for any other owner, or after an exception, which ends the walk.
    [[nodiscard]] bool WriteToDatabase(TObject *AOwner, int &ResultIndex, const QString &Guid) override;
};
