/*
 * Finds variables in C++ source text that keep their value between calls and can change, and
 * compares them with an allow-list. There is no real parser: the text becomes a flat token list
 * without comments, directives or literal contents, and findMutableState walks it with a stack of
 * scopes. At a "{" openedScope decides what the brace begins; at a ";" the collected statement
 * goes to declaredState, which judges it by token patterns and by its scope. checkState then turns
 * the findings into errors or a count of allowed ones, and warns about entries that matched
 * nothing.
 */
#include "tools/checks/MutableState.h"

#include <QRegularExpression>
#include <QSet>

#include <optional>

namespace checks {

namespace {

// ---- tokens ----

struct Token
{
    enum Type
    {
        Ident,
        Number,
        // The text is just a quote mark, so a bracket or keyword inside a string cannot be
        // mistaken for code.
        Literal, // string or character
        Punct,
        // Its text is "{}". It keeps the place of the braces in the statement, which goes on after
        // them up to its semicolon.
        BraceInit, // stands for an initialiser in braces that was skipped
    };
    Type type = Punct;
    QString text;
    // Counted from 1; for a literal that runs over several lines, the line it starts on.
    int line = 0;

    bool is(const char *aText) const { return text == QLatin1String(aText); }
};

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The order matters, because readPunct takes the first entry that fits: with "<<" ahead of "<<="
// the longer one would be split. A character not covered here becomes a token of its own.
const QStringList &punctuators()
{
    // Longest first.
    static const QStringList list = {
        QStringLiteral("<<="), QStringLiteral(">>="), QStringLiteral("..."), QStringLiteral("->*"),
        QStringLiteral("::"),  QStringLiteral("->"),  QStringLiteral("=="),  QStringLiteral("!="),
        QStringLiteral("<="),  QStringLiteral(">="),  QStringLiteral("+="),  QStringLiteral("-="),
        QStringLiteral("*="),  QStringLiteral("/="),  QStringLiteral("%="),  QStringLiteral("&="),
        QStringLiteral("|="),  QStringLiteral("^="),  QStringLiteral("&&"),  QStringLiteral("||"),
        QStringLiteral("<<"),  QStringLiteral(">>"),  QStringLiteral("++"),  QStringLiteral("--"),
        QStringLiteral(".*"),
    };
    return list;
}

// Splits a text in one pass. Position and line number move together: whatever steps over a newline
// has to count it, or later findings are reported at the wrong line.
class Tokenizer
{
public:
    explicit Tokenizer(const QString &text) : s(text) {}

    std::vector<Token> run()
    {
        std::vector<Token> tokens;
        // Set until something other than a blank is seen on the line, because "#" begins a
        // directive in that position.
        bool lineStart = true;
        while (i < s.size()) {
            const QChar c = s[i];
            if (c == QLatin1Char('\n')) {
                ++line;
                ++i;
                lineStart = true;
                continue;
            }
            if (c.isSpace()) {
                ++i;
                continue;
            }
            if (lineStart && c == QLatin1Char('#')) {
                skipDirective();
                continue;
            }
            lineStart = false;
            if (startsWith("//")) {
                // The newline is left in place for the main loop, which counts it.
                while (i < s.size() && s[i] != QLatin1Char('\n'))
                    ++i;
            } else if (startsWith("/*")) {
                skipBlockComment();
            } else if (isIdentStart(c)) {
                readIdentOrLiteral(tokens);
            } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < s.size() && s[i + 1].isDigit())) {
                // A leading dot needs a digit behind it to get here: ".5" is a number, while the
                // dot in "a.b" is punctuation.
                readNumber(tokens);
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                const int at = line;
                skipQuoted(c);
                tokens.push_back({Token::Literal, QString(c), at});
            } else {
                readPunct(tokens);
            }
        }
        return tokens;
    }

private:
    bool startsWith(const char *text) const { return QStringView(s).mid(i).startsWith(QLatin1String(text)); }

