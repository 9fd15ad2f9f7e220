// SPDX-License-Identifier: MIT
#pragma once

#include "core/packedcolor.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tintavo {

// The small dialog that edits the template of the user's own notation: a line for the template,
// what it gives for the mixer's colour as it is typed, the fields it may name, and why OK is
// refused where it is (an empty template, a control character). Esc cancels.
class NotationDialog : public QDialog
{
    Q_OBJECT
public:
    NotationDialog(const QString &notationTemplate, const Channels &color, QWidget *parent = nullptr);

    QString notationTemplate() const;

private:
    void showResult();

    Channels m_color;
    int m_resultWidth = 0;
    QLineEdit *m_templateEdit = nullptr;
    QLabel *m_result = nullptr;
    QPushButton *m_okButton = nullptr;
};

} // namespace tintavo
