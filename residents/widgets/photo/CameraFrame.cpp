/*
 * Drives the photograph dialog's frame: live video or a picture to be framed is drawn into one
 * shared canvas, FCanvas, which iVideo paints beneath the crop outline. A cut-out or the stored
 * photograph lands in fVideoBitmap, which saving and downloading then encode as JPEG. User
 * commands run through actions made by NewAction, and the flags fActivated, fIsPhoto, fNewPhoto
 * and fDownloadPhoto decide in UpdateActions which of them are available. The constructor builds
 * the controls first, DoPrepareInterface then binds the document, and the camera starts on
 * activation, on a switch to its sheet or by command.
 */
#include "residents/widgets/photo/CameraFrame.h"

#include "core/attachments/FileAttachmentClasses.h"
#include "core/lpc/LPCCityCardValidDateParameters.h"
#include "core/lpc/ReloadLPCParametersProc.h"
#include "core/users/UserSettings.h"
#include "core/util/UserMessages.h"
#include "platform/exceptions/Exceptions.h"
#include "residents/model/PersonDocument.h"
#include "residents/widgets/photo/PhotoFraming.h"
#include "residents/widgets/photo/VFrames.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/EventBoundary.h"
#include "ui/widgets/Named.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// VideoOrigin is in the frame's coordinates and CropOrigin in iVideo's, so a child of the frame
// lying over the crop rectangle starts at their sum, (13 + 184, 15 + 75) = (197, 90).
const QPoint VideoOrigin(13, 15);
const QPoint CropOrigin(184, 75);

const QString SaveFilter = QStringLiteral("Obrazy JPEG (*.jpg)|*.jpg");

// iVideo: shows the frame's canvas.
class TVideoCanvas : public QWidget
{
public:
    // Holds a reference, not a copy: drawing into the frame's FCanvas and calling update() is
    // enough to show a new picture.
    TVideoCanvas(const QImage &aCanvas, QWidget *aParent) : QWidget(aParent), FCanvas(aCanvas) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, FCanvas);
    }

private:
    const QImage &FCanvas;
};

// shp1: a white dotted outline drawn in XOR mode, so it shows on any picture.
class TCropShape : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // XOR with white inverts each colour channel: 0x00 becomes 0xFF and 0xFF becomes 0x00, so
        // the dots come out white on black and black on white.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen draws the right and bottom edges one pixel beyond the given rectangle;
        // without the adjustment they would fall outside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

// Set the action's icon before calling this: the choice between icon and text is made once, here,
// and an icon set later would leave the button showing text.
QToolButton *ActionButton(QAction *aAction, const char *aName, QWidget *aParent, QRect aGeometry)
{
    auto *button = Named(new QToolButton(aParent), aName);
    button->setDefaultAction(aAction);
    button->setToolButtonStyle(aAction->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    button->setGeometry(aGeometry);
    return button;
}

} // namespace

// The order matters: BuildControls uses FCropRect for the geometry and hands FCanvas to iVideo,
// while ShowCameraState and UpdateActions need the finished controls.
TframeCamera::TframeCamera(QWidget *AOwner) : TframeBaseEditor(AOwner)
{
    setObjectName(QStringLiteral("frameCamera"));
    setFixedSize(1024, 510);
    TLPCCityCardValidDateParameters parameters;
    LoadLPCParameters(parameters);
    FCropRect = QRect(CropOrigin, PhotoCropSize(parameters.RatioWidth(), parameters.RatioHeigth()));
    FCanvas = QImage(VideoWidth, VideoHeight, QImage::Format_RGB32);
    FCanvas.fill(palette().color(QPalette::Window));
    fVideoImage = new TVideoImage(this);
    BuildControls();
    fCameraPresent = ExistDevice();
    PageControl1->setTabVisible(PageControl1->indexOf(tbsFromCamera), fCameraPresent);
    ShowCameraState(false);
    UpdateActions();
}

// StopCamera may still touch the child widgets here, because Qt deletes children later, in the
// base class's destructor.
TframeCamera::~TframeCamera()
{
    StopCamera();
}

