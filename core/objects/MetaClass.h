#pragma once

#include "platform/variant/Variant.h"

#include <QString>

#include <memory>

class TBasicPersistent;
class TDatabaseItem;
class TdmMain;
struct TAttributeTable; // core/DatabaseAttributes.h

// Which of the five virtual constructors an object is created with.
enum class TCreateKind
{
    Plain,       // Create ()
    Params,      // Create (aParams)
    OwnerParams, // Create (aOwner, aParams)
    Owner,       // Create (aOwner)
    DataModule,  // Create (admMain)
};

struct TCreateArgs
{
    TCreateKind Kind = TCreateKind::Plain;
    TDatabaseItem *Owner = nullptr;
    TVariantArray Params;
    TdmMain *dmMain = nullptr;
};

// A class reference: name, parent, and the two-phase factory. C++ does not dispatch virtual
// calls from constructors, so an object is first built plainly (fields reset) and then
// initialised through its virtual AfterCreate on the complete object; if that throws, the
// object is destroyed and nothing leaks.
class TMetaClass
{
public:
    using AllocateFn = std::unique_ptr<TBasicPersistent> (*)();

    TMetaClass(const char *aName, const char *aUnitName, const TMetaClass *aParent, AllocateFn aAllocate,
               const TAttributeTable *aAttributes = nullptr);
    TMetaClass(const TMetaClass &) = delete;
    TMetaClass &operator=(const TMetaClass &) = delete;

    QString ClassName() const { return FName; }
    QString UnitName() const { return FUnitName; }
    // "Unit.TClass", the form persisted in URLs and JSON.
    QString QualifiedName() const;
    const TMetaClass *ClassParent() const { return FParent; }
    bool InheritsFrom(const TMetaClass &aClass) const;
    bool IsAbstract() const { return FAllocate == nullptr; }
    // The constant property-attribute table the class itself declares (attribute-mapped data
    // objects); its parent's table is reached through ClassParent(). nullptr when none.
    const TAttributeTable *Attributes() const { return FAttributes; }

    std::unique_ptr<TBasicPersistent> Create() const;
    std::unique_ptr<TBasicPersistent> Create(const TVariantArray &aParams) const;
    std::unique_ptr<TBasicPersistent> Create(TDatabaseItem *aOwner, const TVariantArray &aParams) const;
    std::unique_ptr<TBasicPersistent> Create(TDatabaseItem *aOwner) const;
    std::unique_ptr<TBasicPersistent> Create(TdmMain *admMain) const;
    std::unique_ptr<TBasicPersistent> Construct(const TCreateArgs &aArgs) const;

private:
    QString FName;
    QString FUnitName;
    const TMetaClass *FParent;
    AllocateFn FAllocate;
    const TAttributeTable *FAttributes;
};

// Creates a T through its meta class with one of the five constructor forms.
template <class T, class... Args> std::unique_ptr<T> Create(Args &&...aArgs)
{
    return std::unique_ptr<T>(static_cast<T *>(T::StaticClass().Create(std::forward<Args>(aArgs)...).release()));
}

// Declares the meta-class members of a persistent class (inside the class body).
#define DECLARE_PERSISTENT_CLASS(Cls)                                                                                  \
public:                                                                                                                \
    static const TMetaClass &StaticClass();                                                                            \
    const TMetaClass &ClassType() const override;                                                                      \
                                                                                                                       \
private:

// Defines them (in the .cpp). The class's default constructor may be protected: the factory
// lambda is a member's and has the class's access.
#define IMPLEMENT_PERSISTENT_CLASS(Cls, ParentCls, UnitNameText)                                                       \
    const TMetaClass &Cls::StaticClass()                                                                               \
    {                                                                                                                  \
        static const TMetaClass meta(                                                                                  \
            #Cls, UnitNameText, &ParentCls::StaticClass(),                                                             \
            []() -> std::unique_ptr<TBasicPersistent> { return std::unique_ptr<TBasicPersistent>(new Cls()); });       \
        return meta;                                                                                                   \
    }                                                                                                                  \
    const TMetaClass &Cls::ClassType() const                                                                           \
    {                                                                                                                  \
        return StaticClass();                                                                                          \
    }

// The same for a class with a property-attribute table (a constant array of TPropertyAttributes,
// core/DatabaseAttributes.h, visible where the macro is used).
#define IMPLEMENT_ATTRIBUTED_PERSISTENT_CLASS(Cls, ParentCls, UnitNameText, Table)                                     \
    const TMetaClass &Cls::StaticClass()                                                                               \
    {                                                                                                                  \
        static const TAttributeTable attributes{Table, std::size(Table)};                                              \
        static const TMetaClass meta(                                                                                  \
            #Cls, UnitNameText, &ParentCls::StaticClass(),                                                             \
            []() -> std::unique_ptr<TBasicPersistent> { return std::unique_ptr<TBasicPersistent>(new Cls()); },        \
            &attributes);                                                                                              \
        return meta;                                                                                                   \
    }                                                                                                                  \
    const TMetaClass &Cls::ClassType() const                                                                           \
    {                                                                                                                  \
        return StaticClass();                                                                                          \
    }

#define IMPLEMENT_ABSTRACT_PERSISTENT_CLASS(Cls, ParentCls, UnitNameText)                                              \
    const TMetaClass &Cls::StaticClass()                                                                               \
    {                                                                                                                  \
        static const TMetaClass meta(#Cls, UnitNameText, &ParentCls::StaticClass(), nullptr);                          \
        return meta;                                                                                                   \
    }                                                                                                                  \
    const TMetaClass &Cls::ClassType() const                                                                           \
    {                                                                                                                  \
        return StaticClass();                                                                                          \
    }
