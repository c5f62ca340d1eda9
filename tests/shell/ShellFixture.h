#pragma once

// A fresh program for each test: a temporary folder with a bddok.db laid out from the schema,
// the windows created and the main window shown, as start-up does.

#include <AllWindows.h>
#include <Tarvento.h>
#include <dmU.h>
#include <menuU.h>

#include <db/Connection.h>
#include <ui/Dialogs.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace fixture {

inline QString schemaScript()
{
    QFile schema(QStringLiteral(TARVENTO_SOURCE_DIR "/shell/schema.sql"));
    if (!schema.open(QIODevice::ReadOnly))
        qFatal("schema.sql not found: the repository's shell/schema.sql is missing");
    return QString::fromUtf8(schema.readAll());
}

class Program
{
public:
    // Lays out bddok.db (unless withoutDatabase) and runs `prepare` on it before start-up.
    explicit Program(bool withoutDatabase = false)
    {
        TDM::setProgramFolder(m_dir.path());
        if (!withoutDatabase)
            db::Connection::createFromScript(databasePath(), schemaScript());
        ui::Dialogs::clearShown();
        ui::Dialogs::setResponder({});
    }
    ~Program()
    {
        DestroyWindows();
        ui::Dialogs::setResponder({});
    }

    QString databasePath() const { return m_dir.filePath(QStringLiteral("bddok.db")); }
    QString folder() const { return m_dir.path(); }

    // Runs statements on the file before the program opens it.
    void seed(const QString &script)
    {
        db::Connection c;
        c.setDatabaseName(databasePath());
        c.open();
        c.executeScript(script);
    }

    // Start-up as the program does it, then the queued first activation.
    void start()
    {
        StartUp();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // Reads one value through a connection of its own (what is really in the file).
    QVariant scalar(const QString &sql)
    {
        db::Connection c;
        c.setDatabaseName(databasePath());
        c.open();
        return c.scalar(sql);
    }

private:
    QTemporaryDir m_dir;
};

} // namespace fixture
