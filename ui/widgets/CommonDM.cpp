/*
 * Holds the images that frames and editors share, and the editors' colours. The constructor
 * registers picture loaders from the icon table first, then adds the greyed, lightened and message
 * images that draw on those lists. Tool-button and keyed icons are built on demand and kept in two
 * hashes, which a routine run at the end of the application object empties through dmCommon(). The
 * colour functions stand apart: one fixes a scheme from the palette, the other applies a pair to a
 * control.
 */
#include "ui/widgets/CommonDM.h"

#include "ui/widgets/DeferredIcon.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

// The icon resource is compiled into the static ui library; its initialiser must be named from
// outside any namespace.
static void InitIconResource()
{
    Q_INIT_RESOURCE(tango_icons);
}

namespace {

// Works on a converted copy, so the source stays as it is. ARGB32 keeps colour and alpha
// independent, which the arithmetic on single channels needs. Opaque red (255, 0, 0) becomes grey
// 87 with alpha 127.
QImage Greyed(const QImage &aImage)
{
    QImage image = aImage.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(line[x]);
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) / 2);
        }
    }
    return image;
}

QImage Lightened(const QImage &aImage)
{
    QImage image = aImage.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Moves a channel a quarter of the way to white, so it cannot overflow: 0 gives 63,
            // 100 gives 138, 255 stays 255. Alpha is kept.
            const auto light = [](int c) { return c + (255 - c) / 4; };
            line[x] = qRgba(light(qRed(line[x])), light(qGreen(line[x])), light(qBlue(line[x])), qAlpha(line[x]));
        }
    }
    return image;
}

} // namespace

TdmCommon::TdmCommon()
{
    InitIconResource();
    // Each picture is decoded the first time it is shown, not when the program starts.
    for (const TIconTableEntry &entry : IconTable()) {
        const QString path = QString::fromLatin1(IconResourcePrefix()) + QLatin1String(entry.Picture);
        List(entry.List).Add([path] { return ResourceImage(path); });
    }
    // Must follow the loop above, which settles Count(). Each variant gets the same index as its
    // normal image; GlossaryToolIcon and GetGlossaryBaseGlyph rely on that. The loaders keep this,
    // which holds because the module cannot be copied.
    for (int i = 0; i < imglGlossaryBaseFrame.Count(); ++i) {
        imglGlossaryBaseFrameDisable.Add([this, i] { return Greyed(imglGlossaryBaseFrame.Image(i)); });
        imglGlossaryBaseFrameHot.Add([this, i] { return Lightened(imglGlossaryBaseFrame.Image(i)); });
    }
    // The system's information, warning and error icons, appended in that order.
    for (const auto &[type, image] :
         {std::pair{imtInformation, miInformation}, std::pair{imtWarning, miWarning}, std::pair{imtError, miError}})
        InfoMessageImages[type] = imglMessages.Add([this, image = image] { return imglMessages.Image(image); });
}

TImageList &TdmCommon::List(TImageListId aId)
{
    switch (aId) {
    case TImageListId::GlossaryBaseFrame:
        return imglGlossaryBaseFrame;
    case TImageListId::Buttons16:
        return imglButtons16;
    case TImageListId::Messages:
        return imglMessages;
    case TImageListId::TreeView:
        return imglTreeView;
    case TImageListId::Users:
        return imglUsers;
    case TImageListId::Dialog32:
        return imglDialog32;
    }
    // Reached by any id that has no case above.
    return imgSpec16;
}

QIcon TdmCommon::GlossaryToolIcon(int aIndex)
{
    if (!imglGlossaryBaseFrame.IsValidIndex(aIndex))
        return QIcon();
    if (const auto found = FGlossaryToolIcons.constFind(aIndex); found != FGlossaryToolIcons.constEnd())
        return *found;
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(imglGlossaryBaseFrame.Image(aIndex)), QIcon::Normal);
    // Without a picture for this state QIcon derives one from the normal picture, so a missing
    // variant is no error.
    if (imglGlossaryBaseFrameDisable.IsValidIndex(aIndex))
        icon.addPixmap(QPixmap::fromImage(imglGlossaryBaseFrameDisable.Image(aIndex)), QIcon::Disabled);
    if (imglGlossaryBaseFrameHot.IsValidIndex(aIndex))
        icon.addPixmap(QPixmap::fromImage(imglGlossaryBaseFrameHot.Image(aIndex)), QIcon::Active);
    ForgetIcons();
    FGlossaryToolIcons.insert(aIndex, icon);
    return icon;
}

