#pragma once

#include "platform/exceptions/Exceptions.h"

#include <QString>

// The refusal of a base operation that an entity class was meant to override, so that a
// forgotten override fails loudly instead of doing nothing.
class EImplementationDiscardException : public Exception
{
public:
    using Exception::Exception;
};

// "No implementation for method <aMethod> in <aClassName>".
QString NoImplementationText(const QString &aMethod, const QString &aClassName);
[[noreturn]] void RaiseNoImplementation(const QString &aMethod, const QString &aClassName);
