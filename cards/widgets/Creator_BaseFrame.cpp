/*
 * Implements what the steps of a creator share: finding their surroundings, storing results and
 * reading those of other steps. A step keeps no pointer to its creator; each lookup walks up the
 * parent widgets, and outside a creator the answers are null, empty or Unassigned. Positional
 * values and "name=value" texts lie in the same list, fReturns, so the order of storing matters to
 * both. Reading another step by index calls its Returns, while reading by name looks only at what
 * it has already stored. DoExitPage and DoPage frame a page change with the busy state.
 */
#include "cards/widgets/Creator_BaseFrame.h"

#include "cards/widgets/Creator_CreatorFrame.h"
#include "core/objects/BasicClasses.h"
#include "core/util/UserMessages.h"
#include "ui/editors/BaseEditorForm.h"

namespace {

// A named entry's text begins with the name and "=".
QString EntryPrefix(const QString &aName)
{
    return aName + QLatin1Char('=');
}

constexpr int NamedReturnLength = 255;

QString ObjectText(const void *aObject)
{
    // The address as a decimal number; it does not keep the object alive, so whoever turns it back
    // into a pointer relies on the object still existing.
    return QString::number(reinterpret_cast<quintptr>(aObject));
}

} // namespace

TframeBaseCreator::TframeBaseCreator(QWidget *AOwner) : QFrame(AOwner) {}

TframeBaseCreator::~TframeBaseCreator()
{
    fReturns.clear();
    OnExitPage = {};
    OnPage = {};
    OnBeforeNextButtonClick = {};
}

TframeCreator *TframeBaseCreator::FindCreator(const QWidget *aWidget)
{
    // The search starts at the parent, so a creator passed in is not found as its own host. The
    // nearest one wins when creators are nested.
    for (QWidget *parent = aWidget ? aWidget->parentWidget() : nullptr; parent; parent = parent->parentWidget())
        if (auto *creator = qobject_cast<TframeCreator *>(parent))
            return creator;
    return nullptr;
}

TfrmBaseEditor *TframeBaseCreator::FindEditorForm(const QWidget *aWidget)
{
    for (QWidget *parent = aWidget ? aWidget->parentWidget() : nullptr; parent; parent = parent->parentWidget())
        if (auto *form = qobject_cast<TfrmBaseEditor *>(parent))
            return form;
    return nullptr;
}

TDatabaseItem *TframeBaseCreator::DatabaseItem() const
{
    const TframeCreator *creator = FindCreator(this);
    return creator ? creator->DatabaseItem() : nullptr;
}

TdmMain *TframeBaseCreator::dmMain() const
{
    // A module of the step's own takes precedence; otherwise the creator's item is asked at each
    // call and nothing is cached.
    if (fdmMain)
        return fdmMain;
    const TDatabaseItem *item = DatabaseItem();
    return item ? item->dmMain() : nullptr;
}

QList<TMyJvWizardInteriorPage *> TframeBaseCreator::Steps() const
{
    const TframeCreator *creator = FindCreator(this);
    return creator ? creator->Steps() : QList<TMyJvWizardInteriorPage *>();
}

TMyJvWizardInteriorPage *TframeBaseCreator::ThisStep() const
{
    const TframeCreator *creator = FindCreator(this);
    return creator ? creator->FindStepByFrame(this) : nullptr;
}

TframeBaseCreator *TframeBaseCreator::Page(int APageNum) const
{
    const TframeCreator *creator = FindCreator(this);
    return creator ? creator->Page(APageNum) : nullptr;
}

TframeBaseCreator *TframeBaseCreator::NextPage() const
{
    const TframeCreator *creator = FindCreator(this);
    return creator ? creator->NextPage(this) : nullptr;
}

void TframeBaseCreator::StepEnabled(int AStepNum, bool AEnabled)
{
    const QList<TMyJvWizardInteriorPage *> steps = Steps();
    // Outside a creator the list is empty, so every step number falls out of range and the call
    // does nothing.
    if (AStepNum >= 0 && AStepNum < steps.size())
        steps.at(AStepNum)->SetPageEnabled(AEnabled);
}

void TframeBaseCreator::GoToNextStep()
{
    if (TframeCreator *creator = FindCreator(this))
        creator->GoToNextStep();
}

void TframeBaseCreator::HideErrors()
{
    if (TMyJvWizardInteriorPage *page = ThisStep())
        page->HideMessage();
}

void TframeBaseCreator::SetReturn(int AIndex, const Variant &AReturnValue)
{
    if (AIndex < 0)
        return;
    // Slots skipped over are filled with default Variants: with two values stored, index 4 grows
    // the list to five and leaves 2 and 3 empty.
    if (AIndex >= ReturnCount())
        fReturns.resize(static_cast<size_t>(AIndex) + 1);
    fReturns[static_cast<size_t>(AIndex)] = AReturnValue;
}

