// SPDX-License-Identifier: MIT
#pragma once
// A session bus of the test's own, for stand-ins of the desktop's services. It has the session
// bus's policy (anyone may own and call anything) without its service folders and included files:
// a name no one owns is an error at once, never a program of the machine started to answer.

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace tintavo::testing {

class PrivateSessionBus
{
public:
    // Call from initTestCase(), before the program's session bus is first used: it is opened on
    // this bus. connection() is the stand-ins' own connection to it.
    void start()
    {
        QVERIFY(m_home.isValid());
        const QString config = m_home.filePath(QStringLiteral("bus.conf"));
        QFile configFile(config);
        QVERIFY(configFile.open(QIODevice::WriteOnly));
        // Written out plainly: the moc, which reads this header, does not know raw strings.
        configFile.write(
            QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                           "<busconfig>\n"
                           "  <type>session</type>\n"
                           "  <listen>unix:dir=%1</listen>\n"
                           "  <auth>EXTERNAL</auth>\n"
                           "  <policy context=\"default\">\n"
                           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                           "    <allow eavesdrop=\"true\"/>\n"
                           "    <allow own=\"*\"/>\n"
                           "  </policy>\n"
                           "</busconfig>\n")
                .arg(m_home.path().toHtmlEscaped())
                .toUtf8());
        configFile.close();
        m_daemon.start(QStringLiteral("dbus-daemon"),
            {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                QStringLiteral("--print-address=1")});
        QVERIFY2(m_daemon.waitForStarted(5000), "dbus-daemon is needed for this test (package dbus-daemon)");
        QVERIFY(m_daemon.waitForReadyRead(5000));
        const QByteArray address = m_daemon.readLine().trimmed();
        QVERIFY(!address.isEmpty());
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        m_connection = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QString::fromLatin1(address), QStringLiteral("stand-ins")));
        QVERIFY(m_connection->isConnected());
        const QDBusReply<QStringList> startable
            = m_connection->interface()->call(QStringLiteral("ListActivatableNames"));
        QCOMPARE(startable.value(), QStringList {QStringLiteral("org.freedesktop.DBus")});
    }

    // Call from cleanupTestCase(), once the stand-ins are gone.
    void stop()
    {
        m_connection.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("stand-ins"));
        m_daemon.kill();
        m_daemon.waitForFinished();
    }

    QDBusConnection &connection() { return *m_connection; }

private:
    QTemporaryDir m_home;
    QProcess m_daemon;
    std::unique_ptr<QDBusConnection> m_connection;
};

} // namespace tintavo::testing
