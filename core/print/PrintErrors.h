#pragma once

#include "platform/exceptions/Exceptions.h"

// A zip archive that cannot be read or unpacked.
class EZipError : public Exception
{
public:
    using Exception::Exception;
};

// An image whose bytes no graphic class reads ("Nieprawidłowy obraz").
class EInvalidGraphic : public Exception
{
public:
    using Exception::Exception;
};
