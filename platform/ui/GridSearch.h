#pragma once

#include <db/Connection.h>
#include <db/Query.h>

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>
#include <string>

namespace ui {

// What the search panel of a grid finds: a row matches when one of its visible cells holds the
// typed text, letter case and accents ignored (platform::foldForSearch), either as the grid shows
// the cell (DBGrid::displayText: "1 250,50", "31/01/2025 23:59") or as it is stored ("1250.5",
// "2025-01-31 23:59:59"). Blobs never match.
//
// The test runs on raw stored values, so the dataset can run it inside its query for every row
// of a table; cells are folded and formatted on their bytes without building a QString, and
// anything unusual (a character outside the Latin alphabets, an amount exactly halfway between
// two cents) goes through the reference, which builds the texts with DBGrid's own functions.
class GridSearch
{
public:
    // dateTimes: for each cell a row test gets, whether its column holds date-times (shown as
    // dates by the grid).
    GridSearch(const QString &typed, const QVector<bool> &dateTimes = {});

    bool isEmpty() const { return m_needle.isEmpty(); }
    // The typed text as it is looked for in cell texts.
    const QByteArray &needle() const { return m_needle; }
    // Whether one of the cells matches.
    bool matches(const db::RawValue *values, int count) const;
    bool matchesCell(const db::RawValue &value, bool dateTime) const;

    // The texts a cell is searched in, folded, each followed by kSeparator: the stored text,
    // then the shown text when it differs. A typed text never holds the separator, so it is
    // found in these texts exactly when it is found in one of them.
    static constexpr char kSeparator = '\x01';
    static void appendCellTexts(const db::RawValue &value, bool dateTime, std::string &out);
    // The same texts built the slow and obvious way.
    static QStringList cellTextsReference(const db::RawValue &value, bool dateTime);

    // A stored value as the dataset holds it, for the reference.
    static QVariant variantOf(const db::RawValue &value);

private:
    QByteArray m_needle;   // the typed text, folded, in UTF-8
    bool m_numeric = true; // only characters a number's texts hold: numbers can match
    QVector<bool> m_dateTimes;
};

// The cell texts of a grid's visible columns for every row of its dataset, in memory, so that
// each keystroke of a search looks through them instead of through the table. Built a batch of
// rows at a time (the grid builds it in idle moments once it is shown); good while the
// dataset's generation and the columns stay the same.
class GridSearchIndex
{
public:
    GridSearchIndex(db::Query *dataset, const QStringList &fields, const QVector<bool> &dateTimes);

    const QStringList &fields() const { return m_fields; }
    const QVector<bool> &dateTimes() const { return m_dateTimes; }
    quint64 generation() const { return m_generation; }
    bool isComplete() const { return !m_scan; }
    // Reads up to `rows` more rows; true once every row is in.
    bool build(int rows);
    // Brings a complete index up to the dataset's rows when only single rows changed since (a
    // post, a delete): their texts are read again, the others kept. False when it cannot.
    bool update(db::Query *dataset);
    // The rows (as the dataset counts them, in order) holding the typed text.
    QVector<int> find(const GridSearch &search) const;
    // Bytes held.
    qsizetype size() const { return qsizetype(m_text.size()) + m_starts.size() * qsizetype(sizeof(qsizetype)); }

private:
    QStringList m_fields;
    QVector<bool> m_dateTimes;
    quint64 m_generation = 0;
    std::unique_ptr<db::Query::Scan> m_scan;
    void append(int row, const db::RawValue *values, int count);

    std::string m_text;         // the rows' texts one after the other
    QVector<qsizetype> m_starts; // where each row's texts start, in the order read
    QVector<int> m_rows;         // the dataset's row of each; -1: texts of a row since changed
    // The last text looked for and the entries holding it: text typed on is looked for in
    // those only.
    mutable QByteArray m_lastNeedle;
    mutable QVector<int> m_lastEntries;
};

} // namespace ui
