#pragma once

#include <db/Connection.h>

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace ui {

// What the search panel of a grid finds: a row matches when one of its visible cells holds the
// typed text, letter case and accents ignored (DBGrid::foldForSearch), either as the grid shows
// the cell (DBGrid::displayText: "1 250,50", "31/01/2025 23:59") or as it is stored ("1250.5",
// "2025-01-31 23:59:59"). Blobs never match.
//
// The test runs on raw stored values so the dataset can run it inside its query for every row
// of a table; most cells are matched on their bytes without building a QString, and anything
// unusual (a character outside the Latin alphabets, an amount exactly halfway between two cents)
// goes through the reference, which builds the texts with DBGrid's own functions.
class GridSearch
{
public:
    explicit GridSearch(const QString &typed);

    bool isEmpty() const { return m_needle.isEmpty(); }
    // Whether one of the cells matches.
    bool matches(const db::RawValue *values, int count) const;
    bool matchesCell(const db::RawValue &value) const;
    // The same answer, built the slow and obvious way.
    bool matchesCellReference(const db::RawValue &value) const;

    // A stored value as the dataset holds it, for the reference.
    static QVariant variantOf(const db::RawValue &value);

private:
    bool matchesText(const char *data, int size) const;
    bool containsFolded(const char *data, int size) const;

    QString m_folded;      // the typed text, folded
    QByteArray m_needle;   // the same in UTF-8
    bool m_numeric = true; // only characters a number's texts hold: numbers can match
    bool m_dateLike = true;
};

} // namespace ui
