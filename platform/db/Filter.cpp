/*
 * Parses a small filter language into a tree of nodes (AND, OR, NOT, comparisons, IN, IS NULL,
 * LIKE) and evaluates it with SQL's three-valued logic. A parsed FilterExpression can be matched
 * directly against values looked up by column name, comparing them untyped. Alternatively, bind()
 * resolves each name to a row position and column kind, giving a Bound tree. The Bound tree
 * compares in sqlite's storage-class order and can render itself as an SQL condition with named
 * parameters. Syntax errors throw db::Error with the position and what was expected.
 */
#include "Filter.h"

#include "Connection.h"
#include "Error.h"
#include "Values.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace db {

// Doubles every single quote inside and wraps the result in quotes, as an SQL literal is written:
// it's becomes 'it''s'. describe() uses it to show a string token in an error.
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

// The tests run in sqlite's affinity order, so the first match wins: "BIGINT" and even "POINT" are
// Numeric, "VARCHAR" is Text, an empty type or "BLOB" is Untyped, and anything else, such as
// "REAL", is Numeric.
ColumnKind columnKindOfType(const QString &declaredType)
{
    // SQLite's affinity rules, in their order.
    const QString type = declaredType.toUpper();
    if (type.contains(QLatin1String("INT")))
        return ColumnKind::Numeric;
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB"))
        || type.contains(QLatin1String("TEXT")))
        return ColumnKind::Text;
    if (type.isEmpty() || type.contains(QLatin1String("BLOB")))
        return ColumnKind::Untyped;
    return ColumnKind::Numeric; // REAL, FLOA, DOUB and NUMERIC affinities
}

namespace {

// ---------------------------------------------------------------------------------------------
// Untyped values. A value is classified once (literals at parse time, a row's value once per
// term) so that comparing does no parsing of its own.

struct Operand
{
    QVariant raw;
    // A value is a number, a date or neither. When it is neither, it compares by text(). isInt is
    // only set together with isNum, and then i holds the exact value; d is set whenever isNum is.
    bool isNull = false;
    bool isNum = false;
    bool isInt = false;
    qint64 i = 0;
    double d = 0;
    bool isDate = false;
    qint64 dateKey = 0; // milliseconds from the start of the Julian day count, wall-clock time

    QString text() const { return raw.toString(); }
};

// Built once, on first use. The C locale keeps '.' as the decimal point whatever the user's locale
// is.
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

// Tries an integer first so that whole numbers stay exact, then a finite double. " 42 " gives
// isInt with i = 42, "3.5" gives d = 3.5, and "-inf" passes the first-character check but is
// refused by isfinite.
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
    // An integer too large for qlonglong makes ok false, so "99999999999999999999" is read as a
    // double instead.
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

// 24 h × 3600 s × 1000 ms.
constexpr qint64 msPerDay = 86400000;

qint64 dateKeyOf(const QDate &date, const QTime &time)
{
    // An invalid time counts as midnight, so a date equals the same day's date-time at 00:00. For
    // example, Julian day 2 at 00:00:01 gives 2 × 86400000 + 1000 = 172801000.
    return date.toJulianDay() * msPerDay + (time.isValid() ? time.msecsSinceStartOfDay() : 0);
}

// A stored date-time (Values.h reads every form of it).
bool parseDateTime(const QString &s, Operand &op)
{
    QDate date;
    QTime time;
    // On failure op is left as it was, so the value compares as text.
    if (!readStoredDateTime(s, &date, &time))
        return false;
    op.isDate = true;
    op.dateKey = dateKeyOf(date, time);
    return true;
}

bool isNullValue(const QVariant &v)
{
    // An invalid QVariant and a null one both stand for SQL NULL.
    return !v.isValid() || v.isNull();
}

Operand classify(const QVariant &v)
{
    Operand op;
    op.raw = v;
    if (isNullValue(v)) {
        op.isNull = true;
        return op;
    }
    // Bool is not listed here, so a bool falls to the default branch and is classified from its
    // text.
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
    // A value above qint64's maximum is a number but not an integer, so it compares through its
    // double.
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
        // NaN or infinity is neither a number nor a date, so it compares by its text.
        op.isNum = std::isfinite(op.d);
        return op;
    case QMetaType::QDate:
        op.isDate = true;
        op.dateKey = dateKeyOf(v.toDate(), QTime());
        return op;
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // An invalid date-time is not a date and compares by its text.
        op.isDate = dt.isValid();
        op.dateKey = dateKeyOf(dt.date(), dt.time());
        return op;
    }
    // Strings and any other type are read as a number first, then as a stored date-time. "12"
    // becomes the number 12, and a text neither reading accepts stays text.
    default: {
        const QString s = v.toString();
        if (!parseNumber(s, op))
            parseDateTime(s, op);
        return op;
    }
    }
}

