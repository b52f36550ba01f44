// Fault switches, run-time control, configuration and the process life of the portal.
#include "HttpClient.h"
#include "PortalProcess.h"
#include "TestCertificates.h"

#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// Version text the portal serves at ver.html when no --version is given; the delay, clearing and
// invalid-setting tests expect it back whenever a fault is not applied.
const QByteArray defaultVersion = "3.0.05;3.0.01;3.0.09";

// Returns the full path of the written file, or an empty string if it could not be opened or not
// every byte was written, so callers only need to check isEmpty().
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    QFile file(dir.filePath(name));
    // A short write counts as failure: write() returns the number of bytes written, which must
    // equal the whole content.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return {};
    return file.fileName();
}

} // namespace

// Each slot starts its own portal process, so a fault, outage or signal in one test never leaks
// into the next.
class PortalFaultTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void faults_data();
    void faults();
    void hangBlocksNothingElse();
    void clearingAFault();
    void outageRefusesThenServesOnTheSamePort();
    void invalidFaultSettings_data();
    void invalidFaultSettings();
    void runtimeVersion_data();
    void runtimeVersion();
    void configFile();
    void badCommandLines_data();
    void badCommandLines();
    void stopsOnSignal_data();
    void stopsOnSignal();

private:
    // Created once for the whole run; the TLS rows of faults() and several bad command lines take
    // their file paths from it.
    TestCertificates m_certificates;
};

// Certificates must exist before any data function runs, since badCommandLines_data() reads their
// file paths.
void PortalFaultTest::initTestCase()
{
    QVERIFY2(m_certificates.create(), qPrintable(m_certificates.errorString()));
    m_certificates.trustInThisProcess();
}

