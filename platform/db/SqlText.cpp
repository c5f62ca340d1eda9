/*
 * Quotes SQL identifiers and takes one SELECT statement apart into its top-level clauses, so that
 * callers can rebuild it with another column list or an extra WHERE condition. A small tokenizer
 * skips whitespace and comments and records each token's span in the text and its parenthesis
 * depth. split() looks only at depth-0 keywords and gives up, before marking the parts ok, on
 * several statements, compound selects, VALUES or clauses out of order. groupKeys() tokenizes the
 * stored GROUP BY text again, and selecting() glues the parts back together with line breaks.
 */
#include "SqlText.h"

#include <vector>

namespace db {

// Doubles each embedded double quote and wraps the result in double quotes, so a"b becomes "a""b".
QString quoteIdentifier(const QString &name)
{
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

namespace {

struct Token
{
    enum class Kind { Word, Name, String, Open, Close, Comma, Dot, Star, Semicolon, Other };
    Kind kind = Kind::Other;
    // start and end form the half-open range [start, end) of the token in the text, which split()
    // uses to cut clauses out of the original string.
    qsizetype start = 0;
    qsizetype end = 0;
    // A ')' records the depth after closing, so it shares the depth of the matching '(' and of the
    // text around the pair.
    int depth = 0;    // parentheses around the token
    QString upper;    // Word: the word in capitals; Name: the unquoted name
};

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Tokens of an SQL text; comments are skipped. Returns false for a text that is cut short (an
// unclosed quote or comment).
bool tokenize(const QString &sql, std::vector<Token> &tokens)
{
    const qsizetype n = sql.size();
    qsizetype i = 0;
    int depth = 0;
    // Starts at the opening quote at i and leaves i just past the closing one. With doubling, a
    // doubled closer stands for one character, as in 'it''s'. Returns false when the text ends
    // first.
    auto quotedRun = [&](QChar close, bool doubling) {
        for (++i; i < n; ++i) {
            if (sql.at(i) == close) {
                if (doubling && i + 1 < n && sql.at(i + 1) == close) {
                    ++i;
                    continue;
                }
                ++i;
                return true;
            }
        }
        return false;
    };
    while (i < n) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // A "--" comment runs to the end of the line; the newline is then skipped as whitespace on
        // the next pass.
        if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype close = sql.indexOf(QLatin1String("*/"), i + 2);
            if (close < 0)
                return false;
            i = close + 2;
            continue;
        }
        Token t;
        t.start = i;
        t.depth = depth;
        switch (c.unicode()) {
        case '\'':
            t.kind = Token::Kind::String;
            if (!quotedRun(QLatin1Char('\''), true))
                return false;
            break;
        case '"':
        case '`':
        case '[': {
            t.kind = Token::Kind::Name;
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            if (!quotedRun(close, c != QLatin1Char('[')))
                return false;
            // i is already past the closer, so the length i - start - 2 drops both delimiters. For
            // "a""b" this gives a""b, which the next step turns into a"b; bracketed names have no
            // escape.
            QString name = sql.mid(t.start + 1, i - t.start - 2);
            if (c != QLatin1Char('['))
                name.replace(QString(2, close), QString(close));
            t.upper = name;
            break;
        }
        case '(':
            t.kind = Token::Kind::Open;
            ++depth;
            ++i;
            break;
        case ')':
            t.kind = Token::Kind::Close;
            --depth;
            t.depth = depth;
            ++i;
            break;
        case ',':
            t.kind = Token::Kind::Comma;
            ++i;
            break;
        case '.':
            t.kind = Token::Kind::Dot;
            ++i;
            break;
        case '*':
            t.kind = Token::Kind::Star;
            ++i;
            break;
        case ';':
            t.kind = Token::Kind::Semicolon;
            ++i;
            break;
        default:
            if (isWordChar(c)) {
                t.kind = Token::Kind::Word;
                while (i < n && isWordChar(sql.at(i)))
                    ++i;
                t.upper = sql.mid(t.start, i - t.start).toUpper();
            } else {
                t.kind = Token::Kind::Other;
                ++i;
            }
        }
        t.end = i;
        tokens.push_back(t);
    }
    // A text whose parentheses do not come back to depth 0 at its end is refused as well.
    return depth == 0;
}

// Only depth-0 words match, so keywords inside subqueries or function calls never count as
// clauses.
bool isWord(const Token &t, const char *word)
{
    return t.kind == Token::Kind::Word && t.depth == 0 && t.upper == QLatin1String(word);
}

} // namespace

SelectParts SelectParts::split(const QString &sql)
{
    SelectParts parts;
    std::vector<Token> tokens;
    if (!tokenize(sql, tokens) || tokens.empty())
        return parts;

    // One statement: a ';' may only end it.
    std::size_t count = tokens.size();
    // Trailing semicolons are dropped; any other ';' means a second statement, and the text is
    // refused.
    while (count > 0 && tokens.at(count - 1).kind == Token::Kind::Semicolon)
        --count;
    for (std::size_t k = 0; k < count; ++k) {
        if (tokens.at(k).kind == Token::Kind::Semicolon)
            return parts;
    }
    if (count == 0 || !isWord(tokens.front(), "SELECT"))
        return parts;
    // End of the last real token, so trailing comments, whitespace and semicolons stay out of
    // every clause.
    const qsizetype textEnd = tokens.at(count - 1).end;

    // Top-level clause keywords, in the order SQL allows them.
    enum Clause { From, Where, Group, Having, Window, Order, Limit, Clauses };
    qsizetype clauseStart[Clauses];  // where the keyword starts
    qsizetype clauseBody[Clauses];   // where its content starts
    for (int c = 0; c < Clauses; ++c)
        clauseStart[c] = clauseBody[c] = -1;
    std::size_t listFrom = 1;
    // The word is kept with a trailing space so that selecting() can put it back; ALL leaves
    // m_distinct false.
    if (count > 1 && (isWord(tokens.at(1), "DISTINCT") || isWord(tokens.at(1), "ALL"))) {
        parts.m_distinct = isWord(tokens.at(1), "DISTINCT");
        parts.m_distinctWord = tokens.at(1).upper + QLatin1Char(' ');
        listFrom = 2;
    }
    int last = -1;
    for (std::size_t k = listFrom; k < count; ++k) {
        const Token &t = tokens.at(k);
        if (t.kind != Token::Kind::Word || t.depth != 0)
            continue;
        // Compound selects, VALUES and a second top-level SELECT are not read this way.
        if (t.upper == QLatin1String("UNION") || t.upper == QLatin1String("INTERSECT")
            || t.upper == QLatin1String("EXCEPT") || t.upper == QLatin1String("VALUES")
            || t.upper == QLatin1String("SELECT"))
            return parts;
        int clause = -1;
        std::size_t bodyToken = k + 1;
        if (t.upper == QLatin1String("FROM"))
            clause = From;
        else if (t.upper == QLatin1String("WHERE"))
            clause = Where;
        else if (t.upper == QLatin1String("HAVING"))
            clause = Having;
        else if (t.upper == QLatin1String("WINDOW"))
            clause = Window;
        else if (t.upper == QLatin1String("LIMIT"))
            clause = Limit;
        else if ((t.upper == QLatin1String("GROUP") || t.upper == QLatin1String("ORDER")) && k + 1 < count
                 && isWord(tokens.at(k + 1), "BY")) {
            clause = t.upper == QLatin1String("GROUP") ? Group : Order;
            bodyToken = k + 2;
        }
        if (clause < 0)
            continue;
        // A repeated or misplaced clause, as in "... WHERE x FROM t", refuses the text.
        if (clause <= last)
            return parts; // out of order: not a statement read this way
        last = clause;
        clauseStart[clause] = t.start;
        // When the keyword is the last token, its content is empty and starts at textEnd.
        clauseBody[clause] = bodyToken < count ? tokens.at(bodyToken).start : textEnd;
    }

    // A clause ends where the next present clause starts. In "SELECT a FROM t ORDER BY a", FROM
    // ends where ORDER starts.
    auto endOf = [&](int clause) {
        for (int c = clause + 1; c < Clauses; ++c) {
            if (clauseStart[c] >= 0)
                return clauseStart[c];
        }
        return textEnd;
    };
    auto text = [&](qsizetype from, qsizetype to) { return sql.mid(from, to - from).trimmed(); };

    const qsizetype listStart = listFrom < count ? tokens.at(listFrom).start : textEnd;
    // Without FROM, the select list runs up to the next clause, or to the end of the text.
    const qsizetype listEnd = clauseStart[From] >= 0 ? clauseStart[From] : endOf(From);
    parts.m_selectList = text(listStart, listEnd);
    if (clauseStart[From] >= 0)
        parts.m_from = text(clauseBody[From], endOf(From));
    if (clauseStart[Where] >= 0)
        parts.m_where = text(clauseBody[Where], endOf(Where));
    if (clauseStart[Group] >= 0)
        parts.m_groupBy = text(clauseBody[Group], endOf(Group));
    if (clauseStart[Order] >= 0)
        parts.m_orderBy = text(clauseBody[Order], endOf(Order));
    parts.m_having = clauseStart[Having] >= 0;
    parts.m_window = clauseStart[Window] >= 0;
    parts.m_limit = clauseStart[Limit] >= 0;
    // The tail is everything from the first clause after WHERE to the end. In "SELECT * FROM t
    // WHERE x=1 ORDER BY y" it is "ORDER BY y", which lets a condition go into WHERE while
    // grouping and order stay.
    for (int c = Group; c < Clauses; ++c) {
        if (clauseStart[c] >= 0) {
            parts.m_tail = text(clauseStart[c], textEnd);
            break;
        }
    }
    // An empty list, as in "SELECT FROM t", returns before the parts are marked ok.
    if (parts.m_selectList.isEmpty())
        return parts;

    // The select list: "*" or plain (qualified) column names?
    bool plain = true;
    // The list is plain when it holds only words, quoted names, commas, dots and stars, with no AS
    // or CASE. "a, t.b, *" is plain; "count(*)" (an Open token) and "a + b" (an Other token) are
    // not.
    for (std::size_t k = listFrom; k < count && tokens.at(k).start < listEnd; ++k) {
        const Token::Kind kind = tokens.at(k).kind;
        if (kind != Token::Kind::Word && kind != Token::Kind::Name && kind != Token::Kind::Comma
            && kind != Token::Kind::Dot && kind != Token::Kind::Star)
            plain = false;
        if (kind == Token::Kind::Word && (tokens.at(k).upper == QLatin1String("AS")
                                          || tokens.at(k).upper == QLatin1String("CASE")))
            plain = false;
    }
    parts.m_plainList = plain;

    // One table named alone after FROM.
    if (clauseStart[From] >= 0) {
        std::vector<const Token *> fromTokens;
        for (std::size_t k = 0; k < count; ++k) {
            const Token &t = tokens.at(k);
            if (t.start >= clauseBody[From] && t.end <= endOf(From))
                fromTokens.push_back(&t);
        }
        if (fromTokens.size() == 1 && (fromTokens.front()->kind == Token::Kind::Name
                                       || fromTokens.front()->kind == Token::Kind::Word))
            parts.m_singleTable = fromTokens.front()->kind == Token::Kind::Name
                ? fromTokens.front()->upper
                : sql.mid(fromTokens.front()->start, fromTokens.front()->end - fromTokens.front()->start);
    }
    parts.m_ok = true;
    return parts;
}

// Keeps only keys that are a name or a dotted name and keeps the last name of each. For "t.b,
// lower(c), d" this gives ["b", "d"]; a key ending in a dot is dropped.
QStringList SelectParts::groupKeys() const
{
    QStringList keys;
    std::vector<Token> tokens;
    if (m_groupBy.isEmpty() || !tokenize(m_groupBy, tokens))
        return keys;
    // Each key: name [. name], then a comma or the end.
    QString current;
    bool plain = true;
    bool expectName = true;
    auto flush = [&] {
        if (plain && !current.isEmpty() && !expectName)
            keys << current;
        current.clear();
        plain = true;
        expectName = true;
    };
    for (const Token &t : tokens) {
        if (t.kind == Token::Kind::Comma && t.depth == 0) {
            flush();
            continue;
        }
        if ((t.kind == Token::Kind::Word || t.kind == Token::Kind::Name) && expectName) {
            // A quoted name gives its unquoted form; a bare word keeps the case it was written in.
            current = t.kind == Token::Kind::Name ? t.upper : m_groupBy.mid(t.start, t.end - t.start);
            expectName = false;
        } else if (t.kind == Token::Kind::Dot && !expectName) {
            expectName = true;
        } else {
            plain = false;
        }
    }
    flush();
    return keys;
}

QString SelectParts::withCondition(const QString &condition) const
{
    // Keeps the original list, so DISTINCT comes back, and keeps the tail.
    return selecting(m_selectList, condition, true);
}

QString SelectParts::selecting(const QString &columns, const QString &condition, bool keepTail) const
{
    // Line breaks between the parts: a part may end with a "--" comment.
    QString sql = QStringLiteral("SELECT ") + (columns == m_selectList ? m_distinctWord : QString()) + columns;
    if (!m_from.isEmpty())
        sql += QStringLiteral("\nFROM ") + m_from;
    // The existing WHERE goes in parentheses and is ANDed with the condition. The "\n)" keeps a
    // trailing comment from swallowing the parenthesis: "a=1 -- x" with "b=2" gives "WHERE (a=1 --
    // x\n) AND (b=2)".
    if (!m_where.isEmpty() && !condition.isEmpty())
        sql += QStringLiteral("\nWHERE (") + m_where + QStringLiteral("\n) AND (") + condition + QLatin1Char(')');
    else if (!m_where.isEmpty())
        sql += QStringLiteral("\nWHERE ") + m_where;
    else if (!condition.isEmpty())
        sql += QStringLiteral("\nWHERE ") + condition;
    // Without keepTail, GROUP BY, HAVING, WINDOW, ORDER BY and LIMIT are all dropped together.
    if (keepTail && !m_tail.isEmpty())
        sql += QLatin1Char('\n') + m_tail;
    return sql;
}

} // namespace db
