#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <optional>

// Replaces a file whole: the data go into a temporary file beside it, which is then renamed over
// the old one. A reader never sees half a file, and a failed write leaves the old file as it was.
// Without aPermissions an existing file keeps its permissions. False (and the reason in aError)
// when anything failed.
bool WriteFileAtomically(const QString &aFileName, const QByteArray &aData,
                         std::optional<QFileDevice::Permissions> aPermissions, QString *aError);

// Owner read and write only: files that hold settings not everyone on the machine should read.
constexpr QFileDevice::Permissions OwnerOnlyPermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
