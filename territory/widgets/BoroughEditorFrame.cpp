/*
 * Edits a borough by adding a type combo to the name and parent controls that the shared
 * division-level frame supplies. PrepareOwnControls loads the borough types from the data module
 * and selects the borough's own, with each type's id kept as the entry's data.
 * GetValuesFromInterface takes the opposite path and writes district, name and type back into the
 * item. Both go by the item's real class, so an item that is not a borough gives no own type and
 * is not written to.
 */
#include "territory/widgets/BoroughEditorFrame.h"

#include "platform/strings/StrUtils.h"
#include "platform/strings/StringList.h"
#include "territory/model/TerritorialDivision.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

TframeBorough::TframeBorough(QWidget *aParent)
    : TframeDivisionLevel(plDistrict, QStringLiteral("Nazwa|Pole nie może być puste.|0"),
                          QStringLiteral("Powiat|Pole nie może być puste.|0"), aParent),
      cbType(new QComboBox(this))
{
    setObjectName(QStringLiteral("frameBorough"));
    cbType->setObjectName(QStringLiteral("cbType"));
    AddRow(QStringLiteral("Typ"), cbType);
}

TframeBorough::~TframeBorough()
{
    // Emptied in silence: the window that hears of the frame's changes is already going.
    const QSignalBlocker silent(cbType);
    cbType->clear();
}

void TframeBorough::Clear()
{
    // The base controls are emptied first; the guard below then covers only the combo, which stays
    // disabled until PrepareOwnControls fills it.
    TframeDivisionLevel::Clear();
    const TFillingControls filling(*this);
    cbType->clear();
    cbType->setEnabled(false);
}

void TframeBorough::PrepareOwnControls(const TDatabaseItem &aItem, bool AReadOnly)
{
    const auto *borough = dynamic_cast<const TBorough *>(&aItem);
    TStringList types;
    TBoroughType::BoroughTypes(types, dmMain());
    // The combo keeps the types' ids; the list frees the types themselves.
    const TBoroughType *own = borough ? borough->BoroughType() : nullptr;
    // Id 0 stands for a borough without a type, so both the matching and the fallback below ask
    // for an id above 0.
    const int ownId = own ? own->Id() : 0;
    int selected = -1;
    for (int i = 0; i < types.Count(); ++i) {
        const auto *type = dynamic_cast<const TBoroughType *>(types.Objects(i));
        cbType->addItem(types.Strings(i), type ? type->Id() : 0);
        if (type && ownId > 0 && type->Id() == ownId)
            selected = i;
    }
    // With list ids 3, 5, 8 an own id of 5 selects index 1; an own id of 9 is not found, gets
    // appended and selects index 3.
    if (selected < 0 && ownId > 0) {
        // A type the list lacks stays the borough's own, so that saving keeps it.
        cbType->addItem(own->Name(), ownId);
        selected = cbType->count() - 1;
    }
    // A borough without a type starts on the first entry. With an empty list the index stays -1,
    // which GetValuesFromInterface reads as no type.
    cbType->setCurrentIndex(selected < 0 && cbType->count() > 0 ? 0 : selected);
    cbType->setEnabled(!AReadOnly);
}

const TDatabaseItem *TframeBorough::ItemParent(const TDatabaseItem &aItem) const
{
    const auto *item = dynamic_cast<const TBorough *>(&aItem);
    return item ? item->District() : nullptr;
}

QString TframeBorough::ItemName(const TDatabaseItem &aItem) const
{
    const auto *item = dynamic_cast<const TBorough *>(&aItem);
    return item ? item->Name() : QString();
}

void TframeBorough::GetValuesFromInterface(TDatabaseItem *ADatabaseItem)
{
    auto *borough = dynamic_cast<TBorough *>(ADatabaseItem);
    if (!borough)
        return;
    // The district object is filled in place from the parent chosen in the frame, not replaced by
    // another object.
    borough->District()->Assign(&WorkingParent());
    borough->SetName(Trim(edName->text()));
    if (cbType->currentIndex() >= 0) {
        // Id and name are both taken from the combo entry, so the item needs no second look into
        // the types' list.
        borough->BoroughType()->SetId(cbType->currentData().toInt());
        borough->BoroughType()->SetName(cbType->currentText());
    } else {
        borough->BoroughType()->Clear();
    }
}