int sign(qint64 a, qint64 b) { return a < b ? -1 : (a > b ? 1 : 0); }
int sign(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Numbers compare numerically only when both sides are numbers: "9" against "10" gives -1, where a
// text comparison would give 1. A number against a word compares both as text.
int compareOperands(const Operand &a, const Operand &b)
{
    if (a.isNull || b.isNull)
        return int(b.isNull) - int(a.isNull); // NULL sorts first; two NULLs are equal
    if (a.isNum && b.isNum) {
        if (a.isInt && b.isInt)
            return sign(a.i, b.i);
        return sign(a.d, b.d);
    }
    if (a.isDate && b.isDate)
        return sign(a.dateKey, b.dateKey);
    return QString::compare(a.text(), b.text(), Qt::CaseSensitive);
}

// ---------------------------------------------------------------------------------------------
// Typed values: SQLite's storage classes and its order between them.

struct Stored
{
    // Integer and Real share rank 1, so integers and reals compare with each other numerically.
    // Ranks follow sqlite's order: NULL, then numbers, then text, then blobs.
    enum Class { Null = 0, Integer = 1, Real = 1, Text = 2, Blob = 3 };
    int rank = Null;
    bool isInt = false;
    qint64 i = 0;
    double d = 0;
    QString text;
    QByteArray blob;
};

Stored storedOf(const QVariant &v)
{
    Stored s;
    if (isNullValue(v))
        return s;
    switch (v.userType()) {
    // Unlike classify(), a bool counts as an integer here (0 or 1).
    case QMetaType::Bool:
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
    case QMetaType::ULongLong:
        s.rank = Stored::Integer;
        s.isInt = true;
        s.i = v.toLongLong();
        return s;
    case QMetaType::Double:
    case QMetaType::Float:
        s.d = v.toDouble();
        if (std::isnan(s.d)) // sqlite stores no NaN: it becomes NULL
            return Stored();
        s.rank = Stored::Real;
        return s;
    case QMetaType::QByteArray:
        s.rank = Stored::Blob;
        s.blob = v.toByteArray();
        return s;
    // Dates become text in kDateTimeFormat, and a QDate takes its start of day, so they compare as
    // text against stored date strings.
    case QMetaType::QDateTime:
        s.rank = Stored::Text;
        s.text = v.toDateTime().toString(QString::fromLatin1(kDateTimeFormat));
        return s;
    case QMetaType::QDate:
        s.rank = Stored::Text;
        s.text = v.toDate().startOfDay().toString(QString::fromLatin1(kDateTimeFormat));
        return s;
    default:
        s.rank = Stored::Text;
        s.text = v.toString();
        return s;
    }
}

// An integer against a double, exactly (as sqlite does it).
int compareIntReal(qint64 i, double r)
{
    // A real outside qint64's range lies beyond every integer. Otherwise i is compared with r's
    // truncation as integers. For example, with i = 2^53 + 1 and r = 2^53 the result is 1, where
    // converting i to double would round it and report equality.
    if (r < -9223372036854775808.0)
        return 1;
    if (r >= 9223372036854775808.0)
        return -1;
    const qint64 y = qint64(r);
    if (i < y)
        return -1;
    if (i > y)
        return 1;
    // Here i equals r's truncation, which is exactly a double, so double(i) is exact and only r's
    // fractional part decides: i = 3, r = 3.5 gives -1.
    return sign(double(i), r);
}

// Code-point order, which is the byte order of UTF-8 that sqlite's BINARY collation uses:
// UTF-16 units order the same except surrogates, which stand for code points above U+FFFF.
int compareCodePoints(const QString &a, const QString &b)
{
    // Key moves surrogates (D800–DFFF) up to F800–FFFF and moves E000–FFFF down to D800–F7FF.
    // Surrogates then sort after every other unit, as their code points do. U+FFFD, with key F7FD,
    // therefore sorts before a high surrogate such as D83D, with key F83D. Equal prefixes leave
    // the shorter string first.
    const qsizetype n = qMin(a.size(), b.size());
    const char16_t *p = reinterpret_cast<const char16_t *>(a.constData());
    const char16_t *q = reinterpret_cast<const char16_t *>(b.constData());
    for (qsizetype k = 0; k < n; ++k) {
        if (p[k] == q[k])
            continue;
        auto key = [](char16_t c) -> int {
            if (c >= 0xD800 && c <= 0xDFFF)
                return c + 0x2000;
            if (c >= 0xE000)
                return c - 0x800;
            return c;
        };
        return key(p[k]) < key(q[k]) ? -1 : 1;
    }
    return sign(qint64(a.size()), qint64(b.size()));
}

int compareStored(const Stored &a, const Stored &b)
{
    // Rank decides first, so every number sorts before every text: the integer 100 is below the
    // text "5".
    if (a.rank != b.rank)
        return a.rank < b.rank ? -1 : 1;
    switch (a.rank) {
    case Stored::Null:
        return 0;
    case Stored::Integer: // and Real
        if (a.isInt && b.isInt)
            return sign(a.i, b.i);
        if (a.isInt)
            return compareIntReal(a.i, b.d);
        if (b.isInt)
            return -compareIntReal(b.i, a.d);
        return sign(a.d, b.d);
    case Stored::Text:
        return compareCodePoints(a.text, b.text);
    default: {
        // Bytes of the common prefix decide first; with an equal prefix the shorter blob sorts
        // first.
        const int c = std::memcmp(a.blob.constData(), b.blob.constData(), size_t(qMin(a.blob.size(), b.blob.size())));
        return c != 0 ? (c < 0 ? -1 : 1) : sign(qint64(a.blob.size()), qint64(b.blob.size()));
    }
    }
}

// A number as a literal of a numeric column: [+-]digits[.digits][e[+-]digits], blanks around.
std::optional<QVariant> numericLiteral(const QString &text)
{
    // Group 1 is a fractional part, group 2 an exponent. "12" becomes the integer 12, "12." and
    // "1e3" become doubles, and "12abc" or a text whose double overflows gives nullopt.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*[+-]?(?:[0-9]+(\.[0-9]*)?|\.[0-9]+)([eE][+-]?[0-9]+)?\s*$)"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString t = text.trimmed();
    if (!match.hasCaptured(1) && !match.hasCaptured(2)) {
        bool ok = false;
        // An integer literal too large for qlonglong fails here and is read as a double below.
        const qlonglong n = t.toLongLong(&ok);
        if (ok)
            return QVariant(n);
    }
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return QVariant(d);
}

// SQL LIKE over case-folded texts: % any run (also empty), _ exactly one character.
bool likeFolded(const QString &value, const QString &pattern)
{
    // Wildcard matching that backtracks only to the last % seen. Tracing "abcb" against "a%b": the
    // % is passed, 'b' matches at index 1, 'c' fails. The % then swallows more until the final 'b'
    // matches, and the pattern ends with the value, giving true. There is no escape character, so
    // % and _ are always wildcards.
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
    // A trailing run of % matches the empty rest of the value.
    while (pi < m && p[pi] == QLatin1Char('%'))
        ++pi;
    return pi == m;
}

enum class Op { Eq, Ne, Lt, Gt, Le, Ge };

// The operators are padded with spaces so they can be concatenated between operands directly.
const char *sqlOperator(Op op)
{
    switch (op) {
    case Op::Eq: return " = ";
    case Op::Ne: return " <> ";
    case Op::Lt: return " < ";
    case Op::Gt: return " > ";
    case Op::Le: return " <= ";
    case Op::Ge: return " >= ";
    }
    return " = ";
}

// c is a three-way comparison result: negative, zero or positive.
bool holds(Op op, int c)
{
    switch (op) {
    case Op::Eq: return c == 0;
    case Op::Ne: return c != 0;
    case Op::Lt: return c < 0;
    case Op::Gt: return c > 0;
    case Op::Le: return c <= 0;
    case Op::Ge: return c >= 0;
    }
    return false;
}

// Three-valued, as SQL: a comparison with NULL is unknown, and NOT unknown stays unknown, so a
// NULL column value is found by IS NULL only.
enum class Truth { False, True, Unknown };

Truth truth(bool b) { return b ? Truth::True : Truth::False; }

Truth notOf(Truth t) { return t == Truth::Unknown ? t : (t == Truth::True ? Truth::False : Truth::True); }

// AND (all) or OR (any) over terms, as SQL: unknown unless one term decides.
template<class Terms, class Eval>
Truth chain(bool all, const Terms &terms, const Eval &eval)
{
    // AND is decided by a False term, OR by a True one, and the terms after it are not evaluated.
    // AND over (True, Unknown, False) gives False; AND over (True, Unknown) gives Unknown.
    const Truth decides = all ? Truth::False : Truth::True;
    Truth r = all ? Truth::True : Truth::False;
    for (const auto &term : terms) {
        const Truth t = eval(term);
        if (t == decides)
            return t;
        if (t == Truth::Unknown)
            r = Truth::Unknown;
    }
    return r;
}

// A literal as written, with what it is for an untyped column.
struct Literal
{
    // untyped is the literal's text classified once at parse, as a string, so "12" is already the
    // number 12.
    QString text;
    Operand untyped;
    static Literal of(const QString &text) { return Literal{text, classify(QVariant(text))}; }
};

// Shared by both node types, so bindNode() copies the kind across unchanged.
enum class NodeKind { And, Or, Not, Compare, In, IsNull, Like };

} // namespace

