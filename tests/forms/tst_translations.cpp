// SPDX-License-Identifier: MIT
// The interface languages: which one a desktop's language list gets, the English texts reaching
// the windows (and not the clipboard), every text the code marks for translation having its
// English one, and every text of each language fitting its control.
#include "app/translations.h"
#include "app/windowwiring.h"
#include "chart/chartwindow.h"
#include "fixture.h"
#include "help/helpwindow.h"
#include "mixer/mixerwindow.h"
#include "mixer/notation.h"
#include "preview/previewwindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QTranslator>
#include <QXmlStreamReader>

#include <memory>

using namespace tintavo;

class TestTranslations : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_f.setUp(); }
    void cleanup();
    void chosenLanguage_data();
    void chosenLanguage();
    void englishReachesTheWindows();
    void qtSpeaksTheSameLanguage();
    void everyTextIsTranslated();
    void textsFit_data();
    void textsFit();

private:
    testing::WindowFixture m_f;
};

// Each test starts from the source texts again.
void TestTranslations::cleanup()
{
    m_f.tearDown();
    for (QTranslator *translator : QCoreApplication::instance()->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

void TestTranslations::chosenLanguage_data()
{
    QTest::addColumn<QStringList>("uiLanguages");
    QTest::addColumn<QString>("language");
    const auto list = [](const char *text) { return QString::fromLatin1(text).split(u' ', Qt::SkipEmptyParts); };
    QTest::newRow("Japanese") << list("ja-JP ja-Jpan-JP ja") << QStringLiteral("ja");
    QTest::newRow("C locale") << list("C") << QString();
    QTest::newRow("POSIX") << list("POSIX") << QString();
    QTest::newRow("nothing") << QStringList() << QString();
    QTest::newRow("American") << list("en-US en-Latn-US en") << QStringLiteral("en");
    QTest::newRow("British, underscore") << list("en_GB.UTF-8") << QStringLiteral("en");
    QTest::newRow("German falls back to English") << list("de-DE de-Latn-DE de") << QStringLiteral("en");
    // A later language the program speaks wins over English as the fallback.
    QTest::newRow("French then Japanese") << list("fr fr-Latn-FR fr-FR ja ja-Jpan-JP ja-JP") << QStringLiteral("ja");
    QTest::newRow("English before Japanese") << list("en-US ja-JP") << QStringLiteral("en");
    QTest::newRow("upper case") << list("JA-JP") << QStringLiteral("ja");
    QTest::newRow("Javanese is not Japanese") << list("jv-ID") << QStringLiteral("en");
}

void TestTranslations::chosenLanguage()
{
    QFETCH(QStringList, uiLanguages);
    QFETCH(QString, language);
    QCOMPARE(interfaceLanguage(uiLanguages), language);
}

void TestTranslations::englishReachesTheWindows()
{
    QVERIFY(installTranslations(QStringLiteral("en")));
    MixerWindow *mixer = m_f.loadedMixer();
    QCOMPARE(
        m_f.control(QStringLiteral("chartButton"))->toolTip(), QStringLiteral("Show HTML and web colours (Alt+H)"));
    auto *list = m_f.control<QComboBox>(QStringLiteral("notationList"));
    QCOMPARE(list->itemText(3), QStringLiteral("rrr,ggg,bbb"));
    QCOMPARE(list->itemText(4), QStringLiteral("RR,GG,BB hex"));
    // The swatch's tooltip names the nearest colour in the language; the name stays as it is.
    QWidget *swatch = m_f.control(QStringLiteral("swatch"));
    QHelpEvent rest(QEvent::ToolTip, QPoint(3, 3), swatch->mapToGlobal(QPoint(3, 3)));
    QApplication::sendEvent(swatch, &rest);
    QVERIFY(QToolTip::isVisible());
    QVERIFY2(QToolTip::text().endsWith(QStringLiteral("\nNearest named colour: black, exact")),
        qPrintable(QToolTip::text()));
    QToolTip::hideText();
    const std::unique_ptr<ChartWindow> chart(chartWindowFor(mixer));
    QVERIFY(chart->windowTitle().startsWith(QStringLiteral("HTML Color (click")));
    QCOMPARE(chart->findChild<QPushButton *>(QStringLiteral("sortButton0"))->text(), QStringLiteral("> HTML names <"));
    QCOMPARE(chart->findChild<QPushButton *>(QStringLiteral("gridSwitch"))->text(), QStringLiteral("216 web"));
    PreviewWindow preview;
    QCOMPARE(preview.windowTitle(), QStringLiteral("Drag to enlarge"));
    QVERIFY(preview.findChild<QLabel *>(QStringLiteral("sample0"))
                ->toolTip()
                .startsWith(QStringLiteral("Double-click to show or hide\n")));
    // What goes to the clipboard is code, the same in every language.
    const ColorState color(Channels {1, 2, 255});
    QCOMPARE(clipboardText(Notation::Decimals, color), QStringLiteral("1, 2, 255"));
    QCOMPARE(clipboardText(Notation::HexList, color), QStringLiteral("0x01, 0x02, 0xFF"));
}

// Qt's own texts (the colour dialog's among them) follow: Japanese ones for Japanese, and
// Qt's English ones, untouched, for English.
void TestTranslations::qtSpeaksTheSameLanguage()
{
    const auto basicColors = [] { return QCoreApplication::translate("QColorDialog", "&Basic colors"); };
    QVERIFY(installTranslations(QStringLiteral("en")));
    QCOMPARE(basicColors(), QStringLiteral("&Basic colors"));
    cleanup();
    QVERIFY(installTranslations(QStringLiteral("ja")));
    QVERIFY2(basicColors() != QStringLiteral("&Basic colors"), "no Japanese qtbase translation was loaded");
}

namespace {

struct TsMessage
{
    QString context;
    QString source;
    QString comment;
    QString translation; // the first form of a plural
    bool finished = false;

    QString where() const { return context + QStringLiteral(": ") + source; }
};

// The messages of a .ts file, in the file's order.
QList<TsMessage> tsMessages(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return {};
    }
    QList<TsMessage> messages;
    QString context;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"name") {
            context = xml.readElementText();
        } else if (xml.name() == u"message") {
            TsMessage message {context, {}, {}, {}, false};
            while (xml.readNextStartElement()) {
                if (xml.name() == u"source") {
                    message.source = xml.readElementText();
                } else if (xml.name() == u"comment") {
                    message.comment = xml.readElementText();
                } else if (xml.name() == u"translation") {
                    // Unfinished, vanished and obsolete translations are not compiled.
                    message.finished = xml.attributes().value(QStringLiteral("type")).isEmpty();
                    message.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                    message.finished = message.finished && !message.translation.isEmpty();
                } else {
                    xml.skipCurrentElement();
                }
            }
            messages << message;
        }
    }
    if (xml.hasError())
        *error = path + QStringLiteral(": ") + xml.errorString();
    return messages;
}

} // namespace

