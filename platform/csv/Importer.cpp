#include "Importer.h"

#include <base/Folding.h>
#include <db/Connection.h>
#include <db/Error.h>
#include <db/LockRule.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>

#include <algorithm>

namespace csv {

namespace {

constexpr int kListedBadRows = 20;
constexpr int kProgressMilliseconds = 40;

// Titles and column names compared the way a user reads them: no letter case, no accents,
// nothing but letters and digits ("Téléphone" = "telephone", "contact name" = "contactName").
QString folded(const QString &text)
{
    const QString searched = platform::foldForSearch(text);
    QString out;
    out.reserve(searched.size());
    for (const QChar c : searched) {
        if (c.isLetterOrNumber())
            out += c;
    }
    return out;
}

// A failure's first line: sqlite's reason without the statement that follows it.
QString firstLine(const QString &text)
{
    return text.section(QLatin1Char('\n'), 0, 0).trimmed();
}

// Why the database refused one row: the program's own sentence, or sqlite's words (the first line
// of the detail) inside one of ours.
QString rowRefusal(const db::Error &e)
{
    if (e.detail().isEmpty())
        return firstLine(e.text());
    return QStringLiteral("refusée par la base de données (%1)").arg(firstLine(e.detail()));
}

// A run the database itself stopped: nothing of the file is stored, and the sentence of the
// failure says what to do.
QString stoppedRunMessage(const db::Error &e, int line)
{
    QString text = QStringLiteral("Le fichier n'a pas été importé : aucune ligne n'a été ajoutée.");
    if (line > 0)
        text += QStringLiteral(" L'import s'est arrêté à la ligne %1 du fichier.").arg(line);
    return text + QStringLiteral("\n\n") + e.text();
}

// A value a post would refuse as missing.
bool isEmptyValue(const QVariant &v)
{
    if (v.isNull())
        return true;
    return v.typeId() == QMetaType::QString ? static_cast<const QString *>(v.constData())->isEmpty()
                                            : v.toString().isEmpty();
}

} // namespace

// A mapped file column: where its values go and what they are read as.
struct Importer::Target
{
    int fileColumn;
    int position; // in the row stored
    QString column;
    csv::Kind kind;
};

// What a run stores and checks, worked out from the mapping before the first row.
struct Importer::Plan
{
    QList<Target> targets;
    Row row;
    QList<int> required;  // where a value a post would refuse empty lies in the row (-1: not stored)
    int columnCount = 0;  // the file's columns
    int titledColumns = 0; // the values every row must give: up to the last title that is not blank
    int stoppedAt = 0;    // the line a failure of the database stopped the run at
};

Importer::Importer(db::Query *dataset, const QString &table)
    : m_dataset(dataset), m_table(table), m_listTitle(table)
{
    // The table's columns that the dataset can write, with what their values are read as.
    db::Connection &connection = m_dataset->connection();
    for (const db::Connection::ColumnInfo &c : connection.tableColumns(m_table)) {
        if (m_dataset->isActive() && !m_dataset->hasField(c.name))
            continue;
        m_columns << c.name;
        m_kinds.insert(c.name.toLower(), int(csv::kindOfColumn(c.name, c.type)));
    }
}

Importer::~Importer() = default;

void Importer::setColumnKind(const QString &column, csv::Kind kind)
{
    m_kinds.insert(column.toLower(), int(kind));
}

// --- Before the run ------------------------------------------------------------------------------

QString Importer::columnCaption(const QString &column) const
{
    for (auto it = m_titleToColumn.cbegin(); it != m_titleToColumn.cend(); ++it) {
        if (it.value().compare(column, Qt::CaseInsensitive) == 0 && it.key().compare(column, Qt::CaseInsensitive) != 0)
            return QStringLiteral("%1  (%2)").arg(column, it.key());
    }
    return column;
}

Importer::Mapping Importer::suggestMapping(const QStringList &titles) const
{
    // Each column answers to its own name and to the titles the list gives it.
    QHash<QString, QString> byFolded;
    for (auto it = m_titleToColumn.cbegin(); it != m_titleToColumn.cend(); ++it) {
        for (const QString &column : m_columns) {
            if (column.compare(it.value(), Qt::CaseInsensitive) == 0)
                byFolded.insert(folded(it.key()), column);
        }
    }
    for (const QString &column : m_columns)
        byFolded.insert(folded(column), column); // a column's own name wins over a title

    Mapping mapping;
    QSet<QString> used;
    for (const QString &title : titles) {
        const QString column = byFolded.value(folded(title));
        if (column.isEmpty() || used.contains(column)) {
            mapping << QString();
        } else {
            used.insert(column);
            mapping << column;
        }
    }
    return mapping;
}

QString Importer::mappingRefusal(const Mapping &mapping) const
{
    QStringList mapped;
    for (const QString &column : mapping) {
        if (column.isEmpty())
            continue;
        if (mapped.contains(column, Qt::CaseInsensitive))
            return QStringLiteral("La colonne « %1 » est choisie pour plusieurs colonnes du fichier : "
                                  "gardez-la pour une seule.").arg(column);
        mapped << column;
    }
    if (mapped.isEmpty())
        return QStringLiteral("Aucune colonne du fichier n'est associée à une colonne de la liste.");
    QStringList missing;
    for (const QString &required : m_dataset->requiredColumns()) {
        if (!mapped.contains(required, Qt::CaseInsensitive) && !m_filledColumns.contains(required, Qt::CaseInsensitive))
            missing << required;
    }
    if (missing.isEmpty())
        return {};
    return QStringLiteral("La liste « %1 » exige une valeur dans %2 « %3 » : choisissez la colonne du fichier qui %4.")
        .arg(m_listTitle, missing.size() == 1 ? QStringLiteral("la colonne") : QStringLiteral("les colonnes"),
             missing.join(QStringLiteral(" », « ")),
             missing.size() == 1 ? QStringLiteral("la remplit") : QStringLiteral("les remplit"));
}

QStringList Importer::fileTitles(const QList<csv::Record> &records, bool hasTitles)
{
    int count = 0;
    if (hasTitles) {
        count = records.isEmpty() ? 0 : int(records.first().fields.size());
    } else {
        for (const csv::Record &r : records)
            count = qMax(count, int(r.fields.size()));
    }
    QStringList titles;
    for (int i = 0; i < count; ++i) {
        const QString title = hasTitles ? records.first().fields.at(i).trimmed() : QString();
        titles << (title.isEmpty() ? QStringLiteral("Colonne %1").arg(i + 1) : title);
    }
    return titles;
}

bool Importer::isBlank(const csv::Record &record)
{
    for (const QString &field : record.fields) {
        if (!QStringView(field).trimmed().isEmpty())
            return false;
    }
    return true;
}

QString Importer::lineCount(int n)
{
    return n == 1 ? QStringLiteral("1 ligne") : QStringLiteral("%1 lignes").arg(QLocale(QLocale::French).toString(n));
}

QString Importer::unreadableFileMessage(const QString &path)
{
    if (!QFileInfo::exists(path))
        return QStringLiteral("Le fichier « %1 » est introuvable : choisissez-le de nouveau.").arg(path);
    if (!QFileInfo(path).isFile())
        return QStringLiteral("« %1 » n'est pas un fichier : choisissez un fichier CSV.").arg(path);
    return QStringLiteral("Le fichier « %1 » ne peut pas être ouvert : vérifiez que vous avez le droit de le lire "
                          "et qu'aucun autre programme ne le bloque.").arg(path);
}

QString Importer::badRowsMessage(const QList<BadRow> &bad)
{
    QString text = QStringLiteral("Le fichier n'a pas été importé : aucune ligne n'a été ajoutée.\n");
    text += bad.size() == 1 ? QStringLiteral("1 ligne ne peut pas être lue :\n\n")
                            : QStringLiteral("%1 ne peuvent pas être lues :\n\n").arg(lineCount(int(bad.size())));
    for (int i = 0; i < bad.size() && i < kListedBadRows; ++i)
        text += QStringLiteral("Ligne %1 : %2\n").arg(bad.at(i).line).arg(bad.at(i).reason);
    if (bad.size() > kListedBadRows) {
        const int more = int(bad.size()) - kListedBadRows;
        text += more == 1 ? QStringLiteral("… et 1 autre ligne.\n")
                          : QStringLiteral("… et %1 autres lignes.\n").arg(QLocale(QLocale::French).toString(more));
    }
    text += QStringLiteral("\nCorrigez le fichier, puis recommencez l'import.");
    return text;
}

// --- Row -----------------------------------------------------------------------------------------

int Importer::Row::indexOf(const QString &column) const
{
    // Spelt as the table spells it (every call of the program's own), then any letter case.
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i) == column)
            return i;
    }
    return m_index.value(column.toLower(), -1);
}

