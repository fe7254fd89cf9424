#pragma once

#include "ui/editors/BaseEditorFrame.h"

class QLabel;
class QToolButton;
class TGeoPoint;

// The read-only panel of a geographic point inside another editor (a place, a company address):
// the three values, an edit button (the point's dialog) and, when asked for, "Lokalizacja na
// mapie". The point shown is the caller's object, neither owned nor freed.
class TframeGeoPointShow : public TframeBaseEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeGeoPointShow)

public:
    explicit TframeGeoPointShow(QWidget *aOwner = nullptr);
    ~TframeGeoPointShow() override;

    using TframeBaseEditor::PrepareInterface;
    // AParams[0]: show the map button (Boolean; no parameters hide it); AParams[1]: the place's
    // name the map searches for.
    void PrepareInterface(TGeoPoint *aItem, bool aReadOnly, const TVariantArray &AParams);
    void ObjectToInterface();

    void Clear() override {}
    void GetValuesFromInterface(TDatabaseItem *) override {}
    bool Validate() override { return true; }

    TGeoPoint *GeoPoint() const { return FGeoPoint; }
    QString Place() const { return FPlace; }

    QLabel *lbLatitude() const { return FlbLatitude; }
    QLabel *lbLongitude() const { return FlbLongitude; }
    QLabel *lbAltitude() const { return FlbAltitude; }
    QToolButton *btnGeoPointEdit() const { return FbtnGeoPointEdit; }
    QToolButton *btnShowMap() const { return FbtnShowMap; }

    // The value as the panel shows it: six decimals with the program's separator, "_brak" when
    // not a number.
    static QString ValueText(const Variant &aValue);

private:
    void EditGeoPoint();
    void ShowMap();

    TGeoPoint *FGeoPoint = nullptr;
    QString FPlace;
    bool FPanelReadOnly = false;
    QLabel *FlbLatitude = nullptr;
    QLabel *FlbLongitude = nullptr;
    QLabel *FlbAltitude = nullptr;
    QToolButton *FbtnGeoPointEdit = nullptr;
    QToolButton *FbtnShowMap = nullptr;
};
