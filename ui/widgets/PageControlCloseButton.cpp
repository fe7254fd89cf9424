/*
 * Gives a tab widget tabs that the user can close, with its own painting and mouse handling. A
 * left press in a tab's close zone stores that tab's index in the tab widget's control tag, and a
 * release in the same zone asks the user and removes the page. The tag of the tab widget thus
 * means the armed index, with -1 for none, while the tag of a page is the number that TabClosed
 * reports.
 */
#include "ui/widgets/PageControlCloseButton.h"

#include "core/util/UserMessages.h"
#include "ui/widgets/CommonDM.h"
#include "ui/widgets/ControlTag.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {

constexpr int CloseZone = 25;
constexpr int GlyphWidth = 14;

QTabBar *BarOf(const QTabWidget *aTabs)
{
    return aTabs->findChild<QTabBar *>();
}

// Measured from the tab's right edge and open to the left: for a tab whose last column is 99, x
// from 75 on is inside (99 - 75 = 24) and 74 is not. An index of -1, a point on no tab, is refused
// before tabRect is asked.
bool InCloseZone(const QTabBar *aBar, int aIndex, QPoint aPos)
{
    return aIndex >= 0 && aBar->tabRect(aIndex).right() - aPos.x() < CloseZone;
}

class TClosableTabBar final : public QTabBar
{
public:
    // Without mouse tracking, moves arrive only while a button is held and the captions would not
    // show on hover.
    explicit TClosableTabBar(TClosableTabWidget *aTabs) : QTabBar(aTabs), FTabs(aTabs) { setMouseTracking(true); }

protected:
    QSize tabSizeHint(int aIndex) const override
    {
        QSize size = QTabBar::tabSizeHint(aIndex);
        size.rwidth() += GlyphWidth + 16;
        return size;
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        for (int i = 0; i < count(); ++i)
            DrawTab(painter, FTabs, i, tabRect(i), i == currentIndex(), FTabs->HideClose && FTabs->HideClose(i));
    }
    void mousePressEvent(QMouseEvent *aEvent) override
    {
        TabMouseDown(aEvent->buttons(), aEvent->modifiers(), FTabs, aEvent->position().toPoint());
        QTabBar::mousePressEvent(aEvent);
    }
    void mouseMoveEvent(QMouseEvent *aEvent) override
    {
        TabMouseMove(FTabs, aEvent->position().toPoint());
        QTabBar::mouseMoveEvent(aEvent);
    }
    void mouseReleaseEvent(QMouseEvent *aEvent) override
    {
        // The base class finishes its own release handling first, while the tab still exists;
        // TabMouseUp may remove it.
        QTabBar::mouseReleaseEvent(aEvent);
        const int index = tabAt(aEvent->position().toPoint());
        if (aEvent->button() != Qt::LeftButton || (FTabs->HideClose && index >= 0 && FTabs->HideClose(index)))
            return;
        const int tag = TabMouseUp(FTabs, aEvent->position().toPoint());
        if (tag >= 0)
            emit FTabs->TabClosed(tag);
    }

private:
    TClosableTabWidget *FTabs;
};

} // namespace

void DrawTab(QPainter &aPainter, const QTabWidget *APageControl, int ATabIndex, QRect ARect, bool AActive,
             bool AHideClose)
{
    const QPalette palette = APageControl->palette();
    const QColor background = AActive ? palette.color(QPalette::Button).darker(130) : palette.color(QPalette::Button);
    const int textTop = AActive ? 6 : 4;
    const int glyphMargin = AActive ? 8 : 4;
    const QWidget *page = APageControl->widget(ATabIndex);
    const QString caption = page ? APageControl->tabText(ATabIndex).trimmed() : QString();
    const QRect glyphAnchor = ARect;
    QRect r = ARect.adjusted(AActive ? 2 : 0, 0, 0, -2);
    aPainter.fillRect(r, background);
    // The text stops short of the glyph. A tab 120 wide leaves 120 - 11 - 14 - 8 = 87 for the
    // caption when inactive and 85 when active, as the active one is inset by 2; longer captions
    // are elided.
    const QRect textRect(r.left() + 11, r.top() + textTop, r.width() - 11 - GlyphWidth - 8, r.height() - textTop);
    aPainter.setPen(palette.color(QPalette::ButtonText));
    aPainter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      aPainter.fontMetrics().elidedText(caption, Qt::ElideRight, textRect.width()));
    if (!AHideClose) {
        const QImage glyph = dmCommon()
                                 .imglButtons16.Image(bgTabClose)
                                 .scaled(GlyphWidth, GlyphWidth, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        aPainter.drawImage(glyphAnchor.right() - GlyphWidth - glyphMargin, glyphAnchor.top() + textTop, glyph);
    }
}

void TabMouseDown(Qt::MouseButtons AButtons, Qt::KeyboardModifiers AModifiers, QTabWidget *APageControl, QPoint APos)
{
    const QTabBar *bar = BarOf(APageControl);
    if (!bar || AButtons != Qt::LeftButton || AModifiers != Qt::NoModifier)
        return;
    // A press anywhere else disarms: a release in a close zone alone never closes a tab.
    const int index = bar->tabAt(APos);
    SetControlTag(APageControl, InCloseZone(bar, index, APos) ? index : -1);
}

int TabMouseUp(QTabWidget *APageControl, QPoint APos)
{
    const QTabBar *bar = BarOf(APageControl);
    const int armed = ControlTag(APageControl, -1);
    // Disarmed before the checks and the question, so one press can close at most one tab,
    // whatever the answer.
    SetControlTag(APageControl, -1);
    if (!bar || armed < 0 || armed >= APageControl->count() || bar->tabAt(APos) != armed ||
        !InCloseZone(bar, armed, APos))
        return -1;
    const QString question = APageControl->objectName() == QLatin1String("AddressTabControl")
                                 ? QStringLiteral("Usunąć adres?")
                                 : QStringLiteral("Usunąć tabelę?");
    if (!UserMessages().ShowQuestion(question))
        return -1;
    // The left neighbour becomes current: closing tab 3 selects 2, and closing tab 0 selects the
    // new tab 0.
    const int next = armed > 0 ? armed - 1 : 0;
    APageControl->setUpdatesEnabled(false);
    QWidget *page = APageControl->widget(armed);
    // Read while the page still exists. QTabWidget::removeTab only takes the page out without
    // destroying it, hence the delete that follows.
    const int tag = ControlTag(page);
    APageControl->removeTab(armed);
    delete page;
    if (APageControl->count() > 0)
        APageControl->setCurrentIndex(next);
    APageControl->setUpdatesEnabled(true);
    return tag;
}

void TabMouseMove(QTabWidget *APageControl, QPoint APos)
{
    const QTabBar *bar = BarOf(APageControl);
    const int index = bar ? bar->tabAt(APos) : -1;
    const QString caption = index >= 0 ? APageControl->tabText(index) : QString();
    // Moves within one tab change nothing; leaving the tabs gives an empty caption, which clears
    // the tip.
    if (caption != APageControl->toolTip()) {
        APageControl->setToolTip(caption);
        if (bar && bar->underMouse())
            QToolTip::showText(bar->mapToGlobal(APos), caption, APageControl);
    }
}

TClosableTabWidget::TClosableTabWidget(QWidget *aParent) : QTabWidget(aParent)
{
    // QTabWidget wants its tab bar replaced before pages are added, so this belongs in the
    // constructor. The tag then starts at -1, because 0 would mean that the first tab is armed.
    setTabBar(new TClosableTabBar(this));
    SetControlTag(this, -1);
}
