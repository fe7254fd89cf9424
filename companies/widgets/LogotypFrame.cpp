/*
 * Shows a company's logo with its size, lets the user choose another picture and writes the result
 * back to the company. The state is a pair: fPicture is what is drawn and fPictureBytes is what is
 * stored, so both must change together. DoPrepareInterface fills the pair from the company,
 * ChooseFile replaces it, and GetValuesFromInterface hands over the bytes. With PosnetPrinter set,
 * a picture that is not one-bit is first dithered and turned into a one-bit BMP. Whatever changes
 * the pair or the size of iLogo has to call ShowPicture afterwards.
 */
#include "companies/widgets/LogotypFrame.h"

#include "companies/model/Companies.h"
#include "core/print/ImageUtils.h"
#include "core/print/MonoPicture.h"
#include "core/util/UserMessages.h"
#include "core/util/VQWinSysUtils.h"
#include "ui/editors/BaseEditorForm.h"

#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The parent owns the label. A null aColor leaves the default text colour.
QLabel *NewLogoLabel(QWidget *aParent, const char *aName, const QString &aText, const QRect &aRect,
                     const char *aColor = nullptr)
{
    auto *label = new QLabel(aText, aParent);
    label->setObjectName(QLatin1String(aName));
    label->setGeometry(aRect);
    if (aColor)
        label->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(aColor)));
    return label;
}

// The style selects the frame by its object name, so the border disappears if the name is later
// changed without the style.
QFrame *NewLogoShape(QWidget *aParent, const char *aName, const QRect &aRect, const char *aColor)
{
    auto *shape = new QFrame(aParent);
    shape->setObjectName(QLatin1String(aName));
    shape->setGeometry(aRect);
    shape->setStyleSheet(
        QStringLiteral("QFrame#%1 { border: 1px solid %2; }").arg(QLatin1String(aName), QLatin1String(aColor)));
    return shape;
}

