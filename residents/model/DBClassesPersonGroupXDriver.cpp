/*
 * Loads, saves and deletes the membership of a person in a person group, either through the
 * current user's REST client or, for loading, from a data set row. Saving sends changed
 * memberships only and takes the new id from the answer.
 */
#include "residents/model/DBClassesPersonGroupXDriver.h"

#include "platform/dataset/DataSet.h"
#include "core/rest/ServerContext.h"
#include "core/users/CurrentUser.h"
#include "residents/model/PersonGroupXDriver.h"
#include "residents/model/PersonGroupsObjectFromJSON.h"

void TDBPersonGroupXDriver::ReadFromDataSet(TPersonGroupXDriver &aMembership, const TClientDataSet &aDataset)
{
    aMembership.SetId(aDataset.FieldByName(QStringLiteral("ID")).AsInteger());
    aMembership.SetPerson_ID(aDataset.FieldByName(QStringLiteral("Driver_ID")).AsInteger());
    aMembership.SetPersonGroup_ID(aDataset.FieldByName(QStringLiteral("PersonGroup_ID")).AsInteger());
    aMembership.SetCreated(aDataset.FieldByName(QStringLiteral("CREATED")).AsDateTime());
    aMembership.SetModified(aDataset.FieldByName(QStringLiteral("MODIFIED")).AsDateTime());
    // Comes after the setters so that a freshly loaded membership is not sent again by
    // WriteToDatabase.
    aMembership.IsNotChanged();
}

bool TDBPersonGroupXDriver::DeleteFromDatabase(int id, const QString &, TdmMain *)
{
    return CurrentUserClient<TPersonGroupXDriverObjectFromJSON>()->DelPersonGroupXDriver(id);
}

bool TDBPersonGroupXDriver::ReadFromDatabase(TObject *AOwner, int id)
{
    auto *membership = dynamic_cast<TPersonGroupXDriver *>(AOwner);
    if (!membership)
        return false;
    membership->Clear();
    // The temporary result lives until the end of this statement, so the raw pointer is valid
    // while Assign copies from it.
    membership->Assign(CurrentUserClient<TPersonGroupXDriverObjectFromJSON>()->GetPersonGroupXDriver(id).get());
    return true;
}

bool TDBPersonGroupXDriver::WriteToDatabase(TObject *AOwner)
{
    auto *membership = dynamic_cast<TPersonGroupXDriver *>(AOwner);
    if (!membership)
        return false;
    if (!membership->IsChanged())
        return true;
    if (const TDatabaseItem *user = CurrentUser())
        membership->SetCurrentUser_ID(user->Id());
    const QString answer = CurrentUserClient<TPersonGroupXDriverObjectFromJSON>()->SetPersonGroupXDriver(*membership);
    // "{}" stands for a failed save; the membership then keeps the id it had.
    if (answer == QStringLiteral("{}"))
        return false;
    membership->SetObjectIdFromList(answer);
    return true;
}
