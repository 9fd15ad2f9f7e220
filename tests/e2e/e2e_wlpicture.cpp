// SPDX-License-Identifier: MIT
// A test picture for the end-to-end scripts on the Wayland compositor: a window in which every
// device pixel has a colour of its own, so that a picked colour tells exactly which pixel was
// picked. The pixel x, y of the window (from its top left corner) is
//   red x % 256, green y % 256, blue 16 * (x / 256 % 16) + y / 256 % 16.
//   e2e_wlpicture TITLE
// Prints "ready" once the compositor has shown the first frame; runs until ended.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRasterWindow>

#include <cstdio>

namespace {

class Picture : public QRasterWindow
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        const qreal ratio = devicePixelRatio();
        QImage image(size() * ratio, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = qRgb(x % 256, y % 256, 16 * (x / 256 % 16) + y / 256 % 16);
        }
        image.setDevicePixelRatio(ratio);
        QPainter(this).drawImage(0, 0, image);
        if (!m_shown) {
            m_shown = true;
            // After the first frame is handed over; the compositor shows it at its next refresh.
            QMetaObject::invokeMethod(
                this,
                [] {
                    std::printf("ready\n");
                    std::fflush(stdout);
                },
                Qt::QueuedConnection);
        }
    }

private:
    bool m_shown = false;
};

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    Picture picture;
    picture.setTitle(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("e2e picture"));
    picture.resize(640, 480);
    picture.show();
    return app.exec();
}
