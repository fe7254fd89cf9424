#include "core/util/StoredProcParamText.h"

#include "platform/exceptions/Exceptions.h"

#include <QStringList>

bool IsSafeParamValue(const QString &aValue)
{
    return !aValue.contains(QLatin1Char('\r')) && !aValue.contains(QLatin1Char('\n')) &&
           !aValue.contains(QLatin1String(", @"));
}

QString StoredProcParamText(const QList<TProcParam> &aParams)
{
    QStringList lines;
    lines.reserve(aParams.size());
    for (const TProcParam &param : aParams) {
        if (!IsSafeParamValue(param.second))
            throw EConvertError(
                QStringLiteral("Wartość parametru @%1 zawiera niedozwolone znaki (znak nowej linii lub \", @\")")
                    .arg(param.first));
        lines.append(QLatin1Char('@') + param.first + QLatin1Char('=') + param.second);
    }
    return lines.join(QLatin1String("\r\n"));
}