// Uses a capture object of its own, so it can be asked without a frame and leaves a running
// camera's fVideoImage alone.
bool TframeCamera::ExistDevice()
{
    TVideoImage video;
    QStringList devices;
    video.GetListOfDevices(devices);
    return !devices.isEmpty();
}

QString TframeCamera::PhotoFileName() const
{
    return FPhotoFolder ? FPhotoFolder->filePath(QStringLiteral("person.jpg")) : QString();
}

QAction *TframeCamera::NewAction(const char *aName, const QString &aCaption, void (TframeCamera::*aSlot)())
{
    auto *action = Named(new QAction(aCaption, this), aName);
    // UpdateActions follows the slot because the slots change the flags that the enabled states
    // are worked out from. The slots may throw, as SaveCut does, so they run inside
    // AtEventBoundary.
    connect(action, &QAction::triggered, this, [this, aSlot]() {
        AtEventBoundary([this, aSlot]() { (this->*aSlot)(); });
        UpdateActions();
    });
    return action;
}

void TframeCamera::BuildControls()
{
    iVideo = Named(new TVideoCanvas(FCanvas, this), "iVideo");
    iVideo->setGeometry(QRect(VideoOrigin, QSize(VideoWidth, VideoHeight)));
    iVideo->setCursor(Qt::SizeAllCursor);
    iVideo->installEventFilter(this);
    shp1 = Named(new TCropShape(iVideo), "shp1");
    shp1->setGeometry(FCropRect);
    shp1->setCursor(Qt::SizeAllCursor);
    // The outline covers part of iVideo and receives the mouse events there itself, so both
    // widgets need the filter.
    shp1->installEventFilter(this);
    iPicture = Named(new QLabel(this), "iPicture");
    iPicture->setGeometry(QRect(VideoOrigin + FCropRect.topLeft(), FCropRect.size()));
    iPicture->setScaledContents(true);
    iPicture->hide();

    const QStyle *style = QApplication::style();
    acCameraStart = NewAction("acCameraStart", QString(), &TframeCamera::acCameraStartExecute);
    acCameraStart->setIcon(style->standardIcon(QStyle::SP_MediaPlay));
    acCameraStart->setToolTip(QStringLiteral("Włącz kamerę"));
    acCameraStop = NewAction("acCameraStop", QString(), &TframeCamera::acCameraStopExecute);
    acCameraStop->setIcon(style->standardIcon(QStyle::SP_MediaStop));
    acCameraStop->setToolTip(QStringLiteral("Wyłącz kamerę"));
    acCameraProp = NewAction("acCameraProp", QString(), &TframeCamera::acCameraPropExecute);
    acCameraProp->setIcon(style->standardIcon(QStyle::SP_FileDialogInfoView));
    acCameraProp->setToolTip(QStringLiteral("Właściwości kamery"));
    acCameraCrop = NewAction("acCameraCrop", QStringLiteral("Zrób zdjęcie"), &TframeCamera::acCameraCropExecute);
    acCameraNew = NewAction("acCameraNew", QStringLiteral("Nowe zdjęcie"), &TframeCamera::acCameraNewExecute);
    acOpenPhoto = NewAction("acOpenPhoto", QStringLiteral("Wybierz plik"), &TframeCamera::acOpenPhotoExecute);
    acPhotoCrop = NewAction("acPhotoCrop", QStringLiteral("Kadruj"), &TframeCamera::acPhotoCropExecute);
    acSavePhoto = NewAction("acSavePhoto", QStringLiteral("Zapisz"), &TframeCamera::acSavePhotoExecute);
    actDeletePhoto = NewAction("actDeletePhoto", QStringLiteral("Usuń"), &TframeCamera::actDeletePhotoExecute);
    actDownloadPhoto =
        NewAction("actDownloadPhoto", QStringLiteral("Pobierz na dysk"), &TframeCamera::actDownloadPhotoExecute);
    acCancel = NewAction("acCancel", QStringLiteral("Anuluj"), &TframeCamera::acCancelExecute);

    PageControl1 = Named(new QTabWidget(this), "PageControl1");
    PageControl1->setGeometry(670, 15, 340, 420);
    tbsFromFile = Named(new QWidget, "tbsFromFile");
    tbsFromCamera = Named(new QWidget, "tbsFromCamera");
    PageControl1->addTab(tbsFromFile, QStringLiteral("z pliku"));
    PageControl1->addTab(tbsFromCamera, QStringLiteral("z kamery"));

    ActionButton(acOpenPhoto, "BitBtn1", tbsFromFile, QRect(10, 10, 150, 30));
    ActionButton(acPhotoCrop, "BitBtn2", tbsFromFile, QRect(170, 10, 150, 30));
    lbScale = Named(new QLabel(QStringLiteral("Skala"), tbsFromFile), "lbScale");
    lbScale->setGeometry(10, 55, 60, 22);
    // The zoom bar counts in thousandths while this field shows the factor: 1000 on the bar is
    // "1,000" here, with the Polish decimal comma.
    edScale =
        Named(new QLineEdit(QLocale(QLocale::Polish, QLocale::Poland).toString(1.0, 'f', 3), tbsFromFile), "edScale");
    edScale->setReadOnly(true);
    edScale->setGeometry(70, 55, 80, 22);
    scZoom = Named(new QScrollBar(Qt::Horizontal, tbsFromFile), "scZoom");
    scZoom->setGeometry(10, 85, 310, 20);
    scZoom->setRange(5, 1000);
    scZoom->setPageStep(ZoomPageSize);
    // Set before the signal is connected, so scZoomChange does not run while the controls are
    // still being built.
    scZoom->setValue(1000);
    connect(scZoom, &QScrollBar::valueChanged, this, [this]() {
        scZoomChange();
        UpdateActions();
    });
    Label2 = Named(
        new QLabel(QStringLiteral("Wybierz odpowiedni fragment zdjęcia i kadruj. Następnie zapisz."), tbsFromFile),
        "Label2");
    Label2->setWordWrap(true);
    Label2->setGeometry(10, 115, 310, 40);
    Label2->hide();
    ActionButton(actDownloadPhoto, "BitBtn4", tbsFromFile, QRect(10, 340, 150, 30));

    cbDeviceList = Named(new QComboBox(tbsFromCamera), "cbDeviceList");
    cbDeviceList->setGeometry(10, 10, 310, 24);
    lbl4 = Named(new QLabel(QStringLiteral("Status"), tbsFromCamera), "lbl4");
    lbl4->setGeometry(10, 45, 60, 22);
    lbl_camstatus = Named(new QLabel(QStringLiteral("wyłączona"), tbsFromCamera), "lbl_camstatus");
    lbl_camstatus->setGeometry(70, 45, 150, 22);
    ActionButton(acCameraStart, "btnCameraStart", tbsFromCamera, QRect(10, 80, 40, 32));
    ActionButton(acCameraStop, "btnCameraStop", tbsFromCamera, QRect(55, 80, 40, 32));
    ActionButton(acCameraProp, "btnCameraProp", tbsFromCamera, QRect(100, 80, 40, 32));
    ActionButton(acCameraCrop, "bGetImage", tbsFromCamera, QRect(10, 125, 150, 30));
    ActionButton(acCameraNew, "BitBtn3", tbsFromCamera, QRect(170, 125, 150, 30));
    // Connected after the sheets are added: the first addTab already emits currentChanged, and
    // UpdateActions would then use controls that do not exist yet.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this]() {
        PageControl1Change();
        UpdateActions();
    });

    btnacDeletePhoto = ActionButton(actDeletePhoto, "btnacDeletePhoto", this, QRect(670, 460, 100, 34));
    ActionButton(acSavePhoto, "btnPhotoSave", this, QRect(790, 460, 100, 34));
    ActionButton(acCancel, "btCancel", this, QRect(910, 460, 100, 34));
}

