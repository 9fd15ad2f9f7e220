// SPDX-License-Identifier: MIT
// The notation the user writes: its dialog opened from the notation list, OK storing the template
// and turning the list to it, Esc and Cancel changing nothing, a stored template restored, and a
// click on the swatch copying the template filled with the colour.
#include "core/settingkeys.h"
#include "fixture.h"
#include "mixer/mixerwindow.h"
#include "mixer/notationdialog.h"
#include "mixer/notationtemplate.h"
#include "platform/settingsstore.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace tintavo;

namespace {

const QByteArray kSteelBlue = "[Color]\nc=10841658\n";

// Runs `answer` on the next notation dialog once it is open, or on the next popup menu with
// `inMenu`; `seen` says it came. A watchdog fails the test when none opens, rather than hanging it.
// The poll belongs to `owner`, so that one a failed test left running dies with the test.
void answerNext(QObject *owner, std::function<void(QWidget *)> answer, bool *seen, bool inMenu = false)
{
    auto *poll = new QTimer(owner);
    const QDeadlineTimer deadline(5000);
    QObject::connect(poll, &QTimer::timeout, [=] {
        QWidget *open = inMenu ? QApplication::activePopupWidget() : QApplication::activeModalWidget();
        if (!(inMenu ? qobject_cast<QMenu *>(open) != nullptr : qobject_cast<NotationDialog *>(open) != nullptr)) {
            if (deadline.hasExpired()) {
                poll->deleteLater();
                qWarning(inMenu ? "no menu appeared" : "no notation dialog appeared");
            }
            return;
        }
        poll->deleteLater();
        *seen = true;
        answer(open);
        // An answer that failed half-way must not leave the test waiting on the dialog.
        if (open->isVisible())
            open->close();
    });
    poll->start(20);
}

QLineEdit *templateEdit(QWidget *dialog)
{
    return dialog->findChild<QLineEdit *>(QStringLiteral("templateEdit"));
}

QString resultLine(QWidget *dialog)
{
    return dialog->findChild<QLabel *>(QStringLiteral("templateResult"))->text();
}

} // namespace

class TestCustomNotation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_f.setUp(); }
    void cleanup()
    {
        qDeleteAll(findChildren<QTimer *>());
        m_f.tearDown();
    }
    void writtenAndCopied_data();
    void writtenAndCopied();
    void cancelChangesNothing_data();
    void cancelChangesNothing();
    void storedTemplate_data();
    void storedTemplate();
    void codeLineStartsFromAColourText_data();
    void codeLineStartsFromAColourText();

private:
    QComboBox *list() const { return m_f.control<QComboBox>(QStringLiteral("notationList")); }
    // Opens the dialog as a user does: F2 on the list or in its open popup, or from the list's
    // menu, opened with the right button or the menu key.
    void openDialog(const QString &how);
    QString copied()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("another program's text"));
        QTest::mouseClick(m_f.swatch(), Qt::LeftButton, {}, QPoint(3, 3));
        return QGuiApplication::clipboard()->text();
    }
    testing::WindowFixture m_f;
};

void TestCustomNotation::openDialog(const QString &how)
{
    QComboBox *notations = list();
    notations->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(notations->hasFocus());
    if (how == u"F2 on the list") {
        QTest::keyClick(notations, Qt::Key_F2);
    } else if (how == u"F2 in the open popup") {
        notations->showPopup();
        QTRY_VERIFY(notations->view()->isVisible());
        QTest::keyClick(notations->view(), Qt::Key_F2);
    } else {
        bool menuSeen = false;
        answerNext(
            this,
            [](QWidget *menu) {
                auto *edit = menu->findChild<QAction *>(QStringLiteral("editCustomNotation"));
                QVERIFY(edit);
                static_cast<QMenu *>(menu)->setActiveAction(edit);
                QTest::keyClick(menu, Qt::Key_Return);
            },
            &menuSeen, true);
        if (how == u"the menu key") {
            QTest::keyClick(notations, Qt::Key_Menu);
        } else {
            const QPoint at(5, 5);
            QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, notations->mapToGlobal(at));
            QApplication::sendEvent(notations, &rightClick);
        }
        QVERIFY(menuSeen);
    }
}

