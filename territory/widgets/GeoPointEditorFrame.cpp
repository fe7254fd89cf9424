#include "territory/widgets/GeoPointEditorFrame.h"

#include "core/objects/GeoPoint.h"
#include "core/widgets/VQFormUtils.h"
#include "territory/widgets/DegreesFrm.h"
#include "ui/widgets/CommonDM.h"
#include "ui/widgets/ControlTag.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>

#include <cmath>

TCoordinateSpinBox::TCoordinateSpinBox(QWidget *aParent) : QDoubleSpinBox(aParent) {}

TCoordinateSpinBox::~TCoordinateSpinBox() = default;

QString TCoordinateSpinBox::WithOwnSeparator(QString aText) const
{
    const QString separator = locale().decimalPoint();
    aText.replace(QLatin1Char('.'), separator);
    aText.replace(QLatin1Char(','), separator);
    return aText;
}

QValidator::State TCoordinateSpinBox::validate(QString &aText, int &aPos) const
{
    aText = WithOwnSeparator(aText);
    return QDoubleSpinBox::validate(aText, aPos);
}

double TCoordinateSpinBox::valueFromText(const QString &aText) const
{
    return QDoubleSpinBox::valueFromText(WithOwnSeparator(aText));
}

namespace {

TCoordinateSpinBox *NewCoordinateField(QWidget *aParent, double aLimit)
{
    auto *field = new TCoordinateSpinBox(aParent);
    field->setDecimals(6);
    field->setRange(-aLimit, aLimit);
    field->setButtonSymbols(QAbstractSpinBox::NoButtons);
    field->setMinimumWidth(110);
    return field;
}

QToolButton *NewDegreesButton(QWidget *aParent, int aTag)
{
    auto *button = new QToolButton(aParent);
    button->setText(QStringLiteral("..."));
    SetControlTag(button, aTag);
    return button;
}

} // namespace

