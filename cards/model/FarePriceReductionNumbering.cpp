#include "cards/model/FarePriceReductionNumbering.h"

#include "cards/model/DBClassesFarePriceReductionNumbering.h"
#include "core/objects/ClassRegistry.h"
#include "core/objects/DatabaseAttributes.h"
#include "core/objects/DatabaseItemList.h"
#include "platform/seam/Seam.h"

#include <algorithm>

namespace {

using TNumber = TFarePriceReductionNumber;

constexpr DatabasePropertyType ReadOnly(TDatabaseItemPropertyType aType)
{
    return DatabasePropertyType(aType, pmRead, pwmInsertUpdate);
}

const TPropertyAttributes NumberAttributes[] = {
    {"Name", TNumber::strName, ReadOnly(diptString), DatabaseFieldName("NAME")},
    {"GroupName", TNumber::strGroupName, ReadOnly(diptString), DatabaseFieldName("FarePriceReductionGroup_NAME")},
    {"CompanyName", TNumber::strCompanyName, ReadOnly(diptString), DatabaseFieldName("Company_Name")},
    {"ReductionNumber", TNumber::intReductionNumber, ReadOnly(diptInteger), DatabaseFieldName("ReductionNumber")},
    {"GroupId", TNumber::intGroupId, ReadOnly(diptInteger), DatabaseFieldName("FarePriceReductionGroup_ID")},
    {"BusSaleOrder", TNumber::intBusSaleOrder, DatabasePropertyType(diptInteger), DatabaseFieldName("BusSaleOrder")},
    {"StationarySaleOrder", TNumber::intStationarySaleOrder, DatabasePropertyType(diptInteger),
     DatabaseFieldName("StationarySaleOrder")},
    {"CardOrder", TNumber::intCardOrder, DatabasePropertyType(diptInteger), DatabaseFieldName("CardOrder")},
    {"Company_ID", TNumber::intCompany_ID, ReadOnly(diptInteger), DatabaseFieldName("Company_ID")},
    {"ReliefTicketOrder", TNumber::intReliefTicketOrder, DatabasePropertyType(diptInteger),
     DatabaseFieldName("ReliefTicketOrder")},
    {"Lp", TNumber::intLp, ReadOnly(diptInteger), DatabaseFieldName("Lp")},
    {"ActiveBusSale", TNumber::boolActiveBusSale, ReadOnly(diptBoolean), DatabaseFieldName("ActiveBusSale")},
    {"ActiveStationarySale", TNumber::boolActiveStationarySale, ReadOnly(diptBoolean),
     DatabaseFieldName("ActiveStationarySale")},
    {"ValidFrom", TNumber::dtValidFrom, ReadOnly(diptDateTime), DatabaseFieldName("ValidFrom")},
    {"ValidTo", TNumber::dtValidTo, ReadOnly(diptDateTime), DatabaseFieldName("ValidTo")},
};

const TPropertyAttributes NumberingAttributes[] = {
    {"List", TFarePriceReductionNumbering::listList, DatabasePropertyType(diptObjectList)},
    {"OrderType", TFarePriceReductionNumbering::intOrderType, DatabasePropertyType(diptInteger)},
    {"Date", TFarePriceReductionNumbering::dtDate, DatabasePropertyType(diptDateTime)},
};

int Positive(int aValue)
{
    return aValue > 0 ? aValue : 0;
}

// The carried position gives way to a smaller positive one.
void TakeSmaller(int &aCarried, int aValue)
{
    if (aValue > 0 && (aCarried == 0 || aValue < aCarried))
        aCarried = aValue;
}

} // namespace

IMPLEMENT_ATTRIBUTED_PERSISTENT_CLASS(TFarePriceReductionNumber, TAutoDatabaseItem, "FarePriceReductionNumbering",
                                      NumberAttributes)
IMPLEMENT_ATTRIBUTED_PERSISTENT_CLASS(TFarePriceReductionNumbering, TAutoDatabaseItem, "FarePriceReductionNumbering",
                                      NumberingAttributes)

// ---- a row ----

void TFarePriceReductionNumber::AfterCreate(const TCreateArgs &aArgs)
{
    TAutoDatabaseItem::AfterCreate(aArgs);
    if (aArgs.Owner)
        SetOwner(aArgs.Owner);
    SetChanged(false);
}

void TFarePriceReductionNumber::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBFarePriceReductionNumberActions>(this));
}

int TFarePriceReductionNumber::Order(int aOrderType) const
{
    switch (aOrderType) {
    case otBusSale:
        return BusSaleOrder();
    case otStationarySale:
        return StationarySaleOrder();
    case otCard:
        return CardOrder();
    case otReliefTicket:
        return ReliefTicketOrder();
    default:
        return 0;
    }
}

