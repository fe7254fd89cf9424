/*
 * Fills one entitlement object from the current row of a data set and derives its card symbol from
 * that row. The caller positions the data set beforehand. The columns are stored first, because
 * the symbol's check reads the validity dates back from the object.
 */
#include "residents/model/DBClassesPersonReduction.h"

#include "platform/dataset/DataSet.h"
#include "platform/strings/StrUtils.h"
#include "residents/model/PersonReduction.h"
#include "residents/model/PersonReductionRules.h"

#include <cmath>

bool TDBPersonReduction::ReadFromDataSet(TPersonReduction &aReduction, const TClientDataSet &aDataset)
{
    aReduction.SetId(aDataset.FieldByName(QStringLiteral("ID")).AsInteger());
    aReduction.SetDriver_ID(aDataset.FieldByName(QStringLiteral("Driver_ID")).AsInteger());
    aReduction.SetReduction_ID(aDataset.FieldByName(QStringLiteral("FarePriceReduction_ID")).AsInteger());
    aReduction.SetValidFrom(aDataset.FieldByName(QStringLiteral("ValidFrom")).AsDateTime());
    aReduction.SetValidTo(aDataset.FieldByName(QStringLiteral("ValidTo")).AsDateTime());
    aReduction.SetRedValidFrom(aDataset.FieldByName(QStringLiteral("RedValidFrom")).AsDateTime());
    aReduction.SetRedValidTo(aDataset.FieldByName(QStringLiteral("RedValidTo")).AsDateTime());
    aReduction.SetDescription(aDataset.FieldByName(QStringLiteral("Description")).AsString());
    aReduction.SetReductionName(aDataset.FieldByName(QStringLiteral("ReductionName")).AsString());
    aReduction.SetGroupName(aDataset.FieldByName(QStringLiteral("GroupName")).AsString());
    aReduction.SetCreated(aDataset.FieldByName(QStringLiteral("CREATED")).AsDateTime());
    aReduction.SetModified(aDataset.FieldByName(QStringLiteral("MODIFIED")).AsDateTime());
    // Without this column the object keeps the card order it had.
    if (const TField *cardOrder = aDataset.FindField(QStringLiteral("CardOrder")))
        aReduction.SetCardOrder(cardOrder->AsInteger());

    // Emptied first, so an object that is filled again does not keep the previous row's symbol
    // when a condition below fails.
    aReduction.SetMifareSymbol(QString());
    // The reduction's own start is compared as stored, its end by its day: a reduction ending
    // today is still valid, one starting later today is not yet.
    const double today = std::floor(Now().Value());
    // The whole part of a date value is its day. With today at 45000, an end of 45000.75 becomes
    // 45000 and still counts, while a start of 45000.25 lies above 45000 and does not. An end of 0
    // is taken as open.
    const double redTo = std::floor(aReduction.RedValidTo().Value());
    const TField *group = aDataset.FindField(QStringLiteral("FarePriceReductionGroup_ID"));
    const TField *symbol = aDataset.FindField(QStringLiteral("DocumentDescription"));
    // The group and symbol columns may be absent from the data set; the symbol then stays empty.
    if (aReduction.RedValidFrom().Value() <= today && (redTo == 0 || today <= redTo) && group &&
        IsCardSymbolReductionGroup(group->AsInteger()) && symbol)
        aReduction.SetMifareSymbol(Trim(symbol->AsString()));
    // Comes after the last setter, so that a freshly read object counts as unchanged.
    aReduction.SetChanged(false);
    return true;
}
