#include "mixer/mixerwindow.h"

#include "app/numtext.h"
#include "app/settingkeys.h"
#include "app/units.h"
#include "mixer/editing.h"
#include "mixer/loupe.h"
#include "mixer/loupewindow.h"
#include "mixer/notation.h"
#include "mixer/picker.h"
#include "mixer/placement.h"
#include "platform/clipboard.h"
#include "platform/colordialog.h"
#include "platform/fonts.h"
#include "platform/settingsstore.h"
#include "platform/windowpos.h"
#include "preview/layout.h"
#include "preview/previewwindow.h"
#include "resources/pictures.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>

namespace tintavo {

using platform::PictureBox;
using platform::placeTwips;

namespace {

constexpr int kCodeLabelColor = 0x404040;
constexpr int kCopyLabelColor = 0x808080;
constexpr int kPeekBackColor = 128; // dark red as a packed colour

void setTextColor(QWidget *w, const QColor &color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, color);
    w->setPalette(p);
}

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &caption = {})
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    return label;
}

QLabel *makeImage(QWidget *parent, const QString &name, const QImage &picture)
{
    auto *image = makeLabel(parent, name);
    image->setPixmap(QPixmap::fromImage(picture));
    return image;
}

// The tool bar's icons, drawn once for every mixer window made (the help window makes one for its
// picture at each opening): a fresh icon each time would leave its pixmaps in the toolkit's
// cache under new keys.
// They are kept for the life of the process and never destroyed, since pixmaps must not outlive
// the application object.
const QIcon &toolIcon(int which)
{
    static const auto *icons = new std::array<QIcon, 5> {
        QIcon(QPixmap::fromImage(pictures::chartButtonIcon())),
        QIcon(QPixmap::fromImage(pictures::previewButtonIcon())),
        QIcon(QPixmap::fromImage(pictures::dialogButtonIcon())),
        QIcon(QPixmap::fromImage(pictures::helpButtonIcon())),
        [] {
            QIcon icon;
            for (const int size : {16, 32, 48, 64})
                icon.addPixmap(QPixmap::fromImage(pictures::appIcon(size)));
            return icon;
        }(),
    };
    return (*icons)[which];
}

constexpr int kWindowIcon = 4;

QToolButton *makePictureButton(QWidget *parent, const QString &name, const QIcon &icon, const QString &tip)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(icon);
    button->setIconSize(QSize(16, 16));
    button->setToolTip(tip);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

QString programFolder()
{
    // A path without a trailing separator; a root keeps its separator.
    return QDir::toNativeSeparators(QDir::cleanPath(QCoreApplication::applicationDirPath()));
}

} // namespace

