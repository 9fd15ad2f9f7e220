// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QWidget>

#include <array>

class QLabel;

namespace tintavo {

// The preview window: the current colour as a background, with eighteen sample words in fixed
// colours over it. Made hidden by the first colour assignment and kept until it is
// closed; the mixer shows and hides it.
class PreviewWindow : public QWidget
{
    Q_OBJECT
public:
    explicit PreviewWindow(QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);

Q_SIGNALS:
    // Raised once per showing, when the window manager has put its frame around the window: from
    // then until it is hidden, its outer geometry is the real one. A window placed by its outer
    // size before that was placed by its client size.
    void framed();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateContrastTips();
    // "black text, 7.21:1, AAA": the sample's text colour and its contrast on the current colour.
    QString sampleName(int index) const;
    // Places the samples and sizes their font for the window's size.
    void layOutSamples();
    // Hides the samples when they are shown, shows them when they are hidden: all eighteen at once.
    void toggleSamples();

    // The samples, each the word "Color" in its own colour.
    std::array<QLabel *, 18> m_samples {};
    QColor m_color = QColor(192, 64, 0); // replaced by the first colour, which makes the window
    // The client size the samples were last placed for; their first places stand until it changes.
    QSize m_laidOutSize;
    bool m_framed = false;
    // The colour changed while the window was hidden: the samples' tips and names wait for the show.
    bool m_tipsStale = false;
};

} // namespace tintavo
