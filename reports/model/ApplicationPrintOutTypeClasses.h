/*
 * Gives named access to values that the base class keeps by index. Each getter and setter passes
 * an enumerator to the base accessor of its type, and the attribute table in the .cpp links the
 * same enumerators to database columns.
 */
#pragma once

#include "reports/model/DBDictionaryClasses.h"

// A kind of printout the server keeps (a card face, the mobile-application confirmation ...):
// its name, description, type and layout name. Table "LPC"."ApplicationPrintOutType".
class TApplicationPrintOutType : public TAutoDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TApplicationPrintOutType)

public:
    // Integers, Booleans and strings are numbered separately, each from 0. The count stays last so
    // that it equals the number of indexes before it: 1 here, 3 for strings.
    enum TIntegerIndex
    {
        intPrintType,
        intCount
    };
    enum TBooleanIndex
    {
        boolVisible,
        boolCount
    };
    enum TStringIndex
    {
        strName,
        strDescription,
        strPrintLayout,
        strCount
    };

    QString Name() const { return GetStringProperty(strName); }
    void SetName(const QString &aValue) { SetStringProperty(strName, aValue); }
    QString Description() const { return GetStringProperty(strDescription); }
    void SetDescription(const QString &aValue) { SetStringProperty(strDescription, aValue); }
    QString PrintLayout() const { return GetStringProperty(strPrintLayout); }
    void SetPrintLayout(const QString &aValue) { SetStringProperty(strPrintLayout, aValue); }
    int PrintType() const { return GetIntegerProperty(intPrintType); }
    void SetPrintType(int aValue) { SetIntegerProperty(intPrintType, aValue); }
    bool Visible() const { return GetBooleanProperty(boolVisible); }
    void SetVisible(bool aValue) { SetBooleanProperty(boolVisible, aValue); }

protected:
    // Protected, so outside code cannot construct one directly.
    TApplicationPrintOutType() = default;
};