bool Importer::Row::hasField(const QString &column) const
{
    const QStringList &columns = m_importer->m_columns;
    return columns.contains(column, Qt::CaseInsensitive);
}

QVariant Importer::Row::value(const QString &column) const
{
    const int i = indexOf(column);
    return i < 0 ? QVariant() : m_values.at(i);
}

QString Importer::Row::text(const QString &column) const
{
    const int i = indexOf(column);
    if (i < 0)
        return {};
    const QVariant &v = m_values.at(i);
    return v.isNull() ? QString() : v.toString();
}

void Importer::Row::setValue(const QString &column, const QVariant &value)
{
    const int i = indexOf(column);
    if (i < 0)
        throw db::Error(QStringLiteral("La colonne « %1 » n'est pas importée.").arg(column));
    m_values[i] = value;
}

// --- The run -------------------------------------------------------------------------------------

Importer::Result Importer::importFile(const QString &path, const Options &options, const Mapping &mapping,
                                      const Progress &progress)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Result result;
        result.failure = unreadableFileMessage(path);
        result.failureDetail = file.errorString();
        return m_lastResult = result;
    }
    return importBytes(file.readAll(), options, mapping, progress);
}

Importer::Result Importer::importBytes(QByteArray bytes, const Options &options, const Mapping &mapping,
                                       const Progress &progress)
{
    const csv::Encoding encoding = options.encoding.value_or(csv::detectEncoding(bytes));
    csv::Decoded decoded = csv::decodeChecked(bytes, encoding);
    bytes = QByteArray(); // the text is what the run reads: the raw bytes need not stay
    const QString &text = decoded.text;

    // The run splits the records one at a time, never holding the whole file's. A first pass
    // counts them only when something needs it: the progress tells the number of rows, and a
    // file without titles has as many columns as its widest record.
    int count = -1;
    qsizetype widest = 0;
    if (progress || !options.hasTitles) {
        count = 0;
        qsizetype fields = 0;
        csv::RecordReader counter(text, options.separator);
        while (counter.skip(&fields)) {
            ++count;
            widest = qMax(widest, fields);
        }
    }
    csv::RecordReader reader(text, options.separator);
    // A byte the encoding cannot decode, or a word pasted in UTF-8 into a Windows-1252 file,
    // makes its row a bad one: nothing is stored in place of the file's text.
    reader.setDecodingProblems(decoded, encoding);
    csv::Record titles;
    const bool titled = options.hasTitles && count != 0 && reader.next(titles);
    csv::Record record;
    const Source source{count < 0 ? -1 : count - (titled ? 1 : 0),
                        [&]() -> const csv::Record * { return reader.next(record) ? &record : nullptr; }};
    return importFrom(titled ? &titles : nullptr, int(titled ? titles.fields.size() : widest), source, mapping,
                      progress);
}

