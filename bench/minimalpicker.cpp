// SPDX-License-Identifier: MIT
// The fastest screen-colour picker the toolkit allows, as the measure for a real one: one window
// holding one swatch. A press on the swatch grabs the pointer; every move during the grab reads
// the one pixel under the pointer with a 1x1 GetImage of the root window and repaints the swatch,
// nothing else, with a plain fill. The release ends the pick.
//   bench_minimalpicker [TITLE]
// The window is titled TITLE ("minimal picker" unless told). The swatch covers the window but for
// a margin of kMargin pixels.
#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {

constexpr int kMargin = 8;
constexpr int kSwatchWidth = 120;
constexpr int kSwatchHeight = 60;

class PickingSwatch : public QWidget
{
public:
    PickingSwatch(QWidget *parent, xcb_connection_t *connection)
        : QWidget(parent)
        , m_connection(connection)
        , m_root(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_colour);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        m_picking = true;
        grabMouse();
        sample(event->globalPosition().toPoint());
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (m_picking)
            sample(event->globalPosition().toPoint());
    }

    void mouseReleaseEvent(QMouseEvent *) override
    {
        m_picking = false;
        releaseMouse();
    }

private:
    void sample(const QPoint &at)
    {
        xcb_get_image_reply_t *image = xcb_get_image_reply(m_connection,
            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, int16_t(at.x()), int16_t(at.y()), 1, 1, ~0u),
            nullptr);
        if (image && xcb_get_image_data_length(image) >= 4) {
            uint32_t value = 0;
            std::memcpy(&value, xcb_get_image_data(image), 4);
            m_colour = QColor::fromRgb(QRgb(value | 0xFF000000u));
            update();
        }
        std::free(image);
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_root;
    QColor m_colour = Qt::black;
    bool m_picking = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    auto *x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) {
        std::fprintf(stderr, "bench_minimalpicker: needs the xcb platform\n");
        return 1;
    }
    QWidget window;
    window.setWindowTitle(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("minimal picker"));
    window.setFixedSize(kSwatchWidth + 2 * kMargin, kSwatchHeight + 2 * kMargin);
    auto *swatch = new PickingSwatch(&window, x11->connection());
    swatch->setGeometry(kMargin, kMargin, kSwatchWidth, kSwatchHeight);
    window.show();
    return app.exec();
}
