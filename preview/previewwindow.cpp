// SPDX-License-Identifier: MIT
#include "preview/previewwindow.h"

#include "core/contrast.h"
#include "core/units.h"
#include "platform/accessiblecontrol.h"
#include "platform/fonts.h"
#include "platform/windowplacement.h"
#include "preview/layout.h"
#include "widgets/closekey.h"
#include "widgets/focuslabel.h"
#include "widgets/twipsplace.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace tintavo {

namespace {

struct Sample
{
    QColor color;
    int left;
    int top;
    const char *colorWord; // what a screen reader calls the sample's text colour
};

// Six greys from black to white, the full colours, then their half-strength forms; the first
// places are not quite the grid the layout makes (the olive one stands 15 twips to the right).
const std::array<Sample, 18> kSamples {{
    {QColor(0, 0, 0), 45, 180, QT_TRANSLATE_NOOP("tintavo::PreviewWindow", "黒")},
    {QColor(64, 64, 64), 45, 420, QT_TRANSLATE_NOOP("tintavo::PreviewWindow", "濃い灰色")},
    {QColor(128, 128, 128), 45, 660, QT_TRANSLATE_NOOP("tintavo::PreviewWindow", "灰色")},
    {QColor(192, 192, 192), 45, 900, QT_TRANSLATE_NOOP("tintavo::PreviewWindow", "銀色")},
    {QColor(224, 224, 224), 45, 1140, QT_TRANSLATE_NOOP("tintavo::PreviewWindow", "薄い灰色")},
    {QColor(255, 255, 255), 45, 1380, QT_TRANSLATE_NOOP("tintavo::PreviewWindow", "白")},
    {QColor(255, 0, 0), 645, 660, QT_TRANSLATE_NOOP("tintavo::PreviewWindow", "赤")},
    {QColor(0, 255, 0), 645, 420, QT_TRANSLATE_NOOP("tintavo::PreviewWindow", "ライム")},
    {QColor(0, 0, 255), 645, 180, QT_TRANSLATE_NOOP("tintavo::PreviewWindow", "青")},
    {QColor(255, 0, 255), 645, 1140, QT_TRANSLATE_NOOP("tintavo::PreviewWindow", "マゼンタ")},
    {QColor(0, 255, 255), 645, 900, QT_TRANSLATE_NOOP("tintavo::PreviewWindow", "シアン")},
    {QColor(255, 255, 0), 645, 1380, QT_TRANSLATE_NOOP("tintavo::PreviewWindow", "黄")},
    {QColor(128, 0, 0), 1245, 660, QT_TRANSLATE_NOOP("tintavo::PreviewWindow", "栗色")},
    {QColor(0, 128, 0), 1245, 420, QT_TRANSLATE_NOOP("tintavo::PreviewWindow", "緑")},
    {QColor(0, 0, 128), 1245, 180, QT_TRANSLATE_NOOP("tintavo::PreviewWindow", "紺")},
    {QColor(128, 0, 128), 1245, 1200, QT_TRANSLATE_NOOP("tintavo::PreviewWindow", "紫")},
    {QColor(0, 128, 128), 1245, 900, QT_TRANSLATE_NOOP("tintavo::PreviewWindow", "青緑")},
    {QColor(128, 128, 0), 1260, 1380, QT_TRANSLATE_NOOP("tintavo::PreviewWindow", "オリーブ")},
}};

} // namespace

PreviewWindow::PreviewWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("PreviewWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("ドラッグで広がります"));
    resize(twips(1755), twips(1755));
    m_laidOutSize = size();
    // The background is painted from the colour itself rather than set through the palette,
    // which would be handed down to all eighteen labels at every colour change.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Qt shows tooltips only in the active window, and the preview never becomes active: it is
    // shown without the focus, which stays with the mixer.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    platform::setAccessibleFace(this, {QAccessible::Window, {}, {}, {}, 0});

    const QFont font = platform::fontInPoints(QStringLiteral("MS UI Gothic"), 9.75);
    for (int i = 0; i < 18; ++i) {
        // Tab visits the samples, and a screen reader tells each one's text colour and how it reads
        // on the current colour, which the mouse finds in the tooltip.
        auto *label = new FocusLabel(tr("Color"), this);
        platform::setAccessibleFace(label, {QAccessible::StaticText, [this, i] { return sampleName(i); }, {}, {}, 0});
        label->setObjectName(QStringLiteral("sample%1").arg(i));
        label->setFont(font);
        label->setToolTip(tr("ダブルクリックで表示・非表示切り替え"));
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, kSamples[i].color);
        label->setPalette(p);
        label->adjustSize();
        moveTwips(label, kSamples[i].left, kSamples[i].top);
        label->installEventFilter(this);
        m_samples[i] = label;
    }
    updateContrastTips();
}

