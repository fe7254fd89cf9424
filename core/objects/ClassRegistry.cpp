/*
 * Keeps one process-wide hash from lower-cased class names to metaclass addresses, filled under
 * the plain and the unit-qualified name. It holds pointers only, so a metaclass must outlive its
 * entry.
 */
#include "core/objects/ClassRegistry.h"

#include "core/objects/MetaClass.h"
#include "platform/exceptions/Exceptions.h"

#include <QHash>

namespace {

QHash<QString, const TMetaClass *> &Registry()
{
    static QHash<QString, const TMetaClass *> registry;
    return registry;
}

QString Key(const QString &aName)
{
    return aName.toLower();
}

} // namespace

void RegisterClass(const TMetaClass &aClass)
{
    // A later class with the same plain name takes this entry over; its qualified name keeps it
    // apart.
    Registry().insert(Key(aClass.ClassName()), &aClass);
    if (!aClass.UnitName().isEmpty())
        Registry().insert(Key(aClass.QualifiedName()), &aClass);
}

void UnRegisterClass(const TMetaClass &aClass)
{
    Registry().remove(Key(aClass.ClassName()));
    Registry().remove(Key(aClass.QualifiedName()));
}

const TMetaClass *GetClass(const QString &aName)
{
    return Registry().value(Key(aName), nullptr);
}

const TMetaClass &FindClass(const QString &aName)
{
    const TMetaClass *meta = GetClass(aName);
    if (!meta)
        throw Exception(QStringLiteral("Class %1 not found").arg(aName));
    return *meta;
}
