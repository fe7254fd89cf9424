#include "ui/widgets/EventBoundary.h"

#include "core/util/UserMessages.h"
#include "platform/exceptions/Exceptions.h"

bool AtEventBoundary(const std::function<void()> &aWork)
{
    try {
        aWork();
        return true;
    } catch (const Exception &e) {
        UserMessages().ShowError(e.Message());
    } catch (const std::exception &e) {
        UserMessages().ShowError(QString::fromUtf8(e.what()));
    }
    return false;
}
