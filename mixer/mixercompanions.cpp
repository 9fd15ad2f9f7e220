// SPDX-License-Identifier: MIT
// The windows the mixer opens: the chart, the preview standing at its left, the help window. The
// mixer knows them only as windows, made by the factories it is given.
#include "core/placement.h"
#include "core/units.h"
#include "mixer/mixerwindow.h"
#include "platform/windowplacement.h"

#include <QDialog>

namespace tintavo {

QWidget *MixerWindow::preview()
{
    if (!m_preview && m_makePreview) {
        m_preview = m_makePreview(this);
        connect(m_preview, &QObject::destroyed, this, [this] { m_previewShown = false; });
    }
    return m_preview;
}

void MixerWindow::placeFramedPreview()
{
    if (m_previewShown)
        placePreview();
}

void MixerWindow::openChart()
{
    if (!m_chart) {
        if (!m_makeChart)
            return;
        m_chart = m_makeChart(this);
        m_chart->setAttribute(Qt::WA_DeleteOnClose);
    }
    platform::keepWithOwner(m_chart, this);
    m_chart->show();
    m_chart->raise();
    m_chart->activateWindow();
}

QList<QRect> MixerWindow::framesToKeepClear() const
{
    QList<QRect> frames {platform::outerGeometry(this)};
    if (m_preview && m_preview->isVisible())
        frames << platform::outerGeometry(m_preview);
    return frames;
}

void MixerWindow::togglePreview()
{
    if (m_previewShown) {
        m_previewShown = false;
        if (QWidget *shown = preview())
            shown->hide();
        return;
    }
    m_previewShown = true;
    placePreview();
    showColor();
}

void MixerWindow::placePreview()
{
    QWidget *previewWindow = preview();
    if (!previewWindow)
        return;
    const TwipsRect mixer = toTwips(platform::outerGeometry(this));
    const TwipsRect own = toTwips(platform::outerGeometry(previewWindow));
    platform::keepWithOwner(previewWindow, this);
    // Its right edge on the mixer's left edge, its top on the mixer's top; never clamped, so it
    // may stand partly off the screen.
    platform::place(previewWindow, true, previewWindowPos(mixer.left, mixer.top, own.width, own.height));
}

void MixerWindow::openHelp()
{
    if (!m_makeHelp)
        return;
    // An always-on-top mixer leaves the top while the help window is open, so that it can come in
    // front, and goes on top again afterwards.
    m_placement.leaveTop();
    m_help = m_makeHelp(this);
    endFromModal(m_help);
    m_help->exec();
    delete m_help.data();
    // A shutdown that came while the help window was open has closed the mixer; it stays closed.
    if (!m_closed)
        m_placement.returnToTop();
}

} // namespace tintavo
