/*
 * Turns calls about the map into page scripts and controls which address each browser loads.
 * OpenMap stores an address, OnFirstPageLoad loads it once the browser is ready, and
 * OnFirstMapLoaded then lets scripts through; the script-building methods all pass through Send,
 * which checks that state. Browsers are looked up through the surrounding editor window at each
 * use, so the frame can be built before it has a parent. Place searches run through the geocoder
 * and come back as a script for map 1.
 */
#include "territory/widgets/MyGoogleMapFrame.h"

#include "core/config/AppEnvironment.h"
#include "territory/model/GeocodeClient.h"
#include "territory/model/TerritoryLog.h"
#include "ui/editors/BaseEditorForm.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

TframeMyGoogleMap::TframeMyGoogleMap(QWidget *aParent, TMapSettings aSettings)
    : QWidget(aParent), FSettings(std::move(aSettings)), FGeocoder(std::make_unique<TGeocodeClient>(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FCEFWindowParentFrame = new QWidget(this);
    FCEFWindowParentFrame->setObjectName(QStringLiteral("CEFWindowParentFrame"));
    layout->addWidget(FCEFWindowParentFrame, 1);
    BuildDeveloperPanel();
    layout->addWidget(FPanTools);
    // The developer panel only where the program's folder holds the marker file.
    FPanTools->setVisible(QFileInfo::exists(QDir(ProgramDir()).filePath(QStringLiteral("DevTools.ini"))));
}

TframeMyGoogleMap::~TframeMyGoogleMap() = default;

// The buttons act on TargetBrowser, which is browser 1 once it has an address and browser 2
// otherwise. It is evaluated at each click, so the target follows later OpenMap calls.
void TframeMyGoogleMap::BuildDeveloperPanel()
{
    FPanTools = new QWidget(this);
    FPanTools->setObjectName(QStringLiteral("PanTools"));
    auto *panel = new QVBoxLayout(FPanTools);
    FMemo1 = new QPlainTextEdit(FPanTools);
    FMemo1->setReadOnly(true);
    FMemo1->setMaximumHeight(80);
    auto *row = new QHBoxLayout;
    const auto button = [this, row](const char *aText) {
        auto *b = new QPushButton(QString::fromUtf8(aText), FPanTools);
        row->addWidget(b);
        return b;
    };
    QPushButton *devTools = button("DevTools");
    QPushButton *print = button("Print");
    FBtnPDF = button("PDF");
    QPushButton *bmp = button("BMP");
    FBtnJPG = button("JPG");
    QPushButton *refresh = button("Refresh");
    FEditJS = new QLineEdit(QStringLiteral("doMapBoundsChanged();"), FPanTools);
    row->addWidget(FEditJS, 1);
    FBtnExecJS = button("Exec JS");
    FAddressEdt = new QLineEdit(FSettings.DevMapPageAddress(), FPanTools);
    row->addWidget(FAddressEdt, 1);
    FGoBtn = button("Go");
    QPushButton *close = button("X");
    panel->addWidget(FMemo1);
    panel->addLayout(row);

    // Cancelling gives an empty string, which callers take as "do not save". The suggested name
    // "Plik" has no extension; the default suffix completes it, so "pdf" gives "Plik.pdf".
    AskFileName = [this](const QString &aExtension, const QString &aFilter) {
        QFileDialog dialog(this);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(aExtension);
        dialog.setNameFilter(aFilter);
        dialog.selectFile(QStringLiteral("Plik"));
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    connect(devTools, &QPushButton::clicked, this, [this]() {
        if (IEditorBrowser *browser = Browser(TargetBrowser()))
            browser->ShowDevTools();
    });
    connect(print, &QPushButton::clicked, this, [this]() {
        const QString file = AskFileName(QStringLiteral("pdf"), QStringLiteral("Pliki PDF (*.pdf *.PDF)"));
        if (!file.isEmpty())
            SaveToPDF(file, {}, TargetBrowser());
    });
    connect(FBtnPDF, &QPushButton::clicked, this, [this]() {
        const QString file = AskFileName(QStringLiteral("pdf"), QStringLiteral("Pliki PDF (*.pdf *.PDF)"));
        if (!file.isEmpty())
            SaveToPDF(file, {}, TargetBrowser());
    });
    connect(bmp, &QPushButton::clicked, this, [this]() {
        const QString file = AskFileName(QStringLiteral("bmp"), QStringLiteral("Pliki BMP (*.bmp *.BMP)"));
        if (!file.isEmpty())
            SaveToBMP(file, TargetBrowser());
    });
    connect(FBtnJPG, &QPushButton::clicked, this, [this]() {
        const QString file = AskFileName(QStringLiteral("jpg"), QStringLiteral("Pliki JPG (*.jpg *.JPG)"));
        if (!file.isEmpty())
            SaveToJPG(file, TargetBrowser());
    });
    connect(refresh, &QPushButton::clicked, this, [this]() {
        // Send drops the script for browsers whose map is not loaded, so the loop need not check
        // which ones are in use.
        for (int n = 1; n <= 3; ++n)
            RefreshMap(n);
    });
    connect(FBtnExecJS, &QPushButton::clicked, this, [this]() {
        // The typed script goes straight to the browser, past Send: it runs even before the map is
        // loaded and is not recorded in FSent.
        if (IEditorBrowser *browser = Browser(TargetBrowser()))
            browser->RunJavaScript(FEditJS->text());
    });
    // The address typed here is loaded as it stands and does not replace the stored default URL.
    connect(FGoBtn, &QPushButton::clicked, this, [this]() { Load(TargetBrowser(), FAddressEdt->text()); });
    connect(close, &QPushButton::clicked, FPanTools, &QWidget::hide);
}

// The parents are walked on every call instead of caching the window, since the frame may be put
// into a window after it is built.
TfrmBaseEditor *TframeMyGoogleMap::EditorWindow() const
{
    for (QWidget *parent = parentWidget(); parent; parent = parent->parentWidget())
        if (auto *window = qobject_cast<TfrmBaseEditor *>(parent))
            return window;
    return nullptr;
}

// Gives nullptr outside an editor window or while the window has no browser relay, so callers have
// to test the result.
IEditorBrowser *TframeMyGoogleMap::Browser(int n) const
{
    TfrmBaseEditor *window = EditorWindow();
    return window && window->BrowserRelay() ? window->BrowserRelay()->Browser(n) : nullptr;
}

void TframeMyGoogleMap::Log(const QString &aLine)
{
    // Lines arriving while the panel is not visible are discarded, not kept for later.
    if (FPanTools->isVisible())
        FMemo1->appendPlainText(aLine);
}

void TframeMyGoogleMap::Send(int n, const QString &aScript)
{
    // Both checks come before the append, so FSent holds only scripts that were really handed to a
    // browser.
    if (!MapLoaded(n))
        return;
    IEditorBrowser *browser = Browser(n);
    if (!browser)
        return;
    FSent.append(aScript);
    browser->RunJavaScript(aScript);
}

// Unlike Send this does not ask for a loaded map, since loading the page is what leads to one.
// Outside an editor window it does nothing.
void TframeMyGoogleMap::Load(int n, const QString &aURL)
{
    if (TfrmBaseEditor *window = EditorWindow())
        window->LoadURL(n, aURL);
}

void TframeMyGoogleMap::SetUsePopups(int aValue)
{
    // Any positive value becomes 1 and the rest 0, so going from 1 to 5 is no change and keeps the
    // route points.
    const int value = aValue > 0 ? 1 : 0;
    // ClearRoutePoints builds its script from FUsePopups, so it has to run before the new value is
    // stored; afterwards it would address the wrong mode.
    if (value != FUsePopups)
        ClearRoutePoints();
    FUsePopups = value;
}

void TframeMyGoogleMap::RefreshMap(int n)
{
    Send(n, MapPageScript::RefreshMap());
}

void TframeMyGoogleMap::SelectRoadPoint(int Id, bool selected, bool multiselect, int n)
{
    Send(n, MapPageScript::SelectRoadPoint(Id, selected, multiselect));
}

void TframeMyGoogleMap::SetEnabledMap(bool value)
{
    Send(1, MapPageScript::SetEnabled(value));
}

void TframeMyGoogleMap::SetMapBound(double NorthEastLat, double NorthEastLng, double SouthWestLat, double SouthWestLng,
                                    int n)
{
    Send(n, MapPageScript::SetMapBound(NorthEastLat, NorthEastLng, SouthWestLat, SouthWestLng));
}

void TframeMyGoogleMap::SetMapCenter(double latitude, double longitude, int n)
{
    Send(n, MapPageScript::SetMapCenter(latitude, longitude));
}

void TframeMyGoogleMap::SetMapZoom(int aZoom, int n)
{
    Send(n, MapPageScript::SetMapZoom(aZoom));
}

void TframeMyGoogleMap::ShowRoadPoint(int Id)
{
    Send(1, MapPageScript::ShowRoadPoint(Id));
}

void TframeMyGoogleMap::AddRoadPoint(int Id, const Variant &latitude, const Variant &longitude, bool readonly,
                                     bool selected, const QString &imgurl, const QString &imgselurl, int n)
{
    // The script builder may return nothing for the given coordinates; the call then ends without
    // sending anything.
    if (const std::optional<QString> script =
            MapPageScript::AddRoadPoint(Id, latitude, longitude, readonly, selected, imgurl, imgselurl))
        Send(n, *script);
}

void TframeMyGoogleMap::AddRoutePoint(int Id, const Variant &latitude, const Variant &longitude, bool readonly,
                                      bool selected, const QString &imgurl, const QString &imgselurl,
                                      const QString &caption, bool stopover)
{
    // FUsePopups goes into the add, draw and clear scripts alike, so the points of one mode are
    // drawn and cleared in that same mode.
    if (const std::optional<QString> script = MapPageScript::AddRoutePoint(
            FUsePopups, Id, latitude, longitude, readonly, selected, imgurl, imgselurl, caption, stopover))
        Send(1, *script);
}

void TframeMyGoogleMap::ClearRoadPoints(int n)
{
    Send(n, MapPageScript::ClearRoadPoints());
}

void TframeMyGoogleMap::ClearRoutePoints()
{
    Send(1, MapPageScript::ClearRoutePoints(FUsePopups));
}

void TframeMyGoogleMap::DeleteRoadPoint(int Id)
{
    Send(1, MapPageScript::DeleteRoadPoint(Id));
}

void TframeMyGoogleMap::DrawRoute()
{
    Send(1, MapPageScript::DrawRoute(FUsePopups));
}

void TframeMyGoogleMap::HideAllRoadPoints()
{
    Send(1, MapPageScript::HideAllRoadPoints());
}

void TframeMyGoogleMap::DoMapBoundsChanged(int n)
{
    Send(n, MapPageScript::DoMapBoundsChanged());
}

void TframeMyGoogleMap::LocalSearch(const QString &s)
{
    // A blank place returns before the counter moves, so a search already running keeps its right
    // to answer.
    if (s.trimmed().isEmpty() || !MapLoaded(1))
        return;
    // Each search takes the next number and its answer must still match. If search 4 answers after
    // search 5 has started, the counter reads 5 and the late answer is dropped, so an older place
    // cannot replace a newer one.
    const quint64 generation = ++FSearchGeneration;
    const QString url = FSettings.GeocodeAddress(s);
    // The client is a member: its answers come only while the frame lives.
    FGeocoder->Search(url, [this, generation, s](const TGeocodeAnswer &aAnswer) {
        if (generation != FSearchGeneration)
            return;
        // Missing results mean the request failed; the reason is logged and nothing is sent to the
        // page.
        if (!aAnswer.Results) {
            qCWarning(lcTerritory).noquote() << "place search" << s << "failed:" << aAnswer.Failure;
            return;
        }
        // Send checks the loaded flag again, because the map may have been closed while the
        // request was running.
        Send(1, MapPageScript::ShowSearch(*aAnswer.Results));
    });
}

// With "context=roadpoint&readonly=true" the address becomes the page address, "?" and that text;
// with blank parameters the "?" is left out too.
void TframeMyGoogleMap::OpenMap(const QString &AParams)
{
    if (MapLoaded(1))
        return;
    QString address = FSettings.MapPageAddress();
    if (!AParams.trimmed().isEmpty())
        address += QLatin1Char('?') + AParams.trimmed();
    // The address is stored before the readiness check. If the browser is not ready yet, it waits
    // there until the window's first-page event calls OnFirstPageLoad.
    SetDefaultURL(address, 1);
    if (BrowserInitialized(1))
        OnFirstPageLoad(1);
    Log(address);
    FAddressEdt->setText(address);
}

// Goes by the initialized flag, not the loaded one, and loads at once without waiting for a
// browser event. OnFirstPageLoad sets that flag, so a second call leaves the page alone until the
// flag is cleared.
void TframeMyGoogleMap::OpenMap2(const QString &AParams)
{
    if (BrowserInitialized(2))
        return;
    QString address = FSettings.MapPageAddress();
    if (!AParams.trimmed().isEmpty())
        address += QLatin1Char('?') + AParams.trimmed();
    SetDefaultURL(address, 2);
    OnFirstPageLoad(2);
}

// Follows OpenMap's rule for browser 3: an address given before the browser is ready is only
// stored. The developer panel's log and address field stay with map 1.
void TframeMyGoogleMap::OpenMap3(const QString &AParams)
{
    if (MapLoaded(3))
        return;
    QString address = FSettings.MapPageAddress();
    if (!AParams.trimmed().isEmpty())
        address += QLatin1Char('?') + AParams.trimmed();
    SetDefaultURL(address, 3);
    if (BrowserInitialized(3))
        OnFirstPageLoad(3);
}

void TframeMyGoogleMap::OnFirstPageLoad(int n)
{
    // Browser 1 without an address loads nothing and waits for OpenMap, while the others fall back
    // to a read-only road point page.
    if (n == 1) {
        if (!DefaultURL(1).isEmpty())
            Load(1, DefaultURL(1));
    } else {
        if (DefaultURL(n).isEmpty())
            SetDefaultURL(FSettings.MapPageAddress() + QStringLiteral("?context=roadpoint&readonly=true"), n);
        Load(n, DefaultURL(n));
    }
    // Set even when browser 1 had no address to load: a later OpenMap sees the browser as ready
    // and loads its page directly.
    SetBrowserInitialized(true, n);
}

// Without a browser aDone is called with false before the method returns; otherwise it is handed
// on to the browser along with the file name.
void TframeMyGoogleMap::SaveToPDF(const QString &aFile, std::function<void(bool)> aDone, int n)
{
    IEditorBrowser *browser = Browser(n);
    if (!browser) {
        if (aDone)
            aDone(false);
        return;
    }
    browser->PrintToPdf(aFile, std::move(aDone));
}

bool TframeMyGoogleMap::SaveToJPG(const QString &aFile, int n)
{
    IEditorBrowser *browser = Browser(n);
    // No browser and a failed grab both end as a null image, so one check covers them and gives
    // false. The loaded flag is not consulted: whatever the browser shows is saved.
    const QImage image = browser ? browser->Grab() : QImage();
    return !image.isNull() && image.save(aFile, "JPG", 100);
}

bool TframeMyGoogleMap::SaveToBMP(const QString &aFile, int n)
{
    IEditorBrowser *browser = Browser(n);
    const QImage image = browser ? browser->Grab() : QImage();
    return !image.isNull() && image.save(aFile, "BMP");
}
