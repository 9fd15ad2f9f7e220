// SPDX-License-Identifier: MIT
#include "mixer/notationdialog.h"

#include "mixer/notationtemplate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tintavo {

// Builds the editor for a notation template and keeps its result line in step with the text. Each
// change of the text runs showResult, which checks it, enables OK only when there is no problem,
// and shows either the template filled with the colour given at the start or the reason for the
// refusal. The colour stays fixed while the dialog lives. The result's width has to be worked out
// before showResult first runs, as the filled text is cut to it.
NotationDialog::NotationDialog(const QString &notationTemplate, const Channels &color, QWidget *parent)
    : QDialog(parent), m_color(color)
{
    setObjectName(QStringLiteral("notationDialog"));
    setWindowTitle(tr("自作の形式"));

    auto *prompt = new QLabel(tr("コピーする文字列の書式(&T):"), this);
    m_templateEdit = new QLineEdit(notationTemplate, this);
    m_templateEdit->setObjectName(QStringLiteral("templateEdit"));
    // A longer text pasted in is cut here, where the user sees it, rather than refused later.
    m_templateEdit->setMaxLength(int(kMaxNotationTemplateLength));
    m_templateEdit->setMinimumWidth(320);
    m_templateEdit->selectAll();
    // The &T in the prompt works only through the buddy: Alt+T then moves the focus to the
    // template line.
    prompt->setBuddy(m_templateEdit);

    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("templateResult"));
    // The result repeats what the user types. Left to detect the format itself, the label could
    // take a template such as "<b>{r}</b>" for markup and show a bold number instead of the tags.
    m_result->setTextFormat(Qt::PlainText);
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *fields = new QLabel(tr("{r} {g} {b}: 0〜255　{RR} {GG} {BB}: 16進(大文字)　{rr} {gg} {bb}: 16進(小文字)\n"
                                 "{h} {s} {l}: HSL　{sv} {v}: HSV　{L} {C} {H}: OKLCH　{{ }}: 括弧そのもの"),
        this);
    fields->setObjectName(QStringLiteral("templateFields"));
    fields->setTextFormat(Qt::PlainText);
    // The list of fields sets the dialog's width; the result may take as much.
    m_resultWidth = std::max(fields->sizeHint().width(), m_templateEdit->minimumWidth());

    m_okButton = new QPushButton(tr("OK"), this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setDefault(true);
    auto *cancel = new QPushButton(tr("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(m_templateEdit);
    layout->addWidget(m_result);
    layout->addWidget(fields);
    layout->addLayout(buttons);
    // The dialog stays at the size its contents ask for and cannot be resized by hand, so a wider
    // result line would widen the whole window.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_templateEdit, &QLineEdit::textChanged, this, &NotationDialog::showResult);
    // The template was put in before the signal was connected, so the first result and the first
    // state of OK need a call of their own.
    showResult();
}

QString NotationDialog::notationTemplate() const
{
    return m_templateEdit->text();
}

void NotationDialog::showResult()
{
    const QString text = notationTemplate();
    const TemplateProblem problem = notationTemplateProblem(text);
    // This also governs the Enter key, which presses the default button only while that button is
    // enabled.
    m_okButton->setEnabled(problem == TemplateProblem::None);
    switch (problem) {
    case TemplateProblem::None: {
        // A long result is cut to the line's width: the dialog keeps its size while the user types.
        const QString result = tr("この色では: %1").arg(expandNotationTemplate(text, m_color));
        m_result->setText(m_result->fontMetrics().elidedText(result, Qt::ElideRight, m_resultWidth));
        break;
    }
    case TemplateProblem::Empty:
        m_result->setText(tr("書式が空です"));
        break;
    case TemplateProblem::TooLong:
        m_result->setText(tr("書式が長すぎます(%1文字まで)").arg(kMaxNotationTemplateLength));
        break;
    case TemplateProblem::ControlCharacter:
        m_result->setText(tr("改行などの制御文字は使えません"));
        break;
    case TemplateProblem::Unstorable:
        m_result->setText(tr("半端な文字か置換文字(U+FFFD)があり、保存できません"));
        break;
    }
}

} // namespace tintavo
