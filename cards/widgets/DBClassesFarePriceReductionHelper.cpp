/*
 * Opens the edit, insert and properties windows for fare reductions, and smaller windows for a
 * reduction group and a rounding method parameter. The windows work on a copy or a new object,
 * never on the caller's item; after OK the result is assigned back, otherwise the item is left as
 * it was. Each function fills a TWindowSetup and leaves the window's run to RunEditorWindow. Child
 * items of a copied reduction or group are pointed at their new owner, and again when a reduction
 * is taken back. Properties windows answer False however they are closed.
 */
#include "cards/widgets/DBClassesFarePriceReductionHelper.h"

#include "cards/model/FarePriceReduction.h"
#include "cards/widgets/TAmountReductionFrame.h"
#include "cards/widgets/TFarePriceReductionEditorFrame.h"
#include "cards/widgets/TFarePriceReductionGroupFrame.h"
#include "cards/widgets/TReductionRoundMethodParamFrame.h"
#include "companies/model/Companies.h"
#include "core/widgets/VQFormUtils.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/ScreenRegistry.h"

namespace {

// The window's header, message list and buttons around a frame.
constexpr int EditorChrome = 110;
constexpr int PropertyWidth = 700;
const QString AmountTitle = QStringLiteral("Ulga handlowa kwotowa");

struct TWindowSetup
{
    QString Caption;
    QString Title;
    bool ReadOnly = false;
    bool SaveToDatabase = false;
    TVariantArray EditorParams;
    // Element 0 of the caller's parameters, when there is one.
    std::optional<bool> OldStyleModal;
    // 0 takes the frame's own width.
    int Width = 0;
};

std::optional<bool> OldStyleFlag(const TVariantArray &AParams)
{
    // No value differs from False: without one the window keeps its own modal style, while False
    // is set on it.
    if (AParams.empty() || AParams[0].IsEmptyOrNull())
        return std::nullopt;
    return AParams[0].AsBoolean();
}

// Shows aFrame over aItem in a modal editor window; True on OK.
bool RunEditorWindow(TframeBaseEditor *aFrame, TDatabaseItem &aItem, TdmMain *aModule, int ATop, int ALeft,
                     const TWindowSetup &aSetup)
{
    TfrmBaseEditor window;
    {
        const TBusyCursor busy;
        aFrame->SetdmMain(aModule);
        window.SetFrame(aFrame);
        // A Width of 700 over a frame 400 high gives 700 x 510.
        window.resize(aSetup.Width > 0 ? aSetup.Width : aFrame->width(), aFrame->height() + EditorChrome);
        PlaceOverWindow(&window, nullptr);
        PositionForm(&window, ATop, ALeft);
        window.SaveToDatabase = aSetup.SaveToDatabase;
        window.SetCaption(aSetup.Caption);
        if (aSetup.OldStyleModal)
            window.ShowModalOldStyle = *aSetup.OldStyleModal;
        window.Initialize(&aItem, aSetup.ReadOnly, aSetup.EditorParams);
        // Set after Initialize, so this title is the last one written here; an empty one leaves
        // the window's title alone.
        if (!aSetup.Title.isEmpty())
            window.SetTitle(aSetup.Title);
    }
    return window.ShowModal() == mrOk;
}

bool IsAmount(const TCustomFarePriceReduction &aReduction)
{
    // Derived classes count as amounts too. The editor frame, the title and the starting version
    // of a new reduction all hang on this test.
    return dynamic_cast<const TFarePriceReductionAmount *>(&aReduction) != nullptr;
}

TframeFarePriceReduction *NewReductionFrame(const TCustomFarePriceReduction &aReduction)
{
    if (IsAmount(aReduction))
        return new TframeAmountReduction;
    return new TframeFarePriceReduction;
}

int GroupOf(const TCustomFarePriceReduction &aReduction)
{
    return aReduction.ReductionGroup() ? aReduction.ReductionGroup()->Id() : 0;
}

QString EditTitle(const TCustomFarePriceReduction &aReduction)
{
    return IsAmount(aReduction) ? AmountTitle : ReductionEditorTitle(GroupOf(aReduction));
}

std::unique_ptr<TCustomFarePriceReduction> CopyOf(const TCustomFarePriceReduction &aReduction)
{
    std::unique_ptr<TDatabaseItem> copy = aReduction.Clone();
    // Ownership stays with copy until the type is known: a clone of another class is destroyed on
    // return, and only a matching one is released to the typed pointer.
    auto *reduction = dynamic_cast<TCustomFarePriceReduction *>(copy.get());
    if (!reduction)
        return nullptr;
    copy.release();
    std::unique_ptr<TCustomFarePriceReduction> result(reduction);
    result->SetdmMain(aReduction.dmMain());
    // The cloned versions must name this copy as their owner and not the original.
    for (TDatabaseItem *version : *result->ReductionHistory())
        version->SetOwner(result.get());
    return result;
}

// The reduction takes the window's copy, keeping its own owner.
void TakeOver(TCustomFarePriceReduction &aTarget, const TCustomFarePriceReduction &aEdited)
{
    TDatabaseItem *owner = aTarget.Owner();
    aTarget.Assign(&aEdited);
    aTarget.SetOwner(owner);
    // The versions are pointed at aTarget because the edited object is destroyed when the caller
    // returns; a version still naming it as owner would hold a dangling pointer.
    for (TDatabaseItem *version : *aTarget.ReductionHistory())
        version->SetOwner(&aTarget);
}

bool OpenReductionScreen(TItemScreen aScreen, TDatabaseItem &aItem, int ATop, int ALeft, const TVariantArray &AParams)
{
    auto &reduction = static_cast<TCustomFarePriceReduction &>(aItem);
    switch (aScreen) {
    case TItemScreen::Edit:
        return EditFarePriceReduction(reduction, ATop, ALeft, AParams);
    case TItemScreen::Insert:
        return InsertFarePriceReduction(reduction, ATop, ALeft, AParams);
    case TItemScreen::ShowProperty:
        return ShowFarePriceReductionProperty(reduction, ATop, ALeft);
    case TItemScreen::ShowHistory:
        break;
    }
    return false;
}

bool OpenGroupScreen(TItemScreen aScreen, TDatabaseItem &aItem, int ATop, int ALeft, const TVariantArray &)
{
    if (aScreen != TItemScreen::ShowProperty)
        return false;
    return ShowReductionGroupProperty(static_cast<TFarePriceReductionGroup &>(aItem), ATop, ALeft);
}

bool OpenBoundsScreen(TItemScreen aScreen, TDatabaseItem &aItem, int ATop, int ALeft, const TVariantArray &AParams)
{
    auto &param = static_cast<TReductionRoundMethodParam &>(aItem);
    switch (aScreen) {
    case TItemScreen::Edit:
        return EditReductionRoundMethodParam(param, ATop, ALeft, AParams);
    case TItemScreen::ShowProperty:
        return ShowReductionRoundMethodParamProperty(param, ATop, ALeft);
    default:
        return false;
    }
}

} // namespace

