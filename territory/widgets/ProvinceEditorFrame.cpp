/*
 * Fits the shared division-level editor to provinces: ItemParent and ItemName tell the base frame
 * an item's country and name, and GetValuesFromInterface writes the chosen country and the typed
 * name back.
 */
#include "territory/widgets/ProvinceEditorFrame.h"

#include "platform/strings/StrUtils.h"
#include "territory/model/TerritorialDivision.h"

#include <QLineEdit>

TframeProvince::TframeProvince(QWidget *aParent)
    : TframeDivisionLevel(plCountry, QStringLiteral("Nazwa|Pole nie może być puste ani powtarzalnie.|0"),
                          QStringLiteral("Kraj|Pole nie może być puste.|0"), aParent)
{
    setObjectName(QStringLiteral("frameProvince"));
}

TframeProvince::~TframeProvince() = default;

const TDatabaseItem *TframeProvince::ItemParent(const TDatabaseItem &aItem) const
{
    const auto *item = dynamic_cast<const TProvince *>(&aItem);
    return item ? item->Country() : nullptr;
}

QString TframeProvince::ItemName(const TDatabaseItem &aItem) const
{
    const auto *item = dynamic_cast<const TProvince *>(&aItem);
    return item ? item->Name() : QString();
}

void TframeProvince::GetValuesFromInterface(TDatabaseItem *ADatabaseItem)
{
    auto *item = dynamic_cast<TProvince *>(ADatabaseItem);
    if (!item)
        return;
    // The country is copied into the province's own object from the working parent, and blanks
    // around the name are dropped.
    item->Country()->Assign(&WorkingParent());
    item->SetName(Trim(edName->text()));
}
