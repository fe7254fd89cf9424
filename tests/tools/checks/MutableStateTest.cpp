/*
 * Checks two things: which variables findMutableState reports in a piece of C++ source text, and
 * how checkState sorts such findings against an allow-list. The first test sends short snippets
 * through Found and compares the outcome with a table row. The second leaves the scanner out and
 * hands ready-made findings to checkState, so a fault in one half does not hide behind the other.
 */
#include "tools/checks/MutableState.h"

#include <gtest/gtest.h>

namespace {

using Kind = checks::MutableState::Kind;

// The parts of a finding that the table compares. The file and line that a MutableState also
// carries are dropped here.
struct TFound
{
    QString Name;
    Kind StateKind;
    QString Type;
};

// Scans aText, read as UTF-8, as if it were the whole of a file. The name a.cpp is a filler, since
// no table row looks at it.
std::vector<TFound> Found(const char *aText)
{
    std::vector<TFound> found;
    for (const checks::MutableState &state :
         checks::findMutableState(QStringLiteral("a.cpp"), QString::fromUtf8(aText)))
        found.push_back({state.name, state.kind, state.type});
    return found;
}

} // namespace

// What decides is whether the variable itself can change. `const char *Name` is found because the
// pointer can be set anew, while `const char *const Name` is not. Declarations that appear only in
// comments, macro bodies, plain strings or raw strings must not be taken for code.
TEST(MutableState, FindsWhatOutlivesEveryCallAndNothingElse)
{
    struct TCase
    {
        const char *Text;
        const char *Name; // nullptr: nothing found
        // These defaults let a row stop after the name. The kind is then still compared, as
        // namespace scope, while a null Type leaves the type unchecked.
        Kind StateKind = Kind::NamespaceScope;
        const char *Type = nullptr;
    };
    // Rows before the blank line must give exactly one finding, rows after it none. Many of the
    // first group hold decoys: in the row for class T the constexpr Max, the plain member and the
    // static function Instance are passed over and only Count remains. A definition outside its
    // class keeps the qualified name, TFoo::Count, while a declaration inside gives the bare name.
    // Types come back without the space after a comma, so `QHash<int, int>` is expected as
    // `QHash<int,int>`.
    const QList<TCase> cases = {
        {"static int counter;", "counter", Kind::NamespaceScope, "int"},
        {"namespace {\nint counter = 0;\n}", "counter"},
        {"namespace a::b { std::mutex Lock; }", "Lock", Kind::NamespaceScope, "std::mutex"},
        {"thread_local TCache Cache;", "Cache"},
        {"std::function<void()> Handler;", "Handler", Kind::NamespaceScope, "std::function<void()>"},
        {"std::vector<std::vector<int>> Table{};", "Table"},
        {"void (*Handler)(int) = nullptr;", "Handler"},
        {"const char *Name = \"x\";", "Name"},
        {"auto Handler = [](int) { return 1; };", "Handler"},
        {"QString Text(QStringLiteral(\"x\"));", "Text"},
        {"int TFoo::Count = 0;", "TFoo::Count"},
        {"IMPLEMENT_PERSISTENT_CLASS(TFoo, TBar, \"Unit\")\nint Counter;", "Counter"},
        {"class T\n{\n    Q_OBJECT\npublic:\n    static int Count;\n    static constexpr int Max = 3;\n    int member "
         "= 0;\n"
         "    static T *Instance();\n};",
         "Count", Kind::StaticMember, "int"},
        {"struct S { static inline std::map<int, int> Known = {}; };", "Known", Kind::StaticMember},
        {"QString Foo(const QString &aName)\n{\n    static QHash<int, int> cache;\n    return {};\n}", "cache",
         Kind::FunctionStatic, "QHash<int,int>"},
        {"void f()\n{\n    if (x) {\n        thread_local int depth = 0;\n    }\n}", "depth", Kind::FunctionStatic},
        {"TFoo::TFoo() : FValue{1}, FOther(2)\n{\n    static int calls;\n}", "calls", Kind::FunctionStatic},
        {"T &T::operator=(const T &o)\n{\n    static int n;\n    return *this;\n}", "n", Kind::FunctionStatic},
        {"TSeam<int> &Seam()\n{\n    static TSeam<int> seam;\n    return seam;\n}", "seam", Kind::FunctionStatic,
         "TSeam<int>"},
        {"void f()\n{\n    static std::function<void()> handler = [](int a) { return a; };\n}", "handler",
         Kind::FunctionStatic},
        {"extern \"C\" {\nint Exported;\n}", "Exported"},
        {"extern \"C\" int Entry(const char *data)\n{\n    TFile file(data);\n    file.Read(data);\n    static int "
         "runs;\n}",
         "runs", Kind::FunctionStatic},

        {"const int Limit = 3;", nullptr},
        {"constexpr int Limit = 3;", nullptr},
        {"inline const QString Name = QStringLiteral(\"x\");", nullptr},
        {"const char *const Name = \"x\";", nullptr},
        {"static const TPropertyAttributes Attributes[] = {{\"a\", 0}, {\"b\", 1}};", nullptr},
        {"int &Counter = Other;", nullptr},
        {"QString Foo();", nullptr},
        {"void Foo(int a = 0);", nullptr},
        {"std::unique_ptr<T> Make(const QString &aName, int aCount);", nullptr},
        {"static void Log(const char *);", nullptr},
        {"int Get() { static const QRegularExpression re(QStringLiteral(\"x\")); return 0; }", nullptr},
        {"int Get() { static constexpr int limit = 3; int local = 0; return local; }", nullptr},
        {"template <class T>\nT Max(T a, T b) { return a > b ? a : b; }", nullptr},
        {"using TCallback = std::function<void()>;\ntypedef int TNumber;\nextern int External;", nullptr},
        {"enum class E { A = 1, B };\nstruct S { int a; };\nclass X;", nullptr},
        {"Q_LOGGING_CATEGORY(lcX, \"a.b\")\nQ_DECLARE_METATYPE(TFoo)", nullptr},
        {"// static int commented;\n/* int x; */\n#define X static int y;\nconst char *const s = \"static int s;\";",
         nullptr},
        {"const char *const Raw = R\"(static int raw; \" )\";", nullptr},
        {"int operator+(const A &, const B &);\nbool operator==(const A &a, const A &b) { return true; }", nullptr},
        {"TEST(Suite, Name)\n{\n    int local = 0;\n}", nullptr},
    };
    for (const TCase &c : cases) {
        const std::vector<TFound> found = Found(c.Text);
        if (!c.Name) {
            // found[0] exists only when the expectation has failed, hence the test for empty
            // inside the message.
            EXPECT_TRUE(found.empty()) << c.Text << "\nfound: " << (found.empty() ? "" : found[0].Name.toStdString());
            continue;
        }
        // The checks below read found[0], so a wrong count has to skip them. An ASSERT would do
        // that too, but it would leave the test at the first bad row and hide the rest.
        if (found.size() != 1) {
            ADD_FAILURE() << c.Text << "\nfound " << found.size();
            continue;
        }
        EXPECT_EQ(found[0].Name, QString::fromUtf8(c.Name)) << c.Text;
        EXPECT_EQ(found[0].StateKind, c.StateKind) << c.Text;
        if (c.Type) {
            EXPECT_EQ(found[0].Type, QString::fromUtf8(c.Type)) << c.Text;
        }
    }
}

