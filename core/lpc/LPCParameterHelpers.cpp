/*
 * Sets the program's short date format, its separator and the idle log-out limit. Both public
 * functions write FormatSettings() through SetDateFormatInForce and then call FinishDateFormat, in
 * this order, because the latter copies the short format just set. ApplyDateFormatParameters first
 * loads the set and also finishes when that fails, so the display format is set before the
 * exception goes on.
 */
#include "core/lpc/LPCParameterHelpers.h"

#include "core/util/FileLog.h"
#include "core/util/FormatSettings.h"
#include "core/app/Globals.h"
#include "core/lpc/LPCDateFormatsParameters.h"
#include "core/lpc/ReloadLPCParametersProc.h"
#include "core/app/VQParams.h"
#include "platform/exceptions/Exceptions.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLpc, "tessaria.core.lpc")

namespace {

void SetDateFormatInForce(int ADateKind, const QString &ADateFormat)
{
    TFormatSettings &settings = FormatSettings();
    if (ADateKind == 1) {
        settings.ShortDateFormat = ADateFormat;
        // The first separator of this list found in the format wins, wherever it stands:
        // "dd.mm.yyyy" gives ".", and "dd-mm/yyyy" would give "/".
        for (const char separator : {'/', '.', '-'}) {
            if (ADateFormat.contains(QLatin1Char(separator))) {
                settings.DateSeparator = QLatin1Char(separator);
                break;
            }
        }
        return;
    }
    const TLocaleDateFormat locale = SystemDefaultLocaleDateFormat();
    // A "/" in the locale's format is replaced by the real separator: "dd/mm/yyyy" with "."
    // becomes "dd.mm.yyyy".
    QString format = locale.ShortDateFormat;
    if (format.contains(QLatin1Char('/')) && locale.DateSeparator != QLatin1Char('/'))
        format.replace(QLatin1Char('/'), locale.DateSeparator);
    settings.ShortDateFormat = format;
    settings.DateSeparator = locale.DateSeparator;
}

// What holds whatever the set gave: the display format follows the format in force, and later
// regional-settings changes no longer replace the program's format.
void FinishDateFormat()
{
    SetDateDisplayFormat(FormatSettings().ShortDateFormat);
    SetUpdateFormatSettings(false);
}

void LogFailure(const QString &AMessage)
{
    const QString line = QStringLiteral("ApplyDateFormatParameters: %1").arg(AMessage);
    qCWarning(lcLpc).noquote() << line;
    WriteLog(line);
}

} // namespace

void ApplyDateFormat(int ADateKind, const QString &ADateFormat)
{
    SetDateFormatInForce(ADateKind, ADateFormat);
    FinishDateFormat();
}

void ApplyDateFormatParameters()
{
    // On only while the set is loaded and applied; FinishDateFormat switches it off again, after
    // success and in both handlers.
    SetUpdateFormatSettings(true);
    try {
        TLPCDateFormatsParameters parameters;
        LoadLPCParameters(parameters);
        // Every value is read before anything changes, so that a set missing an item leaves the
        // limit and the format as they were.
        const int autoLogoff = parameters.AutoLogoffAfterSeconds();
        const int dateKind = parameters.DateKind();
        // Item 101 is required and raises when missing, so it is read only for kind 1; the other
        // kinds work without it.
        const QString dateFormat = dateKind == 1 ? parameters.DateFormat() : QString();
        // Without application parameters the limit is dropped, but the format is still applied.
        if (TVQParams *params = AppParams())
            params->SetAutoLogoffAfterSeconds(autoLogoff);
        SetDateFormatInForce(dateKind, dateFormat);
    } catch (const Exception &e) {
        // Comes before the logging, so that the date state is complete whatever happens there.
        FinishDateFormat();
        LogFailure(e.Message());
        throw;
    } catch (const std::exception &e) {
        FinishDateFormat();
        LogFailure(QString::fromUtf8(e.what()));
        throw;
    }
    FinishDateFormat();
}