bool TframeCamera::FileSheetActive() const
{
    return PageControl1->currentWidget() == tbsFromFile;
}

bool TframeCamera::CameraSheetActive() const
{
    return PageControl1->currentWidget() == tbsFromCamera;
}

// Recomputes the enabled states from the flags and the current sheet. Code that changes either
// must end with a call to it, which the connections made by NewAction and BuildControls do.
void TframeCamera::UpdateActions()
{
    const bool stored = fPersonDocument && fPersonDocument->Id() > 0;
    acCameraStart->setEnabled(!fActivated && !fIsPhoto && !fReadOnly);
    acCameraStop->setEnabled(fActivated && !fReadOnly);
    acCameraProp->setEnabled(fActivated && !fReadOnly);
    acCameraCrop->setEnabled(fActivated && !fReadOnly);
    acCameraNew->setEnabled(fIsPhoto && !fReadOnly);
    acOpenPhoto->setEnabled(!fReadOnly);
    acPhotoCrop->setEnabled(FileSheetActive() && fFileBitmap.width() > 0 && !fReadOnly);
    // Both flags are needed: after "Nowe zdjęcie" fNewPhoto is set but fIsPhoto is not, so nothing
    // can be saved until a new cut is made.
    acSavePhoto->setEnabled(fNewPhoto && fIsPhoto && !fReadOnly);
    edScale->setEnabled(!acSavePhoto->isEnabled());
    actDeletePhoto->setEnabled(stored);
    actDownloadPhoto->setEnabled(fDownloadPhoto && FileSheetActive());
    acCancel->setEnabled(true);
}