// The parsed expression; columns are names.
struct FilterExpression::Node
{
    using Kind = NodeKind;
    Kind kind = Kind::Compare;
    std::vector<std::shared_ptr<const Node>> children; // And, Or, Not
    // Empty for And, Or and Not, which only have children.
    QString column;
    Op op = Op::Eq;
    bool negated = false;          // NOT IN, IS NOT NULL, NOT LIKE
    std::vector<Literal> values;   // Compare: one; In: the list
    QString pattern;               // Like: as written
    QString folded;                // Like: case-folded

    // Values are looked up by name and classified on every call, so every column compares untyped
    // here. A NULL value makes Compare, In and Like Unknown, while IsNull is always True or False.
    Truth eval(const ValueOf &valueOf) const
    {
        switch (kind) {
        case Kind::And:
        case Kind::Or:
            return chain(kind == Kind::And, children, [&](const auto &c) { return c->eval(valueOf); });
        case Kind::Not:
            return notOf(children.front()->eval(valueOf));
        case Kind::IsNull:
            return truth(isNullValue(valueOf(column)) != negated);
        case Kind::Compare: {
            const Operand a = classify(valueOf(column));
            if (a.isNull)
                return Truth::Unknown;
            return truth(holds(op, compareOperands(a, values.front().untyped)));
        }
        case Kind::In: {
            const Operand a = classify(valueOf(column));
            if (a.isNull)
                return Truth::Unknown;
            bool found = false;
            for (const Literal &v : values) {
                if (compareOperands(a, v.untyped) == 0) {
                    found = true;
                    break;
                }
            }
            // With a non-NULL value, NOT IN is True when no literal is equal to it.
            return truth(found != negated);
        }
        case Kind::Like: {
            const QVariant v = valueOf(column);
            if (isNullValue(v))
                return Truth::Unknown;
            // The value is folded on every call; the pattern was folded once at parse.
            return truth(likeFolded(v.toString().toCaseFolded(), folded) != negated);
        }
        }
        return Truth::Unknown;
    }

