#include "core/widgets/InterfaceFont.h"

#include <QFontDatabase>
#include <QGuiApplication>

QFont InterfaceFont()
{
    const QString tahoma = QStringLiteral("Tahoma");
    // The installed faces' names only: no search through the font configuration's substitutes.
    if (QFontDatabase::families().contains(tahoma, Qt::CaseInsensitive))
        return QFont(tahoma);
    return QFont(QGuiApplication::font().family());
}
