#pragma once

#include <QWidget>

// Holds a widget's painting for a scope and then leaves it as it was. "As it was" means the
// widget's own setting: a widget that paints nothing only because its window is being built
// (the main window holds its painting while it switches views) gets its own painting back, and
// paints again with the window.
class TUpdatesLock
{
public:
    explicit TUpdatesLock(QWidget &aWidget)
        : FWidget(aWidget), FHeldBefore(aWidget.testAttribute(Qt::WA_ForceUpdatesDisabled))
    {
        FWidget.setUpdatesEnabled(false);
    }
    ~TUpdatesLock() { FWidget.setUpdatesEnabled(!FHeldBefore); }
    TUpdatesLock(const TUpdatesLock &) = delete;
    TUpdatesLock &operator=(const TUpdatesLock &) = delete;

private:
    QWidget &FWidget;
    const bool FHeldBefore;
};
