#pragma once

#include "platform/dataset/DataStore.h"

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

// The client data set's binary data packet, as the application server sends it (the Base64 of
// "FData"). The reader keeps what it knows and skips unknown properties by their sizes; a short
// or malformed packet raises EDatabaseError "invalid data packet: <what was wrong>" and never reads
// past the buffer. Records marked deleted or as the original of a changed record are left out.
std::unique_ptr<TDataStore> ReadDataPacket(QByteArrayView aPacket);

// The live records of aStore in their natural order, as a packet the reader (and the server's
// own client data sets) read back: integers, Booleans, floats, currency (SUBTYPE "Money"), BCD,
// dates, times, date-times, strings (Windows-1250 while every text fits that code page, else
// UTF-16), memos and blobs.
QByteArray WriteDataPacket(const TDataStore &aStore);
