// SPDX-License-Identifier: MIT
#include "app/startup.h"

#include "app/commandline.h"
#include "app/palettecommand.h"
#include "app/printpick.h"
#include "app/startupfirstframe.h"
#include "app/translations.h"
#include "app/version.h"
#include "app/windowwiring.h"
#include "core/packedcolor.h"
#include "core/scalefactor.h"
#include "core/settingkeys.h"
#include "mixer/mixerwindow.h"
#include "platform/clipboard.h"
#include "platform/displaycheck.h"
#include "platform/fonts.h"
#include "platform/instance.h"
#include "platform/settingslocation.h"
#include "platform/settingsstore.h"
#include "platform/termination.h"

#include <QApplication>
#include <QDBusConnection>
#include <QImage>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tintavo {

namespace {

// A scale the toolkit would take but no screen shows usefully (0 and 1e9 gave no window at all,
// -1 one at a nonsense place, a font resolution of 100000 or a screen factor of 1000 a window of
// 32767 by 32767 pixels) is dropped before the toolkit reads it: the program starts at its own
// size rather than as a copy nobody can see.
void dropUnusableScaleFactors()
{
    struct ScaleVariable
    {
        const char *name;
        bool (*usable)(const QString &);
        QString needed;
    };
    const ScaleVariable variables[] = {
        {"QT_SCALE_FACTOR", [](const QString &text) { return usableScaleFactor(text).has_value(); },
            QStringLiteral("a number from %1 to %2").arg(kSmallestScaleFactor).arg(kLargestScaleFactor)},
        {"QT_SCREEN_SCALE_FACTORS", usableScreenScaleFactors,
            QStringLiteral("a number from %1 to %2 for each screen")
                .arg(kSmallestScaleFactor)
                .arg(kLargestScaleFactor)},
        {"QT_FONT_DPI", usableFontDpi,
            QStringLiteral("a whole number from %1 to %2").arg(kSmallestFontDpi).arg(kLargestFontDpi)},
    };
    for (const ScaleVariable &variable : variables) {
        const QString text = qEnvironmentVariable(variable.name);
        if (text.isEmpty() || variable.usable(text))
            continue;
        // One line, whatever the variable holds.
        QString shown = text.left(40);
        for (QChar &c : shown) {
            if (!c.isPrint())
                c = QLatin1Char('?');
        }
        std::fprintf(stderr, "tintavo: %s=%s is ignored: %s is needed\n", variable.name, qPrintable(shown),
            qPrintable(variable.needed));
        qunsetenv(variable.name);
    }
}

// --help, --version and an option the program does not know are answered here, on the text console
// alone: no other copy is looked for and no display is needed. Gives the exit status when the
// command line has been answered so.
std::optional<int> answerCommandLine(const CommandLine &line)
{
    switch (line.action) {
    case CommandLine::Action::ShowHelp:
        std::fputs(commandLineHelp().c_str(), stdout);
        return 0;
    case CommandLine::Action::ShowVersion:
        std::fputs(versionLine().c_str(), stdout);
        return 0;
    case CommandLine::Action::Refuse:
        std::fprintf(stderr, "tintavo: %s\n", line.problem.c_str());
        return kUsageExitStatus;
    case CommandLine::Action::RefuseValue:
        std::fprintf(stderr, "tintavo: %s\n", line.problem.c_str());
        return kFailureExitStatus;
    case CommandLine::Action::Run:
        for (const std::string &said : {line.notice, line.colorNotice}) {
            if (!said.empty())
                std::fprintf(stderr, "tintavo: %s\n", said.c_str());
        }
        break;
    }
    return std::nullopt;
}

// Shown by menus, task bars and software centres; set before the application object reads them.
void nameTheApplication()
{
    QApplication::setApplicationName(QString::fromLatin1(kApplicationName));
    QApplication::setDesktopFileName(QString::fromLatin1(kApplicationId));
}

// A colour from the command line goes into the mixer and its history as a typed one does. A pick
// going on keeps the pointer's colour, and a mixer closing keeps what it stores.
void setColorAsTyped(MixerWindow &mixer, const QColor &color)
{
    if (mixer.isClosed() || mixer.isPicking())
        return;
    mixer.colorModel()->setColor(color);
    mixer.remember(color);
}

// A later copy's hand-over brings the mixer forward; a shutdown or a closed session ends the
// program as the close box does, storing its state.
void answerOtherProcesses(MixerWindow &mixer, platform::SingleInstance &instance)
{
    QObject::connect(
        &instance, &platform::SingleInstance::activateRequested, &mixer, &MixerWindow::activateFromHandOver);
    QObject::connect(&instance, &platform::SingleInstance::pickRequested, &mixer, &MixerWindow::startOneClickPick);
    QObject::connect(&instance, &platform::SingleInstance::colorRequested, &mixer,
        [&mixer](const QColor &color, const QByteArray &token) {
            setColorAsTyped(mixer, color);
            mixer.activateFromHandOver(token);
        });
    instance.listen();
    platform::onTerminationRequest([&mixer] { mixer.close(); });
}

// The double-click on the swatch ends the program at once: the window goes and the event loop
// ends without any close handling, so nothing of this run is stored.
void endAtOnceOnRequest(MixerWindow &mixer)
{
    mixer.setImmediateEnd([&mixer] {
        // Nothing is stored and nothing is closed; only a text just copied goes to the clipboard
        // manager first, which may take a moment and never more than one second. The bound holds
        // whatever the manager does: one that floods us with requests starves the event loop, one
        // that grabs the server stops every request of ours, so it is kept by a thread of its own.
        platform::exitAfter(std::chrono::milliseconds(1000));
        mixer.hide();
        platform::handOverClipboard(1000, [] { std::_Exit(0); });
    });
}

void showMixer(MixerWindow &mixer)
{
    mixer.restoreFromSettings();
    mixer.show();
    mixer.activateWindow();
    // The window manager takes a few milliseconds to frame the window just shown; meanwhile the
    // first frame is drawn once off the screen, so that the faces, glyphs and pictures it needs
    // are loaded then and not between the map and the frame.
    QImage offScreen(mixer.size() * mixer.devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    offScreen.setDevicePixelRatio(mixer.devicePixelRatio());
    mixer.render(&offScreen);
}

// The toolkit's bridge to screen readers connects to the session bus at the first text a control
// is given, and the start used to stand still there while the bus was reached (or, where there is
// none, its start on demand was tried: milliseconds). Asked for on a thread of its own once the
// application object exists, the connection is made while the settings are read and the fonts
// listed, and the bridge finds it made, or waits for the rest of it only.
class SessionBusConnecting
{
public:
    SessionBusConnecting() : m_thread([] { QDBusConnection::sessionBus(); }) { }
    ~SessionBusConnecting() { m_thread.join(); }
    SessionBusConnecting(const SessionBusConnecting &) = delete;
    SessionBusConnecting &operator=(const SessionBusConnecting &) = delete;

private:
    std::thread m_thread;
};

// Started with --pick, the pick begins once the mixer is on the screen.
void pickOnceShown(MixerWindow &mixer, const CommandLine &line)
{
    if (line.pick)
        QTimer::singleShot(0, &mixer, [&mixer] { mixer.startOneClickPick(); });
}

} // namespace

int runApplication(int argc, char **argv)
{
    const CommandLine line = parseCommandLine(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    if (const std::optional<int> status = answerCommandLine(line))
        return *status;
    if (const std::optional<int> status = answerPaletteCommand(line))
        return *status;

    // A later copy hands over before it creates any window or touches any setting. A pick that
    // prints is no copy on the display: it neither asks the one that runs nor answers later ones.
    const platform::DisplayInUse display = platform::displayInUse(argc, argv);
    platform::SingleInstance instance(line.print ? QString() : platform::instanceDisplayKey(display));
    const QByteArray request = line.color
        ? platform::SingleInstance::colorRequest(colorFromPacked(packedColor(*line.color)))
        : line.pick ? QByteArray(platform::SingleInstance::kPickRequest)
                    : QByteArray(platform::SingleInstance::kActivateRequest);
    if (const auto start = instance.claimOrHandOver(1000, request.constData(), platform::handOverToken(display));
        start != platform::SingleInstance::Start::Run)
        return start == platform::SingleInstance::Start::HandedOver ? 0 : 1;

    if (const std::optional<std::string> problem = platform::unreachableDisplay(argc, argv)) {
        std::fprintf(stderr, "tintavo: %s\n", problem->c_str());
        return 1;
    }
    // The font configuration is read while the toolkit connects to the display, and is there
    // before the mixer lays out its first text.
    platform::FontConfigurationReading fontConfiguration;
    dropUnusableScaleFactors();
    nameTheApplication();
    QApplication app(argc, argv);
    const SessionBusConnecting sessionBus;
    // A platform without a screen (linuxfb with no framebuffer) starts all the same, and the
    // window would be placed on a screen that is not there.
    if (!QGuiApplication::primaryScreen()) {
        std::fprintf(stderr, "tintavo: no screen to show the window on (platform %s)\n",
            qPrintable(QGuiApplication::platformName()));
        return 1;
    }
    // The source texts are Japanese, and so is the C locale's interface.
    const QString language = installTranslations();
    platform::installFontSubstitutes(language.isEmpty() || language == u"ja");
    if (line.print)
        return runPrintPick(line.format);

    platform::SettingsStore store(platform::defaultSettingsPath(QString::fromLatin1(kApplicationName)));
    fontConfiguration.finish();
    MixerWindow mixer(store);
    // The hidden preview has no part in the first frame: it is made once that frame is shown.
    giveMixerItsOpenedWindows(mixer);
    afterFirstFrame(mixer, [&mixer] { giveMixerItsPreview(mixer); });
    answerOtherProcesses(mixer, instance);
    endAtOnceOnRequest(mixer);
    showMixer(mixer);
    // A shutdown asked for while the mixer was restoring has closed it already, before the event
    // loop could see its last window close.
    if (mixer.isClosed())
        return 0;
    if (line.color)
        setColorAsTyped(mixer, colorFromPacked(packedColor(*line.color)));
    pickOnceShown(mixer, line);

    const int status = app.exec();
    // What is left after the loop (the clipboard's hand-over to a clipboard manager among it) may
    // wait on other programs; it never keeps the process alive for long.
    platform::exitAfter(std::chrono::milliseconds(1500));
    return status;
}

} // namespace tintavo
