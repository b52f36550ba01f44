#include "ProgramVersion.h"
#include "ReleaseVersion.h"
#include "UpgradeRules.h"

#include <QTest>

#include <limits>

class TestUpgradeRules : public QObject
{
    Q_OBJECT
private slots:
    void paths_data();
    void paths();
    void downloadBase_data();
    void downloadBase();
    void download_data();
    void download();
    void lastMatch_data();
    void lastMatch();
    void progress_data();
    void progress();
    void releaseOrder_data();
    void releaseOrder();
    void pace_data();
    void pace();
};

void TestUpgradeRules::paths_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("ownPath");
    QTest::addColumn<QString>("clientPath");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("tempPath");

    const QString own = QStringLiteral("/opt/sv/zunup");
    QTest::newRow("no argument: default client beside the upgrader")
        << QStringList() << own << "/opt/sv/clikw730"
        << "/opt/sv/"
        << "clikw730"
        << "/opt/sv/downfile.tmp";
    QTest::newRow("as the client starts it: second argument has no effect")
        << QStringList{"/home/u/Sv/clikw730", "000"} << own << "/home/u/Sv/clikw730"
        << "/home/u/Sv/"
        << "clikw730"
        << "/home/u/Sv/downfile.tmp";
    QTest::newRow("path with blanks, taken whole")
        << QStringList{"/home/u/My Sv/clikw730"} << own << "/home/u/My Sv/clikw730"
        << "/home/u/My Sv/"
        << "clikw730"
        << "/home/u/My Sv/downfile.tmp";
    QTest::newRow("another file name is the process searched for")
        << QStringList{"/srv/t/Clikw730"} << own << "/srv/t/Clikw730"
        << "/srv/t/"
        << "Clikw730"
        << "/srv/t/downfile.tmp";
    QTest::newRow("Chinese folder kept whole")
        << QStringList{"/home/用户/终端/clikw730"} << own << "/home/用户/终端/clikw730"
        << "/home/用户/终端/"
        << "clikw730"
        << "/home/用户/终端/downfile.tmp";
    QTest::newRow("bare name: current folder, never the search path")
        << QStringList{"clikw730"} << own << "./clikw730"
        << "./"
        << "clikw730"
        << "./downfile.tmp";
    QTest::newRow("relative path kept relative") << QStringList{"sub/clikw730"} << own << "sub/clikw730"
                                                 << "sub/"
                                                 << "clikw730"
                                                 << "sub/downfile.tmp";
    QTest::newRow("empty first argument counts as none")
        << QStringList{"", "000"} << own << "/opt/sv/clikw730"
        << "/opt/sv/"
        << "clikw730"
        << "/opt/sv/downfile.tmp";
    QTest::newRow("folder only: no file name") << QStringList{"/opt/sv/"} << own << "/opt/sv/"
                                               << "/opt/sv/"
                                               << ""
                                               << "/opt/sv/downfile.tmp";
    // "." and ".." are folders: the folder is where the download goes, no program file is named.
    QTest::newRow("parent folder named") << QStringList{"/opt/sv/.."} << own << "/opt/sv/../"
                                         << "/opt/sv/../"
                                         << ""
                                         << "/opt/sv/../downfile.tmp";
    QTest::newRow("bare dot") << QStringList{"."} << own << "././"
                              << "././"
                              << ""
                              << "././downfile.tmp";
    QTest::newRow("upgrader in the root folder") << QStringList() << "/zunup"
                                                 << "/clikw730"
                                                 << "/"
                                                 << "clikw730"
                                                 << "/downfile.tmp";
}

void TestUpgradeRules::paths()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, ownPath);
    const UpgradePaths paths = DetermineUpgradePaths(arguments, ownPath);
    QTEST(paths.clientPath, "clientPath");
    QTEST(paths.clientFolder, "folder");
    QTEST(paths.clientFileName, "fileName");
    QTEST(paths.tempPath, "tempPath");
}