// Writes a step file into the private folder; an existing link in its place is refused rather
// than followed.
bool WriteLogoStepFile(const QString &aFileName, const QByteArray &aBytes)
{
    const QByteArray path = QFile::encodeName(aFileName);
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link. O_TRUNC
    // drops the rest of a longer earlier file, and mode 0600 applies only when the file is
    // created.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    qsizetype written = 0;
    // write may take less than it was given: if 600 of 1000 bytes go out, the next turn sends 400
    // from offset 600. An interrupted call is repeated; another error or a zero ends the loop.
    while (written < aBytes.size()) {
        const ssize_t n = ::write(fd, aBytes.constData() + written, static_cast<size_t>(aBytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += n;
    }
    // close stands first so that the descriptor is released even after a short write.
    return ::close(fd) == 0 && written == aBytes.size();
}

// Reads a chosen file no larger than the pictures taken; empty when it is larger or unreadable.
QByteArray ReadLogoFile(const QString &aFileName)
{
    QFile file(aFileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MonoPicture::MaxFileBytes)
        return {};
    // The limit on the read still holds if the file grows after its size was tested.
    return file.read(MonoPicture::MaxFileBytes + 1);
}

// The first three size the picture frame of the usual layout, the last two the compact one of
// SmallLogoLayout; button rows and minimum sizes are worked out from them.
constexpr int LogoBlackTop = 100;
constexpr int LogoBlackWidth = 420;
constexpr int LogoBlackHeight = 260;
constexpr int SmallLogoSide = 150;
constexpr int SmallLogoForm = 315;

} // namespace

// The name is joined straight to the folder, so GetCompanyTempDir has to end with a separator. The
// names are fixed per step, so a later choice overwrites the files of an earlier one.
QString TframeLogotyp2::StepFileName(int aStep)
{
    return GetCompanyTempDir() + QStringLiteral("LOGOTYPOSNET%1.bmp").arg(aStep);
}

TframeLogotyp2::TframeLogotyp2(QWidget *aParent)
    : TframeBaseEditorEx(aParent), ShapeRed(NewLogoShape(this, "ShapeRed", QRect(10, 6, 210, 56), "red")),
      ShapeBlue(NewLogoShape(this, "ShapeBlue", QRect(227, 6, 210, 56), "blue")),
      ShapeBlack(NewLogoShape(this, "ShapeBlack", QRect(17, LogoBlackTop, LogoBlackWidth, LogoBlackHeight), "black")),
      LabRed(NewLogoLabel(this, "LabRed", QStringLiteral("Automat biletowy EMAR"), QRect(17, 10, 200, 18), "red")),
      LabRedSize(NewLogoLabel(this, "LabRedSize", QStringLiteral("rozmiar 416 x 250"), QRect(17, 28, 200, 18), "red")),
      LabBlue(
          NewLogoLabel(this, "LabBlue", QStringLiteral("Drukarka biletów POSNET"), QRect(234, 10, 200, 18), "blue")),
      LabBlueSize(
          NewLogoLabel(this, "LabBlueSize", QStringLiteral("rozmiar 640 x 640"), QRect(234, 26, 200, 18), "blue")),
      LabBlueMono(
          NewLogoLabel(this, "LabBlueMono", QStringLiteral("obraz monochromatyczny"), QRect(234, 42, 200, 18), "blue")),
      LabBlack(NewLogoLabel(this, "LabBlack", QStringLiteral("Aktualny rozmiar:"), QRect(17, 72, 120, 18))),
      LabBlackSize(NewLogoLabel(this, "LabBlackSize", QStringLiteral("100x100"), QRect(140, 72, 200, 18))),
      btChoiceFile(new QPushButton(QStringLiteral("Wybierz plik"), this)),
      btnPhotoSave(new QPushButton(QStringLiteral("Zapisz"), this)),
      btCancel(new QPushButton(QStringLiteral("Anuluj"), this))
{
    setObjectName(QStringLiteral("frameLogotyp2"));
    // Created after ShapeBlack, so it lies above that frame and receives the mouse.
    iLogo = new QLabel(this);
    iLogo->setObjectName(QStringLiteral("iLogo"));
    iLogo->setAlignment(Qt::AlignCenter);
    iLogo->setCursor(Qt::PointingHandCursor);
    // One pixel less on each side keeps the border visible: 420 x 260 leaves 418 x 258 for the
    // picture.
    iLogo->setGeometry(ShapeBlack->geometry().adjusted(1, 1, -1, -1));
    // QLabel has no clicked signal, so eventFilter turns a mouse release on it into a choice of
    // file.
    iLogo->installEventFilter(this);
    QFont bold = LabBlackSize->font();
    bold.setBold(true);
    LabBlackSize->setFont(bold);
    btChoiceFile->setObjectName(QStringLiteral("btChoiceFile"));
    btnPhotoSave->setObjectName(QStringLiteral("btnPhotoSave"));
    btCancel->setObjectName(QStringLiteral("btCancel"));
    // The row starts at 100 + 260 + 16 = 376. Save sits at 252 and Cancel at 347, both 90 wide
    // with 5 between them, so Cancel ends at 437, level with the black frame.
    const int buttonsTop = LogoBlackTop + LogoBlackHeight + 16;
    btChoiceFile->setGeometry(17, buttonsTop, 110, 27);
    btnPhotoSave->setGeometry(LogoBlackWidth + 17 - 2 * 90 - 5, buttonsTop, 90, 27);
    btCancel->setGeometry(LogoBlackWidth + 17 - 90, buttonsTop, 90, 27);
    setMinimumSize(LogoBlackWidth + 34, buttonsTop + 27 + 12);
    connect(btChoiceFile, &QPushButton::clicked, this, [this]() { btChoiceFileClick(); });
    connect(btnPhotoSave, &QPushButton::clicked, this, [this]() { CloseWindow(true); });
    connect(btCancel, &QPushButton::clicked, this, [this]() { CloseWindow(false); });
}

TframeLogotyp2::~TframeLogotyp2() = default;

// An item that is not a TCustomCompany leaves fCompany null, and the frame then shows no picture.
void TframeLogotyp2::DoPrepareInterface(TDatabaseItem *DatabaseItem, bool AReadOnly)
{
    TframeBaseEditor::DoPrepareInterface(DatabaseItem, AReadOnly);
    fCompany = dynamic_cast<TCustomCompany *>(DatabaseItem);
    SetReadOnly(AReadOnly);
    // Cleared before loading, so a company without a logo does not show the previous one's.
    fPicture = QImage();
    fPictureBytes.clear();
    if (fCompany && !fCompany->Logo().isEmpty()) {
        try {
            if (const auto graphic = ImageUtils::LoadGraphicFromStream(fCompany->Logo())) {
                fPicture = graphic->Image;
                // The stored bytes are kept as they are, not encoded again, so saving without a
                // new choice gives back the same logo.
                fPictureBytes = fCompany->Logo();
            }
        } catch (const std::exception &) {
            // A logo no reader knows shows as none; the company editor warns of it on opening.
            fPicture = QImage();
        }
    }
    ShowPicture();
    // This also turns off choosing by a click on the picture, because eventFilter looks at this
    // button's state.
    btChoiceFile->setEnabled(!AReadOnly);
    btnPhotoSave->setEnabled(!AReadOnly);
    iLogo->setCursor(AReadOnly ? Qt::ArrowCursor : Qt::PointingHandCursor);
    if (fCompany && fCompany->CompanyType()->Id() == 19)
        SmallLogoLayout();
}

// The label gives the picture's true size even when the drawing is reduced: in a room of 418 x
// 258, a 640 x 640 picture is drawn as 258 x 258 but labelled "640 x 640".
void TframeLogotyp2::ShowPicture()
{
    if (fPicture.isNull()) {
        LabBlackSize->setText(NoPicture);
        iLogo->clear();
        return;
    }
    LabBlackSize->setText(QStringLiteral("%1 x %2").arg(fPicture.width()).arg(fPicture.height()));
    const QPixmap pixmap = QPixmap::fromImage(fPicture);
    const QSize room = iLogo->size();
    // Larger pictures are shown within the frame, proportional; smaller ones as they are.
    if (pixmap.width() > room.width() || pixmap.height() > room.height())
        iLogo->setPixmap(pixmap.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        iLogo->setPixmap(pixmap);
}

// Rearranges the existing controls into a narrow form, with the texts on the left and a square
// picture on the right. The picture is drawn again at the end because its room has changed.
void TframeLogotyp2::SmallLogoLayout()
{
    LabRed->setText(QStringLiteral("Zalecany rozmiar 150x150"));
    LabRed->setStyleSheet(QStringLiteral("color: black;"));
    LabRed->setGeometry(17, 10, 130, 36);
    LabRed->setWordWrap(true);
    LabBlack->move(17, 120);
    LabBlackSize->setGeometry(17, 138, 130, 18);
    for (QWidget *hidden :
         {static_cast<QWidget *>(LabRedSize), static_cast<QWidget *>(LabBlue), static_cast<QWidget *>(LabBlueSize),
          static_cast<QWidget *>(LabBlueMono), static_cast<QWidget *>(ShapeRed), static_cast<QWidget *>(ShapeBlue)})
        hidden->hide();
    // The left edge is 315 - 17 - 150 = 148, which keeps a margin of 17 on the right.
    ShapeBlack->setGeometry(SmallLogoForm - 17 - SmallLogoSide, 10, SmallLogoSide, SmallLogoSide);
    iLogo->setGeometry(ShapeBlack->geometry());
    // ShowPicture does the scaling; letting the label stretch its contents would lose the
    // proportions.
    iLogo->setScaledContents(false);
    // QRect::bottom() is the last row inside, 10 + 150 - 1 = 159, hence the + 1; the buttons start
    // at 190.
    const int top = ShapeBlack->geometry().bottom() + 1 + 30;
    int left = 17;
    // The buttons fall at 17, 112 and 207, and the last ends at 297, within the width of 315.
    for (QPushButton *button : {btChoiceFile, btnPhotoSave, btCancel}) {
        button->setGeometry(left, top, 90, 27);
        left += 90 + 5;
    }
    setMinimumSize(SmallLogoForm, top + 27 + 12);
    resize(SmallLogoForm, top + 27 + 12);
    if (TfrmBaseEditor *form = BaseEditorForm())
        form->resize(SmallLogoForm, SmallLogoForm);
    ShowPicture();
}

// A handled release returns true and goes no further; the rest, including clicks while the choice
// is disabled, passes to the base class.
bool TframeLogotyp2::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aWatched == iLogo && aEvent->type() == QEvent::MouseButtonRelease && btChoiceFile->isEnabled()) {
        btChoiceFileClick();
        return true;
    }
    return TframeBaseEditorEx::eventFilter(aWatched, aEvent);
}

