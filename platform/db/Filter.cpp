#include "Filter.h"

#include "Error.h"
#include "Values.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <cmath>
#include <limits>
#include <vector>

namespace db {

QString quoted(const QString &value)
{
    QString out;
    out.reserve(value.size() + 2);
    out += QLatin1Char('\'');
    for (const QChar c : value) {
        if (c == QLatin1Char('\''))
            out += QLatin1Char('\'');
        out += c;
    }
    out += QLatin1Char('\'');
    return out;
}

namespace {

// ---------------------------------------------------------------------------------------------
// Values as filters see them. A value is classified once (literals at parse time, a row's value
// once per term) so that comparing does no parsing of its own.

struct Operand
{
    QVariant raw;
    bool isNull = false;
    bool isNum = false;
    bool isInt = false;
    qint64 i = 0;
    double d = 0;
    bool isDate = false;
    qint64 dateKey = 0; // milliseconds from the start of the Julian day count, wall-clock time

    QString text() const { return raw.toString(); }
};

const QLocale &cLocale()
{
    static const QLocale locale = [] {
        QLocale l = QLocale::c();
        // "1,000" must stay text: a thousands separator is not part of a number here.
        l.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
        return l;
    }();
    return locale;
}

bool parseNumber(const QString &s, Operand &op)
{
    const QString t = s.trimmed();
    if (t.isEmpty())
        return false;
    // Cheap rejection of most words and dates before asking the locale.
    const QChar first = t.at(0);
    if (!(first.isDigit() || first == QLatin1Char('-') || first == QLatin1Char('+')
          || first == QLatin1Char('.')))
        return false;
    bool ok = false;
    const qlonglong n = cLocale().toLongLong(t, &ok);
    if (ok) {
        op.isNum = op.isInt = true;
        op.i = n;
        op.d = double(n);
        return true;
    }
    const double x = cLocale().toDouble(t, &ok);
    if (ok && std::isfinite(x)) {
        op.isNum = true;
        op.d = x;
        return true;
    }
    return false;
}

constexpr qint64 msPerDay = 86400000;

qint64 dateKeyOf(const QDate &date, const QTime &time)
{
    return date.toJulianDay() * msPerDay + (time.isValid() ? time.msecsSinceStartOfDay() : 0);
}

// A stored date-time (Values.h reads every form of it).
bool parseDateTime(const QString &s, Operand &op)
{
    QDate date;
    QTime time;
    if (!readStoredDateTime(s, &date, &time))
        return false;
    op.isDate = true;
    op.dateKey = dateKeyOf(date, time);
    return true;
}

Operand classify(const QVariant &v)
{
    Operand op;
    op.raw = v;
    if (!v.isValid() || v.isNull()) {
        op.isNull = true;
        return op;
    }
    switch (v.userType()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::SChar:
    case QMetaType::Char:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong:
        op.isNum = op.isInt = true;
        op.i = v.toLongLong();
        op.d = double(op.i);
        return op;
    case QMetaType::ULongLong: {
        const qulonglong u = v.toULongLong();
        op.isNum = true;
        if (u <= qulonglong(std::numeric_limits<qint64>::max())) {
            op.isInt = true;
            op.i = qint64(u);
        }
        op.d = double(u);
        return op;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        op.d = v.toDouble();
        op.isNum = std::isfinite(op.d);
        return op;
    case QMetaType::QDate:
        op.isDate = true;
        op.dateKey = dateKeyOf(v.toDate(), QTime());
        return op;
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        op.isDate = dt.isValid();
        op.dateKey = dateKeyOf(dt.date(), dt.time());
        return op;
    }
    default: {
        const QString s = v.toString();
        if (!parseNumber(s, op))
            parseDateTime(s, op);
        return op;
    }
    }
}

Operand literal(const QString &text)
{
    return classify(QVariant(text));
}

int sign(qint64 a, qint64 b) { return a < b ? -1 : (a > b ? 1 : 0); }

int compareOperands(const Operand &a, const Operand &b)
{
    if (a.isNull || b.isNull)
        return int(b.isNull) - int(a.isNull); // NULL sorts first; two NULLs are equal
    if (a.isNum && b.isNum) {
        if (a.isInt && b.isInt)
            return sign(a.i, b.i);
        return a.d < b.d ? -1 : (a.d > b.d ? 1 : 0);
    }
    if (a.isDate && b.isDate)
        return sign(a.dateKey, b.dateKey);
    return QString::compare(a.text(), b.text(), Qt::CaseSensitive);
}

// SQL LIKE over case-folded texts: % any run (also empty), _ exactly one character.
bool likeMatch(const QString &value, const QString &pattern)
{
    const QChar *s = value.constData();
    const QChar *p = pattern.constData();
    const qsizetype n = value.size(), m = pattern.size();
    qsizetype si = 0, pi = 0, star = -1, mark = 0;
    while (si < n) {
        if (pi < m && p[pi] == QLatin1Char('%')) {
            star = pi++;
            mark = si;
        } else if (pi < m && (p[pi] == QLatin1Char('_') || p[pi] == s[si])) {
            ++si;
            ++pi;
        } else if (star >= 0) {
            // Let the last % swallow one more character and retry from there.
            pi = star + 1;
            si = ++mark;
        } else {
            return false;
        }
    }
    while (pi < m && p[pi] == QLatin1Char('%'))
        ++pi;
    return pi == m;
}

enum class Op { Eq, Ne, Lt, Gt, Le, Ge };

// Three-valued, as SQL: a comparison with NULL is unknown, and NOT unknown stays unknown, so a
// NULL column value is found by IS NULL only.
enum class Truth { False, True, Unknown };

} // namespace

struct FilterExpression::Node
{
    enum class Kind { And, Or, Not, Compare, In, IsNull, Like };
    Kind kind = Kind::Compare;
    std::vector<std::shared_ptr<const Node>> children; // And, Or, Not
    QString column;
    Op op = Op::Eq;
    bool negated = false;          // NOT IN, IS NOT NULL, NOT LIKE
    std::vector<Operand> values;   // Compare: one; In: the list
    QString pattern;               // Like: already case-folded

