// SPDX-License-Identifier: MIT
// The fastest screen-colour picker the toolkit allows, as the measure for a real one: one window
// holding one swatch. A press on the swatch grabs the pointer; every move during the grab reads
// the one pixel under the pointer with a 1x1 GetImage of the root window and repaints the swatch,
// nothing else, with a plain fill. The release ends the pick. On a scaled screen the event's place
// is scaled back to the device pixel under the pointer; the pixel is read as the root's visual
// stores it, at 16, 24 or 32 bits.
//   bench_minimalpicker [TITLE]
// The window is titled TITLE ("minimal picker" unless told). The swatch covers the window but for
// a margin of kMargin pixels.
#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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
        const xcb_setup_t *setup = xcb_get_setup(connection);
        const xcb_screen_t *screen = xcb_setup_roots_iterator(setup).data;
        m_msbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
        for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
            if (f.data->depth == screen->root_depth)
                m_bytes = f.data->bits_per_pixel / 8;
        }
        for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d)) {
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
                if (v.data->visual_id == screen->root_visual) {
                    m_masks[0] = v.data->red_mask;
                    m_masks[1] = v.data->green_mask;
                    m_masks[2] = v.data->blue_mask;
                }
            }
        }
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
        sample(devicePixel(event->globalPosition()));
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (m_picking)
            sample(devicePixel(event->globalPosition()));
    }

    void mouseReleaseEvent(QMouseEvent *) override
    {
        m_picking = false;
        releaseMouse();
    }

private:
    // The toolkit divides the server's place by the screen's factor about the screen's top left.
    QPoint devicePixel(const QPointF &global) const
    {
        const QScreen *s = screen();
        const QPointF origin = s->geometry().topLeft();
        const QPointF device = origin + (global - origin) * s->devicePixelRatio();
        return {int(std::floor(device.x() + 1e-4)), int(std::floor(device.y() + 1e-4))};
    }

    QRgb colourOf(uint32_t value) const
    {
        int channels[3] = {};
        for (int i = 0; i < 3; ++i) {
            if (!m_masks[i])
                continue;
            const int shift = std::countr_zero(m_masks[i]);
            const uint32_t full = m_masks[i] >> shift;
            channels[i] = int((((value & m_masks[i]) >> shift) * 255 + full / 2) / full);
        }
        return qRgb(channels[0], channels[1], channels[2]);
    }

    void sample(const QPoint &at)
    {
        xcb_get_image_reply_t *image = xcb_get_image_reply(m_connection,
            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, int16_t(at.x()), int16_t(at.y()), 1, 1, ~0u),
            nullptr);
        if (image && m_bytes > 0 && xcb_get_image_data_length(image) >= m_bytes) {
            const uint8_t *p = xcb_get_image_data(image);
            uint32_t value = 0;
            for (int i = 0; i < m_bytes; ++i)
                value |= uint32_t(p[m_msbFirst ? m_bytes - 1 - i : i]) << (8 * i);
            m_colour = QColor::fromRgb(colourOf(value));
            update();
        }
        std::free(image);
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_root;
    int m_bytes = 0;
    bool m_msbFirst = false;
    uint32_t m_masks[3] = {};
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