    // Depth-first walk; a name already present in another letter case is skipped, so the first
    // spelling seen is kept.
    void collectColumns(QStringList &out) const
    {
        for (const auto &c : children)
            c->collectColumns(out);
        if (!column.isEmpty() && !out.contains(column, Qt::CaseInsensitive))
            out << column;
    }
};

// The bound expression; columns are positions in a row, with their kinds.
struct FilterExpression::Bound::Node
{
    using Kind = NodeKind;
    Kind kind = Kind::Compare;
    std::vector<std::shared_ptr<const Node>> children;
    // Resolved by bind(): index is the value's position in a row, kind chooses how comparisons go,
    // and sql is how the column is written in SQL.
    Column column;
    Op op = Op::Eq;
    bool negated = false;
    std::vector<Literal> literals;  // as written (untyped columns)
    std::vector<Stored> typed;      // read for the column's kind (numeric and text columns)
    // literals, typed and bound run in parallel: entry k of each describes the k-th literal.
    std::vector<QVariant> bound;    // what SQL binds for each literal
    QString pattern;
    QString folded;

    // row must hold a value at every index the resolver gave.
    Truth eval(const QVariant *row) const
    {
        switch (kind) {
        case Kind::And:
        case Kind::Or:
            return chain(kind == Kind::And, children, [&](const auto &c) { return c->eval(row); });
        case Kind::Not:
            return notOf(children.front()->eval(row));
        case Kind::IsNull:
            return truth(isNullValue(row[column.index]) != negated);
        case Kind::Like: {
            const QVariant &v = row[column.index];
            if (isNullValue(v))
                return Truth::Unknown;
            return truth(likeFolded(v.toString().toCaseFolded(), folded) != negated);
        }
        case Kind::Compare:
        case Kind::In:
            break;
        }

        const QVariant &v = row[column.index];
        if (isNullValue(v))
            return Truth::Unknown;
        bool found = false;
        // Untyped columns compare as FilterExpression::matches() does. Other columns compare in
        // storage-class order against the literal converted at bind time. In a Text column the
        // literal 10 stays the text "10", and a stored "9" sorts after it.
        if (column.kind == ColumnKind::Untyped) {
            const Operand a = classify(v);
            if (kind == Kind::Compare)
                return truth(holds(op, compareOperands(a, literals.front().untyped)));
            for (const Literal &l : literals)
                found = found || compareOperands(a, l.untyped) == 0;
        } else {
            const Stored a = storedOf(v);
            if (kind == Kind::Compare)
                return truth(holds(op, compareStored(a, typed.front())));
            for (const Stored &s : typed)
                found = found || compareStored(a, s) == 0;
        }
        return truth(found != negated);
    }