// One row per fault: the path it is set on, the setting text, the request actually sent, and what
// the reply must look like.
void PortalFaultTest::faults_data()
{
    QTest::addColumn<QString>("faultPath");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("request");
    QTest::addColumn<int>("status");        // 0: no answer at all
    QTest::addColumn<bool>("networkError"); // the reply ends with an error
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body"); // exact unless null
    QTest::addColumn<QByteArray>("contains");
    QTest::addColumn<qint64>("bodySize"); // -1: not checked
    // Lower bound only: a reply may take longer than this, never less.
    QTest::addColumn<qint64>("minElapsedMs");

    const QString ver = "/clilogin/ver.html";
    const QString login = "/clilogin/clilogin.jsp";
    const QString download = "/download/clikw730exe";
    // The delay row expects the normal version text after the wait, because a delay that has run
    // out leaves the request to its ordinary route.
    QTest::newRow("delay") << ver << "delay:400" << ver << 200 << false << QByteArray("text/plain")
                           << defaultVersion << QByteArray() << qint64(-1) << qint64(400);
    // QNetworkReply reports 4xx and 5xx answers as errors, so every status row also expects
    // networkError.
    QTest::newRow("status 500") << login << "status:500" << login + "?userid=demo&userpass=demo123" << 500
                                << true << QByteArray("text/html") << QByteArray() << QByteArray("500")
                                << qint64(-1) << qint64(0);
    QTest::newRow("status 503 on a page") << "/clilogin/index02.jsp"
                                          << "status:503"
                                          << "/clilogin/index02.jsp" << 503 << true << QByteArray("text/html")
                                          << QByteArray() << QByteArray("503") << qint64(-1) << qint64(0);
    // QByteArray("") is empty but not null, so the exact body check still runs; the null content
    // type matches any type, since every string starts with an empty prefix.
    QTest::newRow("empty") << ver << "empty" << ver << 200 << false << QByteArray() << QByteArray("")
                           << QByteArray() << qint64(0) << qint64(0);
    QTest::newRow("malformed") << login << "malformed" << login + "?userid=demo&userpass=demo123" << 200
                               << false << QByteArray("text/plain") << QByteArray("garbage<>|;;")
                               << QByteArray() << qint64(-1) << qint64(0);
    // Only the size is checked: 1500000 bytes exactly.
    QTest::newRow("large") << ver << "large:1500000" << ver << 200 << false << QByteArray("text/plain")
                           << QByteArray() << QByteArray() << qint64(1500000) << qint64(0);
    // A size of zero is accepted and yields an empty body, unlike a negative size, which
    // invalidFaultSettings rejects.
    QTest::newRow("large but nothing") << ver << "large:0" << ver << 200 << false << QByteArray("text/plain")
                                       << QByteArray("") << QByteArray() << qint64(0) << qint64(0);
    QTest::newRow("html instead of the program")
        << download << "html200" << download << 200 << false << QByteArray("text/html") << QByteArray()
        << QByteArray("<html") << qint64(-1) << qint64(0);
    QTest::newRow("html 404") << download << "html404" << download << 404 << true << QByteArray("text/html")
                              << QByteArray() << QByteArray("<html") << qint64(-1) << qint64(0);
    QTest::newRow("reset") << login << "reset" << login + "?userid=demo&userpass=demo123" << 0 << true
                           << QByteArray() << QByteArray() << QByteArray() << qint64(0) << qint64(0);
    QTest::newRow("truncate") << download << "truncate" << download << 200 << true
                              << QByteArray("application/octet-stream") << QByteArray() << QByteArray()
                              << qint64(-1) << qint64(0);
    // Any bytes through the switch: NUL, invalid UTF-8, a delimiter given as %7C.
    QTest::newRow("body with NUL and invalid UTF-8")
        << login << "body:x%7Cloginerr%7Cbad%00pass%FF%C3%28%7C-%7C-" << login << 200 << false
        << QByteArray("text/plain") << QByteArray("x|loginerr|bad\0pass\xff\xc3(|-|-", 26) << QByteArray()
        << qint64(-1) << qint64(0);
    // Size-only check here; faults() additionally checks that all 256 byte values occur and that
    // two requests give identical bytes.
    QTest::newRow("garbage") << ver << "garbage:300000" << ver << 200 << false << QByteArray("text/plain")
                             << QByteArray() << QByteArray() << qint64(300000) << qint64(0);
    // The decoded text comes first and the body is filled up to 2000000 bytes; the check expects
    // the padding to begin right after the text with ABCDEF.
    QTest::newRow("padded answer") << login << "padded:2000000:x%7Cloginok%7Cok%7CBig%7C" << login << 200
                                   << false << QByteArray("text/plain") << QByteArray()
                                   << QByteArray("x|loginok|ok|Big|ABCDEF") << qint64(2000000) << qint64(0);
    // When the size (3) is smaller than the text (6 bytes), the text is sent whole rather than
    // cut.
    QTest::newRow("padded shorter than its text")
        << login << "padded:3:abcdef" << login << 200 << false << QByteArray("text/plain")
        << QByteArray("abcdef") << QByteArray() << qint64(-1) << qint64(0);
    // The download's own first bytes, one at a time.
    QTest::newRow("trickle") << download << "trickle:100:4" << download << 200 << false
                             << QByteArray("application/octet-stream") << QByteArray("PPPP") << QByteArray()
                             << qint64(4) << qint64(400);
    // Faults are looked up by the request path alone, so the query string does not stop ver.html
    // from matching.
    QTest::newRow("query is ignored")
        << ver << "status:500" << ver + "?x=1" << 500 << true << QByteArray("text/html") << QByteArray()
        << QByteArray() << qint64(-1) << qint64(0);
    // The fault is set on ver.htm, and ver.html still answers normally: matching is exact, not by
    // prefix.
    QTest::newRow("other paths unaffected") << "/clilogin/ver.htm"
                                            << "status:500" << ver << 200 << false << QByteArray("text/plain")
                                            << defaultVersion << QByteArray() << qint64(-1) << qint64(0);
}

