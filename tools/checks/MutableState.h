#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace checks {

// State that outlives every call: a variable at namespace scope, a static data member or a static
// (or thread_local) variable of a function, that is not constant. Found by reading the source
// with a small tokenizer, not a compiler: it knows declarations, initialisers, class, function
// and namespace bodies, macros written in capitals and the usual function-declaration forms.
struct MutableState
{
    enum class Kind
    {
        NamespaceScope, // also thread_local at namespace scope
        StaticMember,
        FunctionStatic, // also thread_local in a function
    };
    QString file;
    int line = 0;
    Kind kind = Kind::NamespaceScope;
    QString name; // as declared: "Count", "TFoo::Count"
    QString type; // without storage specifiers: "int", "TSeam<const TClock*>"
};

QString kindText(MutableState::Kind kind);

// The mutable state declared in one file's text.
std::vector<MutableState> findMutableState(const QString &file, const QString &text);

// The allow-list, "#" starting a comment:
//   type TYPE          variables of that type (or template) anywhere
//   FILE NAME...       these variables of that file
struct StateAllowList
{
    QStringList types;
    std::vector<std::pair<QString, QString>> entries;
    static StateAllowList parse(const QString &text);
    bool allowsType(const MutableState &state) const;
    bool allows(const MutableState &state) const;
};

struct StateReport
{
    QStringList errors;   // state outside the allow-list
    QStringList warnings; // allow-list entries that match nothing
    int allowedCount = 0;
};

StateReport checkState(const StateAllowList &allowList, const std::vector<MutableState> &found);

} // namespace checks
