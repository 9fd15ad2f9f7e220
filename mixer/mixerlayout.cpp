// SPDX-License-Identifier: MIT
// The mixer's controls: where each stands (in twips, inside its container's border), what it
// shows and says, and in what order they lie over each other.
#include "core/contrast.h"
#include "mixer/mixerwindow.h"
#include "mixer/picksession.h"
#include "platform/fonts.h"
#include "resources/pictures.h"
#include "widgets/channelbar.h"
#include "widgets/colorbox.h"
#include "widgets/draglabel.h"
#include "widgets/gradientbar.h"
#include "widgets/twipsplace.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>

namespace tintavo {

namespace {

const QColor kCodeLabelColor(0x40, 0x40, 0x40);
const QColor kPeekBackColor(128, 0, 0);

void setTextColor(QWidget *w, const QColor &color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, color);
    w->setPalette(p);
}

template<typename Label = QLabel> Label *makeLabel(QWidget *parent, const QString &name, const QString &caption = {})
{
    auto *label = new Label(caption, parent);
    label->setObjectName(name);
    return label;
}

template<typename Label = QLabel> Label *makeImage(QWidget *parent, const QString &name, const QImage &picture)
{
    auto *image = makeLabel<Label>(parent, name);
    image->setPixmap(QPixmap::fromImage(picture));
    return image;
}

ColorBox *makeBox(QWidget *parent, const QString &name, ColorBox::Border border, const QColor &color)
{
    auto *box = new ColorBox(parent, border);
    box->setObjectName(name);
    box->setColor(color);
    return box;
}

// A tool bar picture drawn from its code at whatever device pixel ratio it is painted at, on any
// screen and after a move to another: the button never scales a picture drawn for another ratio.
// Each ratio is drawn once and kept.
class DrawnIconEngine : public QIconEngine
{
public:
    explicit DrawnIconEngine(QImage (*draw)(qreal)) : m_draw(draw) { }

    QIconEngine *clone() const override { return new DrawnIconEngine(m_draw); }
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {QSize(kSide, kSide)}; }

    // The toolkit asks for the picture's size in device pixels: 16 at ratio 1, 32 at 2, 24 at 1.5.
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        const qreal ratio = std::max(1, std::min(size.width(), size.height())) / qreal(kSide);
        auto drawn = m_drawn.find(ratio);
        if (drawn == m_drawn.end())
            drawn = m_drawn.insert(ratio, QPixmap::fromImage(m_draw(ratio)));
        if (mode != QIcon::Disabled)
            return *drawn;
        QStyleOption option;
        option.palette = QApplication::palette();
        return QApplication::style()->generatedIconPixmap(mode, *drawn, &option);
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device()->devicePixelRatioF();
        QPixmap picture = pixmap(rect.size() * ratio, mode, state);
        picture.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect.topLeft(), picture);
    }

private:
    static constexpr int kSide = 16;
    QImage (*m_draw)(qreal);
    QHash<qreal, QPixmap> m_drawn;
};

// The tool bar's icons, made once for every mixer window made (each opening of the help window
// makes one for its picture): a fresh icon each time would draw its pictures again.
// They are kept for the life of the process and never destroyed, since pixmaps must not outlive
// the application object.
enum class Icon { Chart, Preview, Dialog, Help, Window };
const QIcon &icon(Icon which)
{
    static const auto *icons = new std::array<QIcon, 5> {
        QIcon(new DrawnIconEngine(pictures::chartButtonIcon)),
        QIcon(new DrawnIconEngine(pictures::previewButtonIcon)),
        QIcon(new DrawnIconEngine(pictures::dialogButtonIcon)),
        QIcon(new DrawnIconEngine(pictures::helpButtonIcon)),
        [] {
            QIcon icon;
            for (const int size : {16, 32, 48, 64})
                icon.addPixmap(QPixmap::fromImage(pictures::appIcon(size)));
            return icon;
        }(),
    };
    return (*icons)[size_t(which)];
}

QToolButton *makePictureButton(QWidget *parent, const QString &name, Icon which, const QString &tip)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(icon(which));
    button->setIconSize(QSize(16, 16));
    button->setToolTip(tip);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

