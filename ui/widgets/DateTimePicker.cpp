#include "ui/widgets/DateTimePicker.h"

#include "core/util/FormatSettings.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>

namespace {

// The program's date format in Qt's letters: a picker made after the log-on set the format shows dates as every other
// window does; before, day, month and year with dots.
QString ProgramPickerDateFormat()
{
    if (DateDisplayFormat().isEmpty())
        return QStringLiteral("dd.MM.yyyy");
    return QtShortDateFormat();
}

// Where a new date field starts, as Qt's own field does.
QDateTime FreshFieldValue()
{
    return QDateTime(QDate(2000, 1, 1), QTime(0, 0));
}

} // namespace

TDateTimePicker::TDateTimePicker(QWidget *aParent, TDateTimeKind aKind) : TDateTimePicker(aParent, aKind, false) {}

TDateTimePicker::TDateTimePicker(QWidget *aParent, TDateTimeKind aKind, bool aDeferred)
    : QWidget(aParent), FKind(aKind), FDeferred(aDeferred), FCheck(new QCheckBox(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(FCheck);
    FCheck->setVisible(false);
    FCheck->setChecked(true);
    connect(FCheck, &QCheckBox::clicked, this, &TDateTimePicker::CheckClicked);
    if (FDeferred) {
        FPendingValue = FreshFieldValue();
        FPendingFormat = aKind == dtkDate ? ProgramPickerDateFormat() : QStringLiteral("HH:mm:ss");
    } else {
        MakeEdit();
    }
}

TDateTimePicker *TDateTimePicker::MadeWhenShown(TDateTimeKind aKind)
{
    return new TDateTimePicker(nullptr, aKind, true);
}

QDateTimeEdit *TDateTimePicker::MakeEdit() const
{
    auto *self = const_cast<TDateTimePicker *>(this);
    auto *edit = new QDateTimeEdit(self);
    edit->setCalendarPopup(FKind == dtkDate);
    if (FDeferred) {
        edit->setDisplayFormat(FPendingFormat);
        edit->setDateTime(FPendingValue);
        edit->setEnabled(FCheck->isChecked());
        connect(edit, &QDateTimeEdit::dateTimeChanged, self, &TDateTimePicker::DateTimeChanged);
        // Tab reaches the field where it would have been made with the picker: after the check box.
        QWidget::setTabOrder(FCheck, edit);
    } else {
        edit->setDisplayFormat(FKind == dtkDate ? ProgramPickerDateFormat() : QStringLiteral("HH:mm:ss"));
    }
    connect(FCheck, &QCheckBox::toggled, edit, &QWidget::setEnabled);
    static_cast<QHBoxLayout *>(layout())->addWidget(edit, 1);
    self->setFocusProxy(edit);
    FEdit = edit;
    return edit;
}

QDateTimeEdit *TDateTimePicker::Edit() const
{
    return FEdit ? FEdit : MakeEdit();
}

void TDateTimePicker::showEvent(QShowEvent *aEvent)
{
    if (!FEdit) {
        MakeEdit();
        // The picker is being shown: its children were shown before the field existed.
        FEdit->show();
        layout()->activate();
    }
    QWidget::showEvent(aEvent);
}

bool TDateTimePicker::ShowCheckbox() const
{
    return !FCheck->isHidden();
}

void TDateTimePicker::SetShowCheckbox(bool aShow)
{
    FCheck->setVisible(aShow);
    if (!aShow)
        FCheck->setChecked(true);
}

bool TDateTimePicker::Checked() const
{
    return FCheck->isChecked();
}

void TDateTimePicker::SetChecked(bool aChecked)
{
    FCheck->setChecked(aChecked);
}

TDateTime TDateTimePicker::DateTime() const
{
    return TDateTime::FromQDateTime(Edit()->dateTime());
}

void TDateTimePicker::SetDateTime(TDateTime aValue)
{
    if (FEdit) {
        FEdit->setDateTime(aValue.ToQDateTime());
        return;
    }
    // The field takes the value when it is made; an invalid one leaves the value as it is there.
    const QDateTime value = aValue.ToQDateTime();
    if (!value.isValid() || value == FPendingValue)
        return;
    FPendingValue = value;
    emit DateTimeChanged();
}

QString TDateTimePicker::Format() const
{
    return FEdit ? FEdit->displayFormat() : FPendingFormat;
}

void TDateTimePicker::SetFormat(const QString &aFormat)
{
    if (FEdit)
        FEdit->setDisplayFormat(aFormat);
    else
        FPendingFormat = aFormat;
}
