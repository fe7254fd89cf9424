/*
 * Shows a signed degrees, minutes and seconds value as three magnitudes plus a hemisphere letter,
 * and builds the signed value again on request. SetDirection has to run before SetDegree, because
 * the sign is kept as the selected row of the direction list and that list starts empty. SetDegree
 * reads the sign and fills the fields with absolute values; Degree puts the sign back. The two
 * buttons just close the dialog as accepted or rejected, so the caller reads Degree itself.
 */
#include "territory/widgets/DegreesFrm.h"

#include "territory/widgets/GeoPointEditorFrame.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

// The first part that is not zero decides: 0, -30, 0 is negative through its minutes. Three zeros
// are not negative.
bool DegreesAreNegative(const TDegrees &aValue)
{
    if (aValue.Degrees != 0)
        return aValue.Degrees < 0;
    if (aValue.Minutes != 0)
        return aValue.Minutes < 0;
    return aValue.Seconds < 0;
}

} // namespace

TfrmDegrees::TfrmDegrees(QWidget *aParent) : QDialog(aParent)
{
    setWindowTitle(QStringLiteral("Współrzędna..."));
    FcbDirection = new QComboBox(this);
    FjvsedDegrees = new QSpinBox(this);
    // The hemisphere carries the sign: the degrees are a magnitude.
    FjvsedDegrees->setRange(0, std::numeric_limits<int>::max());
    FjvsedMinutes = new QSpinBox(this);
    FjvsedMinutes->setRange(0, 59);
    // Seconds with a fraction: "," typed out of habit counts as the separator, as in the point's fields.
    FjvfsedSeconds = new TCoordinateSpinBox(this);
    FjvfsedSeconds->setDecimals(3);
    // Stopping at 59.999 with three decimals keeps the seconds under 60, so nothing has to be
    // carried into the minutes.
    FjvfsedSeconds->setRange(0.0, 59.999);
    FbitbtnSave = new QPushButton(QStringLiteral("Zapisz"), this);
    FbitbtnSave->setDefault(true);
    FbitbtnCancel = new QPushButton(QStringLiteral("Anuluj"), this);
    connect(FbitbtnSave, &QPushButton::clicked, this, &QDialog::accept);
    connect(FbitbtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *fields = new QGridLayout;
    fields->addWidget(FcbDirection, 0, 0);
    fields->addWidget(FjvsedDegrees, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("°"), this), 0, 2);
    fields->addWidget(FjvsedMinutes, 0, 3);
    fields->addWidget(new QLabel(QStringLiteral("'"), this), 0, 4);
    fields->addWidget(FjvfsedSeconds, 0, 5);
    fields->addWidget(new QLabel(QStringLiteral("\""), this), 0, 6);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FbitbtnSave);
    buttons->addWidget(FbitbtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    Clear();
}

TfrmDegrees::~TfrmDegrees() = default;

void TfrmDegrees::Clear()
{
    FjvsedDegrees->setValue(0);
    FjvsedMinutes->setValue(0);
    FjvfsedSeconds->setValue(0.0);
    // The constructor calls this before SetDirection has filled the list, so there may be no row
    // to select.
    if (FcbDirection->count() > 0)
        FcbDirection->setCurrentIndex(0);
}

void TfrmDegrees::SetDirection(TGeoDirection Value)
{
    FcbDirection->clear();
    if (Value == gdLatitude)
        FcbDirection->addItems({QStringLiteral("N"), QStringLiteral("S")});
    else
        FcbDirection->addItems({QStringLiteral("E"), QStringLiteral("W")});
    FcbDirection->setCurrentIndex(0);
}

void TfrmDegrees::SetDegree(const TDegrees &Value)
{
    // The hemisphere follows the sign of the whole value: under one degree the degrees are 0 and
    // the sign sits on the minutes or seconds.
    const bool negative = DegreesAreNegative(Value);
    FcbDirection->setCurrentIndex(FcbDirection->count() > 1 && negative ? 1 : 0);
    FjvsedDegrees->setValue(std::abs(Value.Degrees));
    FjvsedMinutes->setValue(std::abs(Value.Minutes));
    FjvfsedSeconds->setValue(std::fabs(Value.Seconds));
}

TDegrees TfrmDegrees::Degree() const
{
    TDegrees result;
    result.Degrees = FjvsedDegrees->value();
    result.Minutes = FjvsedMinutes->value();
    result.Seconds = FjvfsedSeconds->value();
    // Row 1 is S or W. With S, 0 30 0 gives minutes of -30, and 12 30 0 gives degrees of -12 with
    // the minutes left positive. Three zeros give seconds of -0.0, which DegreesAreNegative takes
    // as not negative, so they come back as N or E.
    if (FcbDirection->currentIndex() == 1) {
        if (result.Degrees != 0)
            result.Degrees = -result.Degrees;
        else if (result.Minutes != 0)
            result.Minutes = -result.Minutes;
        else
            result.Seconds = -result.Seconds;
    }
    return result;
}
