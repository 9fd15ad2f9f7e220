// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QObject>
#include <QString>

namespace tintavo::platform {

// Where programs may not read the screen (a Wayland session), the desktop's portal picks a colour
// for them: the user clicks a pixel in the desktop's own picker and the portal answers with it.
class ColorPortal : public QObject
{
    Q_OBJECT
public:
    explicit ColorPortal(QObject *parent = nullptr);

    // Asks the portal for a colour. The answer comes later as picked() or cancelled(); when no
    // portal is there to ask, unavailable() comes instead.
    void pickColor();
    bool isPicking() const { return !m_requestPath.isEmpty(); }

Q_SIGNALS:
    // The pixel the user clicked, each channel rounded from the portal's 0.0 to 1.0.
    void picked(const QColor &color);
    void cancelled();
    void unavailable();

private Q_SLOTS:
    // Raised by the portal's request object when the user has picked or cancelled.
    void onResponse(uint response, const QVariantMap &results);

private:
    QString m_requestPath;
    int m_token = 0;
};

} // namespace tintavo::platform
