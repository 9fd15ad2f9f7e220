// SPDX-License-Identifier: MIT
#include "mixer/picksession.h"
#include "mixer/stillpick.h"
#include "platform/colorportal.h"

#include <QLabel>
#include <QToolTip>

namespace tintavo {

// The portal's way: everything a pick through the desktop's portal shows and says.

void PickSession::preparePortal()
{
    if (m_portal)
        return;
    m_portal = new platform::ColorPortal(this);
    connect(m_portal, &platform::ColorPortal::offerKnown, this, &PickSession::showPortalTooltip);
    connect(m_portal, &platform::ColorPortal::picked, this, [this](const QColor &color) {
        portalAnswered();
        Q_EMIT portalPicked(color);
        if (m_portalOneClick)
            adoptedByClickOnceFocused();
    });
    // Esc in the desktop's picker: the user knows what happened.
    connect(m_portal, &platform::ColorPortal::cancelled, this, [this] {
        portalAnswered();
        Q_EMIT portalGaveNoColor(QString());
    });
    connect(m_portal, &platform::ColorPortal::failed, this, [this] {
        portalAnswered();
        const QString why = portalFailureText(m_portal->onWlroots());
        showAtPeek(why);
        Q_EMIT portalGaveNoColor(why);
    });
    connect(m_portal, &platform::ColorPortal::unavailable, this, [this] {
        portalAnswered();
        showPortalTooltip();
        showAtPeek(noPortalText());
        Q_EMIT portalGaveNoColor(noPortalText());
    });
    showPortalTooltip();
    m_portal->probe();
}

void PickSession::showPortalTooltip()
{
    const platform::ColorPortal::Offer offer = m_portal->offer();
    const bool none
        = offer == platform::ColorPortal::Offer::NoService || offer == platform::ColorPortal::Offer::NoPickColor;
    m_peek->setToolTip(none ? noPortalText() : tr("クリックしてから、取得する画面の点をクリック"));
}

void PickSession::askPortal(bool oneClick)
{
    preparePortal();
    if (m_portal->isPicking())
        return;
    m_portalOneClick = oneClick;
    waitAtPeek();
    m_portal->pickColor();
}

void PickSession::waitAtPeek()
{
    // "peek" stays pressed while the desktop's picker is open or a still is being taken.
    m_peek->setFrameShadow(QFrame::Sunken);
    m_peek->setLineWidth(2);
    m_peek->setCursor(Qt::BusyCursor);
    QToolTip::hideText();
}

void PickSession::portalAnswered()
{
    m_peek->setFrameShadow(QFrame::Plain);
    m_peek->setLineWidth(1);
    m_peek->unsetCursor();
}

QString PickSession::noPortalText()
{
    // Two lines: a tooltip does not wrap a plain text.
    return tr("このデスクトップには色を取得するポータルがありません。") + u'\n'
        + tr("xdg-desktop-portal と、デスクトップに合うバックエンド(GNOME: -gnome、KDE: -kde、wlroots: -wlr と "
             "-gtk)をインストールしてください。");
}

QString PickSession::readyToCopyText()
{
    return tr("コードの用意ができました。「copy」の色見本をクリックするか、Ctrl+C でコピーします。");
}

QString PickSession::portalFailureText(bool onWlroots)
{
    QString failed = tr("デスクトップの色の取得が失敗しました。");
    if (!onWlroots)
        return failed;
    // The wlroots picker answers a failure for Esc too; where both of its tools are there, that
    // is the likelier end.
    const QStringList missing = platform::missingPickerTools();
    if (missing.isEmpty())
        return tr("デスクトップの色の取得が、色なしで終わりました(Esc、または grim か slurp の失敗)。");
    return failed + u' '
        + tr("wlroots のデスクトップでは grim と slurp が必要です。見つからないもの: %1")
              .arg(missing.join(QStringLiteral(", ")));
}

void PickSession::showAtPeek(const QString &message)
{
    if (m_portalPressHeld) {
        m_heldMessage = message;
        return;
    }
    // Under the label, where the user has just clicked, for long enough to be read.
    QToolTip::showText(m_peek->mapToGlobal(QPoint(0, m_peek->height())), message, m_peek, QRect(), kMessageMs);
}

void PickSession::pickFromStill(bool oneClick)
{
    preparePortal();
    // A desktop known to have no screenshot portal has no still to give either: the portal's way
    // says so at once.
    const platform::ColorPortal::Offer offer = m_portal->offer();
    if (m_portal->isPicking() || offer == platform::ColorPortal::Offer::NoService
        || offer == platform::ColorPortal::Offer::NoPickColor) {
        askPortal(oneClick);
        return;
    }
    if (!m_still) {
        m_still = new StillPick(m_overLight, m_overDark, m_mixer, this);
        connect(m_still, &StillPick::started, this, [this] {
            portalAnswered();
            Q_EMIT started();
        });
        connect(m_still, &StillPick::sampled, this, &PickSession::sampled);
        connect(m_still, &StillPick::ended, this, &PickSession::ended);
        // After the adoption: the click on our still is the input that lets a Wayland program
        // set the clipboard, which the portal's picker, a program of its own, never gives.
        connect(m_still, &StillPick::ended, this, [this] {
            if (m_stillOneClick)
                adoptedByClickOnceFocused();
        });
        connect(m_still, &StillPick::cancelled, this, &PickSession::cancelled);
        connect(m_still, &StillPick::refused, this, [this] { askPortal(m_stillOneClick); });
    }
    if (m_still->running())
        return;
    m_stillOneClick = oneClick;
    waitAtPeek();
    m_still->start();
}

} // namespace tintavo
