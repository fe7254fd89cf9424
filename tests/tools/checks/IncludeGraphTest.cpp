/*
 * Tries the parser of the concern rules and the include checker on small made-up input. A short
 * rule text is parsed, a few files holding nothing but include lines are written to a temporary
 * folder, and checkTree reads that folder and returns errors, warnings and a count of edges. The
 * tests compare these with the wording expected, so a changed message breaks them too. Refused
 * rule texts are tried on the parser alone, without a tree.
 */
#include "tools/checks/IncludeGraph.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Layers go from the lowest up. The two names on one layer line are siblings: either may include
// the other, but not both at once. The concern "apart" may include only what follows its colon,
// "tests" may include anything but be included by no other concern, and "allow" exempts a single
// pair of file and target.
const char *const Rules = R"(
# bottom first
layer base
layer low/a low/b
layer high
apart apart: base
free tests
allow base/Old.cpp high/New.h
)";

// A small tree: every file named in aFiles, with the includes given.
class TTree
{
public:
    explicit TTree(const QList<std::pair<QString, QStringList>> &aFiles)
    {
        for (const auto &[file, includes] : aFiles) {
            const QString path = FDir.filePath(file);
            QDir().mkpath(QFileInfo(path).path());
            QFile out(path);
            EXPECT_TRUE(out.open(QIODevice::WriteOnly));
            for (const QString &include : includes)
                out.write(QStringLiteral("#include \"%1\"\n").arg(include).toUtf8());
        }
    }
    QString Root() const { return FDir.path(); }

private:
    // Deletes the folder when the tree goes out of scope, so a TTree has to live until checkTree
    // has returned.
    QTemporaryDir FDir;
};

checks::ConcernRules ParsedRules()
{
    QString error;
    const std::optional<checks::ConcernRules> rules = checks::ConcernRules::parse(QString::fromLatin1(Rules), &error);
    EXPECT_TRUE(rules) << error.toStdString();
    return *rules;
}

QString Joined(const QStringList &aLines)
{
    return aLines.join(QLatin1Char('\n'));
}

} // namespace

TEST(IncludeGraph, IncludesFollowTheLayersAndTheirExceptions)
{
    struct TCase
    {
        const char *Name;
        // Targets are listed with an empty include list so that they exist in the tree. QString
        // and gtest/gtest.h are left out on purpose and raise no error, whereas other/O.h exists
        // and is refused for having no concern.
        QList<std::pair<QString, QStringList>> Files;
        const char *Error; // a part of the one error expected; nullptr: none
    };
    // In the sibling cycle no file includes itself in a circle: A.cpp takes B.h and B.cpp takes
    // A.h, and only the concerns low/a and low/b close the loop. "../high/H.h" is resolved from
    // base/ to high/H.h and then judged as an include from base up to high.
    const QList<TCase> cases = {
        {"down the layers",
         {{"high/H.cpp", {"low/a/A.h", "base/B.h"}}, {"low/a/A.h", {"base/B.h"}}, {"base/B.h", {}}},
         nullptr},
        {"up a layer", {{"low/a/A.cpp", {"high/H.h"}}, {"high/H.h", {}}}, "low/a sits below high: a backward edge"},
        {"up two layers", {{"base/B.cpp", {"high/H.h"}}, {"high/H.h", {}}}, "base/B.cpp:1"},
        {"one way between siblings", {{"low/a/A.cpp", {"low/b/B.h"}}, {"low/b/B.h", {}}}, nullptr},
        {"siblings in a cycle",
         {{"low/a/A.cpp", {"low/b/B.h"}}, {"low/b/B.h", {}}, {"low/b/B.cpp", {"low/a/A.h"}}, {"low/a/A.h", {}}},
         "the concerns low/a, low/b include one another in a cycle"},
        {"apart includes what it names", {{"apart/S.cpp", {"base/B.h"}}, {"base/B.h", {}}}, nullptr},
        {"apart includes a layer it does not name",
         {{"apart/S.cpp", {"low/a/A.h"}}, {"low/a/A.h", {}}},
         "apart includes only base"},
        {"a layer includes the concern apart", {{"high/H.cpp", {"apart/S.h"}}, {"apart/S.h", {}}}, "stands apart"},
        {"tests include anything",
         {{"tests/T.cpp", {"high/H.h", "apart/S.h"}}, {"high/H.h", {}}, {"apart/S.h", {}}},
         nullptr},
        {"nothing includes tests",
         {{"high/H.cpp", {"tests/Fixture.h"}}, {"tests/Fixture.h", {}}},
         "high may not include tests"},
        {"an allowed exception", {{"base/Old.cpp", {"high/New.h"}}, {"high/New.h", {}}}, nullptr},
        {"a folder outside the rules", {{"base/B.cpp", {"other/O.h"}}, {"other/O.h", {}}}, "belongs to no concern"},
        {"next to the including file", {{"base/B.cpp", {"../high/H.h"}}, {"high/H.h", {}}}, "a backward edge"},
        {"outside the tree", {{"base/B.cpp", {"QString", "gtest/gtest.h"}}}, nullptr},
    };
    const checks::ConcernRules rules = ParsedRules();
    for (const TCase &c : cases) {
        const TTree tree(c.Files);
        const checks::IncludeReport report = checks::checkTree(rules, tree.Root());
        if (!c.Error) {
            EXPECT_TRUE(report.errors.isEmpty()) << c.Name << ": " << Joined(report.errors).toStdString();
        } else {
            // Has to be an ASSERT, since first() needs a non-empty list; a wrong count ends the
            // test and the remaining cases do not run.
            ASSERT_EQ(report.errors.size(), 1) << c.Name << ": " << Joined(report.errors).toStdString();
            EXPECT_TRUE(report.errors.first().contains(QLatin1String(c.Error)))
                << c.Name << ": " << report.errors.first().toStdString();
        }
    }
}

// The tree has no base/Old.cpp, so the allow rule matches nothing. The one include, from
// high/H.cpp to base/B.h, is the single edge counted.
TEST(IncludeGraph, AnExceptionNoLongerUsedIsAWarningOnly)
{
    const TTree tree({{"high/H.cpp", {"base/B.h"}}, {"base/B.h", {}}});
    const checks::IncludeReport report = checks::checkTree(ParsedRules(), tree.Root());
    EXPECT_TRUE(report.errors.isEmpty());
    EXPECT_EQ(report.warnings, QStringList({"\"allow base/Old.cpp high/New.h\" is no longer needed"}));
    EXPECT_EQ(report.edgeCount, 1);
}

TEST(IncludeGraph, MalformedRulesAreRefused)
{
    const QList<std::pair<const char *, const char *>> cases = {
        {"layer", "line 1: \"layer\" names nothing"},
        {"level base", "line 1: unknown rule \"level\""},
        {"layer base\nlayer base", "line 2: \"base\" named twice"},
        {"apart server base", "line 1: \"apart\" wants PREFIX: PREFIX..."},
        {"allow a.cpp", "line 1: \"allow\" wants FILE TARGET"},
        {"layer base\napart server: core", "\"server\" may include \"core\", which is no concern"},
    };
    for (const auto &[text, expected] : cases) {
        // Fresh for each case, so a message left by an earlier text cannot satisfy the check.
        QString error;
        EXPECT_FALSE(checks::ConcernRules::parse(QString::fromLatin1(text), &error)) << text;
        EXPECT_TRUE(error.contains(QLatin1String(expected))) << text << ": " << error.toStdString();
    }
}
