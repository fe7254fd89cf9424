/*
 * Checks the Variant type: strict comparison, conversion to other types, the errors raised when a
 * conversion is impossible, and the holding of object pointers. Strict equality compares the
 * stored type as well as the value, while the As methods convert between types. Null and
 * Unassigned are separate states: Unassigned converts to an empty or zero value, Null raises. The
 * static assertions do their work at compile time, so a constructor that accepts too much stops
 * the build before a test runs.
 */
#include "platform/exceptions/Exceptions.h"
#include "platform/object/Object.h"
#include "platform/variant/Variant.h"

#include <gtest/gtest.h>

#include <type_traits>

TEST(Variant, StrictEqualityNeedsSameTypeAndValue)
{
    struct Row
    {
        Variant a;
        Variant b;
        bool equal;
    };
    // Equal numbers of different types do not match, and neither does true with -1, although true
    // converts to -1. Arrays follow the same rule element by element: one holding 1 differs from
    // one holding 1.0.
    const Row rows[] = {
        {Variant(1), Variant(1), true},
        {Variant(1), Variant(1.0), false},
        {Variant(1), Variant(qint64(1)), false},
        {Variant::Null(), Variant::Unassigned(), false},
        {Variant::Null(), Variant::Null(), true},
        {Variant(), Variant(), true},
        {Variant("1"), Variant(1), false},
        {Variant("a"), Variant(QStringLiteral("a")), true},
        {Variant("a"), Variant("A"), false},
        {Variant(true), Variant(-1), false},
        {Variant(Currency::FromInt(1)), Variant(1.0), false},
        {Variant(TDateTime(45000.5)), Variant(45000.5), false},
        {Variant(TDateTime(45000.5)), Variant(TDateTime(45000.5)), true},
        {Variant(TVariantArray{Variant(1), Variant("x")}), Variant(TVariantArray{Variant(1), Variant("x")}), true},
        {Variant(TVariantArray{Variant(1)}), Variant(TVariantArray{Variant(1.0)}), false},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(VarEqualStrict(row.a, row.b), row.equal)
            << row.a.AsString().toStdString() << " vs " << row.b.AsString().toStdString();
        // The reversed comparison catches an implementation that looks only at the type of its
        // first argument.
        EXPECT_EQ(VarEqualStrict(row.b, row.a), row.equal);
    }
}

TEST(Variant, ConversionsFollowThePlatform)
{
    EXPECT_EQ(Variant("42").AsInteger(), 42);
    // 2.5 and 3.5 are both ties and go to the even neighbour, 2 and 4. Rounding halves up would
    // give 3 for the first, and truncation 3 for the second.
    EXPECT_EQ(Variant(2.5).AsInteger(), 2); // half to even
    EXPECT_EQ(Variant(3.5).AsInteger(), 4);
    // True becomes -1, not 1 as in C++, so code that compares the converted number with 1 would
    // miss it.
    EXPECT_EQ(Variant(true).AsInteger(), -1);
    EXPECT_EQ(Variant(qint64(9223372036854775807LL)).AsInt64(), 9223372036854775807LL);
    // The largest 64-bit value must come through exactly; a detour through double would round it.
    EXPECT_EQ(Variant("9223372036854775807").AsInt64(), 9223372036854775807LL);
    EXPECT_EQ(Variant(true).AsString(), QStringLiteral("True"));
    EXPECT_TRUE(Variant("true").AsBoolean());
    EXPECT_EQ(Variant().AsString(), QString());
    EXPECT_EQ(Variant().AsInteger(), 0);
    EXPECT_EQ(Variant(Currency::FromString("12.5")).AsString(), QStringLiteral("12.5"));
    // VarToStr accepts Null and gives an empty string, whereas AsString on the same value raises.
    EXPECT_EQ(VarToStr(Variant::Null()), QString());
    EXPECT_EQ(VarToStrDef(Variant::Null(), "x"), QStringLiteral("x"));
}

TEST(Variant, ImpossibleConversionsRaise)
{
    EXPECT_THROW(Variant::Null().AsInteger(), EVariantTypeCastError);
    EXPECT_THROW(Variant::Null().AsString(), EVariantTypeCastError);
    EXPECT_THROW(Variant("abc").AsInteger(), EVariantTypeCastError);
    // Two to the power of 40 does not fit 32 bits, so the conversion raises rather than cutting
    // off the upper bits.
    EXPECT_THROW(Variant(qint64(1) << 40).AsInteger(), EVariantTypeCastError);
    EXPECT_THROW(Variant(1).AsArray(), EVariantTypeCastError);
    // Asking a number for an object is the exception: it answers a null pointer and does not
    // raise.
    EXPECT_EQ(Variant(1).AsObject(), nullptr);
}

TEST(Variant, HoldsObjectsWithoutOwningThem)
{
    // A stack object: a Variant that tried to free what it holds would fail here.
    TObject object;
    const Variant v(&object);
    EXPECT_TRUE(v.IsObject());
    EXPECT_EQ(v.AsObject(), &object);
    EXPECT_EQ(v, Variant(&object));
}

namespace {

// Adds nothing to its base. It exists so that a pointer needing a derived-to-base conversion can
// be tried below.
class TDerivedObject : public TObject
{
};

// Each of these once compiled through the pointer-to-bool conversion and stored Boolean true.
static_assert(!std::is_constructible_v<Variant, const TObject *>);
// The const derived pointer is checked on its own because it could reach a constructor by another
// conversion than the const base pointer.
static_assert(!std::is_constructible_v<Variant, const TDerivedObject *>);
static_assert(!std::is_constructible_v<Variant, QString *>);
static_assert(!std::is_constructible_v<Variant, const QString *>);
static_assert(!std::is_constructible_v<Variant, int *>);
static_assert(!std::is_constructible_v<Variant, void *>);
static_assert(!std::is_constructible_v<Variant, void (*)()>);
// Tests implicit conversion, as when an argument is passed to a Variant parameter; the lines above
// test direct construction.
static_assert(!std::is_convertible_v<QString *, Variant>);
// What stays: object pointers, derived ones included, and C text.
static_assert(std::is_constructible_v<Variant, TObject *>);
// Must work implicitly, so that a derived object's pointer can be passed where a Variant is
// expected without a cast.
static_assert(std::is_convertible_v<TDerivedObject *, Variant>);
static_assert(std::is_convertible_v<const char *, Variant>);
// A writable char pointer has its own check, since it needs a const conversion that must not lose
// to the one to bool.
static_assert(std::is_convertible_v<char *, Variant>);
static_assert(std::is_convertible_v<bool, Variant>);

} // namespace

TEST(Variant, PointersThatStayAllowedKeepTheirMeaning)
{
    TDerivedObject derived;
    const Variant object(&derived);
    // The type is checked before the pointer, because a pointer taken as a Boolean would still
    // have built a Variant.
    EXPECT_EQ(object.VarType(), TVarType::Object);
    EXPECT_EQ(object.AsObject(), &derived);
    // A writable array, so the first Variant below is built from char * and the one after it,
    // through the cast, from const char *.
    char text[] = "tekst";
    EXPECT_EQ(Variant(text).VarType(), TVarType::String);
    EXPECT_EQ(Variant(static_cast<const char *>(text)), Variant(QStringLiteral("tekst")));
}
