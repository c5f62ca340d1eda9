"""A submission server for the tests, on 127.0.0.1 and a port the system picks.

It prints "PORT <n>" once it listens. With --cert and --key it offers STARTTLS and requires it
and a login; without them it offers no STARTTLS but would take a login in clear, so a test can
see that none is ever tried. Each login attempt is logged to <folder>/events.log; each message
taken is saved as message-<n>.eml and read back by Python's own mail parser into
message-<n>.json (headers, decoded subject and body, attachments saved beside it). It ends when
its standard input closes (the test ended, however it ended) or after --lifetime seconds.
Run with Debian's /usr/bin/python3, which has python3-aiosmtpd.
"""

import argparse
import asyncio
import email
import email.policy
import json
import os
import ssl
import sys
import threading

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

parser = argparse.ArgumentParser()
parser.add_argument("--folder", required=True)
parser.add_argument("--user", required=True)
parser.add_argument("--password", required=True)
parser.add_argument("--cert")
parser.add_argument("--key")
parser.add_argument("--tls-max", choices=["1.2", "1.3"])
parser.add_argument("--refuse", action="append", default=[], help="a recipient to refuse")
parser.add_argument("--lifetime", type=float, default=300)
args = parser.parse_args()


def log(line):
    with open(os.path.join(args.folder, "events.log"), "a", encoding="utf-8") as f:
        f.write(line + "\n")


def tls_version(session):
    ssl_object = (session.ssl or {}).get("ssl_object")
    return ssl_object.version() if ssl_object else "none"


def authenticator(server, session, envelope, mechanism, auth_data):
    ok = (isinstance(auth_data, LoginPassword)
          and auth_data.login.decode() == args.user
          and auth_data.password.decode() == args.password)
    log("AUTH %s tls=%s %s" % (mechanism, tls_version(session), "ok" if ok else "refused"))
    if ok:
        return AuthResult(success=True)
    return AuthResult(success=False, handled=False)  # handled=True would leave the client waiting


class Handler:
    def __init__(self):
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address in args.refuse:
            return "550 5.1.1 <%s>: no such mailbox" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(args.folder, "message-%d" % self.count)
        raw = envelope.content
        with open(base + ".eml", "wb") as f:
            f.write(raw)
        msg = email.message_from_bytes(raw, policy=email.policy.default)
        attachments = []
        for i, part in enumerate(msg.iter_attachments()):
            path = "%s-attachment-%d" % (base, i + 1)
            with open(path, "wb") as f:
                f.write(part.get_content())
            attachments.append({"filename": part.get_filename(),
                                "content_type": part.get_content_type(),
                                "path": path})
        body = msg.get_body(preferencelist=("plain",))
        summary = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "tls": tls_version(session),
            "header_names": [name for name, _ in msg.raw_items()],
            "subject": str(msg["Subject"]),
            "from": str(msg["From"]),
            "to": str(msg["To"]),
            "date": str(msg["Date"]),
            "message_id": str(msg["Message-ID"]),
            "body": body.get_content() if body is not None else None,
            "attachments": attachments,
            "defects": [type(d).__name__ for part in msg.walk() for d in part.defects],
        }
        with open(base + ".json.part", "w", encoding="utf-8") as f:
            json.dump(summary, f)
        os.replace(base + ".json.part", base + ".json")
        return "250 2.0.0 accepted"


def tls_context():
    if not args.cert:
        return None
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(args.cert, args.key)
    if args.tls_max:
        context.maximum_version = {"1.2": ssl.TLSVersion.TLSv1_2, "1.3": ssl.TLSVersion.TLSv1_3}[args.tls_max]
    return context


def main():
    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    context = tls_context()
    handler = Handler()

    def factory():
        return SMTP(handler, hostname="localhost", loop=loop, timeout=30,
                    tls_context=context, require_starttls=context is not None,
                    auth_required=True, auth_require_tls=context is not None,
                    authenticator=authenticator)

    server = loop.run_until_complete(loop.create_server(factory, "127.0.0.1", 0))
    print("PORT %d" % server.sockets[0].getsockname()[1], flush=True)

    def end_with_stdin():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=end_with_stdin, daemon=True).start()
    loop.call_later(args.lifetime, loop.stop)
    loop.run_forever()


main()