// clang-format off
void TestCustomNotation::writtenAndCopied_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("notationTemplate");
    QTest::addColumn<QString>("result");
    QTest::newRow("F2 on the list, an ARGB literal") << "F2 on the list" << "0xFF{RR}{GG}{BB}" << "0xFF3A6EA5";
    QTest::newRow("F2 in the open popup, HSL") << "F2 in the open popup" << "{h} {s}% {l}%" << "210.8 48% 43.7%";
    QTest::newRow("context menu, blanks at the ends") << "context menu" << " {rr}{gg}{bb} " << " 3a6ea5 ";
    QTest::newRow("the menu key, OKLCH") << "the menu key" << "{L} {C} {H}" << "52.8 0.10358 251.54";
}
// clang-format on

void TestCustomNotation::writtenAndCopied()
{
    QFETCH(QString, how);
    QFETCH(QString, notationTemplate);
    QFETCH(QString, result);
    MixerWindow *mixer = m_f.shownMixer(kSteelBlue);
    bool seen = false;
    QString shown;
    answerNext(
        this,
        [&](QWidget *dialog) {
            // It opens on the template as it stands, all selected, so typing replaces it.
            QCOMPARE(templateEdit(dialog)->text(), QStringLiteral("{r} {g} {b}"));
            QCOMPARE(templateEdit(dialog)->selectedText(), QStringLiteral("{r} {g} {b}"));
            QTest::keyClicks(templateEdit(dialog), notationTemplate);
            shown = resultLine(dialog);
            QTest::keyClick(templateEdit(dialog), Qt::Key_Return);
        },
        &seen);
    openDialog(how);
    QTRY_VERIFY(seen);
    QCOMPARE(shown, QStringLiteral("この色では: ") + result);

    // The list turns to the template, shown as the item's text, and both are stored at once.
    QCOMPARE(int(mixer->notation()), int(Notation::Custom));
    QCOMPARE(list()->currentIndex(), 8);
    QCOMPARE(list()->itemText(8), notationTemplate);
    QCOMPARE(list()->itemData(8, Qt::AccessibleTextRole).toString(), QStringLiteral("自作の形式 ") + notationTemplate);
    const QString file = m_f.settingsText();
    QVERIFY2(file.contains(QStringLiteral("[Notation]\nTemplate=\"%1\"\n").arg(notationTemplate)), qPrintable(file));
    QVERIFY2(file.contains(QStringLiteral("Ctype=8\n")), qPrintable(file));

    // Copied as the other notations are, into the history too.
    QCOMPARE(copied(), result);
    QCOMPARE(mixer->history()->colors().value(0), QColor(58, 110, 165));
    // The next start finds the template, blanks and all.
    const platform::SettingsStore reread(m_f.settingsPath());
    QCOMPARE(notationTemplateFromStored(reread.value(keys::notationTemplate)), notationTemplate);
}

// clang-format off
void TestCustomNotation::cancelChangesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("the Cancel button") << "Cancel";
    QTest::newRow("an emptied template refuses Enter, then Esc") << "emptied";
}
// clang-format on

void TestCustomNotation::cancelChangesNothing()
{
    QFETCH(QString, how);
    MixerWindow *mixer = m_f.shownMixer(kSteelBlue);
    bool seen = false;
    bool stayedOpen = false;
    QString refusal;
    bool okEnabled = true;
    answerNext(
        this,
        [&](QWidget *dialog) {
            QLineEdit *edit = templateEdit(dialog);
            if (how == u"emptied") {
                edit->clear();
                refusal = resultLine(dialog);
                okEnabled = dialog->findChild<QPushButton *>(QStringLiteral("okButton"))->isEnabled();
                QTest::keyClick(edit, Qt::Key_Return);
                stayedOpen = dialog->isVisible();
            } else {
                QTest::keyClicks(edit, QStringLiteral("<{r}>"));
            }
            if (how == u"Cancel")
                QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
            else
                QTest::keyClick(edit, Qt::Key_Escape);
        },
        &seen);
    openDialog(QStringLiteral("F2 on the list"));
    QTRY_VERIFY(seen);
    if (how == u"emptied") {
        QVERIFY(stayedOpen);
        QVERIFY(!okEnabled);
        QCOMPARE(refusal, QStringLiteral("書式が空です"));
    }
    QCOMPARE(int(mixer->notation()), int(Notation::HtmlHex));
    QCOMPARE(list()->itemText(8), QStringLiteral("{r} {g} {b}"));
    QCOMPARE(mixer->customNotationTemplate(), QStringLiteral("{r} {g} {b}"));
    QVERIFY(!m_f.settingsText().contains(QStringLiteral("Template")));
    QCOMPARE(copied(), QStringLiteral("#3A6EA5"));
}

