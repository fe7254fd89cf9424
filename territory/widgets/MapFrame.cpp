/*
 * Shows one point on the map page and lets the user move it, working on a private road point.
 * DoPrepareInterface copies the item in and opens the page, MapLoad and MapTilesLoaded put the
 * marker on it, and MapClick and MarkerDragEnd write new coordinates into the copy, which
 * GetValuesFromInterface hands out. ShowGeoPointOnMap ties the frame to an editor window by
 * routing the window's browser events to these methods.
 */
#include "territory/widgets/MapFrame.h"

#include "core/objects/GeoPoint.h"
#include "territory/model/RoadPoint.h"
#include "territory/widgets/MyGoogleMapFrame.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/BusyCursor.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

TframeMap::TframeMap(QWidget *aOwner) : TframeBaseEditor(aOwner), FDatabaseItem(Create<TRoadPoint>())
{
    resize(729, 395);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    FBtnShowRouteOnMap = new QToolButton(this);
    FBtnShowRouteOnMap->setText(QStringLiteral("Pokaż na mapie"));
    FBtnShowRouteOnMap->setPopupMode(QToolButton::MenuButtonPopup);
    FPopupMenuRoute = new QMenu(FBtnShowRouteOnMap);
    FPopupMenuRoute->addAction(QStringLiteral("Podgląd wydruku"));
    QAction *pdf = FPopupMenuRoute->addAction(QStringLiteral("Zapisz do PDF..."));
    QAction *jpg = FPopupMenuRoute->addAction(QStringLiteral("Zapisz do JPG..."));
    FBtnShowRouteOnMap->setMenu(FPopupMenuRoute);
    top->addWidget(FBtnShowRouteOnMap);
    top->addStretch();
    layout->addLayout(top);
    FMap = new TframeMyGoogleMap(this);
    layout->addWidget(FMap, 1);

    connect(FBtnShowRouteOnMap, &QToolButton::clicked, this, &TframeMap::MapLoad);
    // AskFileName is read when the action fires, so a function assigned later is the one used; an
    // empty name means the user cancelled.
    connect(pdf, &QAction::triggered, this, [this]() {
        const QString file = FMap->AskFileName(QStringLiteral("pdf"), QStringLiteral("Pliki PDF (*.pdf *.PDF)"));
        if (!file.isEmpty())
            FMap->SaveToPDF(file);
    });
    connect(jpg, &QAction::triggered, this, [this]() {
        const QString file = FMap->AskFileName(QStringLiteral("jpg"), QStringLiteral("Pliki JPG (*.jpg *.JPG)"));
        if (!file.isEmpty())
            FMap->SaveToJPG(file);
    });
}

TframeMap::~TframeMap() = default;

void TframeMap::Clear()
{
    FId = 0;
    if (FDatabaseItem)
        FDatabaseItem->Clear();
}

void TframeMap::ReadParams(const TVariantArray &AParams)
{
    if (!AParams.empty() && !AParams[0].IsEmptyOrNull())
        fPlace = AParams[0].AsString();
}

void TframeMap::DoPrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly)
{
    TframeBaseEditor::DoPrepareInterface(ADatabaseItem, AReadOnly);
    FreadOnly = AReadOnly;
    // CloseMap drops the working point, so a frame prepared again after closing needs a new one.
    if (!FDatabaseItem)
        FDatabaseItem = Create<TRoadPoint>();
    if (ADatabaseItem)
        FDatabaseItem->Assign(ADatabaseItem);
    // The id is taken after the copy: the marker is sent under it, and MarkerDragEnd compares
    // against it.
    FId = FDatabaseItem->Id();
    OpenMap(QStringLiteral("context=roadpoint&readonly=") +
            (AReadOnly ? QStringLiteral("true") : QStringLiteral("false")));
}

void TframeMap::GetValuesFromInterface(TDatabaseItem *ADatabaseItem)
{
    if (ADatabaseItem && FDatabaseItem)
        ADatabaseItem->Assign(FDatabaseItem.get());
}

void TframeMap::OpenMap(const QString &AParams)
{
    FMap->OpenMap(AParams);
}

// Afterwards scripts for map 1 are dropped, and with no working point clicks and drags are ignored
// until DoPrepareInterface runs again.
void TframeMap::CloseMap()
{
    FMap->CloseMap();
    FDatabaseItem.reset();
}

void TframeMap::MapLoad()
{
    if (FMap->BrowserInitialized()) {
        // The loaded flag has to be set before ClearRoadPoints, whose script would otherwise be
        // dropped. Resetting fMapInit makes MapTilesLoaded place the marker again; left true, the
        // cleared map would stay without it.
        FMap->SetMapLoaded(true);
        fMapInit = false;
        FMap->ClearRoadPoints();
    }
    MapTilesLoaded();
}

