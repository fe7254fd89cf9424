/*
 * Chains the steps of one QSaveFile write, so that the first failure skips the rest, hands over
 * its reason and drops the temporary file.
 */
#include "platform/inifile/AtomicFile.h"

#include <QSaveFile>

bool WriteFileAtomically(const QString &aFileName, const QByteArray &aData,
                         std::optional<QFileDevice::Permissions> aPermissions, QString *aError)
{
    QSaveFile file(aFileName);
    // With the fallback on, a directory that takes no new files would have the target overwritten
    // in place, and a failure could then leave it half written.
    file.setDirectWriteFallback(false);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok && aPermissions)
        ok = file.setPermissions(*aPermissions);
    if (ok)
        ok = file.write(aData) == aData.size();
    if (ok)
        ok = file.commit();
    if (!ok) {
        if (aError)
            *aError = file.errorString();
        file.cancelWriting();
    }
    return ok;
}
