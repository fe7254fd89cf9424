#pragma once

#include "core/objects/GeoPoint.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class QSpinBox;

enum TGeoDirection
{
    gdLatitude,
    gdLongitude,
};

// Enters one coordinate as degrees, minutes, seconds and a hemisphere. The hemisphere carries the
// sign, so a value under one degree (0 whole degrees) keeps it: -0.5 shows "S 0 30 0".
class TfrmDegrees : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmDegrees)

public:
    explicit TfrmDegrees(QWidget *aParent = nullptr);
    ~TfrmDegrees() override;

    // The three fields 0 and the first direction selected.
    void Clear();
    // "N", "S" for latitude; "E", "W" for longitude.
    void SetDirection(TGeoDirection Value);
    // The sign sits on the leading part that is not zero, as TGeoPoint::DoubleToDegrees gives it.
    TDegrees Degree() const;
    void SetDegree(const TDegrees &Value);

    QComboBox *cbDirection() const { return FcbDirection; }
    QSpinBox *jvsedDegrees() const { return FjvsedDegrees; }
    QSpinBox *jvsedMinutes() const { return FjvsedMinutes; }
    QDoubleSpinBox *jvfsedSeconds() const { return FjvfsedSeconds; }
    QPushButton *bitbtnSave() const { return FbitbtnSave; }
    QPushButton *bitbtnCancel() const { return FbitbtnCancel; }

private:
    QComboBox *FcbDirection = nullptr;
    QSpinBox *FjvsedDegrees = nullptr;
    QSpinBox *FjvsedMinutes = nullptr;
    QDoubleSpinBox *FjvfsedSeconds = nullptr;
    QPushButton *FbitbtnSave = nullptr;
    QPushButton *FbitbtnCancel = nullptr;
};
