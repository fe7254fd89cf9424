#pragma once

#include "platform/dataset/DataStore.h"

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

// The client data set's binary data packet, as the application server sends it (the Base64 of
// "FData"), laid out as the platform's own library writes it. The reader keeps what it knows and
// skips unknown properties by their sizes; a short or malformed packet raises EDatabaseError
// "invalid data packet: <what was wrong>" and never reads past the buffer. Records that are
// superseded, deleted or unused are left out; with a change log, a modified record's unchanged
// fields come from the version it replaces and the rows keep their original order. Single-byte
// texts are read in the code page of the packet's LCID (Windows-1250 without one).
std::unique_ptr<TDataStore> ReadDataPacket(QByteArrayView aPacket);

// The live records of aStore in their natural order, as a packet the reader (and the platform's
// own client data sets) read back: integers, Booleans, floats, currency (SUBTYPE "Money"), BCD
// and FMTBcd, dates, times, date-times, strings (Windows-1250 while every text fits that code
// page, else UTF-16), memos and blobs. A nested data set is not written (EDatabaseError).
QByteArray WriteDataPacket(const TDataStore &aStore);
