// SPDX-License-Identifier: MIT
#include "mixer/mixerwindow.h"

#include "core/contrast.h"
#include "core/packedcolor.h"
#include "core/settingkeys.h"
#include "core/units.h"
#include "mixer/csscolor.h"
#include "mixer/editing.h"
#include "mixer/picker.h"
#include "mixer/picksession.h"
#include "platform/clipboard.h"
#include "platform/fonts.h"
#include "platform/settingsstore.h"
#include "platform/windowplacement.h"
#include "widgets/channelbar.h"
#include "widgets/colorbox.h"
#include "widgets/draglabel.h"
#include "widgets/ratiochange.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>

namespace tintavo {

namespace {

constexpr int kChannelStep = 16;
constexpr std::chrono::milliseconds kStartValuesDelay {100};

QString programFolder()
{
    // A path without a trailing separator; a root keeps its separator.
    return QDir::toNativeSeparators(QDir::cleanPath(QCoreApplication::applicationDirPath()));
}

} // namespace

MixerWindow::MixerWindow(platform::SettingsStore &store, QWidget *parent) : MixerWindow(store, Use::Window, parent) { }

MixerWindow::MixerWindow(platform::SettingsStore &store, Use use, QWidget *parent)
    : QWidget(parent,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_store(store)
    , m_color(new MixerColor(this))
    , m_customCells(new CustomCells(store, this))
    , m_history(new HistoryModel(store, this))
    , m_placement(this, store)
    , m_immediateEnd([] { std::_Exit(0); })
{
    setObjectName(QStringLiteral("MixerWindow"));
    setWindowTitle(QStringLiteral("Tintavo"));
    setFont(platform::fontInPoints(QStringLiteral("MS UI Gothic"), 9));
    setFixedSize(twips(3945), twips(1770));
    buildControls();
    connect(m_color, &MixerColor::changed, this, &MixerWindow::showColor);
    connect(
        m_customCells, &CustomCells::changed, this, [this](int i) { m_cells[i]->setColor(m_customCells->color(i)); });
    // A picture is only looked at: nothing in it is picked from the screen or clicked.
    if (use == Use::Picture)
        return;
    // A colour text dropped anywhere on the mixer is taken as a paste.
    setAcceptDrops(true);
    connect(m_codeLabel, &DragLabel::doubleClicked, this, &MixerWindow::editCode);
    m_pick = new PickSession(m_peekLabel, m_dropperLight->pixmap(), m_dropperDark->pixmap(),
        {[this] { return m_color->color(); }, [this] { return m_notation; }, [this] { return m_sampleSize; },
            [this](int side) {
                m_sampleSize = side;
                m_store.write(std::exchange(m_startValues, {})
                    + QList<platform::SettingsStore::Change> {{keys::sampleSize, QString::number(side)}});
            }});
    wireControls();
}

QPixmap MixerWindow::picture(const Look &look, QScreen *screen)
{
    // An empty path names no file; nothing here reads or writes a setting anyway.
    platform::SettingsStore noSettings {QString()};
    MixerWindow mixer(noSettings, Use::Picture, nullptr);
    if (screen && screen != mixer.screen()) {
        mixer.setScreen(screen);
        mixer.drawPictures();
    }
    for (int i = 0; i < int(std::min<qsizetype>(look.cells.size(), 16)); ++i)
        mixer.m_customCells->show(i, look.cells[i]);
    mixer.setNotationIndex(look.notationIndex);
    mixer.m_color->setColor(look.color);
    return mixer.grab();
}

MixerWindow::~MixerWindow()
{
    // The other windows are top-level windows of their own; they go with the mixer.
    delete m_preview.data();
    delete m_chart.data();
    delete m_historyWindow.data();
}

void MixerWindow::wireControls()
{
    for (int i = 0; i < 3; ++i) {
        // The press grabs the pointer for this label: moves and the release keep coming here
        // while any button is held, wherever the pointer goes.
        DragLabel *value = m_channelValue[i];
        connect(value, &DragLabel::pressed, this, [this, i](QMouseEvent *e) { barPressed(i, e); });
        connect(value, &DragLabel::moved, this, [this, i](QMouseEvent *e) { barMoved(i, e->position().x()); });
        connect(value, &DragLabel::released, this, [this, i](QMouseEvent *e) { barReleased(i, e); });
    }
    takePickInputFrom(m_peekLabel, m_pick);
    connect(m_pick, &PickSession::started, m_hueStrip, &QWidget::show);
    connect(m_pick, &PickSession::started, this, [this] { m_stateAtPickStart = m_color->state(); });
    connect(m_pick, &PickSession::sampled, m_color, &MixerColor::setSample);
    connect(m_pick, &PickSession::ended, this, [this] {
        m_color->adoptSample();
        m_hueStrip->hide();
        remember(m_color->color());
    });
    connect(m_pick, &PickSession::portalPicked, this, [this](const QColor &color) {
        m_color->setColor(color);
        remember(color);
    });
    // A one-click pick's click copies as a click on the swatch does; a cancel puts back the colour.
    connect(m_pick, &PickSession::clickAdopted, this, &MixerWindow::copyColor);
    connect(m_pick, &PickSession::cancelled, this, [this](const QColor &before) {
        // Outside RGB the values come back as the user set them: worked out again from the
        // colour, a grey's hue or a chroma beyond sRGB would be lost. RGB's captions come from
        // the colour, as they always have.
        if (m_stateAtPickStart.model() != ColorModel::Rgb && m_stateAtPickStart.color() == before
            && m_stateAtPickStart.model() == m_color->model())
            m_color->restore(m_stateAtPickStart);
        else
            m_color->setColor(before);
        m_hueStrip->hide();
    });

    connect(m_stepUp, &DragLabel::clicked, this, [this] { stepAllChannels(+kChannelStep); });
    connect(m_stepDown, &DragLabel::clicked, this, [this] { stepAllChannels(-kChannelStep); });
    // Worked out from the colour the swatch shows at that moment, a pick's samples too.
    m_swatch->setToolTipText([this] { return swatchToolTip(); });
    // The toolkit makes a double-click of two quick presses at one place whatever came between
    // them; with the notation list opened and closed from the keyboard in between they are two
    // clicks, and the second's release copies as the first did.
    connect(m_swatch, &ColorBox::doubleClicked, this, [this] {
        if (std::exchange(m_listOpenedSinceSwatchClick, false))
            return;
        endImmediately();
    });
    connect(m_swatch, &ColorBox::released, this, &MixerWindow::swatchReleased);
    // Only the swatch itself ends the program on a double-click; "copy" only copies.
    connect(m_copyLabel, &DragLabel::released, this, [this](QMouseEvent *e) { swatchReleased(e->button()); });
    for (int i = 0; i < 16; ++i)
        connect(m_cells[i], &ColorBox::released, this, [this, i](Qt::MouseButton b) { cellReleased(i, b); });

    // toggled is raised for a change by the user and by the program alike, never for an
    // assignment of the value the box already has.
    connect(m_topBox, &QCheckBox::toggled, this, [this](bool onTop) { m_placement.chooseOnTop(onTop); });
    connect(m_chartButton, &QToolButton::clicked, this, &MixerWindow::openChart);
    connect(m_previewButton, &QToolButton::clicked, this, &MixerWindow::togglePreview);
    connect(m_dialogButton, &QToolButton::clicked, this, &MixerWindow::runColorDialog);
    connect(m_helpButton, &QToolButton::clicked, this, &MixerWindow::openHelp);
    connect(m_notationList, &QComboBox::activated, this, &MixerWindow::notationChosen);
    wireKeys();
    wireCustomNotation();
    wireShortcuts();
}

QString MixerWindow::swatchToolTip() const
{
    const QColor color = m_color->color();
    const NearestNamed nearest = nearestNamedColor(color.red(), color.green(), color.blue());
    return m_swatch->toolTip() + u'\n' + tr("近似色名: %1").arg(nearestNamedText(nearest));
}

void MixerWindow::showColor()
{
    const ColorState &color = m_color->state();
    // "copy" lies on the swatch: its grey, which reads on hardly any colour, takes a shade that
    // reads on the one shown. Set before the swatch, which may draw it at once with itself.
    if (const QColor shade = readableOn(kCopyLabelColor, color.color());
        m_copyLabel->palette().color(QPalette::WindowText) != shade) {
        QPalette p = m_copyLabel->palette();
        p.setColor(QPalette::WindowText, shade);
        m_copyLabel->setPalette(p);
    }
    // While picking, the swatch goes to the screen at once, before anything else is marked for
    // drawing: the user watches it. The bars, the values, the preview and the loupe follow in the
    // next frame, as does the swatch outside a pick.
    if (m_pick && m_pick->active())
        m_swatch->showColorNow(color.color());
    else
        m_swatch->setColor(color.color());
    if (color.model() != ColorModel::Rgb) {
        showModelBars();
    } else {
        for (int i = 0; i < 3; ++i) {
            if (const int width = color.barWidth(i); m_channelBar[i]->width() != width)
                m_channelBar[i]->resize(width, m_channelBar[i]->height());
            m_channelValue[i]->changeText(color.captions()[i]);
            m_channelValue[i]->setBackdropArea(m_channelBar[i]->geometry().translated(-m_channelValue[i]->pos()));
        }
    }
    // Made by the first colour, hidden, so that it is right when it is first shown.
    preview();
    if (const auto code = codeLabelText(m_notation, color.codeChannels()))
        m_codeLabel->setText(*code);
    announceColor();
}

void MixerWindow::setNotationIndex(int index)
{
    m_notationList->setCurrentIndex(index);
    m_notation = notationAt(m_notationList->currentIndex()).value_or(m_notation);
    showColor();
}

void MixerWindow::sampleUnderPointer()
{
    m_pick->sample();
}

bool MixerWindow::isPicking() const
{
    return m_pick->active();
}

void MixerWindow::restoreFromSettings()
{
    m_restoring = true;
    m_placement.restore();
    m_startValues = {{keys::programFolder, programFolder()}};
    m_barDrag.reset();
    m_customCells->restore();
    m_history->restore();
    restoreCustomNotation();
    const int stored = int(*readSetting(keys::notation, m_store.value(keys::notation)));
    m_notation = notationAt(stored).value_or(Notation::HtmlHex);
    m_color->setModel(colorModelAt(int(*readSetting(keys::colorModel, m_store.value(keys::colorModel)))));
    describeBars();
    m_sampleSize = validSampleSize(readSetting(keys::sampleSize, m_store.value(keys::sampleSize)));
    m_color->setChannels(splitPacked(int(*readSetting(keys::color, m_store.value(keys::color)))));
    QCoreApplication::processEvents();
    selectNotation(stored);
    showColor();
    // On top from the start, whatever the box shows; a stored choice then sets both.
    // Where the desktop cannot keep a window on top the box only shows the stored choice, which
    // is not written again.
    const bool topBoxLimited = limitTopBox();
    if (const std::optional<bool> onTop = m_placement.storedChoice()) {
        const QSignalBlocker quiet(topBoxLimited ? m_topBox : nullptr);
        m_topBox->setChecked(*onTop);
    }
    m_restoring = false;
    if (std::exchange(m_closeAfterRestore, false))
        close();
}

bool MixerWindow::limitTopBox()
{
    const platform::WindowLimits::OnTop onTop = platform::windowLimits().onTop;
    if (onTop == platform::WindowLimits::OnTop::Works)
        return false;
    m_topBox->setEnabled(false);
    m_topBox->setToolTip(onTop == platform::WindowLimits::OnTop::NotOnWayland
            ? tr("Wayland では、ウィンドウを最上位に保つことができません。設定は次の X のセッションのために残ります。")
            : tr("このウィンドウマネージャーは、ウィンドウを最上位に保てません(_NET_WM_STATE_ABOVE がありません)。"
                 "設定はそのまま残ります。"));
    return true;
}

bool MixerWindow::event(QEvent *e)
{
    const QEvent::Type type = e->type();
    const bool handled = QWidget::event(e);
    if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show)
        m_placement.settle();
    if (mayChangeRatio(type) && devicePixelRatioF() != m_picturesRatio)
        drawPictures();
    // The focused control shows its frame from the start, not only once Tab has been pressed. Set
    // at each showing: the restore's placement may make the native window again, which forgets it.
    if (type == QEvent::Show && m_pick)
        setAttribute(Qt::WA_KeyboardFocusChange);
    // The first frame is on the screen once the window is exposed and painted; the repaints of the
    // window manager's activation follow within a few milliseconds, and a rewrite of the file
    // with its flush to the disk waits until they are done.
    if (type == QEvent::Paint && !m_startTimerSet && !m_startValues.isEmpty() && windowHandle()
        && windowHandle()->isExposed()) {
        m_startTimerSet = true;
        QTimer::singleShot(kStartValuesDelay, this, &MixerWindow::storeStartValues);
    }
    return handled;
}

void MixerWindow::selectNotation(int index)
{
    // Selecting an item from code does what a choice by the user does.
    if (m_notationList->currentIndex() == index)
        return;
    m_notationList->setCurrentIndex(index);
    notationChosen(m_notationList->currentIndex());
}

void MixerWindow::notationChosen(int index)
{
    m_notation = notationAt(index).value_or(m_notation);
    // The restore's choice waits with the other values of the start; a choice of the user's is
    // stored at once, with them if they still wait.
    const platform::SettingsStore::Change chosen {keys::notation, QString::number(index)};
    if (m_restoring)
        m_startValues.append(chosen);
    else
        m_store.write(std::exchange(m_startValues, {}) + QList {chosen});
    showColor();
}

void MixerWindow::endImmediately()
{
    // Nothing new is stored, but what was written and still waits for the lock is not lost.
    m_store.finish(std::chrono::milliseconds(0));
    m_immediateEnd();
}

void MixerWindow::activateFromHandOver(const QByteArray &token)
{
    // A later copy's hand-over that arrives while the mixer closes must not bring it back.
    if (!m_closed)
        platform::restoreAndActivate(this, token);
}

void MixerWindow::startOneClickPick(const QByteArray &token)
{
    if (m_closed)
        return;
    // A pick handed over by a later copy comes whatever the program shows, and while a popup or a
    // modal window is open every mouse event would go to it, not to the pick that holds the
    // pointer. An open popup (the notation list dropped down) closes as a click elsewhere closes
    // it. The help window, which holds nothing of the user's, closes as its Close does. Any other
    // modal window (the colour dialog, a choice in progress) comes forward and the pick is refused;
    // so does a modal window that no widget shows (a native dialog's), which blocks the mixer too.
    for (int left = 8; left > 0 && QApplication::activePopupWidget(); --left)
        QApplication::activePopupWidget()->close();
    for (int left = 8; left > 0 && m_help && QApplication::activeModalWidget() == m_help; --left)
        m_help->reject();
    if (QWidget *modal = QApplication::activeModalWidget()) {
        platform::bringToCurrentDesktop(modal);
        platform::restoreAndActivate(modal);
        platform::beep();
        return;
    }
    if (QWindow *modal = QGuiApplication::modalWindow()) {
        platform::bringToCurrentDesktop(modal);
        platform::restoreAndActivate(modal);
        platform::beep();
        return;
    }
    // The pointer cannot be taken for a window that is not on the screen: a mixer on another
    // desktop comes to the user's, a minimised one is restored.
    platform::bringToCurrentDesktop(this);
    if (isMinimized() || !isVisible())
        platform::restoreAndActivate(this, token);
    m_pick->startOneClick();
}

} // namespace tintavo
