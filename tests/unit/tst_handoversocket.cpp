// SPDX-License-Identifier: MIT
// The hand-over socket: only the requests in the table are acted on (a colour only in the one form
// a later copy writes it), nobody but this user gets through, and a socket that cannot be made is
// said on standard error and never keeps the program from starting. tst_handoverwear.cpp has the
// clients that try to wear the running copy down.
#include "tests/unit/instancefixture.h"

#include <QColor>
#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace tintavo::platform;
using namespace tintavo::testing;

// Most of the work here follows one path: a SingleInstance claims its place with
// claimOrHandOver(), opens its socket with listen(), and then gets a request, while the test
// watches both the answer the sender sees and the signals the running copy emits. init() runs
// before every row, not just before every test, so each row has its own makeFolders() call.
class TestHandOverSocket : public QObject, private InstanceFolders
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init() { makeFolders(); }
    void onlyTheTableRequestsAreAccepted_data();
    void onlyTheTableRequestsAreAccepted();
    void aColorIsTakenOnlyAsWritten_data();
    void aColorIsTakenOnlyAsWritten();
    void anotherUserCannotGetThrough_data();
    void anotherUserCannotGetThrough();
    void socketThatCannotBeMade_data();
    void socketThatCannotBeMade();
};

void TestHandOverSocket::initTestCase()
{
    // The platform the test runs on is not the one the copies it makes would use.
    qunsetenv("QT_QPA_PLATFORM");
}

void TestHandOverSocket::onlyTheTableRequestsAreAccepted_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("activations");
    QTest::addColumn<int>("picks");
    QTest::addColumn<QByteArray>("token"); // what the signal carries
    // clang-format off
    QTest::newRow("the hand-over") << QByteArray("activate") << true << 1 << 0 << QByteArray();
    QTest::newRow("the pick") << QByteArray("pick") << true << 0 << 1 << QByteArray();
    QTest::newRow("anything else") << QByteArray("quit") << false << 0 << 0 << QByteArray();
    QTest::newRow("the hand-over with more after it") << QByteArray("activate now") << false << 0 << 0 << QByteArray();
    QTest::newRow("the pick with more after it") << QByteArray("pick 1") << false << 0 << 0 << QByteArray();
    QTest::newRow("the hand-over with a Wayland token") << QByteArray("activate token=sway-0f3c9a") << true << 1 << 0 << QByteArray("sway-0f3c9a");
    QTest::newRow("the hand-over with an X startup id") << QByteArray("activate token=host-4711-0-tintavo-0_TIME123456") << true << 1 << 0 << QByteArray("host-4711-0-tintavo-0_TIME123456");
    QTest::newRow("the pick with a token") << QByteArray("pick token=abc") << true << 0 << 1 << QByteArray("abc");
    QTest::newRow("an empty token") << QByteArray("activate token=") << false << 0 << 0 << QByteArray();
    QTest::newRow("a token with a space") << QByteArray("activate token=a b") << false << 0 << 0 << QByteArray();
    QTest::newRow("a token with a control character") << QByteArray("activate token=a\x01b") << false << 0 << 0 << QByteArray();
    // This row and the next stand on both sides of the limit: 257 bytes are refused, 256 are taken
    // and arrive whole.
    QTest::newRow("a token over 256 bytes") << "activate token=" + QByteArray(257, 'a') << false << 0 << 0 << QByteArray();
    QTest::newRow("a token of 256 bytes") << "activate token=" + QByteArray(256, 'a') << true << 1 << 0 << QByteArray(256, 'a');
    QTest::newRow("a token for another word") << QByteArray("quit token=abc") << false << 0 << 0 << QByteArray();
    QTest::newRow("a flood without a line end") << QByteArray(100000, 'a') << false << 0 << 0 << QByteArray();
    // clang-format on
}