    // Macro bodies go with their directive, so an unbalanced brace in a #define does not disturb
    // the scopes. A backslash at the end of a line carries the directive on, and a block comment
    // in it may span lines. Stops at the final newline, which run() counts.
    void skipDirective()
    {
        while (i < s.size() && s[i] != QLatin1Char('\n')) {
            if (s[i] == QLatin1Char('\\') && i + 1 < s.size() && s[i + 1] == QLatin1Char('\n')) {
                ++line;
                i += 2;
                continue;
            }
            if (startsWith("/*")) {
                skipBlockComment();
                continue;
            }
            ++i;
        }
    }

    void skipBlockComment()
    {
        i += 2;
        while (i < s.size() && !startsWith("*/")) {
            if (s[i] == QLatin1Char('\n'))
                ++line;
            ++i;
        }
        // With an unclosed comment this moves past the end of the text, so the position has to be
        // tested with "<" and not "!=".
        i += 2;
    }

    void skipQuoted(QChar quote)
    {
        ++i;
        while (i < s.size() && s[i] != quote) {
            // The character after a backslash is stepped over as well, so an escaped quote does
            // not end the literal.
            if (s[i] == QLatin1Char('\\'))
                ++i;
            else if (s[i] == QLatin1Char('\n'))
                ++line;
            ++i;
        }
        ++i;
    }

    // R"delim( ... )delim"
    void skipRaw()
    {
        // The position is on the opening quote, and the delimiter lies between it and the first
        // "(". For R"x(a)x" the text searched for is )x and a quote; backslashes and quotes before
        // that have no meaning.
        const qsizetype open = s.indexOf(QLatin1Char('('), i);
        if (open < 0) {
            i = s.size();
            return;
        }
        const QString close = QLatin1Char(')') + s.mid(i + 1, open - i - 1) + QLatin1Char('"');
        const qsizetype end = s.indexOf(close, open);
        // Without the closing text the literal takes in the rest of the file.
        const qsizetype stop = end < 0 ? s.size() : end + close.size();
        line += QStringView(s).mid(i, stop - i).count(QLatin1Char('\n'));
        i = stop;
    }

    // A word directly before a quote may be the prefix of a literal, so u"a" and LR"(a)" become
    // one Literal token. With another word, the word is an identifier and the quote is left for
    // the next round of run().
    void readIdentOrLiteral(std::vector<Token> &tokens)
    {
        const qsizetype start = i;
        while (i < s.size() && isIdentChar(s[i]))
            ++i;
        const QString word = s.mid(start, i - start);
        const bool quoteFollows = i < s.size() && (s[i] == QLatin1Char('"') || s[i] == QLatin1Char('\''));
        static const QSet<QString> rawPrefixes = {QStringLiteral("R"), QStringLiteral("u8R"), QStringLiteral("uR"),
                                                  QStringLiteral("UR"), QStringLiteral("LR")};
        static const QSet<QString> prefixes = {QStringLiteral("u8"), QStringLiteral("u"), QStringLiteral("U"),
                                               QStringLiteral("L")};
        if (quoteFollows && rawPrefixes.contains(word) && s[i] == QLatin1Char('"')) {
            const int at = line;
            skipRaw();
            tokens.push_back({Token::Literal, QStringLiteral("\""), at});
        } else if (quoteFollows && prefixes.contains(word)) {
            const int at = line;
            skipQuoted(s[i]);
            tokens.push_back({Token::Literal, QStringLiteral("\""), at});
        } else {
            tokens.push_back({Token::Ident, word, line});
        }
    }

    void readNumber(std::vector<Token> &tokens)
    {
        const qsizetype start = i;
        while (i < s.size()) {
            const QChar c = s[i];
            // A sign belongs to the number right after an exponent letter: "1e-5" is one token,
            // "1-5" is three.
            const bool exponentSign = (c == QLatin1Char('+') || c == QLatin1Char('-')) && i > start &&
                                      QStringLiteral("eEpP").contains(s[i - 1]);
            // The apostrophe is accepted as a digit separator; otherwise 1'000 would seem to open
            // a character literal.
            if (!(isIdentChar(c) || c == QLatin1Char('.') || c == QLatin1Char('\'') || exponentSign))
                break;
            ++i;
        }
        tokens.push_back({Token::Number, s.mid(start, i - start), line});
    }

