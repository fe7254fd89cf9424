#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>

#include <memory>
#include <vector>

// What a layout object looks like on the design surface, and the surface's own controls: the
// elements, the picture inside a picture element, the controller that selects, drags and sizes
// them, the rulers and the panel that paints the page with every element on it.
//
// The elements are plain objects owned by the page (the bands) and by their band (the views):
// they hold an object's place, look and content, and draw themselves where the page asks. The
// page is the one widget: it paints them all and finds the element under the mouse. A page of
// hundreds of objects thus costs no widget, window system work, style polish or paint event of
// its own per object.

class TDesignSurfacePanel;
class TExtPanel;

// Which sides of an element carry a frame line (bits 1 left, 2 right, 4 top, 8 bottom, as the
// layout stores them) and how the line looks.
struct TExtPanelFrame
{
    enum TSide
    {
        ftLeft = 1,
        ftRight = 2,
        ftTop = 4,
        ftBottom = 8,
        ftAll = 15,
    };
    int Typ = 0;
    QColor Color = Qt::black;
    double Width = 1;
    bool operator==(const TExtPanelFrame &aOther) const = default;
};

// One element of the surface mirroring one layout object (a band or a view). It keeps the object's
// geometry unscaled, exactly as loaded, and shows it at the surface's zoom; only a move or a resize
// changes it, so zooming never shifts an element and an untouched element writes nothing back.
// A band holds its views.
class TDesignElement
{
public:
    TDesignElement(TDesignSurfacePanel *aSurface, TDesignElement *aParent);
    virtual ~TDesignElement();
    TDesignElement(const TDesignElement &) = delete;
    TDesignElement &operator=(const TDesignElement &) = delete;

    // The layout object's name.
    const QString &Name() const { return FName; }
    void SetName(const QString &aName) { FName = aName; }
    // The page this element is drawn on.
    TDesignSurfacePanel *Surface() const { return FSurface; }
    // The band of a view; none for a band.
    TDesignElement *Parent() const { return FParent; }
    // A band's views, in the order they were placed (the later drawn over the earlier).
    const std::vector<std::unique_ptr<TExtPanel>> &Views() const { return FViews; }
    TExtPanel *AddView();

    // Where the element is at the surface's zoom, relative to its band (a band's to the page).
    QRect Geometry() const { return FGeometry; }
    // Where the element is on its page, in the page's pixels.
    QRect SurfaceRect() const;
    // The size of what the element lies in: its band, or the page for a band.
    QSize ParentSize() const;
    // Draws the element on its page again.
    void Refresh();
    // Draws the element and what it holds at the painter's origin.
    virtual void PaintOnSurface(QPainter &aPainter);
    // Whether all it draws lies inside aClip (the element's own pixels): the page then draws it
    // without clipping, which spares the painter a clip of the whole page's height per element.
    virtual bool PaintsWithin(const QRect &aClip) const;

    // The font texts are drawn in: the page's own unless one was given.
    const QFont &Font() const { return FFont; }
    void SetFont(const QFont &aFont);

    // Bands and subreports are locked: neither selected nor written back.
    bool Locked() const { return FLocked; }
    void SetLocked(bool aValue) { FLocked = aValue; }
    bool Selected() const { return FSelected; }
    void SetSelected(bool aValue);

    // Unscaled geometry in the layout's pixels, relative to the parent element (a band's to the
    // page's printable area).
    QRectF DesignRect() const { return FDesignRect; }
    QRectF LoadedRect() const { return FLoadedRect; }
    void SetLoadedRect(const QRectF &aRect);
    void SetDesignRect(const QRectF &aRect);
    // The geometry at aZoom, moved by aOrigin (a band's page margins).
    void ApplyZoom(double aZoom, QPoint aOrigin = QPoint());
    double Zoom() const { return FZoom; }

protected:
    void PaintHandles(QPainter &aPainter) const;
    QRect Rect() const { return QRect(QPoint(), FGeometry.size()); }

private:
    TDesignSurfacePanel *FSurface;
    TDesignElement *FParent;
    std::vector<std::unique_ptr<TExtPanel>> FViews;
    QString FName;
    QFont FFont;
    QRect FGeometry;
    bool FLocked = false;
    bool FSelected = false;
    QRectF FDesignRect;
    QRectF FLoadedRect;
    double FZoom = 1;
    QPoint FOrigin;
};

// The picture of a picture element: drawn stretched, proportionally or at its own size as the
// object shows it.
class TDesignImage
{
public:
    explicit TDesignImage(TExtPanel *aOwner) : FOwner(aOwner) {}

