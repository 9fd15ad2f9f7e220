// SPDX-License-Identifier: MIT
#include "help/helpwindow.h"

#include "app/version.h"
#include "core/contrast.h"
#include "core/numtext.h"
#include "core/units.h"
#include "help/bounce.h"
#include "platform/accessiblecontrol.h"
#include "platform/fonts.h"
#include "platform/windowplacement.h"
#include "resources/pictures.h"
#include "widgets/closekey.h"
#include "widgets/focuslabel.h"
#include "widgets/ratiochange.h"
#include "widgets/twipsplace.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace tintavo {

namespace {

// The picture of the mixer window: its client area with a frame and a title bar around it.
constexpr QSize kPictureSize(271, 149);
constexpr int kFrame = 4;
constexpr int kTitleBar = 23; // the caption strip and the line below it

void setTextColor(QWidget *w, const QColor &color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, color);
    w->setPalette(p);
}

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &caption, const QFont &font, const QColor &color)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setFont(font);
    // The labels lie on the theme's window colour: a dark theme lightens their dark colours, to
    // 7:1 rather than just 4.5:1. Their strokes are thin, and where the desktop smooths text more
    // than our own rendering does, their darkest pixels fall short of the pen.
    setTextColor(label, readableOn(color, parent->palette().color(QPalette::Window), 7.0));
    return label;
}

QLabel *makeImage(QWidget *parent, const QString &name, const QImage &picture)
{
    auto *image = new QLabel(parent);
    image->setObjectName(name);
    image->setPixmap(QPixmap::fromImage(picture));
    return image;
}