// Runs every row three times, each against a fresh portal, so a fault set at start and one set
// over the control route must behave identically.
void PortalFaultTest::faults()
{
    QFETCH(QString, faultPath);
    QFETCH(QString, setting);
    QFETCH(QString, request);
    QFETCH(int, status);
    QFETCH(bool, networkError);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contains);
    QFETCH(qint64, bodySize);
    QFETCH(qint64, minElapsedMs);

    QTemporaryDir dir;
    // The download served by the portal is 200000 bytes of 'P', so trickle rows can predict the
    // first bytes and truncate rows can compare sizes.
    const QByteArray program(200000, 'P');
    const QString programFile = writeFile(dir, "new-program", program);
    QVERIFY(!programFile.isEmpty());

    // The same switch given at start, set at run time, and set at run time over TLS.
    for (const QByteArray how : {"--fault", "control", "control over TLS"}) {
        // Only the start mode passes the fault on the command line; the two control modes set it
        // after the portal is up.
        const bool atStart = how == "--fault";
        QStringList arguments{"--download", programFile};
        if (atStart)
            arguments << "--fault" << faultPath + "=" + setting;
        PortalProcess portal;
        // Matches only "control over TLS"; the other two modes use plain HTTP.
        const bool tls = how.endsWith("TLS");
        QVERIFY2(tls ? portal.startTls(m_certificates, arguments) : portal.start(arguments),
                 qPrintable(portal.errorString()));
        // Confirms the portal really switched to TLS, so a TLS row cannot pass over plain HTTP by
        // mistake.
        QCOMPARE(portal.baseUrl().startsWith(QLatin1String("https://")), tls);
        // A failed setFault stops the row here, before any request is sent.
        if (!atStart)
            QVERIFY(portal.setFault(faultPath, setting));

        HttpClient client;
        const HttpResult result = client.get(portal.url(request));
        // Failure message: the mode plus at most the first 200 bytes of the body, enough to see
        // what came back.
        const QByteArray where = how + ": " + result.body.left(200);
        QVERIFY2(result.status == status, where.constData());
        // Truncate is the one setting whose error flag is not compared; its short body is checked
        // instead.
        if (setting == QLatin1String("truncate"))
            // Whether the network layer calls an early close an error varies; the short body does not.
            QVERIFY(result.body.size() < program.size());
        else
            QCOMPARE(result.error != QNetworkReply::NoError, networkError);
        // startsWith lets a charset suffix such as "; charset=utf-8" follow the expected type.
        QVERIFY2(result.contentType.startsWith(contentType), result.contentType.constData());
        if (!body.isNull())
            QCOMPARE(result.body, body);
        // An empty contains value is found in any body, so rows without it pass this check.
        QVERIFY(result.body.contains(contains));
        if (bodySize >= 0)
            QCOMPARE(qint64(result.body.size()), bodySize);
        // For trickle:100:4, four one-byte pieces with 100 ms pauses give the 400 ms minimum.
        QVERIFY(result.elapsedMs >= minElapsedMs);
        // Garbage bodies are checked for every byte value and for the same content on a repeated
        // request.
        if (setting.startsWith(QLatin1String("garbage"))) {
            // Every byte value, the same bytes for every request.
            QCOMPARE(QSet<char>(result.body.cbegin(), result.body.cend()).size(), 256);
            QCOMPARE(client.get(portal.url(request)).body, result.body);
        }
        // The announced Content-Length is the full 200000 bytes, yet fewer arrive, so the client
        // sees a cut-off transfer rather than a small file.
        if (setting == "truncate") {
            QCOMPARE(result.contentLength, qint64(program.size()));
            QVERIFY(result.body.size() < program.size());
        }
        // Faulted requests are logged like any other.
        QVERIFY(!portal.requestLog().filter(request.section('?', 0, 0)).isEmpty());
    }
}

