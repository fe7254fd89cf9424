#pragma once

#include <functional>

class QObject;
class QWidget;

// Calls aChanged with the control whenever one of the editing controls below aRoot (that exist
// now) changes its value: a check box or radio button toggled, a combo box's entry, the text of a
// line edit or text edit, a spin box's value, a date or time. The connections end with aRoot.
void WatchControlChanges(QWidget &aRoot, const std::function<void(QObject *aControl)> &aChanged);
