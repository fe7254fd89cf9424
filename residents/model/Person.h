#pragma once

#include "core/objects/BasicClasses.h"

#include <QString>

// The person record (a resident, an applicant, a program user's own person): the members the
// lists, pick lists and user screens use; the residents subsystem completes the class.
class TPerson : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TPerson)

public:
    // String 0 is sized for the server's object JSON; the residents subsystem names it.
    enum TStringIndex
    {
        strFirstName = 1,
        strLastName = 2,
        strCount
    };
    // Integers 0 to 2 and 4 likewise.
    enum TIntegerIndex
    {
        intCompany_ID = 3,
        intPersonType = 5,
        intUserPosition_ID = 6,
        intCompanyGov_ID = 7,
        intCount
    };
    // Person types.
    static constexpr int ptResident = 60;
    static constexpr int ptUserPerson = 50;

    QString FirstName() const { return GetStringProperty(strFirstName); }
    void SetFirstName(const QString &aValue) { SetStringProperty(strFirstName, aValue); }
    QString LastName() const { return GetStringProperty(strLastName); }
    void SetLastName(const QString &aValue) { SetStringProperty(strLastName, aValue); }
    int Company_ID() const { return GetIntegerProperty(intCompany_ID); }
    void SetCompany_ID(int aValue) { SetIntegerProperty(intCompany_ID, aValue); }
    int UserPosition_ID() const { return GetIntegerProperty(intUserPosition_ID); }
    void SetUserPosition_ID(int aValue) { SetIntegerProperty(intUserPosition_ID, aValue); }
    int CompanyGov_ID() const { return GetIntegerProperty(intCompanyGov_ID); }
    void SetCompanyGov_ID(int aValue) { SetIntegerProperty(intCompanyGov_ID, aValue); }
    int GetPersonType() const { return GetIntegerProperty(intPersonType); }
    void SetPersonType(int aValue) { SetIntegerProperty(intPersonType, aValue); }

    using TDatabaseItem::ReadFromDatabase;
    // Reads the stored person with that id ("GetObject/Person.TPerson/<id>"); False when it
    // could not be read.
    [[nodiscard]] bool ReadFromDatabase(int Id) override;

protected:
    TPerson() = default;
    void InitPropertyArrays() override;
    void CreateDBActions() override;
};

// The person class in the class registry, with its traits for the generic lists and the history.
void RegisterPersonClasses();
