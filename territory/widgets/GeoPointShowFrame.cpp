/*
 * Shows a point's coordinates and altitude as text and opens the point's dialog or the map to
 * change them. PrepareInterface has to hand over the point first; without one the labels read
 * "_brak" and both buttons do nothing. Only a pointer is kept, so the caller's object must stay
 * alive while the panel uses it. An accepted edit is written straight into that object, and
 * ObjectToInterface then refreshes the labels and notifies OnChanging.
 */
#include "territory/widgets/GeoPointShowFrame.h"

#include "core/objects/GeoPoint.h"
#include "territory/widgets/GeoPointHelper.h"
#include "territory/widgets/MapFrame.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

QToolButton *NewPanelButton(QWidget *aParent, QStyle::StandardPixmap aIcon, const QString &aHint)
{
    auto *button = new QToolButton(aParent);
    button->setIcon(aParent->style()->standardIcon(aIcon));
    button->setToolTip(aHint);
    button->setAutoRaise(true);
    return button;
}

} // namespace

TframeGeoPointShow::TframeGeoPointShow(QWidget *aOwner) : TframeBaseEditor(aOwner)
{
    setMinimumSize(225, 100);
    auto *box = new QGroupBox(QStringLiteral("Położenie geograficzne"), this);
    FlbLatitude = new QLabel(box);
    FlbLongitude = new QLabel(box);
    FlbAltitude = new QLabel(box);
    FbtnGeoPointEdit = NewPanelButton(box, QStyle::SP_FileDialogDetailedView, QStringLiteral("Edycja"));
    FbtnShowMap = NewPanelButton(box, QStyle::SP_DirHomeIcon, QStringLiteral("Lokalizacja na mapie"));
    // Hidden until PrepareInterface gets a true first parameter.
    FbtnShowMap->setVisible(false);

    auto *grid = new QGridLayout(box);
    grid->addWidget(new QLabel(QStringLiteral("Szerokość"), box), 0, 0);
    grid->addWidget(FlbLatitude, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Długość"), box), 1, 0);
    grid->addWidget(FlbLongitude, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Wysokość n.p.m. [m]"), box), 2, 0);
    grid->addWidget(FlbAltitude, 2, 1);
    grid->addWidget(FbtnGeoPointEdit, 0, 2);
    grid->addWidget(FbtnShowMap, 1, 2);
    grid->setColumnStretch(1, 1);
    // A panel given more height than its rows keeps them together at the top: spread out, the
    // altitude stood apart below the two tool buttons.
    grid->setRowStretch(3, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);

    connect(FbtnGeoPointEdit, &QToolButton::clicked, this, &TframeGeoPointShow::EditGeoPoint);
    connect(FbtnShowMap, &QToolButton::clicked, this, &TframeGeoPointShow::ShowMap);
    ObjectToInterface();
}

TframeGeoPointShow::~TframeGeoPointShow() = default;

void TframeGeoPointShow::PrepareInterface(TGeoPoint *aItem, bool aReadOnly, const TVariantArray &AParams)
{
    FPanelReadOnly = aReadOnly;
    FbtnShowMap->setVisible(!AParams.empty() && !AParams[0].IsEmptyOrNull() && AParams[0].AsBoolean());
    // Without a second parameter the place from an earlier call stays in force.
    if (AParams.size() > 1 && !AParams[1].IsEmptyOrNull())
        FPlace = AParams[1].AsString();
    FGeoPoint = aItem;
    FbtnGeoPointEdit->setEnabled(!aReadOnly);
    ObjectToInterface();
}

QString TframeGeoPointShow::ValueText(const Variant &aValue)
{
    // The finite check also turns NaN and infinity, which are numeric, into "_brak".
    if (!aValue.IsNumeric() || !std::isfinite(aValue.AsDouble()))
        return QStringLiteral("_brak");
    // Without the group separator 1234.5 reads "1234,500000" in a Polish locale, with no space
    // inside the number.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(aValue.AsDouble(), 'f', 6);
}

void TframeGeoPointShow::ObjectToInterface()
{
    FlbLatitude->setText(ValueText(FGeoPoint ? FGeoPoint->Latitude() : Variant::Null()));
    FlbLongitude->setText(ValueText(FGeoPoint ? FGeoPoint->Longitude() : Variant::Null()));
    FlbAltitude->setText(ValueText(FGeoPoint ? FGeoPoint->Altitude() : Variant::Null()));
    if (OnChanging)
        OnChanging(this);
}

void TframeGeoPointShow::EditGeoPoint()
{
    if (!FGeoPoint)
        return;
    // Values and flag are taken before the dialog, because an accepted edit overwrites the point
    // in place and leaves nothing to compare with.
    const Variant before[] = {FGeoPoint->Latitude(), FGeoPoint->Longitude(), FGeoPoint->Altitude()};
    const bool wasChanged = FGeoPoint->Changed();
    if (!GeoPointHelper::EditGeoPoint(FGeoPoint, -1, -1))
        return;
    // "Zapisz" with nothing changed is no change: the editor around asks nothing on closing.
    const Variant after[] = {FGeoPoint->Latitude(), FGeoPoint->Longitude(), FGeoPoint->Altitude()};
    // All three values have to match; the earlier flag is then put back, so a point already
    // changed before the dialog still counts as changed.
    if (std::equal(std::begin(before), std::end(before), std::begin(after))) {
        FGeoPoint->SetChanged(wasChanged);
        return;
    }
    ObjectToInterface();
    FGeoPoint->SetChanged(true);
}

void TframeGeoPointShow::ShowMap()
{
    if (!FGeoPoint)
        return;
    // The edit button's enabled state, set from aReadOnly in PrepareInterface, decides whether the
    // map may move the point.
    if (ShowGeoPointOnMap(*FGeoPoint, FPlace, !FbtnGeoPointEdit->isEnabled(), window()))
        ObjectToInterface();
}
