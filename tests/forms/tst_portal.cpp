// SPDX-License-Identifier: MIT
// Where the screen cannot be read, a press on "peek" asks the desktop's colour portal, here a
// stand-in on a private session bus: its answer is adopted, a cancel changes nothing, a failure and
// a desktop without the portal are said at the label, and the label's tooltip tells beforehand. The private bus has no
// service folders, so nothing installed on the machine (the desktop's own portal least of all) is started to answer in
// the stand-in's place.
#include "mixer/mixerwindow.h"
#include "platform/fakescreenreader.h"
#include "platform/settingsstore.h"

#include <QClipboard>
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
#include <QToolTip>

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
    Q_PROPERTY(uint version READ version)
public:
    explicit PortalStandIn(QDBusConnection bus) : m_bus(std::move(bus)) { }
    uint answer = 0; // 0 picked, 1 cancelled, 2 failed
    uint interfaceVersion = 2;
    PortalColour colour;
    int calls = 0;
    uint version() const { return interfaceVersion; }

public Q_SLOTS:
    QDBusObjectPath PickColor(const QString &, const QVariantMap &options, const QDBusMessage &message)
    {
        ++calls;
        QString sender = message.service().mid(1);
        sender.replace(u'.', u'_');
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                 .arg(sender, options.value(QStringLiteral("handle_token")).toString());
        QTimer::singleShot(50, this, [this, path] {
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

// A portal whose frontend exports other interfaces but not the screenshot one: what the wlroots
// backend alone gives, without a backend that also offers the access dialogs.
class SettingsOnlyPortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public Q_SLOTS:
    QString Read(const QString &, const QString &) { return {}; }
};

class TestPortal : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void outcomes_data();
    void outcomes();
    void commandLinePickCopiesTheAnswer();

private:
    void makeMixer();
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
    SettingsOnlyPortal m_settingsOnly;
    QTemporaryDir m_home;
    std::unique_ptr<platform::SettingsStore> m_store;
    std::unique_ptr<MixerWindow> m_form;
};

namespace {
const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kWlrootsBackend = QStringLiteral("org.freedesktop.impl.portal.desktop.wlr");
} // namespace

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
}

void TestPortal::cleanupTestCase()
{
    m_portal.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("portal-stand-in"));
    m_daemon.kill();
    m_daemon.waitForFinished();
}

void TestPortal::cleanup()
{
    m_form.reset();
    m_store.reset();
    QToolTip::hideText();
    m_portalBus->unregisterObject(kPortalPath);
    m_portalBus->unregisterService(kPortalService);
    m_portalBus->unregisterService(kWlrootsBackend);
    m_portal->interfaceVersion = 2;
}

// Made as the start makes it, after the desktop is set up: the mixer asks what the portal offers
// while it is made.
void TestPortal::makeMixer()
{
    m_store = std::make_unique<platform::SettingsStore>(m_home.filePath(QStringLiteral("Tintavo/Tintavo.conf")));
    m_form = std::make_unique<MixerWindow>(*m_store);
    m_form->restoreFromSettings();
    m_form->colorModel()->setChannels({58, 110, 165});
}