// Hanging requests must neither starve other requests nor hold up the portal's stop.
void PortalFaultTest::hangBlocksNothingElse()
{
    PortalProcess portal;
    QVERIFY2(portal.start({"--fault", "/clilogin/ver.html=hang"}), qPrintable(portal.errorString()));

    // More hanging requests than a default worker pool, each on its own connection.
    std::vector<std::unique_ptr<QNetworkAccessManager>> managers;
    std::vector<QNetworkReply *> hanging;
    // Twelve separate managers, because a single QNetworkAccessManager would share and limit its
    // connections to one host.
    for (int i = 0; i < 12; ++i) {
        managers.push_back(std::make_unique<QNetworkAccessManager>());
        hanging.push_back(managers.back()->get(QNetworkRequest(portal.url("/clilogin/ver.html"))));
    }
    // The portal logs each request on arrival, before the hang, so twelve log entries prove that
    // all twelve reached it.
    QTRY_COMPARE_WITH_TIMEOUT(portal.requestLog().filter("/clilogin/ver.html").size(), 12, 5000);

    // A new client on a new connection must still be answered while the twelve hang.
    HttpClient other;
    const HttpResult page = other.get(portal.url("/clilogin/reg.jsp"), 5000);
    QCOMPARE(page.status, 200);
    // The normal page must not have released the hanging requests.
    for (QNetworkReply *reply : hanging)
        QVERIFY(!reply->isFinished());

    QElapsedTimer clock;
    clock.start();
    // The 8000 ms limit on stop is also the bound checked just below.
    QCOMPARE(portal.stop(8000), 0);
    QVERIFY2(clock.elapsed() < 8000, "stop waited for the hanging requests");
    // Stopping closes the portal's connections, so each hanging reply ends with an error.
    for (QNetworkReply *reply : hanging) {
        QTRY_VERIFY(reply->isFinished());
        QVERIFY(reply->error() != QNetworkReply::NoError);
        // Status 0: no HTTP status line ever arrived for these replies.
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 0);
    }
}

// An empty setting removes the fault, and the path then serves its normal content again.
void PortalFaultTest::clearingAFault()
{
    PortalProcess portal;
    QVERIFY2(portal.start({"--fault", "/clilogin/ver.html=status:500"}), qPrintable(portal.errorString()));
    HttpClient client;
    QCOMPARE(client.get(portal.url("/clilogin/ver.html")).status, 500);
    QVERIFY(portal.setFault("/clilogin/ver.html", ""));
    const HttpResult cleared = client.get(portal.url("/clilogin/ver.html"));
    QCOMPARE(cleared.status, 200);
    QCOMPARE(cleared.body, defaultVersion);
}

// During the outage the port is closed and kept connections are reset; afterwards the portal
// listens again on the same port.
void PortalFaultTest::outageRefusesThenServesOnTheSamePort()
{
    PortalProcess portal;
    QVERIFY2(portal.start(), qPrintable(portal.errorString()));
    HttpClient client;
    // A connection kept open from before gets no answer during the outage either.
    QCOMPARE(client.get(portal.url("/clilogin/reg.jsp")).status, 200);
    // Control paths are answered even when faults apply; an outage of zero seconds is refused with
    // 400.
    QCOMPARE(client.get(portal.url("/__control/outage?seconds=0")).status, 400);
    // Starts a 3-second outage.
    QVERIFY(portal.refuseConnectionsFor(3));
    QElapsedTimer clock;
    clock.start();

    // The same client reuses its kept-alive connection, which is reset without an answer, hence
    // status 0.
    const HttpResult kept = client.get(portal.url("/clilogin/reg.jsp"), 2000);
    QCOMPARE(kept.status, 0);
    HttpClient fresh;
    // A new connection is refused outright, because the listening port was closed.
    QTRY_COMPARE(fresh.get(portal.url("/clilogin/reg.jsp"), 2000).error,
                 QNetworkReply::ConnectionRefusedError);
    // Both checks must happen inside the 3 seconds, or they would not show outage behaviour.
    QVERIFY(clock.elapsed() < 3000);

    // Back on the same port after the outage, and stopped as usual.
    QTRY_COMPARE_WITH_TIMEOUT(fresh.get(portal.url("/clilogin/reg.jsp"), 2000).status, 200, 10000);
    // Answers may only come back once the 3 seconds have passed.
    QVERIFY(clock.elapsed() >= 3000);
    QCOMPARE(portal.stop(), 0);
}

