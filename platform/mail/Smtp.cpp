/*
 * Submits one composed message through libcurl's SMTP client. send first checks the host and
 * composes the message, which validates every address, and then sets up a single easy handle. The
 * options require STARTTLS, TLS 1.2 or later and certificate and host checks, and readUpload
 * streams the composed bytes. While the transfer runs, onDebug records the last command, recipient
 * and reply in a Transcript. On failure, describe combines the curl code, the error buffer and
 * that Transcript into the text of the thrown mail::Error.
 */
#include "Smtp.h"

#include "Error.h"

#include <QDir>

#include <curl/curl.h>

#include <cstring>
#include <memory>
#include <mutex>

namespace mail {

namespace {

void initialiseCurlOnce()
{
    // call_once makes concurrent first sends run libcurl's global initialisation a single time per
    // process.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Upload
{
    // A reference to the composed bytes, which are a local of send and outlive the transfer.
    const QByteArray &data;
    qsizetype at = 0;
};

size_t readUpload(char *buffer, size_t size, size_t count, void *user)
{
    auto *upload = static_cast<Upload *>(user);
    // Copies as much as the buffer holds. For 100000 bytes and a 65536-byte buffer the calls
    // return 65536, then 34464, then 0, and the 0 ends the upload.
    const size_t n = std::min(size * count, size_t(upload->data.size() - upload->at));
    std::memcpy(buffer, upload->data.constData() + upload->at, n);
    upload->at += qsizetype(n);
    return n;
}

// What the conversation reached, to say what failed: the last command verb sent (never its
// arguments: a login's lines are not kept), the recipient last given and the server's last reply,
// as they stood before the closing QUIT.
struct Transcript
{
    QByteArray lastCommand;
    QByteArray lastRecipient;
    QByteArray lastReply;
    bool quitting = false;
};

int onDebug(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    auto *t = static_cast<Transcript *>(user);
    const QByteArray text(data, qsizetype(size));
    // After QUIT is seen, everything is ignored, so the reply to QUIT cannot replace the reply
    // that explains the failure.
    if (t->quitting)
        return 0;
    if (type == CURLINFO_HEADER_IN) {
        // One incoming chunk can hold several reply lines, such as a multi-line EHLO answer; the
        // last non-blank one is kept.
        for (const QByteArray &line : text.split('\n')) {
            if (!line.trimmed().isEmpty())
                t->lastReply = line.trimmed();
        }
    } else if (type == CURLINFO_HEADER_OUT) {
        const QByteArray line = text.trimmed();
        // Only the first word is looked at and stored, so an AUTH line's credentials are never
        // copied into the transcript.
        const QByteArray verb = line.split(' ').first().toUpper();
        static const QList<QByteArray> verbs = {"EHLO", "HELO", "STARTTLS", "AUTH", "MAIL", "RCPT", "DATA"};
        if (verb == "QUIT") {
            t->quitting = true;
        } else if (verbs.contains(verb)) {
            t->lastCommand = verb;
            if (verb == "RCPT") {
                const qsizetype open = line.indexOf('<');
                t->lastRecipient = line.mid(open + 1, line.indexOf('>') - open - 1);
            }
        }
    }
    // Returns 0 on every path, as the debug callback's contract requires.
    return 0;
}

bool isHostName(const QString &host)
{
    if (host.isEmpty())
        return false;
    for (const QChar c : host) {
        // Refuses blanks, control characters, non-ASCII characters and URL delimiters, so the host
        // cannot change the URL's structure. ':' is allowed, and send brackets such a host as an
        // IPv6 literal.
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f || QStringLiteral("/@?#\\[]").contains(c))
            return false;
    }
    return true;
}

struct CurlSlist
{
    curl_slist *list = nullptr;
    // Frees the recipient list when send returns or throws, after perform has finished with it.
    ~CurlSlist() { curl_slist_free_all(list); }
};

QString describe(CURLcode code, const char *errorBuffer, const Transcript &t, const Account &account)
{
    const QString where = QStringLiteral("%1 (port %2)").arg(account.host).arg(account.port);
    const QString detail = QString::fromUtf8(*errorBuffer ? errorBuffer : curl_easy_strerror(code));
    const QString reply = QString::fromUtf8(t.lastReply);
    // An SMTP reply starting with 4 or 5 is a refusal, either temporary or permanent.
    const bool refused = reply.startsWith(QLatin1Char('4')) || reply.startsWith(QLatin1Char('5'));
    // Known curl codes get their own message first; other codes fall through to a message chosen
    // by the last command the server refused.
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("The mail server %1 could not be found.").arg(account.host);
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Could not connect to the mail server %1: nothing answers there.").arg(where);
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("The mail server %1 did not answer in time.").arg(where);
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("The mail server %1 does not offer STARTTLS, so the connection cannot be "
                              "secured: neither the password nor the message was sent.").arg(where);
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("The certificate of the mail server %1 could not be verified (%2). "
                              "Nothing was sent.").arg(where, detail);
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("The certificate file %1 could not be used (%2).")
            .arg(QDir::toNativeSeparators(account.certificateFile), detail);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_INITFAILED:
        return QStringLiteral("The secure connection to the mail server %1 failed (%2). Nothing was sent.")
            .arg(where, detail);
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("The mail server %1 refused the login of %2 (%3). Check the password.")
            .arg(where, account.senderAddress, reply);
    default:
        break;
    }
    // Example: the last command is RCPT and the reply is "550 no such user", which names the
    // recipient taken from the transcript.
    if (refused && t.lastCommand == "RCPT")
        return QStringLiteral("The mail server refused the recipient %1 (%2). Nothing was sent.")
            .arg(QString::fromLatin1(t.lastRecipient), reply);
    if (refused && t.lastCommand == "MAIL")
        return QStringLiteral("The mail server refused the sender %1 (%2). Nothing was sent.")
            .arg(account.senderAddress, reply);
    if (refused && t.lastCommand == "DATA")
        return QStringLiteral("The mail server refused the message (%1).").arg(reply);
    // Fallback for any other code, or for a refusal after another command such as EHLO or
    // STARTTLS.
    return QStringLiteral("Sending the mail through %1 failed (%2).").arg(where, detail);
}

} // namespace