    Truth eval(const ValueOf &valueOf) const
    {
        switch (kind) {
        case Kind::And: {
            Truth r = Truth::True;
            for (const auto &c : children) {
                const Truth t = c->eval(valueOf);
                if (t == Truth::False)
                    return Truth::False;
                if (t == Truth::Unknown)
                    r = Truth::Unknown;
            }
            return r;
        }
        case Kind::Or: {
            Truth r = Truth::False;
            for (const auto &c : children) {
                const Truth t = c->eval(valueOf);
                if (t == Truth::True)
                    return Truth::True;
                if (t == Truth::Unknown)
                    r = Truth::Unknown;
            }
            return r;
        }
        case Kind::Not: {
            const Truth t = children.front()->eval(valueOf);
            return t == Truth::Unknown ? t : (t == Truth::True ? Truth::False : Truth::True);
        }
        case Kind::IsNull: {
            const QVariant v = valueOf(column);
            const bool isNull = !v.isValid() || v.isNull();
            return isNull != negated ? Truth::True : Truth::False;
        }
        case Kind::Compare: {
            const Operand a = classify(valueOf(column));
            if (a.isNull)
                return Truth::Unknown;
            const int c = compareOperands(a, values.front());
            bool r = false;
            switch (op) {
            case Op::Eq: r = c == 0; break;
            case Op::Ne: r = c != 0; break;
            case Op::Lt: r = c < 0; break;
            case Op::Gt: r = c > 0; break;
            case Op::Le: r = c <= 0; break;
            case Op::Ge: r = c >= 0; break;
            }
            return r ? Truth::True : Truth::False;
        }
        case Kind::In: {
            const Operand a = classify(valueOf(column));
            if (a.isNull)
                return Truth::Unknown;
            bool found = false;
            for (const Operand &v : values) {
                if (compareOperands(a, v) == 0) {
                    found = true;
                    break;
                }
            }
            return found != negated ? Truth::True : Truth::False;
        }
        case Kind::Like: {
            const QVariant v = valueOf(column);
            if (!v.isValid() || v.isNull())
                return Truth::Unknown;
            const bool m = likeMatch(v.toString().toCaseFolded(), pattern);
            return m != negated ? Truth::True : Truth::False;
        }
        }
        return Truth::Unknown;
    }
};

namespace {

using NodePtr = std::shared_ptr<FilterExpression::Node>;
using Node = FilterExpression::Node;

struct Token
{
    enum class Kind { End, Word, String, Name, LParen, RParen, Comma, Operator };
    Kind kind = Kind::End;
    QString text; // Word: as written; String: unquoted value; Name: unquoted column name
    Op op = Op::Eq;
    qsizetype pos = 0;
};

class Parser
{
public:
    explicit Parser(const QString &text) : m_text(text) { tokenize(); }

    NodePtr parse()
    {
        NodePtr root = parseOr();
        if (peek().kind != Token::Kind::End)
            fail(peek().pos, QStringLiteral("texte inattendu « %1 »").arg(describe(peek())));
        return root;
    }

private:
    [[noreturn]] void fail(qsizetype pos, const QString &what) const
    {
        throw Error(QStringLiteral("Erreur de syntaxe dans le filtre « %1 », position %2 : %3.")
                        .arg(m_text)
                        .arg(pos + 1)
                        .arg(what));
    }

