/*
 * Reads the mail account from a text file of "key = value" lines. Each line is first parsed into a
 * map, and unknown or repeated keys are refused. Then the host, sender and password keys are
 * checked for values. Finally the values are copied into an Account, and the sender, port and
 * certificate are validated. Every problem is thrown as an Error naming the file, and its line
 * where there is one, so no partly filled Account is returned.
 */
#include "Account.h"

#include "Error.h"
#include "Message.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

namespace mail {

Account readAccountFile(const QString &path)
{
    // The same wording goes into both the missing-file and the missing-value message.
    const QString required = QStringLiteral("host, sender and password");
    QFile file(path);
    if (!file.exists())
        throw Error(QStringLiteral("No mail account is set up. Create the file %1 with the keys %2 "
                                   "(one \"key = value\" per line).").arg(QDir::toNativeSeparators(path), required));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("The mail settings file %1 could not be read: %2")
                        .arg(QDir::toNativeSeparators(path), file.errorString()));

    const QStringList known = {QStringLiteral("host"), QStringLiteral("sender"), QStringLiteral("password"),
                               QStringLiteral("port"), QStringLiteral("certificate"), QStringLiteral("name")};
    QMap<QString, QString> values;
    // Lines are split on '\n' only; trimming each line also removes the '\r' that CRLF files
    // leave.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';')))
            continue;
        // The lambda only builds the Error so the caller can throw it; i + 1 gives the 1-based
        // line number.
        const auto wrong = [&](const QString &what) {
            return Error(QStringLiteral("The mail settings file %1, line %2: %3")
                             .arg(QDir::toNativeSeparators(path)).arg(i + 1).arg(what));
        };
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            throw wrong(QStringLiteral("\"key = value\" expected."));
        // Only the first '=' splits the line, so a value such as a password may itself contain
        // '='. Keys are lower-cased, so "Host" matches "host".
        const QString key = line.left(eq).trimmed().toLower();
        if (!known.contains(key))
            throw wrong(QStringLiteral("unknown key \"%1\" (the keys are %2).").arg(key, known.join(QLatin1String(", "))));
        if (values.contains(key))
            throw wrong(QStringLiteral("the key \"%1\" is given twice.").arg(key));
        values.insert(key, line.mid(eq + 1).trimmed());
    }

    QStringList missing;
    for (const QString &key : {QStringLiteral("host"), QStringLiteral("sender"), QStringLiteral("password")}) {
        // A key given with nothing after '=' counts as missing, just like an absent key.
        if (values.value(key).isEmpty())
            missing << key;
    }
    if (!missing.isEmpty())
        throw Error(QStringLiteral("The mail settings file %1 lacks a value for: %2. It needs %3.")
                        .arg(QDir::toNativeSeparators(path), missing.join(QLatin1String(", ")), required));

    Account account;
    account.host = values.value(QStringLiteral("host"));
    account.senderAddress = values.value(QStringLiteral("sender"));
    // The display name is optional and stays empty when not given.
    account.senderName = values.value(QStringLiteral("name"));
    account.password = values.value(QStringLiteral("password"));
    if (!isAddress(account.senderAddress))
        throw Error(QStringLiteral("The mail settings file %1: the sender \"%2\" is not an e-mail address.")
                        .arg(QDir::toNativeSeparators(path), account.senderAddress));
    // The port is only set when the file gives one; it must be an integer from 1 to 65535.
    if (values.contains(QStringLiteral("port"))) {
        bool ok = false;
        account.port = values.value(QStringLiteral("port")).toInt(&ok);
        if (!ok || account.port < 1 || account.port > 65535)
            throw Error(QStringLiteral("The mail settings file %1: the port \"%2\" is not a port number.")
                            .arg(QDir::toNativeSeparators(path), values.value(QStringLiteral("port"))));
    }
    const QString certificate = values.value(QStringLiteral("certificate"));
    if (!certificate.isEmpty()) {
        // A relative certificate path is resolved against the settings file's own directory, not
        // the working directory.
        const QFileInfo info(QFileInfo(path).dir(), certificate);
        if (!info.isFile() || !info.isReadable())
            throw Error(QStringLiteral("The certificate file %1 named in %2 cannot be read.")
                            .arg(QDir::toNativeSeparators(info.absoluteFilePath()), QDir::toNativeSeparators(path)));
        account.certificateFile = info.absoluteFilePath();
    }
    return account;
}

} // namespace mail
