#include "ui/widgets/DateTimePicker.h"

#include "core/util/FormatSettings.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>

namespace {

// The program's date format in Qt's letters ("m" is the month in a date, "/" the separator): a
// picker made after the log-on set the format shows dates as every other window does; before,
// day, month and year with dots.
QString ProgramPickerDateFormat()
{
    if (DateDisplayFormat().isEmpty())
        return QStringLiteral("dd.MM.yyyy");
    const TFormatSettings &settings = FormatSettings();
    QString format = settings.ShortDateFormat.toLower();
    format.replace(QLatin1Char('m'), QLatin1Char('M'));
    format.replace(QLatin1Char('/'), settings.DateSeparator);
    return format;
}

} // namespace

TDateTimePicker::TDateTimePicker(QWidget *aParent, TDateTimeKind aKind)
    : QWidget(aParent), FKind(aKind), FCheck(new QCheckBox(this)), FEdit(new QDateTimeEdit(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(FCheck);
    layout->addWidget(FEdit, 1);
    FCheck->setVisible(false);
    FCheck->setChecked(true);
    FEdit->setCalendarPopup(aKind == dtkDate);
    FEdit->setDisplayFormat(aKind == dtkDate ? ProgramPickerDateFormat() : QStringLiteral("HH:mm:ss"));
    connect(FCheck, &QCheckBox::toggled, FEdit, &QWidget::setEnabled);
    connect(FCheck, &QCheckBox::clicked, this, &TDateTimePicker::CheckClicked);
    setFocusProxy(FEdit);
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
    return TDateTime::FromQDateTime(FEdit->dateTime());
}

void TDateTimePicker::SetDateTime(TDateTime aValue)
{
    FEdit->setDateTime(aValue.ToQDateTime());
}

QString TDateTimePicker::Format() const
{
    return FEdit->displayFormat();
}

void TDateTimePicker::SetFormat(const QString &aFormat)
{
    FEdit->setDisplayFormat(aFormat);
}
