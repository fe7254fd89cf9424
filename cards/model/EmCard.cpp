#include "cards/model/EmCard.h"
#include "cards/model/DBClassesEmCards.h"

#include "cards/model/EmCardXPassanger.h"
#include "core/objects/ClassRegistry.h"

#include <array>

IMPLEMENT_PERSISTENT_CLASS(TEmCard, TDatabaseItem, "EmCards")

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

void RegisterCardClasses()
{
    RegisterClass(TEmCard::StaticClass());
    RegisterClass(TEmCardXPassanger::StaticClass());
}