// Settings that must be refused both by the control route and at start-up.
void PortalFaultTest::invalidFaultSettings_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("setting");

    QTest::newRow("unknown") << "/clilogin/ver.html"
                             << "bogus";
    QTest::newRow("delay without time") << "/clilogin/ver.html"
                                        << "delay:";
    QTest::newRow("delay not a number") << "/clilogin/ver.html"
                                        << "delay:5s";
    QTest::newRow("status too small") << "/clilogin/ver.html"
                                      << "status:99";
    QTest::newRow("status without body") << "/clilogin/ver.html"
                                         << "status:204";
    QTest::newRow("negative size") << "/clilogin/ver.html"
                                   << "large:-1";
    // hang takes no argument, so any argument makes the setting invalid.
    QTest::newRow("argument not taken") << "/clilogin/ver.html"
                                        << "hang:1";
    QTest::newRow("garbage without size") << "/clilogin/ver.html"
                                          << "garbage";
    QTest::newRow("body without text") << "/clilogin/ver.html"
                                       << "body";
    QTest::newRow("padded without text") << "/clilogin/ver.html"
                                         << "padded:100";
    QTest::newRow("trickle without size") << "/download/clikw730exe"
                                          << "trickle:100";
    QTest::newRow("trickle of nothing") << "/download/clikw730exe"
                                        << "trickle:100:0";
    QTest::newRow("trickle without pause") << "/download/clikw730exe"
                                           << "trickle:0:10";
    // Fault paths must begin with a slash.
    QTest::newRow("relative path") << "clilogin/ver.html"
                                   << "hang";
}

// Each bad setting is checked twice: refused at run time without disturbing the running portal,
// and refused at start so that the process does not come up.
void PortalFaultTest::invalidFaultSettings()
{
    QFETCH(QString, path);
    QFETCH(QString, setting);

    PortalProcess portal;
    QVERIFY2(portal.start(), qPrintable(portal.errorString()));
    // A refused setting must leave no fault behind: the next request still gets the default
    // version.
    QVERIFY(!portal.setFault(path, setting));
    HttpClient client;
    QCOMPARE(client.get(portal.url("/clilogin/ver.html")).body, defaultVersion);

    PortalProcess refused;
    QVERIFY(!refused.start({"--fault", path + "=" + setting}));
}

void PortalFaultTest::runtimeVersion_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("newer") << "3.1.00;3.0.01;3.1.09";
    QTest::newRow("delimiters and Chinese") << "a+b&c=d;版本 1";
    // An empty version text is accepted and served as a 200 answer with an empty body.
    QTest::newRow("empty") << "";
}

// Changes the version text while the portal runs, replacing the one given with --version.
void PortalFaultTest::runtimeVersion()
{
    QFETCH(QString, text);

    PortalProcess portal;
    // A distinct start value shows that setVersion, not the start option, produced the later
    // answer.
    QVERIFY2(portal.start({"--version", "9.9.99"}), qPrintable(portal.errorString()));
    HttpClient client;
    QCOMPARE(client.get(portal.url("/clilogin/ver.html")).body, QByteArray("9.9.99"));
    QVERIFY(portal.setVersion(text));
    const HttpResult changed = client.get(portal.url("/clilogin/ver.html"));
    QCOMPARE(changed.status, 200);
    // Compared after decoding as UTF-8, so the Chinese text and the delimiter characters must come
    // back byte for byte.
    QCOMPARE(QString::fromUtf8(changed.body), text);
}

// Comment lines, blank lines, a CRLF line ending and a password containing '=' must all be read
// correctly from a configuration file.
void PortalFaultTest::configFile()
{
    QTemporaryDir dir;
    // The fault line holds two '=' signs; only the first one separates the key from its value.
    const QString config = writeFile(dir, "portal.conf",
                                     "# test configuration\n"
                                     "\n"
                                     "version=4.0.00;3.0.01\n"
                                     "user=cfg:p=w:配置终端:信息\r\n"
                                     "fault=/clilogin/reg.jsp=status:502\n");
    QVERIFY(!config.isEmpty());
    PortalProcess portal;
    QVERIFY2(portal.start({"--config", config}), qPrintable(portal.errorString()));
    HttpClient client;
    QCOMPARE(client.get(portal.url("/clilogin/ver.html")).body, QByteArray("4.0.00;3.0.01"));
    // The password p=w has to be sent encoded as p%3Dw; the last two fields of the user line
    // appear at the end of the answer.
    QCOMPARE(
        QString::fromUtf8(client.get(portal.url("/clilogin/clilogin.jsp?userid=cfg&userpass=p%3Dw")).body),
        QStringLiteral("x|loginok|登录成功|配置终端|信息"));
    QCOMPARE(client.get(portal.url("/clilogin/reg.jsp")).status, 502);

    const QString broken = writeFile(dir, "broken.conf", "version=1\nno equals sign here\n");
    PortalProcess refused;
    QVERIFY(!refused.start({"--config", broken}));
    // The error names the file and the offending line number.
    QVERIFY(refused.errorString().contains("broken.conf:2"));
}

