// SPDX-License-Identifier: MIT
// The reference every figure of the benchmark stands next to: the least a Qt 6 Widgets program
// does to put a window on the screen.
//   bench_bare [MILLISECONDS [text]]   ends by itself after that long (never with 0), or when closed
// With "text" the window also shows one line of text, which a window of nothing never needs: the
// toolkit then loads the font configuration and a font, as every program with a caption does.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int lifetimeMs = argc > 1 ? std::atoi(argv[1]) : 0;
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    // The mixer's size, so that both servers have the same number of pixels to draw.
    window.resize(263, 118);
    if (argc > 2 && std::strcmp(argv[2], "text") == 0)
        new QLabel(QStringLiteral("bare"), &window);
    window.show();
    if (lifetimeMs > 0)
        QTimer::singleShot(lifetimeMs, &app, &QCoreApplication::quit);
    return app.exec();
}
