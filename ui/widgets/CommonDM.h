#pragma once

#include "ui/widgets/IconTable.h"
#include "ui/widgets/ImageList.h"

#include <QColor>
#include <QHash>
#include <QIcon>
#include <QImage>

#include <array>
#include <functional>
#include <memory>

class QWidget;

enum TInfoMessageType
{
    imtInformation,
    imtWarning,
    imtError,
};

// The shared image lists of every frame and editor, filled from the icon table. The disabled and
// hot toolbar glyphs are made from the normal ones (greyed, lightened).
class TdmCommon
{
public:
    TdmCommon();
    TdmCommon(const TdmCommon &) = delete;
    TdmCommon &operator=(const TdmCommon &) = delete;

    TImageList imglGlossaryBaseFrame{QSize(24, 24)};
    TImageList imglGlossaryBaseFrameDisable{QSize(24, 24)};
    TImageList imglGlossaryBaseFrameHot{QSize(24, 24)};
    TImageList imglButtons16{QSize(16, 16)};
    TImageList imglMessages{QSize(16, 16)};
    TImageList imglTreeView{QSize(16, 16)};
    TImageList imglUsers{QSize(16, 16)};
    // Map markers and special images: filled by the features that draw them.
    TImageList imglGoogleBusTracking{QSize(24, 24)};
    TImageList imglGoogleBusTrackingDisable{QSize(24, 24)};
    TImageList imglGoogleBusTrackingHot{QSize(24, 24)};
    TImageList imgSpec24{QSize(24, 24)};
    TImageList imgSpec16{QSize(16, 16)};
    TImageList imglDialog32{QSize(32, 32)};
    // Indices in imglMessages of the system information, warning and error icons.
    std::array<int, 3> InfoMessageImages{};

    // The two-state glyph of toolbar image aIndex: twice as wide as one image, the normal image on
    // the left half and the disabled one on the right; transparent around them. nullptr for an
    // index outside imglGlossaryBaseFrame. The caller owns it.
    std::unique_ptr<QImage> GetGlossaryBaseGlyph(int aIndex) const;

    // The list of the table that aId names.
    TImageList &List(TImageListId aId);

    // The tool-button icon of toolbar image aIndex (normal, greyed when disabled, lighter under the
    // mouse), made once per process and shared by every button showing it; a null icon for an index
    // outside imglGlossaryBaseFrame.
    QIcon GlossaryToolIcon(int aIndex);
    // The icon kept under aKey, made by aMake the first time it is asked for.
    QIcon SharedIcon(const QString &aKey, const std::function<QIcon()> &aMake);

private:
    // Pixmaps must not outlive the application object: both caches are emptied when it ends.
    void ForgetIcons();

    QHash<int, QIcon> FGlossaryToolIcons;
    QHash<QString, QIcon> FSharedIcons;
    bool FForgetHooked = false;
};

// The program's one data module of shared images, made on first use.
TdmCommon &dmCommon();

// An icon whose normal and disabled pictures are the halves of a two-state glyph.
QIcon TwoStateGlyphIcon(const QImage &aGlyph);

// A font colour and a background colour of an editor control.
struct TColourPair
{
    QColor Font;
    QColor Background;
};

// The editor colours: editable (the window text on the window colour) and read-only (the info
// text on the info colour) by the read-only flag, and required fields black on money green.
struct TEditorColourScheme
{
    std::array<TColourPair, 2> ByReadOnly; // [false] editable, [true] read-only
    TColourPair Required;
    const TColourPair &Pair(bool aReadOnly) const { return ByReadOnly[aReadOnly ? 1 : 0]; }
};

// Taken from the application's palette on first use.
const TEditorColourScheme &EditorColourScheme();
// Gives aControl the pair as its text and base colours, in every state.
void SetControlColours(QWidget *aControl, const TColourPair &aPair);
