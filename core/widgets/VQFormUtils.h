#pragma once

#include "platform/variant/Variant.h"

class QWidget;

// Places a form on the desktop. A coordinate of 0 or more is applied (kept inside the virtual
// desktop: Top never above its edge, Left may go negative for a form wider than the desktop); a
// negative one leaves that side alone. Once either side is placed the form keeps its position.
void PositionForm(QWidget *AForm, int ATop, int ALeft);

// Centres a window on its screen (the primary screen while it has none).
void CentreOnScreen(QWidget &aWindow);

// PositionForm with the options "top" and "left"; the form is centred on the screen unless both
// are present as numbers.
void PositionFormFromParams(QWidget *AForm, const TVariantArray &AParams);

// Places a window about to be shown: centred on the window it is opened from (its parent's window,
// else the active modal dialog or window, else the screen) and within the screen's available area,
// made smaller where it would not fit. A window not sized yet takes the size its layout gives it.
void PlaceOverParentWindow(QWidget *AForm);
// The same over AFrom (the screen for nullptr or a hidden window); the window a form is opened from,
// as PlaceOverParentWindow finds it: taken before a window shows, when it becomes the active one.
void PlaceOverWindow(QWidget *AForm, const QWidget *AFrom);
QWidget *WindowOpenedFrom(const QWidget *AForm);

// Rounded corners of radius ARadius over the control's rectangle, and a margin of 4 pixels between
// its border and its text.
void SetRoundRegion(QWidget *AControl, int ARadius);
