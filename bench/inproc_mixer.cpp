// SPDX-License-Identifier: MIT
// bench_inproc's figures of the mixer itself: a change of colour, the swatch's tooltip, a drag of a bar.
#include "bench/inproc.h"
#include "mixer/csscolor.h"
#include "mixer/mixerwindow.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>

#include <cstdlib>

namespace inproc {

namespace {

QLabel *channelValue(tintavo::MixerWindow &mixer, int channel)
{
    return mixer.findChild<QLabel *>(QStringLiteral("channelValue%1").arg(channel));
}

// The captions of the i-th colour of the run, as an edit sets them.
tintavo::ChannelCaptions captionsOf(int i)
{
    return {QString::number(i & 255), QString::number((i * 7) & 255), QString::number((i * 13) & 255)};
}

} // namespace

void benchSetColor(tintavo::MixerWindow &mixer, int reps)
{
    std::vector<double> samples;
    samples.reserve(size_t(reps));
    for (int i = 0; i < reps; ++i) {
        const tintavo::ChannelCaptions captions = captionsOf(i);
        const auto t0 = Clock::now();
        mixer.colorModel()->setCaptions(captions);
        const auto t1 = Clock::now();
        samples.push_back(microseconds(t0, t1));
        if (i % 16 == 0)
            settle();
    }
    print("set_color", samples);

    // The same, each followed by the repaint it causes, as a user sees it.
    samples.clear();
    for (int i = 0; i < reps / 10; ++i) {
        const tintavo::ChannelCaptions captions = captionsOf(i + 1);
        const auto t0 = Clock::now();
        mixer.colorModel()->setCaptions(captions);
        mixer.repaint();
        const auto t1 = Clock::now();
        samples.push_back(microseconds(t0, t1));
    }
    print("set_color_painted", samples);
}

// The swatch's tooltip names the nearest named colour. It is worked out when the tooltip shows,
// not at each change of colour; nearest_named is what each change would cost if it were worked out
// there, swatch_tooltip a rest of the pointer on the swatch after a change of colour.
void benchSwatchToolTip(tintavo::MixerWindow &mixer, int reps)
{
    std::vector<double> samples;
    samples.reserve(size_t(reps));
    for (int i = 0; i < reps; ++i) {
        const int red = i & 255;
        const int green = (i * 7) & 255;
        const int blue = (i * 13) & 255;
        const auto t0 = Clock::now();
        const QString text = tintavo::nearestNamedText(tintavo::nearestNamedColor(red, green, blue));
        const auto t1 = Clock::now();
        if (text.isEmpty())
            std::abort();
        samples.push_back(microseconds(t0, t1));
    }
    print("nearest_named", samples);

    QWidget *swatch = mixer.findChild<QWidget *>(QStringLiteral("swatch"));
    samples.clear();
    for (int i = 0; i < reps / 10; ++i) {
        mixer.colorModel()->setCaptions(captionsOf(i));
        const QPoint at(3, 3);
        QHelpEvent rest(QEvent::ToolTip, at, swatch->mapToGlobal(at));
        const auto t0 = Clock::now();
        QApplication::sendEvent(swatch, &rest);
        const auto t1 = Clock::now();
        samples.push_back(microseconds(t0, t1));
        if (i % 16 == 0)
            settle();
    }
    QToolTip::hideText();
    settle();
    print("swatch_tooltip", samples);
}

void benchBarDrag(tintavo::MixerWindow &mixer, int reps)
{
    QLabel *bar = channelValue(mixer, 0);
    const qreal y = bar->height() / 2.0;
    sendMouse(bar, QEvent::MouseButtonPress, QPointF(10, y), Qt::LeftButton, Qt::LeftButton);
    std::vector<double> samples;
    samples.reserve(size_t(reps));
    for (int i = 0; i < reps; ++i) {
        // Values from 1 to 255 and back, so that each move changes the value.
        const int step = i % 510;
        const qreal x = 1 + (step < 255 ? step : 509 - step);
        QMouseEvent event(QEvent::MouseMove, QPointF(x, y), bar->mapToGlobal(QPointF(x, y)), Qt::NoButton,
            Qt::LeftButton, Qt::NoModifier);
        const auto t0 = Clock::now();
        QCoreApplication::sendEvent(bar, &event);
        const auto t1 = Clock::now();
        samples.push_back(microseconds(t0, t1));
        if (i % 16 == 0)
            settle();
    }
    print("bar_drag_move", samples);

    samples.clear();
    for (int i = 0; i < reps / 10; ++i) {
        const qreal x = 1 + (i % 254);
        QMouseEvent event(QEvent::MouseMove, QPointF(x, y), bar->mapToGlobal(QPointF(x, y)), Qt::NoButton,
            Qt::LeftButton, Qt::NoModifier);
        const auto t0 = Clock::now();
        QCoreApplication::sendEvent(bar, &event);
        mixer.repaint();
        const auto t1 = Clock::now();
        samples.push_back(microseconds(t0, t1));
    }
    print("bar_drag_move_painted", samples);
    sendMouse(bar, QEvent::MouseButtonRelease, QPointF(10, y), Qt::LeftButton, Qt::NoButton);
    settle();
}

} // namespace inproc
