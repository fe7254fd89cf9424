#pragma once

class QObject;

// A control's free number (the "Tag" its form gives it): editors mark the controls a routine
// should touch with it, and closable tabs keep the host's own number on each page. 0 when unset.
int ControlTag(const QObject *aControl, int aUnset = 0);
void SetControlTag(QObject *aControl, int aTag);

// The tag of the fields a user must fill in: an editor paints them in the required colours.
constexpr int RequiredControlTag = 1;