void TframeCamera::ShowCameraState(bool aActive)
{
    lbl_camstatus->setText(aActive ? QStringLiteral("włączona") : QStringLiteral("wyłączona"));
    lbl_camstatus->setStyleSheet(aActive ? QStringLiteral("color: green") : QStringLiteral("color: red"));
    // The device cannot be changed while its video is running.
    cbDeviceList->setEnabled(!aActive && !fReadOnly);
}

void TframeCamera::DoPrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly)
{
    fReadOnly = AReadOnly;
    QStringList devices;
    fVideoImage->GetListOfDevices(devices);
    cbDeviceList->clear();
    cbDeviceList->addItems(OfferedVideoDevices(devices));
    cbDeviceList->setCurrentIndex(cbDeviceList->count() > 0 ? 0 : -1);
    // An item of another type gives null; the frame then works without a document, and SaveCut
    // stores nothing.
    fPersonDocument = dynamic_cast<TPersonDocument *>(ADatabaseItem);
    btnacDeletePhoto->setVisible(fPersonDocument && fPersonDocument->Id() > 0);
    // A photograph that could be shown suppresses the automatic camera start in AutoStartCamera.
    fCameraAutoOn = !ShowStoredPhoto();
    scZoom->setEnabled(!fReadOnly);
    cbDeviceList->setEnabled(!fReadOnly);
    lbl4->setEnabled(!fReadOnly);
    lbl_camstatus->setEnabled(!fReadOnly);
    // The surrounding window's events reach eventFilter this way. Preparing the frame again does
    // not double the filter, as Qt keeps one entry per filter object.
    if (QWidget *host = window(); host && host != this)
        host->installEventFilter(this);
    {
        // Without the blocker the switch would run PageControl1Change, which may start the camera
        // at once. UpdateActions is therefore called by hand below.
        const QSignalBlocker blocker(PageControl1);
        PageControl1->setCurrentWidget(fCameraPresent ? tbsFromCamera : tbsFromFile);
    }
    UpdateActions();
}

// Takes the first attachment not marked as deleted and answers whether its picture is shown.
// Without a document, an attachment or a readable JPEG it answers False.
bool TframeCamera::ShowStoredPhoto()
{
    bool shown = false;
    TFileAttachment *current = nullptr;
    if (fPersonDocument)
        for (int i = 0; i < fPersonDocument->FileAttachmentCount() && !current; ++i)
            if (!fPersonDocument->FileAttachment(i)->Deleted())
                current = fPersonDocument->FileAttachment(i);
    // The attachment is recognised by its pointer, which is stored before reading, so a failed
    // read is not repeated for the same attachment.
    if (current && current != FStoredAttachment) {
        // Read once; the photograph then stays in memory for the rest of the dialog.
        FStoredAttachment = current;
        QFile *contents = current->FileStream();
        // The attachment is loaded only when it has no stream yet.
        if (!contents && current->LoadAttachment(false, false, true) == hfsTranferOk)
            contents = current->FileStream();
        QImage picture;
        if (contents && picture.load(contents, "JPEG"))
            FStoredPhoto = picture.convertToFormat(QImage::Format_RGB32);
    }
    if (current && !FStoredPhoto.isNull()) {
        fVideoBitmap = FStoredPhoto;
        ShowForFraming(fVideoBitmap);
        shown = true;
    }
    shp1->setCursor(fIsPhoto ? Qt::ArrowCursor : Qt::SizeAllCursor);
    return shown;
}

