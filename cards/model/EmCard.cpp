/*
 * Ties the card and its manager to their database actions: reads, writes and editor calls are
 * passed on to the object made in CreateDBActions or to static methods of TDBEmCard. Deleting a
 * card means disposing of it, and only a record without a disposal date qualifies.
 * RegisterCardClasses makes the card classes known to the class registry.
 */
#include "cards/model/EmCard.h"
#include "cards/model/DBClassesEmCards.h"

#include "cards/model/EMCardProgram.h"
#include "cards/model/EmCardXPassanger.h"
#include "cards/model/EmCardXPassangerCode.h"
#include "core/objects/ClassRegistry.h"
#include "core/objects/DatabaseItemList.h"
#include "platform/dataset/DataSet.h"

#include <array>

IMPLEMENT_PERSISTENT_CLASS(TEmCard, TDatabaseItem, "EmCards")
IMPLEMENT_PERSISTENT_CLASS(TEmCardManager, TDatabaseItem, "EmCards")

void TEmCard::InitPropertyArrays()
{
    SafeSetPropertyArrayLength(diptInteger, intCount);
    SafeSetPropertyArrayLength(diptDateTime, dtCount);
    SafeSetPropertyArrayLength(diptString, strCount);
}

void TEmCard::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBEmCard>(this));
}

// The card type is the position in the table, so entries must keep their order: 5 gives "MIFARE
// Plus 2k UID(7 bajty)", while -1 and 10 give the text for an unknown type.
QString TEmCard::CardTypeName(int aCardType)
{
    static constexpr std::array<const char *, 10> Names = {
        "bez numeru UID",
        "UNIQUE UID(4 bajty)",
        "MIFARE Classic 1k UID(4 bajty)",
        "MIFARE Classic 4k UID(4 bajty)",
        "MIFARE Plus 2k UID(4 bajty)",
        "MIFARE Plus 2k UID(7 bajty)",
        "MIFARE Plus 4k UID(4 bajty)",
        "MIFARE Plus 4k UID(7 bajty)",
        "MIFARE Classic 1k UID(7 bajty)",
        "MIFARE Classic 4k UID(7 bajty)",
    };
    if (aCardType < 0 || aCardType >= static_cast<int>(Names.size()))
        return QStringLiteral("nieznany typ karty");
    return QString::fromUtf8(Names[static_cast<size_t>(aCardType)]);
}

void TEmCard::SetCompanyIdAndName(int aCompanyId, const QString &aCompanyName)
{
    SetCompany_ID(aCompanyId);
    SetCompanyName(aCompanyName);
}

bool TEmCard::ReadFromDatabase(int aId)
{
    return RequireDBActions().ReadFromDatabase(this, aId);
}

bool TEmCard::WriteToDatabase()
{
    // The index is needed only for the call and is dropped afterwards.
    int resultIndex = 0;
    return WriteToDatabase(resultIndex, QString());
}

bool TEmCard::WriteToDatabase(int &ResultIndex, const QString &Guid)
{
    return RequireDBActions().WriteToDatabase(this, ResultIndex, Guid);
}

// Judges the record the data set stands on, not this object. A source of another kind, a closed or
// empty data set, or a missing "DisposalDate" column all give false.
bool TEmCard::CanDeleteFromDatabase(TObject *ASource)
{
    const auto *rows = dynamic_cast<const TClientDataSet *>(ASource);
    if (!rows || !rows->Active() || rows->IsEmpty())
        return false;
    const TField *disposal = rows->FindField(QStringLiteral("DisposalDate"));
    return disposal && disposal->AsDateTime() == TDateTime();
}

// The module argument is ignored, and so is the text argument of the overload below; both dispose
// of the card by its id.
bool TEmCard::DeleteFromDatabase(int aId, TdmMain *)
{
    return TDBEmCard::DisposeCard(aId);
}

bool TEmCard::DeleteFromDatabase(int Id, const QString &, TdmMain *)
{
    return TDBEmCard::DisposeCard(Id);
}

void TEmCard::Filter(TFilterList *) {}

void TEmCard::Filters(TFilterList *AFilter, TdmMain *dmMain)
{
    // A temporary actions object without an owner is enough, as no particular card is involved.
    TDBEmCard(nullptr).Filters(AFilter, dmMain);
}

bool TEmCard::UserEdit(const TVariantArray &AParams, int ATop, int ALeft)
{
    return RequireDBActions().UserEdit(this, ATop, ALeft, AParams);
}

bool TEmCard::UserInsert(const TVariantArray &AParams, int ATop, int ALeft)
{
    // The first parameter is forced to true on a copy, whatever the caller passed: an empty array
    // becomes [true], and [false, 5] becomes [true, 5].
    TVariantArray params = AParams;
    if (params.empty())
        params.emplace_back(true);
    else
        params.front() = Variant(true);
    return RequireDBActions().UserInsert(this, ATop, ALeft, params);
}

void TEmCard::UserShowProperty(const TVariantArray &AParams, int ATop, int ALeft)
{
    RequireDBActions().UserShowProperty(this, ATop, ALeft, AParams);
}

int TEmCard::EmCardFreeGetPersonId(int aPassangerID)
{
    // The unchecked cast relies on CreateDBActions having installed a TDBEmCard; a subclass that
    // installs another type must not reach this line.
    return static_cast<TDBEmCard &>(RequireDBActions()).EmCardFreeGetPersonId(this, aPassangerID);
}

qint64 TEmCard::GenerateMifareNumber(TdmMain *dmMain)
{
    return TDBEmCard::GenerateMifareNumber(dmMain);
}

bool TEmCard::ReturnMifareNumber(TdmMain *dmMain, qint64 aNumber)
{
    return TDBEmCard::ReturnMifareNumber(dmMain, aNumber);
}

// ---- TEmCardManager

void TEmCardManager::InitPropertyArrays()
{
    SafeSetPropertyArrayLength(diptObjectList, listCount);
}

void TEmCardManager::CreateProperties()
{
    // The manager's list is created for items of class TEmCard.
    CreateObjectList(TEmCard::StaticClass(), listEmCardList);
}

void TEmCardManager::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBEmCardManager>(this));
}

bool TEmCardManager::WriteToDatabase()
{
    int resultIndex = 0;
    return WriteToDatabase(resultIndex, QString());
}

bool TEmCardManager::WriteToDatabase(int &ResultIndex, const QString &Guid)
{
    return RequireDBActions().WriteToDatabase(this, ResultIndex, Guid);
}

bool TEmCardManager::UserInsert(const TVariantArray &AParams, int ATop, int ALeft)
{
    return RequireDBActions().UserInsert(this, ATop, ALeft, AParams);
}

// To be called before any code looks these classes up in the registry.
void RegisterCardClasses()
{
    RegisterClass(TEmCard::StaticClass());
    RegisterClass(TEmCardManager::StaticClass());
    RegisterClass(TEmCardXPassanger::StaticClass());
    RegisterClass(TEMCardProgram::StaticClass());
    RegisterEmCardXPassangerCodeClasses();
}