    void readPunct(std::vector<Token> &tokens)
    {
        for (const QString &p : punctuators()) {
            if (QStringView(s).mid(i).startsWith(p)) {
                tokens.push_back({Token::Punct, p, line});
                i += p.size();
                return;
            }
        }
        tokens.push_back({Token::Punct, QString(s[i]), line});
        ++i;
    }

    // A reference, so the text has to outlive the tokenizer. The tokens hold strings of their own
    // and may be kept longer.
    const QString &s;
    qsizetype i = 0;
    int line = 1;
};

// ---- declarations ----

using Tokens = std::vector<Token>;

// At least two characters are required, so a template parameter such as T is not taken for a
// macro.
bool isMacroName(const QString &word)
{
    static const QRegularExpression capitals(QStringLiteral("^[A-Z][A-Z0-9_]+$"));
    return capitals.match(word).hasMatch();
}

// The index after the bracket that closes the one at `open`; tokens.size() when it is not closed.
size_t closing(const Tokens &tokens, size_t open)
{
    // Handles round and square brackets, and counts just the kind it starts with: from a "(", a
    // "]" on the way changes nothing.
    const QString opening = tokens[open].text;
    const QString close = opening == QLatin1String("(") ? QStringLiteral(")") : QStringLiteral("]");
    int depth = 0;
    for (size_t k = open; k < tokens.size(); ++k) {
        if (tokens[k].text == opening)
            ++depth;
        else if (tokens[k].text == close && --depth == 0)
            return k + 1;
    }
    return tokens.size();
}

// findMutableState drops a label made of these words at its colon; withoutLeadingMacros strips
// those that still stand in front of a statement.
const QSet<QString> &accessWords()
{
    static const QSet<QString> words = {
        QStringLiteral("public"), QStringLiteral("private"),   QStringLiteral("protected"), QStringLiteral("signals"),
        QStringLiteral("slots"),  QStringLiteral("Q_SIGNALS"), QStringLiteral("Q_SLOTS")};
    return words;
}

// A statement without the macros in capitals that start it (IMPLEMENT_...(...), Q_OBJECT); the
// names Q_GLOBAL_STATIC declares are collected on the way.
Tokens withoutLeadingMacros(const Tokens &tokens, std::vector<Token> *globalStatics = nullptr)
{
    size_t k = 0;
    // Macros and access words may follow one another, so the loop runs until a word that is
    // neither.
    while (k < tokens.size() && tokens[k].type == Token::Ident) {
        const bool call = k + 1 < tokens.size() && tokens[k + 1].is("(");
        if (isMacroName(tokens[k].text) && call) {
            const size_t end = closing(tokens, k + 1);
            if (globalStatics && tokens[k].text.startsWith(QLatin1String("Q_GLOBAL_STATIC"))) {
                // The name is what follows a comma directly inside the macro's own brackets. In
                // Q_GLOBAL_STATIC(QMap<int, int>, cache) the first comma is at depth 2 and is
                // passed over; the second is at depth 1 and yields cache.
                int depth = 0;
                for (size_t a = k + 1; a < end; ++a) {
                    if (tokens[a].is("(") || tokens[a].is("<"))
                        ++depth;
                    else if (tokens[a].is(")") || tokens[a].is(">"))
                        --depth;
                    else if (depth == 1 && tokens[a].is(",") && a + 1 < end)
                        globalStatics->push_back(tokens[a + 1]);
                }
            }
            k = end;
        } else if (isMacroName(tokens[k].text) && tokens[k].text.startsWith(QLatin1String("Q_"))) {
            // Other words in capitals without brackets stay, since they may be types, as in "DWORD
            // count".
            ++k; // Q_OBJECT, Q_GADGET
        } else if (accessWords().contains(tokens[k].text)) {
            ++k;
            if (k < tokens.size() && tokens[k].is(":"))
                ++k;
        } else {
            break;
        }
    }
    return Tokens(tokens.begin() + static_cast<std::ptrdiff_t>(std::min(k, tokens.size())), tokens.end());
}

