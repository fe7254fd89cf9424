/*
 * Edits latitude, longitude and altitude in three spin boxes, each of which can be empty as well
 * as hold a number. Emptiness is the italic font together with the value 0, so code that changes a
 * field has to set its font too. Beside the shown numbers the frame keeps the prepared values and
 * a touched flag per field; reading back gives the prepared value until typing, a value change, a
 * double click, the clear button or the degrees dialog raises the flag. The range check is a
 * separate step, to be made before the values are read.
 */
#include "territory/widgets/GeoPointEditorFrame.h"

#include "core/objects/GeoPoint.h"
#include "core/util/UserMessages.h"
#include "core/widgets/VQFormUtils.h"
#include "territory/widgets/DegreesFrm.h"
#include "ui/widgets/CommonDM.h"
#include "ui/widgets/ControlTag.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>
#include <QToolButton>

#include <cmath>
#include <utility>

TCoordinateSpinBox::TCoordinateSpinBox(QWidget *aParent) : QDoubleSpinBox(aParent) {}

TCoordinateSpinBox::~TCoordinateSpinBox() = default;

void TCoordinateSpinBox::SetAllowedRange(double aLowest, double aHighest)
{
    FAllowedLowest = aLowest;
    FAllowedHighest = aHighest;
}

// Both limits belong to the range: with -90 to 90, a typed 90 passes and 90.5 does not.
bool TCoordinateSpinBox::InAllowedRange() const
{
    const double typed = TypedValue();
    return typed >= FAllowedLowest && typed <= FAllowedHighest;
}

// Both signs become the locale's decimal point, so "52.5" turns into "52,5" where the comma is
// used. A grouped number such as "1,234.5" ends up with two decimal points and does not parse.
QString TCoordinateSpinBox::WithOwnSeparator(QString aText) const
{
    const QString separator = locale().decimalPoint();
    aText.replace(QLatin1Char('.'), separator);
    aText.replace(QLatin1Char(','), separator);
    return aText;
}

QValidator::State TCoordinateSpinBox::validate(QString &aText, int &aPos) const
{
    // The text is changed in place, so the field itself shows the locale's separator while the
    // user types.
    aText = WithOwnSeparator(aText);
    return QDoubleSpinBox::validate(aText, aPos);
}

double TCoordinateSpinBox::valueFromText(const QString &aText) const
{
    return QDoubleSpinBox::valueFromText(WithOwnSeparator(aText));
}

QString TCoordinateSpinBox::textFromValue(double aValue) const
{
    QLocale shown = locale();
    // Group separators are left out because WithOwnSeparator would turn a grouping comma or point
    // into a second decimal separator when the text is read back.
    shown.setNumberOptions(shown.numberOptions() | QLocale::OmitGroupSeparator);
    return shown.toString(aValue, 'f', QLocale::FloatingPointShortest);
}

double TCoordinateSpinBox::TypedValue() const
{
    QLocale read = locale();
    read.setNumberOptions(read.numberOptions() | QLocale::OmitGroupSeparator);
    bool ok = false;
    const double typed = read.toDouble(WithOwnSeparator(cleanText()), &ok);
    // Half-typed text, such as a lone minus sign, and numbers outside the spin box's range fall
    // back to the value the spin box holds.
    if (!ok || !std::isfinite(typed) || typed < minimum() || typed > maximum())
        return value();
    return typed;
}