void TestPortal::pressPeek()
{
    QTest::mousePress(peek(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(peek(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!m_form->isPicking());
}

void TestPortal::outcomes_data()
{
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<uint>("answer");
    QTest::addColumn<QString>("tooltip"); // a part of the label's tooltip before the first press
    QTest::addColumn<bool>("waits"); // the label shows that the desktop's picker is open
    QTest::addColumn<QString>("red"); // the red value after the answer
    QTest::addColumn<QString>("message"); // a part of the message shown at the label; none for silence

    const QString clickThenClick = QStringLiteral("クリックしてから");
    const QString noPortal = QStringLiteral("xdg-desktop-portal");
    // clang-format off
    QTest::newRow("picked: adopted") << "portal" << 0u << clickThenClick << true << "51" << "";
    QTest::newRow("cancelled (1): silent") << "portal" << 1u << clickThenClick << true << "58" << "";
    QTest::newRow("failed (2): said") << "portal" << 2u << clickThenClick << true << "58" << "失敗しました";
    QTest::newRow("failed (2) on wlroots, no grim or slurp: named") << "wlroots without tools" << 2u << clickThenClick << true << "58" << "grim, slurp";
    QTest::newRow("no screenshot interface: what to install") << "no screenshot" << 0u << noPortal << false << "58" << noPortal;
    QTest::newRow("interface too old to pick: what to install") << "version 1" << 0u << noPortal << false << "58" << noPortal;
    QTest::newRow("no portal service: what to install") << "no service" << 0u << noPortal << false << "58" << noPortal;
    QTest::newRow("a reader that reads nothing: the portal's way") << "failing reader" << 0u << "" << true << "51" << "";
    // clang-format on
}

void TestPortal::outcomes()
{
    QFETCH(QString, desktop);
    QFETCH(uint, answer);
    QFETCH(QString, tooltip);
    QFETCH(bool, waits);
    QFETCH(QString, red);
    QFETCH(QString, message);

    m_portal->answer = answer;
    m_portal->colour = {0.2, 0.4, 0.6};
    if (desktop == u"version 1")
        m_portal->interfaceVersion = 1;
    if (desktop != u"no service") {
        QVERIFY(m_portalBus->registerObject(kPortalPath,
            desktop == u"no screenshot" ? static_cast<QObject *>(&m_settingsOnly)
                                        : static_cast<QObject *>(m_portal.get()),
            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));
        QVERIFY(m_portalBus->registerService(kPortalService));
    }
    // The wlroots backend's picker, whose tools are not on the search path.
    QTemporaryDir emptyFolder;
    const QByteArray path = qgetenv("PATH");
    if (desktop == u"wlroots without tools") {
        QVERIFY(m_portalBus->registerService(kWlrootsBackend));
        qputenv("PATH", QFile::encodeName(emptyFolder.path()));
    }
    // A screen that says it can be read and answers no read, as the root of a rootless Xwayland.
    std::optional<platform::FakeScreen> screen;
    if (desktop == u"failing reader") {
        screen.emplace();
        screen->setPixels([](QPoint) { return std::optional<int>(); });
    }
    makeMixer();
    if (!tooltip.isEmpty())
        QTRY_VERIFY2(peek()->toolTip().contains(tooltip), qPrintable(peek()->toolTip()));

    const int callsBefore = m_portal->calls;
    pressPeek();
    QCOMPARE(peek()->frameShadow() == QFrame::Sunken, waits);
    if (waits)
        QTRY_COMPARE(m_portal->calls, callsBefore + 1);
    QTRY_COMPARE(peek()->frameShadow(), QFrame::Plain);
    QCOMPARE(value(0)->text(), red);
    if (red == u"51") {
        QCOMPARE(value(1)->text(), QStringLiteral("102"));
        QCOMPARE(value(2)->text(), QStringLiteral("153"));
        QCOMPARE(code()->text(), QStringLiteral("336699"));
    } else {
        QCOMPARE(code()->text(), QStringLiteral("3A6EA5"));
    }
    if (message.isEmpty()) {
        QTest::qWait(100);
        QVERIFY2(!QToolTip::isVisible(), qPrintable(QToolTip::text()));
    } else {
        QTRY_VERIFY2(QToolTip::isVisible() && QToolTip::text().contains(message), qPrintable(QToolTip::text()));
    }
    qputenv("PATH", path);
    // Asked no more than it can answer: a portal known to have no colour pick is not called.
    if (!waits)
        QCOMPARE(m_portal->calls, callsBefore);
}

// Started with --pick (or handed a pick by a later copy) where only the portal picks: its answer
// is copied, as a one-click pick's click copies.
void TestPortal::commandLinePickCopiesTheAnswer()
{
    QVERIFY(m_portalBus->registerObject(
        kPortalPath, m_portal.get(), QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));
    QVERIFY(m_portalBus->registerService(kPortalService));
    m_portal->answer = 0;
    m_portal->colour = {0.2, 0.4, 0.6};
    makeMixer();
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    m_form->startOneClickPick();
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("#336699"));
    QCOMPARE(code()->text(), QStringLiteral("336699"));

    // A press on "peek" afterwards adopts without copying.
    m_portal->colour = {0.0, 0.0, 1.0};
    pressPeek();
    QTRY_COMPARE(code()->text(), QStringLiteral("0000FF"));
    QTest::qWait(100);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("#336699"));
}

QTEST_MAIN(TestPortal)
#include "tst_portal.moc"
