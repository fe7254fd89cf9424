#pragma once

// The fee buttons of the road-point list pages on the tree browse frame: "Lista opłat" shows the
// selected bus stop's fee list (the GUI communication object's other button, after the record was
// read from the server), "Przelicz ponownie" has the server compute the fees again (the record is
// written back unchanged, the list read again and the record selected). Hidden until a page shows
// them, hidden again whenever the page shows another list; available while editing is.
#include <QObject>

class QToolButton;
class TScreenRegistry;
class TframeLPCBaseTreeView;

class TBusStopFeeButtons final : public QObject
{
    Q_OBJECT

public:
    // Adds the buttons to aFrame, which owns them.
    explicit TBusStopFeeButtons(TframeLPCBaseTreeView &aFrame);

    // The buttons of aFrame; nullptr when the territory did not add them.
    static TBusStopFeeButtons *Of(const TframeLPCBaseTreeView &aFrame);

    QToolButton *tbtnBusStopFeeListReCount = nullptr;
    QToolButton *tbtnBusStopFeeList = nullptr;

    void SetVisible(bool aValue);
    // Available while the GUI communication object allows editing; raises without one.
    void SetAvailability();
    void FeeListClick();
    void ReCountClick();

private:
    TframeLPCBaseTreeView &FFrame;
};

// The territory's screens: the fee buttons on every tree browse frame of the list pages.
void RegisterTerritory(TScreenRegistry &aRegistry);
