#pragma once

// A fresh bddok.db laid out from the repository's schema in a temporary folder, open.

#include <db/Connection.h>
#include <db/Statement.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

#include <memory>

class TempDatabase
{
public:
    TempDatabase()
    {
        if (!m_dir.isValid())
            qFatal("no temporary folder");
        // Laying out the schema costs a second (a commit per statement); do it once per run
        // and give each test a copy.
        if (!QFile::copy(templatePath(), path()))
            qFatal("cannot copy the template database");
        m_connection.setDatabaseName(path());
        m_connection.open();
    }

    static QString schemaScript()
    {
        QFile schema(QStringLiteral(TARVENTO_SOURCE_DIR "/shell/schema.sql"));
        if (!schema.open(QIODevice::ReadOnly))
            qFatal("the repository's shell/schema.sql is missing");
        return QString::fromUtf8(schema.readAll());
    }

    static QString templatePath()
    {
        static QTemporaryDir folder;
        static const QString file = [] {
            const QString path = folder.filePath(QStringLiteral("template.db"));
            db::Connection::createFromScript(path, schemaScript());
            return path;
        }();
        return file;
    }

    QString path() const { return m_dir.filePath(QStringLiteral("bddok.db")); }
    db::Connection &connection() { return m_connection; }

private:
    QTemporaryDir m_dir;
    db::Connection m_connection;
};

// Every row of `table` in stored order, one text a row: the table's name and each value, joined
// by '|'. Two such lists taken before and after an action show whatever it wrote.
inline QStringList storedRows(db::Connection &connection, const QString &table)
{
    QStringList rows;
    db::Statement read(connection, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table));
    while (read.step()) {
        QStringList values{table};
        for (int i = 0; i < read.columnCount(); ++i)
            values << read.column(i).toString();
        rows << values.join('|');
    }
    return rows;
}
