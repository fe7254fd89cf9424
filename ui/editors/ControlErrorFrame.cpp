/*
 * Marks controls that failed validation with a coloured rectangle and tells the reason in a
 * balloon. A shown TErrorFrame lends its control the message as tool tip and filters the control's
 * events, to keep the rectangle in place and to open and close the one balloon all marks share.
 * TErrorFrameList owns the marks in order, finds them by control and moves the focus to the first
 * shown one that can take it. Rectangle and balloon may be deleted by Qt first, so the code tests
 * them before use.
 */
#include "ui/editors/ControlErrorFrame.h"

#include "platform/exceptions/Exceptions.h"
#include "ui/widgets/CommonDM.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>

namespace {

// The red rectangle itself: paints its border, lets the mouse through to what lies under it.
class TErrorFrameShape final : public QWidget
{
public:
    explicit TErrorFrameShape(QWidget *aParent) : QWidget(aParent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("ErrorFrame"));
    }
    QColor Color = Qt::red;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(QPen(Color, 1));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen draws the right and bottom lines one pixel beyond the rectangle's size,
        // hence the -1: in a shape 102 wide the right line falls on column 101, its last.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

// Null until SharedBalloonHint first makes the balloon, and null again once it is deleted.
QPointer<TBalloonHint> GBalloon;

// What a user may aim at in a window: the controls that take a click or the keyboard, without the
// containers that hold aControl (they hold the balloon's every place too). The field Tab goes to
// next from aControl weighs far more: it is the one typed into right after the marked one.
struct TAimedControl
{
    QRect Rect;
    qint64 Weight = 1;
};

// One hidden pixel of the next field counts as much as 1000 of another control: hiding 10 pixels
// of it (10000) is worse than hiding 9000 pixels of a button.
constexpr qint64 NextFieldWeight = 1000;

const QWidget *NextTabStop(const QWidget &aControl)
{
    // The focus chain is a ring, so coming back to aControl means that no other field qualifies.
    // The inner parts of aControl are passed over, since Tab from them would not yet be the next
    // field.
    for (const QWidget *widget = aControl.nextInFocusChain(); widget && widget != &aControl;
         widget = widget->nextInFocusChain())
        if (widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) &&
            !aControl.isAncestorOf(widget) && widget->window() == aControl.window())
            return widget;
    return nullptr;
}

QList<TAimedControl> AimedControls(const QWidget &aControl)
{
    QList<TAimedControl> aimed;
    const QWidget *window = aControl.window();
    const QWidget *next = NextTabStop(aControl);
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        if (widget == &aControl || !widget->isVisible() || !widget->isEnabled() || widget->isAncestorOf(&aControl) ||
            aControl.isAncestorOf(widget))
            continue;
        // Buttons count even when they take no focus, because they are still clicked; labels and
        // panels without a focus policy drop out here.
        if (widget->focusPolicy() == Qt::NoFocus && !qobject_cast<const QAbstractButton *>(widget))
            continue;
        // A control that contains the next field weighs as much as the field itself.
        const bool nextField = next && (widget == next || widget->isAncestorOf(next));
        aimed.append({QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()), nextField ? NextFieldWeight : 1});
    }
    return aimed;
}

qint64 CoveredArea(const QRect &aPlace, const QList<TAimedControl> &aAimed)
{
    qint64 covered = 0;
    for (const TAimedControl &control : aAimed) {
        const QRect common = aPlace.intersected(control.Rect);
        // Overlapping controls are added up separately. A common area of 40 by 10 pixels adds 400
        // for an ordinary control and 400000 for the next field.
        if (!common.isEmpty())
            covered += qint64(common.width()) * common.height() * control.Weight;
    }
    return covered;
}