    // Appends the condition; literals become parameters named prefix + a running number.
    void sql(QString &out, QVariantMap &values, const QString &prefix) const
    {
        // Each name's number is the map's size at the call, so with an empty map the parameters
        // run prefix0, prefix1 and so on in the order the literals appear. The key is stored in
        // lower case, while the SQL text keeps the prefix's case.
        auto parameter = [&](const QVariant &value) {
            const QString name = prefix + QString::number(values.size());
            values.insert(name.toLower(), value);
            return QLatin1Char(':') + name;
        };
        switch (kind) {
        case Kind::And:
        case Kind::Or: {
            out += QLatin1Char('(');
            for (std::size_t i = 0; i < children.size(); ++i) {
                if (i > 0)
                    out += kind == Kind::And ? QLatin1String(" AND ") : QLatin1String(" OR ");
                children.at(i)->sql(out, values, prefix);
            }
            out += QLatin1Char(')');
            return;
        }
        case Kind::Not:
            out += QLatin1String("(NOT ");
            children.front()->sql(out, values, prefix);
            out += QLatin1Char(')');
            return;
        case Kind::IsNull:
            out += QLatin1Char('(') + column.sql
                + (negated ? QLatin1String(" IS NOT NULL)") : QLatin1String(" IS NULL)"));
            return;
        case Kind::Like:
            // The pattern is bound as written, not folded.
            out += QLatin1String(negated ? "(NOT tarvento_like(" : "(tarvento_like(") + column.sql
                + QLatin1String(", ") + parameter(pattern) + QLatin1String("))");
            return;
        case Kind::Compare:
            if (column.kind == ColumnKind::Untyped) {
                // The operator is applied to the function's result against 0, using the same sign
                // convention as compareOperands(). a < 5 becomes (tarvento_compare(a, :p0) < 0).
                out += QLatin1String("(tarvento_compare(") + column.sql + QLatin1String(", ")
                    + parameter(literals.front().text) + QLatin1Char(')')
                    + QLatin1String(sqlOperator(op)) + QLatin1String("0)");
            } else {
                // A text given to a numeric column compares as text: "+" keeps sqlite from
                // reading it as a number on its own terms.
                const bool textOnNumeric = column.kind == ColumnKind::Numeric && typed.front().rank == Stored::Text;
                // For a numeric column given the literal abc, this writes (+col = :p0).
                out += QLatin1Char('(') + (textOnNumeric ? QLatin1String("+") : QLatin1String()) + column.sql
                    + QLatin1String(sqlOperator(op)) + parameter(bound.front()) + QLatin1Char(')');
            }
            return;
        case Kind::In: {
            QStringList alternatives;
            if (column.kind == ColumnKind::Untyped) {
                for (const Literal &l : literals)
                    alternatives << QLatin1String("tarvento_compare(") + column.sql + QLatin1String(", ")
                            + parameter(l.text) + QLatin1String(") = 0");
            } else {
                // A numeric column's text literals go into a separate +column IN list, and the two
                // lists are joined by OR. A numeric column IN (1, x) becomes ((col IN (:p0) OR
                // +col IN (:p1))); parameter numbers follow literal order, not list order.
                QStringList numbers, texts;
                for (std::size_t i = 0; i < typed.size(); ++i)
                    (typed.at(i).rank == Stored::Text && column.kind == ColumnKind::Numeric ? texts : numbers)
                        << parameter(bound.at(i));
                if (!numbers.isEmpty())
                    alternatives << column.sql + QLatin1String(" IN (") + numbers.join(QLatin1String(", ")) + QLatin1Char(')');
                if (!texts.isEmpty())
                    alternatives << QLatin1Char('+') + column.sql + QLatin1String(" IN (") + texts.join(QLatin1String(", "))
                            + QLatin1Char(')');
            }
            // NOT wraps the whole OR of alternatives, so a NULL column stays unknown for NOT IN,
            // as in eval().
            out += QLatin1String(negated ? "(NOT (" : "((") + alternatives.join(QLatin1String(" OR "))
                + QLatin1String("))");
            return;
        }
        }
    }