QString ReductionEditorTitle(int aGroupId)
{
    // The first match wins. An id that fits none gives an empty title, which RunEditorWindow does
    // not set.
    if (IsCompanyReductionGroup(aGroupId))
        return QStringLiteral("Ulga");
    if (IsStatutoryReductionGroup(aGroupId))
        return QStringLiteral("Ulga ustawowa");
    if (IsEmployeeTicketGroup(aGroupId))
        return QStringLiteral("Bilet pracowniczy");
    return QString();
}

bool EditFarePriceReduction(TCustomFarePriceReduction &aReduction, int ATop, int ALeft, const TVariantArray &AParams)
{
    std::unique_ptr<TCustomFarePriceReduction> copy = CopyOf(aReduction);
    if (!copy)
        return false;
    TWindowSetup setup;
    setup.Caption = QStringLiteral("Edycja...");
    setup.Title = EditTitle(aReduction);
    // A reduction with an owner is not written by the window and only gets its new values through
    // TakeOver. One without an owner is saved by the window.
    setup.SaveToDatabase = aReduction.Owner() == nullptr;
    // The frame gets a fixed parameter; the caller's list only supplies the old-style flag.
    setup.EditorParams = {Variant(true)};
    setup.OldStyleModal = OldStyleFlag(AParams);
    if (!RunEditorWindow(NewReductionFrame(aReduction), *copy, aReduction.dmMain(), ATop, ALeft, setup))
        return false;
    TakeOver(aReduction, *copy);
    return true;
}

bool InsertFarePriceReduction(TCustomFarePriceReduction &aPrototype, int ATop, int ALeft, const TVariantArray &AParams)
{
    std::unique_ptr<TCustomFarePriceReduction> created;
    // The prototype decides the class and supplies the starting values, but the window edits a new
    // object.
    if (IsAmount(aPrototype))
        created = Create<TFarePriceReductionAmount>();
    else
        created = Create<TFarePriceReduction>();
    created->SetdmMain(aPrototype.dmMain());
    if (const TFarePriceReductionGroup *group = aPrototype.ReductionGroup()) {
        created->SetReductionGroup(group);
        // The tag is set by hand, so that it matches the prototype's whatever SetReductionGroup
        // takes over.
        created->ReductionGroup()->SetTag(group->Tag());
    }
    if (IsAmount(aPrototype)) {
        if (aPrototype.Company())
            created->SetCompany(aPrototype.Company());
        // A new amount reduction starts with one version that carries the prototype's dates and
        // price list. It is filled before Add, since the move leaves version empty.
        std::unique_ptr<TFarePriceReductionAmountHistory> version =
            Create<TFarePriceReductionAmountHistory>(static_cast<TDatabaseItem *>(created.get()));
        version->SetOwner(created.get());
        version->SetValidFrom(aPrototype.ValidFrom());
        version->SetValidTo(aPrototype.ValidTo());
        version->SetFarePriceList_id(aPrototype.PriceListId());
        created->ReductionHistory()->Add(std::move(version));
    }
    TWindowSetup setup;
    setup.Caption = QStringLiteral("Dodanie...");
    setup.Title = EditTitle(*created);
    setup.SaveToDatabase = aPrototype.Owner() == nullptr;
    // The list goes to the frame whole, so its element 0 is both a frame parameter and the
    // old-style flag.
    setup.EditorParams = AParams;
    setup.OldStyleModal = OldStyleFlag(AParams);
    if (!RunEditorWindow(NewReductionFrame(aPrototype), *created, aPrototype.dmMain(), ATop, ALeft, setup))
        return false;
    // The prototype takes on the new reduction only after OK, so a cancelled insert leaves it
    // unchanged.
    TakeOver(aPrototype, *created);
    return true;
}

