#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

namespace tintavo {

// A small frameless window beside the pointer while picking: the screen around the hot spot
// magnified, the sampled pixel framed, its code below. It never takes the focus or the mouse.
class LoupeWindow : public QWidget
{
    Q_OBJECT
public:
    LoupeWindow();

    // The block of screen pixels (kLoupePixels on a side), where the sample lies in it, and the code.
    void showBlock(const QImage &block, const QPoint &centre, const QString &code);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_block;
    QPoint m_centre;
    QString m_code;
};

} // namespace tintavo