namespace {

// Enough decimals to keep what a user types to the precision the stored number holds.
constexpr int CoordinateDecimals = 12;
// From the deepest sea floor upwards; the stored altitude itself has no range.
constexpr double LowestAltitude = -11000.0;
constexpr double HighestAltitude = 100000.0;

// What a latitude or longitude field takes while typed: three digits before the point and more.
constexpr double TypedCoordinateLimit = 100000.0;

TCoordinateSpinBox *NewCoordinateField(QWidget *aParent, double aLowest, double aHighest)
{
    auto *field = new TCoordinateSpinBox(aParent);
    field->setDecimals(CoordinateDecimals);
    field->setRange(aLowest, aHighest);
    field->SetAllowedRange(aLowest, aHighest);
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
    FjvfsedLatitude = NewCoordinateField(this, -90.0, 90.0);
    FjvfsedLongitude = NewCoordinateField(this, -180.0, 180.0);
    // Only the range of the spin box is widened; the allowed range stays as created. A latitude of
    // 95 can therefore be typed and is refused later by CheckRanges. The altitude keeps one range
    // for both, which the spin box enforces by itself.
    for (TCoordinateSpinBox *field : {FjvfsedLatitude, FjvfsedLongitude})
        field->setRange(-TypedCoordinateLimit, TypedCoordinateLimit);
    FjvsedAltitude = NewCoordinateField(this, LowestAltitude, HighestAltitude);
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
        // The text is an inner line edit with mouse events of its own, so a filter on the spin box
        // alone would miss a double click on the number.
        if (auto *edit = editor->findChild<QLineEdit *>())
            edit->installEventFilter(this);
    }
    for (TCoordinateSpinBox *field : {FjvfsedLatitude, FjvfsedLongitude, FjvsedAltitude}) {
        connect(field, &QDoubleSpinBox::valueChanged, this, [this, field]() {
            MakeRegular(field);
            Touch(field);
        });
    }
    connect(FbtnLatitude, &QToolButton::clicked, this, [this]() { EnterDegrees(1); });
    connect(FbtnLongitude, &QToolButton::clicked, this, [this]() { EnterDegrees(2); });
    connect(FbitbtnClear, &QToolButton::clicked, this, [this]() {
        for (TCoordinateSpinBox *field : {FjvfsedLatitude, FjvfsedLongitude, FjvsedAltitude}) {
            MakeEmpty(field);
            // Needed besides the signal: a field already at 0 emits no valueChanged, and without
            // the flag it would give back its prepared value instead of Null.
            Touch(field);
        }
    });
    Clear();
}

TframeGeoPoint::~TframeGeoPoint() = default;

void TframeGeoPoint::Clear()
{
    // Reset before the loop, because MakeRegular picks the colours by this flag.
    FReadOnly = false;
    for (QAbstractSpinBox *editor :
         {static_cast<QAbstractSpinBox *>(FjvfsedLatitude), static_cast<QAbstractSpinBox *>(FjvfsedLongitude),
          static_cast<QAbstractSpinBox *>(FjvsedAltitude)}) {
        editor->setReadOnly(false);
        MakeRegular(editor);
    }
    FjvfsedLatitude->setValue(0.0);
    FjvfsedLongitude->setValue(0.0);
    FjvsedAltitude->setValue(0.0);
    for (int field = 0; field < FieldCount; ++field) {
        FPrepared[field] = Variant();
        // With no prepared value to return, the field counts as touched and ValueOf reads what it
        // shows.
        FTouched[field] = true;
    }
}

void TframeGeoPoint::PrepareInterface(const TGeoPoint *AGeoPoint, bool AReadOnly)
{
    // Comes first because it makes the fields editable and resets the flags; the read-only state
    // is applied after it.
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
    // Without a point the state left by Clear stands: the fields show 0 in the regular font and
    // read back as 0, not as Null.
    if (!AGeoPoint)
        return;
    // While this is set, neither SetValue nor the valueChanged handlers can raise a touched flag.
    FPreparing = true;
    SetValue(AGeoPoint->Latitude(), FjvfsedLatitude);
    SetValue(AGeoPoint->Longitude(), FjvfsedLongitude);
    SetValue(AGeoPoint->Altitude(), FjvsedAltitude);
    FPreparing = false;
    // Kept apart from the fields, which round to 12 decimals: a stored 0.1234567890123 is shown
    // shortened, yet comes back whole if left untouched.
    FPrepared[0] = AGeoPoint->Latitude();
    FPrepared[1] = AGeoPoint->Longitude();
    FPrepared[2] = AGeoPoint->Altitude();
    // Clear raised the flags, so they are lowered here once the prepared values are in place.
    for (bool &touched : FTouched)
        touched = false;
}

// The result indexes both FPrepared and FTouched; -1 stands for an editor that is not one of the
// three.
int TframeGeoPoint::FieldOf(const QAbstractSpinBox *aEditor) const
{
    if (aEditor == FjvfsedLatitude)
        return 0;
    if (aEditor == FjvfsedLongitude)
        return 1;
    return aEditor == FjvsedAltitude ? 2 : -1;
}

void TframeGeoPoint::Touch(const QAbstractSpinBox *aEditor)
{
    const int field = FieldOf(aEditor);
    if (!FPreparing && field >= 0)
        FTouched[field] = true;
}

// An untouched field returns its prepared value, a touched empty one Null, and a touched other one
// the typed number. For a field prepared with Null, leaving it alone gives Null, while typing 0
// makes the font regular, raises the flag and gives 0.
Variant TframeGeoPoint::ValueOf(const TCoordinateSpinBox *aEditor) const
{
    const int field = FieldOf(aEditor);
    if (field >= 0 && !FTouched[field])
        return FPrepared[field];
    return IsEmpty(aEditor) ? Variant::Null() : Variant(aEditor->TypedValue());
}

