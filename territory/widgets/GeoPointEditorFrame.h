#pragma once

#include "platform/variant/Variant.h"

#include <QDoubleSpinBox>
#include <QWidget>

class QAbstractSpinBox;
class QLabel;
class QPushButton;
class QToolButton;
class TGeoPoint;

// A coordinate field that takes "." and "," alike as the decimal separator, typed or pasted, so
// that numbers copied from elsewhere arrive whatever the locale.
class TCoordinateSpinBox : public QDoubleSpinBox
{
    Q_OBJECT
    Q_DISABLE_COPY(TCoordinateSpinBox)

public:
    explicit TCoordinateSpinBox(QWidget *aParent = nullptr);
    ~TCoordinateSpinBox() override;

    QValidator::State validate(QString &aText, int &aPos) const override;
    double valueFromText(const QString &aText) const override;
    // The shortest text that reads back as the value, without trailing zeros.
    QString textFromValue(double aValue) const override;
    // The number as typed, without the rounding to the field's decimals.
    double TypedValue() const;
    using QAbstractSpinBox::lineEdit;
    // The values the coordinate may take. The field itself takes wider numbers, so that a number
    // typed beyond them stays as typed (no digit silently dropped) until "Zapisz" refuses it.
    void SetAllowedRange(double aLowest, double aHighest);
    bool InAllowedRange() const;
    double AllowedLowest() const { return FAllowedLowest; }
    double AllowedHighest() const { return FAllowedHighest; }

private:
    QString WithOwnSeparator(QString aText) const;

    double FAllowedLowest = -1.0e300;
    double FAllowedHighest = 1.0e300;
};

// Latitude, longitude and altitude with an explicit empty state: an empty field holds 0 in italic
// grey; any typing or change gives it the regular font, so that a typed 0 is a value. A field the
// user did not touch gives back the value it was prepared with, exactly, so that saving an unchanged
// point rewrites nothing.
class TframeGeoPoint : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeGeoPoint)

public:
    explicit TframeGeoPoint(QWidget *aParent = nullptr);
    ~TframeGeoPoint() override;

    // The three fields editable, in the editable colours, 0 in the regular font.
    void Clear();
    void PrepareInterface(const TGeoPoint *AGeoPoint, bool AReadOnly);
    // An empty field gives Null, any other its value.
    void GetValuesFromInterface(TGeoPoint *AGeoPoint) const;
    // Null makes the field empty; any other value is put into it as a number.
    void SetValue(const Variant &Value, QAbstractSpinBox *Editor);
    static bool IsEmpty(const QAbstractSpinBox *Editor);
    // A latitude or longitude beyond its range is refused with a message and its field focused.
    bool CheckRanges();

    // The hosting form's position, or -1 when the frame's parent is no window.
    int ParentLeft() const;
    int ParentTop() const;

    TCoordinateSpinBox *jvfsedLatitude() const { return FjvfsedLatitude; }
    TCoordinateSpinBox *jvfsedLongitude() const { return FjvfsedLongitude; }
    TCoordinateSpinBox *jvsedAltitude() const { return FjvsedAltitude; }
    QToolButton *btnLatitude() const { return FbtnLatitude; }
    QToolButton *btnLongitude() const { return FbtnLongitude; }
    QToolButton *bitbtnClear() const { return FbitbtnClear; }

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    enum
    {
        FieldCount = 3
    };
    int FieldOf(const QAbstractSpinBox *aEditor) const;
    void Touch(const QAbstractSpinBox *aEditor);
    Variant ValueOf(const TCoordinateSpinBox *aEditor) const;
    void MakeEmpty(QAbstractSpinBox *aEditor);
    void MakeRegular(QAbstractSpinBox *aEditor);
    void EnterDegrees(int aTag);
    QAbstractSpinBox *EditorOf(QObject *aWatched) const;

    bool FReadOnly = false;
    TCoordinateSpinBox *FjvfsedLatitude = nullptr;
    TCoordinateSpinBox *FjvfsedLongitude = nullptr;
    TCoordinateSpinBox *FjvsedAltitude = nullptr;
    // The values the fields were prepared with, and whether the user has changed each since.
    Variant FPrepared[FieldCount];
    bool FTouched[FieldCount] = {true, true, true};
    bool FPreparing = false;
    QToolButton *FbtnLatitude = nullptr;
    QToolButton *FbtnLongitude = nullptr;
    QToolButton *FbitbtnClear = nullptr;
};
