#pragma once

#include "core/objects/BasicClasses.h"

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

protected:
    TEmCard() = default;
    void InitPropertyArrays() override;
    void CreateDBActions() override;
};

// TEmCard and TEmCardXPassanger in the class registry.
void RegisterCardClasses();
