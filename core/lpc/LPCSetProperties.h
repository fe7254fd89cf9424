/*
 * Generates the accessors of a parameter set, so that a class deriving from TBaseLPCParameters can
 * list its items one a line. The generated pair holds no field: each call goes to the base class's
 * templates with the item number, and the value lives in the set's document. The item number must
 * therefore be unique within a class, or two properties would share one value.
 */
#pragma once

#include "core/lpc/BaseLPCParameters.h"

// Declares a property of a parameter set on an item of branch 1: a getter and a setter named
// after it. Required: a missing item raises on reading and writing. Optional: a missing item
// reads as the default and is appended, named after the property, on writing.
#define TESSARIA_LPC_REQUIRED(Type, Node, Name, Item)                                                                  \
    Type Name() const                                                                                                  \
    {                                                                                                                  \
        return RequiredValue<Node>(Item);                                                                              \
    }                                                                                                                  \
    void Set##Name(const Type &aValue)                                                                                 \
    {                                                                                                                  \
        SetRequiredValue<Node>(Item, aValue);                                                                          \
    }

// The property name is also data here: #Name turns UseStreetDictionary into the text
// "UseStreetDictionary", given to an item appended on writing, so renaming a property changes what
// new items are called. The default is an expression evaluated at each read and is not stored by
// reading.
#define TESSARIA_LPC_OPTIONAL(Type, Node, Name, Item, Default)                                                         \
    Type Name() const                                                                                                  \
    {                                                                                                                  \
        return OptionalValue<Node, Type>(Item, Default);                                                               \
    }                                                                                                                  \
    void Set##Name(const Type &aValue)                                                                                 \
    {                                                                                                                  \
        SetOptionalValue<Node>(Item, QStringLiteral(#Name), aValue);                                                   \
    }

// The short forms fix which C++ type goes with which node type; TESSARIA_LPC_BOOL(Pesel, 102)
// yields bool Pesel() const and SetPesel(const bool &), both on item 102.
#define TESSARIA_LPC_BOOL(Name, Item) TESSARIA_LPC_REQUIRED(bool, IXMLParam_booleanType, Name, Item)
#define TESSARIA_LPC_INT(Name, Item) TESSARIA_LPC_REQUIRED(int, IXMLParam_integerType, Name, Item)
#define TESSARIA_LPC_STR(Name, Item) TESSARIA_LPC_REQUIRED(QString, IXMLParam_stringType, Name, Item)
#define TESSARIA_LPC_DATE(Name, Item) TESSARIA_LPC_REQUIRED(TDateTime, IXMLParam_datetimeType, Name, Item)