// lupdate, run as the update target runs it but into a copy of the .ts: every text of the code
// has a finished English translation, and the update would drop none the .ts holds (as it did
// when a source file was missing from its list). The compiled translation says the same.
void TestTranslations::everyTextIsTranslated()
{
    QFile argumentsFile(QStringLiteral(TINTAVO_LUPDATE_ARGUMENTS));
    QVERIFY2(argumentsFile.open(QIODevice::ReadOnly | QIODevice::Text), TINTAVO_LUPDATE_ARGUMENTS);
    QStringList arguments = QString::fromUtf8(argumentsFile.readAll()).split(u'\n', Qt::SkipEmptyParts);
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString updated = work.filePath(QStringLiteral("tintavo_en.ts"));
    QVERIFY(QFile::copy(QStringLiteral(TINTAVO_TS_FILE), updated));
    QVERIFY(QFile::setPermissions(updated, QFile::ReadOwner | QFile::WriteOwner));
    arguments << QStringLiteral("-ts") << updated;
    QProcess lupdate;
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(QStringLiteral(TINTAVO_LUPDATE), arguments);
    QVERIFY2(lupdate.waitForStarted(), "lupdate is needed for this test (package qt6-l10n-tools)");
    QVERIFY(lupdate.waitForFinished(60000));
    const QByteArray log = lupdate.readAll();
    QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0, log.constData());

    QString error;
    const QList<TsMessage> kept = tsMessages(QStringLiteral(TINTAVO_TS_FILE), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QList<TsMessage> found = tsMessages(updated, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(!found.isEmpty());

    QStringList foundTexts;
    QStringList untranslated;
    for (const TsMessage &message : found) {
        foundTexts << message.where();
        if (!message.finished)
            untranslated << message.where();
    }
    QStringList dropped;
    for (const TsMessage &message : kept) {
        if (!foundTexts.contains(message.where()))
            dropped << message.where();
    }
    QVERIFY2(untranslated.isEmpty(), qPrintable(QStringLiteral("no English for: ") + untranslated.join(u'|')));
    QVERIFY2(dropped.isEmpty(), qPrintable(QStringLiteral("an update would drop: ") + dropped.join(u'|')));

    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/translations/tintavo_en.qm")));
    for (const TsMessage &message : found) {
        const QString compiled = english.translate(qPrintable(message.context), qPrintable(message.source),
            message.comment.isEmpty() ? nullptr : qPrintable(message.comment));
        QVERIFY2(compiled == message.translation, qPrintable(message.where()));
    }
}

void TestTranslations::textsFit_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("Japanese") << QStringLiteral("ja");
    QTest::newRow("English") << QStringLiteral("en");
}

