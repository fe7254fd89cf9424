#pragma once

// Tables of values by class name kept in a seam (what a test registers is gone after it): the
// item screens, the item traits, the parameter editors. Each table keeps its seam in a
// function-local static and reads and writes it through these.
#include "core/objects/BasicClasses.h"
#include "core/objects/MetaClass.h"
#include "platform/seam/Seam.h"

#include <QHash>
#include <QString>

#include <optional>

template <class T> using TClassNameTable = TSeam<QHash<QString, T>>;

// aValue under aClassName, replacing an earlier one; with aRemove the name goes instead.
template <class T>
void SetClassNameEntry(TClassNameTable<T> &aTable, const QString &aClassName, T aValue, bool aRemove = false)
{
    QHash<QString, T> entries = aTable.Get();
    if (aRemove)
        entries.remove(aClassName);
    else
        entries.insert(aClassName, std::move(aValue));
    aTable.Set(std::move(entries));
}

// The entry of aItem's class or of its nearest ancestor that has one; nothing when none has. A
// class is found by its unit-qualified name ("PersonGroups.TPersonGroup") before its plain one, so
// that two units' classes of the same name can have entries of their own.
template <class T> std::optional<T> FindClassNameEntry(const TClassNameTable<T> &aTable, const TDatabaseItem &aItem)
{
    const QHash<QString, T> entries = aTable.Get();
    if (entries.isEmpty())
        return std::nullopt;
    for (const TMetaClass *cls = &aItem.ClassType(); cls; cls = cls->ClassParent()) {
        if (!cls->UnitName().isEmpty())
            if (const auto found = entries.constFind(cls->QualifiedName()); found != entries.constEnd())
                return *found;
        if (const auto found = entries.constFind(cls->ClassName()); found != entries.constEnd())
            return *found;
    }
    return std::nullopt;
}
