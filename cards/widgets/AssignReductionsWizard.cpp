/*
 * Builds the reduction assignment wizard, shows it modally and writes the parameter text for the
 * stored function. NewAssignReductionsWizard puts four step classes into a creator, sets that as
 * the frame of an editor window and initializes the window over a numbering of its own.
 * ShowAssignReductionsWizard runs the window and turns its modal result into a bool, and
 * RegisterAssignReductionsWizard installs that as the handler for numberings. SetUpdateParamText
 * stands apart: it depends only on the step values and the reduction passed in.
 */
#include "cards/widgets/AssignReductionsWizard.h"

#include "cards/model/FarePriceReductionNumbering.h"
#include "cards/widgets/Creator_CreatorFrame.h"
#include "cards/widgets/FarePriceReductionAssignCreator0.h"
#include "cards/widgets/FarePriceReductionAssignCreator1.h"
#include "cards/widgets/FarePriceReductionAssignCreator2.h"
#include "cards/widgets/FarePriceReductionAssignCreator3.h"
#include "core/util/DBProcedures.h"
#include "core/widgets/VQFormUtils.h"
#include "platform/strings/StrUtils.h"
#include "residents/model/PersonReduction.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QCoreApplication>
#include <QListWidget>

namespace {

constexpr int RouteMapWidth = 300;

Variant ValueAt(const TCreatorStepReturns &aValues, int aIndex)
{
    // A negative index becomes a huge size_t in the cast, so this one comparison catches both ends
    // of the range and a short list gives an empty Variant.
    return static_cast<size_t>(aIndex) < aValues.size() ? aValues[static_cast<size_t>(aIndex)] : Variant();
}

QString Line(const char *aName, const QString &aValue)
{
    return QLatin1Char('@') + QLatin1String(aName) + QLatin1Char('=') + aValue;
}

QString Number(qint64 aValue)
{
    return QString::number(aValue);
}

} // namespace

QString SetUpdateParamText(const TCreatorStepReturns &aValues, const TPersonReduction &aReduction)
{
    const auto integer = [&aValues](int aIndex) { return ValueAt(aValues, aIndex).AsInt64(); };
    // The age bounds count only when the flag is exactly 1: with bounds 18 and 26 the text then
    // holds @age=1, @ageFrom=18 and @ageTo=26. With any other flag it holds @age=0 and both bounds
    // are left blank, even if the step still carries numbers for them.
    const bool ageLimit = integer(awAgeLimit) == 1;
    const TDateTime none;
    // Each entry becomes one "@name=value" line. For the two has / has not reductions qMax lifts a
    // negative ID to 0, so -1 is sent as 0; the other numbers go out unchanged.
    const QStringList lines{
        Line("operation", Number(integer(awOperation))),
        Line("gender", Number(integer(awGender))),
        Line("age", Number(ageLimit ? 1 : 0)),
        Line("ageFrom", ageLimit ? Number(integer(awAgeFrom)) : QString()),
        Line("ageTo", ageLimit ? Number(integer(awAgeTo)) : QString()),
        Line("FarePriceReduction_ID", Number(aReduction.Reduction_ID())),
        Line("ValidFrom", DateTimeToParam(aReduction.ValidFrom(), none)),
        Line("ValidTo", DateTimeToParam(aReduction.ValidTo(), none)),
        Line("Description", Trim(aReduction.Description())),
        Line("updateOld", Number(integer(awUpdateOld))),
        Line("PersonGroup_Id", Number(integer(awGroupId))),
        Line("FarePriceReduction_ID_Has", Number(qMax<qint64>(0, integer(awHasReductionId)))),
        Line("FarePriceReduction_ID_NoHas", Number(qMax<qint64>(0, integer(awHasNotReductionId)))),
    };
    return lines.join(QStringLiteral("\r\n"));
}

std::unique_ptr<TfrmBaseEditor> NewAssignReductionsWizard(TDatabaseItem &aItem, int ATop, int ALeft)
{
    const TBusyCursor busy;
    QCoreApplication::processEvents();
    auto *creator = new TframeCreator;
    creator->WizardRouteMap()->setFixedWidth(RouteMapWidth);
    creator->SetOptions({{CreatorStepClass<TframeFarePriceReductionAssignCreator0>(),
                          CreatorStepClass<TframeFarePriceReductionAssignCreator1>(),
                          CreatorStepClass<TframeFarePriceReductionAssignCreator2>(),
                          CreatorStepClass<TframeFarePriceReductionAssignCreator3>()}});
    auto window = std::make_unique<TfrmBaseEditor>();
    window->SetFrame(creator);
    window->MainFormDock = true;
    window->SetCaption(QStringLiteral("Przypisywanie ulg"));
    window->SetTitle(QStringLiteral("Kreator przypisywania ulg"));
    PositionForm(window.get(), ATop, ALeft);
    // The window's own numbering, freed with it; the wizard's buttons close the window.
    std::unique_ptr<TFarePriceReductionNumbering> numbering = Create<TFarePriceReductionNumbering>();
    // Only the data module is taken over from aItem; the window works on the new numbering, so
    // aItem itself is not edited here.
    numbering->SetdmMain(aItem.dmMain());
    // The move leaves the local pointer empty, so the returned pointer is what Initialize has to
    // be given below.
    TDatabaseItem *item = window->AdoptDatabaseItem(std::move(numbering));
    window->SaveToDatabase = false;
    if (QWidget *buttons = window->findChild<QWidget *>(QStringLiteral("pBottom")))
        buttons->hide();
    window->Initialize(item, false, {});
    return window;
}

bool ShowAssignReductionsWizard(TDatabaseItem &aItem, int ATop, int ALeft, const TVariantArray &)
{
    // Owned by this function, so the window and the numbering it adopted live until ShowModal has
    // returned and its result has been compared.
    const std::unique_ptr<TfrmBaseEditor> window = NewAssignReductionsWizard(aItem, ATop, ALeft);
    QCoreApplication::processEvents();
    return window->ShowModal() == mrOk;
}

void RegisterAssignReductionsWizard(TScreenRegistry &)
{
    // The lambda captures nothing, so it can be kept and called after this function has returned.
    SetAssignReductionsWizard(
        [](TFarePriceReductionNumbering &aNumbering, int ATop, int ALeft, const TVariantArray &AParams) {
            return ShowAssignReductionsWizard(aNumbering, ATop, ALeft, AParams);
        });
}