    // A leaf whose column has no SQL makes the whole tree unwritable, and toSql() then returns
    // nullopt.
    bool writable() const
    {
        for (const auto &c : children) {
            if (!c->writable())
                return false;
        }
        return kind == Kind::And || kind == Kind::Or || kind == Kind::Not || !column.sql.isEmpty();
    }
};

namespace {

using NodePtr = std::shared_ptr<FilterExpression::Node>;
using Node = FilterExpression::Node;

struct Token
{
    // Word is a bare run of text that may be a keyword, a column or a value; String comes from
    // '...', Name from "..." or [...].
    enum class Kind { End, Word, String, Name, LParen, RParen, Comma, Operator };
    Kind kind = Kind::End;
    QString text; // Word: as written; String: unquoted value; Name: unquoted column name
    Op op = Op::Eq;
    // Index of the token's first character; errors report it plus one.
    qsizetype pos = 0;
};

class Parser
{
public:
    // Tokenizing happens here, so a bad quote or character throws while the parser is being
    // constructed.
    explicit Parser(const QString &text) : m_text(text) { tokenize(); }

    NodePtr parse()
    {
        NodePtr root = parseOr();
        // The whole text must be consumed; "a = 1 b" fails at b.
        if (peek().kind != Token::Kind::End)
            fail(peek().pos, QStringLiteral("texte inattendu « %1 »").arg(describe(peek())));
        return root;
    }

private:
    // Every error is a General db::Error naming the filter text and the 1-based position.
    [[noreturn]] void fail(qsizetype pos, const QString &what) const
    {
        throw Error(QStringLiteral("Erreur de syntaxe dans le filtre « %1 », position %2 : %3.")
                        .arg(m_text)
                        .arg(pos + 1)
                        .arg(what));
    }

    // These characters end a bare word.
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
        // In 'it''s' the doubled quote gives it's. Brackets do not double, so in [a]]] the first ]
        // closes the name and the next is rejected as unexpected. An unclosed run reports the
        // position of its opening delimiter.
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
        // fail() never returns, so no return follows.
        fail(start, close == QLatin1Char(']') ? QStringLiteral("« ] » manquant")
                                              : QStringLiteral("guillemet non fermé"));
    }