// Where the balloon of aControl goes: under it, else beside it on the right, above it or on the
// left, the first place that leaves every other control of the window free (the field below, the
// "Zapisz" button); where each covers one, the place that covers least, the field Tab goes to next
// last of all. Always on the screen.
QPoint BalloonPlace(const QWidget &aControl, const QSize &aSize)
{
    const QRect control(aControl.mapToGlobal(QPoint(0, 0)), aControl.size());
    // Listed by preference. bottom() is the control's last pixel row, so + 3 leaves two rows
    // between, one of which the mark's border takes.
    const QList<QPoint> places = {
        {control.left(), control.bottom() + 3},
        {control.right() + 5, control.top()},
        {control.left(), control.top() - aSize.height() - 3},
        {control.left() - aSize.width() - 5, control.top()},
    };
    const QScreen *screen = aControl.screen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const QList<TAimedControl> aimed = AimedControls(aControl);
    QPoint best;
    qint64 bestCovered = -1;
    for (const QPoint &place : places) {
        QRect balloon(place, aSize);
        if (available.isValid()) {
            // On a screen from 0 to 1919 a balloon 300 wide can start at 1620 at most (1919 - 300
            // + 1). The inner max keeps the upper bound from falling below the lower one, which
            // clamp requires; a balloon wider than the screen starts at its left edge.
            balloon.moveLeft(std::clamp(balloon.left(), available.left(),
                                        std::max(available.left(), available.right() - aSize.width() + 1)));
            balloon.moveTop(std::clamp(balloon.top(), available.top(),
                                       std::max(available.top(), available.bottom() - aSize.height() + 1)));
        }
        // A place the screen's edge pushed onto the control itself would hide what is typed.
        const qint64 covered = CoveredArea(balloon, aimed) + (balloon.intersects(control) ? 1 : 0) * 1000000000LL;
        // -1 means no place taken yet, and the strict comparison keeps the earlier place on a tie.
        // Touching the control adds 1000000000, far above ordinary cover: 300 by 60 pixels of the
        // next field come to 18000000.
        if (bestCovered < 0 || covered < bestCovered) {
            best = balloon.topLeft();
            bestCovered = covered;
        }
        if (covered == 0)
            break;
    }
    return best;
}

void DeleteBalloon()
{
    delete GBalloon.data();
}

} // namespace

TBalloonHint::TBalloonHint()
    : QFrame(nullptr,
             Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus),
      FIcon(new QLabel(this)), FTitle(new QLabel(this)), FText(new QLabel(this))
{
    setObjectName(QStringLiteral("BalloonHint"));
    // The balloon only tells: a click meant for what lies under it goes there, and the keyboard
    // stays with the control being typed into.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::Box);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    setAutoFillBackground(true);
    QFont bold = FTitle->font();
    bold.setBold(true);
    FTitle->setFont(bold);
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(FIcon, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(FTitle, 0, 1);
    layout->addWidget(FText, 1, 1);
}

void TBalloonHint::ShowFor(QWidget *aControl)
{
    // The hint has the form title|text|image number: "Name|Enter a name|2" gives the title, the
    // text and image 2. Parts left out come back empty from value(), and a hint with nothing but
    // bars hides the balloon.
    const QStringList parts = aControl ? aControl->toolTip().split(QLatin1Char('|')) : QStringList();
    if (parts.join(QString()).isEmpty()) {
        hide();
        return;
    }
    FControl = aControl;
    FTitle->setText(parts.value(0));
    FText->setText(parts.value(1));
    // The flag tells a real image 0 from a third part that is missing or no number, which shows no
    // icon.
    bool numeric = false;
    const int image = parts.value(2).toInt(&numeric);
    const QIcon icon = numeric ? dmCommon().imglMessages.Icon(image) : QIcon();
    FIcon->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(16, 16));
    FIcon->setVisible(!icon.isNull());
    // The new texts change the size, and BalloonPlace needs the final one.
    adjustSize();
    move(BalloonPlace(*aControl, size()));
    show();
    raise();
}

void TBalloonHint::HideFor(const QWidget *aControl)
{
    // Only the control the balloon was last shown for can close it, so a late Leave from one
    // control does not take away the balloon of another.
    if (FControl == aControl) {
        hide();
        FControl = nullptr;
    }
}

QString TBalloonHint::Title() const
{
    return FTitle->text();
}

QString TBalloonHint::Text() const
{
    return FText->text();
}

TBalloonHint &SharedBalloonHint()
{
    if (!GBalloon) {
        GBalloon = new TBalloonHint();
        // The routine runs when the application object is destroyed, so the balloon, which has no
        // parent to delete it, does not outlive it.
        qAddPostRoutine(DeleteBalloon);
    }
    return *GBalloon;
}

// ---------------------------------------------------------------------------------------------

TErrorFrame::TErrorFrame(QWidget *aOwner, const QString &aErrorMessage) : FOwner(aOwner), FErrorMessage(aErrorMessage)
{
    // The rectangle is made as a sibling of the control, so a control without a parent is refused
    // at once and not when its mark is first shown.
    if (!aOwner || !aOwner->parentWidget())
        throw Exception(QStringLiteral("Control not have parent"));
}

