#include "residents/model/DBClassesPersonGroupXDriver.h"

#include "platform/dataset/DataSet.h"
#include "residents/model/PersonGroupXDriver.h"

void TDBPersonGroupXDriver::ReadFromDataSet(TPersonGroupXDriver &aMembership, const TClientDataSet &aDataset)
{
    aMembership.SetId(aDataset.FieldByName(QStringLiteral("ID")).AsInteger());
    aMembership.SetPerson_ID(aDataset.FieldByName(QStringLiteral("Driver_ID")).AsInteger());
    aMembership.SetPersonGroup_ID(aDataset.FieldByName(QStringLiteral("PersonGroup_ID")).AsInteger());
    aMembership.SetCreated(aDataset.FieldByName(QStringLiteral("CREATED")).AsDateTime());
    aMembership.SetModified(aDataset.FieldByName(QStringLiteral("MODIFIED")).AsDateTime());
    aMembership.IsNotChanged();
}
