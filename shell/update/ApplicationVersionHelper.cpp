/*
 * Keeps one TVersionInfo per application object, created on the first call and found again by name
 * on later ones.
 */
#include "shell/update/ApplicationVersionHelper.h"

#include "shell/update/VersionInfo.h"

#include <QCoreApplication>
#include <QObject>

namespace {

class TApplicationVersionContainer : public QObject
{
public:
    explicit TApplicationVersionContainer(QObject *aParent) : QObject(aParent)
    {
        // Without Q_OBJECT the class looks like a plain QObject to findChild, so this name alone
        // identifies it and must equal the one searched for in ApplicationVersion.
        setObjectName(QStringLiteral("TApplicationVersionContainer"));
    }
    const TVersionInfo Info;
};

} // namespace

const TVersionInfo &ApplicationVersion()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application) {
        static const TVersionInfo processWide;
        return processWide;
    }
    auto *container = application->findChild<TApplicationVersionContainer *>(
        QStringLiteral("TApplicationVersionContainer"), Qt::FindDirectChildrenOnly);
    if (!container)
        container = new TApplicationVersionContainer(application);
    return container->Info;
}
