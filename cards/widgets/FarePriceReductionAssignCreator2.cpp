/*
 * Writes a plain-text summary of the choices made so far. Prepare takes the ticked rows from the
 * first step through TickedReductionRows and the resident conditions from the second step's
 * Returns, then joins them into one read-only text. TickedReductionRows is also what the saving
 * step walks, so both steps handle the same rows in the same order.
 */
#include "cards/widgets/FarePriceReductionAssignCreator2.h"

#include "cards/widgets/FarePriceReductionAssignCreator0.h"
#include "cards/widgets/FarePriceReductionAssignCreator1.h"
#include "core/util/FormatSettings.h"
#include "platform/strings/StrUtils.h"
#include "residents/model/PersonReduction.h"
#include "residents/widgets/reductions/PersonReductionFrame.h"

#include <QFont>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString Indent = QStringLiteral("      ");

// Flooring drops the time of day: 45000.75 becomes 45000, the same day at midnight.
QString DayText(TDateTime aValue)
{
    return DateToStr(TDateTime(std::floor(aValue.Value())));
}

} // namespace

QList<TframePersonReduction *> TickedReductionRows(const TframeBaseCreator &aStep)
{
    QList<TframePersonReduction *> rows;
    // If page 0 is absent or of another type the cast gives null and the result is empty, so
    // callers simply have nothing to go through.
    const auto *reductions = dynamic_cast<const TframeFarePriceReductionAssignCreator0 *>(aStep.Page(0));
    if (!reductions)
        return rows;
    const QList<TframePersonReduction *> &list = reductions->ReductionFrameList();
    // The step's list holds the lowest row first, so it is walked backwards: C, B, A with B
    // unticked gives A, C. The pointers are the step's own rows, not copies.
    for (auto it = list.crbegin(); it != list.crend(); ++it)
        if ((*it)->IfUse())
            rows.append(*it);
    return rows;
}

TframeFarePriceReductionAssignCreator2::TframeFarePriceReductionAssignCreator2(QWidget *AOwner)
    : TframeBaseCreator(AOwner)
{
    setObjectName(QStringLiteral("frameFarePriceReductionAssignCreator2"));
    fTitle = QStringLiteral("Podsumowanie");
    fSubTitle = QStringLiteral("Kolejny krok wykona procedurę przypisania ulg do wybranych mieszkańców!");
    SetVisibleButtons(cbBack | cbNext | cbCancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    mSummary = new QPlainTextEdit(this);
    mSummary->setObjectName(QStringLiteral("mSummary"));
    mSummary->setReadOnly(true);
    // A fixed-pitch font keeps the padded numbers and the indented lines aligned.
    mSummary->setFont(QFont(QStringLiteral("Courier New"), 10));
    layout->addWidget(mSummary);
}

TframeFarePriceReductionAssignCreator2::~TframeFarePriceReductionAssignCreator2() = default;

void TframeFarePriceReductionAssignCreator2::Prepare(TdmMain *)
{
    QStringList lines{QStringLiteral("ULGI")};
    int number = 0;
    for (TframePersonReduction *row : TickedReductionRows(*this)) {
        // A fresh object for each row keeps values of the previous reduction from showing up in
        // this one.
        const std::unique_ptr<TPersonReduction> reduction = Create<TPersonReduction>();
        row->GetValuesFromInterface(reduction.get());
        // The number is padded to three places, so the first row starts with "  1. " and the tenth
        // with " 10. ".
        lines << QString::asprintf("%3d. ", ++number) + reduction->ReductionName() + QStringLiteral(" / ") +
                     reduction->GroupName();
        lines << Indent + reduction->Description();
        QString period = Indent + QStringLiteral("od ") + DayText(reduction->ValidFrom());
        // An end date of 0 means no end, and the line then stops after the "od" date.
        if (reduction->ValidTo().Value() > 0)
            period += QStringLiteral(" do ") + DayText(reduction->ValidTo());
        lines << period << QString();
    }
    const TCreatorStepReturns values = Page(1) ? Page(1)->Returns() : TCreatorStepReturns();
    // An index beyond the array gives an unassigned Variant, so the lines below need no separate
    // branch for a second step that is not there.
    const auto value = [&values](int aIndex) {
        return static_cast<size_t>(aIndex) < values.size() ? values[static_cast<size_t>(aIndex)] : Variant();
    };
    lines << QString() << QString() << QStringLiteral("OPERACJA");
    lines << Indent + (value(awOperation).AsInteger() == 0 ? QStringLiteral("przypisanie ulgi")
                                                           : QStringLiteral("usunięcie ulgi"));
    const int gender = value(awGender).AsInteger();
    lines << Indent + (gender == 0   ? QStringLiteral("wszyscy")
                       : gender == 1 ? QStringLiteral("tylko kobiety")
                                     : QStringLiteral("tylko mężczyźni"));
    // The flag decides here because the two ages are filled in even when the limit is off.
    if (value(awAgeLimit).AsInteger() == 1)
        lines << Indent + QStringLiteral("ograniczenie wiekowe od %1 do %2 lat")
                              .arg(VarToStr(value(awAgeFrom)), VarToStr(value(awAgeTo)));
    lines << Indent + QStringLiteral("grupa ") + VarToStr(value(awGroupName));
    // The id, not the text, tells whether a reduction was chosen; 0 leaves the line out.
    if (value(awHasReductionId).AsInteger() > 0)
        lines << Indent + QStringLiteral("posiada ulgę: ") + VarToStr(value(awHasReductionText));
    if (value(awHasNotReductionId).AsInteger() > 0)
        lines << Indent + QStringLiteral("nie posiada ulgi: ") + VarToStr(value(awHasNotReductionText));
    // Replaces the whole text, so going back and entering again does not add to an old summary.
    mSummary->setPlainText(lines.join(QLatin1Char('\n')));
}

QString TframeFarePriceReductionAssignCreator2::Summary() const
{
    return mSummary->toPlainText();
}
