/*
 * Lets the user edit two amounts that split prices into three rounding bands, and carries them
 * between a rounding method item and the form. Preparing the form clears it and then loads the
 * item's whole grosze as złoty. While the user types, each bound is repeated in a bold label as
 * the edge of the neighbouring band. Validation and saving both read the fields through one
 * conversion back to grosze, so what is checked is what is stored. Saving does no checks of its
 * own, so validation has to come first.
 */
#include "cards/widgets/TReductionRoundMethodParamFrame.h"

#include "cards/model/FarePriceReduction.h"
#include "cards/model/FarePriceReductionPeriods.h"
#include "ui/widgets/CommonDM.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

namespace {

constexpr int RoundLabelLeft = 8;
constexpr int RoundFieldLeft = 90;
constexpr int RoundFieldWidth = 354;
constexpr int RoundRowHeight = 22;
const QString To5Error = QStringLiteral("Do 5gr|Wartość musibyć większa od 0.|0");
const QString To10Error = QStringLiteral("Do 10gr|Wartość \"Do 10gr\" musi być większa od wartości \"Do 5gr\".|0");

// The text starts 2 pixels lower and is 2 pixels shorter than a field in the same row, so both end
// at the same height: in the row at 8 the label covers 10 to 30 and the field 8 to 30.
QLabel *Caption(QWidget *aParent, const QString &aText, int aLeft, int aTop, int aWidth)
{
    auto *label = new QLabel(aText, aParent);
    label->setGeometry(aLeft, aTop + 2, aWidth, RoundRowHeight - 2);
    return label;
}

// The Polish locale gives a decimal comma, and group separators are off, so a large amount reads
// as 1234,50 with nothing between the thousands. BoundGrosze parses this text, so a change of
// format here affects it too.
QDoubleSpinBox *Bound(QWidget *aParent, const char *aName, int aLeft, int aTop)
{
    auto *bound = new QDoubleSpinBox(aParent);
    bound->setObjectName(QLatin1String(aName));
    bound->setLocale(QLocale(QLocale::Polish, QLocale::Poland));
    bound->setDecimals(2);
    bound->setRange(0, static_cast<double>(MaxRoundBoundGrosze) / 100.0);
    bound->setGroupSeparatorShown(false);
    bound->setGeometry(aLeft, aTop, 100, RoundRowHeight);
    return bound;
}

QLabel *Repeat(QWidget *aParent, const char *aName, int aLeft, int aTop)
{
    auto *label = new QLabel(aParent);
    label->setObjectName(QLatin1String(aName));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setGeometry(aLeft, aTop + 2, 90, RoundRowHeight - 2);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

TframeReductionRoundMethodParam::TframeReductionRoundMethodParam(QWidget *aParent)
    : TframeBaseEditor(aParent), fRoundMethodParam(Create<TReductionRoundMethodParam>())
{
    setObjectName(QStringLiteral("frameReductionRoundMethodParam"));
    resize(DesignWidth, DesignHeight);
    Caption(this, QStringLiteral("Nazwa"), RoundLabelLeft, 8, 80);
    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setGeometry(RoundFieldLeft, 8, RoundFieldWidth, RoundRowHeight);
    Caption(this, QStringLiteral("Opis"), RoundLabelLeft, 38, 80);
    edDescription = new QLineEdit(this);
    edDescription->setObjectName(QStringLiteral("edDescription"));
    edDescription->setGeometry(RoundFieldLeft, 38, RoundFieldWidth, RoundRowHeight);

    RoundPanel = new QWidget(this);
    RoundPanel->setObjectName(QStringLiteral("RoundPanel"));
    // The window keeps a margin around the frame: the panel ends with its last "zł".
    RoundPanel->setGeometry(0, 68, RoundFieldLeft + RoundFieldWidth, 110);
    Caption(RoundPanel, QStringLiteral("Zaokrąglenie do 5gr:"), RoundLabelLeft, 8, 140);
    Caption(RoundPanel, QStringLiteral("od  0,00"), 150, 8, 60);
    Caption(RoundPanel, QStringLiteral("zł"), 212, 8, 16);
    Caption(RoundPanel, QStringLiteral("do"), 232, 8, 20);
    edA1 = Repeat(RoundPanel, "edA1", 252, 8);
    Caption(RoundPanel, QStringLiteral("zł"), 346, 8, 16);
    Caption(RoundPanel, QStringLiteral("Zaokrąglenie do 10gr:"), RoundLabelLeft, 40, 140);
    Caption(RoundPanel, QStringLiteral("od"), 150, 40, 20);
    edTo5 = Bound(RoundPanel, "edTo5", 172, 40);
    Caption(RoundPanel, QStringLiteral("zł   do"), 276, 40, 44);
    edTo10 = Bound(RoundPanel, "edTo10", 324, 40);
    // Ends at 428 + 16 = 444, exactly the panel's width of 90 + 354; anything placed further right
    // would be cut off.
    Caption(RoundPanel, QStringLiteral("zł"), 428, 40, 16);
    Caption(RoundPanel, QStringLiteral("Zaokrąglenie do 1zł:"), RoundLabelLeft, 72, 140);
    Caption(RoundPanel, QStringLiteral("od"), 150, 72, 20);
    edB2 = Repeat(RoundPanel, "edB2", 172, 72);
    Caption(RoundPanel, QStringLiteral("zł"), 266, 72, 16);

    // Connected only after the labels exist, since both handlers write to them.
    connect(edTo5, &QDoubleSpinBox::valueChanged, this, [this]() { edTo5Change(); });
    connect(edTo10, &QDoubleSpinBox::valueChanged, this, [this]() { edTo10Change(); });
    fErrors.Add(edTo5, To5Error);
    fErrors.Add(edTo10, To10Error);
}

TframeReductionRoundMethodParam::~TframeReductionRoundMethodParam() = default;

qint64 TframeReductionRoundMethodParam::BoundGrosze(const QDoubleSpinBox *aBound)
{
    // The field's own text is the amount the user sees: read it exactly, not through a double.
    if (const std::optional<qint64> grosze = ZlotyTextToGrosze(aBound->cleanText()))
        return *grosze;
    // Used when the text does not parse as an amount. Rounding matters: 0.29 * 100.0 comes out
    // just below 29 as a double, and a plain cast would give 28.
    return std::llround(aBound->value() * 100.0);
}

void TframeReductionRoundMethodParam::Clear()
{
    const TFillingControls filling(*this);
    edTo5->setValue(0);
    edTo10->setValue(0);
    edName->clear();
    edDescription->clear();
    // Set directly because a spin box already at 0 emits no valueChanged, which would leave the
    // labels empty on a new form or stale.
    edA1->setText(GroszeToText(0));
    edB2->setText(GroszeToText(0));
}

void TframeReductionRoundMethodParam::DoPrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly)
{
    Clear();
    fErrors.HideAllErrorFrames();
    SetReadOnly(AReadOnly);
    const TFillingControls filling(*this);
    const auto *param = dynamic_cast<const TReductionRoundMethodParam *>(ADatabaseItem);
    // A null item or one of another type leaves the form cleared and is not taken as the current
    // item.
    if (!param)
        return;
    SetDatabaseItem(ADatabaseItem);
    fRoundMethodParam->Assign(param);
    // Grosze become złoty here: 150 is shown as 1,50 and BoundGrosze reads it back as 150.
    edTo5->setValue(param->Round5gr() / 100.0);
    edA1->setText(GroszeToText(param->Round5gr()));
    edTo10->setValue(param->Round10gr() / 100.0);
    edB2->setText(GroszeToText(param->Round10gr()));
    edName->setText(param->Name());
    edDescription->setText(param->Description());
    // Comes after SetReadOnly so that these two fields stay locked even when the form is editable.
    SetReadOnlyToControls(true, edName);
    SetReadOnlyToControls(true, edDescription);
    const bool bounds = param->Id() == rmThreeBands;
    RoundPanel->setVisible(bounds);
    if (bounds) {
        SetReadOnlyToControls(AReadOnly, edTo5);
        SetReadOnlyToControls(AReadOnly, edTo10);
        if (!AReadOnly) {
            SetControlColours(edTo5, EditorColourScheme().Required);
            SetControlColours(edTo10, EditorColourScheme().Required);
        }
    }
}

// Only the label follows the bound; the order of the two bounds is left to Validate, so they may
// be out of order while the user is typing.
void TframeReductionRoundMethodParam::edTo5Change()
{
    edA1->setText(GroszeToText(BoundGrosze(edTo5)));
    ControlChanged(edTo5);
}

void TframeReductionRoundMethodParam::edTo10Change()
{
    edB2->setText(GroszeToText(BoundGrosze(edTo10)));
    ControlChanged(edTo10);
}

void TframeReductionRoundMethodParam::GetValuesFromInterface(TDatabaseItem *ADatabaseItem)
{
    auto *param = dynamic_cast<TReductionRoundMethodParam *>(ADatabaseItem);
    if (!param)
        return;
    param->SetRound5gr(static_cast<int>(BoundGrosze(edTo5)));
    param->SetRound10gr(static_cast<int>(BoundGrosze(edTo10)));
}

bool TframeReductionRoundMethodParam::Validate()
{
    const qint64 to5 = BoundGrosze(edTo5);
    const qint64 to10 = BoundGrosze(edTo10);
    const bool to5Valid = to5 > 0;
    // Equal bounds fail, as the middle band would be empty: 0,50 and 0,50 marks only the second
    // field, while 0,00 and 0,00 marks both.
    const bool to10Valid = to10 > to5;
    // Both marks are set on every call, so a corrected field loses its mark even if the other one
    // still fails.
    fErrors.SetFrameVisible(edTo5, !to5Valid);
    fErrors.SetFrameVisible(edTo10, !to10Valid);
    if (!to5Valid || !to10Valid)
        fErrors.SetFocusOnFirstError();
    return to5Valid && to10Valid;
}