void MixerWindow::buildControls()
{
    setWindowIcon(icon(Icon::Window));
    // Channel strips: a sunken box each, the value label over its bar.
    for (int i = 0; i < 3; ++i) {
        m_channelTrack[i] = makeBox(this, QStringLiteral("channelTrack%1").arg(i), ColorBox::Border::Sunken, Qt::white);
        placeTwips(m_channelTrack[i], 30, 360 + 300 * i, 3885, 300);

        m_channelBar[i] = new ChannelBar(pictures::channelBar(i), m_channelTrack[i]);
        m_channelBar[i]->setObjectName(QStringLiteral("channelBar%1").arg(i));
        placeTwips(m_channelBar[i], 0, 0, 240, 240);
        // The track outside RGB, under the value as the bar is.
        m_channelGradient[i] = new GradientBar(m_channelTrack[i]);
        m_channelGradient[i]->setObjectName(QStringLiteral("channelGradient%1").arg(i));
        placeTwips(m_channelGradient[i], 0, 0, 3825, 240);
        m_channelGradient[i]->hide();

        m_channelValue[i]
            = makeLabel<DragLabel>(m_channelTrack[i], QStringLiteral("channelValue%1").arg(i), QStringLiteral("0"));
        m_channelValue[i]->setAlignment(Qt::AlignCenter);
        m_channelValue[i]->setFont(platform::fontInPoints(QStringLiteral("MS UI Gothic"), 9.75));
        // Black on every track: the track is white whatever the theme, and a dark theme's text
        // colour would be white on white.
        setTextColor(m_channelValue[i], Qt::black);
        placeTwips(m_channelValue[i], 0, 0, 3825, 255);
        // Over the coloured part of the bar the value takes a shade that reads on each of its rows,
        // which the bar's picture, stretched to its height in device pixels as the bar shows it, gives.
        m_channelValue[i]->setBackdropPicture(pictures::channelBar(i));
    }

    // The two pointer pictures, kept off the client area.
    m_dropperLight
        = makeImage(this, QStringLiteral("dropperOverLight"), pictures::eyedropper(false, devicePixelRatioF()));
    placeTwips(m_dropperLight, 4380, 330, 480, 480);
    m_dropperLight->hide();
    m_dropperDark = makeImage(this, QStringLiteral("dropperOverDark"), pictures::eyedropper(true, devicePixelRatioF()));
    placeTwips(m_dropperDark, 4980, 330, 480, 480);
    m_dropperDark->hide();

    buildBottomStrip();
    // The tool bar, made last so that it lies on top.
    buildToolBar();
    m_picturesRatio = devicePixelRatioF();
}

void MixerWindow::drawPictures()
{
    // The tool bar's icons draw themselves at each paint; the labels' pictures are drawn here.
    const qreal ratio = devicePixelRatioF();
    m_picturesRatio = ratio;
    m_stepUp->setPixmap(QPixmap::fromImage(pictures::arrow(true, ratio)));
    m_stepDown->setPixmap(QPixmap::fromImage(pictures::arrow(false, ratio)));
    m_dropperLight->setPixmap(QPixmap::fromImage(pictures::eyedropper(false, ratio)));
    m_dropperDark->setPixmap(QPixmap::fromImage(pictures::eyedropper(true, ratio)));
    if (m_pick)
        m_pick->setPointerPictures(m_dropperLight->pixmap(), m_dropperDark->pixmap());
}

