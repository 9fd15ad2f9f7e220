// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>

namespace tintavo {

// A label that the Tab key visits, so that what it says is in reach of the keyboard and of a
// screen reader and not only of the mouse's tooltip; it draws the focus frame while it has the focus.
class FocusLabel : public QLabel
{
    Q_OBJECT
public:
    explicit FocusLabel(const QString &text, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tintavo