void TframeBaseCreator::AddReturn(const Variant &AReturnValue)
{
    SetReturn(ReturnCount(), AReturnValue);
}

void TframeBaseCreator::SetReturn(const QString &AReturnName, const QString &AReturnValue)
{
    // The "=" belongs to the prefix, so setting "age" replaces "Age=5" but leaves "AgeFrom=18"
    // alone.
    const QString prefix = EntryPrefix(AReturnName);
    const QString entry = prefix + AReturnValue;
    // The whole entry is rewritten in its place, so positions of other values do not shift and the
    // name takes the spelling of the latest call. A positional text that happens to begin with the
    // prefix is matched as well.
    for (Variant &value : fReturns)
        if (value.IsString() && value.AsString().startsWith(prefix, Qt::CaseInsensitive)) {
            value = entry;
            return;
        }
    fReturns.push_back(entry);
}

void TframeBaseCreator::SetReturn(const QString &AReturnName, const Variant &AReturnValue)
{
    SetReturn(AReturnName, VarToStr(AReturnValue));
}

void TframeBaseCreator::SetReturnObj(const QString &AReturnName, const void *AReturnObject)
{
    SetReturn(AReturnName, ObjectText(AReturnObject));
}

Variant TframeBaseCreator::Return(const QString &AReturnName) const
{
    const QString prefix = EntryPrefix(AReturnName);
    for (const Variant &value : fReturns)
        if (value.IsString()) {
            const QString text = value.AsString();
            // For "Age=12" the prefix has four characters and "12" is returned. An entry with
            // nothing after "=" still counts as found and gives an empty text, not Unassigned. The
            // length limit applies to reading only; the stored text stays whole.
            if (text.startsWith(prefix, Qt::CaseInsensitive))
                return text.mid(prefix.size(), NamedReturnLength);
        }
    return Variant::Unassigned();
}

void TframeBaseCreator::ReturnDatabaseItemID(int AID)
{
    int id = AID;
    // Zero is taken as a real ID and stored as it is; only a negative AID asks the item, and
    // without an item the result is 0.
    if (AID < 0) {
        const TDatabaseItem *item = DatabaseItem();
        id = item ? item->Id() : 0;
    }
    // Replaces the whole list, so named entries set earlier are lost; add others after this call.
    fReturns = {Variant(id)};
}

void TframeBaseCreator::FinishReturnObj(const void *AReturnObject)
{
    // Also discards everything stored before. Here the address is kept as a number at position 0,
    // unlike the named text that SetReturnObj writes.
    fReturns = {Variant(static_cast<qint64>(reinterpret_cast<quintptr>(AReturnObject)))};
}

Variant TframeBaseCreator::PageReturn(int APageNum, int AReturnNum) const
{
    TframeBaseCreator *page = Page(APageNum);
    if (!page)
        return Variant::Unassigned();
    // Returns is virtual and may do work or change the step, so it is called once and the copy
    // serves both the range check and the read.
    const TCreatorStepReturns returns = page->Returns();
    if (AReturnNum < 0 || static_cast<size_t>(AReturnNum) >= returns.size())
        return Variant::Unassigned();
    return returns[static_cast<size_t>(AReturnNum)];
}

int TframeBaseCreator::IntPageReturn(int APageNum, int AReturnNum) const
{
    return PageReturn(APageNum, AReturnNum).AsInteger();
}

Variant TframeBaseCreator::PageReturn(int APageNum, const QString &AReturnName) const
{
    const TframeBaseCreator *page = Page(APageNum);
    // Finds only entries the other step has stored by now; a step that fills them inside its
    // Returns must have had that called first.
    return page ? page->Return(AReturnName) : Variant::Unassigned();
}

bool TframeBaseCreator::BoolPageReturn(int APageNum, const QString &AReturnName) const
{
    return PageReturn(APageNum, AReturnName).AsBoolean();
}

int TframeBaseCreator::IntPageReturn(int APageNum, const QString &AReturnName) const
{
    return PageReturn(APageNum, AReturnName).AsInteger();
}

QString TframeBaseCreator::StrPageReturn(int APageNum, const QString &AReturnName) const
{
    return VarToStr(PageReturn(APageNum, AReturnName));
}

TDateTime TframeBaseCreator::DateTimePageReturn(int APageNum, const QString &AReturnName) const
{
    return PageReturn(APageNum, AReturnName).AsDateTime();
}

void TframeBaseCreator::DoPage()
{
    if (OnPage)
        OnPage(this);
    // Comes after OnPage, so the busy state that DoExitPage switched on also covers the handler's
    // work.
    UserMessages().SetBusy(false);
}

void TframeBaseCreator::DoExitPage()
{
    UserMessages().SetBusy(true);
    // Messages are cleared before OnExitPage runs, so those the handler puts on the form are not
    // wiped by this call.
    if (TfrmBaseEditor *form = FindEditorForm(this))
        form->MessagesClear();
    if (OnExitPage)
        OnExitPage(this);
}