std::optional<Importer::Plan> Importer::planFor(const csv::Record *titles, int columnCount, const Mapping &mapping,
                                                Result &result) const
{
    Plan plan;
    plan.columnCount = columnCount;
    if (titles) {
        for (int i = 0; i < titles->fields.size(); ++i) {
            if (!titles->fields.at(i).trimmed().isEmpty())
                plan.titledColumns = i + 1;
        }
    }

    if (const QString refusal = mappingRefusal(mapping); !refusal.isEmpty()) {
        result.failure = refusal;
        return std::nullopt;
    }
    // The mapping names columns of this table.
    Row &row = plan.row;
    row.m_importer = this;
    row.m_connection = &m_dataset->connection();
    for (int i = 0; i < mapping.size(); ++i) {
        const QString &name = mapping.at(i);
        if (name.isEmpty())
            continue;
        const auto known = std::find_if(m_columns.cbegin(), m_columns.cend(),
                                        [&](const QString &c) { return c.compare(name, Qt::CaseInsensitive) == 0; });
        if (known == m_columns.cend()) {
            result.failure = QStringLiteral("La colonne « %1 » n'existe pas dans la liste « %2 ».").arg(name, m_listTitle);
            return std::nullopt;
        }
        row.m_index.insert(known->toLower(), int(row.m_columns.size()));
        plan.targets << Target{i, int(row.m_columns.size()), *known,
                               csv::Kind(m_kinds.value(known->toLower(), int(csv::Kind::Text)))};
        row.m_columns << *known;
    }
    // The columns the program fills are stored too, when the table has them.
    for (const QString &filled : m_filledColumns) {
        for (const QString &c : m_columns) {
            if (c.compare(filled, Qt::CaseInsensitive) == 0 && !row.m_index.contains(c.toLower())) {
                row.m_index.insert(c.toLower(), int(row.m_columns.size()));
                row.m_columns << c;
            }
        }
    }
    row.m_values = QVariantList(row.m_columns.size());
    for (const QString &column : m_dataset->requiredColumns())
        plan.required << row.indexOf(column);
    return plan;
}