void TframeCamera::AutoStartCamera()
{
    if (acCameraStart->isEnabled() && CameraSheetActive() && fCameraAutoOn) {
        // Lets pending events, such as the window's first painting, through before the camera is
        // opened.
        QApplication::processEvents();
        // Triggering the action instead of calling StartCamera also saves the camera's name and
        // refreshes the actions.
        acCameraStart->trigger();
    }
}

// Answers True only with the video running at a chosen size and the frame callback set. The
// failing paths leave fActivated False and the status switched off.
bool TframeCamera::StartCamera()
{
    if (fVideoImage->VideoStart(cbDeviceList->currentText()) != 0) {
        fActivated = false;
        ShowCameraState(false);
        return false;
    }
    QList<TVideoSize> sizes;
    fVideoImage->GetListOfSupportedVideoSizes(sizes);
    if (sizes.isEmpty()) {
        StopCamera();
        UserMessages().ShowWarning(QStringLiteral("Kamera nie obsługuje wymaganej rozdzielczości 640x480."));
        return false;
    }
    // PreferredVideoSize answers a position in this list, while SetResolutionByIndex takes the
    // Index stored in that entry; the two need not be equal.
    fVideoImage->SetResolutionByIndex(sizes.at(PreferredVideoSize(sizes)).Index);
    fVideoImage->OnNewVideoFrame = [this]() { NewVideoFrame(); };
    shp1->show();
    fActivated = true;
    ShowCameraState(true);
    return true;
}

// Can be called repeatedly, also with no camera running. The callback is removed before the video
// stops, so no late frame is drawn over the canvas.
void TframeCamera::StopCamera()
{
    if (!fVideoImage)
        return;
    fVideoImage->OnNewVideoFrame = nullptr;
    fVideoImage->VideoStop();
    fActivated = false;
    if (lbl_camstatus)
        ShowCameraState(false);
}

void TframeCamera::NewVideoFrame()
{
    QImage frame;
    fVideoImage->GetBitmap(frame);
    // An empty frame is skipped, which leaves the previous picture on the canvas.
    if (frame.isNull())
        return;
    FCanvas.fill(palette().color(QPalette::Base));
    QPainter painter(&FCanvas);
    // Centres the frame: 320x240 is drawn at (160, 120), and 1280x720 at (-320, -120), so its
    // middle part fills the canvas.
    painter.drawImage((FCanvas.width() - frame.width()) / 2, (FCanvas.height() - frame.height()) / 2, frame);
    painter.end();
    iVideo->update();
}

void TframeCamera::PageControl1Change()
{
    QApplication::processEvents();
    if (CameraSheetActive()) {
        if (cbDeviceList->count() < 2) {
            // With one device this selects index 0, with none -1, which prevents the start below.
            cbDeviceList->setCurrentIndex(cbDeviceList->count() - 1);
        } else {
            // With several devices the remembered one is selected; if it is not in the list,
            // findText gives -1 and the user has to choose.
            cbDeviceList->setCurrentIndex(cbDeviceList->findText(ReadCameraName(), Qt::MatchExactly));
        }
        if (!fIsPhoto && cbDeviceList->currentIndex() >= 0) {
            cbDeviceList->setEnabled(false);
            // Disabled before events are processed, so a click waiting in the queue cannot start
            // the camera a second time. The UpdateActions call after this handler restores the
            // right states.
            for (QAction *action : {acCameraStart, acCameraStop, acCameraCrop, acCameraProp, acCameraNew})
                action->setEnabled(false);
            QApplication::processEvents();
            StartCamera();
        }
    } else if (fActivated) {
        StopCamera();
        ShowStoredPhoto();
    }
}

