/*
 * Checks TRegistry, which keeps registry keys and values in hive files below two folders, one for
 * each root key used here. A test picks a root with SetRootKey or keeps the initial one, opens a
 * key, and then reads or writes values in that open key. Separate TRegistry objects over the same
 * roots see each other's writes through the files, which is how the tests prove that something was
 * stored. The error cases show which calls answer false and which raise ERegistryException.
 */
#include "platform/registry/Registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class RegistryTest : public ::testing::Test
{
protected:
    // These are paths, not existing folders: creating them is left to the first write.
    TRegistryRoots Roots() const { return {FDir.filePath("user"), FDir.filePath("machine")}; }
    // Gives the path of the hive file itself, so a test can check whether it exists or fill it
    // with its own bytes.
    QString HiveFile(const char *aRoot) const { return TRegistryRoots::HiveFileName(FDir.filePath(aRoot)); }
    QTemporaryDir FDir;
};

const QString PrefKey = QStringLiteral("Software\\Corvanti\\Tessaria\\Preferences");

} // namespace

TEST_F(RegistryTest, TypedValuesRoundTripAndKeepTheirTypes)
{
    {
        TRegistry reg(Roots());
        ASSERT_TRUE(reg.OpenKey(PrefKey, true));
        reg.WriteString("Text", QStringLiteral("zażółć \"quoted\"\r\nline"));
        reg.WriteInteger("Int", -42);
        reg.WriteBool("Flag", true);
        // 0.1 has no exact binary form and is compared without tolerance below, so it must be
        // stored with enough digits to give back the same double.
        reg.WriteFloat("Float", 0.1);
        reg.WriteCurrency("Money", Currency::FromRaw(-1234567890123));
        reg.WriteDateTime("When", TDateTime(45322.75));
    }
    // The writer is gone by now, so what this second object reads can come only from the file.
    TRegistry reg(Roots());
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\software\\CORVANTI\\tessaria\\preferences\\")); // case and slashes
    EXPECT_EQ(reg.ReadString("TEXT"), QStringLiteral("zażółć \"quoted\"\r\nline"));
    EXPECT_EQ(reg.ReadInteger("int"), -42);
    EXPECT_TRUE(reg.ReadBool("Flag"));
    EXPECT_EQ(reg.ReadFloat("Float"), 0.1);
    EXPECT_EQ(reg.ReadCurrency("Money"), Currency::FromRaw(-1234567890123));
    EXPECT_EQ(reg.ReadDateTime("When"), TDateTime(45322.75));
    // A missing string reads as an empty one, while a missing integer raises, as the table below
    // expects.
    EXPECT_EQ(reg.ReadString("Missing"), QString());

    struct Mismatch
    {
        const char *Name;
        std::function<void()> Read;
    };
    // The stored type has to match the one asked for. Even an integer is not widened to a float.
    const std::vector<Mismatch> mismatches = {
        {"string as integer", [&] { reg.ReadInteger("Text"); }},
        {"integer as string", [&] { reg.ReadString("Int"); }},
        {"integer as float", [&] { reg.ReadFloat("Int"); }},
        {"missing integer", [&] { reg.ReadInteger("Missing"); }},
    };
    for (const Mismatch &m : mismatches)
        EXPECT_THROW(m.Read(), ERegistryException) << m.Name;
}

TEST_F(RegistryTest, HivesAreSeparateFilesAndMissingKeysAreNotCreatedByReading)
{
    TRegistry reg(Roots());
    reg.SetRootKey(TRegistryRootKey::HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(PrefKey, true));
    reg.WriteString("Where", "machine");
    reg.SetRootKey(TRegistryRootKey::HKEY_CURRENT_USER);
    EXPECT_FALSE(reg.KeyExists(PrefKey));
    EXPECT_FALSE(reg.OpenKeyReadOnly(PrefKey));
    EXPECT_FALSE(reg.OpenKey(PrefKey, false));
    // Looking for a key, and opening it without the create flag, must leave no file behind for the
    // user root.
    EXPECT_FALSE(QFile::exists(HiveFile("user")));
    EXPECT_TRUE(QFile::exists(HiveFile("machine")));
}