    const QImage &Picture() const { return FPicture; }
    void SetPicture(const QImage &aPicture);
    // The picture's bytes as the layout stores them; replaced when the user loads another file.
    const QByteArray &PictureBytes() const { return FBytes; }
    void SetPictureBytes(const QByteArray &aBytes) { FBytes = aBytes; }
    bool PictureChanged() const { return FChanged; }
    void SetPictureChanged(bool aValue) { FChanged = aValue; }
    bool Stretch = true;
    bool Proportional = false;
    bool Center = false;
    // 1: the object forbids changing its picture.
    int Tag = 0;
    // The picture in aRect, and the handles over it when its element is selected.
    void PaintPicture(QPainter &aPainter, const QRect &aRect) const;

private:
    TExtPanel *FOwner;
    QImage FPicture;
    QByteArray FBytes;
    bool FChanged = false;
};

// An element mirroring a view: a panel with a caption painted on its own background colour, its
// frame lines, and (by its kind) a text, a picture, a check box or a rectangle inside it.
class TExtPanel : public TDesignElement
{
public:
    enum class TKind
    {
        Memo,
        Picture,
        BarCode,
        BarCode2D,
        CheckBox,
        Shape,
        Subreport,
    };

    // What the designer writes back of an element's look.
    struct TLook
    {
        QFont Font;
        QColor Color;
        TExtPanelFrame Frame;
        Qt::Alignment HAlign;
        Qt::Alignment VAlign;
        int Tag = 0;
    };

    TExtPanel(TDesignSurfacePanel *aSurface, TDesignElement *aBand);
    ~TExtPanel() override;

    TKind Kind() const { return FKind; }
    void SetKind(TKind aKind);

    // No colour (invalid) draws the caption transparently.
    QColor CaptionBackgroundColor() const { return FCaptionBackgroundColor; }
    void SetCaptionBackgroundColor(const QColor &aColor);
    bool DontModify() const { return FDontModify; }
    void SetDontModify(bool aValue) { FDontModify = aValue; }
    const TExtPanelFrame &Frame() const { return FFrame; }
    void SetFrame(const TExtPanelFrame &aFrame);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &aCaption);
    bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool aValue);
    // The caption's colour; none: the page's text colour.
    void SetCaptionColor(const QColor &aColor);
    // Qt::AlignLeft, AlignRight or AlignHCenter; Tag 1 with AlignLeft is justified text.
    Qt::Alignment Alignment() const { return FAlignment; }
    void SetAlignment(Qt::Alignment aAlign);
    // Qt::AlignTop, AlignBottom or AlignVCenter.
    Qt::Alignment VerticalAlignment() const { return FVerticalAlignment; }
    void SetVerticalAlignment(Qt::Alignment aAlign);
    int Tag() const { return FTag; }
    void SetTag(int aTag) { FTag = aTag; }

    // A memo's text in aColor (invalid: the page's text colour), word-wrapped at aAlign.
    void SetLabel(const QString &aText, const QColor &aColor, Qt::Alignment aAlign);
    // A memo's shown text replaced.
    void SetLabelText(const QString &aText);
    // A memo's shown text.
    const QString &LabelText() const { return FLabelText; }
    // A check box element's mark.
    bool Checked() const { return FChecked; }
    void SetChecked(bool aValue);
    // A picture element's picture; none for the other kinds.
    TDesignImage *Image() const { return FImage.get(); }
    void PaintOnSurface(QPainter &aPainter) override;
    bool PaintsWithin(const QRect &aClip) const override;

    TLook Look() const { return {Font(), FCaptionBackgroundColor, FFrame, FAlignment, FVerticalAlignment, FTag}; }
    // The look as the layout holds it (when mirrored and after each write back).
    const TLook &LoadedLook() const { return FLoadedLook; }
    void SetLoadedLook(const TLook &aLook) { FLoadedLook = aLook; }

private:
    // What the panel draws itself, under its content.
    void PaintPanel(QPainter &aPainter);
    // The text of a memo as a word-wrapping label draws it.
    void PaintLabel(QPainter &aPainter);
    // The content drawn by the control that shows it (rich text, a check box, a shape).
    void PaintControl(QPainter &aPainter);
    QPalette TextPalette(const QColor &aColor) const;
    // The pixels the memo's text colours in an element of aSize; none when that cannot be told
    // without laying the text out (several lines, tabs, right-to-left, too wide or too high).
    QRect LabelInk(QSize aSize) const;

    TKind FKind = TKind::Memo;
    QColor FCaptionBackgroundColor;
    bool FDontModify = false;
    TExtPanelFrame FFrame;
    QString FCaption;
    bool FShowCaption = false;
    QColor FCaptionColor;
    Qt::Alignment FAlignment = Qt::AlignLeft;
    Qt::Alignment FVerticalAlignment = Qt::AlignTop;
    int FTag = 0;
    TLook FLoadedLook;
    bool FHasLabel = false;
    QString FLabelText;
    // Rich text is drawn by a label of the page.
    bool FRichLabel = false;
    QColor FLabelColor;
    Qt::Alignment FLabelAlignment;
    bool FChecked = false;
    std::unique_ptr<TDesignImage> FImage;
    // The control that draws rich text, a check box or a shape, made when first drawn.
    std::unique_ptr<QWidget> FControl;
    // The text's one line measured once, until its text or font changes: its advance, height and
    // ascent, and the pixels it covers drawn at the origin's baseline (none: no single line, or not
    // measured yet).
    struct TLabelMetrics
    {
        bool Measured = false;
        QFont Font;
        qreal Advance = 0;
        qreal Height = 0;
        qreal Ascent = 0;
        QRectF Ink;
    };
    mutable std::unique_ptr<TLabelMetrics> FLabelMetrics;
};