void TframeMap::MapTilesLoaded()
{
    FMap->LocalSearch(fPlace);
    // Tiles events keep coming as the user moves about the map; past the first placement they must
    // not pull the view back to the point.
    if (fMapInit || !FDatabaseItem)
        return;
    const TGeoPoint *point = FDatabaseItem->GeoPoint();
    const std::optional<double> lat = MapPageScript::Coordinate(point->Latitude());
    const std::optional<double> lng = MapPageScript::Coordinate(point->Longitude());
    // A point lacking either coordinate leaves fMapInit false, so a later tiles event tries again,
    // for example after a click has supplied both values.
    if (!lat || !lng)
        return;
    fMapZoom = 15;
    FMap->SetMapZoom(15);
    FMap->SetMapCenter(*lat, *lng);
    fMapInit = true;
    FMap->AddRoadPoint(FId, *lat, *lng, FreadOnly, true, QString(), QString());
    FMap->SetMapCenter(*lat, *lng);
}

void TframeMap::MapClick(double Lat, double Lng)
{
    if (!FDatabaseItem || FreadOnly || !std::isfinite(Lat) || !std::isfinite(Lng))
        return;
    // The marker goes out under the same FId as the first one, so a later drag of it passes the id
    // check in MarkerDragEnd. Only latitude and longitude are written; the altitude is not touched
    // here.
    FMap->AddRoadPoint(FId, Lat, Lng, FreadOnly, true, QString(), QString());
    FDatabaseItem->GeoPoint()->SetLatitude(Lat);
    FDatabaseItem->GeoPoint()->SetLongitude(Lng);
}

void TframeMap::MarkerDragEnd(int Id, double Lat, double Lng)
{
    // A drag reported for another id must not move this point.
    if (!FDatabaseItem || FreadOnly || Id != FId || !std::isfinite(Lat) || !std::isfinite(Lng))
        return;
    FDatabaseItem->GeoPoint()->SetLatitude(Lat);
    FDatabaseItem->GeoPoint()->SetLongitude(Lng);
}

bool ShowGeoPointOnMap(TGeoPoint &aPoint, const QString &aPlace, bool aReadOnly, QWidget *aParent)
{
    // The frame is built without a parent, because the window needs its browser area before
    // SetFrame takes the frame in.
    auto *frame = new TframeMap();
    TfrmBaseEditor window(aParent);
    window.UseBrowser = true;
    window.SetCEFWindowParentBase(1, frame->MyGoogleMapFrame()->CEFWindowParentFrame());
    TframeMyGoogleMap *map = frame->MyGoogleMapFrame();
    window.OnFirstPageLoad = [map]() { map->OnFirstPageLoad(1); };
    window.OnFirstMapLoaded = [map]() { map->OnFirstMapLoaded(1); };
    // In read-only mode the editing events are not even connected; MapClick and MarkerDragEnd
    // check FreadOnly as well.
    if (!aReadOnly) {
        window.OnMapClick = [frame](double lat, double lng) { frame->MapClick(lat, lng); };
        window.OnRoadPointMarkerDragEnd = [frame](int id, double lat, double lng) {
            frame->MarkerDragEnd(id, lat, lng);
        };
    }
    window.OnTilesLoaded = [frame]() { frame->MapTilesLoaded(); };
    window.OnMapZoomChanged = [frame](int zoom) { frame->MapZoomChanged(zoom); };
    window.OnLoadOK = [frame]() { frame->MapLoad(); };

    // The window edits this stand-alone road point, so any ending other than OK leaves aPoint as
    // it was.
    const std::unique_ptr<TRoadPoint> roadPoint = Create<TRoadPoint>();
    roadPoint->GeoPoint()->Assign(&aPoint);
    window.SetFrame(frame);
    window.ShowModalOldStyle = true;
    window.SaveToDatabase = false;
    window.SetCaption(aReadOnly ? QStringLiteral("Właściwości...") : QStringLiteral("Edycja..."));
    window.SetTitle(QStringLiteral("Lokalizacja na mapie"));
    {
        const TBusyCursor busy;
        // The place travels as the first parameter, the one ReadParams stores in fPlace for the
        // search.
        window.Initialize(roadPoint.get(), aReadOnly, TVariantArray{Variant(aPlace)});
    }
    if (window.ShowModal() != mrOk)
        return false;
    // The flag is read before Assign and put back after it, so the copy itself cannot alter it.
    const bool changed = aPoint.Changed();
    aPoint.Assign(roadPoint->GeoPoint());
    aPoint.SetChanged(changed);
    return true;
}
