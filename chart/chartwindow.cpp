#include "chart/chartwindow.h"

#include "app/units.h"
#include "chart/chartplacement.h"
#include "mixer/mixerwindow.h"
#include "platform/fonts.h"
#include "platform/windowplacement.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

namespace tintavo {

using platform::moveTwips;
using platform::PictureBox;
using platform::placeTwips;

namespace {

// The design, in twips.
constexpr int kFormWidth = 7935;
constexpr int kFormHeight = 6015;
constexpr int kViewHeight = 5715; // Picture1
constexpr int kContHeight = 11065;
constexpr int kCont2Height = 11370;
constexpr QSize kCellSize(1935, 315);
constexpr QSize kWebCellSize(1280, 330);
// Web-safe cells stand 2 twips apart across and overlap by 15 down.
constexpr int kWebCellPitchX = 1282;
constexpr int kWebCellPitchY = 315;
constexpr int kSmallChange = 315; // one row
constexpr int kLargeChange = 2835; // nine rows

const char *const kSortCaptions[3] = {"HTML色名順", "RGB明るさ順", "HSB色相順"};
const char *const kSortTips[3] = {"色の名前順に表示", "HSV順に表示", "HSVを元に見た目も加えた順に表示"};

int packed(const QColor &color)
{
    return packedFromColor(color);
}

// The frame the window manager put around a window; none before it has framed it.
QMargins frameMargins(const QWidget *window)
{
    const QRect inner = window->geometry();
    const QRect outer = platform::outerGeometry(window);
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
        outer.bottom() - inner.bottom()};
}

} // namespace