namespace {

// The room a control gives its text, as its style lays it out.
int textRoom(QWidget *control)
{
    if (auto *check = qobject_cast<QCheckBox *>(control)) {
        QStyleOptionButton option;
        option.initFrom(check);
        option.text = check->text();
        return check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check).width();
    }
    if (auto *button = qobject_cast<QPushButton *>(control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
    }
    if (auto *list = qobject_cast<QComboBox *>(control)) {
        QStyleOptionComboBox option;
        option.initFrom(list);
        return list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list).width();
    }
    auto *label = qobject_cast<QLabel *>(control);
    return control->contentsRect().width() - (label ? 2 * qMax(label->margin(), 0) : 0);
}

// Every caption, button text and list item of `window` against its control's width in the
// control's own font; a wrapped label must also keep to its height. Texts a control shows
// elsewhere (the sort buttons' chosen marks, the grid switch's other caption) are checked by the
// caller through the same function after switching.
// Two of the notation list's Japanese items were made wider than the field they were given; they
// are shown as they are, and only they may pass its edge. Their translations must fit.
bool isWideSourceItem(const QString &text)
{
    return text == QStringLiteral("rrr,ggg,bbb(10進)") || text == QStringLiteral("RR,GG,BB(16進)");
}

void checkTextsFit(QWidget *window)
{
    QList<QWidget *> controls = window->findChildren<QWidget *>();
    for (QWidget *control : controls) {
        // The code label shows a colour's code, the same in every language, in a font of fixed
        // pitch that stands in for the one the mixer was laid out with.
        if (control->objectName() == u"codeLabel")
            continue;
        QStringList texts;
        if (auto *button = qobject_cast<QAbstractButton *>(control)) {
            texts << button->text();
        } else if (auto *list = qobject_cast<QComboBox *>(control)) {
            for (int i = 0; i < list->count(); ++i)
                texts << list->itemText(i);
        } else if (auto *label = qobject_cast<QLabel *>(control)) {
            texts << label->text();
        } else {
            continue;
        }
        texts.removeAll(QString());
        if (texts.isEmpty())
            continue;
        const QFontMetrics metrics(control->font());
        const int room = textRoom(control);
        for (const QString &text : texts) {
            if (qobject_cast<QComboBox *>(control) && isWideSourceItem(text))
                continue;
            const QString where = control->objectName() + QStringLiteral(": ") + text;
            auto *label = qobject_cast<QLabel *>(control);
            if (label && label->wordWrap()) {
                const QRect needed = metrics.boundingRect(QRect(0, 0, room, 10000), Qt::TextWordWrap, text);
                QVERIFY2(needed.height() <= label->contentsRect().height(), qPrintable(where));
            } else {
                QVERIFY2(metrics.horizontalAdvance(text) <= room,
                    qPrintable(
                        where + QStringLiteral(" needs %1 of %2").arg(metrics.horizontalAdvance(text)).arg(room)));
            }
        }
    }
    // The title against the window's width, in the application's font as a stand-in for the
    // window manager's.
    const QFontMetrics titleMetrics(QApplication::font());
    QVERIFY2(
        titleMetrics.horizontalAdvance(window->windowTitle()) <= window->width(), qPrintable(window->windowTitle()));
}

} // namespace

void TestTranslations::textsFit()
{
    QFETCH(QString, language);
    QVERIFY(installTranslations(language));
    MixerWindow *mixer = m_f.loadedMixer();
    checkTextsFit(mixer);

    const std::unique_ptr<ChartWindow> chart(chartWindowFor(mixer));
    for (const char *sortButton : {"sortButton1", "sortButton2", "sortButton0"}) {
        chart->findChild<QPushButton *>(QString::fromLatin1(sortButton))->click();
        checkTextsFit(chart.get());
    }
    auto *gridSwitch = chart->findChild<QPushButton *>(QStringLiteral("gridSwitch"));
    gridSwitch->click();
    QVERIFY(gridSwitch->text() != tr("216色"));
    checkTextsFit(chart.get());

    const std::unique_ptr<HelpWindow> help(helpWindowFor(mixer));
    checkTextsFit(help.get());
}

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
