/*
 * Turns one page of a layout into elements on the design surface and carries the user's changes
 * back into the same layout objects. MirrorPage adds a locked element for each band directly on
 * the page, and MirrorView fills it with elements for the band's views. Both keep the loaded
 * rectangle, and MirrorView also the loaded look, as a baseline on the element. WriteDesign
 * compares the unlocked elements with that baseline, finds each changed one's object by name and
 * sets only what differs. It then moves the baseline forward, so a second call without new changes
 * writes nothing.
 */
#include "reports/widgets/designer/PrintEditorFrame.h"

#include "platform/report/FrxObjects.h"
#include "platform/report/FrxStyle.h"
#include "platform/report/FrxUnits.h"
#include "reports/model/PrintLayoutText.h"

#include <QImage>

#include <cmath>

// The template's page mirrored on the design surface and the surface written back.

namespace {

// The object's picture may not be changed: its restrictions are the one against modifying.
bool DesignDontModify(const TfrxComponent &aView)
{
    const QString restrictions = aView.Prop(u"Restrictions").trimmed();
    // The whole value must match: a set that lists rfDontModify together with another restriction
    // gives false here.
    return restrictions == u"[rfDontModify]" || restrictions == u"1";
}

// Block alignment has no Qt flag of its own on the surface: "haBlock" comes back as AlignLeft with
// *aTag 1, all other values with *aTag 0. Values other than haRight and haCenter show as left.
Qt::Alignment DesignHAlign(const TfrxComponent &aView, int *aTag)
{
    const QString value = aView.Prop(u"HAlign");
    *aTag = value == u"haBlock" ? 1 : 0;
    return value == u"haRight" ? Qt::AlignRight : value == u"haCenter" ? Qt::AlignHCenter : Qt::AlignLeft;
}

Qt::Alignment DesignVAlign(const TfrxComponent &aView)
{
    const QString value = aView.Prop(u"VAlign");
    return value == u"vaBottom" ? Qt::AlignBottom : value == u"vaCenter" ? Qt::AlignVCenter : Qt::AlignTop;
}

// The reverse of DesignHAlign: tag 1 with AlignLeft is written as AlignJustify. Tag 1 with another
// alignment, say AlignRight, is written as that alignment, since the tag only has a meaning
// together with left.
Qt::Alignment DesignWrittenHAlign(const TExtPanel &aPanel)
{
    return aPanel.Tag() == 1 && aPanel.Alignment() == Qt::AlignLeft ? Qt::Alignment(Qt::AlignJustify)
                                                                    : aPanel.Alignment();
}

// Exactly the same, as the object's numbers are compared when written back.
bool SameRect(const QRectF &a, const QRectF &b)
{
    // QRectF's own == compares fuzzily, so a very small move could pass for no change; the plain
    // comparisons do not.
    return a.left() == b.left() && a.top() == b.top() && a.width() == b.width() && a.height() == b.height();
}

// Only these six fields decide whether a look has changed. The text an element shows is not among
// them, and WriteDesign does not write it back.
bool SameLook(const TExtPanel::TLook &a, const TExtPanel::TLook &b)
{
    return a.Font == b.Font && a.Color == b.Color && a.Frame == b.Frame && a.HAlign == b.HAlign &&
           a.VAlign == b.VAlign && a.Tag == b.Tag;
}

// The rectangle in the layout's own units, without zoom. It becomes the baseline that WriteDesign
// compares with DesignRect.
QRectF DesignObjectRect(const TfrxComponent &aObject)
{
    return QRectF(aObject.Left(), aObject.Top(), aObject.Width(), aObject.Height());
}

} // namespace

void TframePrintEditor::MirrorPage(TfrxReportPage &aPage)
{
    // The paper's picture object gets no element of its own; only its Center flag is taken from
    // it, for the background.
    aPage.ForEach([this](TfrxComponent &aObject) {
        if (aObject.Name().contains(QLatin1String("fpvPrintPicture")))
            FCenterPicturePage = aObject.BoolProp(u"Center", false);
        return true;
    });
    // The page margins at the current zoom, rounded to whole pixels: FLeft 25 at FPerc 1.25 is
    // 31.25 and gives 31. Only bands are shifted by it; their views are added inside the band and
    // zoomed without an origin.
    const QPoint origin(static_cast<int>(std::lround(FLeft * FPerc)), static_cast<int>(std::lround(FTop * FPerc)));
    // The page is painted once, with all of its elements, when they are all there.
    const TDesignSurfacePanel::THold hold(FDesignPanel);
    // Lives for this one call, so decoded pictures are shared within a page but not kept from page
    // to page.
    QHash<QByteArray, QImage> pictures;
    for (const std::unique_ptr<TfrxComponent> &child : aPage.Children()) {
        auto *band = dynamic_cast<TfrxBand *>(child.get());
        if (!band)
            continue;
        TDesignElement *element = FDesignPanel->AddBand();
        element->SetName(band->Name());
        // WriteDesign skips locked elements, so a band's position and size stay as loaded.
        element->SetLocked(true);
        element->SetLoadedRect(DesignObjectRect(*band));
        element->ApplyZoom(FPerc, origin);
        for (const std::unique_ptr<TfrxComponent> &view : band->Children())
            if (view->Kind() == TfrxComponent::TNodeKind::Element)
                MirrorView(*view, *element, pictures);
    }
    FDesignPanel->update();
}

