#pragma once

#include <QLatin1String>

// aObject with the object name aName, by which the tests and the style sheet find it: a form's
// control named where it is made.
template <class T> T *Named(T *aObject, const char *aName)
{
    aObject->setObjectName(QLatin1String(aName));
    return aObject;
}
