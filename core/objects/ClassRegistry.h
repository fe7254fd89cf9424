#pragma once

#include "core/objects/MetaClass.h"

#include <QString>

#include <memory>

// The class registry: persisted class names ("TPerson" or "Person.TPerson") back to classes.
// Each module registers its classes through an explicit call at start-up (and in each test
// program). Names compare without regard to case.
void RegisterClass(const TMetaClass &aClass);
void UnRegisterClass(const TMetaClass &aClass);
// nullptr when unknown.
const TMetaClass *GetClass(const QString &aName);
// Raises EClassNotFound "Class NAME not found" when unknown.
const TMetaClass &FindClass(const QString &aName);

// An object of the class registered as aName when that class is a T that can be made, else a
// plain T, which stands in until the module of the full class registers it under that name.
template <class T> std::unique_ptr<T> CreateRegistered(const QString &aName)
{
    const TMetaClass *registered = GetClass(aName);
    const TMetaClass &metaClass = registered && !registered->IsAbstract() && registered->InheritsFrom(T::StaticClass())
                                      ? *registered
                                      : T::StaticClass();
    return std::unique_ptr<T>(static_cast<T *>(metaClass.Create().release()));
}
