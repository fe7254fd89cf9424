#pragma once

#include "ui/editors/BaseEditorFrame.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollBar;
class QTabWidget;
class QTemporaryDir;
class QToolButton;
class TFileAttachment;
class TPersonDocument;
class TVideoImage;

// The photograph dialog's frame: the picture comes from a webcam or an image file; it is framed
// under a fixed crop rectangle (360 pixels high, its width from the proportions of parameter set
// 306), zoomed and moved so that it always covers the rectangle, and the cut-out replaces the
// document's photograph ("Zapisz"). "Usuń" removes the photograph document; "Pobierz na dysk"
// saves the stored photograph to a file. The photograph is put into the document by "Zapisz"
// itself, so the editor window's own reading back does nothing.
class TframeCamera : public TframeBaseEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeCamera)

public:
    static constexpr int VideoWidth = 640;
    static constexpr int VideoHeight = 480;
    // The zoom bar's page: a highest zoom below it is refused.
    static constexpr int ZoomPageSize = 1000;

    explicit TframeCamera(QWidget *AOwner = nullptr);
    ~TframeCamera() override;

    // True when the capture layer lists at least one device.
    static bool ExistDevice();

    void Clear() override {}
    void GetValuesFromInterface(TDatabaseItem *) override {}
    bool Validate() override { return true; }

    void SetPersonPesel(const QString &aValue) { fPersonPesel = aValue; }
    void SetPersonSurname(const QString &aValue) { fPersonSurname = aValue; }
    void SetPersonFirstName(const QString &aValue) { fPersonFirstName = aValue; }

    QSize CropSize() const { return FCropRect.size(); }
    // Zoom in thousandths (1000 = full size).
    int ScalePercent() const { return fScalePercent; }
    // Where the picture's top-left corner is shown within the video area.
    QPoint PicturePosition() const { return {fxs + fdx, fys + fdy}; }
    // The cut-out or the stored photograph.
    const QImage &VideoBitmap() const { return fVideoBitmap; }
    bool CameraActive() const { return fActivated; }
    TVideoImage *VideoImage() const { return fVideoImage; }
    // The file the photograph was written to for its upload (in a private folder of the user's,
    // removed with the frame); empty before "Zapisz".
    QString PhotoFileName() const;

    // The window's activation: starts the camera for a person without a photograph.
    void AutoStartCamera();

protected:
    void DoPrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly) override;
    void wheelEvent(QWheelEvent *aEvent) override;
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    void BuildControls();
    QAction *NewAction(const char *aName, const QString &aCaption, void (TframeCamera::*aSlot)());
    void UpdateActions();
    void ShowCameraState(bool aActive);
    bool ShowStoredPhoto();
    // The picture to frame at full size, shown; answers its lowest zoom.
    int TakeForFraming(const QImage &aPicture);
    void ShowForFraming(const QImage &aBitmap);
    bool StartCamera();
    void StopCamera();
    void NewVideoFrame();
    void PageControl1Change();
    void scZoomChange();
    void ApplyZoom();
    void KeepFrameCovered();
    void Redraw();
    void CropToFrame();
    void ShowCut(const QImage &aBitmap);
    void SaveCut();
    void SetZoomRange(int aMinimum, int aMaximum);
    void CloseWith(TModalResult aResult);
    bool FileSheetActive() const;
    bool CameraSheetActive() const;

    void MouseDown(QPoint aPoint);
    void MouseMove(QPoint aPoint);
    void MouseUp();

    // Actions.
    void acCameraStartExecute();
    void acCameraStopExecute();
    void acCameraPropExecute();
    void acCameraCropExecute();
    void acCameraNewExecute();
    void acOpenPhotoExecute();
    void acPhotoCropExecute();
    void acSavePhotoExecute();
    void actDeletePhotoExecute();
    void actDownloadPhotoExecute();
    void acCancelExecute();

    QWidget *iVideo = nullptr;
    QLabel *iPicture = nullptr;
    QWidget *shp1 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *tbsFromFile = nullptr;
    QWidget *tbsFromCamera = nullptr;
    QScrollBar *scZoom = nullptr;
    QLabel *lbScale = nullptr;
    QLineEdit *edScale = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *cbDeviceList = nullptr;
    QLabel *lbl4 = nullptr;
    QLabel *lbl_camstatus = nullptr;
    QToolButton *btnacDeletePhoto = nullptr;

    QAction *acCameraStart = nullptr;
    QAction *acCameraStop = nullptr;
    QAction *acCameraProp = nullptr;
    QAction *acCameraCrop = nullptr;
    QAction *acCameraNew = nullptr;
    QAction *acOpenPhoto = nullptr;
    QAction *acPhotoCrop = nullptr;
    QAction *acSavePhoto = nullptr;
    QAction *actDeletePhoto = nullptr;
    QAction *actDownloadPhoto = nullptr;
    QAction *acCancel = nullptr;

    bool fReadOnly = false;
    TPersonDocument *fPersonDocument = nullptr;
    QString fPersonPesel;
    QString fPersonSurname;
    QString fPersonFirstName;
    TVideoImage *fVideoImage = nullptr;
    // What iVideo shows: the live video or the picture being framed.
    QImage FCanvas;
    QImage fVideoBitmap;
    QImage fFileBitmap;
    QImage fScaledBitmap;
    // The crop rectangle in iVideo's coordinates.
    QRect FCropRect;
    int fScalePercent = 1000;
    int fxs = 0;
    int fys = 0;
    int fdx = 0;
    int fdy = 0;
    int fxm = 0;
    int fym = 0;
    int fMouseCmd = 0;
    bool fCameraPresent = false;
    bool fActivated = false;
    bool fIsPhoto = false;
    bool fNewPhoto = false;
    bool fDownloadPhoto = false;
    bool fCameraAutoOn = false;
    std::unique_ptr<QTemporaryDir> FPhotoFolder;
    // The stored photograph as read from its attachment (FStoredAttachment).
    const TFileAttachment *FStoredAttachment = nullptr;
    QImage FStoredPhoto;
};