void MixerWindow::buildBottomStrip()
{
    const QColor menu = QApplication::palette().color(QPalette::Window);
    m_bottomStrip = makeBox(
        this, QStringLiteral("bottomStrip"), ColorBox::Border::None, QColor(menu.red(), menu.green(), menu.blue()));
    m_bottomStrip->setFont(platform::fontInPoints(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    placeTwips(m_bottomStrip, 0, 1260, 3945, 510);

    m_peekLabel = makeLabel<DragLabel>(m_bottomStrip, QStringLiteral("peekLabel"), QStringLiteral("peek"));
    m_peekLabel->setAlignment(Qt::AlignCenter);
    m_peekLabel->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_peekLabel->setLineWidth(1);
    m_peekLabel->setAutoFillBackground(true);
    {
        QPalette p = m_peekLabel->palette();
        p.setColor(QPalette::Window, kPeekBackColor);
        p.setColor(QPalette::WindowText, Qt::white);
        m_peekLabel->setPalette(p);
    }
    m_peekLabel->setToolTip(tr("ドラッグで画面の色を取得(画像を開いてから使用)"));
    placeTwips(m_peekLabel, 2340, 240, 705, 255);

    m_stepUp
        = makeImage<DragLabel>(m_bottomStrip, QStringLiteral("stepUp"), pictures::arrow(true, devicePixelRatioF()));
    m_stepUp->setToolTip(tr("全体を１６アップ"));
    placeTwips(m_stepUp, 2010, 240, 300, 195);

    m_codeLabel = makeLabel<DragLabel>(m_bottomStrip, QStringLiteral("codeLabel"), QStringLiteral("000000"));
    m_codeLabel->setFont(platform::fontInPoints(QStringLiteral("ＭＳ ゴシック"), 11.25));
    // The strip takes the theme's window colour; on a dark one the dark grey code is lightened.
    setTextColor(m_codeLabel, readableOn(kCodeLabelColor, m_bottomStrip->color()));
    placeTwips(m_codeLabel, 2340, 0, 840, 225);

    m_stepDown
        = makeImage<DragLabel>(m_bottomStrip, QStringLiteral("stepDown"), pictures::arrow(false, devicePixelRatioF()));
    m_stepDown->setToolTip(tr("全体を１６ダウン"));
    placeTwips(m_stepDown, 1980, 60, 300, 195);

    // Cells in reverse of their stacking, so each lies over the edges of its right-hand and lower
    // neighbours: from the top down cell 0, 8, 1, 9, ... 7, 15.
    for (int i = 0; i < 16; ++i) {
        m_cells[i] = makeBox(m_bottomStrip, QStringLiteral("cell%1").arg(i), ColorBox::Border::Sunken, Qt::white);
        m_cells[i]->setToolTip(tr("クリックで選択、右クリックで設定"));
        placeTwips(m_cells[i], 240 * (i % 8), i < 8 ? 0 : 240, 300, 255);
    }
    for (int column = 7; column >= 0; --column) {
        m_cells[column + 8]->raise();
        m_cells[column]->raise();
    }

    m_swatch = makeBox(m_bottomStrip, QStringLiteral("swatch"), ColorBox::Border::Sunken, Qt::black);
    m_swatch->setToolTip(tr("クリックでクリップボードに格納、右クリックで色ダイアログ表示"));
    placeTwips(m_swatch, 3060, 0, 915, 510);

    m_copyLabel = makeLabel<DragLabel>(m_swatch, QStringLiteral("copyLabel"), QStringLiteral("copy"));
    setTextColor(m_copyLabel, kCopyLabelColor);
    placeTwips(m_copyLabel, 210, 120, 360, 180);
    m_copyLabel->adjustSize();

    // Shown over the cells and "peek" while a pick lasts.
    m_hueStrip = makeBox(m_bottomStrip, QStringLiteral("hueStrip"), ColorBox::Border::Sunken, Qt::white);
    placeTwips(m_hueStrip, 15, 0, 3030, 510);
    makeImage(m_hueStrip, QStringLiteral("hueStripPicture"), pictures::palette())
        ->setGeometry(m_hueStrip->contentsRect());
    m_hueStrip->hide();
}

void MixerWindow::buildToolBar()
{
    m_chartButton = makePictureButton(this, QStringLiteral("chartButton"), Icon::Chart, tr("HTML色・web色を表示"));
    placeTwips(m_chartButton, 60, 30, 315, 315);
    m_previewButton
        = makePictureButton(this, QStringLiteral("previewButton"), Icon::Preview, tr("現在色でのテスト表示"));
    placeTwips(m_previewButton, 420, 30, 315, 315);
    m_dialogButton = makePictureButton(this, QStringLiteral("dialogButton"), Icon::Dialog, tr("色ダイアログを表示"));
    placeTwips(m_dialogButton, 780, 30, 315, 315);
    m_helpButton
        = makePictureButton(this, QStringLiteral("helpButton"), Icon::Help, tr("画面の説明・バージョン情報表示"));
    placeTwips(m_helpButton, 3630, 30, 315, 315);

    m_topBox = new QCheckBox(tr("TOP"), this);
    m_topBox->setObjectName(QStringLiteral("topBox"));
    m_topBox->setToolTip(tr("指定すると画面を最上位に描画"));
    placeTwips(m_topBox, 1170, 90, 675, 195);

    m_notationList = new QComboBox(this);
    m_notationList->setObjectName(QStringLiteral("notationList"));
    m_notationList->setToolTip(tr("出力形式を指定"));
    int itemData = 0;
    for (const QString &item : notationItems())
        m_notationList->addItem(item, itemData++);
    m_notationList->setCurrentIndex(-1);
    placeTwips(m_notationList, 1860, 45, 1725, 300);
    describeControls();
}

} // namespace tintavo