QWidget *TErrorFrame::Frame() const
{
    // Made once, on the control's parent: a frame gone with its parent is not made again.
    if (!FFrameMade && FOwner && FOwner->parentWidget()) {
        FFrameMade = true;
        auto *shape = new TErrorFrameShape(FOwner->parentWidget());
        shape->Color = FColor;
        shape->hide();
        // One pixel larger on each side, so the border stays visible around the control: a control
        // at 10, 10 of 100 by 20 gets a shape at 9, 9 of 102 by 22.
        shape->setGeometry(FOwner->geometry().adjusted(-1, -1, 1, 1));
        shape->stackUnder(FOwner);
        FFrame = shape;
    }
    return FFrame;
}

TErrorFrame::~TErrorFrame()
{
    // Hiding first gives the control its own hint back and removes the filter; the shape belongs
    // to the control's parent and would otherwise stay there.
    SetVisible(false);
    delete FFrame.data();
}

void TErrorFrame::SetErrorMessage(const QString &aMessage)
{
    FErrorMessage = aMessage;
    // While the mark is hidden the control shows its own hint, and the new message waits for
    // SetVisible.
    if (FVisible && FOwner)
        FOwner->setToolTip(aMessage);
}

QColor TErrorFrame::Color() const
{
    // An invalid colour says that the rectangle was made and has gone with its parent; before it
    // is made, the colour set so far is returned.
    return FFrameMade && !FFrame ? QColor() : FColor;
}

void TErrorFrame::SetColor(const QColor &aColor)
{
    FColor = aColor;
    if (FFrame) {
        static_cast<TErrorFrameShape *>(FFrame.data())->Color = aColor;
        FFrame->update();
    }
}

void TErrorFrame::SetVisible(bool aVisible)
{
    // A repeated show must stop here: it would save the error message as fOwnerHint and lose the
    // control's own hint. Frame() is asked last and makes the rectangle if needed.
    if (aVisible == FVisible || !FOwner || !Frame())
        return;
    FVisible = aVisible;
    // The filter is off while the mark is hidden, so moves made in that time are caught up here.
    Refit();
    FFrame->setVisible(aVisible);
    if (aVisible) {
        fOwnerHint = FOwner->toolTip();
        FOwner->setToolTip(FErrorMessage);
        FOwner->installEventFilter(this);
    } else {
        FOwner->removeEventFilter(this);
        FOwner->setToolTip(fOwnerHint);
        if (GBalloon)
            GBalloon->HideFor(FOwner);
    }
    FOwner->update();
}

bool TErrorFrame::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aWatched != FOwner)
        return false;
    switch (aEvent->type()) {
    case QEvent::ToolTip:
        SharedBalloonHint().ShowFor(FOwner);
        // True ends the event, so Qt does not show its own tool tip besides the balloon.
        return true;
    case QEvent::Enter:
        // With this as its context the timer does nothing once the mark is deleted. The state is
        // asked again because the mark may be hidden or the mouse gone by then.
        QTimer::singleShot(TBalloonHint::ShowDelayMs, this, [this]() {
            if (FVisible && FOwner && FOwner->underMouse())
                SharedBalloonHint().ShowFor(FOwner);
        });
        break;
    case QEvent::Leave:
    case QEvent::Hide:
        // GBalloon is tested directly, since SharedBalloonHint() would create a balloon just to
        // hide it.
        if (GBalloon)
            GBalloon->HideFor(FOwner);
        break;
    case QEvent::Move:
    case QEvent::Resize:
        // A sibling does not move along with the control, so each move and resize has to be
        // copied.
        Refit();
        break;
    default:
        break;
    }
    return false;
}

void TErrorFrame::Refit()
{
    if (!FOwner || !FFrame)
        return;
    FFrame->setGeometry(FOwner->geometry().adjusted(-1, -1, 1, 1));
    FFrame->stackUnder(FOwner);
}

// ---------------------------------------------------------------------------------------------

TErrorFrame *TErrorFrameList::Add(QWidget *aControl, const QString &aErrorMessage)
{
    // The list owns the mark. The returned pointer stays good while others are added, because the
    // items are held through unique_ptr. Lookups by control find the first mark with that owner.
    FItems.push_back(std::make_unique<TErrorFrame>(aControl, aErrorMessage));
    return FItems.back().get();
}

