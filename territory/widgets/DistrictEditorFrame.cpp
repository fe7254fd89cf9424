/*
 * Fits the shared division editor to a district: the parent level is the province, and the
 * overrides tell the base which parent and name to show and how to store them. An item of another
 * class yields no parent and an empty name, and is left unchanged when values are taken.
 */
#include "territory/widgets/DistrictEditorFrame.h"

#include "platform/strings/StrUtils.h"
#include "territory/model/TerritorialDivision.h"

#include <QLineEdit>

TframeDistrict::TframeDistrict(QWidget *aParent)
    : TframeDivisionLevel(plProvince, QStringLiteral("Nazwa|Pole nie może być puste ani powtarzalnie.|0"),
                          QStringLiteral("Województwo|Pole nie może być puste.|0"), aParent)
{
    setObjectName(QStringLiteral("frameDistrict"));
}

TframeDistrict::~TframeDistrict() = default;

const TDatabaseItem *TframeDistrict::ItemParent(const TDatabaseItem &aItem) const
{
    const auto *item = dynamic_cast<const TDistrict *>(&aItem);
    return item ? item->Province() : nullptr;
}

QString TframeDistrict::ItemName(const TDatabaseItem &aItem) const
{
    const auto *item = dynamic_cast<const TDistrict *>(&aItem);
    return item ? item->Name() : QString();
}

void TframeDistrict::GetValuesFromInterface(TDatabaseItem *ADatabaseItem)
{
    auto *item = dynamic_cast<TDistrict *>(ADatabaseItem);
    if (!item)
        return;
    // Fills the province object the district already holds; the working parent stays the frame's.
    item->Province()->Assign(&WorkingParent());
    item->SetName(Trim(edName->text()));
}
