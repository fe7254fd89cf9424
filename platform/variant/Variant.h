#pragma once

#include "platform/currency/Currency.h"
#include "platform/datetime/DateTime.h"

#include <QString>

#include <cstdint>
#include <type_traits>
#include <variant>
#include <vector>

class TObject;

// The platform's variant: distinct Unassigned and Null, typed values and strict equality.
// (QVariant is not used: it blurs Null with invalid, and doubles with dates.)
enum class TVarType
{
    Unassigned,
    Null,
    Boolean,
    Integer, // int32
    Int64,
    Double,
    Currency,
    Date, // TDateTime
    String,
    Object, // TObject*, not owned
    Array,
};

class Variant;
using TVariantArray = std::vector<Variant>;

class Variant
{
public:
    struct UnassignedTag
    {
        friend bool operator==(UnassignedTag, UnassignedTag) { return true; }
    };
    struct NullTag
    {
        friend bool operator==(NullTag, NullTag) { return true; }
    };

    Variant() = default;
    Variant(bool aValue) : FData(aValue) {}
    Variant(int aValue) : FData(static_cast<qint32>(aValue)) {}
    Variant(qint64 aValue) : FData(aValue) {}
    Variant(double aValue) : FData(aValue) {}
    Variant(Currency aValue) : FData(aValue) {}
    Variant(TDateTime aValue) : FData(aValue) {}
    Variant(const QString &aValue) : FData(aValue) {}
    Variant(const char *aValue) : FData(QString::fromUtf8(aValue)) {}
    Variant(TObject *aValue) : FData(aValue) {}
    // Any other pointer would become Boolean true through the pointer-to-bool conversion: a
    // const object, a QString* or an unrelated class must not compile. Text stays const char*.
    template <class T>
    requires(!std::is_convertible_v<T *, TObject *> && !std::is_same_v<std::remove_cv_t<T>, char>) Variant(T *)
    = delete;
    Variant(const TVariantArray &aValue) : FData(aValue) {}

    static Variant Null() { return Variant(NullTag{}); }
    static Variant Unassigned() { return Variant(); }

    TVarType VarType() const { return static_cast<TVarType>(FData.index()); }
    bool IsUnassigned() const { return VarType() == TVarType::Unassigned; }
    bool IsNull() const { return VarType() == TVarType::Null; }
    // Unassigned or Null (the platform's VarIsClear/VarIsNull pair).
    bool IsEmptyOrNull() const { return IsUnassigned() || IsNull(); }
    bool IsNumeric() const;
    bool IsString() const { return VarType() == TVarType::String; }
    bool IsObject() const { return VarType() == TVarType::Object; }
    bool IsArray() const { return VarType() == TVarType::Array; }

    // Conversions as the platform does them: numbers and numeric texts convert, Booleans are
    // -1/0 as numbers and "True"/"False" as text. Unassigned converts to 0 / "" / False;
    // Null and impossible conversions raise EVariantTypeCastError.
    bool AsBoolean() const;
    qint32 AsInteger() const;
    qint64 AsInt64() const;
    double AsDouble() const;
    Currency AsCurrency() const;
    TDateTime AsDateTime() const;
    QString AsString() const;
    TObject *AsObject() const;            // nullptr unless an object
    const TVariantArray &AsArray() const; // raises unless an array

    // Same type and equal value (VarEqualStrict): 1 vs 1.0, Null vs Unassigned, "1" vs 1 differ.
    bool StrictEquals(const Variant &aOther) const { return FData == aOther.FData; }
    friend bool operator==(const Variant &a, const Variant &b) { return a.StrictEquals(b); }

    static QString TypeName(TVarType aType);

private:
    explicit Variant(NullTag aTag) : FData(aTag) {}
    [[noreturn]] void CastError(TVarType aTarget) const;

    std::variant<UnassignedTag, NullTag, bool, qint32, qint64, double, Currency, TDateTime, QString, TObject *,
                 TVariantArray>
        FData;
};

// Text of a variant: Null and Unassigned give "" (the platform's VarToStr).
QString VarToStr(const Variant &aValue);
// Text of a variant, aDefault for Null and Unassigned (VarToStrDef).
QString VarToStrDef(const Variant &aValue, const QString &aDefault);
bool VarEqualStrict(const Variant &a, const Variant &b);