// Walks a statement at bracket depth 0 (round, square and template brackets skipped).
struct TopLevel
{
    // An opening bracket at depth 0 is included, but not its contents or its closing partner: "int
    // a[N]" gives the positions of int, a and "[".
    std::vector<size_t> indices;
    std::optional<size_t> firstParen;  // the first "(" at depth 0
    std::optional<size_t> initialiser; // "=" (not after "operator") or a skipped brace initialiser
    bool hasOperator = false;

    explicit TopLevel(const Tokens &tokens)
    {
        int round = 0, square = 0, angle = 0;
        for (size_t k = 0; k < tokens.size(); ++k) {
            const Token &t = tokens[k];
            const bool top = round == 0 && square == 0 && angle == 0;
            if (top) {
                indices.push_back(k);
                if (t.is("operator"))
                    hasOperator = true;
                if (t.is("(") && !firstParen)
                    firstParen = k;
                if (!initialiser &&
                    (t.type == Token::BraceInit || (t.is("=") && !(k > 0 && tokens[k - 1].is("operator")))))
                    initialiser = k;
            }
            // Depths stop at 0 because findMutableState cuts a for header at its semicolons, so
            // its last part, "++i)", arrives with a bracket that nothing here opened. A "<" opens
            // a template list after a name or "::" and before the initialiser, which leaves "= a <
            // b" a comparison. ">>" is a single token and closes two lists.
            if (t.is("("))
                ++round;
            else if (t.is(")"))
                round = std::max(0, round - 1);
            else if (t.is("["))
                ++square;
            else if (t.is("]"))
                square = std::max(0, square - 1);
            else if (round == 0 && square == 0 && t.is("<") && k > 0 &&
                     (tokens[k - 1].type == Token::Ident || tokens[k - 1].is("::")) && !initialiser)
                ++angle;
            else if (angle > 0 && t.is(">"))
                --angle;
            else if (angle > 0 && t.is(">>"))
                angle = std::max(0, angle - 2);
        }
    }
    // Sees top-level tokens before `end`, so the const in QList<const T *> does not make the list
    // itself constant.
    bool contains(const Tokens &tokens, const char *text, size_t end) const
    {
        for (const size_t k : indices)
            if (k < end && tokens[k].is(text))
                return true;
        return false;
    }
};

const QSet<QString> &builtinTypes()
{
    static const QSet<QString> words = {
        QStringLiteral("void"),   QStringLiteral("bool"),     QStringLiteral("char"),  QStringLiteral("int"),
        QStringLiteral("short"),  QStringLiteral("long"),     QStringLiteral("float"), QStringLiteral("double"),
        QStringLiteral("signed"), QStringLiteral("unsigned"), QStringLiteral("auto"),  QStringLiteral("const"),
    };
    return words;
}

// Whether the brackets from `open` hold parameters (a function) rather than arguments (a variable
// initialised directly).
bool holdsParameters(const Tokens &tokens, size_t open)
{
    // The index of the closing bracket itself, since closing() returns the one after it.
    const size_t end = closing(tokens, open) - 1;
    if (end <= open + 1)
        return true; // "()"
    for (size_t k = open + 1; k < end; ++k) {
        const Token &t = tokens[k];
        if (t.is("..."))
            return true;
        if (builtinTypes().contains(t.text))
            return true;
        if (t.type == Token::Ident && k + 1 < end && tokens[k + 1].type == Token::Ident)
            return true; // "QString aName", "const T"
        // k + 2 may be the closing bracket itself, which is how an unnamed "T *" at the end of the
        // list is recognised.
        if ((t.type == Token::Ident || t.is(">")) && k + 2 <= end &&
            (tokens[k + 1].is("&") || tokens[k + 1].is("*") || tokens[k + 1].is("&&")) &&
            (tokens[k + 2].type == Token::Ident || tokens[k + 2].is(",") || tokens[k + 2].is(")")))
            return true; // "T &aName", "T *"
        if (t.is(">") && k + 1 < end && tokens[k + 1].type == Token::Ident)
            return true; // "std::function<void()> aHandler"
    }
    // Nothing looked like a type with a name or a reference or pointer mark, so "x(5)" and "x(a,
    // b)" count as variables.
    return false;
}