Importer::Result Importer::importFrom(const csv::Record *titles, int columnCount, const Source &source,
                                      const Mapping &mapping, const Progress &progress)
{
    Result result;
    m_lastResult = result;
    std::optional<Plan> plan = planFor(titles, columnCount, mapping, result);
    if (!plan)
        return m_lastResult = result;
    // Titles that cannot be trusted (a byte not decoded) make the file as bad as a row would.
    if (titles && !titles->problem.isEmpty())
        result.badRows << BadRow{titles->line, titles->problem};

    db::Query &q = *m_dataset;
    if (!q.isActive())
        q.open();
    q.checkBrowseMode();
    const int keptRow = q.recNo();
    // One transaction (a bad row leaves no half-imported file behind); the dataset reads its
    // rows again once, at the end, so its grids show them.
    db::Transaction transaction(q.connection());
    const auto undo = [&] {
        transaction.rollback();
        q.refresh(); // as it was
        if (keptRow >= 0)
            q.moveTo(keptRow);
    };

    try {
        run(*plan, source, progress, result);
        if (result.cancelled || !result.badRows.isEmpty()) {
            undo();
            result.imported = 0;
            return m_lastResult = result;
        }
        transaction.commit();
    } catch (const db::Error &e) {
        // The database failed under the run (or before it could start): nothing of the file
        // stays, whatever row it had reached.
        try {
            undo();
        } catch (...) {
        }
        Result stopped;
        stopped.failure = stoppedRunMessage(e, plan->stoppedAt);
        stopped.failureDetail = e.detail();
        return m_lastResult = stopped;
    } catch (...) {
        try {
            undo();
        } catch (...) {
        }
        throw;
    }
    // Stored: the rows are read again only to be shown. While another program holds the file
    // the lists keep what they show, without a word (the import's own message says what was
    // stored), and follow once it is free (the connection's FreeWatch reads them again).
    try {
        const db::DisplayRead display;
        q.refresh();
    } catch (const db::Error &) {
    }
    return m_lastResult = result;
}

