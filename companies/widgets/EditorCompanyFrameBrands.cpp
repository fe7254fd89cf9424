// The company frame's brand of carriers and the keys its number fields take.
#include "companies/widgets/EditorCompanyFrame.h"

#include "companies/model/Companies.h"
#include "companies/widgets/ManageBasicParams.h"
#include "core/app/Globals.h"
#include "core/dictionaries/BasicParam.h"
#include "core/dictionaries/BasicParamList.h"
#include "ui/editors/ControlsHelper.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

// Keeps one list of brands read from the database and offers copies of its entries in the combo
// box. PrepareBrand decides by company type whether the brand controls show and selects the
// company's brand, WriteBrand copies the chosen entry back, and btnBrandsClick rereads the list
// after the brands window closes. SelectBrand relies on the combo being filled first. The event
// filter stands apart and screens typed characters.
void TframeEditorCompany::FillBrands(bool aRead)
{
    if (aRead || !fBrands) {
        fBrands = TBasicParamList::New(bpkBrand);
        if (NoChromiumOnStart() || !fBrands->ReadFromDatabase(0))
            fBrands->Clear();
    }
    // Clearing and refilling moves the current index; blocked signals keep that from passing for a
    // user's choice.
    const QSignalBlocker quiet(cbBrands);
    ComboBoxFreeObjects(cbBrands);
    cbBrands->addItem(NotSpecified);
    for (int ix = 0; ix < fBrands->Count(); ++ix)
        AddItemWithObject(cbBrands, fBrands->GetItem(ix)->Name(), fBrands->GetItem(ix)->Clone());
}

void TframeEditorCompany::SelectBrand(int aId)
{
    // Index 0 is the unspecified entry, so an id of 0 or one not in the list falls back to it.
    const int found = aId > 0 ? IndexOfDatabaseItemId(cbBrands, aId) : -1;
    cbBrands->setCurrentIndex(found > 0 ? found : 0);
}

void TframeEditorCompany::PrepareBrand()
{
    const int type = fCompany ? fCompany->CompanyType()->Id() : 0;
    const bool shown = type == 2 || type == 3;
    for (QWidget *control :
         {static_cast<QWidget *>(lbBrand), static_cast<QWidget *>(cbBrands), static_cast<QWidget *>(btnBrands)})
        control->setVisible(shown);
    SelectBrand(shown && fCompany ? fCompany->Brand()->Id() : 0);
    cbBrands->setEnabled(NotReadOnly());
    btnBrands->setEnabled(NotReadOnly());
}

void TframeEditorCompany::WriteBrand(TCustomCompany &aCompany) const
{
    if (!cbBrands->isVisibleTo(this))
        return;
    // The unspecified entry carries no object, so the cast gives null and the company's brand is
    // cleared.
    if (const auto *entry = dynamic_cast<const TBasicParam *>(ItemObject(cbBrands, cbBrands->currentIndex()))) {
        aCompany.Brand()->SetId(entry->Id());
        aCompany.Brand()->SetName(entry->Name());
    } else {
        aCompany.Brand()->Clear();
    }
}

void TframeEditorCompany::btnBrandsClick()
{
    const TDatabaseItem *chosen = ItemObject(cbBrands, cbBrands->currentIndex());
    // The id is copied now because FillBrands replaces the combo's objects, and chosen must not be
    // used after it.
    const int remembered = chosen ? chosen->Id() : 0;
    const int result = TManageBasicParamsForm::Execute(QStringLiteral("Marki"), bpkBrand, 0, false);
    if (result < 0)
        return;
    FillBrands(true);
    SelectBrand(result > 0 ? result : remembered);
    ControlChanged(cbBrands);
}

bool TframeEditorCompany::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    // NIP, REGON and the first phone take digits, blanks and dashes from the keyboard, with the
    // editing keys; anything else is dropped with a beep. What is pasted is checked on change.
    if (aEvent->type() == QEvent::KeyPress && (aWatched == edNIP || aWatched == edREGON || aWatched == edPhone1)) {
        const auto *key = static_cast<const QKeyEvent *>(aEvent);
        const bool editing = key->matches(QKeySequence::SelectAll) || key->matches(QKeySequence::Copy) ||
                             key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut);
        const QString text = key->text();
        if (!editing && !text.isEmpty() && text.at(0).isPrint()) {
            const QChar typed = text.at(0);
            // Compared by code, so digits of other scripts are refused too: "7" passes, "a" beeps.
            if (!(typed.unicode() >= '0' && typed.unicode() <= '9') && typed != QLatin1Char('-') &&
                typed != QLatin1Char(' ')) {
                QApplication::beep();
                return true;
            }
        }
    }
    return TframeBaseEditorEx::eventFilter(aWatched, aEvent);
}
