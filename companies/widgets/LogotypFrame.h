#pragma once

#include "ui/editors/BaseEditorFrameEx.h"

#include <QByteArray>
#include <QImage>

class QFrame;
class QLabel;
class QPushButton;
class TCustomCompany;

// The company's logo printed on tickets: a picture chosen from a file, its size beside the sizes
// the ticket machines expect. For a one-bit ticket printer the picture is turned into black and
// white by Sierra dithering and kept as a one-bit bitmap; the steps are left in the user's private
// temporary folder as LOGOTYPOSNET1.bmp (dithered), LOGOTYPOSNET2.bmp (as shown) and
// LOGOTYPOSNET3.bmp (one bit, the logo kept). Partner firms (type 19) get the small 150 x 150
// layout.
class TframeLogotyp2 final : public TframeBaseEditorEx
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeLogotyp2)

public:
    static inline const QString DamagedMessage =
        QStringLiteral("Plik logotypu jest uszkodzony. Nie zostanie wczytany.");
    static inline const QString NoPicture = QStringLiteral("brak");
    static inline const QString AllFilter =
        QStringLiteral("Wszystkie obsługiwane formaty (*.png;*.jpg;*.jpeg;*.bmp)|*.png;*.bmp;*.jpg;*.jpeg|obraz PNG "
                       "(*.png)|*.png|bitmapa BMP (*.bmp)|*.bmp");
    static inline const QString BmpFilter = QStringLiteral("bitmapa BMP (*.bmp)|*.bmp");
    // The step files, in the user's private temporary folder.
    static QString StepFileName(int aStep);

    explicit TframeLogotyp2(QWidget *aParent = nullptr);
    ~TframeLogotyp2() override;

    // A one-bit ticket printer: only bitmaps are offered and pictures are converted to one bit.
    bool PosnetPrinter = false;
    // The size of the last chosen file's picture.
    int GraphicsWidth = 0;
    int GraphicsHeight = 0;

    // The picture shown (null for none) and the bytes the company's logo takes.
    const QImage &Picture() const { return fPicture; }
    const QByteArray &PictureBytes() const { return fPictureBytes; }

    // "Wybierz plik" and a click on the picture: the open-file dialog, then ChooseFile.
    void btChoiceFileClick();
    // Takes the picture of a chosen file; a file over 4 MB, no picture, or larger than
    // 4096 x 4096 is refused with DamagedMessage and changes nothing.
    bool ChooseFile(const QString &aFileName);

    void GetValuesFromInterface(TDatabaseItem *DatabaseItem) override;
    bool Validate() override { return true; }

protected:
    void DoPrepareInterface(TDatabaseItem *DatabaseItem, bool AReadOnly) override;
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    void ShowPicture();
    void SmallLogoLayout();
    void CloseWindow(bool aOk);

    QFrame *ShapeRed;
    QFrame *ShapeBlue;
    QFrame *ShapeBlack;
    QLabel *LabRed;
    QLabel *LabRedSize;
    QLabel *LabBlue;
    QLabel *LabBlueSize;
    QLabel *LabBlueMono;
    QLabel *LabBlack;
    QLabel *LabBlackSize;
    QPushButton *btChoiceFile;
    QPushButton *btnPhotoSave;
    QPushButton *btCancel;
    QLabel *iLogo = nullptr; // above the black frame

    TCustomCompany *fCompany = nullptr;
    QImage fPicture;
    QByteArray fPictureBytes;
};