TframeGeoPoint::TframeGeoPoint(QWidget *aParent) : QWidget(aParent)
{
    FjvfsedLatitude = NewCoordinateField(this, 90.0);
    FjvfsedLongitude = NewCoordinateField(this, 180.0);
    FjvsedAltitude = new QSpinBox(this);
    FjvsedAltitude->setRange(0, 10000);
    FjvsedAltitude->setButtonSymbols(QAbstractSpinBox::NoButtons);
    FbtnLatitude = NewDegreesButton(this, 1);
    FbtnLongitude = NewDegreesButton(this, 2);
    FbitbtnClear = new QToolButton(this);
    FbitbtnClear->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
    FbitbtnClear->setToolTip(QStringLiteral("Wyczyść formularz"));

    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Szerokość [°]"), this), 0, 0);
    layout->addWidget(FjvfsedLatitude, 0, 1);
    layout->addWidget(FbtnLatitude, 0, 2);
    layout->addWidget(new QLabel(QStringLiteral("Długość [°]"), this), 1, 0);
    layout->addWidget(FjvfsedLongitude, 1, 1);
    layout->addWidget(FbtnLongitude, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Wysokość n.p.m. [m]"), this), 2, 0);
    layout->addWidget(FjvsedAltitude, 2, 1);
    layout->addWidget(FbitbtnClear, 2, 2);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(3, 1);

    for (QAbstractSpinBox *editor :
         {static_cast<QAbstractSpinBox *>(FjvfsedLatitude), static_cast<QAbstractSpinBox *>(FjvfsedLongitude),
          static_cast<QAbstractSpinBox *>(FjvsedAltitude)}) {
        editor->installEventFilter(this);
        if (auto *edit = editor->findChild<QLineEdit *>())
            edit->installEventFilter(this);
    }
    connect(FjvfsedLatitude, &QDoubleSpinBox::valueChanged, this, [this]() { MakeRegular(FjvfsedLatitude); });
    connect(FjvfsedLongitude, &QDoubleSpinBox::valueChanged, this, [this]() { MakeRegular(FjvfsedLongitude); });
    connect(FjvsedAltitude, &QSpinBox::valueChanged, this, [this]() { MakeRegular(FjvsedAltitude); });
    connect(FbtnLatitude, &QToolButton::clicked, this, [this]() { EnterDegrees(1); });
    connect(FbtnLongitude, &QToolButton::clicked, this, [this]() { EnterDegrees(2); });
    connect(FbitbtnClear, &QToolButton::clicked, this, [this]() {
        MakeEmpty(FjvfsedLatitude);
        MakeEmpty(FjvfsedLongitude);
        MakeEmpty(FjvsedAltitude);
    });
    Clear();
}

TframeGeoPoint::~TframeGeoPoint() = default;

void TframeGeoPoint::Clear()
{
    FReadOnly = false;
    for (QAbstractSpinBox *editor :
         {static_cast<QAbstractSpinBox *>(FjvfsedLatitude), static_cast<QAbstractSpinBox *>(FjvfsedLongitude),
          static_cast<QAbstractSpinBox *>(FjvsedAltitude)}) {
        editor->setReadOnly(false);
        MakeRegular(editor);
    }
    FjvfsedLatitude->setValue(0.0);
    FjvfsedLongitude->setValue(0.0);
    FjvsedAltitude->setValue(0);
}

void TframeGeoPoint::PrepareInterface(const TGeoPoint *AGeoPoint, bool AReadOnly)
{
    Clear();
    FReadOnly = AReadOnly;
    for (QAbstractSpinBox *editor :
         {static_cast<QAbstractSpinBox *>(FjvfsedLatitude), static_cast<QAbstractSpinBox *>(FjvfsedLongitude),
          static_cast<QAbstractSpinBox *>(FjvsedAltitude)}) {
        editor->setReadOnly(AReadOnly);
        MakeRegular(editor);
    }
    FbtnLatitude->setEnabled(!AReadOnly);
    FbtnLongitude->setEnabled(!AReadOnly);
    FbitbtnClear->setEnabled(!AReadOnly);
    if (!AGeoPoint)
        return;
    SetValue(AGeoPoint->Latitude(), FjvfsedLatitude);
    SetValue(AGeoPoint->Longitude(), FjvfsedLongitude);
    SetValue(AGeoPoint->Altitude(), FjvsedAltitude);
}

void TframeGeoPoint::GetValuesFromInterface(TGeoPoint *AGeoPoint) const
{
    if (!AGeoPoint)
        return;
    AGeoPoint->SetLongitude(IsEmpty(FjvfsedLongitude) ? Variant::Null() : Variant(FjvfsedLongitude->value()));
    AGeoPoint->SetLatitude(IsEmpty(FjvfsedLatitude) ? Variant::Null() : Variant(FjvfsedLatitude->value()));
    AGeoPoint->SetAltitude(IsEmpty(FjvsedAltitude) ? Variant::Null()
                                                   : Variant(static_cast<double>(FjvsedAltitude->value())));
}

void TframeGeoPoint::SetValue(const Variant &Value, QAbstractSpinBox *Editor)
{
    if (!Editor)
        return;
    if (Value.IsEmptyOrNull()) {
        MakeEmpty(Editor);
        return;
    }
    const double number = Value.IsNumeric() ? Value.AsDouble() : 0.0;
    if (auto *real = qobject_cast<QDoubleSpinBox *>(Editor))
        real->setValue(std::isfinite(number) ? number : 0.0);
    else if (auto *whole = qobject_cast<QSpinBox *>(Editor))
        whole->setValue(std::isfinite(number) ? static_cast<int>(std::lround(number)) : 0);
    MakeRegular(Editor);
}

bool TframeGeoPoint::IsEmpty(const QAbstractSpinBox *Editor)
{
    if (!Editor || !Editor->font().italic())
        return false;
    if (auto *real = qobject_cast<const QDoubleSpinBox *>(Editor))
        return real->value() == 0.0;
    if (auto *whole = qobject_cast<const QSpinBox *>(Editor))
        return whole->value() == 0;
    return false;
}

int TframeGeoPoint::ParentLeft() const
{
    const QWidget *parent = parentWidget();
    return parent && parent->isWindow() ? parent->x() : -1;
}

int TframeGeoPoint::ParentTop() const
{
    const QWidget *parent = parentWidget();
    return parent && parent->isWindow() ? parent->y() : -1;
}

void TframeGeoPoint::MakeEmpty(QAbstractSpinBox *aEditor)
{
    if (auto *real = qobject_cast<QDoubleSpinBox *>(aEditor))
        real->setValue(0.0);
    else if (auto *whole = qobject_cast<QSpinBox *>(aEditor))
        whole->setValue(0);
    QFont font = aEditor->font();
    font.setItalic(true);
    aEditor->setFont(font);
    TColourPair colours = EditorColourScheme().Pair(FReadOnly);
    colours.Font = QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    SetControlColours(aEditor, colours);
}

void TframeGeoPoint::MakeRegular(QAbstractSpinBox *aEditor)
{
    QFont font = aEditor->font();
    font.setItalic(false);
    aEditor->setFont(font);
    SetControlColours(aEditor, EditorColourScheme().Pair(FReadOnly));
}

QAbstractSpinBox *TframeGeoPoint::EditorOf(QObject *aWatched) const
{
    for (QAbstractSpinBox *editor :
         {static_cast<QAbstractSpinBox *>(FjvfsedLatitude), static_cast<QAbstractSpinBox *>(FjvfsedLongitude),
          static_cast<QAbstractSpinBox *>(FjvsedAltitude)}) {
        if (aWatched == editor || aWatched->parent() == editor)
            return editor;
    }
    return nullptr;
}

bool TframeGeoPoint::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    QAbstractSpinBox *editor = EditorOf(aWatched);
    if (editor && !editor->isReadOnly()) {
        if (aEvent->type() == QEvent::MouseButtonDblClick) {
            MakeEmpty(editor);
            return true;
        }
        if (aEvent->type() == QEvent::KeyPress)
            MakeRegular(editor);
    }
    return QWidget::eventFilter(aWatched, aEvent);
}

void TframeGeoPoint::EnterDegrees(int aTag)
{
    TCoordinateSpinBox *field = aTag == 1 ? FjvfsedLatitude : FjvfsedLongitude;
    TfrmDegrees form(this);
    form.SetDirection(aTag == 1 ? gdLatitude : gdLongitude);
    form.SetDegree(TGeoPoint::DoubleToDegrees(field->value()));
    PositionForm(&form, ParentTop() - 50, ParentLeft() + 100);
    if (form.exec() != QDialog::Accepted)
        return;
    field->setValue(TGeoPoint::DegreesToDouble(form.Degree()));
    MakeRegular(field);
}