// A statement that begins with one of these is not examined as a variable. The bodies of
// namespaces and classes still are, because they are walked as scopes of their own.
const QSet<QString> &statementWordsToSkip()
{
    static const QSet<QString> words = {
        QStringLiteral("using"),   QStringLiteral("typedef"),       QStringLiteral("template"),
        QStringLiteral("friend"),  QStringLiteral("static_assert"), QStringLiteral("namespace"),
        QStringLiteral("extern"),  QStringLiteral("class"),         QStringLiteral("struct"),
        QStringLiteral("union"),   QStringLiteral("enum"),          QStringLiteral("return"),
        QStringLiteral("concept"),
    };
    return words;
}

// What an open brace encloses. It decides which declarations count: at namespace scope also those
// without static, in classes and functions just the static and thread_local ones.
enum class Scope
{
    Namespace,
    Class,
    Function,
    Skipped, // an initialiser or an enumeration
};

// The mutable variable a statement declares at that scope, if any.
std::optional<MutableState> declaredState(const QString &file, Scope scope, const Tokens &statement)
{
    const Tokens tokens = withoutLeadingMacros(statement);
    if (tokens.empty() || statementWordsToSkip().contains(tokens.front().text))
        return std::nullopt;
    const TopLevel top(tokens);
    // The searches below stop here, so a const or static inside the initialiser says nothing about
    // the variable.
    const size_t initialiser = top.initialiser.value_or(tokens.size());
    auto hasTop = [&](const char *word) { return top.contains(tokens, word, initialiser); };
    const bool isStatic = hasTop("static") || hasTop("thread_local");
    // An ordinary local ends with its block, so inside a function the statement has to begin with
    // one of the two words.
    if (scope == Scope::Function && !(tokens.front().is("static") || tokens.front().is("thread_local")))
        return std::nullopt;
    // A member without static belongs to its object and is not shared state.
    if (scope == Scope::Class && !isStatic)
        return std::nullopt;
    // Also covers "T &operator=(const T &) = default": the first "=" is part of the name, and the
    // bracket comes before the second.
    if (top.hasOperator && (!top.firstParen || *top.firstParen < initialiser))
        return std::nullopt;

    // Where the name must have ended: at the "=" in "int x = 5", at the bracket in "int x(5)", at
    // the end of the statement in "int x".
    size_t declaratorEnd = initialiser;
    bool functionPointer = false;
    if (top.firstParen && *top.firstParen < initialiser) {
        const size_t open = *top.firstParen;
        // In "void (*handler)(int)" the first bracket holds the name and not the parameters.
        if (open + 1 < tokens.size() && (tokens[open + 1].is("*") || tokens[open + 1].is("&")))
            functionPointer = true;
        else if (holdsParameters(tokens, open))
            return std::nullopt; // a function
        else
            declaratorEnd = open;
    }

    // The name: the last identifier before the end of the declarator, with its qualification.
    std::optional<size_t> nameAt;
    if (functionPointer) {
        const size_t end = closing(tokens, *top.firstParen);
        for (size_t k = *top.firstParen; k < end; ++k)
            if (tokens[k].type == Token::Ident && !tokens[k].is("const"))
                nameAt = k;
    } else {
        // Array bounds are not at top level, so in "int a[N]" the last identifier is a and not N.
        for (const size_t k : top.indices)
            if (k < declaratorEnd && tokens[k].type == Token::Ident && !tokens[k].is("const") &&
                !tokens[k].is("volatile"))
                nameAt = k;
    }
    if (!nameAt || tokens.front().type != Token::Ident)
        return std::nullopt;
    // Steps back over qualifiers in pairs, so "int Foo::count = 0" is named Foo::count. The
    // declaration inside the class is a separate finding named count, and an allow-list entry for
    // one does not cover the other.
    size_t nameStart = *nameAt;
    while (nameStart >= 2 && tokens[nameStart - 1].is("::") && tokens[nameStart - 2].type == Token::Ident)
        nameStart -= 2;
    if (nameStart == 0 && !functionPointer)
        return std::nullopt; // a lone name is no declaration

    // Constant: constexpr; const after the last "*" of a pointer; const anywhere for a value. A
    // reference holds no state of its own.
    bool constant = hasTop("constexpr");
    std::optional<size_t> lastStar;
    bool reference = false;
    size_t scanFrom = 0, scanTo = declaratorEnd;
    if (functionPointer) {
        scanFrom = *top.firstParen;
        scanTo = closing(tokens, *top.firstParen);
        for (size_t k = scanFrom; k < scanTo; ++k)
            if (tokens[k].is("*"))
                lastStar = k;
    } else {
        for (const size_t k : top.indices) {
            if (k >= declaratorEnd)
                break;
            if (tokens[k].is("*"))
                lastStar = k;
            if (tokens[k].is("&") || tokens[k].is("&&"))
                reference = true;
        }
    }
    if (!constant) {
        if (lastStar) {
            // In "const char *p" the const stands before the star and p itself can change; in
            // "char *const p" it stands after it and p is constant.
            for (size_t k = *lastStar; k < scanTo; ++k)
                if (tokens[k].is("const"))
                    constant = true;
        } else if (reference) {
            return std::nullopt;
        } else {
            constant = hasTop("const");
        }
    }
    if (constant)
        return std::nullopt;

    QString name;
    for (size_t k = nameStart; k <= *nameAt; ++k)
        name += tokens[k].text;
    static const QSet<QString> specifiers = {QStringLiteral("static"),  QStringLiteral("thread_local"),
                                             QStringLiteral("inline"),  QStringLiteral("constinit"),
                                             QStringLiteral("mutable"), QStringLiteral("volatile")};
    // Leaves out the specifiers and puts a blank just between two identifiers, so the spelling
    // doesn't depend on the source's layout: "static QMap<QString, int> m" gives
    // QMap<QString,int>. StateAllowList compares its types with this form.
    QString type;
    const Token *previous = nullptr;
    for (size_t k = 0; k < nameStart; ++k) {
        if (specifiers.contains(tokens[k].text))
            continue;
        if (previous && previous->type == Token::Ident && tokens[k].type == Token::Ident)
            type += QLatin1Char(' ');
        type += tokens[k].text;
        previous = &tokens[k];
    }
    const MutableState::Kind kind = scope == Scope::Namespace ? MutableState::Kind::NamespaceScope
                                    : scope == Scope::Class   ? MutableState::Kind::StaticMember
                                                              : MutableState::Kind::FunctionStatic;
    return MutableState{file, tokens[*nameAt].line, kind, name, type};
}