bool ShowFarePriceReductionProperty(TCustomFarePriceReduction &aReduction, int ATop, int ALeft)
{
    std::unique_ptr<TCustomFarePriceReduction> copy = CopyOf(aReduction);
    if (!copy)
        return false;
    TWindowSetup setup;
    setup.Caption = QStringLiteral("Właściwości...");
    // An ordinary reduction shows its group's name here, not one of the fixed editing titles;
    // without a group the title stays empty.
    setup.Title = IsAmount(aReduction)
                      ? AmountTitle
                      : (aReduction.ReductionGroup() ? aReduction.ReductionGroup()->Name() : QString());
    setup.ReadOnly = true;
    setup.Width = PropertyWidth;
    (void)RunEditorWindow(NewReductionFrame(aReduction), *copy, aReduction.dmMain(), ATop, ALeft, setup);
    return false;
}

bool ShowReductionGroupProperty(TFarePriceReductionGroup &aGroup, int ATop, int ALeft)
{
    // A copy of the group's own class: the dictionary's copy would leave the parameters behind.
    std::unique_ptr<TFarePriceReductionGroup> copy = Create<TFarePriceReductionGroup>();
    copy->Assign(&aGroup);
    // The copied parameters are to name the copy as their owner, as the versions do in CopyOf.
    for (TDatabaseItem *parameter : *copy->Parameters())
        parameter->SetOwner(copy.get());
    TWindowSetup setup;
    setup.Caption = QStringLiteral("Właściwości...");
    setup.Title = QStringLiteral("Grupa");
    setup.ReadOnly = true;
    (void)RunEditorWindow(new TframeFarePriceReductionGroup, *copy, aGroup.dmMain(), ATop, ALeft, setup);
    return false;
}

bool EditReductionRoundMethodParam(TReductionRoundMethodParam &aParam, int ATop, int ALeft,
                                   const TVariantArray &AParams)
{
    std::unique_ptr<TDatabaseItem> copy = aParam.Clone();
    copy->SetdmMain(aParam.dmMain());
    TWindowSetup setup;
    setup.Caption = QStringLiteral("Właściwości...");
    setup.Title = QStringLiteral("Metoda zaokrąglenia");
    // The flag also decides who saves: {true} leaves the writing to the caller, while {false} or
    // no value has the window write the parameter.
    setup.SaveToDatabase = !OldStyleFlag(AParams).value_or(false);
    setup.OldStyleModal = OldStyleFlag(AParams);
    if (!RunEditorWindow(new TframeReductionRoundMethodParam, *copy, aParam.dmMain(), ATop, ALeft, setup))
        return false;
    // Reached only after OK, so until then the caller's parameter keeps its old values.
    aParam.Assign(copy.get());
    return true;
}

bool ShowReductionRoundMethodParamProperty(TReductionRoundMethodParam &aParam, int ATop, int ALeft)
{
    std::unique_ptr<TDatabaseItem> copy = aParam.Clone();
    TWindowSetup setup;
    setup.Caption = QStringLiteral("Właściwości...");
    setup.Title = QStringLiteral("Metoda zaokrąglenia");
    setup.ReadOnly = true;
    (void)RunEditorWindow(new TframeReductionRoundMethodParam, *copy, aParam.dmMain(), ATop, ALeft, setup);
    return false;
}

void RegisterFarePriceReductionEditors(TScreenRegistry &aRegistry)
{
    // Reductions share one handler, registered under their common base class; the amount kind is
    // told apart later by IsAmount.
    aRegistry.RegisterEditor(TCustomFarePriceReduction::StaticClass().ClassName(), OpenReductionScreen);
    aRegistry.RegisterEditor(TFarePriceReductionGroup::StaticClass().ClassName(), OpenGroupScreen);
    aRegistry.RegisterEditor(TReductionRoundMethodParam::StaticClass().ClassName(), OpenBoundsScreen);
}