// Covers both directions: findings that no entry allows become errors, and entries that match no
// finding become warnings.
TEST(MutableState, TheAllowListNamesTypesAndVariables)
{
    // Text from # to the end of a line is a comment. A line starting with `type` lists type names
    // allowed in any file; another line starts with a file name and lists the variables allowed in
    // that file alone.
    const checks::StateAllowList allowList =
        checks::StateAllowList::parse(QStringLiteral("# comment\n"
                                                     "type TSeam std::mutex   # kinds\n"
                                                     "a.cpp counter other     # two of one file\n"
                                                     "b.cpp gone\n"));
    const std::vector<checks::MutableState> found = {
        {QStringLiteral("a.cpp"), 1, Kind::NamespaceScope, QStringLiteral("counter"), QStringLiteral("int")},
        {QStringLiteral("a.cpp"), 2, Kind::FunctionStatic, QStringLiteral("seam"), QStringLiteral("TSeam<int>")},
        {QStringLiteral("c.cpp"), 3, Kind::NamespaceScope, QStringLiteral("Lock"), QStringLiteral("std::mutex")},
        {QStringLiteral("c.cpp"), 4, Kind::NamespaceScope, QStringLiteral("counter"), QStringLiteral("int")},
        {QStringLiteral("c.cpp"), 5, Kind::NamespaceScope, QStringLiteral("Seams"), QStringLiteral("TSeams")},
    };
    const checks::StateReport report = checks::checkState(allowList, found);
    // The three are counter in a.cpp by its name, seam because TSeam also covers TSeam<int>, and
    // Lock by its type std::mutex.
    EXPECT_EQ(report.allowedCount, 3);
    // The same name counter in c.cpp is not covered by the entry for a.cpp, and TSeams shows that
    // a type must match as a whole name and not as a prefix.
    EXPECT_EQ(report.errors, QStringList({"c.cpp:4: namespace-scope variable \"counter\" of type int",
                                          "c.cpp:5: namespace-scope variable \"Seams\" of type TSeams"}));
    // Names on one line are judged one by one: counter was used, so only other is reported from
    // the a.cpp line.
    EXPECT_EQ(report.warnings, QStringList({"\"a.cpp other\" in the allow-list matches nothing",
                                            "\"b.cpp gone\" in the allow-list matches nothing"}));
}
