// SPDX-License-Identifier: MIT
#pragma once

#include "help/bounce.h"

#include <QDialog>
#include <QPixmap>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QTimer;

namespace tintavo {

// The help window: a picture of the mixer window whose parts explain themselves in tooltips, the
// picker's palette and an eyedropper gliding between the two. Made for each opening, shown
// modally and destroyed when closed; its animation runs only while it is open.
class HelpWindow : public QDialog
{
    Q_OBJECT
public:
    // `mixerClient` is the mixer's client area as the picture shows it; the window puts a frame
    // and a title bar around it. The parent is the mixer, whose frame stands in for the help
    // window's own until the window manager has framed it.
    HelpWindow(const QPixmap &mixerClient, QWidget *parent);
    // How the mixer's client area is drawn again at the window's device pixel ratio, once a move
    // to a screen of another ratio has changed it. Without one the first picture is kept.
    void setMixerClientDrawing(std::function<QPixmap()> draw) { m_drawMixerClient = std::move(draw); }

    // Where the gliding eyedropper stands now, in pixels of the client area.
    QPoint dropperPlace() const { return {m_glide.left, m_glide.top}; }

    void setVisible(bool visible) override;
    void done(int result) override;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Centres the window and starts the glide, before the window first appears.
    void openCentred();
    void glideOneStep();
    QPoint centredPosition() const;
    QSize outerSize() const;
    // The pictures drawn at the window's device pixel ratio.
    void drawPictures();

    QLabel *m_banner = nullptr;
    QLabel *m_versionLabel = nullptr;
    QLabel *m_hintLabel = nullptr;
    QLabel *m_mixerPicture = nullptr;
    // Transparent areas over the parts of the mixer picture, each with its part's tooltip.
    std::vector<QLabel *> m_tipAreas;
    QLabel *m_palettePicture = nullptr;
    QLabel *m_dropper = nullptr;
    QLabel *m_copyrightLabel = nullptr;
    QPushButton *m_closeButton = nullptr;
    QTimer *m_glideTimer = nullptr;

    // The gliding eyedropper's place and step, from the start it has when the window opens.
    Bounce m_glide;
    bool m_opened = false;
    bool m_frameSettled = false;
    std::function<QPixmap()> m_drawMixerClient;
    qreal m_picturesRatio = 1.0;
};

} // namespace tintavo
