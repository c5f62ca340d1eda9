#pragma once

// A real submission server for the tests (smtp_server.py, on Debian's aiosmtpd), started on
// 127.0.0.1 with a self-signed certificate made by openssl for the test, and what it took: the
// messages as Python's mail parser reads them, and every login attempt.

#include <mail/Account.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace smtptest {

inline const QString kUser = QStringLiteral("ventes@atlas.example");
inline const QString kPassword = QStringLiteral("s3cret-pass");

// A port on 127.0.0.1 where nothing listens.
inline int freePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::getsockname(s, reinterpret_cast<sockaddr *>(&address), &length);
    ::close(s);
    return ntohs(address.sin_port);
}

class Server
{
public:
    struct Options
    {
        bool startTls = true;  // offer STARTTLS (and require it), else offer none
        QString tlsMax;        // "1.2" or "1.3": the highest version the server speaks
        QStringList refused;   // recipients answered 550
    };

    Server() : Server(Options{}) {}
    explicit Server(const Options &options) : m_options(options) {}
    ~Server()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.closeWriteChannel(); // the script ends with its input
            if (!m_process.waitForFinished(5000))
                m_process.kill();
            m_process.waitForFinished(2000);
        }
    }

    // Starts the server; false (with error()) when it could not.
    bool start()
    {
        if (!m_dir.isValid())
            return fail(QStringLiteral("no temporary folder"));
        QStringList arguments = {QStringLiteral(TARVENTO_SOURCE_DIR "/tests/platform/mail/smtp_server.py"),
                                 QStringLiteral("--folder"), m_dir.path(), QStringLiteral("--user"), kUser,
                                 QStringLiteral("--password"), kPassword, QStringLiteral("--lifetime"),
                                 QStringLiteral("200")};
        if (m_options.startTls) {
            if (!makeCertificate())
                return false;
            arguments << QStringLiteral("--cert") << certificateFile() << QStringLiteral("--key") << keyFile();
            if (!m_options.tlsMax.isEmpty())
                arguments << QStringLiteral("--tls-max") << m_options.tlsMax;
        }
        for (const QString &r : m_options.refused)
            arguments << QStringLiteral("--refuse") << r;

        // Its warnings go to a file: a full pipe nobody reads would stop the server mid-test.
        m_process.setStandardErrorFile(m_dir.filePath(QStringLiteral("server.err")));
        // Debian's Python: the one on PATH may not see Debian's aiosmtpd.
        m_process.start(QStringLiteral("/usr/bin/python3"), arguments);
        if (!m_process.waitForStarted(5000))
            return fail(QStringLiteral("/usr/bin/python3 did not start: ") + m_process.errorString());
        QElapsedTimer clock;
        clock.start();
        while (!m_process.canReadLine() && clock.elapsed() < 15000 && m_process.state() == QProcess::Running)
            m_process.waitForReadyRead(500);
        const QByteArray line = m_process.readLine().trimmed();
        if (!line.startsWith("PORT "))
            return fail(QStringLiteral("the server did not start: ")
                        + QString::fromUtf8(line + readFile(m_dir.filePath(QStringLiteral("server.err")))));
        m_port = line.mid(5).toInt();
        return true;
    }

    QString error() const { return m_error; }
    int port() const { return m_port; }
    QString certificateFile() const { return m_dir.filePath(QStringLiteral("cert.pem")); }

    // An account on this server with the right password, trusting its certificate.
    mail::Account account() const
    {
        mail::Account a;
        a.host = QStringLiteral("127.0.0.1");
        a.port = m_port;
        a.senderAddress = kUser;
        a.password = kPassword;
        a.certificateFile = m_options.startTls ? certificateFile() : QString();
        a.connectTimeoutSeconds = 10;
        a.timeoutSeconds = 30;
        return a;
    }

    // The same account as the lines of a settings file.
    QByteArray settingsText() const
    {
        QByteArray text = "host = 127.0.0.1\nport = " + QByteArray::number(m_port) + "\nsender = " + kUser.toUtf8()
            + "\npassword = " + kPassword.toUtf8() + '\n';
        if (m_options.startTls)
            text += "certificate = " + certificateFile().toUtf8() + '\n';
        return text;
    }

    // The messages taken, in order, as Python's parser reads them.
    QList<QJsonObject> messages() const
    {
        QList<QJsonObject> list;
        for (int n = 1;; ++n) {
            QFile f(m_dir.filePath(QStringLiteral("message-%1.json").arg(n)));
            if (!f.open(QIODevice::ReadOnly))
                return list;
            list << QJsonDocument::fromJson(f.readAll()).object();
        }
    }

    // One line per login attempt: "AUTH <mechanism> tls=<version or none> ok|refused".
    QStringList logins() const
    {
        QFile f(m_dir.filePath(QStringLiteral("events.log")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QString keyFile() const { return m_dir.filePath(QStringLiteral("key.pem")); }

    bool makeCertificate()
    {
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                       QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                       QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"),
                       QStringLiteral("-subj"), QStringLiteral("/CN=localhost"),
                       QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost"),
                       QStringLiteral("-keyout"), keyFile(), QStringLiteral("-out"), certificateFile()});
        if (!openssl.waitForFinished(20000) || openssl.exitCode() != 0)
            return fail(QStringLiteral("openssl could not make a certificate: ")
                        + QString::fromUtf8(openssl.readAllStandardError()) + openssl.errorString());
        return true;
    }

    bool fail(const QString &why)
    {
        m_error = why;
        return false;
    }

    Options m_options;
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_error;
    int m_port = 0;
};

} // namespace smtptest
