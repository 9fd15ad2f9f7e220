// SPDX-License-Identifier: MIT
#pragma once
// The still pick's window tests, one binary built from two files: tst_stillpick.cpp (the still's
// pixels, a cancel, the fallbacks to the portal's picker) and tst_stillpickrows.cpp (the pixel a
// pick adopts, row by row).

// Where the screen cannot be read, a press on "peek" asks the desktop's screenshot portal (here a
// stand-in on a private session bus) for a still and picks from it on our own full-screen windows:
// each shows its screen's part of the still at that screen's device pixels, the pick adopts the exact pixel with
// the loupe, the live swatch and the nudge, averages the square + and - or the wheel choose, Esc cancels, and where no
// still comes the portal's colour picker picks instead. Run at scale 1, again at device pixel ratio 2, and on two
// screens.

#include "fixture.h"
#include "mixer/loupe.h"
#include "mixer/loupewindow.h"
#include "privatebus.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QUrl>

using namespace tintavo;

struct PortalColour
{
    double r = 0;
    double g = 0;
    double b = 0;
};
Q_DECLARE_METATYPE(PortalColour)

inline QDBusArgument &operator<<(QDBusArgument &a, const PortalColour &c)
{
    a.beginStructure();
    a << c.r << c.g << c.b;
    a.endStructure();
    return a;
}

inline const QDBusArgument &operator>>(const QDBusArgument &a, PortalColour &c)
{
    a.beginStructure();
    a >> c.r >> c.g >> c.b;
    a.endStructure();
    return a;
}

// How the stand-in answers a still.
// MissingOnce: the first still's file is gone when it is read (another program's still took it),
// the next one is there.
enum class Still { Picture, Refused, Cancelled, Garbled, Missing, MissingOnce, NoSuchCall };
Q_DECLARE_METATYPE(Still)

// The screenshot portal as a desktop offers it: each call answers with a request object whose
// Response signal carries the outcome a moment later; a still is a file named by its URI.
class ScreenshotStandIn : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
    Q_PROPERTY(uint version READ version)
public:
    explicit ScreenshotStandIn(QDBusConnection bus) : m_bus(std::move(bus)) { }
    uint version() const { return portalVersion; }

    uint portalVersion = 2;
    Still still = Still::Picture;
    QImage picture;
    QVariantMap stillOptions;
    QString stillFile;
    int stills = 0;
    int pickColors = 0;

public Q_SLOTS:
    QDBusObjectPath Screenshot(const QString &, const QVariantMap &options, const QDBusMessage &message)
    {
        ++stills;
        stillOptions = options;
        if (still == Still::NoSuchCall) {
            message.setDelayedReply(true);
            m_bus.send(message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("no Screenshot here")));
            return {};
        }
        QVariantMap results;
        uint answer = still == Still::Refused ? 2 : still == Still::Cancelled ? 1 : 0;
        if (answer == 0) {
            // Written where a portal leaves a still for the program: in the temporary folder.
            stillFile = QDir(QDir::tempPath()).filePath(QStringLiteral("still%1.png").arg(stills));
            if (still == Still::Picture || (still == Still::MissingOnce && stills % 2 == 0))
                picture.save(stillFile, "PNG");
            if (still == Still::Garbled) {
                QFile f(stillFile);
                if (f.open(QIODevice::WriteOnly))
                    f.write("\x89PNG\r\n\x1a\n but nothing of a picture follows");
            }
            results.insert(QStringLiteral("uri"), QUrl::fromLocalFile(stillFile).toString());
        }
        return answerLater(message, options, answer, results);
    }

    QDBusObjectPath PickColor(const QString &, const QVariantMap &options, const QDBusMessage &message)
    {
        ++pickColors;
        return answerLater(
            message, options, 0, {{QStringLiteral("color"), QVariant::fromValue(PortalColour {0.2, 0.4, 0.6})}});
    }

private:
    QDBusObjectPath answerLater(
        const QDBusMessage &message, const QVariantMap &options, uint answer, const QVariantMap &results)
    {
        QString sender = message.service().mid(1);
        sender.replace(u'.', u'_');
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                 .arg(sender, options.value(QStringLiteral("handle_token")).toString());
        QTimer::singleShot(20, this, [this, path, answer, results] {
            QDBusMessage response = QDBusMessage::createSignal(
                path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
            response << answer << results;
            m_bus.send(response);
        });
        return QDBusObjectPath(path);
    }

    QDBusConnection m_bus;
};

class TestStillPick : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void stillShowsThePictureAtDevicePixels();
    void pickAdoptsTheExactPixel_data();
    void pickAdoptsTheExactPixel();
    void cancelLeavesTheColour_data();
    void cancelLeavesTheColour();
    void stillTakenAwayIsAskedForAgain();
    void withoutAStillThePortalPicks_data();
    void withoutAStillThePortalPicks();
    void pickAveragesTheSquare_data();
    void pickAveragesTheSquare();
    void closeMakesTheCopyThatWaits();

private:
    QWidget *stillWindow() const;
    QList<QWidget *> stillWindows() const;
    // The still window over a device pixel of the desktop.
    QWidget *stillWindowAt(const QPoint &device) const;
    void startMixer();
    QWidget *pressPeekForStill();
    QColor color() const { return m_f.mixer()->colorModel()->color(); }
    QColor pictureAt(const QPoint &device) const { return m_portal->picture.pixelColor(device); }
    // A mouse event at a device pixel's middle (at a ratio of 2, between the toolkit's whole
    // units), to the still window over it or to `window`, as the desktop sends a held button's.
    void mouseAt(QEvent::Type type, const QPoint &device, Qt::MouseButton button, Qt::MouseButtons held,
        QWidget *window = nullptr) const;

    QTemporaryDir m_temporary;
    testing::PrivateSessionBus m_bus;
    std::unique_ptr<ScreenshotStandIn> m_portal;
    testing::WindowFixture m_f;
    qreal m_ratio = 1;
};
