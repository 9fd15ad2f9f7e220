// SPDX-License-Identifier: MIT
// The still the screenshot portal answers with, as a file URI: read where it is a plain local file
// holding a picture, refused otherwise; removed once read where it was left for us in the
// temporary folder, kept anywhere else; nothing but the answered path read or removed.
#include "platform/screenshotportal.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace tintavo;

class TestStillFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void readStill_data();
    void readStill();

private:
    QTemporaryDir m_temporary;
    QTemporaryDir m_pictures;
};

void TestStillFile::initTestCase()
{
    QVERIFY(m_temporary.isValid());
    QVERIFY(m_pictures.isValid());
    qputenv("TMPDIR", QFile::encodeName(m_temporary.path()));
}

void TestStillFile::readStill_data()
{
    // What the file is, where it lies (the temporary folder or the user's pictures), and how the
    // URI names it ("%1" is the file's path).
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("temporary");
    QTest::addColumn<QString>("uri");
    QTest::addColumn<bool>("read");
    QTest::addColumn<bool>("kept");
    // clang-format off
    QTest::newRow("a picture left in the temporary folder: read and removed") << "png" << true << "file://%1" << true << false;
    QTest::newRow("a picture among the user's: read and kept") << "png" << false << "file://%1" << true << true;
    QTest::newRow("a picture whose name says otherwise: read from its contents") << "png-as-jpg" << true << "file://%1" << true << false;
    QTest::newRow("a garbled picture: refused and removed") << "garbled" << true << "file://%1" << false << false;
    QTest::newRow("an empty file: refused and removed") << "empty" << true << "file://%1" << false << false;
    QTest::newRow("no file: refused") << "none" << true << "file://%1" << false << false;
    QTest::newRow("a link to a picture: refused, the link and the picture kept") << "link" << true << "file://%1" << false << true;
    QTest::newRow("a folder: refused and kept") << "folder" << true << "file://%1" << false << true;
    QTest::newRow("not a local file: refused") << "png" << true << "https://example.org%1" << false << true;
    QTest::newRow("no URI: refused") << "png" << true << "" << false << true;
    QTest::newRow("a plain path for a URI: refused") << "png" << true << "%1" << false << true;
    // clang-format on
}

void TestStillFile::readStill()
{
    QFETCH(QString, kind);
    QFETCH(bool, temporary);
    QFETCH(QString, uri);
    QFETCH(bool, read);
    QFETCH(bool, kept);
    const QString folder = temporary ? m_temporary.path() : m_pictures.path();
    QString path = QDir(folder).filePath(
        kind == QLatin1String("png-as-jpg") ? QStringLiteral("still.jpg") : QStringLiteral("still.png"));
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(qRgb(10, 200, 30));
    picture.setPixel(3, 2, qRgb(1, 2, 3));
    const QString elsewhere = m_pictures.filePath(QStringLiteral("linked.png"));
    if (kind.startsWith(QLatin1String("png")))
        QVERIFY(picture.save(path, "PNG"));
    if (kind == QLatin1String("garbled") || kind == QLatin1String("empty")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (kind == QLatin1String("garbled"))
            f.write("\x89PNG\r\n\x1a\n and no more of a picture");
    }
    if (kind == QLatin1String("link")) {
        QVERIFY(picture.save(elsewhere, "PNG"));
        QVERIFY(QFile::link(elsewhere, path));
    }
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));

    const std::optional<QImage> still = platform::readStill(uri.isEmpty() ? uri : uri.arg(path));
    QCOMPARE(still.has_value(), read);
    if (still) {
        QCOMPARE(still->size(), picture.size());
        QCOMPARE(still->pixel(3, 2), qRgb(1, 2, 3));
    }
    const bool there = QFileInfo(path).exists() || QFileInfo(path).isSymLink();
    QCOMPARE(there, kept && kind != QLatin1String("none"));
    if (kind == QLatin1String("link"))
        QVERIFY(QFile::exists(elsewhere));
    // Each row starts from an empty folder.
    QFile::remove(path);
    QDir().rmdir(path);
    QFile::remove(elsewhere);
}

QTEST_APPLESS_MAIN(TestStillFile)
#include "tst_stillfile.moc"