// clang-format off
void TestCustomNotation::storedTemplate_data()
{
    QTest::addColumn<QByteArray>("notationLines");
    QTest::addColumn<int>("notation");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("copy");
    QTest::newRow("chosen, quoted with blanks") << QByteArray("[Exec]\nCtype=8\n[Notation]\nTemplate=\" [{r}] \"\n") << 8 << " [{r}] " << " [58] ";
    QTest::newRow("chosen, written by hand") << QByteArray("[Exec]\nCtype=8\n[Notation]\nTemplate={r};{g}\n") << 8 << "{r};{g}" << "58;110";
    QTest::newRow("chosen, none stored") << QByteArray("[Exec]\nCtype=8\n") << 8 << "{r} {g} {b}" << "58 110 165";
    QTest::newRow("chosen, an empty one stored") << QByteArray("[Exec]\nCtype=8\n[Notation]\nTemplate=\"\"\n") << 8 << "{r} {g} {b}" << "58 110 165";
    QTest::newRow("stored, another chosen") << QByteArray("[Exec]\nCtype=2\n[Notation]\nTemplate=\"{r}\"\n") << 2 << "{r}" << "RGB(58,110,165)";
}
// clang-format on

void TestCustomNotation::storedTemplate()
{
    QFETCH(QByteArray, notationLines);
    QFETCH(int, notation);
    QFETCH(QString, item);
    QFETCH(QString, copy);
    MixerWindow *mixer = m_f.loadedMixer(kSteelBlue + notationLines);
    QCOMPARE(int(mixer->notation()), notation);
    QCOMPARE(list()->currentIndex(), notation);
    QCOMPARE(list()->itemText(8), item);
    QCOMPARE(copied(), copy);
    // The start writes no template: what was stored, even one it could not use, stays as it was.
    const QString file = m_f.settingsText();
    for (const QString &line : QString::fromUtf8(notationLines).split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(u"Template"))
            QVERIFY2(file.contains(line + u'\n'), qPrintable(file));
    }
}

// clang-format off
void TestCustomNotation::codeLineStartsFromAColourText_data()
{
    QTest::addColumn<QString>("notationTemplate");
    QTest::addColumn<QString>("line");
    QTest::newRow("a template that reads back") << "rgb({r},{g},{b})" << "rgb(58,110,165)";
    QTest::newRow("one that reads as no colour") << "{r}/{g}/{b}" << "#3A6EA5";
    QTest::newRow("one that reads as another colour") << "{g} {r} {b}" << "#3A6EA5";
}
// clang-format on

// The code label opened for typing holds a text that Enter takes back as the same colour.
void TestCustomNotation::codeLineStartsFromAColourText()
{
    QFETCH(QString, notationTemplate);
    QFETCH(QString, line);
    MixerWindow *mixer
        = m_f.shownMixer(kSteelBlue + "[Exec]\nCtype=8\n[Notation]\nTemplate=\"" + notationTemplate.toUtf8() + "\"\n");
    QTest::mouseDClick(m_f.code(), Qt::LeftButton);
    auto *editor = mixer->findChild<QLineEdit *>(QStringLiteral("codeEditor"));
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->text(), line);
}

QTEST_MAIN(TestCustomNotation)
#include "tst_customnotation.moc"