MixerWindow::MixerWindow(platform::SettingsStore &store, QWidget *parent)
    : QWidget(parent,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_store(store)
    , m_immediateEnd([] { std::_Exit(0); })
{
    setObjectName(QStringLiteral("MixerWindow"));
    setWindowTitle(QStringLiteral("Tintavo"));
    setWindowIcon(toolIcon(kWindowIcon));
    setFont(platform::designFont(QStringLiteral("MS UI Gothic"), 9));
    setFixedSize(twips(3945), twips(1770));
    buildControls();
    buildMenu();
}

MixerWindow::~MixerWindow()
{
    // The other windows are top-level windows of their own; they go with the mixer.
    delete m_preview.data();
    delete m_chart.data();
    if (hDesktopDC)
        platform::ReleaseDC(hDesktop, hDesktopDC);
}

void MixerWindow::buildControls()
{
    // Channel strips: a sunken box each, the value label over its bar.
    static const char *const kChannelTips[3]
        = {"ドラッグで赤の値(0-255)", "ドラッグで緑の値(0-255)", "ドラッグで青の値(0-255)"};
    for (int i = 0; i < 3; ++i) {
        fRGB[i] = new PictureBox(this, PictureBox::Border::Sunken);
        fRGB[i]->setObjectName(QStringLiteral("channelTrack%1").arg(i));
        fRGB[i]->setBackColor(kWhite);
        placeTwips(fRGB[i], 30, 360 + 300 * i, 3885, 300);

        CBar[i] = makeImage(fRGB[i], QStringLiteral("channelBar%1").arg(i), pictures::channelBar(i));
        CBar[i]->setScaledContents(true);
        placeTwips(CBar[i], 0, 0, 240, 240);

        Label3[i] = makeLabel(fRGB[i], QStringLiteral("channelValue%1").arg(i), QStringLiteral("0"));
        Label3[i]->setAlignment(Qt::AlignCenter);
        Label3[i]->setFont(platform::designFont(QStringLiteral("MS UI Gothic"), 9.75));
        Label3[i]->setToolTip(QString::fromUtf8(kChannelTips[i]));
        setTextColor(Label3[i], i == 0 ? QColor(Qt::black) : palette().color(QPalette::WindowText));
        placeTwips(Label3[i], 0, 0, 3825, 255);
        Label3[i]->installEventFilter(this);
    }

    p1 = makeImage(this, QStringLiteral("dropperOverLight"), pictures::eyedropper(false));
    placeTwips(p1, 4380, 330, 480, 480);
    p1->hide();
    p2 = makeImage(this, QStringLiteral("dropperOverDark"), pictures::eyedropper(true));
    placeTwips(p2, 4980, 330, 480, 480);
    p2->hide();

    // The bottom strip.
    Picture2 = new PictureBox(this);
    Picture2->setObjectName(QStringLiteral("bottomStrip"));
    {
        const QColor menu = QApplication::palette().color(QPalette::Window);
        Picture2->setBackColor(packedColor(menu.red(), menu.green(), menu.blue()));
    }
    Picture2->setFont(platform::designFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    placeTwips(Picture2, 0, 1260, 3945, 510);

    Label2 = makeLabel(Picture2, QStringLiteral("peekLabel"), QStringLiteral("peek"));
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setFrameStyle(QFrame::Box | QFrame::Plain);
    Label2->setLineWidth(1);
    Label2->setAutoFillBackground(true);
    {
        QPalette p = Label2->palette();
        p.setColor(QPalette::Window, platform::fromPacked(kPeekBackColor));
        p.setColor(QPalette::WindowText, Qt::white);
        Label2->setPalette(p);
    }
    Label2->setToolTip(QStringLiteral("ドラッグで画面の色を取得(画像を開いてから使用)"));
    m_peekIcon = QCursor(p1->pixmap(), pictures::eyedropperHotSpot().x(), pictures::eyedropperHotSpot().y());
    placeTwips(Label2, 2340, 240, 705, 255);
    Label2->installEventFilter(this);

    Image1 = makeImage(Picture2, QStringLiteral("stepUp"), pictures::arrow(true));
    Image1->setToolTip(QStringLiteral("全体を１６アップ"));
    placeTwips(Image1, 2010, 240, 300, 195);
    Image1->installEventFilter(this);

    Label1 = makeLabel(Picture2, QStringLiteral("codeLabel"), QStringLiteral("000000"));
    Label1->setFont(platform::designFont(QStringLiteral("ＭＳ ゴシック"), 11.25));
    setTextColor(Label1, platform::fromPacked(kCodeLabelColor));
    placeTwips(Label1, 2340, 0, 840, 225);

    Image2 = makeImage(Picture2, QStringLiteral("stepDown"), pictures::arrow(false));
    Image2->setToolTip(QStringLiteral("全体を１６ダウン"));
    placeTwips(Image2, 1980, 60, 300, 195);
    Image2->installEventFilter(this);

    // Cells in reverse of their stacking, so each lies over the edges of its right-hand and lower
    // neighbours: from the top down cel(0), cel(8), cel(1), cel(9), ... cel(7), cel(15).
    for (int i = 0; i < 16; ++i) {
        cel[i] = new PictureBox(Picture2, PictureBox::Border::Sunken);
        cel[i]->setObjectName(QStringLiteral("cell%1").arg(i));
        cel[i]->setBackColor(kWhite);
        cel[i]->setToolTip(QStringLiteral("クリックで選択、右クリックで設定"));
        placeTwips(cel[i], 240 * (i % 8), i < 8 ? 0 : 240, 300, 255);
        cel[i]->installEventFilter(this);
    }
    for (int column = 7; column >= 0; --column) {
        cel[column + 8]->raise();
        cel[column]->raise();
    }

    Picture1 = new PictureBox(Picture2, PictureBox::Border::Sunken);
    Picture1->setObjectName(QStringLiteral("swatch"));
    Picture1->setBackColor(0);
    Picture1->setToolTip(QStringLiteral("クリックでクリップボードに格納、右クリックで色ダイアログ表示"));
    placeTwips(Picture1, 3060, 0, 915, 510);
    Picture1->installEventFilter(this);

    Label4 = makeLabel(Picture1, QStringLiteral("copyLabel"), QStringLiteral("copy"));
    setTextColor(Label4, platform::fromPacked(kCopyLabelColor));
    placeTwips(Label4, 210, 120, 360, 180);
    Label4->adjustSize();
    Label4->installEventFilter(this);

    Cmap = new PictureBox(Picture2, PictureBox::Border::Sunken);
    Cmap->setObjectName(QStringLiteral("hueStrip"));
    placeTwips(Cmap, 15, 0, 3030, 510);
    {
        auto *paletteImage = makeImage(Cmap, QStringLiteral("hueStripPicture"), pictures::palette());
        paletteImage->setGeometry(Cmap->contentsRect());
    }
    Cmap->hide();

    // The tool bar, listed last so that it lies on top.
    Command1
        = makePictureButton(this, QStringLiteral("chartButton"), toolIcon(0), QStringLiteral("HTML色・web色を表示"));
    placeTwips(Command1, 60, 30, 315, 315);
    Command2
        = makePictureButton(this, QStringLiteral("previewButton"), toolIcon(1), QStringLiteral("現在色でのテスト表示"));
    placeTwips(Command2, 420, 30, 315, 315);
    Command3
        = makePictureButton(this, QStringLiteral("dialogButton"), toolIcon(2), QStringLiteral("色ダイアログを表示"));
    placeTwips(Command3, 780, 30, 315, 315);
    Command6 = makePictureButton(
        this, QStringLiteral("helpButton"), toolIcon(3), QStringLiteral("画面の説明・バージョン情報表示"));
    placeTwips(Command6, 3630, 30, 315, 315);

    Check1 = new QCheckBox(QStringLiteral("TOP"), this);
    Check1->setObjectName(QStringLiteral("topBox"));
    Check1->setToolTip(QStringLiteral("指定すると画面を最上位に描画"));
    placeTwips(Check1, 1170, 90, 675, 195);
    // toggled is raised for a change by the user and by the program alike, never for an
    // assignment of the value the box already has.
    connect(Check1, &QCheckBox::toggled, this, &MixerWindow::Check1_Click);
    connect(Command1, &QToolButton::clicked, this, &MixerWindow::openChart);
    connect(Command2, &QToolButton::clicked, this, &MixerWindow::togglePreview);
    connect(Command3, &QToolButton::clicked, this, &MixerWindow::Command3_Click);
    connect(Command6, &QToolButton::clicked, this, &MixerWindow::openHelp);

    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("notationList"));
    Combo1->setToolTip(QStringLiteral("出力形式を指定"));
    int itemData = 0;
    for (const QString &item : notationItems())
        Combo1->addItem(item, itemData++);
    Combo1->setCurrentIndex(-1);
    placeTwips(Combo1, 1860, 45, 1725, 300);
    connect(Combo1, &QComboBox::activated, this, &MixerWindow::Combo1_Click);
}

void MixerWindow::buildMenu()
{
    const auto item = [this](QMenu *menu, const char *caption, const QString &name) {
        QAction *action = menu->addAction(QString::fromUtf8(caption));
        action->setObjectName(name);
        return action;
    };
    const auto separator = [](QMenu *menu, const QString &name) { menu->addSeparator()->setObjectName(name); };

    Menu_File = new QMenu(QStringLiteral("ファイル(&F)"), this);
    Menu_File->setObjectName(QStringLiteral("Menu_File"));
    Menu_Reset = item(Menu_File, "クリップボードクリア(&C)", QStringLiteral("Menu_Reset"));
    separator(Menu_File, QStringLiteral("dmy99"));
    static const char *const kNotationCaptions[3]
        = {"HTML形式--------#RRGGBB", "16進形式--------&HBBGGRR&", "RGB形式--------RGB(rrr,ggg,bbb)"};
    for (int i = 0; i < 3; ++i) {
        menu_rgb[i] = item(Menu_File, kNotationCaptions[i], QStringLiteral("menu_rgb_%1").arg(i));
        menu_rgb[i]->setCheckable(true);
    }
    menu_rgb[0]->setChecked(true);
    separator(Menu_File, QStringLiteral("Menu_Bar1"));
    Menu_Float = item(Menu_File, "確認画面表示(&F)", QStringLiteral("Menu_Float"));
    Menu_Float->setCheckable(true);
    menu_mijhon = item(Menu_File, "139色見本表示(&L)", QStringLiteral("menu_mijhon"));
    Menu_HelpForm = item(Menu_File, "操作説明 [ヘルプ](&H)", QStringLiteral("Menu_HelpForm"));
    separator(Menu_File, QStringLiteral("menu_dmy3"));
    menu_normal = item(Menu_File, "基本モードに戻る(&N)", QStringLiteral("menu_normal"));
    separator(Menu_File, QStringLiteral("menu_dmy99"));
    Menu_Exit = item(Menu_File, "Tintavoの終了(&X)", QStringLiteral("Menu_Exit"));

    Menu_Disp = new QMenu(QStringLiteral("表示(&V)"), this);
    Menu_Disp->setObjectName(QStringLiteral("Menu_Disp"));
    Menu_WinPos[0] = item(Menu_Disp, "常に表示(&T)", QStringLiteral("Menu_WinPos_0"));
    Menu_WinPos[1] = item(Menu_Disp, "通常表示(&N)", QStringLiteral("Menu_WinPos_1"));
    for (QAction *a : Menu_WinPos)
        a->setCheckable(true);
    Menu_WinPos[1]->setChecked(true);

    Menu_Color = new QMenu(QStringLiteral("固定色(&C)"), this);
    Menu_Color->setObjectName(QStringLiteral("Menu_Color"));
    separator(Menu_Color, QStringLiteral("menu_dmy8"));
    menu_cdialog = item(Menu_Color, "色ダイアログ(&C)", QStringLiteral("menu_cdialog"));
    connect(menu_cdialog, &QAction::triggered, this, &MixerWindow::runColorDialog);
    static const char *const kFixedColours[10] = {"黒(&K)", "青(&B)", "緑(&G)", "赤(&R)", "シアン(&C)", "マゼンタ(&M)",
        "黄色(&Y)", "白(&W)", "灰色(&G)", "明灰色(&L)"};
    for (int i = 0; i < 10; ++i)
        Menu_SetColor[i] = item(Menu_Color, kFixedColours[i], QStringLiteral("Menu_SetColor_%1").arg(i));
}

PreviewWindow *MixerWindow::preview()
{
    if (!m_preview) {
        m_preview = new PreviewWindow;
        connect(m_preview, &PreviewWindow::unloaded, this, [this] {
            if (Menu_Float)
                Menu_Float->setChecked(false);
        });
        // Shown without a frame, the preview was placed by its client width; once the window
        // manager has framed it, it is placed again with its real outer width.
        connect(
            m_preview, &PreviewWindow::framed, this,
            [this] {
                if (Menu_Float->isChecked())
                    placePreview();
            },
            Qt::QueuedConnection);
    }
    return m_preview;
}

void MixerWindow::showColor()
{
    std::array<double, 3> value {};
    for (int i = 0; i < 3; ++i)
        value[i] = leadingNumber(Label3[i]->text());
    for (int i = 0; i < 3; ++i) {
        // The bar's width is the value in pixels, a fraction drawn as the toolkit rounds it.
        const int width = int(roundHalfEven(double(float(value[i]))));
        if (CBar[i]->width() != width)
            CBar[i]->resize(width, CBar[i]->height());
    }
    const Channels rounded {int(roundHalfEven(value[0])), int(roundHalfEven(value[1])), int(roundHalfEven(value[2]))};
    Picture1->setBackColor(packedColor(rounded.red, rounded.green, rounded.blue));
    preview()->setBackColor(Picture1->backColor());
    if (const auto code = codeLabelText(CodeType, rounded))
        Label1->setText(*code);
}

void MixerWindow::setChannels(const Channels &channels)
{
    setCaptions(channels);
    showColor();
}

void MixerWindow::setCellColor(int index, int packed)
{
    if (index >= 0 && index < int(cel.size()))
        cel[index]->setBackColor(packed);
}

void MixerWindow::setNotationIndex(int index)
{
    Combo1->setCurrentIndex(index);
    CodeType = Combo1->currentIndex();
    showColor();
}

void MixerWindow::setCaptions(const Channels &channels)
{
    Label3[0]->setText(QString::number(channels.red));
    Label3[1]->setText(QString::number(channels.green));
    Label3[2]->setText(QString::number(channels.blue));
}

void MixerWindow::SetWinPos(int zOrder, int left, int top, int width, int height)
{
    platform::SetWindowPos(this, zOrder, left, top, width, height, platform::SWP_SHOWWINDOW | platform::SWP_NOACTIVATE);
}

void MixerWindow::restoreFromSettings()
{
    positionFromSettings();
    Menu_WinPos_Click(0);
    settlePlacement();
    m_store.write(kSectionPath, keys::App.key, programFolder());
    PeekOn = false;
    hDesktop = platform::GetDesktopWindow();
    hDesktopDC = platform::GetDC(hDesktop);
    BarDrag = 0;
    for (int i = 0; i < 16; ++i) {
        const SettingKey key = cellKey(i);
        cel[i]->setBackColor(int(*readSetting(key, m_store.read(key.section, key.key))));
    }
    CodeType = int(*readSetting(keys::Ctype, m_store.read(keys::Ctype.section, keys::Ctype.key)));
    const Channels stored = splitPacked(int(*readSetting(keys::c, m_store.read(keys::c.section, keys::c.key))));
    setCaptions(stored);
    QCoreApplication::processEvents();
    selectNotation(CodeType);
    showColor();
    if (const auto topmost = readSetting(keys::TOPMOST, m_store.read(keys::TOPMOST.section, keys::TOPMOST.key)))
        Check1->setChecked(*topmost == 1);
}

void MixerWindow::positionFromSettings()
{
    const TwipsRect outer = toTwips(platform::outerGeometry(this));
    const float screenWidth = float(QGuiApplication::primaryScreen()->geometry().width() * kTwipsPerPixel);
    const double left = *readSetting(
        keys::nLeft, m_store.read(keys::nLeft.section, keys::nLeft.key), screenWidth - float(outer.width));
    const double top = *readSetting(keys::nTop, m_store.read(keys::nTop.section, keys::nTop.key));
    m_storedPosition = QPointF(left, top);
    placeFromStored();
}

void MixerWindow::placeFromStored()
{
    // The stored place kept on the primary screen with the window's outer size as it is known now.
    // The window's left and top are the outer frame's; the primary screen may not start at 0, 0.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const TwipsRect screenTwips = toTwips(QRect(QPoint(), screen.size()));
    const TwipsRect outer = toTwips(platform::outerGeometry(this));
    const QPointF placed = clampToScreen(float(m_storedPosition.x()), float(m_storedPosition.y()), float(outer.width),
        float(outer.height), float(screenTwips.width), float(screenTwips.height));
    const QPoint want = screen.topLeft() + QPoint(twipsToPixels(placed.x()), twipsToPixels(placed.y()));
    if (platform::outerGeometry(this).topLeft() != want)
        move(want);
}

bool MixerWindow::event(QEvent *e)
{
    const QEvent::Type type = e->type();
    const bool handled = QWidget::event(e);
    if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show)
        settlePlacement();
    return handled;
}

