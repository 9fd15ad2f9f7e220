// SPDX-License-Identifier: MIT
// Long use: many colour changes, picks and window openings leave the resident memory where it was
// after warm-up. TINTAVO_SOAK=1 runs the long form (100,000 changes, 2,000 picks, 500 openings).
#include "app/windowwiring.h"
#include "chart/chartwindow.h"
#include "core/packedcolor.h"
#include "help/helpwindow.h"
#include "mixer/mixerwindow.h"
#include "mixer/notation.h"
#include "platform/fakescreenreader.h"
#include "platform/settingsstore.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tintavo;

namespace {

long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

} // namespace

class TestLongUse : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void memoryStaysFlat();
};

void TestLongUse::memoryStaysFlat()
{
    // The offscreen platform says at every raise and keyboard grab that it cannot; thousands of
    // those kept by the test log would be counted as the program's memory.
    static const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
              if (!message.startsWith(QLatin1String("This plugin does not support")))
                  previous(type, context, message);
          });
    const bool soak = qEnvironmentVariableIntValue("TINTAVO_SOAK") == 1;
    const int changes = soak ? 100000 : 10000;
    const int picks = soak ? 2000 : 300;
    const int openings = soak ? 500 : 30;

    QTemporaryDir home;
    platform::SettingsStore store(home.filePath(QStringLiteral("Tintavo/Tintavo.conf")));
    int pixel = 0;
    platform::FakeScreen screen;
    screen.setPointer(QPoint(3, 3));
    screen.setPixels([&pixel](QPoint) { return std::optional<QColor>(colorFromPacked(pixel)); });
    MixerWindow form(store);
    giveMixerItsWindows(form);
    form.restoreFromSettings();

    // What the event loop does between a user's actions: posted events run and deletions happen.
    const auto settle = [] {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    auto *bar = form.findChild<QLabel *>(QStringLiteral("channelValue0"));
    auto *peek = form.findChild<QLabel *>(QStringLiteral("peekLabel"));
    const auto round = [&](int n, int picksHere, int openingsHere) {
        for (int i = 0; i < n; ++i) {
            if (i % 100 == 0) {
                QTest::mouseClick(form.findChild<QWidget *>(QStringLiteral("stepUp")), Qt::LeftButton);
                QTest::mouseClick(form.findChild<QWidget *>(QStringLiteral("stepDown")), Qt::LeftButton);
            }
            if (i % 50 == 0)
                QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(i % 255, 5));
            QTest::mouseMove(bar, QPoint((i * 7) % 300, 5));
            if (i % 50 == 49)
                QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(i % 255, 5));
        }
        for (int i = 0; i < picksHere; ++i) {
            pixel = (i * 2654435761u) & 0xFFFFFF;
            QTest::mousePress(peek, Qt::LeftButton, {}, QPoint(4, 4));
            QTest::mouseMove(peek, QPoint(5, 5));
            QTest::mouseRelease(peek, Qt::LeftButton, {}, QPoint(5, 5));
        }
        const QByteArray only = qgetenv("TINTAVO_SOAK_ONLY");
        for (int i = 0; i < openingsHere; ++i) {
            if (only.isEmpty() || only == "preview") {
                form.togglePreview();
                form.togglePreview();
            }
            if (only.isEmpty() || only == "chart") {
                form.openChart();
                if (QWidget *chart = form.chart())
                    chart->close();
            }
            if (!only.isEmpty() && only != "help") {
                settle();
                continue;
            }
            // The help window is modal: a timer closes it as soon as it is up.
            QTimer::singleShot(0, [] {
                if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                    dialog->reject();
            });
            form.openHelp();
            settle();
        }
    };

    round(changes / 10, picks / 10, qMax(1, openings / 10)); // warm-up: caches, fonts, first windows
    const long before = residentKiB();
    const qsizetype widgetsBefore = QApplication::allWidgets().size();
    const qsizetype childrenBefore = form.findChildren<QObject *>().size();
    round(changes, picks, openings);
    settle();
    const long after = residentKiB();
    qInfo("widgets %lld -> %lld, mixer's descendants %lld -> %lld", qlonglong(widgetsBefore),
        qlonglong(QApplication::allWidgets().size()), qlonglong(childrenBefore),
        qlonglong(form.findChildren<QObject *>().size()));
    qInfo("%d changes, %d picks, %d openings of each window: resident %ld KiB -> %ld KiB (%+ld KiB)", changes, picks,
        openings, before, after, after - before);
    QVERIFY(before > 0);
#if defined(__SANITIZE_ADDRESS__)
    // The address sanitizer keeps freed memory in quarantine, so resident memory says nothing here;
    // its leak check at exit speaks for this build instead.
    qInfo("resident growth not judged under the address sanitizer");
#else
    QVERIFY2(after - before < 1024, "resident memory grew by a megabyte or more");
#endif
}

QTEST_MAIN(TestLongUse)
#include "tst_longuse.moc"
