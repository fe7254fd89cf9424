#pragma once

#include <QString>

class TMetaClass;

// The class registry: persisted class names ("TPerson" or "Person.TPerson") back to classes.
// Each module registers its classes through an explicit call at start-up (and in each test
// program). Names compare without regard to case.
void RegisterClass(const TMetaClass &aClass);
void UnRegisterClass(const TMetaClass &aClass);
// nullptr when unknown.
const TMetaClass *GetClass(const QString &aName);
// Raises EClassNotFound "Class NAME not found" when unknown.
const TMetaClass &FindClass(const QString &aName);