void MixerWindow::settlePlacement()
{
    // Until the window manager has framed the window its outer size is its client size; once the
    // frame is known, the clamp runs again so that the whole frame stays on the screen.
    if (m_placementSettled || !isVisible() || frameGeometry() == geometry())
        return;
    m_placementSettled = true;
    placeFromStored();
}

void MixerWindow::selectNotation(int index)
{
    // Selecting an item from code raises the list's Click, as a choice by the user does.
    if (Combo1->currentIndex() == index)
        return;
    Combo1->setCurrentIndex(index);
    Combo1_Click();
}

void MixerWindow::Combo1_Click()
{
    CodeType = Combo1->currentIndex();
    m_store.write(keys::Ctype.section, keys::Ctype.key, QString::number(CodeType));
    showColor();
}

void MixerWindow::Menu_WinPos_Click(int index)
{
    if (index != 0)
        return;
    Menu_WinPos[1]->setChecked(false);
    Menu_WinPos[0]->setChecked(true);
    const QRect r = toPixels(toTwips(platform::outerGeometry(this)));
    SetWinPos(platform::HWND_TOPMOST, r.x(), r.y(), r.width(), r.height());
}

void MixerWindow::Check1_Click()
{
    const bool on = Check1->isChecked();
    Menu_WinPos[1]->setChecked(!on);
    Menu_WinPos[0]->setChecked(on);
    const QRect r = toPixels(toTwips(platform::outerGeometry(this)));
    SetWinPos(on ? platform::HWND_TOPMOST : platform::HWND_NOTOPMOST, r.x(), r.y(), r.width(), r.height());
    m_store.write(keys::TOPMOST.section, keys::TOPMOST.key, QString::number(on ? 1 : 0));
}

