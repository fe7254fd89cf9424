/*
 * Defers the two toolbar extension icons through a callback to the base style, held by a guarded
 * pointer that yields an empty icon once the style is gone.
 */
#include "ui/widgets/ApplicationStyle.h"

#include "ui/widgets/DeferredIcon.h"

#include <QPointer>

QIcon TApplicationStyle::standardIcon(StandardPixmap aIcon, const QStyleOption *aOption, const QWidget *aWidget) const
{
    if (aIcon == SP_ToolBarHorizontalExtensionButton || aIcon == SP_ToolBarVerticalExtensionButton) {
        return DeferredIcon(
            [style = QPointer<QStyle>(baseStyle()), aIcon] { return style ? style->standardIcon(aIcon) : QIcon(); });
    }
    return QProxyStyle::standardIcon(aIcon, aOption, aWidget);
}