void TframeCamera::CloseWith(TModalResult aResult)
{
    if (TfrmBaseEditor *form = BaseEditorForm())
        form->SetModalResult(aResult);
}

void TframeCamera::acCameraStartExecute()
{
    fVideoImage->VideoStop();
    // The name is remembered only for a camera that really started.
    if (StartCamera())
        WriteCameraName(cbDeviceList->currentText());
}

void TframeCamera::acCameraStopExecute()
{
    StopCamera();
}

void TframeCamera::acCameraPropExecute()
{
    fVideoImage->ShowProperty();
}

// The cut is taken and shown before the camera stops. Setting both photo flags enables "Zapisz",
// and clearing fDownloadPhoto disables "Pobierz na dysk".
void TframeCamera::acCameraCropExecute()
{
    CropToFrame();
    ShowCut(fVideoBitmap);
    StopCamera();
    fIsPhoto = true;
    fNewPhoto = true;
    fDownloadPhoto = false;
    shp1->setCursor(Qt::ArrowCursor);
}

void TframeCamera::acCameraNewExecute()
{
    fNewPhoto = true;
    fIsPhoto = false;
    iPicture->hide();
    iVideo->show();
    shp1->setCursor(Qt::SizeAllCursor);
    StartCamera();
}

void TframeCamera::acSavePhotoExecute()
{
    // If this throws, CloseWith is not reached and the window is not closed with OK.
    SaveCut();
    CloseWith(mrOk);
}

// Encodes the cut-out, writes it to a file and gives the document that file's path. The steps that
// can fail here come first, so the document gets no attachment when one of them throws.
void TframeCamera::SaveCut()
{
    const QByteArray jpeg = EncodePhotoJpeg(fVideoBitmap);
    if (jpeg.isEmpty())
        throw Exception(QStringLiteral("Nie udało się zakodować zdjęcia w formacie JPEG."));
    if (!fPersonDocument)
        return;
    // The upload sends a file: the photograph goes to a folder of its own inside the user's private
    // folder, which goes with the frame once the upload has ended.
    const QString privateFolder = AttachmentCacheDir();
    auto folder = std::make_unique<QTemporaryDir>(privateFolder + QStringLiteral("photo-XXXXXX"));
    if (privateFolder.isEmpty() || !folder->isValid())
        throw Exception(QStringLiteral("Nie udało się zapisać zdjęcia: brak folderu tymczasowego."));
    // PhotoFileName builds on FPhotoFolder, so this must come before the file is opened. A folder
    // from an earlier save is removed by the assignment.
    FPhotoFolder = std::move(folder);
    QFile file(PhotoFileName());
    // Writes are buffered, so flush is checked too: a full disk may show up only there.
    if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size() || !file.flush()) {
        const QString error = file.errorString();
        FPhotoFolder.reset();
        throw Exception(QStringLiteral("Nie udało się zapisać zdjęcia: %1").arg(error));
    }
    // Closed first, so the document receives the path of a complete file.
    file.close();
    fPersonDocument->AddFileAttachment(file.fileName());
}

void TframeCamera::actDeletePhotoExecute()
{
    if (fPersonDocument)
        fPersonDocument->SetDeleted(true);
    CloseWith(mrOk);
}

void TframeCamera::actDownloadPhotoExecute()
{
    QString target = UserMessages().ChooseFile(TFileDialogKind::Save, SaveFilter,
                                               PhotoDownloadName(fPersonPesel, fPersonSurname, fPersonFirstName));
    // An empty name means that no file was chosen.
    if (target.isEmpty())
        return;
    // "photo" becomes "photo.jpg", while a name with any extension is kept as typed.
    if (QFileInfo(target).suffix().isEmpty())
        target += QStringLiteral(".jpg");
    const QByteArray jpeg = EncodePhotoJpeg(fVideoBitmap);
    QFile file(target);
    // The encoding is checked first, so a failed one does not open, and thereby empty, an existing
    // file.
    if (jpeg.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size())
        throw Exception(QStringLiteral("Nie udało się zapisać pliku %1: %2").arg(target, file.errorString()));
}

void TframeCamera::acCancelExecute()
{
    CloseWith(mrCancel);
}