// A raised edge two pixels wide, the way window frames and buttons of the classic desktop look.
void drawRaisedEdge(QPainter &p, const QRect &r)
{
    p.setPen(QColor(212, 208, 200));
    p.drawLine(r.topLeft(), r.topRight() - QPoint(1, 0));
    p.drawLine(r.topLeft(), r.bottomLeft() - QPoint(0, 1));
    p.setPen(Qt::white);
    p.drawLine(r.topLeft() + QPoint(1, 1), r.topRight() + QPoint(-2, 1));
    p.drawLine(r.topLeft() + QPoint(1, 1), r.bottomLeft() + QPoint(1, -2));
    p.setPen(QColor(128, 128, 128));
    p.drawLine(r.bottomLeft() + QPoint(1, -1), r.bottomRight() + QPoint(-1, -1));
    p.drawLine(r.topRight() + QPoint(-1, 1), r.bottomRight() + QPoint(-1, -1));
    p.setPen(QColor(64, 64, 64));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

void drawCaptionButton(QPainter &p, const QRect &r, bool close)
{
    p.fillRect(r, QColor(212, 208, 200));
    drawRaisedEdge(p, r);
    p.setPen(QPen(Qt::black, 1));
    if (close) {
        const QRect cross = QRect(0, 0, 7, 6).translated(r.center() - QPoint(3, 3));
        for (int dx = 0; dx < 2; ++dx) {
            p.drawLine(cross.topLeft() + QPoint(dx, 0), cross.bottomRight() + QPoint(dx - 1, 0));
            p.drawLine(cross.topRight() + QPoint(dx - 1, 0), cross.bottomLeft() + QPoint(dx, 0));
        }
    } else {
        p.fillRect(QRect(r.left() + 4, r.bottom() - 4, 6, 2), Qt::black);
    }
}

// The mixer window as the user sees it: its client area with a frame and a title bar around it.
QImage mixerWindowPicture(const QPixmap &client)
{
    // Drawn at the client picture's device pixel ratio, so that the client is copied pixel for
    // pixel and the frame, the title and its icon are drawn at that ratio rather than scaled.
    const qreal ratio = client.devicePixelRatio();
    QImage picture(kPictureSize * ratio, QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    picture.fill(QColor(212, 208, 200));
    QPainter p(&picture);
    drawRaisedEdge(p, picture.rect());
    const QRect clientRect(
        kFrame, kFrame + kTitleBar, kPictureSize.width() - 2 * kFrame, kPictureSize.height() - 2 * kFrame - kTitleBar);
    p.drawPixmap(clientRect, client);

    const QRect title(kFrame, kFrame, clientRect.width(), kTitleBar - 1);
    QLinearGradient sweep(title.topLeft(), title.topRight());
    sweep.setColorAt(0, QColor(10, 36, 106));
    sweep.setColorAt(1, QColor(166, 202, 240));
    p.fillRect(title, sweep);
    p.drawImage(QRect(title.left() + 3, title.top() + (title.height() - 16) / 2, 16, 16),
        pictures::appIcon(qRound(16 * ratio)));
    QFont font = platform::fontInPoints(QStringLiteral("MS UI Gothic"), 9);
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(title.adjusted(23, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tintavo"));
    const QSize button(16, 14);
    const QPoint closeAt(title.right() - 1 - button.width(), title.top() + (title.height() - button.height()) / 2);
    drawCaptionButton(p, QRect(closeAt, button), true);
    drawCaptionButton(p, QRect(closeAt - QPoint(button.width() + 2, 0), button), false);
    return picture;
}

struct TipArea
{
    const char *name;
    int left;
    int top;
    int width;
    int height;
    const char *text;
    const char *part; // what a screen reader calls the part, with the text as its description
};

// Each area lies over one part of the mixer in its picture, and is named for that part.
const TipArea kTipAreas[] = {
    {"chartButtonTip", 150, 1530, 315, 315, QT_TRANSLATE_NOOP("tintavo::HelpWindow", "固定色選択画面を表示します。"),
        QT_TRANSLATE_NOOP("tintavo::HelpWindow", "色表ボタン")},
    {"codeLabelTip", 2400, 2670, 735, 315, QT_TRANSLATE_NOOP("tintavo::HelpWindow", "作成中の色コードです。"),
        QT_TRANSLATE_NOOP("tintavo::HelpWindow", "色コード")},
    {"stepButtonsTip", 2070, 2760, 315, 495, QT_TRANSLATE_NOOP("tintavo::HelpWindow", "RGB各色を16ずつ加減します。"),
        QT_TRANSLATE_NOOP("tintavo::HelpWindow", "16ずつ加減するボタン")},
    {"previewButtonTip", 510, 1530, 315, 315,
        QT_TRANSLATE_NOOP("tintavo::HelpWindow", "作成した色を背景色としてテスト表示します。"),
        QT_TRANSLATE_NOOP("tintavo::HelpWindow", "テスト表示ボタン")},
    {"dialogButtonTip", 870, 1560, 315, 315,
        QT_TRANSLATE_NOOP("tintavo::HelpWindow", "システムの色ダイアログを表示します。"),
        QT_TRANSLATE_NOOP("tintavo::HelpWindow", "色ダイアログボタン")},
    {"topBoxTip", 1230, 1560, 735, 315,
        QT_TRANSLATE_NOOP("tintavo::HelpWindow", "画面の最上位に表示されるようになります。"),
        QT_TRANSLATE_NOOP("tintavo::HelpWindow", "TOP")},
    {"notationListTip", 1950, 1530, 1725, 315,
        QT_TRANSLATE_NOOP("tintavo::HelpWindow", "クリップボードに出力する形式を指定します"),
        QT_TRANSLATE_NOOP("tintavo::HelpWindow", "出力形式")},
    {"cellsTip", 120, 2760, 1935, 495,
        QT_TRANSLATE_NOOP("tintavo::HelpWindow",
            "色ダイアログで保存された色です。クリックで選択、右クリックで現在の色を記憶します。"),
        QT_TRANSLATE_NOOP("tintavo::HelpWindow", "カスタム色")},
    {"helpButtonTip", 3720, 1560, 315, 315, QT_TRANSLATE_NOOP("tintavo::HelpWindow", "この画面を表示します。"),
        QT_TRANSLATE_NOOP("tintavo::HelpWindow", "ヘルプボタン")},
    {"channelsTip", 120, 1920, 3945, 855, QT_TRANSLATE_NOOP("tintavo::HelpWindow", "RGB各色の割合を変更します。"),
        QT_TRANSLATE_NOOP("tintavo::HelpWindow", "RGBのバー")},
    {"peekLabelTip", 2400, 2940, 735, 315,
        QT_TRANSLATE_NOOP(
            "tintavo::HelpWindow", "ここからドラッグを開始すると、色パレットや画面から色を抽出することができます。"),
        QT_TRANSLATE_NOOP("tintavo::HelpWindow", "peek")},
    {"swatchTip", 3180, 2730, 885, 495,
        QT_TRANSLATE_NOOP("tintavo::HelpWindow", "現在作成中の色です。右クリックすると色ダイアログを開きます。。"),
        QT_TRANSLATE_NOOP("tintavo::HelpWindow", "現在の色")},
};

} // namespace

HelpWindow::HelpWindow(const QPixmap &mixerClient, QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(tr("Tintavo - Help"));
    setFixedSize(twips(4185), twips(4620));
    const QFont gothic = platform::fontInPoints(QStringLiteral("ＭＳ Ｐゴシック"), 9);
    setFont(gothic);

    // Made bottom to top of the stacking: the tip areas over the mixer picture, the eyedropper
    // over the palette.
    m_banner = makeImage(this, QStringLiteral("banner"), pictures::helpBanner(devicePixelRatioF()));
    placeTwips(m_banner, 600, 60, 3000, 450);

    m_versionLabel
        = makeLabel(this, QStringLiteral("versionLabel"), QStringLiteral("Ver ") + QString::fromLatin1(kVersion),
            platform::fontInPoints(QStringLiteral("MS UI Gothic"), 9), Qt::black);
    m_versionLabel->adjustSize();
    moveTwips(m_versionLabel, 1620, 480);

    m_hintLabel = makeLabel(this, QStringLiteral("hintLabel"),
        tr("下図の各パーツにカーソルを合わせるとツールチップで説明文が表示されます。"), gothic, QColor(0, 0, 192));
    m_hintLabel->setWordWrap(true);
    m_hintLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    placeTwips(m_hintLabel, 180, 660, 3915, 435);

    m_mixerPicture = makeImage(this, QStringLiteral("mixerPicture"), mixerWindowPicture(mixerClient));
    placeTwips(m_mixerPicture, 60, 1080, 4065, 2235);

    // Tab visits the parts too: a screen reader reads each one's name and its explanation, as
    // parts of the picture (a label's description goes unspoken).
    for (const TipArea &area : kTipAreas) {
        auto *tip = new FocusLabel(QString(), this);
        tip->setObjectName(QString::fromLatin1(area.name));
        platform::setAccessibleFace(tip, {QAccessible::Graphic, [part = area.part] { return tr(part); }, {}, {}, 0});
        tip->setToolTip(tr(area.text));
        tip->setAccessibleDescription(tr(area.text));
        placeTwips(tip, area.left, area.top, area.width, area.height);
        m_tipAreas.push_back(tip);
    }

    m_palettePicture = new FocusLabel(QString(), this);
    m_palettePicture->setObjectName(QStringLiteral("palettePicture"));
    m_palettePicture->setPixmap(QPixmap::fromImage(pictures::palette(devicePixelRatioF())));
    platform::setAccessibleFace(m_palettePicture, {QAccessible::Graphic, [] { return tr("色パレット"); }, {}, {}, 0});
    m_palettePicture->setToolTip(tr("peek中に表示される色パレットです。"));
    m_palettePicture->setAccessibleDescription(m_palettePicture->toolTip());
    placeTwips(m_palettePicture, 720, 3600, 2970, 450);

    m_dropper = makeImage(this, QStringLiteral("dropper"), pictures::eyedropper(false, devicePixelRatioF()));
    // The gliding pointer is only a picture: the tooltips under it keep answering.
    m_dropper->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_dropper->setGeometry(m_glide.left, m_glide.top, twips(480), twips(480));

    m_copyrightLabel = makeLabel(this, QStringLiteral("copyrightLabel"), QStringLiteral("© Tintavo developers"),
        platform::fontInPoints(QStringLiteral("MS UI Gothic"), 11.25), QColor(0, 64, 0));
    m_copyrightLabel->adjustSize();
    moveTwips(m_copyrightLabel, 480, 4320);
    m_picturesRatio = devicePixelRatioF();

    // Below the client area, so never seen; it carries the Esc key.
    m_closeButton = new QPushButton(tr("CLOSE"), this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setFont(gothic);
    placeTwips(m_closeButton, 1620, 4860, 1095, 315);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);

    m_glideTimer = new QTimer(this);
    m_glideTimer->setObjectName(QStringLiteral("glideTimer"));
    m_glideTimer->setInterval(100);
    connect(m_glideTimer, &QTimer::timeout, this, &HelpWindow::glideOneStep);
}

void HelpWindow::setVisible(bool visible)
{
    if (visible && !m_opened) {
        m_opened = true;
        openCentred();
    }
    QDialog::setVisible(visible);
}

void HelpWindow::openCentred()
{
    move(centredPosition());
    m_glideTimer->start();
}

QSize HelpWindow::outerSize() const
{
    const QRect outer = platform::outerGeometry(this);
    if (outer.size() != size() || !parentWidget())
        return outer.size();
    // Not framed yet: the mixer's frame, from the same window manager, stands in for ours.
    const QWidget *mixer = parentWidget()->window();
    return size() + (platform::outerGeometry(mixer).size() - mixer->size());
}

QPoint HelpWindow::centredPosition() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return pos();
    const QRect area = screen->geometry();
    const QSize outer = outerSize();
    // Half a pixel left over goes to the even side.
    const auto half = [](int room) { return int(roundHalfEven(room / 2.0)); };
    return area.topLeft() + QPoint(half(area.width() - outer.width()), half(area.height() - outer.height()));
}

bool HelpWindow::event(QEvent *e)
{
    const QEvent::Type type = e->type();
    if (mayChangeRatio(type)) {
        const bool handled = QDialog::event(e);
        if (devicePixelRatioF() != m_picturesRatio)
            drawPictures();
        return handled;
    }
    if (type != QEvent::Move && type != QEvent::Resize)
        return QDialog::event(e);
    const bool handled = QDialog::event(e);
    // Once the window manager has framed the window its real outer size is known; if that frame
    // is not the mixer's, or the manager put it elsewhere, centre it again.
    if (!m_frameSettled && isVisible() && frameGeometry() != geometry()) {
        m_frameSettled = true;
        const QPoint want = centredPosition();
        if (frameGeometry().topLeft() != want)
            move(want);
    }
    return handled;
}

void HelpWindow::drawPictures()
{
    const qreal ratio = devicePixelRatioF();
    m_picturesRatio = ratio;
    m_banner->setPixmap(QPixmap::fromImage(pictures::helpBanner(ratio)));
    m_palettePicture->setPixmap(QPixmap::fromImage(pictures::palette(ratio)));
    m_dropper->setPixmap(QPixmap::fromImage(pictures::eyedropper(false, ratio)));
    if (m_drawMixerClient)
        m_mixerPicture->setPixmap(QPixmap::fromImage(mixerWindowPicture(m_drawMixerClient())));
}

void HelpWindow::glideOneStep()
{
    m_glide = bounceTick(m_glide);
    m_dropper->move(m_glide.left, m_glide.top);
}

void HelpWindow::keyPressEvent(QKeyEvent *event)
{
    // The close button is the cancel button: Esc presses it, as Ctrl+W does.
    if (isCloseKey(event)) {
        m_closeButton->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void HelpWindow::done(int result)
{
    // Every way out comes here: the close box, Esc, and the mixer's close.
    m_glideTimer->stop();
    QDialog::done(result);
}

} // namespace tintavo
