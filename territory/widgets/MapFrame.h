#pragma once

#include "ui/editors/BaseEditorFrame.h"

#include <memory>

class QMenu;
class QToolButton;
class TRoadPoint;
class TframeMyGoogleMap;

// One road point on the embedded map, placed by a click on the map or by dragging its marker (only
// while editable). The place's name is searched on every tiles-loaded event; the marker is placed
// and the map centred on the point once per loaded page.
class TframeMap : public TframeBaseEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeMap)

public:
    explicit TframeMap(QWidget *aOwner = nullptr);
    ~TframeMap() override;

    void Clear() override;
    using TframeBaseEditor::PrepareInterface;
    // The given item receives a copy of the working road point.
    void GetValuesFromInterface(TDatabaseItem *ADatabaseItem) override;
    bool Validate() override { return true; }

    void OpenMap(const QString &AParams);
    void CloseMap();
    void MapLoad();
    void MapTilesLoaded();
    void MapClick(double Lat, double Lng);
    void MarkerDragEnd(int Id, double Lat, double Lng);
    void MapZoomChanged(int Zoom) { fMapZoom = Zoom; }

    TframeMyGoogleMap *MyGoogleMapFrame() const { return FMap; }
    TRoadPoint *WorkingRoadPoint() const { return FDatabaseItem.get(); }
    int MapZoom() const { return fMapZoom; }
    QString Place() const { return fPlace; }
    QToolButton *BtnShowRouteOnMap() const { return FBtnShowRouteOnMap; }
    QMenu *PopupMenuRoute() const { return FPopupMenuRoute; }

protected:
    void DoPrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly) override;
    void ReadParams(const TVariantArray &AParams) override;

private:
    std::unique_ptr<TRoadPoint> FDatabaseItem;
    int FId = 0;
    bool FreadOnly = false;
    QString fPlace;
    bool fMapInit = false;
    int fMapZoom = 15;
    TframeMyGoogleMap *FMap = nullptr;
    QToolButton *FBtnShowRouteOnMap = nullptr;
    QMenu *FPopupMenuRoute = nullptr;
};

class TGeoPoint;

// "Lokalizacja na mapie": the point on the map in a modal editor window, searched by the place's
// name; editable unless aReadOnly. True on OK, the point then holds what the map gave (its changed
// flag as it was).
bool ShowGeoPointOnMap(TGeoPoint &aPoint, const QString &aPlace, bool aReadOnly, QWidget *aParent = nullptr);