// What a "{" opens, given the statement before it and the scope it stands in.
Scope openedScope(Scope scope, const Tokens &statement)
{
    const Tokens tokens = withoutLeadingMacros(statement);
    if (!tokens.empty() && tokens.front().is("namespace"))
        return Scope::Namespace;
    if (tokens.size() == 2 && tokens[0].is("extern") && tokens[1].type == Token::Literal)
        return Scope::Namespace; // extern "C" {
    const TopLevel top(tokens);
    // "= {": an initialiser (one in braces earlier in the statement is a member initialiser).
    if (top.initialiser && tokens[*top.initialiser].is("="))
        return Scope::Skipped;
    bool classKey = false, enumKey = false;
    for (const Token &t : tokens) {
        classKey = classKey || t.is("class") || t.is("struct") || t.is("union");
        enumKey = enumKey || t.is("enum");
    }
    if (enumKey)
        return Scope::Skipped;
    // A round bracket speaks against a class: "template <class T> void f()" contains the word but
    // opens a function body.
    if (classKey && !top.firstParen)
        return Scope::Class;
    const Token *last = tokens.empty() ? nullptr : &tokens.back();
    if (scope == Scope::Function) {
        static const QSet<QString> blockWords = {QStringLiteral("else"), QStringLiteral("do"), QStringLiteral("try")};
        // A block follows a condition, a label or one of these words, or stands alone. After
        // something else, as in "return {" or "Foo x{", the braces hold values.
        if (!last || last->is(")") || last->is(":") || last->is(";") || blockWords.contains(last->text))
            return Scope::Function;
        return Scope::Skipped;
    }
    // Nothing is left once the macros are gone, so a macro call such as "MY_TEST(a, b)" was itself
    // the head of the body.
    if (tokens.empty())
        return Scope::Function;
    if (!top.firstParen)
        return Scope::Skipped; // "int x{0}"
    // A member initialised in braces in a constructor's initialiser list: "T::T() : a{1} {".
    static const QSet<QString> specifiers = {
        QStringLiteral("const"),   QStringLiteral("override"), QStringLiteral("final"),   QStringLiteral("noexcept"),
        QStringLiteral("mutable"), QStringLiteral("try"),      QStringLiteral("volatile")};
    // In "T::T() : a{1} {" the first brace follows the name a and is skipped. It comes back as a
    // "{}" token, so at the second brace the last token is no identifier and the body opens. "auto
    // f() -> int {" ends in a name too, but has no ")" followed by ":" and opens a body as well.
    if (last->type == Token::Ident && !specifiers.contains(last->text)) {
        bool initialiserList = false;
        for (size_t k = *top.firstParen; k + 1 < tokens.size(); ++k)
            if (tokens[k].is(")") && tokens[k + 1].is(":"))
                initialiserList = true;
        if (initialiserList)
            return Scope::Skipped;
    }
    return Scope::Function;
}

} // namespace