void send(const Account &account, const Message &message)
{
    // Checked before composing or starting curl, since the host goes straight into the URL.
    if (!isHostName(account.host))
        throw Error(QStringLiteral("The mail server name \"%1\" is not valid.").arg(account.host));
    // Composing first checks every address, before any of them reaches an SMTP command.
    const QByteArray data = compose(message, QDateTime::currentDateTime(), newMessageId(message.fromAddress));

    initialiseCurlOnce();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
        throw Error(QStringLiteral("The mail client could not be started."));
    CURL *c = curl.get();

    const QString host = account.host.contains(QLatin1Char(':')) ? QLatin1Char('[') + account.host + QLatin1Char(']')
                                                                   : account.host;
    const QByteArray url = QStringLiteral("smtp://%1:%2").arg(host).arg(account.port).toUtf8();
    const QByteArray user = account.senderAddress.toUtf8();
    const QByteArray password = account.password.toUtf8();
    const QByteArray from = '<' + message.fromAddress.toLatin1() + '>';
    // The path is converted in the local 8-bit encoding for the file system.
    const QByteArray certificates = QDir::toNativeSeparators(account.certificateFile).toLocal8Bit();
    CurlSlist recipients;
    for (const QString &address : message.to)
        recipients.list = curl_slist_append(recipients.list, ('<' + address.toLatin1() + '>').constData());

    // curl reads the upload state, the transcript, the error buffer and the recipient list during
    // perform, so these locals must stay alive until it returns.
    Upload upload{data};
    Transcript transcript;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // Only smtp is allowed, so the URL cannot switch the handle to another protocol.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // With a plain smtp URL this forces STARTTLS, and a server that does not offer it ends the
    // transfer with CURLE_USE_SSL_FAILED before the login.
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2)); // the least accepted
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!account.certificateFile.isEmpty()) {
        // Only the authorities the settings name, not the system's as well.
        curl_easy_setopt(c, CURLOPT_CAINFO, certificates.constData());
        // Clearing CAPATH leaves the named file as the only source of authorities.
        curl_easy_setopt(c, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.list);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &readUpload);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(data.size()));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(account.connectTimeoutSeconds));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(account.timeoutSeconds));
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Less than 1 byte per second for min(timeout, 60) seconds aborts the send: the default 300
    // gives a 60-second stall limit.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(std::min(account.timeoutSeconds, 60)));
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L); // feeds onDebug only
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, &onDebug);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &transcript);

    // Blocks until the whole conversation ends or fails.
    const CURLcode code = curl_easy_perform(c);
    if (code != CURLE_OK)
        throw Error(describe(code, errorBuffer, transcript, account));
}

} // namespace mail
