#pragma once

#include "core/objects/BasicClasses.h"

class TDatabaseItemList;

// A contactless card, known by its 64-bit card number (decimal text; numbers from 2^56 up are the
// mobile application's virtual cards) and its card type 0 to 9, with its registration, blocking and
// disposal (each with its date and user) and the issuing company. Server class "EmCards.TEmCard".
class TEmCard : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TEmCard)

public:
    enum TIntegerIndex
    {
        intCapacity,
        intCardType,
        intCompany_ID,
        intDisposalUser_ID,
        intRegistrationUser_ID,
        intWriteError,
        intBlockedUser_ID,
        intCorvantiCodeSector,
        intCount
    };
    enum TDateTimeIndex
    {
        dtDisposalDate,
        dtRegistrationDate,
        dtBlockedDate,
        dtCount
    };
    enum TStringIndex
    {
        strCardNumber,
        strCorvantiCode,
        strCompanyName,
        strDisposalUserName,
        strRegistrationUserName,
        strBlockedUserName,
        strCount
    };

    QString CardNumber() const { return GetStringProperty(strCardNumber); }
    void SetCardNumber(const QString &aValue) { SetStringProperty(strCardNumber, aValue); }
    QString CorvantiCode() const { return GetStringProperty(strCorvantiCode); }
    void SetCorvantiCode(const QString &aValue) { SetStringProperty(strCorvantiCode, aValue); }
    QString CompanyName() const { return GetStringProperty(strCompanyName); }
    void SetCompanyName(const QString &aValue) { SetStringProperty(strCompanyName, aValue); }
    QString DisposalUserName() const { return GetStringProperty(strDisposalUserName); }
    void SetDisposalUserName(const QString &aValue) { SetStringProperty(strDisposalUserName, aValue); }
    QString RegistrationUserName() const { return GetStringProperty(strRegistrationUserName); }
    void SetRegistrationUserName(const QString &aValue) { SetStringProperty(strRegistrationUserName, aValue); }
    QString BlockedUserName() const { return GetStringProperty(strBlockedUserName); }
    void SetBlockedUserName(const QString &aValue) { SetStringProperty(strBlockedUserName, aValue); }
    TDateTime DisposalDate() const { return GetDateTimeProperty(dtDisposalDate); }
    void SetDisposalDate(TDateTime aValue) { SetDateTimeProperty(dtDisposalDate, aValue); }
    TDateTime RegistrationDate() const { return GetDateTimeProperty(dtRegistrationDate); }
    void SetRegistrationDate(TDateTime aValue) { SetDateTimeProperty(dtRegistrationDate, aValue); }
    TDateTime BlockedDate() const { return GetDateTimeProperty(dtBlockedDate); }
    void SetBlockedDate(TDateTime aValue) { SetDateTimeProperty(dtBlockedDate, aValue); }
    int Capacity() const { return GetIntegerProperty(intCapacity); }
    void SetCapacity(int aValue) { SetIntegerProperty(intCapacity, aValue); }
    int CardType() const { return GetIntegerProperty(intCardType); }
    void SetCardType(int aValue) { SetIntegerProperty(intCardType, aValue); }
    int Company_ID() const { return GetIntegerProperty(intCompany_ID); }
    void SetCompany_ID(int aValue) { SetIntegerProperty(intCompany_ID, aValue); }
    int DisposalUser_ID() const { return GetIntegerProperty(intDisposalUser_ID); }
    void SetDisposalUser_ID(int aValue) { SetIntegerProperty(intDisposalUser_ID, aValue); }
    int RegistrationUser_ID() const { return GetIntegerProperty(intRegistrationUser_ID); }
    void SetRegistrationUser_ID(int aValue) { SetIntegerProperty(intRegistrationUser_ID, aValue); }
    int WriteError() const { return GetIntegerProperty(intWriteError); }
    void SetWriteError(int aValue) { SetIntegerProperty(intWriteError, aValue); }
    int BlockedUser_ID() const { return GetIntegerProperty(intBlockedUser_ID); }
    void SetBlockedUser_ID(int aValue) { SetIntegerProperty(intBlockedUser_ID, aValue); }
    int CorvantiCodeSector() const { return GetIntegerProperty(intCorvantiCodeSector); }
    void SetCorvantiCodeSector(int aValue) { SetIntegerProperty(intCorvantiCodeSector, aValue); }

    // The display name of a card type code; "nieznany typ karty" for one without.
    static QString CardTypeName(int aCardType);
    QString CardTypeName() const { return CardTypeName(CardType()); }

    void SetCompanyIdAndName(int aCompanyId, const QString &aCompanyName);

    using TDatabaseItem::ReadFromDatabase;
    // The card of that id from the server; a card the server does not return raises, this one
    // left cleared.
    [[nodiscard]] bool ReadFromDatabase(int aId) override;
    using TDatabaseItem::WriteToDatabase;
    [[nodiscard]] bool WriteToDatabase() override;
    // True when the server answered a positive id, which becomes the card's.
    [[nodiscard]] bool WriteToDatabase(int &ResultIndex, const QString &Guid) override;
    // Only a data set whose current row has no disposal date: a card is disposed of once.
    using TDatabaseItem::CanDeleteFromDatabase;
    bool CanDeleteFromDatabase(TObject *ASource) override;
    // Disposal: a card is never removed from the server (TDBEmCard::DeleteFromDatabase).
    using TDatabaseItem::DeleteFromDatabase;
    [[nodiscard]] bool DeleteFromDatabase(int aId, TdmMain *dmMain) override;
    [[nodiscard]] bool DeleteFromDatabase(int Id, const QString &Guid, TdmMain *dmMain) override;
    // A card filters nothing of its own.
    void Filter(TFilterList *AFilter) override;
    using TDatabaseItem::Filters;
    // The card list's filter tree (TDBEmCard::Filters).
    void Filters(TFilterList *AFilter, TdmMain *dmMain) override;
    // The card's windows, through its actions object. The insert sets the first parameter to
    // True (supplied when the caller gives none).
    bool UserEdit(const TVariantArray &AParams, int ATop, int ALeft) override;
    bool UserInsert(const TVariantArray &AParams, int ATop, int ALeft) override;
    void UserShowProperty(const TVariantArray &AParams, int ATop, int ALeft) override;

    // Who holds this card (its number and type) as the assignment editor asks for aPassangerID:
    // the holder's person id, -1 when the lookup fails. The card's Id becomes the card's id or
    // the server's status (-1 another person's card, -2 disposed of, -3 this person's); an answer
    // of 0 (a card the server does not know) leaves it.
    int EmCardFreeGetPersonId(int aPassangerID);
    // A new virtual card number of the mobile application; 0 when the server answers no number.
    static qint64 GenerateMifareNumber(TdmMain *dmMain);
    // Gives back the number this user drew last when it was printed on nothing: true when the
    // server took it back, false when it stays used (drawn since, or a stored card has it).
    static bool ReturnMifareNumber(TdmMain *dmMain, qint64 aNumber);

protected:
    TEmCard() = default;
    void InitPropertyArrays() override;
    void CreateDBActions() override;
};

// A batch of new cards written to the server in one go (batch registration): after a write only
// the cards the server did not take remain.
class TEmCardManager : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TEmCardManager)

public:
    enum TObjectListIndex
    {
        listEmCardList,
        listCount
    };

    // The cards of the batch (owned).
    TDatabaseItemList *EmCardList() const { return GetObjectListProperty(listEmCardList); }

    using TDatabaseItem::WriteToDatabase;
    [[nodiscard]] bool WriteToDatabase() override;
    [[nodiscard]] bool WriteToDatabase(int &ResultIndex, const QString &Guid) override;
    // The batch registration window, through the actions object.
    bool UserInsert(const TVariantArray &AParams, int ATop, int ALeft) override;

protected:
    TEmCardManager() = default;
    void InitPropertyArrays() override;
    void CreateProperties() override;
    void CreateDBActions() override;
};

// TEmCard, TEmCardManager, TEmCardXPassanger and TEMCardProgram in the class registry.
void RegisterCardClasses();