    static bool isSpecial(QChar c)
    {
        switch (c.unicode()) {
        case '(': case ')': case ',': case '=': case '<': case '>': case '!':
        case '\'': case '"': case '[': case ']':
            return true;
        default:
            return false;
        }
    }

    // Reads a quoted run starting at m_text[i] (the opening delimiter); a doubled closing
    // delimiter stands for one. Returns the index after the closing delimiter.
    qsizetype readQuoted(qsizetype i, QChar close, bool doubling, QString &out) const
    {
        const qsizetype start = i++;
        while (i < m_text.size()) {
            const QChar c = m_text.at(i);
            if (c == close) {
                if (doubling && i + 1 < m_text.size() && m_text.at(i + 1) == close) {
                    out += close;
                    i += 2;
                    continue;
                }
                return i + 1;
            }
            out += c;
            ++i;
        }
        fail(start, close == QLatin1Char(']') ? QStringLiteral("« ] » manquant")
                                              : QStringLiteral("guillemet non fermé"));
    }

    void tokenize()
    {
        const qsizetype n = m_text.size();
        qsizetype i = 0;
        while (true) {
            while (i < n && m_text.at(i).isSpace())
                ++i;
            Token t;
            t.pos = i;
            if (i >= n) {
                m_tokens.push_back(t);
                return;
            }
            const QChar c = m_text.at(i);
            const QChar next = i + 1 < n ? m_text.at(i + 1) : QChar();
            switch (c.unicode()) {
            case '(': t.kind = Token::Kind::LParen; ++i; break;
            case ')': t.kind = Token::Kind::RParen; ++i; break;
            case ',': t.kind = Token::Kind::Comma; ++i; break;
            case '=': t.kind = Token::Kind::Operator; t.op = Op::Eq; ++i; break;
            case '<':
                t.kind = Token::Kind::Operator;
                if (next == QLatin1Char('>')) { t.op = Op::Ne; i += 2; }
                else if (next == QLatin1Char('=')) { t.op = Op::Le; i += 2; }
                else { t.op = Op::Lt; ++i; }
                break;
            case '>':
                t.kind = Token::Kind::Operator;
                if (next == QLatin1Char('=')) { t.op = Op::Ge; i += 2; }
                else { t.op = Op::Gt; ++i; }
                break;
            case '!':
                if (next != QLatin1Char('='))
                    fail(i, QStringLiteral("caractère inattendu « ! »"));
                t.kind = Token::Kind::Operator;
                t.op = Op::Ne;
                i += 2;
                break;
            case '\'':
                t.kind = Token::Kind::String;
                i = readQuoted(i, QLatin1Char('\''), true, t.text);
                break;
            case '"':
                t.kind = Token::Kind::Name;
                i = readQuoted(i, QLatin1Char('"'), true, t.text);
                break;
            case '[':
                t.kind = Token::Kind::Name;
                i = readQuoted(i, QLatin1Char(']'), false, t.text);
                break;
            case ']':
                fail(i, QStringLiteral("caractère inattendu « ] »"));
            default: {
                // A bare word runs to the next blank or punctuation, so "'invoices'and" splits
                // into a text and the keyword.
                const qsizetype start = i;
                while (i < n && !m_text.at(i).isSpace() && !isSpecial(m_text.at(i)))
                    ++i;
                t.kind = Token::Kind::Word;
                t.text = m_text.mid(start, i - start);
                break;
            }
            }
            if (t.kind == Token::Kind::Name && t.text.isEmpty())
                fail(t.pos, QStringLiteral("nom de colonne vide"));
            m_tokens.push_back(t);
        }
    }

    const Token &peek() const { return m_tokens[m_at]; }
    const Token &take() { return m_tokens[m_at++]; }