// Each argument list must keep the portal from starting at all.
void PortalFaultTest::badCommandLines_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("unknown option") << QStringList{"--colour", "blue"};
    QTest::newRow("port out of range") << QStringList{"--port", "70000"};
    QTest::newRow("user without password") << QStringList{"--user", "nocolon"};
    QTest::newRow("fault without setting") << QStringList{"--fault", "/clilogin/ver.html"};
    QTest::newRow("missing config") << QStringList{"--config", "/nonexistent/portal.conf"};
    QTest::newRow("missing value") << QStringList{"--www"};
    // The log file is opened before the port is bound, so a log file that cannot be written stops
    // start-up.
    QTest::newRow("unwritable log") << QStringList{"--log", "/nonexistent/dir/requests.log"};
    QTest::newRow("certificate without key") << QStringList{"--tls-cert", m_certificates.certFile()};
    QTest::newRow("key without certificate") << QStringList{"--tls-key", m_certificates.keyFile()};
    // The CA certificate given as the key leaves the TLS server unusable, and start-up fails.
    QTest::newRow("key file holding a certificate")
        << QStringList{"--tls-cert", m_certificates.certFile(), "--tls-key", m_certificates.caFile()};
    QTest::newRow("missing certificate")
        << QStringList{"--tls-cert", "/nonexistent/server.pem", "--tls-key", m_certificates.keyFile()};
}

// A failed start must not leave a process running behind.
void PortalFaultTest::badCommandLines()
{
    QFETCH(QStringList, arguments);
    PortalProcess portal;
    QVERIFY(!portal.start(arguments));
    QVERIFY(!portal.isRunning());
}

// Both signals must stop the portal.
void PortalFaultTest::stopsOnSignal_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

// A signal must stop the portal despite a kept-alive connection, and stopping must close only its
// own connections, never sockets it inherited.
void PortalFaultTest::stopsOnSignal()
{
    QFETCH(int, signal);
    // A socket of ours that the portal inherits, as the browser engine's channels are: the portal's
    // stop must leave it working.
    int inherited[2];
    // Created before the portal starts, so the child process inherits both ends.
    QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM, 0, inherited), 0);
    const auto closeInherited = qScopeGuard([&] {
        ::close(inherited[0]);
        ::close(inherited[1]);
    });
    PortalProcess portal;
    QVERIFY2(portal.start(), qPrintable(portal.errorString()));
    HttpClient client;
    // The kept-alive connection that stopping has to deal with.
    QCOMPARE(client.get(portal.url("/clilogin/ver.html")).status, 200); // leaves a kept-alive connection

    // A fixed port that is taken cannot be used twice.
    PortalProcess second;
    // Only SO_REUSEADDR is set on the listening socket, without SO_REUSEPORT, so a second portal
    // cannot bind the taken port.
    QVERIFY(!second.start({"--port", QString::number(portal.port())}));

    // The signal goes straight to the portal's process, bypassing stop().
    QVERIFY(::kill(static_cast<pid_t>(portal.processId()), signal) == 0);
    QTRY_VERIFY_WITH_TIMEOUT(!portal.isRunning(), 8000);
    // Calling stop() once the process has already exited still returns 0.
    QCOMPARE(portal.stop(), 0);

    // A byte sent through one end must arrive at the other, proving the pair survived the portal's
    // shutdown.
    char byte = 'x';
    QCOMPARE(::send(inherited[0], &byte, 1, MSG_NOSIGNAL), ssize_t(1));
    byte = 0;
    // MSG_DONTWAIT makes a missing byte fail at once instead of blocking the test.
    QCOMPARE(::recv(inherited[1], &byte, 1, MSG_DONTWAIT), ssize_t(1));
    QCOMPARE(byte, 'x');
}

QTEST_GUILESS_MAIN(PortalFaultTest)
#include "tst_portal_faults.moc"
