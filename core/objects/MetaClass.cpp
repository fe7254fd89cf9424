/*
 * Implements the class reference that names a class, links it to its parent and builds its
 * objects. The Create overloads pack their arguments into TCreateArgs with the matching kind;
 * Construct then allocates the object and initialises it.
 */
#include "core/objects/MetaClass.h"

#include "core/objects/BasicClasses.h"
#include "platform/exceptions/Exceptions.h"

TMetaClass::TMetaClass(const char *aName, const char *aUnitName, const TMetaClass *aParent, AllocateFn aAllocate,
                       const TAttributeTable *aAttributes)
    : FName(QString::fromLatin1(aName)), FUnitName(QString::fromLatin1(aUnitName)), FParent(aParent),
      FAllocate(aAllocate), FAttributes(aAttributes)
{
}

QString TMetaClass::QualifiedName() const
{
    return FUnitName.isEmpty() ? FName : FUnitName + QLatin1Char('.') + FName;
}

// The walk starts at the class itself, so a class inherits from itself. Classes are compared by
// address, which works because a TMetaClass cannot be copied and StaticClass returns one static
// instance per class.
bool TMetaClass::InheritsFrom(const TMetaClass &aClass) const
{
    for (const TMetaClass *meta = this; meta; meta = meta->FParent)
        if (meta == &aClass)
            return true;
    return false;
}

std::unique_ptr<TBasicPersistent> TMetaClass::Construct(const TCreateArgs &aArgs) const
{
    // An abstract class has a null allocator, so this check must come before the call below.
    if (!FAllocate)
        throw Exception(QStringLiteral("Cannot create an instance of the abstract class %1").arg(FName));
    std::unique_ptr<TBasicPersistent> object = FAllocate();
    object->AfterCreate(aArgs);
    return object;
}

std::unique_ptr<TBasicPersistent> TMetaClass::Create() const
{
    return Construct(TCreateArgs{});
}

std::unique_ptr<TBasicPersistent> TMetaClass::Create(const TVariantArray &aParams) const
{
    return Construct(TCreateArgs{TCreateKind::Params, nullptr, aParams, nullptr});
}

std::unique_ptr<TBasicPersistent> TMetaClass::Create(TDatabaseItem *aOwner, const TVariantArray &aParams) const
{
    return Construct(TCreateArgs{TCreateKind::OwnerParams, aOwner, aParams, nullptr});
}

std::unique_ptr<TBasicPersistent> TMetaClass::Create(TDatabaseItem *aOwner) const
{
    return Construct(TCreateArgs{TCreateKind::Owner, aOwner, {}, nullptr});
}

std::unique_ptr<TBasicPersistent> TMetaClass::Create(TdmMain *admMain) const
{
    return Construct(TCreateArgs{TCreateKind::DataModule, nullptr, {}, admMain});
}