    static bool isKeyword(const Token &t, const char *word)
    {
        return t.kind == Token::Kind::Word
            && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    static bool isAnyKeyword(const Token &t)
    {
        static const char *const words[] = {"AND", "OR", "NOT", "IN", "IS", "NULL", "LIKE"};
        for (const char *w : words)
            if (isKeyword(t, w))
                return true;
        return false;
    }

    static QString describe(const Token &t)
    {
        switch (t.kind) {
        case Token::Kind::String: return quoted(t.text);
        case Token::Kind::LParen: return QStringLiteral("(");
        case Token::Kind::RParen: return QStringLiteral(")");
        case Token::Kind::Comma: return QStringLiteral(",");
        case Token::Kind::Operator: return QStringLiteral("opérateur");
        case Token::Kind::End: return QString();
        default: return t.text;
        }
    }

    void expect(Token::Kind kind, const char *what)
    {
        if (peek().kind != kind)
            fail(peek().pos, QStringLiteral("« %1 » attendu").arg(QLatin1String(what)));
        ++m_at;
    }

    NodePtr parseOr() { return parseChain("OR", Node::Kind::Or, &Parser::parseAnd); }
    NodePtr parseAnd() { return parseChain("AND", Node::Kind::And, &Parser::parseNot); }

    NodePtr parseChain(const char *keyword, Node::Kind kind, NodePtr (Parser::*operand)())
    {
        NodePtr first = (this->*operand)();
        if (!isKeyword(peek(), keyword))
            return first;
        auto node = std::make_shared<Node>();
        node->kind = kind;
        node->children.push_back(first);
        while (isKeyword(peek(), keyword)) {
            ++m_at;
            node->children.push_back((this->*operand)());
        }
        return node;
    }

    NodePtr parseNot()
    {
        if (isKeyword(peek(), "NOT")) {
            ++m_at;
            auto node = std::make_shared<Node>();
            node->kind = Node::Kind::Not;
            node->children.push_back(parseNot());
            return node;
        }
        return parsePrimary();
    }

    QString parseColumn()
    {
        const Token &t = peek();
        if (t.kind == Token::Kind::Name)
            return take().text;
        if (t.kind == Token::Kind::Word && !isAnyKeyword(t)) {
            for (const QChar c : t.text)
                if (!c.isLetterOrNumber() && c != QLatin1Char('_'))
                    fail(t.pos, QStringLiteral("nom de colonne invalide « %1 »").arg(t.text));
            return take().text;
        }
        fail(t.pos, t.kind == Token::Kind::End ? QStringLiteral("nom de colonne attendu en fin de texte")
                                               : QStringLiteral("nom de colonne attendu"));
    }

    QString parseValue()
    {
        const Token &t = peek();
        if (t.kind == Token::Kind::String || (t.kind == Token::Kind::Word && !isAnyKeyword(t)))
            return take().text;
        fail(t.pos, QStringLiteral("valeur attendue"));
    }

    NodePtr parsePrimary()
    {
        if (peek().kind == Token::Kind::LParen) {
            ++m_at;
            NodePtr inner = parseOr();
            expect(Token::Kind::RParen, ")");
            return inner;
        }

        auto node = std::make_shared<Node>();
        node->column = parseColumn();
        const Token &t = peek();
        if (t.kind == Token::Kind::Operator) {
            node->kind = Node::Kind::Compare;
            node->op = take().op;
            node->values.push_back(literal(parseValue()));
            return node;
        }
        if (isKeyword(t, "IS")) {
            ++m_at;
            node->kind = Node::Kind::IsNull;
            if (isKeyword(peek(), "NOT")) {
                ++m_at;
                node->negated = true;
            }
            if (!isKeyword(peek(), "NULL"))
                fail(peek().pos, QStringLiteral("« NULL » attendu"));
            ++m_at;
            return node;
        }
        if (isKeyword(t, "NOT")) {
            ++m_at;
            node->negated = true;
            if (!isKeyword(peek(), "IN") && !isKeyword(peek(), "LIKE"))
                fail(peek().pos, QStringLiteral("« IN » ou « LIKE » attendu"));
        }
        if (isKeyword(peek(), "IN")) {
            ++m_at;
            node->kind = Node::Kind::In;
            expect(Token::Kind::LParen, "(");
            node->values.push_back(literal(parseValue()));
            while (peek().kind == Token::Kind::Comma) {
                ++m_at;
                node->values.push_back(literal(parseValue()));
            }
            expect(Token::Kind::RParen, ")");
            return node;
        }
        if (isKeyword(peek(), "LIKE")) {
            ++m_at;
            node->kind = Node::Kind::Like;
            node->pattern = parseValue().toCaseFolded();
            return node;
        }
        fail(peek().pos, QStringLiteral("opérateur attendu après « %1 »").arg(node->column));
    }

    const QString &m_text;
    std::vector<Token> m_tokens;
    std::size_t m_at = 0;
};

} // namespace

FilterExpression::FilterExpression() = default;
FilterExpression::~FilterExpression() = default;
FilterExpression::FilterExpression(const FilterExpression &) = default;
FilterExpression &FilterExpression::operator=(const FilterExpression &) = default;

FilterExpression FilterExpression::parse(const QString &text)
{
    FilterExpression e;
    if (text.trimmed().isEmpty())
        return e;
    Parser parser(text);
    e.m_root = parser.parse();
    return e;
}

bool FilterExpression::isEmpty() const
{
    return !m_root;
}

bool FilterExpression::matches(const ValueOf &valueOf) const
{
    if (!m_root)
        return true;
    return m_root->eval(valueOf) == Truth::True;
}

int compareValues(const QVariant &a, const QVariant &b)
{
    return compareOperands(classify(a), classify(b));
}

} // namespace db