QString kindText(MutableState::Kind kind)
{
    switch (kind) {
    case MutableState::Kind::NamespaceScope:
        return QStringLiteral("namespace-scope variable");
    case MutableState::Kind::StaticMember:
        return QStringLiteral("static data member");
    case MutableState::Kind::FunctionStatic:
        return QStringLiteral("function-static variable");
    }
    return QString();
}

// Statements are judged at their semicolon, so one left unfinished at the end of the text yields
// nothing. Findings come in the order of the text.
std::vector<MutableState> findMutableState(const QString &file, const QString &text)
{
    struct Frame
    {
        Scope scope;
        // The tokens collected in this scope since its last statement ended.
        Tokens statement;
    };
    // The first frame stands for the file itself and stays on the stack even at a stray "}", so
    // frames.back() is valid throughout.
    std::vector<Frame> frames = {{Scope::Namespace, {}}};
    std::vector<MutableState> found;
    auto evaluate = [&](Frame &frame) {
        std::vector<Token> globalStatics;
        // Called for the names it collects; declaredState strips the macros again for itself.
        // These names are reported as namespace scope whichever frame they stand in.
        withoutLeadingMacros(frame.statement, &globalStatics);
        for (const Token &name : globalStatics)
            found.push_back(
                {file, name.line, MutableState::Kind::NamespaceScope, name.text, QStringLiteral("Q_GLOBAL_STATIC")});
        if (std::optional<MutableState> state = declaredState(file, frame.scope, frame.statement))
            found.push_back(*state);
        frame.statement.clear();
    };
    for (const Token &t : Tokenizer(text).run()) {
        Frame &frame = frames.back();
        // In here semicolons and names have no effect; braces are still paired, so that the
        // matching end is found.
        if (frame.scope == Scope::Skipped) {
            if (t.is("{")) {
                frames.push_back({Scope::Skipped, {}});
            } else if (t.is("}")) {
                frames.pop_back();
                // The parent is fetched again because `frame` referred to the element just popped.
                // "static int x{0};" now reads "static int x {}" and is judged at its semicolon.
                frames.back().statement.push_back({Token::BraceInit, QStringLiteral("{}"), t.line});
            }
            continue;
        }
        if (t.is(";")) {
            evaluate(frame);
        } else if (t.is("{")) {
            const Scope opened = openedScope(frame.scope, frame.statement);
            if (opened == Scope::Skipped) {
                // The outer statement is kept, unlike below, because it continues after the
                // closing brace.
                frames.push_back({Scope::Skipped, {}});
            } else {
                // A static with a lambda of parameters: "static const auto f = [](int) {" is skipped
                // above; what reaches here ends the statement.
                frame.statement.clear();
                // The push may move the frames in memory, so `frame` has to be cleared before it
                // and must not be used after it.
                frames.push_back({opened, {}});
            }
        } else if (t.is("}")) {
            if (frames.size() > 1) {
                frames.pop_back();
                frames.back().statement.clear();
            }
        } else if (t.is(":") && frame.scope == Scope::Class && !frame.statement.empty() &&
                   std::all_of(frame.statement.begin(), frame.statement.end(),
                               [](const Token &w) { return accessWords().contains(w.text); })) {
            // Without this the words of the label would stand in front of the next member's
            // declaration.
            frame.statement.clear();
        } else {
            frame.statement.push_back(t);
        }
    }
    return found;
}