void TFarePriceReductionNumber::SetOrder(int aOrderType, int aValue)
{
    switch (aOrderType) {
    case otBusSale:
        SetBusSaleOrder(aValue);
        break;
    case otStationarySale:
        SetStationarySaleOrder(aValue);
        break;
    case otCard:
        SetCardOrder(aValue);
        break;
    case otReliefTicket:
        SetReliefTicketOrder(aValue);
        break;
    default:
        break;
    }
}

bool TFarePriceReductionNumber::ReadListFromDatabase(TDatabaseItemList *aList, TDateTime aDate, int aOrderType)
{
    auto *actions = dynamic_cast<TDBFarePriceReductionNumberActions *>(DBActions());
    return actions && actions->ReadListFromDatabase(aList, aDate, aOrderType);
}

// ---- the numbering ----

void TFarePriceReductionNumbering::AfterCreate(const TCreateArgs &aArgs)
{
    TAutoDatabaseItem::AfterCreate(aArgs);
    if (aArgs.Owner)
        SetOwner(aArgs.Owner);
    SetChanged(false);
}

void TFarePriceReductionNumbering::CreateProperties()
{
    TAutoDatabaseItem::CreateProperties();
    CreateObjectList(TFarePriceReductionNumber::StaticClass(), listList);
}

void TFarePriceReductionNumbering::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBFarePriceReductionNumberingActions>(this));
}

int TFarePriceReductionNumbering::Count() const
{
    return List() ? List()->Count() : 0;
}

TFarePriceReductionNumber *TFarePriceReductionNumbering::Row(int aIndex) const
{
    return static_cast<TFarePriceReductionNumber *>(List()->Items(aIndex));
}

int TFarePriceReductionNumbering::MaxOrder(int aOrderType) const
{
    int result = 0;
    for (int i = 0; i < Count(); ++i)
        result = std::max(result, Row(i)->Order(aOrderType));
    return result;
}

int TFarePriceReductionNumbering::MaxBusSale() const
{
    return MaxOrder(otBusSale);
}

int TFarePriceReductionNumbering::MaxStationarySale() const
{
    return MaxOrder(otStationarySale);
}

int TFarePriceReductionNumbering::MaxCard() const
{
    return MaxOrder(otCard);
}

int TFarePriceReductionNumbering::MaxReliefTicket() const
{
    return MaxOrder(otReliefTicket);
}

void TFarePriceReductionNumbering::ListOrganize()
{
    int keyNumber = 0;
    int keyGroup = 0;
    int bus = 0;
    int stationary = 0;
    int relief = 0;
    for (int i = 0; i < Count(); ++i) {
        TFarePriceReductionNumber *row = Row(i);
        if (row->ReductionNumber() != keyNumber || row->GroupId() != keyGroup) {
            keyNumber = row->ReductionNumber();
            keyGroup = row->GroupId();
            bus = Positive(row->BusSaleOrder());
            stationary = Positive(row->StationarySaleOrder());
            relief = Positive(row->ReliefTicketOrder());
            for (int j = 0; j < Count(); ++j) {
                const TFarePriceReductionNumber *other = Row(j);
                if (j == i || !other->SameReduction(*row))
                    continue;
                TakeSmaller(bus, other->BusSaleOrder());
                TakeSmaller(stationary, other->StationarySaleOrder());
                TakeSmaller(relief, other->ReliefTicketOrder());
            }
        }
        row->SetBusSaleOrder(bus);
        row->SetStationarySaleOrder(stationary);
        row->SetReliefTicketOrder(relief);
    }
}

bool TFarePriceReductionNumbering::ReadFromDatabase(int Id)
{
    return RequireDBActions().ReadFromDatabase(this, Id);
}

bool TFarePriceReductionNumbering::WriteToDatabase()
{
    if (!RequireDBActions().WriteToDatabase(this))
        return false;
    SetChanged(false);
    return true;
}

bool TFarePriceReductionNumbering::WriteToDatabase(int &ResultIndex, const QString &Guid)
{
    return RequireDBActions().WriteToDatabase(this, ResultIndex, Guid);
}

namespace {

TSeam<TAssignReductionsWizard> &AssignReductionsWizardSeam()
{
    static TSeam<TAssignReductionsWizard> seam;
    return seam;
}

} // namespace

TAssignReductionsWizard SetAssignReductionsWizard(TAssignReductionsWizard aWizard)
{
    return AssignReductionsWizardSeam().Set(std::move(aWizard));
}

bool TFarePriceReductionNumbering::AutoAssign(int ATop, int ALeft, const TVariantArray &AParams)
{
    const TAssignReductionsWizard wizard = AssignReductionsWizardSeam().Get();
    return wizard && wizard(*this, ATop, ALeft, AParams);
}

void RegisterFarePriceReductionNumberingClasses()
{
    RegisterClass(TFarePriceReductionNumber::StaticClass());
    RegisterClass(TFarePriceReductionNumbering::StaticClass());
}