// The key alone decides: a later call with the same key gets the first icon, and its aMake is not
// run. A null icon is kept like any other.
QIcon TdmCommon::SharedIcon(const QString &aKey, const std::function<QIcon()> &aMake)
{
    if (const auto found = FSharedIcons.constFind(aKey); found != FSharedIcons.constEnd())
        return *found;
    const QIcon icon = aMake();
    ForgetIcons();
    FSharedIcons.insert(aKey, icon);
    return icon;
}

// Called before each insertion, so a filled cache has its clean-up pending. The flag keeps that to
// one routine at a time.
void TdmCommon::ForgetIcons()
{
    if (FForgetHooked)
        return;
    FForgetHooked = true;
    // qAddPostRoutine takes a plain function, so the lambda captures nothing and reaches the
    // caches through dmCommon(). Resetting the flag lets a later application object in the same
    // process hook again.
    qAddPostRoutine([] {
        TdmCommon &module = dmCommon();
        module.FGlossaryToolIcons.clear();
        module.FSharedIcons.clear();
        module.FForgetHooked = false;
    });
}

std::unique_ptr<QImage> TdmCommon::GetGlossaryBaseGlyph(int aIndex) const
{
    if (!imglGlossaryBaseFrame.IsValidIndex(aIndex))
        return nullptr;
    const int width = imglGlossaryBaseFrame.Width();
    // With frames 24 wide the glyph is 48 wide and the disabled image starts at x = 24.
    // TwoStateGlyphIcon cuts at the same place.
    auto glyph =
        std::make_unique<QImage>(width * 2, imglGlossaryBaseFrame.Height(), QImage::Format_ARGB32_Premultiplied);
    // The platform filled the background with magenta and drew it transparent; the alpha channel
    // does the same without tinting the images' soft edges.
    glyph->fill(Qt::transparent);
    QPainter painter(glyph.get());
    painter.drawImage(0, 0, imglGlossaryBaseFrame.Image(aIndex));
    painter.drawImage(width, 0, imglGlossaryBaseFrameDisable.Image(aIndex));
    return glyph;
}

TdmCommon &dmCommon()
{
    static TdmCommon module;
    return module;
}

QIcon TwoStateGlyphIcon(const QImage &aGlyph)
{
    // Rounds down: a width of 49 gives halves of 24 and leaves the last column out.
    const int half = aGlyph.width() / 2;
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(aGlyph.copy(0, 0, half, aGlyph.height())), QIcon::Normal);
    icon.addPixmap(QPixmap::fromImage(aGlyph.copy(half, 0, half, aGlyph.height())), QIcon::Disabled);
    return icon;
}

const TEditorColourScheme &EditorColourScheme()
{
    // The palette is read once, on the first call; a later palette change does not reach the
    // scheme.
    static const TEditorColourScheme scheme = [] {
        const QPalette palette = QGuiApplication::palette();
        TEditorColourScheme s;
        s.ByReadOnly[0] = {palette.color(QPalette::Active, QPalette::Text),
                           palette.color(QPalette::Active, QPalette::Base)};
        s.ByReadOnly[1] = {palette.color(QPalette::Active, QPalette::ToolTipText),
                           palette.color(QPalette::Active, QPalette::ToolTipBase)};
        s.Required = {QColor(Qt::black), QColor(0xC0, 0xDC, 0xC0)};
        return s;
    }();
    return scheme;
}

void SetControlColours(QWidget *aControl, const TColourPair &aPair)
{
    if (!aControl)
        return;
    QPalette palette = aControl->palette();
    // Edits draw their text with Text, labels with WindowText and buttons with ButtonText, so
    // setting the three covers these kinds of control.
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(role, aPair.Font);
    palette.setColor(QPalette::Base, aPair.Background);
    aControl->setPalette(palette);
}
