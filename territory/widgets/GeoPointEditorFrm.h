#pragma once

#include <QDialog>

#include <memory>

class QFrame;
class QLabel;
class QPushButton;
class TGeoPoint;
class TframeGeoPoint;

// The dialog that edits a geographic point: the point's fields, "Zapisz" and "Anuluj" while
// editable, a single "OK" when read-only.
class TfrmGeoPoint : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmGeoPoint)

public:
    explicit TfrmGeoPoint(QWidget *aOwner = nullptr);
    ~TfrmGeoPoint() override;

    // The working point becomes a copy of AGeoPoint, the fields show it.
    void Initialize(const TGeoPoint *AGeoPoint, bool AReadOnly);
    // The fields' values go into AGeoPoint.
    void Finish(TGeoPoint *AGeoPoint) const;

    TGeoPoint *GeoPoint() const { return FGeoPoint.get(); }
    TframeGeoPoint *frameGeoPoint() const { return FframeGeoPoint; }
    QLabel *pCaption() const { return FpCaption; }
    QFrame *pBottom() const { return FpBottom; }
    QPushButton *btnOk() const { return FbtnOk; }
    QPushButton *bitbtnSave() const { return FbitbtnSave; }
    QPushButton *bitbtnCancel() const { return FbitbtnCancel; }

private:
    std::unique_ptr<TGeoPoint> FGeoPoint;
    QLabel *FpCaption = nullptr;
    TframeGeoPoint *FframeGeoPoint = nullptr;
    QFrame *FpBottom = nullptr;
    QPushButton *FbtnOk = nullptr;
    QPushButton *FbitbtnSave = nullptr;
    QPushButton *FbitbtnCancel = nullptr;
};
