// source-check: the tree's own rules that the compiler does not check.
//   source-check includes ROOT RULES   the include graph follows the concern order of RULES
#include "tools/checks/IncludeGraph.h"
#include "tools/checks/SourceTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <cstdio>

namespace {

int usage()
{
    std::fputs("usage: source-check includes ROOT RULES\n", stderr);
    return 2;
}

void print(FILE *stream, const QString &text)
{
    std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
}

int checkIncludeGraph(const QString &root, const QString &rulesFile)
{
    QString error;
    const std::optional<checks::ConcernRules> rules = checks::ConcernRules::parse(checks::readText(rulesFile), &error);
    if (!rules) {
        print(stderr, QStringLiteral("%1: %2").arg(rulesFile, error));
        return 2;
    }
    const checks::IncludeReport report = checks::checkTree(*rules, root);
    for (const QString &warning : report.warnings)
        print(stderr, QStringLiteral("warning: ") + warning);
    for (const QString &line : report.errors)
        print(stderr, line);
    if (!report.errors.isEmpty()) {
        print(stderr, QStringLiteral("%1 include(s) against the concern order of %2").arg(report.errors.size()).arg(rulesFile));
        return 1;
    }
    print(stdout, QStringLiteral("%1 includes between concerns, all in order").arg(report.edgeCount));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() == 3 && args[0] == QLatin1String("includes"))
        return checkIncludeGraph(QDir(args[1]).absolutePath(), args[2]);
    return usage();
}