void MixerWindow::Picture1_DblClick()
{
    m_immediateEnd();
}

void MixerWindow::openChart()
{
    if (!m_chart) {
        if (!m_makeChart)
            return;
        m_chart = m_makeChart(this);
        m_chart->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_chart->show();
    m_chart->raise();
    m_chart->activateWindow();
}

void MixerWindow::togglePreview()
{
    if (Menu_Float->isChecked()) {
        Menu_Float->setChecked(false);
        preview()->hide();
        return;
    }
    Menu_Float->setChecked(true);
    placePreview();
    showColor();
}

void MixerWindow::placePreview()
{
    PreviewWindow *previewWindow = preview();
    const TwipsRect mixer = toTwips(platform::outerGeometry(this));
    const TwipsRect own = toTwips(platform::outerGeometry(previewWindow));
    // Its right edge on the mixer's left edge, its top on the mixer's top; never clamped, so it
    // may stand partly off the screen.
    const QRect place = previewWindowPos(mixer.left, mixer.top, own.width, own.height);
    platform::SetWindowPos(previewWindow, platform::HWND_TOPMOST, place.x(), place.y(), place.width(), place.height(),
        platform::SWP_SHOWWINDOW | platform::SWP_NOACTIVATE);
}

void MixerWindow::openHelp()
{
    if (!m_makeHelp)
        return;
    const bool onTop = Menu_WinPos[0]->isChecked();
    // An always-on-top mixer steps back while the help window is open, so that it can come in
    // front, and goes on top again afterwards at the place and size it has then.
    if (onTop) {
        const QRect r = toPixels(toTwips(platform::outerGeometry(this)));
        SetWinPos(platform::HWND_NOTOPMOST, r.x(), r.y(), r.width(), r.height());
    }
    m_help = m_makeHelp(this);
    m_help->exec();
    delete m_help.data();
    // A shutdown that came while the help window was open has closed the mixer; it stays closed.
    if (onTop && !m_closed) {
        const QRect r = toPixels(toTwips(platform::outerGeometry(this)));
        SetWinPos(platform::HWND_TOPMOST, r.x(), r.y(), r.width(), r.height());
    }
}

void MixerWindow::activateFromHandOver()
{
    // A later copy's hand-over that arrives while the mixer closes must not bring it back.
    if (!m_closed)
        platform::restoreAndActivate(this);
}

void MixerWindow::closeEvent(QCloseEvent *event)
{
    m_closed = true;
    Form_QueryUnload();
    event->accept();
}

void MixerWindow::Form_QueryUnload()
{
    m_store.write(keys::c.section, keys::c.key, QString::number(Picture1->backColor()));
    const TwipsRect outer = toTwips(platform::outerGeometry(this));
    m_store.write(keys::nLeft.section, keys::nLeft.key, singleText(float(outer.left)));
    m_store.write(keys::nTop.section, keys::nTop.key, singleText(float(outer.top)));
    if (hDesktopDC) {
        platform::ReleaseDC(hDesktop, hDesktopDC);
        hDesktopDC = nullptr;
    }
    // The other windows go in this order; a window that is not loaded is passed over.
    if (m_help)
        m_help->reject();
    delete m_preview.data();
    delete m_chart.data();
    QCoreApplication::processEvents();
}

void MixerWindow::Label3_MouseDown(int index, double x)
{
    BarDrag = 1;
    Label3_MouseMove(index, x);
}

void MixerWindow::Label3_MouseMove(int index, double x)
{
    if (BarDrag != 1)
        return;
    Label3[index]->setText(barValueText(x));
    showColor();
}

void MixerWindow::Label3_MouseUp(int index, double x)
{
    Label3_MouseMove(index, x);
    BarDrag = 0;
}

void MixerWindow::Image1_Click()
{
    for (QLabel *channel : Label3)
        channel->setText(stepUpText(channel->text()));
    showColor();
}

void MixerWindow::Image2_Click()
{
    for (QLabel *channel : Label3)
        channel->setText(stepDownText(channel->text()));
    showColor();
}

namespace {
qint64 monotonicMs()
{
    return QDeadlineTimer::current().deadline();
}
} // namespace

void MixerWindow::GetColor()
{
    platform::POINT pointer;
    platform::GetCursorPos(&pointer);
    m_swatchSurface.fill(platform::fromPacked(Picture1->backColor()));
    if (PeekOn && hDesktopDC && hDesktopDC->x11) {
        // While picking, the loupe's block is read in the same single request as the sample:
        // the sample is its middle pixel. A flick can bring the pointer onto the place where the
        // loupe stands, so the loupe goes beside the new place first: the server carries out our
        // requests in order, and the read sees the screen without it.
        const QPoint hotSpot(pointer.x, pointer.y);
        const LoupeBlock block = loupeBlock(hotSpot, QRect(0, 0, hDesktopDC->width, hDesktopDC->height));
        const bool shown = m_loupe && m_loupe->isVisible();
        if (shown)
            showLoupe(hotSpot);
        if (platform::BitBlt(&m_loupeBlock, 0, 0, kLoupePixels, kLoupePixels, hDesktopDC, block.rect.x(),
                block.rect.y(), platform::SRCCOPY)) {
            m_swatchSurface.setPixel(0, 0, m_loupeBlock.pixel(block.centre));
            const QColor sample = m_loupeBlock.pixelColor(block.centre);
            if (!shown)
                showLoupe(hotSpot);
            m_loupe->showBlock(m_loupeBlock, block.centre,
                *codeLabelText(CodeType == 1 ? 1 : 0, Channels {sample.red(), sample.green(), sample.blue()}));
        }
        // Where the loupe has just left a window that its program draws, the block may still hold
        // the loupe's pixels until that program has drawn again: it is read again after that.
        if (const qint64 wait = m_loupeTrail.waitBeforeReading(block.rect, monotonicMs()))
            readAgainAfter(wait);
    } else {
        platform::BitBlt(&m_swatchSurface, 0, 0, 1, 1, hDesktopDC, pointer.x, pointer.y, platform::SRCCOPY);
    }
    const int c = platform::GetPixel(m_swatchSurface, 0, 0);

    const bool dark = isDarkSample(c);
    if (dark != m_peekIconDark) {
        m_peekIconDark = dark;
        m_peekIcon
            = QCursor((dark ? p2 : p1)->pixmap(), pictures::eyedropperHotSpot().x(), pictures::eyedropperHotSpot().y());
        if (PeekOn)
            Label2->setCursor(m_peekIcon);
    }
    Picture1->setBackColor(c);
    preview()->setBackColor(c);
    const Channels channels = channelsFromSampleText(sampleText(c));
    const int values[3] = {channels.red, channels.green, channels.blue};
    for (int i = 2; i >= 0; --i) {
        if (CBar[i]->width() != values[i])
            CBar[i]->resize(values[i], CBar[i]->height());
    }
    for (int i = 2; i >= 0; --i)
        Label3[i]->setText(QString::number(values[i]));
}

void MixerWindow::readAgainAfter(qint64 milliseconds)
{
    if (!m_redrawWait) {
        m_redrawWait = new QTimer(this);
        m_redrawWait->setSingleShot(true);
        m_redrawWait->setTimerType(Qt::PreciseTimer);
        connect(m_redrawWait, &QTimer::timeout, this, [this] {
            if (PeekOn && hDesktopDC)
                GetColor();
        });
    }
    m_redrawWait->start(int(milliseconds));
}

std::optional<QPoint> MixerWindow::devicePointer(const QPointF &global) const
{
    // An event's global place is the pointer's own pixel only where the toolkit does not scale:
    // on a scaled display it has been divided and rounded, and the pointer is asked for instead.
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return std::nullopt;
    for (QScreen *s : screens) {
        if (s->devicePixelRatio() != 1.0)
            return std::nullopt;
    }
    return global.toPoint();
}

void MixerWindow::showLoupe(const QPoint &devicePointer)
{
    if (!m_loupe)
        m_loupe = std::make_unique<LoupeWindow>();
    // The pointer is in device pixels; the loupe is placed in the toolkit's units on the screen
    // the pointer is on.
    QScreen *screen = QGuiApplication::primaryScreen();
    for (QScreen *s : QGuiApplication::screens()) {
        const QRect g = s->geometry();
        const qreal dpr = s->devicePixelRatio();
        if (QRectF(g.topLeft() * dpr, g.size() * dpr).contains(devicePointer))
            screen = s;
    }
    const qreal dpr = screen->devicePixelRatio();
    const QPoint logical = (QPointF(devicePointer) / dpr).toPoint();
    const QPoint place = loupePlacement(logical, m_loupe->size(), screen->geometry(), 24).topLeft();
    if (!m_loupe->isVisible()) {
        m_loupe->move(place);
        m_loupe->show();
    } else if (place != m_loupe->pos()) {
        leaveLoupePlace();
        m_loupe->move(place);
    }
}

void MixerWindow::leaveLoupePlace()
{
    const QRect g = m_loupe->geometry();
    const qreal dpr = m_loupe->devicePixelRatioF();
    m_loupeTrail.left(QRectF(QPointF(g.topLeft()) * dpr, QSizeF(g.size()) * dpr).toAlignedRect(), monotonicMs());
}

bool MixerWindow::nudgePick(int key, Qt::KeyboardModifiers modifiers)
{
    const int step = (modifiers & Qt::ShiftModifier) ? 10 : 1;
    QPoint d;
    switch (key) {
    case Qt::Key_Left:
        d = {-step, 0};
        break;
    case Qt::Key_Right:
        d = {step, 0};
        break;
    case Qt::Key_Up:
        d = {0, -step};
        break;
    case Qt::Key_Down:
        d = {0, step};
        break;
    default:
        return false;
    }
    if (platform::nudgePointer(d.x(), d.y()))
        GetColor();
    return true;
}

void MixerWindow::Label2_MouseDown()
{
    if (!platform::screenReadable(hDesktopDC)) {
        portalPick();
        return;
    }
    PeekOn = true;
    Label2->setCursor(m_peekIcon);
    // The arrow keys nudge the pointer while the button is held, whichever window has the focus.
    Label2->grabKeyboard();
    Cmap->show();
    GetColor();
}

void MixerWindow::portalPick()
{
    if (!m_portal) {
        m_portal = new platform::ColorPortal(this);
        connect(m_portal, &platform::ColorPortal::picked, this, [this](int red, int green, int blue) {
            // Adopted as the release of a pick adopts a colour.
            setCaptions({red, green, blue});
            showColor();
        });
        connect(m_portal, &platform::ColorPortal::unavailable, this, [this] {
            Label2->setToolTip(
                QStringLiteral("このデスクトップでは、プログラムが画面の色を読み取ることができません。"));
        });
    }
    m_portal->pickColor();
}

void MixerWindow::Label2_MouseMove()
{
    if (PeekOn)
        GetColor();
}

void MixerWindow::Label2_MouseUp()
{
    if (!platform::screenReadable(hDesktopDC))
        return; // the portal's pick, which ends in the portal's answer
    // Every release ends a pick, as every press starts one: with two buttons held, the second
    // release samples and adopts again where it is.
    PeekOn = false;
    Label2->releaseKeyboard();
    if (m_loupe && m_loupe->isVisible()) {
        leaveLoupePlace();
        m_loupe->hide();
    }
    Label2->unsetCursor();
    platform::POINT pointer;
    platform::GetCursorPos(&pointer);
    // Released where the loupe has just been, the windows there get the time to draw again before
    // the last sample, so that the colour adopted is theirs and not the loupe's. The user's input
    // waits meanwhile: a click that follows finds the pick ended.
    if (const qint64 wait = m_loupeTrail.waitBeforeReading(QRect(pointer.x, pointer.y, 1, 1), monotonicMs())) {
        QEventLoop redrawn;
        QTimer::singleShot(int(wait), Qt::PreciseTimer, &redrawn, &QEventLoop::quit);
        redrawn.exec(QEventLoop::ExcludeUserInputEvents);
        if (!hDesktopDC)
            return; // the mixer has closed meanwhile
    }
    GetColor();
    showColor();
    Cmap->hide();
}

void MixerWindow::Picture1_MouseUp(Qt::MouseButton button)
{
    if (button != Qt::LeftButton) {
        runColorDialog();
        return;
    }
    // The new text replaces every format the clipboard held: emptied and filled in one step. A
    // separate emptying first gave the selection away and took it back, and a clipboard manager
    // asking for the text in between was refused.
    const ChannelCaptions captions {Label3[0]->text(), Label3[1]->text(), Label3[2]->text()};
    if (const auto text = clipboardText(CodeType, captions, Label1->text()))
        platform::setClipboardText(*text);
    else
        platform::clearClipboard();
    platform::beep();
}

void MixerWindow::Label4_MouseUp(Qt::MouseButton button)
{
    Picture1_MouseUp(button);
}

void MixerWindow::cel_MouseUp(int index, Qt::MouseButton button)
{
    if (button == Qt::LeftButton) {
        const Channels channels = splitPacked(cel[index]->backColor());
        setCaptions(channels);
        showColor();
        QCoreApplication::processEvents();
    } else if (button == Qt::RightButton) {
        cel[index]->setBackColor(Picture1->backColor());
        const SettingKey key = cellKey(index);
        m_store.write(key.section, key.key, QString::number(cel[index]->backColor()));
    }
}

void MixerWindow::Command3_Click()
{
    runColorDialog();
}

void MixerWindow::runColorDialog()
{
    std::array<quint32, 16> custom {};
    for (int i = 0; i < 16; ++i)
        custom[i] = quint32(cel[i]->backColor());
    platform::CHOOSECOLOR cc;
    cc.hwndOwner = this;
    cc.rgbResult = quint32(Picture1->backColor());
    cc.lpCustColors = custom.data();
    cc.Flags = platform::CC_RGBINIT;
    if (platform::ChooseColorA(&cc) != 0) {
        const Channels channels = splitPacked(int(cc.rgbResult & 0xFFFFFF));
        setCaptions(channels);
        showColor();
        QCoreApplication::processEvents();
    }
    // OK or not, the cells and all sixteen keys take the dialog's custom colours.
    for (int i = 0; i < 16; ++i) {
        cel[i]->setBackColor(int(custom[i] & 0xFFFFFF));
        const SettingKey key = cellKey(i);
        m_store.write(key.section, key.key, QString::number(cel[i]->backColor()));
    }
}

bool MixerWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    const bool move = type == QEvent::MouseMove;
    const bool release = type == QEvent::MouseButtonRelease;
    if (watched == Label2 && type == QEvent::KeyPress && PeekOn) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (nudgePick(key->key(), key->modifiers()))
            return true;
    }
    if (!press && !move && !release)
        return QWidget::eventFilter(watched, event);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const auto clicked = [mouse, watched] {
        return mouse->button() == Qt::LeftButton
            && static_cast<QWidget *>(watched)->rect().contains(mouse->position().toPoint());
    };

    if (watched == Picture1 && type == QEvent::MouseButtonDblClick) {
        Picture1_DblClick();
        return true;
    }
    for (int i = 0; i < 3; ++i) {
        if (watched != Label3[i])
            continue;
        // The press grabs the pointer for this label: moves and the release keep coming here
        // while any button is held, wherever the pointer goes. A double-click's second press
        // counts as a press, so quick clicks at two places both set the value.
        const double x = mouse->position().x();
        if (press)
            Label3_MouseDown(i, x);
        else if (move)
            Label3_MouseMove(i, x);
        else
            Label3_MouseUp(i, x);
        return true;
    }
    if (watched == Label2) {
        // Any button starts a pick; the press grabs the pointer, so moves and the release keep
        // coming here wherever the pointer goes, over other programs too.
        platform::trackPointer(devicePointer(mouse->globalPosition()));
        if (press)
            Label2_MouseDown();
        else if (move)
            Label2_MouseMove();
        else
            Label2_MouseUp();
        if (release)
            platform::trackPointer(std::nullopt);
        return true;
    }
    if (release && watched == Picture1) {
        Picture1_MouseUp(mouse->button());
        return true;
    }
    if (watched == Label4) {
        // Only the swatch itself ends the program on a double-click; a press on "copy" stays here.
        if (release)
            Label4_MouseUp(mouse->button());
        return true;
    }
    for (int i = 0; i < 16; ++i) {
        if (release && watched == cel[i]) {
            cel_MouseUp(i, mouse->button());
            return true;
        }
    }
    if (release && watched == Image1 && clicked()) {
        Image1_Click();
        return true;
    }
    if (release && watched == Image2 && clicked()) {
        Image2_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tintavo