TEST_F(RegistryTest, KeysNestAndDeleteWithEverythingBelow)
{
    TRegistry reg(Roots());
    // Creates every missing level of the path at once.
    ASSERT_TRUE(reg.OpenKey(PrefKey + "\\LastLoggedUsers", true));
    reg.WriteString("User0", "jan");
    ASSERT_TRUE(reg.OpenKey("\\" + PrefKey, true)); // absolute: a key is open
    reg.WriteString("Top", "1");
    ASSERT_TRUE(reg.OpenKey("Sub", true)); // relative to the open key
    EXPECT_EQ(reg.CurrentPath(), PrefKey + "\\Sub");
    ASSERT_FALSE(reg.OpenKeyReadOnly(PrefKey)); // relative to the open key: no such key
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\" + PrefKey));
    QStringList subKeys = reg.GetKeyNames();
    // Sorted so that the test does not depend on the order in which GetKeyNames returns the names.
    subKeys.sort();
    EXPECT_EQ(subKeys, QStringList({"LastLoggedUsers", "Sub"}));
    EXPECT_TRUE(reg.KeyExists("\\Software\\Corvanti")); // a key that exists only through its sub-keys

    // The upper-case path shows that deletion ignores case as well. It goes by the absolute path
    // and works although the open key was opened read-only.
    EXPECT_TRUE(reg.DeleteKey("\\" + PrefKey.toUpper()));
    EXPECT_FALSE(reg.KeyExists("\\" + PrefKey + "\\LastLoggedUsers"));
    EXPECT_FALSE(reg.KeyExists("\\" + PrefKey));
}

TEST_F(RegistryTest, TwoWritersOfOneHiveKeepEachOthersValues)
{
    TRegistry first(Roots());
    TRegistry second(Roots());
    // Both objects open their keys before either writes. If one saved the hive as it stood when it
    // was opened, its write would wipe out the other's value.
    ASSERT_TRUE(first.OpenKey("Software\\A", true));
    ASSERT_TRUE(second.OpenKey("Software\\B", true));
    first.WriteString("v", "a");
    second.WriteString("v", "b");
    first.WriteString("w", "a2");
    TRegistry reader(Roots());
    ASSERT_TRUE(reader.OpenKeyReadOnly("Software\\A"));
    EXPECT_EQ(reader.ReadString("w"), "a2");
    reader.CloseKey();
    ASSERT_TRUE(reader.OpenKeyReadOnly("Software\\B"));
    EXPECT_EQ(reader.ReadString("v"), "b");
}

TEST_F(RegistryTest, AHiveThatCannotBeWrittenRefusesWithoutRaisingOnOpen)
{
    // A file where the hive's folder should be: no folder can be made there, whoever runs the test.
    QFile blocker(FDir.filePath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TRegistry reg({FDir.filePath("user"), FDir.filePath("blocked/machine")});
    reg.SetRootKey(TRegistryRootKey::HKEY_LOCAL_MACHINE);
    // Failing to create the hive makes OpenKey return false; the exception comes with the first
    // write, since no key is open.
    EXPECT_FALSE(reg.OpenKey(PrefKey, true));
    EXPECT_FALSE(reg.KeyExists(PrefKey));
    EXPECT_THROW(reg.WriteString("x", "y"), ERegistryException); // nothing open for writing

    // A hive file that cannot be parsed is neither read nor overwritten.
    QDir().mkpath(FDir.filePath("user"));
    QFile broken(HiveFile("user"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("{ not json");
    broken.close();
    reg.SetRootKey(TRegistryRootKey::HKEY_CURRENT_USER);
    EXPECT_FALSE(reg.OpenKeyReadOnly(PrefKey));
    // The create flag is the risky case: treating the unreadable file as empty would replace it on
    // saving, so opening has to fail.
    EXPECT_FALSE(reg.OpenKey(PrefKey, true));
    ASSERT_TRUE(broken.open(QIODevice::ReadOnly));
    EXPECT_EQ(broken.readAll(), QByteArray("{ not json"));
}
