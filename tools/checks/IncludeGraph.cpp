/*
 * Checks the include lines of a source tree against a text of layering rules. ConcernRules::parse
 * turns the text into concerns, which are path prefixes with a level or a special standing, and
 * into single allowed includes. checkTree collects the includes of the checked folders and hands
 * them to checkIncludes, which finds the concern at both ends, judges the edge and enters the
 * accepted ones in a graph that is then searched for cycles. Parsing stops at the first bad line,
 * whereas checking gathers its errors and warnings in one report.
 */
#include "tools/checks/IncludeGraph.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <functional>

namespace checks {

namespace {

QStringList words(const QString &line)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return line.split(blanks, Qt::SkipEmptyParts);
}

// The added slash keeps "core" from claiming "corelib/a.h"; the equality lets a prefix name a
// single file.
bool underPrefix(const QString &path, const QString &prefix)
{
    return path == prefix || path.startsWith(prefix + QLatin1Char('/'));
}

QString edgeText(const Include &include)
{
    return QStringLiteral("%1:%2 includes \"%3\"").arg(include.file).arg(include.line).arg(include.target);
}

// The concern cycles of a graph: its strongly connected components with more than one member.
QList<QStringList> cycles(const QMap<QString, QSet<QString>> &graph)
{
    QMap<QString, int> index;
    QMap<QString, int> low;
    QStringList stack;
    QSet<QString> onStack;
    QList<QStringList> found;
    int next = 0;
    // Tarjan's algorithm: index is the order of visiting, low the smallest index found reachable
    // over nodes still on the stack. For a -> b -> a, a gets 0 and b gets 1; b sees a on the stack
    // and its low falls to 0, so only a has low equal to index and takes both off as one
    // component.
    std::function<void(const QString &)> visit = [&](const QString &node) {
        index[node] = low[node] = next++;
        stack.append(node);
        onStack.insert(node);
        for (const QString &to : graph.value(node)) {
            if (!index.contains(to)) {
                visit(to);
                low[node] = std::min(low[node], low[to]);
            } else if (onStack.contains(to)) {
                low[node] = std::min(low[node], index[to]);
            }
        }
        if (low[node] == index[node]) {
            QStringList component;
            QString member;
            do {
                member = stack.takeLast();
                onStack.remove(member);
                component.prepend(member);
            } while (member != node);
            // A component of one is no cycle here, since checkIncludes enters no edge from a
            // concern to itself.
            if (component.size() > 1)
                found.append(component);
        }
    };
    for (auto it = graph.begin(); it != graph.end(); ++it)
        if (!index.contains(it.key()))
            visit(it.key());
    return found;
}

} // namespace

// Reads one rule a line, with "#" starting a comment. The first bad line ends the parse with
// nullopt and, if error is given, a message with the line number counted from 1.
std::optional<ConcernRules> ConcernRules::parse(const QString &text, QString *error)
{
    ConcernRules rules;
    int level = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    auto fail = [error](int line, const QString &why) {
        if (error)
            *error = QStringLiteral("line %1: %2").arg(line).arg(why);
        return std::nullopt;
    };
    QSet<QString> prefixes;
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList items = words(lines[i].section(QLatin1Char('#'), 0, 0));
        if (items.isEmpty())
            continue;
        const QString &kind = items.first();
        QStringList rest = items.mid(1);
        if (rest.isEmpty())
            return fail(i + 1, QStringLiteral("\"%1\" names nothing").arg(kind));
        std::vector<Concern> added;
        if (kind == QLatin1String("layer")) {
            // Layers are listed from the bottom up, and prefixes on one line share a level: "layer
            // core" followed by "layer shell ui" gives core 0, shell and ui 1.
            for (const QString &prefix : rest)
                added.push_back({prefix, level, false, {}, false});
            ++level;
        } else if (kind == QLatin1String("apart")) {
            // The colon has to touch the prefix: "apart tools: core" gives the prefix "tools" with
            // "core" as its only permitted target, while "tools :" is refused.
            if (!rest.first().endsWith(QLatin1Char(':')))
                return fail(i + 1, QStringLiteral("\"apart\" wants PREFIX: PREFIX..."));
            const QString prefix = rest.takeFirst().chopped(1);
            // The level -1 is a filler: checkIncludes compares levels only when both ends are
            // layers.
            added.push_back({prefix, -1, true, rest, false});
        } else if (kind == QLatin1String("free")) {
            for (const QString &prefix : rest)
                added.push_back({prefix, -1, false, {}, true});
        } else if (kind == QLatin1String("allow")) {
            if (rest.size() != 2)
                return fail(i + 1, QStringLiteral("\"allow\" wants FILE TARGET"));
            // Kept as a pair of exact paths; no prefix matching applies to it.
            rules.allowedIncludes.emplace_back(rest[0], rest[1]);
        } else {
            return fail(i + 1, QStringLiteral("unknown rule \"%1\"").arg(kind));
        }
        for (Concern &concern : added) {
            if (prefixes.contains(concern.prefix))
                return fail(i + 1, QStringLiteral("\"%1\" named twice").arg(concern.prefix));
            // Has to come before the move, which takes the prefix out of concern.
            prefixes.insert(concern.prefix);
            rules.concerns.push_back(std::move(concern));
        }
    }
    for (const Concern &concern : rules.concerns)
        for (const QString &other : concern.only)
            if (!prefixes.contains(other))
                return fail(
                    0, QStringLiteral("\"%1\" may include \"%2\", which is no concern").arg(concern.prefix, other));
    return rules;
}

