/*
 * Keeps the sale positions of fare price reductions as a list of rows and hands reading and saving
 * to separate database action objects. The attribute tables bind property slots to names and, for
 * the rows, to database fields; CreateDBActions gives each object its own actions. Order() turns a
 * channel number into the matching position of a row, and the four maxima are built on it through
 * MaxOrder(). ListOrganize() works purely on the rows already in memory, so it has to follow a
 * read. AutoAssign() passes the numbering to a callback kept in one shared seam and returns false
 * until a callback has been installed there.
 */
#include "cards/model/FarePriceReductionNumbering.h"

#include "cards/model/DBClassesFarePriceReductionNumbering.h"
#include "core/objects/ClassRegistry.h"
#include "core/objects/DatabaseAttributes.h"
#include "core/objects/DatabaseItemList.h"
#include "platform/seam/Seam.h"

#include <QHash>

#include <algorithm>

namespace {

using TNumber = TFarePriceReductionNumber;

// Used for the columns that describe a row. The four channel positions are declared without it and
// so keep the default access of DatabasePropertyType.
constexpr DatabasePropertyType ReadOnly(TDatabaseItemPropertyType aType)
{
    return DatabasePropertyType(aType, pmRead, pwmInsertUpdate);
}

// Index and type belong together in each entry: the enums of the class restart at 0 for every
// value type, so strName and intReductionNumber are both 0 and only the property type tells their
// slots apart.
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

// The carried position gives way to a smaller positive one.
void TakeSmaller(int &aCarried, int aValue)
{
    // Zero in aCarried means nothing found yet, so the first positive value is always taken. With
    // the values 5, 0, 3 the carried position goes 0, 5, 5, 3; zero and negative values never
    // replace it.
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
    // Comes last so that a new row starts out unchanged, whatever the steps above did to the flag.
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
    // An unknown type leaves the row untouched, the counterpart of Order() answering 0 for it.
    default:
        break;
    }
}

bool TFarePriceReductionNumber::ReadListFromDatabase(TDatabaseItemList *aList, TDateTime aDate, int aOrderType)
{
    // The list read belongs to the row's own actions class, hence the cast. If other actions or
    // none are attached, the result is false and aList is not even emptied.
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
    // Row() relies on the row class given here, as its cast is unchecked.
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
    // Neither the list nor the index is checked: call it only with 0 <= aIndex < Count(), which
    // also rules out a missing list, since Count() is then 0.
    return static_cast<TFarePriceReductionNumber *>(List()->Items(aIndex));
}

int TFarePriceReductionNumbering::MaxOrder(int aOrderType) const
{
    // Starting from 0 makes an empty list, an unknown order type and rows without a positive
    // position all give 0.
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
    // One pass gathers the smallest positive positions of each reduction (its number and group),
    // a second gives them to its rows: a list of hundreds of rows is not walked once per row.
    struct TSmallest
    {
        // Zero is both "none found" here and "no position" in a row, so the second pass can write
        // these values back as they are. Card positions have no member because they are not
        // levelled.
        int Bus = 0;
        int Stationary = 0;
        int Relief = 0;
    };
    QHash<QPair<int, int>, TSmallest> smallest;
    const int count = Count();
    smallest.reserve(count);
    // Rows without number and group at the head of the list follow no reduction: they take none.
    int leading = 0;
    // The bound is tested before Row() is called, which keeps a list made up solely of such rows
    // from being read past its end.
    while (leading < count && Row(leading)->ReductionNumber() == 0 && Row(leading)->GroupId() == 0)
        ++leading;
    for (int i = leading; i < count; ++i) {
        const TFarePriceReductionNumber *row = Row(i);
        // The first access to a key inserts zeros. The reference is used only within this turn of
        // the loop, as a later insertion could move the entries.
        TSmallest &positions = smallest[{row->ReductionNumber(), row->GroupId()}];
        TakeSmaller(positions.Bus, row->BusSaleOrder());
        TakeSmaller(positions.Stationary, row->StationarySaleOrder());
        TakeSmaller(positions.Relief, row->ReliefTicketOrder());
    }
    for (int i = 0; i < count; ++i) {
        TFarePriceReductionNumber *row = Row(i);
        // Leading rows are told apart by index, not by key: a row with number and group 0 further
        // down does enter the hash, and a lookup would give its positions to the leading rows too.
        // For example, bus positions 4, 0, 6 within one reduction all become 4.
        const TSmallest positions =
            i < leading ? TSmallest{} : smallest.value({row->ReductionNumber(), row->GroupId()});
        row->SetBusSaleOrder(positions.Bus);
        row->SetStationarySaleOrder(positions.Stationary);
        row->SetReliefTicketOrder(positions.Relief);
    }
}

bool TFarePriceReductionNumbering::ReadFromDatabase(int Id)
{
    return RequireDBActions().ReadFromDatabase(this, Id);
}

bool TFarePriceReductionNumbering::WriteToDatabase()
{
    // A failed save returns before the flag is cleared here, so the edits are not marked as saved.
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
    // Created on first use, so a wizard can be installed even during the static initialisation of
    // another source file.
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
    // Held by value, so the callable stays alive while it runs even if another wizard is installed
    // meanwhile. The test below matters because calling an empty std::function throws.
    const TAssignReductionsWizard wizard = AssignReductionsWizardSeam().Get();
    return wizard && wizard(*this, ATop, ALeft, AParams);
}

void RegisterFarePriceReductionNumberingClasses()
{
    RegisterClass(TFarePriceReductionNumber::StaticClass());
    RegisterClass(TFarePriceReductionNumbering::StaticClass());
}