    void tokenize()
    {
        const qsizetype n = m_text.size();
        qsizetype i = 0;
        while (true) {
            // The End token records the position after any trailing blanks.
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
                // The two-character operators <> and <= are checked before < alone.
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
                // ! is only accepted as part of !=.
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
            // "" and [] are rejected, so a Name token always has text.
            if (t.kind == Token::Kind::Name && t.text.isEmpty())
                fail(t.pos, QStringLiteral("nom de colonne vide"));
            m_tokens.push_back(t);
        }
    }

    // m_at never passes the End token, because each advance follows a check that the current token
    // is not End.
    const Token &peek() const { return m_tokens[m_at]; }
    const Token &take() { return m_tokens[m_at++]; }

    static bool isKeyword(const Token &t, const char *word)
    {
        // Only bare words are keywords, so 'AND' or "AND" is a value or a column.
        return t.kind == Token::Kind::Word
            && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    static bool isAnyKeyword(const Token &t)
    {
        // These words cannot be bare column names or values; they must be quoted to be used as
        // such.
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

    // OR binds loosest, then AND, then NOT: a = 1 OR b = 2 AND c = 3 parses as OR(a, AND(b, c)).
    NodePtr parseOr() { return parseChain("OR", Node::Kind::Or, &Parser::parseAnd); }
    NodePtr parseAnd() { return parseChain("AND", Node::Kind::And, &Parser::parseNot); }

    // A run such as x AND y AND z becomes one node with three children; a lone operand is returned
    // without a wrapper.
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
            // Recursion lets NOT repeat: NOT NOT x is Not(Not(x)).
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
            // A bare column name may hold only letters, digits and underscores; quoted names take
            // any non-empty text.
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
        // A bare word is accepted as a value too, so a = 12 and b = abc both parse.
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
            // Parentheses only group; they leave no node of their own.
            return inner;
        }

        auto node = std::make_shared<Node>();
        node->column = parseColumn();
        const Token &t = peek();
        // After the column comes an operator, IS [NOT] NULL, [NOT] IN (...), or [NOT] LIKE.
        if (t.kind == Token::Kind::Operator) {
            node->kind = Node::Kind::Compare;
            node->op = take().op;
            node->values.push_back(Literal::of(parseValue()));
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
            // NOT after a column only introduces IN or LIKE; a NOT = 1 fails here.
            if (!isKeyword(peek(), "IN") && !isKeyword(peek(), "LIKE"))
                fail(peek().pos, QStringLiteral("« IN » ou « LIKE » attendu"));
        }
        if (isKeyword(peek(), "IN")) {
            ++m_at;
            node->kind = Node::Kind::In;
            expect(Token::Kind::LParen, "(");
            // The list needs at least one value: a IN () fails with « valeur attendue ».
            node->values.push_back(Literal::of(parseValue()));
            while (peek().kind == Token::Kind::Comma) {
                ++m_at;
                node->values.push_back(Literal::of(parseValue()));
            }
            expect(Token::Kind::RParen, ")");
            return node;
        }
        if (isKeyword(peek(), "LIKE")) {
            ++m_at;
            node->kind = Node::Kind::Like;
            node->pattern = parseValue();
            node->folded = node->pattern.toCaseFolded();
            return node;
        }
        fail(peek().pos, QStringLiteral("opérateur attendu après « %1 »").arg(node->column));
    }

    // A reference to the caller's text, which must outlive the parser; errors quote it.
    const QString &m_text;
    std::vector<Token> m_tokens;
    std::size_t m_at = 0;
};

} // namespace

// --- FilterExpression ---------------------------------------------------------------------------

FilterExpression::FilterExpression() = default;
FilterExpression::~FilterExpression() = default;
// Copies share the parsed tree through the shared pointer rather than cloning it.
FilterExpression::FilterExpression(const FilterExpression &) = default;
FilterExpression &FilterExpression::operator=(const FilterExpression &) = default;