// Adds one element for aView to aBand, or none when it is the paper's picture or of a kind not
// listed below. An object without an element is out of WriteDesign's reach and so keeps its
// attributes.
void TframePrintEditor::MirrorView(TfrxComponent &aView, TDesignElement &aBand, QHash<QByteArray, QImage> &aPictures)
{
    const QString name = aView.Name();
    if (name.contains(QLatin1String("fpvPrintPicture")))
        return;
    TExtPanel::TKind kind;
    if (dynamic_cast<TfrxMemoView *>(&aView))
        kind = TExtPanel::TKind::Memo;
    else if (dynamic_cast<TfrxPictureView *>(&aView))
        kind = TExtPanel::TKind::Picture;
    else if (dynamic_cast<TfrxBarCodeView *>(&aView))
        kind = TExtPanel::TKind::BarCode;
    else if (dynamic_cast<TfrxBarcode2DView *>(&aView))
        kind = TExtPanel::TKind::BarCode2D;
    else if (dynamic_cast<TfrxCheckBoxView *>(&aView))
        kind = TExtPanel::TKind::CheckBox;
    else if (dynamic_cast<TfrxShapeView *>(&aView))
        kind = TExtPanel::TKind::Shape;
    else if (dynamic_cast<TfrxSubreport *>(&aView))
        kind = TExtPanel::TKind::Subreport;
    else
        return;

    TExtPanel *panel = aBand.AddView();
    panel->SetName(name);
    panel->SetKind(kind);
    panel->SetLoadedRect(DesignObjectRect(aView));
    const TfrxMemoStyle style = MemoLook(aView);
    QString description = aView.Prop(u"Description");
    DecodeTextCodes(description);
    const bool restricted = DesignDontModify(aView);
    int tag = 0;
    switch (kind) {
    case TExtPanel::TKind::Memo: {
        panel->SetFont(style.Font);
        panel->SetCaptionBackgroundColor(style.Fill);
        panel->SetFrame({style.FrameSides & TExtPanelFrame::ftAll, style.FrameColor, style.FrameWidth});
        panel->SetAlignment(DesignHAlign(aView, &tag));
        panel->SetTag(tag);
        panel->SetVerticalAlignment(DesignVAlign(aView));
        // The description comes first, then the memo's own text, then the object's name, so that a
        // memo with neither can still be seen and picked.
        QString text = description;
        if (text.isEmpty())
            text = static_cast<TfrxMemoView &>(aView).Text();
        if (text.isEmpty())
            text = name;
        DecodeTextCodes(text);
        // The font comes from the element; a colour of its own only where the memo has one.
        panel->SetLabel(text, style.TextColor != QColor(Qt::black) ? style.TextColor : QColor(),
                        panel->Alignment() | panel->VerticalAlignment());
        break;
    }
    case TExtPanel::TKind::Picture: {
        panel->SetCaption(description);
        panel->SetShowCaption(true);
        // The bold face and the navy caption are only for the designer. They are set before the
        // loaded look is taken, and WriteDesign writes no font for pictures, so they do not reach
        // the layout.
        QFont captionFont = panel->Font();
        captionFont.setBold(true);
        panel->SetFont(captionFont);
        panel->SetCaptionColor(QColor(0, 0, 128));
        TDesignImage *image = panel->Image();
        const QByteArray bytes = static_cast<TfrxPictureView &>(aView).PictureData();
        image->SetPictureBytes(bytes);
        if (!bytes.isEmpty()) {
            // Bytes that cannot be decoded give a null image, which is kept in the hash as well,
            // so they are tried once per page.
            auto decoded = aPictures.find(bytes);
            if (decoded == aPictures.end())
                decoded = aPictures.insert(bytes, QImage::fromData(bytes));
            image->SetPicture(*decoded);
        }
        image->Stretch = aView.BoolProp(u"Stretched", true);
        image->Proportional = aView.BoolProp(u"KeepAspectRatio", true);
        image->Center = aView.BoolProp(u"Center", false);
        // For pictures, check boxes and shapes a tag of 1 means the object may not be modified;
        // for memos and bar codes it means block alignment.
        image->Tag = restricted ? 1 : 0;
        break;
    }
    case TExtPanel::TKind::BarCode:
    case TExtPanel::TKind::BarCode2D:
        panel->SetCaption(description);
        panel->SetShowCaption(true);
        panel->SetFont(style.Font);
        panel->SetAlignment(DesignHAlign(aView, &tag));
        panel->SetTag(tag);
        // A bar code turned upright shows as top aligned; the others in the middle.
        panel->SetVerticalAlignment(
            kind == TExtPanel::TKind::BarCode && FrxRightAngle(aView.FloatProp(u"Rotation")) == 90 ? Qt::AlignTop
                                                                                                   : Qt::AlignVCenter);
        break;
    case TExtPanel::TKind::CheckBox: {
        panel->SetFont(style.Font);
        panel->SetChecked(static_cast<TfrxCheckBoxView &>(aView).Checked());
        panel->SetTag(restricted ? 1 : 0);
        break;
    }
    case TExtPanel::TKind::Shape:
        panel->SetTag(restricted ? 1 : 0);
        break;
    case TExtPanel::TKind::Subreport:
        panel->SetCaption(description);
        panel->SetShowCaption(true);
        // Locked like a band: WriteDesign passes it over.
        panel->SetLocked(true);
        break;
    }
    panel->ApplyZoom(FPerc);
    // Taken last, after all the setters above. Taken earlier, the values set here would look like
    // the user's changes and be written into the layout.
    panel->SetLoadedLook(panel->Look());
}

