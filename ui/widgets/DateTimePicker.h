#pragma once

#include "platform/datetime/DateTime.h"

#include <QWidget>

class QCheckBox;
class QDateTimeEdit;

enum TDateTimeKind
{
    dtkDate,
    dtkTime,
};

// A date or time field that may carry a check box in front of it: unchecked means "no value".
class TDateTimePicker final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TDateTimePicker)

public:
    explicit TDateTimePicker(QWidget *aParent = nullptr, TDateTimeKind aKind = dtkDate);

    TDateTimeKind Kind() const { return FKind; }
    bool ShowCheckbox() const;
    void SetShowCheckbox(bool aShow);
    bool Checked() const;
    void SetChecked(bool aChecked);
    TDateTime DateTime() const;
    void SetDateTime(TDateTime aValue);
    // In Qt's letters ("dd.MM.yyyy").
    QString Format() const;
    void SetFormat(const QString &aFormat);
    QDateTimeEdit *Edit() const { return FEdit; }

signals:
    // The user ticked or unticked the check box (not a change made by the program).
    void CheckClicked(bool aChecked);

private:
    TDateTimeKind FKind;
    QCheckBox *FCheck;
    QDateTimeEdit *FEdit;
};
