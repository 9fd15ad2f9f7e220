// SPDX-License-Identifier: MIT
#pragma once
// Answers the next modal colour dialog of a window test, with a watchdog, so that a dialog that
// never appears fails the test instead of hanging it.

#include <QApplication>
#include <QColor>
#include <QColorDialog>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <functional>

namespace tintavo::testing {

// Answers the next modal colour dialog: runs whileOpen on it, sets its colour, then OK or cancel.
// Fails the test instead of hanging when no dialog appears.
struct DialogAnswer
{
    bool accept = true;
    QColor colour;
    std::function<void(QColorDialog *)> whileOpen;
    QColor seenStart;
    bool seen = false;
};

inline void answerNextDialog(DialogAnswer *answer)
{
    auto *poll = new QTimer;
    auto *started = new QElapsedTimer;
    started->start();
    QObject::connect(poll, &QTimer::timeout, [poll, started, answer] {
        auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            if (started->elapsed() > 5000) {
                poll->deleteLater();
                delete started;
                QFAIL("no colour dialog appeared");
            }
            return;
        }
        answer->seen = true;
        answer->seenStart = dialog->currentColor();
        if (answer->whileOpen)
            answer->whileOpen(dialog);
        if (answer->colour.isValid())
            dialog->setCurrentColor(answer->colour);
        answer->accept ? dialog->accept() : dialog->reject();
        poll->deleteLater();
        delete started;
    });
    poll->start(20);
}

} // namespace tintavo::testing
