/*
 * Formats one fixed message from a method and a class name and throws it as an Exception.
 */
#include "core/util/NoImplementation.h"

QString NoImplementationText(const QString &aMethod, const QString &aClassName)
{
    return QStringLiteral("No implementation for method %1 in %2").arg(aMethod, aClassName);
}

void RaiseNoImplementation(const QString &aMethod, const QString &aClassName)
{
    throw Exception(NoImplementationText(aMethod, aClassName));
}
