#pragma once

#include "platform/exceptions/Exceptions.h"

// A template or prepared report that cannot be read: not XML, not the engine's layout, or a
// binary property that does not decode.
class EReportError : public Exception
{
public:
    using Exception::Exception;
};

class EPropStreamError : public EReportError
{
public:
    using EReportError::EReportError;
};
