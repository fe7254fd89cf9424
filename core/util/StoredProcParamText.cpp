/*
 * Builds the parameter text of a stored-procedure call and checks finished ones, both by the rule
 * in IsSafeParamValue. StoredProcParamText tests each value before joining; RequireSafeParamText
 * has to split the text back into lines first.
 */
#include "core/util/StoredProcParamText.h"

#include "platform/exceptions/Exceptions.h"

#include <QStringList>

bool IsSafeParamValue(const QString &aValue)
{
    return !aValue.contains(QLatin1Char('\r')) && !aValue.contains(QLatin1Char('\n')) &&
           !aValue.contains(QLatin1String(", @"));
}

namespace {

[[noreturn]] void RaiseUnsafeValue(const QString &aName)
{
    throw EConvertError(
        QStringLiteral("Wartość parametru @%1 zawiera niedozwolone znaki (znak nowej linii lub \", @\")").arg(aName));
}

} // namespace

void RequireSafeParamText(const QString &aParams)
{
    // Lines are joined by CR LF and each begins with "@"; whatever else holds a line break or
    // ", @" lies inside a value.
    for (const QString &line : aParams.split(QLatin1String("\r\n@"))) {
        // The split takes the "@" off every line but the first, hence its removal from the name.
        // "@a=1" CR LF "@b=2" passes as "@a=1" and "b=2", while a lone LF inside a's value stays
        // in its line and raises for a.
        if (!IsSafeParamValue(line))
            RaiseUnsafeValue(line.section(QLatin1Char('='), 0, 0).remove(QLatin1Char('@')).trimmed());
    }
}

QString StoredProcParamText(const QList<TProcParam> &aParams)
{
    QStringList lines;
    lines.reserve(aParams.size());
    for (const TProcParam &param : aParams) {
        if (!IsSafeParamValue(param.second))
            RaiseUnsafeValue(param.first);
        lines.append(QLatin1Char('@') + param.first + QLatin1Char('=') + param.second);
    }
    return lines.join(QLatin1String("\r\n"));
}
