#pragma once

// The message with which the reader refuses a packet; "<no exception>" when it reads it.
#include "platform/dataset/DataPacket.h"
#include "tests/support/ExceptionMessage.h"

#include <QByteArray>

inline QString ErrorOf(const QByteArray &aPacket)
{
    return MessageOf<EDatabaseError>([&] { ReadDataPacket(aPacket); });
}
