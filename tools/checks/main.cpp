// source-check: the tree's own rules that the compiler does not check.
//   source-check includes ROOT RULES            the include graph follows the concern order of RULES
//   source-check state ROOT RULES ALLOW-LIST    no mutable state in the concerns of RULES outside
//                                               the ALLOW-LIST
//   source-check changes ROOT ALLOW-LIST        the server never asks "SELECT changes()" outside
//                                               the files of ALLOW-LIST
#include "tools/checks/IncludeGraph.h"
#include "tools/checks/MutableState.h"
#include "tools/checks/SourceTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QStringList>

#include <cstdio>

namespace {

// Returns the exit status for wrong arguments, so a caller can end with "return usage()".
int usage()
{
    std::fputs("usage: source-check includes ROOT RULES\n"
               "       source-check state ROOT RULES ALLOW-LIST\n"
               "       source-check changes ROOT ALLOW-LIST\n",
               stderr);
    return 2;
}

// The text goes in as an argument of "%s", never as the format itself, so a "%" in a path or
// message is printed as it stands.
void print(FILE *stream, const QString &text)
{
    std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
}

// Prints the parser's message here, so a caller that gets nothing only has to return 2. A rules
// file that cannot be read reaches the parser as empty text.
std::optional<checks::ConcernRules> readRules(const QString &rulesFile)
{
    QString error;
    std::optional<checks::ConcernRules> rules = checks::ConcernRules::parse(checks::readText(rulesFile), &error);
    if (!rules)
        print(stderr, QStringLiteral("%1: %2").arg(rulesFile, error));
    return rules;
}

// Exit status 2 means the rules could not be parsed, 1 that at least one include breaks the order,
// 0 that none does. Warnings are printed but leave the status alone.
int checkIncludeGraph(const QString &root, const QString &rulesFile)
{
    const std::optional<checks::ConcernRules> rules = readRules(rulesFile);
    if (!rules)
        return 2;
    const checks::IncludeReport report = checks::checkTree(*rules, root);
    for (const QString &warning : report.warnings)
        print(stderr, QStringLiteral("warning: ") + warning);
    for (const QString &line : report.errors)
        print(stderr, line);
    if (!report.errors.isEmpty()) {
        print(stderr,
              QStringLiteral("%1 include(s) against the concern order of %2").arg(report.errors.size()).arg(rulesFile));
        return 1;
    }
    print(stdout, QStringLiteral("%1 includes between concerns, all in order").arg(report.edgeCount));
    return 0;
}

// Gathers the variables of every checked file before judging them in one call: an allow-list entry
// that matches nothing can only be told once all files have been read. The statuses are those of
// checkIncludeGraph.
int checkMutableState(const QString &root, const QString &rulesFile, const QString &allowListFile)
{
    const std::optional<checks::ConcernRules> rules = readRules(rulesFile);
    if (!rules)
        return 2;
    std::vector<checks::MutableState> found;
    for (const QString &file : checks::sourceFiles(root, rules->checkedFolders())) {
        const std::vector<checks::MutableState> inFile =
            checks::findMutableState(file, checks::readText(QDir(root).filePath(file)));
        found.insert(found.end(), inFile.begin(), inFile.end());
    }
    // An allow-list that cannot be read arrives here as empty text, without a message of its own.
    const checks::StateReport report =
        checks::checkState(checks::StateAllowList::parse(checks::readText(allowListFile)), found);
    for (const QString &warning : report.warnings)
        print(stderr, QStringLiteral("warning: ") + warning);
    for (const QString &line : report.errors)
        print(stderr, line);
    if (!report.errors.isEmpty()) {
        print(stderr, QStringLiteral("%1 mutable variable(s) outside %2: keep process-wide state in the homes the "
                                     "allow-list names, or make it a TSeam")
                          .arg(report.errors.size())
                          .arg(allowListFile));
        return 1;
    }
    print(stdout, QStringLiteral("%1 mutable variables, all in the allow-list").arg(report.allowedCount));
    return 0;
}

// "SELECT changes()" in a statement of its own may run on a read connection of a file database,
// which has changed nothing: the count comes from Database::change, which runs the change itself.
int checkChangesQueries(const QString &root, const QString &allowListFile)
{
    QStringList allowed;
    for (const QString &line : checks::readText(allowListFile).split(QLatin1Char('\n'))) {
        // Keeps what stands before the first "#": "server/a.cpp # reason" gives "server/a.cpp",
        // and a line that is all comment gives nothing. The entry is later compared whole with a
        // path from sourceFiles, so it must be written relative to ROOT with "/" separators.
        const QString entry = line.section(QLatin1Char('#'), 0, 0).trimmed();
        if (!entry.isEmpty())
            allowed.append(entry);
    }
    // Letter case is ignored, and total_changes and spaces before the bracket are accepted, so
    // "select  total_changes (" is found just as "SELECT changes()" is.
    const QRegularExpression asked(QStringLiteral("SELECT\\s+(total_)?changes\\s*\\("),
                                   QRegularExpression::CaseInsensitiveOption);
    int found = 0;
    for (const QString &file : checks::sourceFiles(root, {QStringLiteral("server")})) {
        if (allowed.contains(file))
            continue;
        const QStringList lines = checks::readText(QDir(root).filePath(file)).split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // Counts lines, not occurrences: two matches on one line give one message. The index
            // starts at 0, hence the i + 1 in the message.
            if (lines[i].contains(asked)) {
                print(stderr, QStringLiteral("%1:%2: asks changes() in a query of its own; use Database::change")
                                  .arg(file)
                                  .arg(i + 1));
                ++found;
            }
        }
    }
    if (found > 0)
        return 1;
    print(stdout, QStringLiteral("no server code asks changes() in a query of its own"));
    return 0;
}

} // namespace

// With the program name dropped, args[0] is the command, and each size test comes before the
// indexing it protects. ROOT is made absolute, while the rules and allow-list paths are used as
// given and so are relative to the working directory, not to ROOT. A known command with the wrong
// number of arguments falls through to the usage.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() == 3 && args[0] == QLatin1String("includes"))
        return checkIncludeGraph(QDir(args[1]).absolutePath(), args[2]);
    if (args.size() == 4 && args[0] == QLatin1String("state"))
        return checkMutableState(QDir(args[1]).absolutePath(), args[2], args[3]);
    if (args.size() == 3 && args[0] == QLatin1String("changes"))
        return checkChangesQueries(QDir(args[1]).absolutePath(), args[2]);
    return usage();
}
