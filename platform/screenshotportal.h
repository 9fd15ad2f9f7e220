// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <optional>

class QTimer;

namespace tintavo::platform {

// A still of the whole desktop from the desktop's screenshot portal, taken without asking the
// user anything (its interactive option off, which the portal offers from its version 2 on).
// Asynchronous throughout: the window never waits on the desktop.
class ScreenshotPortal : public QObject
{
    Q_OBJECT
public:
    explicit ScreenshotPortal(QObject *parent = nullptr);

    // Asks for a still; the answer comes later as taken() or refused(). Nothing happens while a
    // still is being taken.
    void take();
    bool isTaking() const { return m_taking; }

    // A portal whose calls are not answered within kCallWaitMs, or that has not given the still
    // within kStillWaitMs, is taken to have refused. The still may wait for the user: the first
    // time, a desktop may ask whether programs may take screenshots.
    static constexpr int kCallWaitMs = 5000;
    static constexpr int kStillWaitMs = 60000;

Q_SIGNALS:
    void taken(const QImage &still);
    // No portal, one too old for the option, a refusal, a cancel, or a picture that cannot be read.
    void refused();

private Q_SLOTS:
    // Raised by the portal's request object once the still is taken or refused.
    void onResponse(uint response, const QVariantMap &results);

private:
    void askForStill();
    void stopListening();
    void end(const std::optional<QImage> &still);

    bool m_taking = false;
    bool m_askedAgain = false;
    QString m_requestPath;
    int m_token = 0;
    QTimer *m_answerWait;
};

// The picture at a file URI that the screenshot portal answered, or nullopt where it is not a
// plain local file of ours that holds a picture. Left in a temporary folder for us (the
// portal's own way of handing it over), the file is removed once read; one anywhere else is
// the user's to keep. Nothing but the answered path is read or removed, and a link is not
// followed.
std::optional<QImage> readStill(const QString &uri);

// Whether `path` (absolute, cleaned) lies directly in a temporary folder: the toolkit's (TMPDIR)
// or /tmp.
bool inTemporaryFolder(const QString &path);

} // namespace tintavo::platform
