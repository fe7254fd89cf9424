#pragma once

#include "platform/datetime/DateTime.h"

#include <QDateTime>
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

    // A picker among many alike (the rows of a long list, most never shown) makes its date field
    // only when it is first shown or asked for it; until then it keeps the value it is given. Such
    // a picker tells the changes of its value by DateTimeChanged, which change watchers follow.
    static TDateTimePicker *MadeWhenShown(TDateTimeKind aKind = dtkDate);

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
    QDateTimeEdit *Edit() const;
    // True while the date field of a picker made when shown is not made yet; its size hint then
    // leaves the field out (Edit() makes it for a measure).
    bool EditPending() const { return !FEdit; }

signals:
    // The user ticked or unticked the check box (not a change made by the program).
    void CheckClicked(bool aChecked);
    // The value of a picker made when shown changed (by the program or the user).
    void DateTimeChanged();

protected:
    void showEvent(QShowEvent *aEvent) override;

private:
    TDateTimePicker(QWidget *aParent, TDateTimeKind aKind, bool aDeferred);
    QDateTimeEdit *MakeEdit() const;

    TDateTimeKind FKind;
    bool FDeferred = false;
    QCheckBox *FCheck;
    // Made with the picker, or for a picker made when shown at its first need.
    mutable QDateTimeEdit *FEdit = nullptr;
    // What a picker made when shown holds until its field exists.
    QDateTime FPendingValue;
    QString FPendingFormat;
};