StateAllowList StateAllowList::parse(const QString &text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    StateAllowList list;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        // The first item is a file or the word "type", and the rest belong to it: "a.cpp x y #
        // note" makes two entries for a.cpp. Items are split at blanks, so a single item cannot
        // contain one.
        const QStringList items = line.section(QLatin1Char('#'), 0, 0).split(blanks, Qt::SkipEmptyParts);
        // Blank lines, pure comments and a first item with nothing after it are passed over
        // without a message.
        if (items.size() < 2)
            continue;
        if (items[0] == QLatin1String("type"))
            list.types.append(items.mid(1));
        else
            for (const QString &name : items.mid(1))
                list.entries.emplace_back(items[0], name);
    }
    return list;
}

// A listed name covers the type itself and its template instances: "std::atomic" matches
// std::atomic<int>, but not std::atomic_bool or a pointer to it.
bool StateAllowList::allowsType(const MutableState &state) const
{
    for (const QString &type : types)
        if (state.type == type || state.type.startsWith(type + QLatin1Char('<')))
            return true;
    return false;
}

bool StateAllowList::allows(const MutableState &state) const
{
    if (allowsType(state))
        return true;
    for (const auto &[file, name] : entries)
        if (file == state.file && name == state.name)
            return true;
    return false;
}

StateReport checkState(const StateAllowList &allowList, const std::vector<MutableState> &found)
{
    StateReport report;
    // Keyed by file and name without the line, so one entry serves variables of the same name in
    // different functions of a file.
    QSet<QPair<QString, QString>> used;
    for (const MutableState &state : found) {
        if (allowList.allows(state)) {
            // An entry counts as used just where it was needed. If the type is allowed anyway, the
            // entry is reported below as matching nothing.
            if (!allowList.allowsType(state))
                used.insert({state.file, state.name});
            ++report.allowedCount;
            continue;
        }
        // Gives, for example, a.cpp:12: static data member "count" of type int.
        report.errors.append(QStringLiteral("%1:%2: %3 \"%4\" of type %5")
                                 .arg(state.file)
                                 .arg(state.line)
                                 .arg(kindText(state.kind), state.name, state.type));
    }
    for (const auto &[file, name] : allowList.entries)
        if (!used.contains({file, name}))
            report.warnings.append(QStringLiteral("\"%1 %2\" in the allow-list matches nothing").arg(file, name));
    return report;
}

} // namespace checks
