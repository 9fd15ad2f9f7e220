// SPDX-License-Identifier: MIT
#include "app/printpick.h"

#include "mixer/colorstate.h"
#include "mixer/picksession.h"
#include "resources/pictures.h"
#include "widgets/draglabel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace tintavo {

int runPrintPick(Notation notation, const QString &customTemplate)
{
    // The pick's own window takes the pointer and the keyboard as the mixer's "peek" does, and
    // is never seen. On X the server grabs only for a window that is mapped: it is, a pixel in
    // size beyond the screen's top left corner, where no window manager moves it and no read of
    // the screen finds it. Where the screen cannot be read the pick shows a still or asks the
    // desktop's picker, and this window stays unmapped: a Wayland desktop would place it.
    // The two values the pick's handlers write are made first, so that they outlast the pick.
    QColor sampled = Qt::black;
    int status = 1;
    // The square a sample averages starts at one pixel; + and - change it for this pick only, as
    // a pick for scripts keeps nothing.
    int side = 1;
    DragLabel peekWindow(QString(), nullptr);
    DragLabel *peek = &peekWindow;
    peek->setObjectName(QStringLiteral("printPick"));
    peek->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::Tool);
    peek->setGeometry(-16, -16, 1, 1);
    const qreal ratio = peek->devicePixelRatioF();
    // Owned by the window, and gone with it.
    auto *pick = new PickSession(peek, QPixmap::fromImage(pictures::eyedropper(false, ratio)),
        QPixmap::fromImage(pictures::eyedropper(true, ratio)),
        {[&sampled] { return sampled; }, [notation] { return notation; }, [&side] { return side; },
            [&side](int chosen) { side = chosen; }});

    takePickInputFrom(peek, pick);
    QObject::connect(pick, &PickSession::sampled, pick, [&sampled](const QColor &color) { sampled = color; });
    // The end of the pick after its last sample, on the screen or on the still, or the desktop
    // picker's answer. Nothing is copied, so nothing waits for the focus as a copy does.
    bool printed = false;
    const auto print = [&status, &printed, notation, customTemplate](const QColor &color) {
        if (std::exchange(printed, true))
            return; // printed once, the loop ending
        const std::optional<QString> code
            = clipboardText(notation, ColorState(Channels {color.red(), color.green(), color.blue()}), customTemplate);
        // A stream that refuses the line (a full disk; a reader gone, where SIGPIPE is ignored):
        // the script is told, by the status too.
        if (std::printf("%s\n", qPrintable(code.value_or(QString()))) < 0 || std::fflush(stdout) != 0) {
            std::fprintf(
                stderr, "tintavo: the code could not be written to standard output (%s)\n", std::strerror(errno));
            status = 1;
            QApplication::exit(1);
            return;
        }
        status = 0;
        QApplication::exit(0);
    };
    QObject::connect(pick, &PickSession::ended, pick, [&sampled, print] { print(sampled); });
    QObject::connect(pick, &PickSession::portalPicked, pick, print);
    QObject::connect(pick, &PickSession::cancelled, pick, [] { QApplication::exit(1); });
    QObject::connect(pick, &PickSession::portalGaveNoColor, pick, [](const QString &why) {
        if (!why.isEmpty())
            std::fprintf(stderr, "tintavo: %s\n", qPrintable(QString(why).replace(u'\n', u' ')));
        QApplication::exit(1);
    });

    if (QGuiApplication::platformName() == u"xcb")
        peek->show();
    QTimer::singleShot(0, pick, [pick] { pick->startOneClick(); });
    QApplication::exec();
    // The still, if one is on the screen, goes before the window that owns the pick.
    pick->close();
    return status;
}

} // namespace tintavo