FilterExpression FilterExpression::parse(const QString &text)
{
    FilterExpression e;
    // A blank text gives an empty expression, which matches every row and writes the SQL condition
    // "1".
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

QStringList FilterExpression::columns() const
{
    QStringList out;
    if (m_root)
        m_root->collectColumns(out);
    return out;
}

bool FilterExpression::matches(const ValueOf &valueOf) const
{
    if (!m_root)
        return true;
    // Only True passes; Unknown is excluded, as in an SQL WHERE.
    return m_root->eval(valueOf) == Truth::True;
}

namespace {

// Copies the tree and calls the resolver once for each leaf, even when a column repeats. Each
// literal is converted for the resolved kind by valueForKind(), and both its stored form and its
// bindable value are kept.
std::shared_ptr<const FilterExpression::Bound::Node> bindNode(const FilterExpression::Node &node,
                                                              const FilterExpression::Resolver &resolve)
{
    auto bound = std::make_shared<FilterExpression::Bound::Node>();
    bound->kind = node.kind;
    bound->op = node.op;
    bound->negated = node.negated;
    bound->pattern = node.pattern;
    bound->folded = node.folded;
    for (const auto &c : node.children)
        bound->children.push_back(bindNode(*c, resolve));
    if (!node.column.isEmpty()) {
        bound->column = resolve(node.column);
        bound->literals = node.values;
        for (const Literal &l : node.values) {
            const QVariant value = valueForKind(bound->column.kind, l.text);
            bound->typed.push_back(storedOf(value));
            bound->bound.push_back(value);
        }
    }
    return bound;
}

} // namespace

FilterExpression::Bound FilterExpression::bind(const Resolver &resolver) const
{
    Bound b;
    if (m_root)
        b.m_root = bindNode(*m_root, resolver);
    return b;
}

// --- Bound -------------------------------------------------------------------------------------

FilterExpression::Bound::Bound() = default;
FilterExpression::Bound::~Bound() = default;
FilterExpression::Bound::Bound(const Bound &) = default;
FilterExpression::Bound &FilterExpression::Bound::operator=(const Bound &) = default;

bool FilterExpression::Bound::isEmpty() const
{
    return !m_root;
}

bool FilterExpression::Bound::matches(const QVariant *row) const
{
    // An empty tree matches every row.
    return !m_root || m_root->eval(row) == Truth::True;
}

std::optional<FilterExpression::Bound::Sql> FilterExpression::Bound::toSql(const QString &prefix) const
{
    Sql sql;
    if (!m_root) {
        // "1" is a condition true for every row, so callers can always embed the result in a WHERE
        // clause.
        sql.condition = QStringLiteral("1");
        return sql;
    }
    if (!m_root->writable())
        return std::nullopt;
    m_root->sql(sql.condition, sql.values, prefix);
    return sql;
}

// --- Free functions ----------------------------------------------------------------------------

int compareValues(const QVariant &a, const QVariant &b)
{
    // Untyped order: NULL first, then numbers, dates and text as compareOperands() decides.
    return compareOperands(classify(a), classify(b));
}

// A Text column turns a given 12 into "12"; a blob stays as given. A Numeric column turns "12"
// into the integer 12 and "1.5" into 1.5, keeps "abc" as text, and turns a bool into 0 or 1.
QVariant valueForKind(ColumnKind kind, const QVariant &given)
{
    if (isNullValue(given))
        return QVariant();
    switch (kind) {
    case ColumnKind::Untyped:
        return given;
    case ColumnKind::Text: {
        const Stored s = storedOf(given);
        if (s.rank == Stored::Blob)
            return given;
        if (s.rank == Stored::Text)
            return s.text;
        return given.toString(); // a number given to a text column is its text
    }
    case ColumnKind::Numeric: {
        const Stored s = storedOf(given);
        if (s.rank == Stored::Integer)
            return s.isInt ? QVariant(s.i) : QVariant(s.d);
        if (s.rank == Stored::Text) {
            if (const std::optional<QVariant> n = numericLiteral(s.text))
                return *n;
            return s.text;
        }
        return given;
    }
    }
    return given;
}

int compareForKind(ColumnKind kind, const QVariant &stored, const QVariant &given)
{
    if (kind == ColumnKind::Untyped)
        return compareValues(stored, given);
    // Only the given value is converted for the column's kind; the stored value is compared as it
    // is.
    return compareStored(storedOf(stored), storedOf(valueForKind(kind, given)));
}

bool likeMatches(const QString &value, const QString &pattern)
{
    // Both sides are case-folded, so the match ignores letter case.
    return likeFolded(value.toCaseFolded(), pattern.toCaseFolded());
}

} // namespace db
