// SPDX-License-Identifier: MIT
// Where the screen cannot be read, a press on "peek" asks the desktop's colour portal, here a
// stand-in on a private session bus: its answer is adopted, a cancel changes nothing, and without
// a portal the label says so in its tooltip. The private bus has no service folders, so nothing
// installed on the machine (the desktop's own portal least of all) is started to answer in the
// stand-in's place.
#include "mixer/mixerwindow.h"
#include "platform/settingsstore.h"

#include <QComboBox>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tintavo;

struct PortalColour
{
    double r = 0;
    double g = 0;
    double b = 0;
};
Q_DECLARE_METATYPE(PortalColour)

QDBusArgument &operator<<(QDBusArgument &a, const PortalColour &c)
{
    a.beginStructure();
    a << c.r << c.g << c.b;
    a.endStructure();
    return a;
}

const QDBusArgument &operator>>(const QDBusArgument &a, PortalColour &c)
{
    a.beginStructure();
    a >> c.r >> c.g >> c.b;
    a.endStructure();
    return a;
}

// The screenshot portal's colour picker as the desktop offers it: PickColor answers with a request
// object whose Response signal carries the user's choice a moment later.
class PortalStandIn : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
public:
    explicit PortalStandIn(QDBusConnection bus) : m_bus(std::move(bus)) { }
    uint answer = 0; // 0 picked, 1 cancelled
    PortalColour colour;
    int calls = 0;

public Q_SLOTS:
    QDBusObjectPath PickColor(const QString &, const QVariantMap &options, const QDBusMessage &message)
    {
        ++calls;
        QString sender = message.service().mid(1);
        sender.replace(u'.', u'_');
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                 .arg(sender, options.value(QStringLiteral("handle_token")).toString());
        QTimer::singleShot(20, this, [this, path] {
            QDBusMessage response = QDBusMessage::createSignal(
                path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
            QVariantMap results;
            if (answer == 0)
                results.insert(QStringLiteral("color"), QVariant::fromValue(colour));
            response << answer << results;
            m_bus.send(response);
        });
        return QDBusObjectPath(path);
    }

private:
    QDBusConnection m_bus;
};

class TestPortal : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void answerIsAdopted();
    void cancelChangesNothing();
    void noPortalSaysSo();

private:
    void pressPeek();
    QLabel *value(int channel) const
    {
        return m_form->findChild<QLabel *>(QStringLiteral("channelValue%1").arg(channel));
    }
    QLabel *peek() const { return m_form->findChild<QLabel *>(QStringLiteral("peekLabel")); }
    QLabel *code() const { return m_form->findChild<QLabel *>(QStringLiteral("codeLabel")); }

    QTemporaryDir m_busHome;
    QProcess m_daemon;
    std::unique_ptr<QDBusConnection> m_portalBus;
    std::unique_ptr<PortalStandIn> m_portal;
    QTemporaryDir m_home;
    std::unique_ptr<platform::SettingsStore> m_store;
    std::unique_ptr<MixerWindow> m_form;
};

void TestPortal::initTestCase()
{
    qDBusRegisterMetaType<PortalColour>();
    // The session bus's own policy (anyone may own and call anything), without its service folders
    // and included files: a name no one owns is an error at once, never a program started.
    QVERIFY(m_busHome.isValid());
    const QString config = m_busHome.filePath(QStringLiteral("bus.conf"));
    QFile configFile(config);
    QVERIFY(configFile.open(QIODevice::WriteOnly));
    configFile.write(QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)")
                         .arg(m_busHome.path().toHtmlEscaped())
                         .toUtf8());
    configFile.close();
    m_daemon.start(QStringLiteral("dbus-daemon"),
        {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    QVERIFY2(m_daemon.waitForStarted(5000), "dbus-daemon is needed for this test (package dbus-daemon)");
    QVERIFY(m_daemon.waitForReadyRead(5000));
    const QByteArray address = m_daemon.readLine().trimmed();
    QVERIFY(!address.isEmpty());
    // The program's own session bus is opened on first use, after this.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    m_portalBus = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(QString::fromLatin1(address), QStringLiteral("portal-stand-in")));
    QVERIFY(m_portalBus->isConnected());
    const QDBusReply<QStringList> startable = m_portalBus->interface()->call(QStringLiteral("ListActivatableNames"));
    QCOMPARE(startable.value(), QStringList {QStringLiteral("org.freedesktop.DBus")});
    m_portal = std::make_unique<PortalStandIn>(*m_portalBus);
    QVERIFY(m_portalBus->registerObject(
        QStringLiteral("/org/freedesktop/portal/desktop"), m_portal.get(), QDBusConnection::ExportAllSlots));
    QVERIFY(m_portalBus->registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
}

void TestPortal::cleanupTestCase()
{
    m_portal.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("portal-stand-in"));
    m_daemon.kill();
    m_daemon.waitForFinished();
}

void TestPortal::init()
{
    m_store = std::make_unique<platform::SettingsStore>(m_home.filePath(QStringLiteral("Tintavo/Tintavo.conf")));
    m_form = std::make_unique<MixerWindow>(*m_store);
    m_form->restoreFromSettings();
    m_form->colorModel()->setChannels({58, 110, 165});
}

void TestPortal::cleanup()
{
    m_form.reset();
    m_store.reset();
}

void TestPortal::pressPeek()
{
    QTest::mousePress(peek(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(peek(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!m_form->isPicking());
}

void TestPortal::answerIsAdopted()
{
    m_portal->answer = 0;
    m_portal->colour = {0.2, 0.4, 0.6};
    const int callsBefore = m_portal->calls;
    pressPeek();
    QTRY_COMPARE(value(0)->text(), QStringLiteral("51"));
    QCOMPARE(value(1)->text(), QStringLiteral("102"));
    QCOMPARE(value(2)->text(), QStringLiteral("153"));
    QCOMPARE(code()->text(), QStringLiteral("336699"));
    QCOMPARE(m_portal->calls, callsBefore + 1);
}

void TestPortal::cancelChangesNothing()
{
    m_portal->answer = 1;
    const int callsBefore = m_portal->calls;
    pressPeek();
    QTRY_COMPARE(m_portal->calls, callsBefore + 1);
    QTest::qWait(200);
    QCOMPARE(value(0)->text(), QStringLiteral("58"));
    QCOMPARE(code()->text(), QStringLiteral("3A6EA5"));
}

void TestPortal::noPortalSaysSo()
{
    QVERIFY(m_portalBus->unregisterService(QStringLiteral("org.freedesktop.portal.Desktop")));
    const QString before = peek()->toolTip();
    pressPeek();
    QTRY_VERIFY(peek()->toolTip() != before);
    QVERIFY(peek()->toolTip().contains(QStringLiteral("画面")));
    QCOMPARE(value(0)->text(), QStringLiteral("58"));
    QVERIFY(m_portalBus->registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
}

QTEST_MAIN(TestPortal)
#include "tst_portal.moc"