void TestHandOverSocket::onlyTheTableRequestsAreAccepted()
{
    QFETCH(QByteArray, request);
    QFETCH(bool, accepted);
    QFETCH(int, activations);
    QFETCH(int, picks);
    QFETCH(QByteArray, token);
    SingleInstance running(displayKey(), m_roots);
    QCOMPARE(running.claimOrHandOver(), Start::Run);
    QVERIFY(running.listen());
    // The spies have to be in place before the request goes out, or a signal sent while it is
    // answered would be missed.
    QSignalSpy activated(&running, &SingleInstance::activateRequested);
    QSignalSpy picked(&running, &SingleInstance::pickRequested);
    QCOMPARE(answered(running.socketPath(), request), accepted);
    // Keeps the event loop going for a moment, so that a signal that is late or should not come at
    // all would still be counted; a count of 0 checked at once would prove little.
    QTest::qWait(50);
    QCOMPARE(activated.count(), activations);
    QCOMPARE(picked.count(), picks);
    // A refused request leaves both spies empty, so there is no signal to look at. Otherwise the
    // row's counts say which spy holds the signal and its token.
    if (activations + picks)
        QCOMPARE((activations ? activated : picked).at(0).at(0).toByteArray(), token);
}

void TestHandOverSocket::aColorIsTakenOnlyAsWritten_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QColor>("color"); // none: the request is refused
    QTest::addColumn<QByteArray>("token");
    // clang-format off
    QTest::newRow("as a later copy writes it") << SingleInstance::colorRequest(QColor(58, 110, 165)) << QColor(58, 110, 165) << QByteArray();
    // Black is the number 0, so without padding its text would shrink to one digit. The request is
    // written by colorRequest() itself, which ties the writer to the reader.
    QTest::newRow("black keeps its six digits") << SingleInstance::colorRequest(Qt::black) << QColor(Qt::black) << QByteArray();
    QTest::newRow("capitals, with a token") << QByteArray("color 3A6EA5 token=sway-token-3") << QColor(58, 110, 165) << QByteArray("sway-token-3");
    QTest::newRow("no colour") << QByteArray("color") << QColor() << QByteArray();
    QTest::newRow("five digits") << QByteArray("color 3a6ea") << QColor() << QByteArray();
    QTest::newRow("seven digits") << QByteArray("color 3a6ea50") << QColor() << QByteArray();
    QTest::newRow("a colour text the copy should have read") << QByteArray("color #3a6ea5") << QColor() << QByteArray();
    QTest::newRow("no hexadecimal digits") << QByteArray("color 3a6eaz") << QColor() << QByteArray();
    // This has six characters, and a Qt number reader working in base 16 would take the plus sign
    // as well, so neither the length nor a successful conversion is enough to accept a colour.
    QTest::newRow("a sign the number reader takes") << QByteArray("color +3a6ea") << QColor() << QByteArray();
    QTest::newRow("two spaces") << QByteArray("color  3a6ea5") << QColor() << QByteArray();
    QTest::newRow("another word") << QByteArray("colour 3a6ea5") << QColor() << QByteArray();
    QTest::newRow("a bad token") << QByteArray("color 3a6ea5 token=") << QColor() << QByteArray();
    // clang-format on
}

// A later copy started with a colour has the running copy set it, and only a colour written as
// colorRequest() writes it is taken.
void TestHandOverSocket::aColorIsTakenOnlyAsWritten()
{
    QFETCH(QByteArray, line);
    QFETCH(QColor, color);
    QFETCH(QByteArray, token);
    SingleInstance running(displayKey(), m_roots);
    QCOMPARE(running.claimOrHandOver(), Start::Run);
    QVERIFY(running.listen());
    QSignalSpy activated(&running, &SingleInstance::activateRequested);
    QSignalSpy colored(&running, &SingleInstance::colorRequested);
    QCOMPARE(answered(running.socketPath(), line), color.isValid());
    if (color.isValid()) {
        QTRY_COMPARE(colored.count(), 1);
        QCOMPARE(colored.at(0).at(0).value<QColor>(), color);
        QCOMPARE(colored.at(0).at(1).toByteArray(), token);
    } else {
        QCOMPARE(colored.count(), 0);
    }
    // A colour has a signal of its own; a request for one must not count as a plain hand-over as
    // well, whether it is accepted or not.
    QCOMPARE(activated.count(), 0);
}

void TestHandOverSocket::anotherUserCannotGetThrough_data()
{
    QTest::addColumn<bool>("openFolder");
    // clang-format off
    QTest::newRow("the private folder keeps them out") << false;
    QTest::newRow("the peer check keeps them out of an opened socket") << true;
    // clang-format on
}