void TestUpgradeRules::downloadBase_data()
{
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("builtIn");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("host");
    const QString program = QStringLiteral("/download/clikw730exe");
    QTest::newRow("built-in default: texts as before")
        << ""
        << "http://127.0.0.1:17300"
        << "http://127.0.0.1:17300" + program << "127.0.0.1:17300";
    QTest::newRow("blank environment value ignored")
        << "  "
        << "https://www.example.test"
        << "https://www.example.test" + program << "www.example.test";
    QTest::newRow("environment wins, trimmed") << " https://127.0.0.1:40123 "
                                               << "http://www.example.test"
                                               << "https://127.0.0.1:40123" + program << "127.0.0.1:40123";
    QTest::newRow("scheme and host any case")
        << "HTTPS://Updates.Example.TEST:8443/"
        << ""
        << "https://updates.example.test:8443" + program << "updates.example.test:8443";
    QTest::newRow("path prefix kept, slashes joined")
        << "https://www.example.test/sv//"
        << ""
        << "https://www.example.test/sv" + program << "www.example.test";
    QTest::newRow("IPv6 address") << "https://[::1]:8443"
                                  << ""
                                  << "https://[::1]:8443" + program << "[::1]:8443";
    QTest::newRow("credentials used, never shown")
        << "https://u:secret@www.example.test"
        << ""
        << "https://u:secret@www.example.test" + program << "www.example.test";
    // Unusable bases give no address; the texts still name what they can.
    QTest::newRow("host alone, no scheme") << "127.0.0.1:17300"
                                           << ""
                                           << ""
                                           << "127.0.0.1:17300";
    QTest::newRow("other scheme") << "ftp://www.example.test"
                                  << ""
                                  << ""
                                  << "www.example.test";
    QTest::newRow("local file") << "file:///opt/sv"
                                << ""
                                << ""
                                << "file:///opt/sv";
    QTest::newRow("no host") << "https://"
                             << ""
                             << ""
                             << "https://";
    QTest::newRow("query") << "https://www.example.test/?a=1"
                           << ""
                           << ""
                           << "www.example.test";
    QTest::newRow("fragment") << "https://www.example.test/#top"
                              << ""
                              << ""
                              << "www.example.test";
    QTest::newRow("port out of range") << "https://www.example.test:99999"
                                       << ""
                                       << ""
                                       << "https://www.example.test:99999";
    QTest::newRow("blank inside") << "https://www.exa mple.test"
                                  << ""
                                  << ""
                                  << "https://www.exa mple.test";
    QTest::newRow("nothing at all") << ""
                                    << ""
                                    << ""
                                    << "";
}

void TestUpgradeRules::downloadBase()
{
    QFETCH(QString, environment);
    QFETCH(QString, builtIn);
    const QString base = ChooseDownloadBase(environment, builtIn);
    QTEST(DownloadUrl(base), "url");
    QTEST(DownloadHost(base), "host");
}

void TestUpgradeRules::download_data()
{
    QTest::addColumn<bool>("transferOk");
    QTest::addColumn<bool>("fileOk");
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("contentLength");
    QTest::addColumn<qint64>("received");
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<bool>("success");

    const QByteArray elf("\x7f"
                         "ELF\x02\x01\x01",
                         7);
    QTest::newRow("program with matching length")
        << true << true << 200 << qint64(5000) << qint64(5000) << elf << true;
    QTest::newRow("program without Content-Length")
        << true << true << 200 << qint64(-1) << qint64(5000) << elf << true;
    QTest::newRow("other 2xx status") << true << true << 203 << qint64(10) << qint64(10) << elf << true;
    QTest::newRow("server error") << false << true << 500 << qint64(10) << qint64(10) << elf << false;
    QTest::newRow("error status without network error")
        << true << true << 404 << qint64(7) << qint64(7) << elf << false;
    QTest::newRow("redirect not followed to its end")
        << true << true << 302 << qint64(0) << qint64(0) << QByteArray() << false;
    QTest::newRow("HTML page with status 200")
        << true << true << 200 << qint64(30) << qint64(30) << QByteArray("<!DOCTYPE html><html>") << false;
    QTest::newRow("empty body") << true << true << 200 << qint64(0) << qint64(0) << QByteArray() << false;
    QTest::newRow("truncated body") << true << true << 200 << qint64(5000) << qint64(4096) << elf << false;
    QTest::newRow("more than announced")
        << true << true << 200 << qint64(4096) << qint64(5000) << elf << false;
    QTest::newRow("transfer broke off") << false << true << 200 << qint64(-1) << qint64(4096) << elf << false;
    QTest::newRow("file could not be written")
        << true << false << 200 << qint64(10) << qint64(10) << elf << false;
    QTest::newRow("only part of the magic") << true << true << 200 << qint64(3) << qint64(3)
                                            << QByteArray("\x7f"
                                                          "EL")
                                            << false;
    QTest::newRow("no status at all")
        << false << true << 0 << qint64(-1) << qint64(0) << QByteArray() << false;
}