TErrorFrame *TErrorFrameList::Add(QWidget *aControl)
{
    // Qt shows a control's hint whenever it has one; nothing to switch on.
    return Add(aControl, QString());
}

TErrorFrame *TErrorFrameList::Insert(const QWidget *aBefore, QWidget *aControl, const QString &aErrorMessage)
{
    // An aBefore that has no mark gives end(), so the new one goes last. The position matters,
    // because SetFocusOnFirstError goes through the list in order.
    const auto before =
        std::find_if(FItems.begin(), FItems.end(), [aBefore](const auto &aItem) { return aItem->Owner() == aBefore; });
    return FItems.insert(before, std::make_unique<TErrorFrame>(aControl, aErrorMessage))->get();
}

TErrorFrame *TErrorFrameList::GetItem(const QWidget *aControl) const
{
    // Without a mark for the control the answer is null; the setters below then do nothing and the
    // getters return false or an empty text.
    for (const auto &item : FItems)
        if (item->Owner() == aControl)
            return item.get();
    return nullptr;
}

TErrorFrame *TErrorFrameList::GetItemByIndex(int aIndex) const
{
    return aIndex >= 0 && aIndex < Count() ? FItems[static_cast<size_t>(aIndex)].get() : nullptr;
}

bool TErrorFrameList::GetFrameVisible(const QWidget *aControl) const
{
    const TErrorFrame *item = GetItem(aControl);
    return item && item->Visible();
}

void TErrorFrameList::SetFrameVisible(const QWidget *aControl, bool aValue)
{
    if (TErrorFrame *item = GetItem(aControl))
        item->SetVisible(aValue);
}

QString TErrorFrameList::GetFrameMessage(const QWidget *aControl) const
{
    const TErrorFrame *item = GetItem(aControl);
    return item ? item->ErrorMessage() : QString();
}

void TErrorFrameList::SetFrameMessage(const QWidget *aControl, const QString &aValue)
{
    if (TErrorFrame *item = GetItem(aControl))
        item->SetErrorMessage(aValue);
}

void TErrorFrameList::SetValidCheck(const QWidget *aControl, std::function<bool()> aValid)
{
    if (TErrorFrame *item = GetItem(aControl))
        item->ValidCheck = std::move(aValid);
}

void TErrorFrameList::ControlChanged(const QObject *aControl)
{
    for (const auto &item : FItems) {
        const QWidget *owner = item->Owner();
        if (!item->Visible() || !item->ValidCheck || !owner || !aControl)
            continue;
        // A combo box's line edit or a spin box's editor reports the change for its control.
        const bool changed = owner == aControl ||
                             (aControl->isWidgetType() && owner->isAncestorOf(static_cast<const QWidget *>(aControl)));
        // This only takes marks away: a control whose check fails keeps its mark, and a hidden
        // mark is not shown from here.
        if (changed && item->ValidCheck())
            item->SetVisible(false);
    }
}

bool TErrorFrameList::ErrorsExists() const
{
    for (const auto &item : FItems)
        if (item->Visible())
            return true;
    return false;
}

void TErrorFrameList::SetFocusOnFirstError()
{
    for (const auto &item : FItems) {
        QWidget *control = item->Owner();
        // A control on a page not shown yet can still take the focus once its page is current.
        if (!item->Visible() || !control || control->isHidden() || !control->isEnabled() ||
            control->focusPolicy() == Qt::NoFocus)
            continue;
        // The page is made current first, so that the control is visible when it gets the focus.
        // If no marked control can take it, the focus stays where it was.
        ShowTabPagesOf(control);
        control->setFocus(Qt::OtherFocusReason);
        return;
    }
}

void TErrorFrameList::HideAllErrorFrames()
{
    for (const auto &item : FItems)
        item->SetVisible(false);
}

void ShowTabPagesOf(QWidget *aControl)
{
    // QTabWidget keeps its pages in an inner QStackedWidget, so a page is a widget whose parent is
    // a stack and whose grandparent is a tab widget. The climb goes on to the top, so nested tab
    // widgets are switched too, the innermost first.
    for (QWidget *w = aControl; w && w->parentWidget(); w = w->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget());
        if (auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr)
            tabs->setCurrentWidget(w);
    }
}
