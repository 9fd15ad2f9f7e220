// SPDX-License-Identifier: MIT
#include "app/windowwiring.h"

#include "chart/chartwindow.h"
#include "help/helpwindow.h"
#include "history/historywindow.h"
#include "mixer/mixerwindow.h"
#include "preview/previewwindow.h"

namespace tintavo {

ChartWindow *chartWindowFor(MixerWindow *mixer)
{
    auto *chart = new ChartWindow({mixer, [mixer] { return mixer->framesToKeepClear(); }});
    QObject::connect(chart, &ChartWindow::colorChosen, mixer->colorModel(), &MixerColor::setColor);
    QObject::connect(chart, &ChartWindow::colorChosen, mixer, &MixerWindow::remember);
    QObject::connect(chart, &ChartWindow::pasteRequested, mixer, &MixerWindow::pasteColor);
    return chart;
}

PreviewWindow *previewWindowFor(MixerWindow *mixer)
{
    auto *preview = new PreviewWindow;
    // The colour held at its loading, and every colour after it (a pick's samples too).
    const MixerColor *color = mixer->colorModel();
    const auto showColor = [preview, color] { preview->setColor(color->color()); };
    showColor();
    QObject::connect(color, &MixerColor::changed, preview, showColor);
    // Queued: the mixer places the preview once the event that framed it has been handled.
    QObject::connect(preview, &PreviewWindow::framed, mixer, &MixerWindow::placeFramedPreview, Qt::QueuedConnection);
    return preview;
}

HelpWindow *helpWindowFor(MixerWindow *mixer)
{
    // A mixed colour on the bars, five cells filled, the first notation chosen.
    const MixerWindow::Look explained {QColor(169, 91, 156),
        {QColor(169, 91, 156), QColor(255, 127, 42), QColor(113, 179, 60), QColor(255, 215, 0), QColor(72, 61, 139)},
        0};
    // Drawn at the ratio of the mixer's screen, where the help window opens, and again at the
    // ratio of any screen it is moved to.
    auto *help = new HelpWindow(MixerWindow::picture(explained, mixer->screen()), mixer);
    help->setMixerClientDrawing([explained, help] { return MixerWindow::picture(explained, help->screen()); });
    return help;
}

HistoryWindow *historyWindowFor(MixerWindow *mixer)
{
    auto *window = new HistoryWindow;
    const HistoryModel *history = mixer->history();
    const auto showHistory = [window, history] { window->setColors(history->colors()); };
    showHistory();
    QObject::connect(history, &HistoryModel::changed, window, showHistory);
    // Adopting from the history leaves its order alone, so the cells stay where the user sees them.
    QObject::connect(window, &HistoryWindow::colorChosen, mixer->colorModel(), &MixerColor::setColor);
    QObject::connect(window, &HistoryWindow::storeRequested, mixer, &MixerWindow::offerCellsFor);
    QObject::connect(window, &HistoryWindow::paletteMenuRequested, mixer, &MixerWindow::openPaletteMenu);
    return window;
}

void giveMixerItsOpenedWindows(MixerWindow &mixer)
{
    mixer.setHistoryFactory(historyWindowFor);
    mixer.setChartFactory(chartWindowFor);
    mixer.setHelpFactory(helpWindowFor);
}

void giveMixerItsPreview(MixerWindow &mixer)
{
    mixer.setPreviewFactory(previewWindowFor);
    mixer.preview();
}

void giveMixerItsWindows(MixerWindow &mixer)
{
    giveMixerItsOpenedWindows(mixer);
    mixer.setPreviewFactory(previewWindowFor);
}

} // namespace tintavo
