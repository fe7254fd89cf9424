#pragma once

#include "tools/checks/SourceTree.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace checks {

// The order of the tree's concerns (folders by what they are about), read from a rules file:
//   layer PREFIX...          one level, above the previous layer line; a concern includes its own
//                            files and those of lower levels; concerns of one level may include
//                            one another, but never in a cycle
//   apart PREFIX: PREFIX...  a concern of its own that includes only the concerns named
//   free PREFIX...           folders that may include anything and that nothing may include
//   allow FILE TARGET        one include that may break the order for the time being
// "#" starts a comment. A file belongs to the concern of the longest prefix of its path.
class ConcernRules
{
public:
    struct Concern
    {
        QString prefix;
        int level = -1; // layers only
        bool apart = false;
        QStringList only; // apart: the concerns it may include
        bool free = false;
    };

    // Nothing and an explanation in *error for a malformed text.
    static std::optional<ConcernRules> parse(const QString &text, QString *error);

    // nullptr for a path outside every concern.
    const Concern *concernOf(const QString &path) const;
    // The folders to read: every concern except the free ones.
    QStringList checkedFolders() const;
    bool allowed(const QString &file, const QString &target) const;
    const std::vector<std::pair<QString, QString>> &exceptions() const { return allowedIncludes; }

private:
    std::vector<Concern> concerns;
    std::vector<std::pair<QString, QString>> allowedIncludes;
};

struct IncludeReport
{
    QStringList errors;   // each makes the check fail
    QStringList warnings; // exceptions no longer needed
    int edgeCount = 0;    // includes between different concerns
};

// Every include that runs against the order, every cycle between concerns.
IncludeReport checkIncludes(const ConcernRules &rules, const std::vector<Include> &includes);

// Reads the tree below root and checks it.
IncludeReport checkTree(const ConcernRules &rules, const QString &root);

} // namespace checks