// ---- writing back ----

void TframePrintEditor::WriteDesign()
{
    TfrxReportPage *page = CurrentPage();
    if (!page)
        return;
    // The list is held by the loop itself, so it outlives the iteration over it.
    for (const QList<TDesignElement *> elements = FDesignPanel->Elements(); TDesignElement * element : elements) {
        if (element->Locked())
            continue;
        const QRectF now = element->DesignRect();
        const QRectF was = element->LoadedRect();
        auto *panel = dynamic_cast<TExtPanel *>(element);
        // An element as it was loaded (or last written) has nothing to write: its object is not
        // looked for.
        if (SameRect(now, was) && (!panel || (SameLook(panel->Look(), panel->LoadedLook()) &&
                                              !(panel->Image() && panel->Image()->PictureChanged()))))
            continue;
        // Without an object of that name nothing is written and the baseline stays, so the element
        // still counts as changed at the next call.
        TfrxComponent *object = page->FindObject(element->Name());
        if (!object)
            continue;
        // Each number is compared on its own. An element loaded at left 10, top 20 and moved to
        // left 15 only gets SetLeft(15); its top, width and height are not touched in the object.
        if (now.left() != was.left())
            object->SetLeft(now.left());
        if (now.top() != was.top())
            object->SetTop(now.top());
        if (now.width() != was.width())
            object->SetWidth(now.width());
        if (now.height() != was.height())
            object->SetHeight(now.height());
        element->SetLoadedRect(now);
        if (!panel)
            continue;
        // A copy of the baseline, which the comparisons below need until SetLoadedLook replaces it
        // at the end.
        const TExtPanel::TLook look = panel->LoadedLook();
        const bool fontChanged = panel->Font() != look.Font;
        // The tag has to be compared too: going from block to plain left changes the tag from 1 to
        // 0 while the alignment stays AlignLeft, and would otherwise be lost.
        const bool hAlignChanged = panel->Alignment() != look.HAlign || panel->Tag() != look.Tag;
        const bool vAlignChanged = panel->VerticalAlignment() != look.VAlign;
        switch (panel->Kind()) {
        case TExtPanel::TKind::Memo:
            if (fontChanged)
                SetFrxFont(*object, panel->Font());
            if (panel->CaptionBackgroundColor() != look.Color)
                SetFrxFillColor(*object, panel->CaptionBackgroundColor());
            // Only the sides are compared and written; the frame's colour and width stay as the
            // object has them.
            if (panel->Frame().Typ != look.Frame.Typ)
                SetFrxFrameSides(*object, panel->Frame().Typ);
            if (hAlignChanged)
                SetFrxHAlign(*object, DesignWrittenHAlign(*panel));
            if (vAlignChanged)
                SetFrxVAlign(*object, panel->VerticalAlignment());
            break;
        case TExtPanel::TKind::BarCode:
            if (fontChanged)
                SetFrxFont(*object, panel->Font());
            if (hAlignChanged)
                SetFrxHAlign(*object, DesignWrittenHAlign(*panel));
            // Top stands for upright, as in MirrorView: it is written as 90 and any other
            // alignment as 0. The rotation is only touched when the alignment changed, so an angle
            // the surface shows as centred survives other edits.
            if (vAlignChanged)
                SetFrxRotation(*object, panel->VerticalAlignment() == Qt::AlignTop ? 90 : 0);
            break;
        // Vertical alignment is not written for this kind, as it stands for no attribute of the
        // object.
        case TExtPanel::TKind::BarCode2D:
            if (fontChanged)
                SetFrxFont(*object, panel->Font());
            if (hAlignChanged)
                SetFrxHAlign(*object, DesignWrittenHAlign(*panel));
            break;
        case TExtPanel::TKind::Picture:
            if (TDesignImage *image = panel->Image(); image && image->PictureChanged()) {
                if (auto *picture = dynamic_cast<TfrxPictureView *>(object))
                    picture->SetPictureData(image->PictureBytes());
                // The flag is what marks a picture as changed; left set, the same bytes would be
                // written again at every call.
                image->SetPictureChanged(false);
            }
            break;
        case TExtPanel::TKind::CheckBox:
            if (fontChanged)
                SetFrxFont(*object, panel->Font());
            break;
        case TExtPanel::TKind::Shape:
        case TExtPanel::TKind::Subreport:
            break;
        }
        panel->SetLoadedLook(panel->Look());
    }
}

// ---- tools ----
