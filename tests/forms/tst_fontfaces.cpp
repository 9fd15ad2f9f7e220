// SPDX-License-Identifier: MIT
// The Japanese faces are large files: a process shows them only where a Japanese text is shown.
// The cases run in this order in one process, as a face once loaded stays mapped.
#include "app/translations.h"
#include "app/windowwiring.h"
#include "chart/chartwindow.h"
#include "fixture.h"
#include "mixer/mixerwindow.h"
#include "platform/fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QRegularExpression>
#include <QTest>
#include <QTranslator>

#include <algorithm>
#include <memory>

using namespace tintavo;

class TestFontFaces : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_f.setUp(); }
    void cleanup();
    void englishMapsNoJapaneseFace();
    void japaneseMapsItsFaces();
    void designFamilyStandsIn_data();
    void designFamilyStandsIn();

private:
    // Every window a start and the first clicks show, painted.
    void paintWindows();
    testing::WindowFixture m_f;
};

namespace {

// The font files this process has mapped, by file name.
QStringList mappedFontFiles()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QStringList files;
    static const QRegularExpression fontFile(QStringLiteral("[^/\\s]+\\.(ttf|otf|ttc|pfb)$"));
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QRegularExpressionMatch match = fontFile.match(QString::fromUtf8(line.trimmed()));
        if (match.hasMatch() && !files.contains(match.captured()))
            files.append(match.captured());
    }
    return files;
}

bool mapsJapaneseFace(const QStringList &files)
{
    return std::any_of(files.begin(), files.end(), [](const QString &file) { return file.startsWith(u"ipa"); });
}

} // namespace

void TestFontFaces::cleanup()
{
    m_f.tearDown();
    for (QTranslator *translator : QCoreApplication::instance()->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

void TestFontFaces::paintWindows()
{
    MixerWindow *mixer = m_f.loadedMixer();
    mixer->show();
    QVERIFY(QTest::qWaitForWindowExposed(mixer));
    mixer->grab();
    const std::unique_ptr<ChartWindow> chart(chartWindowFor(mixer));
    chart->show();
    chart->grab();
}

void TestFontFaces::englishMapsNoJapaneseFace()
{
    QVERIFY(installTranslations(QStringLiteral("en")));
    platform::installFontSubstitutes(false);
    paintWindows();
    const QStringList files = mappedFontFiles();
    QVERIFY2(!files.isEmpty(), "no font file mapped: the windows were not painted");
    QVERIFY2(!mapsJapaneseFace(files), qPrintable(files.join(u' ')));
}

void TestFontFaces::japaneseMapsItsFaces()
{
    if (!QFontDatabase::hasFamily(QStringLiteral("IPAPGothic")))
        QSKIP("the IPA faces are not installed");
    platform::installFontSubstitutes(true);
    paintWindows();
    const QStringList files = mappedFontFiles();
    QVERIFY2(mapsJapaneseFace(files), qPrintable(files.join(u' ')));
}

// A design family is named by the first installed font of its stand-ins; an installed family, and
// one with no stand-in installed, by itself.
void TestFontFaces::designFamilyStandsIn_data()
{
    QTest::addColumn<bool>("japanese");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("expected");
    QTest::newRow("English text face") << false << QStringLiteral("MS UI Gothic") << QStringLiteral("Liberation Sans");
    QTest::newRow("English fixed face") << false << QStringLiteral("ＭＳ ゴシック")
                                        << QStringLiteral("Liberation Mono");
    QTest::newRow("Japanese text face") << true << QStringLiteral("ＭＳ Ｐゴシック") << QStringLiteral("IPAPGothic");
    QTest::newRow("first installed stand-in")
        << false << QStringLiteral("Design Face") << QStringLiteral("DejaVu Serif");
    QTest::newRow("installed family") << false << QStringLiteral("DejaVu Serif") << QStringLiteral("DejaVu Serif");
    QTest::newRow("no stand-in") << false << QStringLiteral("No Such Face") << QStringLiteral("No Such Face");
}

void TestFontFaces::designFamilyStandsIn()
{
    QFETCH(bool, japanese);
    QFETCH(QString, family);
    QFETCH(QString, expected);
    if (expected != family && !QFontDatabase::families().contains(expected))
        QSKIP("the stand-in is not installed");
    platform::installFontSubstitutes(japanese);
    QFont::insertSubstitutions(
        QStringLiteral("Design Face"), {QStringLiteral("No Such Face"), QStringLiteral("DejaVu Serif")});
    // Families are matched whatever their case, and the toolkit keeps stand-ins in lower case.
    const QString named = platform::fontInPoints(family, 9).family();
    QVERIFY2(named.compare(expected, Qt::CaseInsensitive) == 0, qPrintable(named));
}

QTEST_MAIN(TestFontFaces)
#include "tst_fontfaces.moc"
