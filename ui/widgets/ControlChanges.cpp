/*
 * Ties the change signals of the editing controls below a root widget to one callback. The
 * controls are searched for once, at all depths, so one added later is not watched.
 */
#include "ui/widgets/ControlChanges.h"

#include "ui/widgets/DateTimePicker.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>

namespace {

// findChildren also finds subclasses and inner parts: the line edit inside a spin box is watched
// too, so one change can call aChanged for both. Each connection keeps its own copy of aChanged.
template <class TControl, class TSignal>
void Watch(QWidget &aRoot, TSignal aSignal, const std::function<void(QObject *)> &aChanged)
{
    for (TControl *control : aRoot.findChildren<TControl *>())
        QObject::connect(control, aSignal, &aRoot, [control, aChanged] { aChanged(control); });
}

} // namespace

void WatchControlChanges(QWidget &aRoot, const std::function<void(QObject *aControl)> &aChanged)
{
    Watch<QAbstractButton>(aRoot, &QAbstractButton::toggled, aChanged);
    Watch<QComboBox>(aRoot, &QComboBox::currentIndexChanged, aChanged);
    Watch<QLineEdit>(aRoot, &QLineEdit::textChanged, aChanged);
    Watch<QPlainTextEdit>(aRoot, &QPlainTextEdit::textChanged, aChanged);
    Watch<QTextEdit>(aRoot, &QTextEdit::textChanged, aChanged);
    Watch<QSpinBox>(aRoot, &QSpinBox::valueChanged, aChanged);
    Watch<QDateTimeEdit>(aRoot, &QDateTimeEdit::dateTimeChanged, aChanged);
    // A picker whose date field is made when first shown tells its changes itself, the field's
    // included; the fields of the others are watched above.
    for (TDateTimePicker *picker : aRoot.findChildren<TDateTimePicker *>()) {
        // These report the picker itself, whereas a field that already exists is reported as the
        // QDateTimeEdit.
        if (!picker->EditPending())
            continue;
        QObject::connect(picker, &TDateTimePicker::DateTimeChanged, &aRoot, [picker, aChanged] { aChanged(picker); });
    }
}
