#pragma once

#include "platform/variant/Variant.h"
#include "territory/model/MapSettings.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TfrmBaseEditor;
class IEditorBrowser;
class TGeocodeClient;

// The program's side of the embedded map: drives the map page in up to three browsers of the editor
// window that hosts it (browser n = 1, 2, 3) with the page's scripts, loads the page with its
// parameters, and searches a place through the geocoder without making the GUI wait. Scripts go
// only to a browser whose page reported its map loaded; before that they are dropped, not queued.
class TframeMyGoogleMap : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeMyGoogleMap)

public:
    explicit TframeMyGoogleMap(QWidget *aParent = nullptr, TMapSettings aSettings = ReadMapSettings());
    ~TframeMyGoogleMap() override;

    // The nearest editor window among the parents; nullptr outside one.
    TfrmBaseEditor *EditorWindow() const;
    const TMapSettings &Settings() const { return FSettings; }

    bool MapLoaded(int n = 1) const { return FMapLoaded.at(Index(n)); }
    void SetMapLoaded(bool aValue, int n = 1) { FMapLoaded.at(Index(n)) = aValue; }
    bool BrowserInitialized(int n = 1) const { return FBrowserInitialized.at(Index(n)); }
    void SetBrowserInitialized(bool aValue, int n = 1) { FBrowserInitialized.at(Index(n)) = aValue; }
    QString DefaultURL(int n = 1) const { return FDefaultURL.at(Index(n)); }
    void SetDefaultURL(const QString &aValue, int n = 1) { FDefaultURL.at(Index(n)) = aValue; }
    int UsePopups() const { return FUsePopups; }
    // Another value first clears the route points in the old mode.
    void SetUsePopups(int aValue);

    // ---- scripts (browser n) ----
    void RefreshMap(int n = 1);
    void SelectRoadPoint(int Id, bool selected, bool multiselect, int n = 1);
    void SetEnabledMap(bool value);
    void SetMapBound(double NorthEastLat, double NorthEastLng, double SouthWestLat, double SouthWestLng, int n = 1);
    void SetMapCenter(double latitude, double longitude, int n = 1);
    void SetMapZoom(int aZoom, int n = 1);
    void ShowRoadPoint(int Id);
    void AddRoadPoint(int Id, const Variant &latitude, const Variant &longitude, bool readonly, bool selected,
                      const QString &imgurl, const QString &imgselurl, int n = 1);
    void AddRoutePoint(int Id, const Variant &latitude, const Variant &longitude, bool readonly, bool selected,
                       const QString &imgurl, const QString &imgselurl, const QString &caption, bool stopover);
    void ClearRoadPoints(int n = 1);
    void ClearRoutePoints();
    void DeleteRoadPoint(int Id);
    void DrawRoute();
    void HideAllRoadPoints();
    void DoMapBoundsChanged(int n);
    // Geocodes the place and shows what is found on map 1. Only with a place and map 1 loaded; the
    // request runs beside the GUI, a newer search supersedes an older one, and the answer reaches
    // the page only while map 1 is still loaded. A failure is logged and leaves the map as it was.
    void LocalSearch(const QString &s);

    // ---- the page ----
    // Only while map 1 is not loaded: the page with "?" and the trimmed parameters.
    void OpenMap(const QString &AParams);
    void OpenMap2(const QString &AParams);
    void OpenMap3(const QString &AParams);
    void OnFirstPageLoad(int n = 1);
    void OnFirstMapLoaded(int n = 1) { SetMapLoaded(true, n); }
    void CloseMap(int n = 1) { SetMapLoaded(false, n); }
    void Clear() {}

    // ---- saving the page (browser 1 unless n says otherwise) ----
    void SaveToPDF(const QString &aFile, std::function<void(bool)> aDone = {}, int n = 1);
    bool SaveToJPG(const QString &aFile, int n = 1);
    bool SaveToBMP(const QString &aFile, int n = 1);

    QWidget *CEFWindowParentFrame() const { return FCEFWindowParentFrame; }
    QWidget *PanTools() const { return FPanTools; }
    QPushButton *BtnPDF() const { return FBtnPDF; }
    QPushButton *BtnJPG() const { return FBtnJPG; }
    QPushButton *BtnExecJS() const { return FBtnExecJS; }
    QPushButton *GoBtn() const { return FGoBtn; }
    QLineEdit *EditJS() const { return FEditJS; }
    QLineEdit *AddressEdt() const { return FAddressEdt; }
    // The developer panel's file names come from here (a save dialog in the program; tests answer).
    std::function<QString(const QString &aExtension, const QString &aFilter)> AskFileName;
    // Each script sent, for the developer panel's log.
    QStringList SentScripts() const { return FSent; }

private:
    static std::size_t Index(int n) { return static_cast<std::size_t>(n < 1 ? 0 : n > 3 ? 2 : n - 1); }
    IEditorBrowser *Browser(int n) const;
    void Send(int n, const QString &aScript);
    void Load(int n, const QString &aURL);
    void BuildDeveloperPanel();
    int TargetBrowser() const { return DefaultURL(1).isEmpty() ? 2 : 1; }
    void Log(const QString &aLine);

    TMapSettings FSettings;
    std::array<bool, 3> FMapLoaded{};
    std::array<bool, 3> FBrowserInitialized{};
    std::array<QString, 3> FDefaultURL;
    int FUsePopups = 0;
    quint64 FSearchGeneration = 0;
    std::unique_ptr<TGeocodeClient> FGeocoder;
    QStringList FSent;
    QWidget *FCEFWindowParentFrame = nullptr;
    QWidget *FPanTools = nullptr;
    QPlainTextEdit *FMemo1 = nullptr;
    QPushButton *FBtnPDF = nullptr;
    QPushButton *FBtnJPG = nullptr;
    QPushButton *FBtnExecJS = nullptr;
    QPushButton *FGoBtn = nullptr;
    QLineEdit *FEditJS = nullptr;
    QLineEdit *FAddressEdt = nullptr;
};