void Importer::run(Plan &plan, const Source &source, const Progress &progress, Result &result)
{
    db::Query::Inserter inserter(*m_dataset, plan.row.m_columns);
    if (beforeImport)
        beforeImport();
    const int total = source.total;
    // Progress every eighth of the file and every few hundredths of a second: the bar moves
    // and a cancel is heard, and the run does not wait on the screen.
    const int step = qMax(256, (total / 8 + 255) / 256 * 256);
    int nextStep = step;
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    if (progress && !progress(0, total)) {
        result.cancelled = true;
        return;
    }
    for (int n = 0;; ++n) {
        const csv::Record *next = source.next();
        if (!next)
            break;
        if (progress && (n & 255) == 0 && n > 0
            && (n >= nextStep || sinceProgress.elapsed() >= kProgressMilliseconds)) {
            if (n >= nextStep)
                nextStep += step;
            sinceProgress.restart();
            if (!progress(n, total)) {
                result.cancelled = true;
                return;
            }
        }
        const csv::Record &record = *next;
        if (isBlank(record))
            continue;
        QStringList reasons = shapeProblems(record, plan);
        const bool anyValue = readValues(record, plan, reasons);
        if (!reasons.isEmpty()) {
            result.badRows << BadRow{record.line, reasons.join(QStringLiteral(" ; "))};
            continue;
        }
        if (anyValue) // else its values all lie in columns left out: nothing to store
            store(plan, inserter, record.line, result);
    }
    if (progress)
        progress(total, total);
}

QStringList Importer::shapeProblems(const csv::Record &record, const Plan &plan) const
{
    QStringList reasons;
    if (!record.problem.isEmpty())
        reasons << record.problem;
    for (int i = plan.columnCount; i < record.fields.size(); ++i) {
        if (!QStringView(record.fields.at(i)).trimmed().isEmpty()) {
            reasons << QStringLiteral("%1 valeurs pour %2 colonnes (un séparateur dans une valeur sans guillemets ?)")
                           .arg(record.fields.size())
                           .arg(plan.columnCount);
            break;
        }
    }
    // A row that gives fewer values than the file has titles has lost a separator somewhere:
    // its values would land in the wrong columns, or none.
    if (record.fields.size() < plan.titledColumns)
        reasons << QStringLiteral("%1 valeurs pour %2 colonnes (une valeur manque ?)")
                       .arg(record.fields.size())
                       .arg(plan.titledColumns);
    return reasons;
}

bool Importer::readValues(const csv::Record &record, Plan &plan, QStringList &reasons) const
{
    for (QVariant &v : plan.row.m_values)
        v = QVariant();
    bool anyValue = false;
    static const QString kNothing;
    for (const Target &t : std::as_const(plan.targets)) {
        const QString &text = t.fileColumn < record.fields.size() ? record.fields.at(t.fileColumn) : kNothing;
        csv::Value v = csv::convert(text, t.kind);
        if (!v.ok()) {
            reasons << QStringLiteral("colonne « %1 » : %2").arg(t.column, v.error);
        } else if (v.value.isValid()) {
            plan.row.m_values[t.position] = std::move(v.value);
            anyValue = true;
        }
    }
    return anyValue;
}

void Importer::store(Plan &plan, db::Query::Inserter &inserter, int line, Result &result)
{
    Row &row = plan.row;
    try {
        if (prepareRow)
            prepareRow(row);
        const bool complete = std::all_of(plan.required.cbegin(), plan.required.cend(),
                                          [&](int i) { return i >= 0 && !isEmptyValue(row.m_values.at(i)); });
        if (!complete) { // the refusal a post gives
            QHash<QString, QVariant> values;
            for (int i = 0; i < row.m_columns.size(); ++i)
                values.insert(row.m_columns.at(i), row.m_values.at(i));
            m_dataset->checkRequired(values);
        }
        inserter.insert(row.m_values);
        ++result.imported;
    } catch (const db::Error &e) {
        if (e.concernsTheFile() || e.transactionLost()) {
            // Not about this row: the next ones would fail alike, or (the transaction gone) be
            // stored one by one.
            plan.stoppedAt = line;
            throw;
        }
        result.badRows << BadRow{line, rowRefusal(e)};
    }
}

} // namespace csv
