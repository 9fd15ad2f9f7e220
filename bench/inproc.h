// SPDX-License-Identifier: MIT
#pragma once
// What the parts of bench_inproc share: the clock, the JSON lines it prints, waiting for a window
// to be exposed and for the toolkit to settle, and the benchmarks that main() runs.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace tintavo {
class MixerWindow;
}

namespace inproc {

using Clock = std::chrono::steady_clock;

inline double microseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::micro>(to - from).count();
}

struct Stats
{
    size_t n = 0;
    double median = 0;
    double p99 = 0;
    double min = 0;
    double max = 0;
    double mean = 0;
};

inline Stats stats(std::vector<double> samples)
{
    Stats s;
    if (samples.empty())
        return s;
    std::sort(samples.begin(), samples.end());
    s.n = samples.size();
    s.median = s.n % 2 ? samples[s.n / 2] : (samples[s.n / 2 - 1] + samples[s.n / 2]) / 2;
    s.p99 = samples[std::min(s.n - 1, size_t(double(s.n) * 0.99))];
    s.min = samples.front();
    s.max = samples.back();
    double sum = 0;
    for (double v : samples)
        sum += v;
    s.mean = sum / double(s.n);
    return s;
}

inline void print(const char *figure, const std::vector<double> &samples,
    const std::vector<double> *reference = nullptr, const char *referenceName = nullptr)
{
    const Stats s = stats(samples);
    std::printf("{\"figure\":\"%s\",\"unit\":\"us\",\"n\":%zu,\"median\":%.3f,\"p99\":%.3f,\"min\":%.3f,\"max\":%.3f,"
                "\"mean\":%.3f",
        figure, s.n, s.median, s.p99, s.min, s.max, s.mean);
    if (reference) {
        const Stats r = stats(*reference);
        std::printf(",\"ref\":\"%s\",\"ref_n\":%zu,\"ref_median\":%.3f,\"ref_p99\":%.3f,\"ref_min\":%.3f",
            referenceName, r.n, r.median, r.p99, r.min);
    }
    std::printf("}\n");
    std::fflush(stdout);
}

inline void printRate(const char *figure, double perSecond, size_t n, double seconds)
{
    std::printf("{\"figure\":\"%s\",\"unit\":\"per_s\",\"n\":%zu,\"seconds\":%.3f,\"value\":%.1f}\n", figure, n,
        seconds, perSecond);
    std::fflush(stdout);
}

inline void note(const char *figure, const char *text)
{
    std::printf("{\"figure\":\"%s\",\"note\":\"%s\"}\n", figure, text);
    std::fflush(stdout);
}

inline bool waitExposed(QWidget *w, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!(w->windowHandle() && w->windowHandle()->isExposed())) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(500);
    }
    QCoreApplication::processEvents();
    return true;
}

// Lets the toolkit paint and flush what the timed calls left pending, outside the timing.
inline void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

inline void sendMouse(QWidget *target, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, target->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// The mixer's own figures (inproc_mixer.cpp): setting a colour, the swatch's tooltip, a bar drag.
void benchSetColor(tintavo::MixerWindow &mixer, int reps);
void benchSwatchToolTip(tintavo::MixerWindow &mixer, int reps);
void benchBarDrag(tintavo::MixerWindow &mixer, int reps);

// The windows the mixer opens (inproc_windows.cpp): the preview, the chart, the help window.
void benchPreview(tintavo::MixerWindow &mixer, int reps);
void benchChart(tintavo::MixerWindow &mixer, int reps);
void benchHelp(tintavo::MixerWindow &mixer, int reps);

} // namespace inproc