void TestUpgradeRules::download()
{
    DownloadOutcome outcome;
    QFETCH(bool, transferOk);
    QFETCH(bool, fileOk);
    QFETCH(int, status);
    QFETCH(qint64, contentLength);
    QFETCH(qint64, received);
    QFETCH(QByteArray, head);
    outcome.transferOk = transferOk;
    outcome.fileOk = fileOk;
    outcome.httpStatus = status;
    outcome.contentLength = contentLength;
    outcome.received = received;
    outcome.head = head;
    QTEST(IsSuccessfulDownload(outcome), "success");

    // A run the user gave up is never a success, whatever arrived.
    outcome.cancelled = true;
    QVERIFY(!IsSuccessfulDownload(outcome));
}

using Processes = QVector<platform::ProcessEntry>;

void TestUpgradeRules::lastMatch_data()
{
    QTest::addColumn<Processes>("processes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("pid");

    QTest::newRow("none running") << Processes{} << "clikw730" << qint64(-1);
    QTest::newRow("one match") << Processes{{10, "bash"}, {20, "clikw730"}, {30, "zunup"}} << "clikw730"
                               << qint64(20);
    QTest::newRow("two: the later listed wins")
        << Processes{{20, "clikw730"}, {25, "bash"}, {31, "clikw730"}, {40, "zunup"}} << "clikw730"
        << qint64(31);
    QTest::newRow("list order decides, not the pid")
        << Processes{{90, "clikw730"}, {12, "clikw730"}} << "clikw730" << qint64(12);
    QTest::newRow("letter case differs") << Processes{{20, "clikw730"}} << "Clikw730" << qint64(-1);
    QTest::newRow("prefix is no match")
        << Processes{{20, "clikw730-old"}, {21, "clikw73"}} << "clikw730" << qint64(-1);
    QTest::newRow("empty name matches nothing") << Processes{{20, "clikw730"}} << "" << qint64(-1);
    QTest::newRow("Chinese name") << Processes{{20, "终端"}, {21, "终端2"}} << "终端" << qint64(20);
}

void TestUpgradeRules::lastMatch()
{
    QFETCH(Processes, processes);
    QFETCH(QString, name);
    QTEST(LastMatchingPid(processes, name), "pid");
}

void TestUpgradeRules::progress_data()
{
    QTest::addColumn<qint64>("received");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("text");
    QTest::newRow("size unknown") << qint64(3 << 20) << qint64(-1) << "已下载 3.0 MB";
    QTest::newRow("size known") << qint64(1 << 20) << qint64(4 << 20) << "已下载 1.0 MB / 4.0 MB (25%)";
    QTest::newRow("more than announced stays at 100")
        << qint64(5 << 20) << qint64(4 << 20) << "已下载 5.0 MB / 4.0 MB (100%)";
    QTest::newRow("100 MiB does not overflow")
        << qint64(99) * (1 << 20) << qint64(100) * (1 << 20) << "已下载 99.0 MB / 100.0 MB (99%)";
    // A server may claim any length; received * 100 must not overflow.
    const qint64 huge = std::numeric_limits<qint64>::max() / 2;
    QTest::newRow("claimed size near the limit")
        << huge << huge + huge / 3 << "已下载 4398046511104.0 MB / 5864062014805.3 MB (75%)";
    QTest::newRow("nothing yet") << qint64(0) << qint64(1000) << "已下载 0.0 MB / 0.0 MB (0%)";
}

void TestUpgradeRules::progress()
{
    QFETCH(qint64, received);
    QFETCH(qint64, total);
    QTEST(UpgradeTexts::progress(received, total), "text");
}

void TestUpgradeRules::releaseOrder_data()
{
    QTest::addColumn<QByteArray>("program"); // the installed program file
    QTest::addColumn<QString>("release");    // the version its signature names
    QTest::addColumn<QString>("installed");  // what the file is found to say
    QTest::addColumn<bool>("newer");

    const QByteArray prefix = SORVANE_RELEASE_MARKER_PREFIX;
    const QByteArray code = QByteArrayLiteral("\x7f"
                                              "ELF\x02\x01\x01 code");
    const auto marked = [&](const QByteArray &version) { return code + prefix + version + '\0' + "data"; };
    QTest::newRow("older release") << marked("3.0.07") << "3.0.06"
                                   << "3.0.07" << false;
    QTest::newRow("the same release") << marked("3.0.06") << "3.0.06"
                                      << "3.0.06" << false;
    QTest::newRow("newer release") << marked("3.0.05") << "3.0.06"
                                   << "3.0.05" << true;
    QTest::newRow("a longer text with the same start is newer") << marked("3.0.05") << "3.0.05a"
                                                                << "3.0.05" << true;
    QTest::newRow("no marker: too old to say, any release") << code << "3.0.01"
                                                            << "" << true;
    QTest::newRow("a release without a version never") << code << ""
                                                       << "" << false;
    QTest::newRow("the prefix alone, as code spelling it, is passed over")
        << code + prefix + '\0' + marked("3.0.05") << "3.0.05"
        << "3.0.05" << false;
    QTest::newRow("cut off at the end of the file") << code + prefix + "3.0.09"
                                                    << "3.0.06"
                                                    << "" << true;
    QTest::newRow("not version characters") << marked("3.0 09") << "3.0.06"
                                            << "" << true;
    QTest::newRow("overlong") << marked(QByteArray(40, '9')) << "3.0.06"
                              << "" << true;
}

void TestUpgradeRules::releaseOrder()
{
    QFETCH(QByteArray, program);
    QFETCH(QString, release);
    const QString installed = VersionMarkedIn(program);
    QTEST(installed, "installed");
    QTEST(IsNewerRelease(release, installed), "newer");
}

void TestUpgradeRules::pace_data()
{
    QTest::addColumn<QList<qint64>>("received"); // so far, at each quarter of the window
    QTest::addColumn<int>("stalledAt");          // the first tick judged stalled; -1: none

    const qint64 kib = 1024;
    QTest::newRow("nothing at all") << QList<qint64>{0, 0, 0, 0, 0} << 3;
    QTest::newRow("one byte a quarter window") << QList<qint64>{1, 2, 3, 4, 5, 6} << 3;
    QTest::newRow("slow but moving") << QList<qint64>{300, 600, 900, 1200, 1500, 1800, 2100} << -1;
    QTest::newRow("just enough in every window")
        << QList<qint64>{256, 512, 768, kib, kib + 256, kib + 512} << -1;
    QTest::newRow("fast, then nothing") << QList<qint64>{1 << 20, 1 << 20, 1 << 20, 1 << 20, 1 << 20} << 4;
    QTest::newRow("a window is whole before it is judged") << QList<qint64>{0, 0, 0} << -1;
}

void TestUpgradeRules::pace()
{
    QFETCH(QList<qint64>, received);
    DownloadPace pace(4, 1024);
    int stalledAt = -1;
    for (int tick = 0; tick < received.size() && stalledAt < 0; ++tick) {
        if (pace.stalled(received.at(tick)))
            stalledAt = tick;
    }
    QTEST(stalledAt, "stalledAt");
}

QTEST_APPLESS_MAIN(TestUpgradeRules)
#include "tst_upgraderules.moc"