void TframeGeoPoint::GetValuesFromInterface(TGeoPoint *AGeoPoint) const
{
    if (!AGeoPoint)
        return;
    AGeoPoint->SetLongitude(ValueOf(FjvfsedLongitude));
    AGeoPoint->SetLatitude(ValueOf(FjvfsedLatitude));
    AGeoPoint->SetAltitude(ValueOf(FjvsedAltitude));
}

void TframeGeoPoint::SetValue(const Variant &Value, QAbstractSpinBox *Editor)
{
    if (!Editor)
        return;
    Touch(Editor);
    if (Value.IsEmptyOrNull()) {
        MakeEmpty(Editor);
        return;
    }
    // A value that is not numeric, or not finite, is put in as 0 in the regular font, so it counts
    // as a number and not as empty.
    const double number = Value.IsNumeric() ? Value.AsDouble() : 0.0;
    if (auto *real = qobject_cast<QDoubleSpinBox *>(Editor))
        real->setValue(std::isfinite(number) ? number : 0.0);
    // Called explicitly because setting 0 into an empty field changes no value, emits no signal
    // and would leave the italic font.
    MakeRegular(Editor);
}

// Both signs are required: an upright 0 is a value, and so is an italic number other than 0.
bool TframeGeoPoint::IsEmpty(const QAbstractSpinBox *Editor)
{
    if (!Editor || !Editor->font().italic())
        return false;
    if (auto *real = qobject_cast<const QDoubleSpinBox *>(Editor))
        return real->value() == 0.0;
    return false;
}

bool TframeGeoPoint::CheckRanges()
{
    const std::pair<TCoordinateSpinBox *, const char *> fields[] = {{FjvfsedLatitude, "Szerokość"},
                                                                    {FjvfsedLongitude, "Długość"}};
    // Stops at the first field refused, latitude before longitude. Untouched fields are checked as
    // well, so a point prepared with latitude 95 is refused until that is corrected or emptied.
    for (const auto &[field, name] : fields) {
        if (IsEmpty(field) || field->InAllowedRange())
            continue;
        const QLocale locale;
        UserMessages().ShowError(QStringLiteral("%1 geograficzna musi mieścić się w przedziale od %2 do %3 stopni.")
                                     .arg(QString::fromUtf8(name), locale.toString(field->AllowedLowest()),
                                          locale.toString(field->AllowedHighest())));
        field->setFocus();
        field->selectAll();
        return false;
    }
    return true;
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
    // The value goes first: a change to 0 emits valueChanged, whose handler restores the regular
    // font and would undo an italic set earlier.
    if (auto *real = qobject_cast<QDoubleSpinBox *>(aEditor))
        real->setValue(0.0);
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
        // The parent comparison recognises the inner line edit, whose events then count as those
        // of its spin box.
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
            Touch(editor);
            // The double click ends here, so the line edit does not also select text with it.
            return true;
        }
        if (aEvent->type() == QEvent::KeyPress) {
            MakeRegular(editor);
            // A key that edits (not one that only moves) makes the field's text the value.
            const auto *key = static_cast<const QKeyEvent *>(aEvent);
            // Control keys can carry text too, but not printable text, so pasting, cutting and
            // undoing are matched separately below.
            const bool printable = !key->text().isEmpty() && key->text().at(0).isPrint();
            if (printable || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete ||
                key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut) ||
                key->matches(QKeySequence::Undo))
                Touch(editor);
        }
    }
    return QWidget::eventFilter(aWatched, aEvent);
}

void TframeGeoPoint::EnterDegrees(int aTag)
{
    TCoordinateSpinBox *field = aTag == 1 ? FjvfsedLatitude : FjvfsedLongitude;
    TfrmDegrees form(this);
    form.SetDirection(aTag == 1 ? gdLatitude : gdLongitude);
    // An empty field holds 0, so the degrees dialog then starts from 0.
    form.SetDegree(TGeoPoint::DoubleToDegrees(field->value()));
    PositionForm(&form, ParentTop() - 50, ParentLeft() + 100);
    if (form.exec() != QDialog::Accepted)
        return;
    field->setValue(TGeoPoint::DegreesToDouble(form.Degree()));
    // Accepting the number already there emits no signal, so font and flag are set by hand:
    // confirming 0 on an empty field turns it into a real 0.
    MakeRegular(field);
    Touch(field);
}
