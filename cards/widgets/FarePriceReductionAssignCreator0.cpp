#include "cards/widgets/FarePriceReductionAssignCreator0.h"

#include "cards/widgets/Creator_CreatorFrame.h"
#include "core/app/MainDM.h"
#include "core/util/FormatSettings.h"
#include "platform/dataset/DataSet.h"
#include "residents/model/PersonReduction.h"
#include "residents/widgets/reductions/PersonReductionFrame.h"
#include "ui/widgets/BusyCursor.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The reduction groups whose reductions carry the text printed on documents and card faces.
bool PrintsDocumentDescription(int aGroupId)
{
    return aGroupId == 5 || aGroupId == 6 || aGroupId == 7 || aGroupId == 11;
}

const TField *Column(const TClientDataSet &aData, const char *aName)
{
    return aData.FindField(QLatin1String(aName));
}

QString Text(const TClientDataSet &aData, const char *aName)
{
    const TField *field = Column(aData, aName);
    return field && !field->IsNull() ? field->AsString() : QString();
}

TDateTime DateOf(const TClientDataSet &aData, const char *aName)
{
    const TField *field = Column(aData, aName);
    return field && !field->IsNull() ? field->AsDateTime() : TDateTime();
}

int Integer(const TClientDataSet &aData, const char *aName)
{
    const TField *field = Column(aData, aName);
    return field && !field->IsNull() ? field->AsInteger() : 0;
}

// The reduction is valid today: begun, and without an end or ending today or later.
bool ValidToday(TDateTime aFrom, TDateTime aTo)
{
    const double today = std::floor(Date().Value());
    const double until = std::floor(aTo.Value());
    return std::floor(aFrom.Value()) <= today && (until == 0 || until >= today);
}

} // namespace

TframeFarePriceReductionAssignCreator0::TframeFarePriceReductionAssignCreator0(QWidget *AOwner)
    : TframeBaseCreator(AOwner)
{
    setObjectName(QStringLiteral("frameFarePriceReductionAssignCreator0"));
    fTitle = QStringLiteral("Ulgi");
    fSubTitle =
        QStringLiteral("Wybierz ulgi, które chciałbyś przypisać lub te, którym przypisanie potrzebujesz usunąć.");
    SetVisibleButtons(cbNext | cbCancel);
    SetEnabledButtons(cbAll & ~cbNext);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("pHeader"));
    auto *columns = new QHBoxLayout(header);
    columns->setContentsMargins(0, 0, 0, 2);
    columns->setSpacing(0);
    const struct
    {
        const char *Caption;
        int Width;
    } sections[] = {{"", 17},         {"Nazwa ulgi", 176}, {"Ważna Od", 112},
                    {"Ważna Do", 99}, {"Typ ulgi", 189},   {"Opis", 146}};
    for (const auto &section : sections) {
        auto *label = new QLabel(QString::fromUtf8(section.Caption), header);
        label->setFixedWidth(section.Width);
        label->setFrameShape(QFrame::StyledPanel);
        columns->addWidget(label);
    }
    columns->addStretch(1);
    layout->addWidget(header);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(true);
    FRows = new QWidget(ScrollBox1);
    FRowsLayout = new QVBoxLayout(FRows);
    FRowsLayout->setContentsMargins(0, 0, 0, 0);
    FRowsLayout->setSpacing(0);
    FRowsLayout->addStretch(1);
    ScrollBox1->setWidget(FRows);
    layout->addWidget(ScrollBox1, 1);
}

TframeFarePriceReductionAssignCreator0::~TframeFarePriceReductionAssignCreator0() = default;

void TframeFarePriceReductionAssignCreator0::Prepare(TdmMain *AdmMain)
{
    if (fSelfPrepared) {
        ScrollBox1->verticalScrollBar()->setValue(0);
        return;
    }
    const TBusyCursor busy;
    setUpdatesEnabled(false);
    TdmMain *module = AdmMain ? AdmMain : dmMain();
    TClientDataSet *data = module ? module->cdsStoredProcFarePriceReductionAct : nullptr;
    if (data) {
        module->DataSetClose(data);
        if (module->DataSetOpen(data, QString(), true)) {
            for (data->Last(); !data->Bof(); data->Prior()) {
                std::unique_ptr<TPersonReduction> reduction = Create<TPersonReduction>();
                reduction->SetReductionName(Text(*data, "NAME"));
                reduction->SetGroupName(Text(*data, "FarePriceReductionGroup_NAME"));
                reduction->SetReduction_ID(Integer(*data, "Id"));
                reduction->SetValidFrom(DateOf(*data, "ValidFrom"));
                reduction->SetValidTo(DateOf(*data, "ValidTo"));
                reduction->SetRedValidFrom(DateOf(*data, "RedValidFrom"));
                reduction->SetRedValidTo(DateOf(*data, "RedValidTo"));
                reduction->SetDescription(Text(*data, "Description"));
                const bool printed = ValidToday(reduction->RedValidFrom(), reduction->RedValidTo()) &&
                                     PrintsDocumentDescription(Integer(*data, "FarePriceReductionGroup_ID"));
                reduction->SetMifareSymbol(printed ? Text(*data, "DocumentDescription") : QString());

                auto *row = new TframePersonReduction(FRows);
                row->setObjectName(row->objectName() + QString::number(fReductionFrameList.size() + 1));
                FRowsLayout->insertWidget(0, row);
                row->PrepareReduction(std::move(reduction), false, {});
                row->OnUseClick = [this](QObject *Sender) { ReductionUseClick(Sender); };
                fReductionFrameList.append(row);
            }
            module->DataSetClose(data);
        }
    }
    // An empty list stays empty for the rest of the run.
    fSelfPrepared = true;
    setUpdatesEnabled(true);
}

bool TframeFarePriceReductionAssignCreator0::AnyTicked() const
{
    for (const TframePersonReduction *row : fReductionFrameList)
        if (row->IfUse())
            return true;
    return false;
}

void TframeFarePriceReductionAssignCreator0::ApplyButtons()
{
    if (TframeCreator *creator = FindCreator(this))
        creator->RefreshButtons();
}

void TframeFarePriceReductionAssignCreator0::ReductionUseClick(QObject *Sender)
{
    const auto *box = qobject_cast<const QCheckBox *>(Sender);
    if (box && box->isChecked())
        SetEnabledButtons(EnabledButtons() | cbNext);
    else {
        SetEnabledButtons(EnabledButtons() & ~cbNext);
        if (AnyTicked())
            SetEnabledButtons(EnabledButtons() | cbNext);
    }
    ApplyButtons();
}

bool TframeFarePriceReductionAssignCreator0::Validate()
{
    return AnyTicked();
}

QString TframeFarePriceReductionAssignCreator0::ErrorMessage()
{
    return Validate() ? QString() : QStringLiteral("Wybierz ulgę!");
}

TCreatorStepReturns TframeFarePriceReductionAssignCreator0::Returns()
{
    if (!AnyTicked())
        return {Variant(0)};
    return {Variant(static_cast<qint64>(reinterpret_cast<quintptr>(&fReductionFrameList)))};
}
