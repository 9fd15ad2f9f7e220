// SPDX-License-Identifier: MIT
// Draws the application icon into a hicolor tree at build time, so the installed icons are the
// very pixels the window shows:
//   tintavo_icongen DIR SIZE...   writes DIR/<SIZE>x<SIZE>/apps/tintavo.png for each SIZE
#include "resources/pictures.h"

#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fputs("usage: tintavo_icongen DIR SIZE...\n", stderr);
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        bool isNumber = false;
        const int size = QByteArray(argv[i]).toInt(&isNumber);
        if (!isNumber || size < 16) {
            std::fprintf(stderr, "tintavo_icongen: %s is not an icon size (16 or more pixels)\n", argv[i]);
            return 2;
        }
        const QString folder = root + QStringLiteral("/%1x%1/apps").arg(size);
        const QString file = folder + QStringLiteral("/tintavo.png");
        if (!QDir().mkpath(folder) || !tintavo::pictures::appIcon(size).save(file, "PNG")) {
            std::fprintf(stderr, "tintavo_icongen: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
