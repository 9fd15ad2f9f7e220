// SPDX-License-Identifier: MIT
// A colour from text: Ctrl+V and a dropped text set the mixer's colour from any notation it reads,
// and a short line by the code label says why a text was no colour or what was lost on the way in.
#include "mixer/colortext.h"
#include "mixer/mixerwindow.h"
#include "platform/clipboard.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QToolTip>

namespace tintavo {

QString MixerWindow::colorTextMessage(const ColorTextReading &reading)
{
    switch (reading.error) {
    case ColorTextError::None:
        break;
    case ColorTextError::Empty:
        return tr("色のテキストがありません（色はそのまま）");
    case ColorTextError::UnknownName:
        return tr("その名前の色はありません（色はそのまま）");
    case ColorTextError::UnknownFunction:
        return tr("知らない色の関数です（色はそのまま）");
    case ColorTextError::UnknownColorSpace:
        return tr("知らない色空間です（色はそのまま）");
    case ColorTextError::BadHexDigits:
        return tr("16進の桁が合いません（色はそのまま）");
    case ColorTextError::ComponentCount:
        return tr("成分の数が合いません（色はそのまま）");
    case ColorTextError::BadComponent:
        return tr("読めない成分があります（色はそのまま）");
    case ColorTextError::OutOfRange:
        return tr("0から255の外の値があります（色はそのまま）");
    case ColorTextError::NotAColor:
        return tr("色のテキストではありません（色はそのまま）");
    }
    if (reading.alphaDropped && reading.gamutMapped)
        return tr("透明度を捨て、sRGBの外の色を収めました");
    if (reading.alphaDropped)
        return tr("透明度を捨てました");
    if (reading.gamutMapped)
        return tr("sRGBの外の色をsRGBに収めました");
    return {};
}

void MixerWindow::adoptColorText(const QString &text)
{
    const ColorTextReading reading = readColorText(text);
    if (reading.ok())
        m_color->setChannels(reading.channels);
    const QString message = colorTextMessage(reading);
    // Under the code label, where the colour's text is read; gone at the next move of the mouse.
    if (message.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(m_codeLabel->mapToGlobal(QPoint(0, m_codeLabel->height())), message, m_codeLabel);
}

void MixerWindow::pasteColor()
{
    adoptColorText(platform::readClipboardText());
}

void MixerWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasText() && !isPicking())
        event->acceptProposedAction();
}

void MixerWindow::dropEvent(QDropEvent *event)
{
    adoptColorText(event->mimeData()->text());
    event->acceptProposedAction();
}

} // namespace tintavo