// The page of the surface: its background picture scaled into the page, the printable area
// outlined dash-dot, and the bands with their elements painted over them.
class TDesignSurfacePanel : public QWidget
{
    Q_OBJECT

public:
    explicit TDesignSurfacePanel(QWidget *aParent);
    ~TDesignSurfacePanel() override;

    // A new band at the top of the page; the page owns it.
    TDesignElement *AddBand();
    // Every band and view gone.
    void ClearElements();
    const std::vector<std::unique_ptr<TDesignElement>> &Bands() const { return FBands; }
    // Every element, each band followed by its views.
    QList<TDesignElement *> Elements() const;
    // The first element of that name, or none.
    TDesignElement *FindElement(const QString &aName) const;

    // While one is held, the elements' repaints are gathered into one, made when the last goes.
    class THold
    {
    public:
        explicit THold(TDesignSurfacePanel *aSurface);
        ~THold();
        THold(const THold &) = delete;
        THold &operator=(const THold &) = delete;

    private:
        QPointer<TDesignSurfacePanel> FSurface;
    };

    // The topmost element at aPoint (the page's pixels), as it is drawn: a view over its band, a
    // later one over an earlier one; none over the bare page.
    TDesignElement *ElementAt(QPoint aPoint) const;
    // Repaints aRect, or gathers it while held.
    void RefreshRect(const QRect &aRect);

    void SetBackground(const QImage *aPicture, bool aCenter)
    {
        FBackground = aPicture;
        FCenter = aCenter;
        update();
    }
    // The printable area, in the panel's pixels.
    void SetPrintableArea(const QRect &aArea)
    {
        FPrintable = aArea;
        update();
    }
    QRect PrintableArea() const { return FPrintable; }

protected:
    void paintEvent(QPaintEvent *aEvent) override;

private:
    const QImage *FBackground = nullptr;
    bool FCenter = false;
    QRect FPrintable;
    std::vector<std::unique_ptr<TDesignElement>> FBands;
    int FHolds = 0;
    QRect FPending;
};

// Selection, dragging and the keys of the surface, as an event filter on the surface panel and the
// scroll area that has the keyboard: a click selects (Shift adds or removes), a
// drag moves the selection inside each element's parent (from the lower right corner it sizes),
// Ctrl + arrows move, Shift + arrows size, Ctrl + A selects all. Key releases are swallowed and
// Delete, Ctrl + X, Ctrl + V and Escape do nothing: the surface never removes or adds an element.
class TVQDesignController : public QObject
{
    Q_OBJECT

public:
    explicit TVQDesignController(QObject *aParent);

    // The panel whose elements are designed; the filter goes onto it.
    void SetSurface(TDesignSurfacePanel *aSurface);
    void Attach(QWidget *aWidget);
    // The widget a click on the surface gives the keyboard to, so that the keys reach the surface.
    void SetFocusTarget(QWidget *aWidget) { FFocusTarget = aWidget; }

    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool aValue);

    const QList<TDesignElement *> &Selection() const { return FSelection; }
    void ClearSelection();
    void Select(TDesignElement *aElement, bool aAdd);
    // Every unlocked element of the surface's own kind (no band, no subreport).
    void SelectAll();
    bool MouseDown() const { return FMouseDown; }

signals:
    void SelectionChanged();
    // The selection moved or changed its size: once per key or mouse move, however many it holds.
    void Changed();

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    void MoveSelection(int aDx, int aDy, bool aResize);
    void DragTo(QPoint aGlobal);

    QPointer<TDesignSurfacePanel> FSurface;
    QPointer<QWidget> FFocusTarget;
    QList<TDesignElement *> FSelection;
    bool FReadOnly = false;
    bool FMouseDown = false;
    bool FResizing = false;
    QPoint FPressGlobal;
    QList<QRect> FPressRects;
};

// A ruler in centimetres: ticks every millimetre, numbers every centimetre (9-pixel Arial), an
// offset for the page's margin and scroll position, and a mark at the mouse or the selection.
class TDesignRuler : public QWidget
{
    Q_OBJECT

public:
    TDesignRuler(Qt::Orientation aOrientation, QWidget *aParent);

    void SetOffset(int aOffset);
    // Centimetres; negative: no mark.
    void SetPosition(double aCentimetres);
    void SetZoom(double aZoom);
    int Offset() const { return FOffset; }
    double Position() const { return FPosition; }

protected:
    void paintEvent(QPaintEvent *aEvent) override;

private:
    Qt::Orientation FOrientation;
    int FOffset = 0;
    double FPosition = -1;
    double FZoom = 1;
};