void TestHandOverSocket::anotherUserCannotGetThrough()
{
    QFETCH(bool, openFolder);
    if (::geteuid() != 0)
        QSKIP("needs root to run a client as another user");
    SingleInstance running(displayKey(), m_roots);
    QCOMPARE(running.claimOrHandOver(), Start::Run);
    QVERIFY(running.listen());
    QSignalSpy activated(&running, &SingleInstance::activateRequested);
    // The folder is opened for others to enter and the socket for them to connect, which leaves
    // the peer check to keep them out. The socket is made by listen(), so this cannot come
    // earlier.
    if (openFolder) {
        ::chmod(sessionFolder().constData(), 0755);
        ::chmod(QFile::encodeName(running.socketPath()).constData(), 0777);
    }
    const QString socket = running.socketPath();
    const int status = runInChild([&](const ChildChannel &) {
        // The group goes first, because a process that has given up root may no longer change it.
        // The 3 keeps a failed change of user apart from the 1 of a refused request, so it cannot
        // pass for the expected result.
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            return 3;
        return sendInstanceRequest(socket, "activate", 1000) ? 0 : 1;
    });
    QCOMPARE(status, 1);
    QTest::qWait(50);
    QCOMPARE(activated.count(), 0);
}

void TestHandOverSocket::socketThatCannotBeMade_data()
{
    // The length of the runtime folder's path, whether a directory stands where the socket goes,
    // and what a second start does.
    QTest::addColumn<int>("runtimeLength");
    QTest::addColumn<bool>("directoryInTheWay");
    QTest::addColumn<Start>("second");
    // clang-format off
    QTest::newRow("a session folder too deep for a socket address") << 136 << false << Start::HandedOver;
    // A Unix socket address holds 108 bytes of path on Linux: 136 is over that before a socket
    // name is added, while 85 leaves room for one.
    QTest::newRow("a session folder just deep enough")               << 85 << false << Start::HandedOver;
    QTest::newRow("a directory where the socket goes")               << 0 << true << Start::Unreachable;
    // clang-format on
}

void TestHandOverSocket::socketThatCannotBeMade()
{
    QFETCH(int, runtimeLength);
    QFETCH(bool, directoryInTheWay);
    QFETCH(Start, second);
    if (runtimeLength > 0) {
        // The session folder that deep; a folder of our own in the temporary folder takes its
        // place where a socket in it would not fit a socket address.
        const QByteArray uid = QByteArray::number(::getuid());
        QByteArray root = m_base;
        // Adds folders of up to 40 letters until the root, a slash and the user id have the wanted
        // length. With a root of 20 bytes, the id 1000 and 85 wanted, the first turn adds 41 bytes
        // to make 61, the second 19 to make 80, and 80 + 1 + 4 is 85.
        while (root.size() + 1 + uid.size() < runtimeLength)
            root += '/' + QByteArray(qMin<qsizetype>(40, runtimeLength - root.size() - 2 - uid.size()), 'd');
        QVERIFY(QDir().mkpath(QFile::decodeName(root)));
        m_roots.runtimeRoot = root;
        // sessionFolder() follows m_roots, so it is asked for after the new root is set. Mode 0700
        // keeps the folder private to this user.
        QCOMPARE(::mkdir(sessionFolder().constData(), 0700), 0);
        QCOMPARE(sessionFolder().size(), runtimeLength);
    }
    SingleInstance first(displayKey(), m_roots);
    QCOMPARE(first.claimOrHandOver(), Start::Run);
    if (directoryInTheWay)
        QVERIFY(QDir().mkdir(first.socketPath()));
    {
        // Captured in a scope of its own, so that a message from the first copy is not counted
        // among those of the later one.
        StandardErrorCapture errors;
        QCOMPARE(first.listen(), !directoryInTheWay);
        QCOMPARE(linesOf(errors.text()).size(), directoryInTheWay ? 1 : 0);
    }
    QSignalSpy activated(&first, &SingleInstance::activateRequested);

    StandardErrorCapture errors;
    SingleInstance later(displayKey(), m_roots);
    QCOMPARE(decisionOf(later, 300), second);
    const QList<QByteArray> lines = linesOf(errors.text());
    // A hand-over stays silent and reaches the first copy once. When the first copy cannot be
    // reached, a single line names the socket path, which tells the user where to look.
    if (second == Start::HandedOver) {
        QCOMPARE(lines.size(), 0);
        QTRY_COMPARE(activated.count(), 1);
    } else {
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(QFile::encodeName(first.socketPath())), lines.first().constData());
    }
}

QTEST_GUILESS_MAIN(TestHandOverSocket)
#include "tst_handoversocket.moc"
