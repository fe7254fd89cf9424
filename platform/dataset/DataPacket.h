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

// A packet that arrives in slices (decoded from its text as the reader goes): Bytes() holds the
// bytes not yet let go, More() appends the next slice (false once the packet has ended; a
// malformed text raises as the reader does), Restart() begins again from the packet's start.
class TPacketStream
{
public:
    virtual ~TPacketStream() = default;
    TPodArray<char> &Bytes() { return FBytes; }
    virtual bool More() = 0;
    virtual void Restart() = 0;
    // At least the packet's whole size.
    virtual std::size_t SizeBound() const = 0;

protected:
    TPodArray<char> FBytes;
};

// The same for a packet read as it arrives: the records are read slice by slice, and the bytes
// already read are let go.
std::unique_ptr<TDataStore> ReadDataPacket(TPacketStream &aStream);

// The live records of aStore in their natural order, as a packet the reader (and the platform's
// own client data sets) read back: integers, Booleans, floats, currency (SUBTYPE "Money"), BCD
// and FMTBcd, dates, times, date-times, strings (Windows-1250 while every text fits that code
// page, else UTF-16), memos and blobs. A nested data set is not written (EDatabaseError).
QByteArray WriteDataPacket(const TDataStore &aStore);
