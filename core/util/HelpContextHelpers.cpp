/*
 * Looks up help context numbers in a fixed table, scanned from the top until a name matches; 0
 * stands for no match.
 */
#include "core/util/HelpContextHelpers.h"

#include <QObject>

#include <array>
#include <utility>

namespace {

// The size is written out, so a new row does not compile until 14 is raised.
constexpr std::array<std::pair<const char *, int>, 14> ActionHelpContexts{{
    {"actEmCard", 6120},
    {"actReductionGroup", 6130},
    {"actPerson", 6110},
    {"actviewStart", 1210},
    {"actReductionAct", 6140},
    {"actReduction", 6150},
    {"actSessions", 6020},
    {"actParams", 6030},
    {"actgov", 6040},
    {"actreductionsort", 6160},
    {"actbuspcgroup", 6170},
    {"actbuspc", 6180},
    {"actcompany", 6190},
    {"actviewvq", 6100},
}};

} // namespace

int LoginHelpContext()
{
    return 2201;
}

int ActionHelpContext(const QString &AActionName)
{
    // Case is ignored: "ActGov" matches "actgov" and gives 6040.
    for (const auto &[name, context] : ActionHelpContexts)
        if (AActionName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return context;
    return 0;
}

int ActionHelpContext(const QObject *AAction)
{
    return AAction ? ActionHelpContext(AAction->objectName()) : 0;
}
