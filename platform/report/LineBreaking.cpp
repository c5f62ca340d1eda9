// Breaking a text into the lines of its cell: where a line may end, read from a table of rules.

#include "Prepared.h"
#include "ReferenceDevice.h"

#include <QFontMetricsF>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace report {

namespace {

// Where a line may end, by what the text holds there.
enum class BreakKind {
    Space,        // at the next word, after the spaces between two words
    Separator,    // after ", ", " / " or " – "
    InWord,       // inside a word, where its own rules allow (after a hyphen)
    NumberJoint,  // between the digit groups of a number, or a number and its unit or factor
    AfterAt,      // in an e-mail or web address: after its "@"
    AfterSlash,   //   after a "/"
    BeforeDot,    //   before a "."
    InAddress,    //   inside one of its words (after a hyphen)
    Letter,       // between any two letters
};

// Where a break may fall, in order of preference, and what it may cost.
// Rank 0 points are open everywhere: a line ends at the last one that fits. The others open only
// inside a number, an address or a word wider than a line of its own: the lowest rank whose points
// cut it into pieces, then inside a piece still too wide the next rank, and so on (an address
// breaks after its "@"; only a part still too wide breaks after a "/", then before a dot...).
// A line about to end at a point ends instead at the line's last point of a lower rank, down to
// `fallback`, when there is one: an address breaks after its "@" when the line holds it, rather
// than further on (points of rank 1 and more, within the number or address); a word breaks
// between two letters only where its line offers no other point (it starts a line first).
// A preferred point ends a line rather than a later one when that costs nothing: the line reaches
// the last fifth of the width, and the paragraph takes no more lines than without it.
struct BreakRule
{
    BreakKind kind;
    int rank;
    int fallback;
    bool preferred;
};

constexpr BreakRule kRules[] = {
    {BreakKind::Space, 0, 0, false},
    {BreakKind::Separator, 0, 0, true},
    {BreakKind::InWord, 0, 0, false},
    {BreakKind::NumberJoint, 1, 1, false},
    {BreakKind::AfterAt, 1, 1, false},
    {BreakKind::AfterSlash, 2, 1, false},
    {BreakKind::BeforeDot, 3, 1, false},
    {BreakKind::InAddress, 4, 1, false},
    {BreakKind::Letter, 5, 0, false},
};
constexpr int kRanks = 6;
constexpr double kPreferredReach = 0.8; // of the width: where a preferred point may end a line

constexpr const BreakRule &ruleOf(BreakKind kind)
{
    return kRules[int(kind)];
}

static_assert([] {
    for (int i = 0; i < int(std::size(kRules)); ++i) {
        if (int(kRules[i].kind) != i)
            return false;
    }
    return true;
}(), "the rules follow the kinds' order");

static_assert([] {
    for (const BreakRule &rule : kRules) {
        if (rule.rank >= kRanks || rule.fallback > rule.rank)
            return false;
    }
    return true;
}(), "a rule falls back to its own rank at most");

// A space a line may break at (not a no-break space).
bool breakingSpace(QChar c)
{
    return c.isSpace() && c != QChar(0x00A0) && c != QChar(0x2007) && c != QChar(0x202F);
}

bool isAddress(QStringView word)
{
    const qsizetype at = word.indexOf(QLatin1Char('@'));
    if (at > 0 && at < word.size() - 1)
        return true;
    for (const char *start : {"http://", "https://", "www."}) {
        if (word.startsWith(QLatin1String(start), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The unit symbols and signs that follow a number and stay on its line with it ("250 kg", "9 h",
// "10 %", "1 500 DA", "60 x 60"), also typed in capitals ("KG", "Kg"). Any other word after a
// number, however short ("de", "pour", "va"), is a word like the others: a line may end before it.
constexpr std::u16string_view kUnits[] = {
    // mass, length, speed, area, volume
    u"mg", u"g", u"kg", u"q", u"t",
    u"mm", u"cm", u"dm", u"m", u"km", u"ml", u"km/h", u"m/s",
    u"mm\u00B2", u"cm\u00B2", u"dm\u00B2", u"m\u00B2", u"km\u00B2", u"m2", u"ha",
    u"cm\u00B3", u"dm\u00B3", u"m\u00B3", u"m3", u"cl", u"dl", u"l", u"L", u"hl",
    // time
    u"s", u"min", u"mn", u"h", u"j",
    // electricity, power, data
    u"V", u"kV", u"A", u"mA", u"W", u"kW", u"MW", u"Wh", u"kWh", u"VA", u"kVA", u"Hz", u"bar",
    u"Ko", u"Mo", u"Go", u"To",
    // shares, degrees
    u"%", u"\u2030", u"\u00B0", u"\u00B0C",
    // money
    u"DA", u"DZD", u"\u20AC", u"EUR", u"$", u"USD",
    // a factor ("60 x 60")
    u"x", u"X", u"\u00D7",
};

// Whether `word` is a unit of kUnits, punctuation after it aside ("16 h,"): as listed, in capitals,
// or a lower-case symbol of two letters or more with its first one a capital ("Kg").
bool isUnit(QStringView word)
{
    while (!word.isEmpty() && QStringView(u",.;:)").contains(word.back()))
        word.chop(1);
    const bool capitals = std::none_of(word.begin(), word.end(), [](QChar c) { return c.isLower(); });
    return std::any_of(std::begin(kUnits), std::end(kUnits), [&](std::u16string_view listed) {
        const QStringView unit(listed.data(), qsizetype(listed.size()));
        if (word == unit)
            return true;
        if (unit.size() < 2 || word.compare(unit, Qt::CaseInsensitive) != 0)
            return false;
        return capitals || (unit.front().isLower() && word.front().isUpper() && word.mid(1) == unit.mid(1));
    });
}

bool isFactorSign(QStringView word)
{
    return word == QLatin1String("x") || word == QLatin1String("X") || word == QStringView(u"\u00D7");
}

struct Candidate
{
    qsizetype at;   // where the next line would start
    BreakKind kind;
};

// Every place of `paragraph` a line could end, in order, each with its kind.
QList<Candidate> candidates(const QString &paragraph, Wrap wrap)
{
    struct Word
    {
        qsizetype from;
        qsizetype to;
    };
    QList<Word> words;
    for (qsizetype i = 0; i < paragraph.size();) {
        while (i < paragraph.size() && breakingSpace(paragraph.at(i)))
            ++i;
        qsizetype end = i;
        while (end < paragraph.size() && !breakingSpace(paragraph.at(end)))
            ++end;
        if (end > i)
            words.append({i, end});
        i = end;
    }
    QList<Candidate> out;
    if (wrap == Wrap::Words) {
        for (qsizetype k = 1; k < words.size(); ++k)
            out.append({words.at(k).from, BreakKind::Space});
        return out;
    }
    auto word = [&](qsizetype k) { return QStringView(paragraph).mid(words.at(k).from, words.at(k).to - words.at(k).from); };
    // Where the text's own rules allow a break (they keep "56 / 023" together, and a word from
    // the punctuation before it).
    QList<qsizetype> allowed;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, paragraph);
    for (qsizetype at = finder.toNextBoundary(); at > 0 && at < paragraph.size(); at = finder.toNextBoundary())
        allowed.append(at);
    // Whether the text's rules allow a break at `at`; asked in increasing order, so the list is
    // read once.
    qsizetype next = 0;
    auto allowedAt = [&](qsizetype at) {
        while (next < allowed.size() && allowed.at(next) < at)
            ++next;
        return next < allowed.size() && allowed.at(next) == at;
    };
    for (qsizetype k = 0; k < words.size(); ++k) {
        const Word w = words.at(k);
        const bool address = isAddress(word(k));
        // Between this word and the one before.
        const bool atBoundary = allowedAt(w.from);
        if (k > 0 && (atBoundary || paragraph.at(w.from).isLetterOrNumber())) {
            const QStringView before = word(k - 1);
            const QStringView after = word(k);
            BreakKind kind = BreakKind::Space;
            if (before.back().isDigit() && (after.front().isDigit() || isUnit(after)))
                kind = BreakKind::NumberJoint; // "0550 12 34 56", "250 kVA", "60 x"
            else if (isFactorSign(before) && after.front().isDigit() && k >= 2 && word(k - 2).back().isDigit())
                kind = BreakKind::NumberJoint; // "x 60"
            else if (before.back() == QLatin1Char(',') || before == QLatin1String("/") || before == QStringView(u"\u2013"))
                kind = BreakKind::Separator;
            out.append({w.from, kind});
        }
        // Inside the word.
        for (qsizetype at = w.from + 1; at < w.to; ++at) {
            const bool boundary = allowedAt(at);
            std::optional<BreakKind> kind;
            if (address) {
                const QChar before = paragraph.at(at - 1);
                const QChar here = paragraph.at(at);
                if (before == QLatin1Char('@'))
                    kind = BreakKind::AfterAt;
                else if (before == QLatin1Char('/') && here != QLatin1Char('/'))
                    kind = BreakKind::AfterSlash;
                else if (here == QLatin1Char('.'))
                    kind = BreakKind::BeforeDot;
                else if (boundary)
                    kind = BreakKind::InAddress;
            } else if (boundary) {
                kind = BreakKind::InWord;
            }
            if (kind)
                out.append({at, *kind});
        }
    }
    return out;
}

// Breaks paragraphs into lines, measuring each piece of text once.
class LineBreaker
{
public:
    LineBreaker(const QFontMetricsF &metrics, double room, Wrap wrap, BrokenText &out)
        : m_metrics(metrics), m_room(room), m_wrap(wrap), m_out(out), m_space(metrics.horizontalAdvance(QLatin1Char(' ')))
    {
    }

    // The widest line so far, in device units.
    double widest() const { return m_widest; }

    void add(const QString &paragraph)
    {
        m_text = &paragraph;
        if (m_wrap == Wrap::None || paragraph.isEmpty()) {
            addLine(0, paragraph.size(), width(0, paragraph.size()), false);
            return;
        }
        const double whole = width(0, paragraph.size());
        if (whole <= m_room) {
            addLine(0, paragraph.size(), whole, false);
            return;
        }
        m_letters.reset();
        m_stops.clear();
        m_stops.push_back({0, BreakKind::Space, 0, 0});
        // The units between points of rank 0, each cut into pieces when it is too wide.
        const QList<Candidate> all = candidates(paragraph, m_wrap);
        QList<Candidate> inner;
        qsizetype from = 0;
        for (const Candidate &c : all) {
            if (ruleOf(c.kind).rank > 0) {
                inner.append(c);
                continue;
            }
            split(from, c.at, inner, 1, c.kind);
            inner.clear();
            from = c.at;
        }
        split(from, paragraph.size(), inner, 1, BreakKind::Space);
        breakAtStops();
    }

private:
    // A place a line may end at, and how far the text reaches there.
    struct Stop
    {
        qsizetype at;
        BreakKind kind;
        double x;           // the advance of the paragraph up to here
        double trailing;    // of which the spaces just before here
    };

    const QString &text() const { return *m_text; }

    qsizetype contentEnd(qsizetype from, qsizetype to) const
    {
        while (to > from && breakingSpace(text().at(to - 1)))
            --to;
        return to;
    }

    double width(qsizetype from, qsizetype to) const
    {
        return to > from ? m_metrics.horizontalAdvance(text().mid(from, to - from)) : 0.0;
    }

    void addStop(qsizetype from, qsizetype to, double content, BreakKind kind)
    {
        const double trailing = double(to - contentEnd(from, to)) * m_space;
        m_stops.push_back({to, kind, m_stops.back().x + content + trailing, trailing});
    }

    // [from, to) as pieces that fit the width where the points inside allow: none of them when it
    // fits, else those of the lowest rank from `rank` on, and so on inside each piece.
    void split(qsizetype from, qsizetype to, const QList<Candidate> &inside, int rank, BreakKind end)
    {
        const double content = width(from, contentEnd(from, to));
        if (content <= m_room || m_wrap == Wrap::Words) {
            addStop(from, to, content, end);
            return;
        }
        int lowest = std::numeric_limits<int>::max();
        for (const Candidate &c : inside) {
            if (ruleOf(c.kind).rank >= rank)
                lowest = qMin(lowest, ruleOf(c.kind).rank);
        }
        if (lowest == std::numeric_limits<int>::max()) {
            splitLetters(from, to, end);
            return;
        }
        QList<Candidate> piece;
        qsizetype start = from;
        for (const Candidate &c : inside) {
            if (ruleOf(c.kind).rank == lowest) {
                split(start, c.at, piece, lowest + 1, c.kind);
                piece.clear();
                start = c.at;
            } else if (ruleOf(c.kind).rank > lowest) {
                piece.append(c);
            }
        }
        split(start, to, piece, lowest + 1, end);
    }

    // What no rule breaks, broken between any two letters.
    void splitLetters(qsizetype from, qsizetype to, BreakKind end)
    {
        if (!m_letters)
            m_letters.emplace(QTextBoundaryFinder::Grapheme, text());
        const qsizetype last = contentEnd(from, to);
        m_letters->setPosition(from);
        qsizetype start = from;
        for (qsizetype at = m_letters->toNextBoundary(); at > 0 && at < last; at = m_letters->toNextBoundary()) {
            addStop(start, at, width(start, at), BreakKind::Letter);
            start = at;
        }
        addStop(start, to, width(start, last), end);
    }

    // The lines: each as full as it gets, unless a preferred point in its last fifth ends it at no
    // cost. Every stop is looked at a bounded number of times: the work grows with the text.
    void breakAtStops()
    {
        const qsizetype count = qsizetype(m_stops.size());
        auto reach = [&](qsizetype a, qsizetype b) { return m_stops[b].x - m_stops[b].trailing - m_stops[a].x; };
        // The last stop a line from each stop can reach (the next one when even that is too wide).
        std::vector<qsizetype> next(count, count - 1);
        qsizetype b = 1;
        for (qsizetype a = 0; a + 1 < count; ++a) {
            b = qMax(b, a + 1);
            while (b + 1 < count && reach(a, b + 1) <= m_room)
                ++b;
            next[a] = b;
        }
        // Where a line ending at a stop may end instead (its rule's fallback): the last stop of
        // each rank up to each stop.
        const bool fallsBack = std::any_of(m_stops.begin(), m_stops.end(), [](const Stop &stop) {
            return ruleOf(stop.kind).fallback < ruleOf(stop.kind).rank;
        });
        std::vector<std::array<qsizetype, kRanks>> last(fallsBack ? count : 0);
        for (qsizetype k = 0; k < qsizetype(last.size()); ++k) {
            if (k > 0)
                last[k] = last[k - 1];
            else
                last[k].fill(-1);
            last[k][ruleOf(m_stops[k].kind).rank] = k;
        }
        for (qsizetype a = 0; fallsBack && a + 1 < count; ++a) {
            const qsizetype end = next[a];
            const BreakRule &rule = ruleOf(m_stops[end].kind);
            if (rule.fallback >= rule.rank)
                continue;
            const std::array<qsizetype, kRanks> &before = last[end - 1];
            // Points of rank 1 and more only within the number or address the line ends in.
            const qsizetype after = rule.fallback > 0 ? qMax(a, before[0]) : a;
            qsizetype instead = -1;
            for (int r = rule.fallback; r < rule.rank; ++r)
                instead = qMax(instead, before[r]);
            if (instead > after)
                next[a] = instead;
        }
        // How many lines the rest of the paragraph takes from each stop, so broken.
        std::vector<int> lines(count, 0);
        for (qsizetype a = count - 1; a-- > 0;)
            lines[a] = 1 + lines[next[a]];
        for (qsizetype a = 0; a + 1 < count;) {
            qsizetype end = next[a];
            if (end + 1 < count) {
                for (qsizetype k = end - 1; k > a && reach(a, k) >= kPreferredReach * m_room; --k) {
                    if (ruleOf(m_stops[k].kind).preferred && lines[k] == lines[end]) {
                        end = k;
                        break;
                    }
                }
            }
            // The line measured whole, as it is painted: where its pieces added up a little less
            // (the text's shaping), it ends one stop sooner.
            double measured = width(m_stops[a].at, contentEnd(m_stops[a].at, m_stops[end].at));
            while (measured > m_room && end > a + 1) {
                --end;
                measured = width(m_stops[a].at, contentEnd(m_stops[a].at, m_stops[end].at));
            }
            addLine(m_stops[a].at, m_stops[end].at, measured, true);
            a = end;
        }
    }

    void addLine(qsizetype from, qsizetype to, double measured, bool broken)
    {
        const qsizetype end = broken ? contentEnd(from, to) : to;
        m_out.lines.append(text().mid(from, end - from));
        m_out.wordGoesOn.append(to < text().size() && !breakingSpace(text().at(to - 1)));
        m_widest = qMax(m_widest, measured);
    }

    const QFontMetricsF &m_metrics;
    const double m_room;
    const Wrap m_wrap;
    BrokenText &m_out;
    const double m_space;
    const QString *m_text = nullptr;
    std::vector<Stop> m_stops;
    std::optional<QTextBoundaryFinder> m_letters;
    double m_widest = 0;
};

} // namespace

BrokenText breakLines(const QString &text, const QFont &font, double width, Wrap wrap)
{
    const QPaintDevice *device = referenceDevice();
    const double u = unitsPerMm(device);
    const QFontMetricsF metrics(font, device);
    BrokenText out;
    out.lineHeight = metrics.lineSpacing() / u;
    QString plain = text;
    plain.remove(QLatin1Char('\r'));
    LineBreaker breaker(metrics, qMax(width * u, 1.0), wrap, out);
    for (const QString &paragraph : plain.split(QLatin1Char('\n')))
        breaker.add(paragraph);
    out.widest = breaker.widest() / u;
    return out;
}

double leadingBetween(const QString &above, const QFont &aboveFont, const QString &below, const QFont &belowFont)
{
    constexpr double clearance = 0.2; // mm between the letters of the two lines
    const QPaintDevice *device = referenceDevice();
    const QFontMetricsF a(aboveFont, device);
    const QFontMetricsF b(belowFont, device);
    // As the lines are painted: the letters of each in the middle of its box, the half of its
    // font's own leading above them.
    const double aboveBaseline = (a.lineSpacing() - a.height()) / 2 + a.ascent();
    const double belowBaseline = (b.lineSpacing() - b.height()) / 2 + b.ascent();
    const double roomUnder = a.lineSpacing() - aboveBaseline - a.tightBoundingRect(above).bottom();
    const double roomOver = belowBaseline + b.tightBoundingRect(below).top();
    return qMax(0.0, clearance - (roomUnder + roomOver) / unitsPerMm(device));
}

} // namespace report
