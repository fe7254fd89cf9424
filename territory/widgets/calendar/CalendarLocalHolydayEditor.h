#pragma once

#include "ui/editors/BaseEditorFrame.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QWidget;
class TCalendar;

// The local-holiday flag and the description of one calendar day.
class TframeCalendarLocalHolyday final : public TframeBaseEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeCalendarLocalHolyday)

public:
    explicit TframeCalendarLocalHolyday(QWidget *aParent = nullptr);

    void Clear() override;
    void GetValuesFromInterface(TDatabaseItem *ADatabaseItem) override;
    bool Validate() override { return true; }

protected:
    void DoPrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly) override;

private:
    QCheckBox *CheckBox1;
    QLabel *Label1;
    QLineEdit *edDescription;
};

// The local-holiday dialog for aDay at (aTop, aLeft): it edits a copy; on OK the day takes the
// copy's values and its flag is written to the server. A failed write puts the old flag back and
// says so. True when written; False on Cancel (nothing sent) or a failed write.
bool LocalHolydayEdit(TCalendar &aDay, int aTop, int aLeft);
