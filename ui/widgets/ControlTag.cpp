/*
 * Keeps a number on any QObject as a dynamic property.
 */
#include "ui/widgets/ControlTag.h"

#include <QObject>
#include <QVariant>

namespace {

constexpr const char *TagProperty = "Tag";

} // namespace

// A null control counts as unset; a stored 0 is returned as 0, whatever aUnset is.
int ControlTag(const QObject *aControl, int aUnset)
{
    const QVariant tag = aControl ? aControl->property(TagProperty) : QVariant();
    return tag.isValid() ? tag.toInt() : aUnset;
}

void SetControlTag(QObject *aControl, int aTag)
{
    if (aControl)
        aControl->setProperty(TagProperty, aTag);
}
