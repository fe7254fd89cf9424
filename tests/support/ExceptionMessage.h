#pragma once

// The message of the exception a call raises, for the tests that expect one.
#include "platform/exceptions/Exceptions.h"

#include <QString>

#include <functional>

// The message of the exception of class E (Exception or one derived from it) that aCall raises;
// "<no exception>" when it raises none. An exception of another class passes on.
template <class E = Exception> QString MessageOf(const std::function<void()> &aCall)
{
    try {
        aCall();
    } catch (const E &e) {
        return e.Message();
    }
    return QStringLiteral("<no exception>");
}
