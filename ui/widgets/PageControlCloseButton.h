#pragma once

#include <QTabBar>
#include <QTabWidget>

#include <functional>

class QPainter;

// Tabs with a close glyph near their right edge. A left press in the close zone (less than 25
// pixels left of the tab's right edge) arms the close; the release in the same zone of the same
// tab asks first ("Usunąć adres?" on the control named "AddressTabControl", else "Usunąć
// tabelę?") and on Yes frees that page. Each page's Tag is the host's own number.

// Draws one tab: background, caption cut with an ellipsis, and unless AHideClose the glyph.
void DrawTab(QPainter &aPainter, const QTabWidget *APageControl, int ATabIndex, QRect ARect, bool AActive,
             bool AHideClose);
// Arms the close when exactly the left button without modifiers goes down in a close zone.
void TabMouseDown(Qt::MouseButtons AButtons, Qt::KeyboardModifiers AModifiers, QTabWidget *APageControl, QPoint APos);
// Closes the armed tab (above) and answers the closed page's Tag, or -1 when nothing was closed.
int TabMouseUp(QTabWidget *APageControl, QPoint APos);
// The hint becomes the caption of the tab under the mouse.
void TabMouseMove(QTabWidget *APageControl, QPoint APos);

// A tab widget whose tab bar is drawn and handled by the routines above. Points are in the tab
// bar's coordinates.
class TClosableTabWidget final : public QTabWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TClosableTabWidget)

public:
    explicit TClosableTabWidget(QWidget *aParent = nullptr);

    // Whether tab i shows no close glyph (and cannot be closed by it).
    std::function<bool(int)> HideClose;

signals:
    // A page was closed; aTag is the closed page's Tag.
    void TabClosed(int aTag);
};