void TframeLogotyp2::btChoiceFileClick()
{
    // The filter only narrows what the dialog offers; ChooseFile judges the content. A cancelled
    // dialog gives an empty name and changes nothing.
    const QString fileName =
        UserMessages().ChooseFile(TFileDialogKind::Open, PosnetPrinter ? BmpFilter : AllFilter, QString());
    if (!fileName.isEmpty())
        ChooseFile(fileName);
}

// A file that cannot be read as a picture brings a warning and false, with the earlier picture
// left in place.
bool TframeLogotyp2::ChooseFile(const QString &aFileName)
{
    const QByteArray bytes = ReadLogoFile(aFileName);
    QImage picture = MonoPicture::ReadPicture(bytes);
    if (picture.isNull()) {
        UserMessages().ShowWarning(DamagedMessage);
        return false;
    }
    GraphicsWidth = picture.width();
    GraphicsHeight = picture.height();
    // Without the conversion below, the file's own bytes are stored unchanged, in whatever format
    // they came.
    QByteArray kept = bytes;
    if (PosnetPrinter && !MonoPicture::IsOneBit(picture)) {
        // The step files hold the dithered picture, the same in RGB32 and the final one-bit form.
        // Their write results are ignored, so a failed write does not spoil the choice.
        const QImage dithered = MonoPicture::DitherSierra(picture);
        (void)WriteLogoStepFile(StepFileName(1), MonoPicture::BmpBytes(dithered));
        (void)WriteLogoStepFile(StepFileName(2), MonoPicture::BmpBytes(dithered.convertToFormat(QImage::Format_RGB32)));
        picture = MonoPicture::ToOneBit(dithered);
        // Encoded from the converted picture, so what is stored matches what is shown.
        kept = MonoPicture::BmpBytes(picture);
        (void)WriteLogoStepFile(StepFileName(3), kept);
    }
    fPicture = picture;
    fPictureBytes = kept;
    ShowPicture();
    ControlChanged(btChoiceFile);
    return true;
}

// Writes to the item passed in, not to fCompany. No picture gives empty bytes, which clears the
// logo; an item of another class is left alone.
void TframeLogotyp2::GetValuesFromInterface(TDatabaseItem *DatabaseItem)
{
    if (auto *company = dynamic_cast<TCustomCompany *>(DatabaseItem))
        company->SetLogo(fPicture.isNull() ? QByteArray() : fPictureBytes);
}

// Only sets the window's result; the logo itself is handed over in GetValuesFromInterface. Outside
// an editor window it does nothing.
void TframeLogotyp2::CloseWindow(bool aOk)
{
    if (TfrmBaseEditor *form = BaseEditorForm())
        form->SetModalResult(aOk ? mrOk : mrCancel);
}
