// SPDX-License-Identifier: MIT
// A colour from text: Ctrl+V and a dropped text set the mixer's colour from any notation it reads,
// and a short line by the code label says why a text was no colour or what was lost on the way in.
#include "mixer/colortext.h"
#include "mixer/mixerwindow.h"
#include "platform/clipboard.h"
#include "widgets/draglabel.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QShortcut>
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
    if (reading.ok()) {
        m_color->setChannels(reading.channels);
        remember(m_color->color());
    }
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

void MixerWindow::editCode()
{
    if (isPicking())
        return;
    if (!m_codeEditor) {
        m_codeEditor = new QLineEdit(m_codeLabel->parentWidget());
        m_codeEditor->setObjectName(QStringLiteral("codeEditor"));
        m_codeEditor->setFont(m_codeLabel->font());
        auto *cancel = new QShortcut(QKeySequence(Qt::Key_Escape), m_codeEditor);
        cancel->setContext(Qt::WidgetShortcut);
        connect(cancel, &QShortcut::activated, this, &MixerWindow::closeCodeEditor);
        connect(m_codeEditor, &QLineEdit::returnPressed, this, [this] {
            const QString text = m_codeEditor->text();
            closeCodeEditor();
            adoptColorText(text);
        });
        // Leaving the line without Enter keeps the colour.
        connect(m_codeEditor, &QLineEdit::editingFinished, m_codeEditor, &QLineEdit::hide);
    }
    // From the code label to the strip's end: an oklch() text is wider than the label.
    const QRect label = m_codeLabel->geometry();
    m_codeEditor->setGeometry(label.x(), label.y(), m_codeLabel->parentWidget()->width() - label.x(), label.height());
    // The user's own notation may write what reads back as no colour, or another one: the line
    // then holds the #RRGGBB code.
    QString code = clipboardText(m_notation, m_color->state(), m_customTemplate).value_or(QString());
    if (m_notation == Notation::Custom) {
        const ColorTextReading reading = readColorText(code);
        if (!reading.ok() || reading.channels != m_color->state().channels())
            code = *clipboardText(Notation::HtmlHex, m_color->state());
    }
    m_codeEditor->setText(code);
    m_codeEditor->selectAll();
    if (!m_codeEditor->isVisible())
        m_focusBeforeEditing = focusWidget();
    m_codeEditor->show();
    m_codeEditor->raise();
    m_codeEditor->setFocus(Qt::OtherFocusReason);
}

void MixerWindow::closeCodeEditor()
{
    // Given back before the editor hides, so that the focus does not move on to the next control.
    if (m_focusBeforeEditing && m_focusBeforeEditing->isVisible())
        m_focusBeforeEditing->setFocus(Qt::OtherFocusReason);
    m_codeEditor->hide();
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
