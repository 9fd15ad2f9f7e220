// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

namespace tintavo::platform {

// Where programs may not read the screen (a Wayland session), the desktop's portal picks a colour
// for them: the user clicks a pixel in the desktop's own picker and the portal answers with it.
class ColorPortal : public QObject
{
    Q_OBJECT
public:
    // What the desktop offers, as far as it is known.
    enum class Offer {
        Unknown, // not asked yet, or no answer yet: a pick is tried
        PickColor, // the screenshot portal with its colour pick (interface version 2 or later)
        NoService, // no portal answers on the session bus
        NoPickColor, // a portal without the screenshot interface, or one too old to pick a colour
    };
    Q_ENUM(Offer)

    explicit ColorPortal(QObject *parent = nullptr);

    // Asks once, without waiting, what the desktop offers; offerKnown() tells the answer.
    void probe();
    Offer offer() const { return m_offer; }
    // Whether the desktop's portal runs the wlroots backend, whose picker needs grim and slurp;
    // known with the offer.
    bool onWlroots() const { return m_onWlroots; }

    // Asks the portal for a colour. The answer comes later as picked(), cancelled() (the user
    // pressed Esc or closed the picker), failed() (the desktop's picker gave up) or unavailable()
    // (no portal to ask, or none that picks colours).
    void pickColor();
    bool isPicking() const { return !m_requestPath.isEmpty(); }

Q_SIGNALS:
    void offerKnown(tintavo::platform::ColorPortal::Offer offer);
    // The pixel the user clicked, each channel rounded from the portal's 0.0 to 1.0.
    void picked(const QColor &color);
    void cancelled();
    void failed();
    void unavailable();

private Q_SLOTS:
    // Raised by the portal's request object when the user has picked or cancelled.
    void onResponse(uint response, const QVariantMap &results);

private:
    void setOffer(Offer offer);
    void stopListening();

    QString m_requestPath;
    int m_token = 0;
    Offer m_offer = Offer::Unknown;
    bool m_probed = false;
    bool m_onWlroots = false;
};

// The tools the wlroots portal's picker runs (grim and slurp) that are not on the search path.
QStringList missingPickerTools();

} // namespace tintavo::platform