void PreviewWindow::setColor(const QColor &color)
{
    // Kept as the 8-bit channels the screen shows, whatever model (RGB, HSV, ...) the colour was given in.
    const QColor rgb = QColor::fromRgb(color.rgb());
    if (rgb == m_color)
        return;
    m_color = rgb;
    update();
    // A hidden preview's tips are worked out when it is next shown: a pick changes the colour at
    // every move, and no one can hover a sample nor read its name meanwhile.
    if (isVisible())
        updateContrastTips();
    else
        m_tipsStale = true;
}

void PreviewWindow::updateContrastTips()
{
    m_tipsStale = false;
    // Each sample's tooltip keeps its text and tells how readable that text colour is on the
    // current background. This runs at every colour change, picks included, so the samples'
    // luminances are worked out once.
    static const auto sampleLuminance = [] {
        std::array<double, 18> l {};
        for (int i = 0; i < 18; ++i)
            l[i] = relativeLuminance(kSamples[i].color);
        return l;
    }();
    const double background = relativeLuminance(m_color);
    const QString toggle = tr("ダブルクリックで表示・非表示切り替え") + u'\n';
    for (int i = 0; i < 18; ++i) {
        if (m_samples[i]) {
            m_samples[i]->setToolTip(toggle + contrastFigure(sampleLuminance[i], background));
            platform::accessibleNameChanged(m_samples[i]);
        }
    }
}

QString PreviewWindow::sampleName(int index) const
{
    const double ratio = contrastRatio(kSamples[index].color, m_color);
    const QString level = contrastLevel(ratio);
    const QString figure = contrastRatioText(ratio) + (level.isEmpty() ? QString() : QStringLiteral(", ") + level);
    return tr("%1の文字, %2").arg(tr(kSamples[index].colorWord), figure);
}

void PreviewWindow::paintEvent(QPaintEvent *event)
{
    QPainter(this).fillRect(event->rect(), m_color);
}

bool PreviewWindow::event(QEvent *e)
{
    const QEvent::Type type = e->type();
    // The window is looked at after handling only for these: another event, a deferred delete
    // among them, may have destroyed it.
    if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::Move && type != QEvent::Resize)
        return QWidget::event(e);
    if (type == QEvent::Show && m_tipsStale)
        updateContrastTips();
    const bool handled = QWidget::event(e);
    if (type == QEvent::Hide) {
        // The window manager may take the frame away with the window.
        m_framed = false;
    } else if (!m_framed && isVisible() && platform::outerGeometry(this) != geometry()) {
        m_framed = true;
        Q_EMIT framed();
    }
    return handled;
}

void PreviewWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The first show delivers the first size as a resize too; the layout waits for a real change,
    // when the window manager has also told us the frame that the outer size includes.
    if (size() == m_laidOutSize)
        return;
    m_laidOutSize = size();
    layOutSamples();
}

void PreviewWindow::layOutSamples()
{
    update();
    const QSize outer = platform::outerGeometry(this).size();
    const PreviewLayout layout = previewLayout(outer.width() * kTwipsPerPixel, outer.height() * kTwipsPerPixel);
    for (int i = 0; i < 18; ++i) {
        const QPoint place = layout.labelPlace(i);
        moveTwips(m_samples[i], place.x(), place.y());
        QFont font = m_samples[i]->font();
        font.setPointSize(layout.fontSize);
        m_samples[i]->setFont(font);
        m_samples[i]->adjustSize();
    }
}

void PreviewWindow::keyPressEvent(QKeyEvent *event)
{
    // Once the user has made it the active window (a click on it), Esc and Ctrl+W close it as its
    // close box does.
    if (isCloseKey(event))
        close();
    else
        QWidget::keyPressEvent(event);
}

void PreviewWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        toggleSamples();
}

bool PreviewWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A double-click on one sample toggles all eighteen, as one on the bare window does. Taken
    // here, or it would reach the window as well and toggle them back.
    if (event->type() == QEvent::MouseButtonDblClick && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
        && std::find(m_samples.begin(), m_samples.end(), watched) != m_samples.end()) {
        toggleSamples();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PreviewWindow::toggleSamples()
{
    for (QLabel *sample : m_samples)
        sample->setVisible(sample->isHidden());
}

} // namespace tintavo