ChartWindow::ChartWindow(MixerWindow *mixer, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_mixer(mixer)
{
    setObjectName(QStringLiteral("ChartWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("HTML Color （クリックで色を設定、テキストをドラッグしてコピーも可）"));
    setFont(platform::designFont(QStringLiteral("MS UI Gothic"), 9));
    // The design's outer size, taken as the client size: the frame is the window manager's.
    setFixedSize(twips(kFormWidth), twips(kFormHeight));
    buildControls();
    if (m_mixer)
        placeBesideMixer(frameMargins(m_mixer));
    Form_Load();
}

void ChartWindow::buildControls()
{
    static const int kSortLeft[3] = {0, 1945, 3870};
    static const int kSortWidth[3] = {1935, 1920, 1920};
    for (int i = 0; i < 3; ++i) {
        SortColor[i] = new QPushButton(this);
        SortColor[i]->setObjectName(QStringLiteral("SortColor_%1").arg(i));
        SortColor[i]->setToolTip(QString::fromUtf8(kSortTips[i]));
        placeTwips(SortColor[i], kSortLeft[i], 0, kSortWidth[i], 315);
        connect(SortColor[i], &QPushButton::clicked, this, [this, i] { SortColor_Click(i); });
    }
    Command2 = new QPushButton(QStringLiteral("216色"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    placeTwips(Command2, 5880, 0, 1020, 315);
    connect(Command2, &QPushButton::clicked, this, &ChartWindow::Command2_Click);
    Command1 = new QPushButton(QStringLiteral("Close"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    placeTwips(Command1, 6900, 0, 1020, 315);
    connect(Command1, &QPushButton::clicked, this, &ChartWindow::Command1_Click);
    // A focused button takes Enter itself, as on the desktop; elsewhere Enter goes to Command1.
    for (QPushButton *button : {SortColor[0], SortColor[1], SortColor[2], Command2, Command1})
        button->setAutoDefault(true);

    const int face = packed(palette().color(QPalette::Button));
    Picture1 = new PictureBox(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setBackColor(face);
    // The cells' font, inherited by all 356 of them.
    Picture1->setFont(platform::designFont(QStringLiteral("Times New Roman"), 9.75));
    placeTwips(Picture1, 0, 330, 7755, kViewHeight);
    cont = new PictureBox(Picture1);
    cont->setObjectName(QStringLiteral("cont"));
    cont->setBackColor(face);
    placeTwips(cont, 0, 0, 7695, kContHeight);
    cont2 = new PictureBox(Picture1);
    cont2->setObjectName(QStringLiteral("cont2"));
    cont2->setBackColor(face);
    placeTwips(cont2, 0, 0, 7695, kCont2Height);
    cont2->hide();

    cs.reserve(ColorTable::kCount);
    cs.push_back(makeCell(cont, QStringLiteral("cs"), 0, kCellSize, &ChartWindow::cs_Click));
    cs2.reserve(kWebSafeCount);
    cs2.push_back(makeCell(cont2, QStringLiteral("cs2"), 0, kWebCellSize, &ChartWindow::cs2_Click));

    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    placeTwips(VScroll1, 7680, 300, 255, kViewHeight);
    VScroll1->setRange(0, 10000);
    VScroll1->setSingleStep(kSmallChange);
    VScroll1->setPageStep(kLargeChange);
    // The value follows the thumb only when it is let go (Change); while it is dragged, only the
    // grids follow it (Scroll).
    VScroll1->setTracking(false);
    connect(VScroll1, &QScrollBar::valueChanged, this, &ChartWindow::VScroll1_Change);
    connect(VScroll1, &QScrollBar::sliderMoved, this, &ChartWindow::VScroll1_Scroll);

    Command1->setFocus();
}

ChartCell *ChartWindow::makeCell(
    QWidget *container, const QString &name, int index, QSize sizeTwips, void (ChartWindow::*click)(int))
{
    static const QString tip = QStringLiteral("ドラッグで色名取得可");
    auto *cell = new ChartCell(container);
    cell->setObjectName(name + u'_' + QString::number(index));
    cell->setToolTip(tip);
    placeTwips(cell, 0, 0, sizeTwips.width(), sizeTwips.height());
    connect(cell, &ChartCell::clicked, this, [this, click, index] { (this->*click)(index); });
    return cell;
}

void ChartWindow::placeBesideMixer(const QMargins &frame)
{
    // The mixer stays on top of the chart, so the chart opens where the mixer leaves it in view.
    if (!m_mixer)
        return;
    const QScreen *screen = m_mixer->screen();
    if (!screen)
        return;
    const QRect placed
        = chartPlacement(size().grownBy(frame), platform::outerGeometry(m_mixer), screen->availableGeometry());
    if (platform::outerGeometry(this).topLeft() != placed.topLeft())
        move(placed.topLeft());
}

bool ChartWindow::event(QEvent *e)
{
    const QEvent::Type type = e->type();
    const bool handled = QWidget::event(e);
    // Placed first with the mixer's frame for its own, which is not known before the window
    // manager has framed the window; once it is, the place is worked out again with it.
    if ((type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show) && !m_placedWithOwnFrame && isVisible()
        && frameGeometry() != geometry()) {
        m_placedWithOwnFrame = true;
        placeBesideMixer(frameMargins(this));
    }
    return handled;
}

void ChartWindow::Form_Load()
{
    m_table.build();

    moveTwips(cs[0], 0, 0);
    for (int i = 1; i < ColorTable::kCount; ++i) {
        cs.push_back(makeCell(cont, QStringLiteral("cs"), i, kCellSize, &ChartWindow::cs_Click));
        moveTwips(cs[i], (i % 4) * kCellSize.width(), (i / 4) * kCellSize.height());
    }

    moveTwips(cs2[0], 0, 0);
    for (int i = 1; i < kWebSafeCount; ++i) {
        cs2.push_back(makeCell(cont2, QStringLiteral("cs2"), i, kWebCellSize, &ChartWindow::cs2_Click));
        moveTwips(cs2[i], (i % 6) * kWebCellPitchX, (i / 6) * kWebCellPitchY);
    }
    for (int k = 0; k < kWebSafeCount; ++k) {
        const QColor color = webSafeColor(k);
        cs2[k]->setBackColor(color);
        cs2[k]->setText(webSafeCellText(k));
        if (webSafeWhiteText(color.red(), color.green(), color.blue()))
            cs2[k]->setTextColor(Qt::white);
    }
    VScroll1->setMaximum(kContHeight - kViewHeight);

    SortColor_Click(OrderByName);
}

void ChartWindow::SortColor_Click(int index)
{
    m_table.sort(index);
    for (int k = 0; k < ColorTable::kCount; ++k) {
        const ColorRecord &record = m_table[k];
        cs[k]->setBackColor(QColor(record.Red, record.Green, record.Blue));
        cs[k]->setTextColor(namedCellWhiteText(record.Average) ? Qt::white : Qt::black);
        cs[k]->setText(record.ColorName);
    }
    for (int i = 0; i < 3; ++i)
        SortColor[i]->setText(QString::fromUtf8(kSortCaptions[i]));
    SortColor[index]->setText(QStringLiteral("> ") + SortColor[index]->text() + QStringLiteral(" <"));
}

void ChartWindow::cs_Click(int index)
{
    const ColorRecord &record = m_table[index];
    adoptColor(record.Red, record.Green, record.Blue);
}

void ChartWindow::cs2_Click(int index)
{
    const QColor color = colorOfCellText(cs2[index]->text());
    adoptColor(color.red(), color.green(), color.blue());
}

void ChartWindow::adoptColor(int red, int green, int blue)
{
    m_mixer->setChannels({red, green, blue});
    // Input already waiting, more clicks for instance, is handled here before the handler returns.
    QCoreApplication::processEvents();
}

void ChartWindow::Command1_Click()
{
    close();
}

void ChartWindow::Command2_Click()
{
    const bool named = cont->isHidden();
    cont->setVisible(named);
    cont2->setVisible(!named);
    VScroll1->setValue(0);
    // When the value was 0 already no Change comes, and the grid now shown may have been left
    // scrolled (a thumb drag moves both); it starts from its first row all the same.
    moveTwips(named ? cont : cont2, 0, 0);
    VScroll1->setMaximum((named ? kContHeight : kCont2Height) - kViewHeight);
    Command2->setText(named ? QStringLiteral("216色") : QStringLiteral("140色"));
    for (QPushButton *button : SortColor)
        button->setEnabled(named);
}

void ChartWindow::VScroll1_Change()
{
    moveTwips(cont->isHidden() ? cont2 : cont, 0, -VScroll1->value());
    update();
}

void ChartWindow::VScroll1_Scroll()
{
    moveTwips(cont, 0, -VScroll1->sliderPosition());
    moveTwips(cont2, 0, -VScroll1->sliderPosition());
    update();
}

void ChartWindow::keyPressEvent(QKeyEvent *event)
{
    // Command1 is the window's default button and Command2 its cancel button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        Command1->click();
    else if (event->key() == Qt::Key_Escape)
        Command2->click();
    else
        QWidget::keyPressEvent(event);
}

} // namespace tintavo