// The longest matching prefix wins: with "shell" and "shell/update" both named, "shell/update/a.h"
// belongs to the latter. The pointer leads into concerns, so it holds only while that list is
// unchanged; it is null when nothing matches.
const ConcernRules::Concern *ConcernRules::concernOf(const QString &path) const
{
    const Concern *best = nullptr;
    for (const Concern &concern : concerns)
        if (underPrefix(path, concern.prefix) && (!best || concern.prefix.size() > best->prefix.size()))
            best = &concern;
    return best;
}

// Free concerns are left out because checkIncludes does not judge what their files include.
QStringList ConcernRules::checkedFolders() const
{
    QStringList folders;
    for (const Concern &concern : concerns)
        if (!concern.free)
            folders.append(concern.prefix);
    return folders;
}

bool ConcernRules::allowed(const QString &file, const QString &target) const
{
    for (const auto &[from, to] : allowedIncludes)
        if (from == file && to == target)
            return true;
    return false;
}

IncludeReport checkIncludes(const ConcernRules &rules, const std::vector<Include> &includes)
{
    IncludeReport report;
    QMap<QString, QSet<QString>> graph;
    QMap<QPair<QString, QString>, Include> example;
    QSet<QPair<QString, QString>> usedExceptions;
    for (const Include &include : includes) {
        const ConcernRules::Concern *from = rules.concernOf(include.file);
        const ConcernRules::Concern *to = rules.concernOf(include.target);
        if (!from || !to) {
            report.errors.append(QStringLiteral("%1: \"%2\" belongs to no concern; add its folder to the rules")
                                     .arg(edgeText(include), from ? include.target : include.file));
            continue;
        }
        // Comparing pointers is enough, as both come from the same list. Such includes are not
        // counted as edges, so an "allow" for one of them is reported as unneeded.
        if (from == to || from->free)
            continue;
        ++report.edgeCount;
        // Asked before the rules, so an allowed include counts as used even if no rule forbids it.
        // It also stays out of the graph and cannot be part of a reported cycle.
        if (rules.allowed(include.file, include.target)) {
            usedExceptions.insert({include.file, include.target});
            continue;
        }
        QString wrong;
        // The order of these cases matters: a free target is refused even to an "apart" concern
        // that lists it, and the level test is reached only by two layers. There core at 0
        // including shell at 1 is an error, while equal levels pass.
        if (to->free)
            wrong = QStringLiteral("%1 may not include %2").arg(from->prefix, to->prefix);
        else if (from->apart && !from->only.contains(to->prefix))
            wrong = QStringLiteral("%1 includes only %2").arg(from->prefix, from->only.join(QStringLiteral(", ")));
        else if (!from->apart && to->apart)
            wrong = QStringLiteral("%1 may not include %2, which stands apart").arg(from->prefix, to->prefix);
        else if (!from->apart && to->level > from->level)
            wrong = QStringLiteral("%1 sits below %2: a backward edge").arg(from->prefix, to->prefix);
        if (!wrong.isEmpty()) {
            report.errors.append(QStringLiteral("%1: %2").arg(edgeText(include), wrong));
            continue;
        }
        // Only accepted edges get here, so with parsed rules a cycle can arise only among layers
        // of one level or among "apart" concerns.
        graph[from->prefix].insert(to->prefix);
        // A later include between the same two concerns replaces the earlier one as the example
        // shown.
        example.insert({from->prefix, to->prefix}, include);
    }
    for (const QStringList &cycle : cycles(graph)) {
        QStringList edges;
        // Lists each edge between members of the component, which may be more than one closed
        // path.
        for (const QString &a : cycle)
            for (const QString &b : cycle)
                if (graph.value(a).contains(b))
                    edges.append(QStringLiteral("    ") + edgeText(example.value({a, b})));
        report.errors.append(QStringLiteral("the concerns %1 include one another in a cycle:\n%2")
                                 .arg(cycle.join(QStringLiteral(", ")), edges.join(QLatin1Char('\n'))));
    }
    for (const auto &[file, target] : rules.exceptions())
        if (!usedExceptions.contains({file, target}))
            report.warnings.append(QStringLiteral("\"allow %1 %2\" is no longer needed").arg(file, target));
    return report;
}

IncludeReport checkTree(const ConcernRules &rules, const QString &root)
{
    std::vector<Include> includes;
    for (const QString &file : sourceFiles(root, rules.checkedFolders())) {
        std::vector<Include> found = treeIncludes(root, file);
        // Everything is collected before judging, because cycles and unused exceptions show only
        // over the whole tree.
        includes.insert(includes.end(), found.begin(), found.end());
    }
    return checkIncludes(rules, includes);
}

} // namespace checks
