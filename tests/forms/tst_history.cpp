// SPDX-License-Identifier: MIT
// The history: what goes into it (picks, copies, chart adoptions), where it is stored, the history
// window's clicks, and the palette files written from and read into the cells.
#include "chart/chartwindow.h"
#include "fixture.h"
#include "history/historywindow.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

using namespace tintavo;

class TestHistory : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_f.setUp(); }
    void cleanup() { m_f.tearDown(); }

    void picksCopiesChartAdoptionsAndPastesGoIn();
    void storedInItsOwnSection();
    void windowAdoptsAndStores();
    void paletteRoundTrip_data();
    void paletteRoundTrip();
    void badFileChangesNothing_data();
    void badFileChangesNothing();
    void paletteMenuGoesThroughTheFileDialog();
    void importNotStoredIsSaid();

private:
    testing::WindowFixture m_f;
    QTemporaryDir m_files;
};

namespace {

// Runs `answer` on the next modal window of type T; `seen` tells whether one came within 5 s and
// the answer closed it.
template<typename T> void answerNextModal(std::function<void(T *)> answer, bool *seen)
{
    auto *poll = new QTimer;
    auto *waited = new int(0);
    QObject::connect(poll, &QTimer::timeout, [poll, waited, answer, seen] {
        auto *modal = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!modal && (*waited += 20) < 5000)
            return;
        poll->deleteLater();
        delete waited;
        if (!modal)
            return;
        answer(modal);
        // An answer that did not close the window counts as none, and the window goes all the same.
        *seen = !modal->isVisible();
        if (modal->isVisible())
            static_cast<QDialog *>(modal)->reject();
    });
    poll->start(20);
}

QMenu *openedPaletteMenu(ColorBox *cell)
{
    QTest::mouseClick(cell, Qt::MiddleButton);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    return menu && menu->objectName() == QLatin1String("paletteMenu") ? menu : nullptr;
}

const QByteArray kOlderFile = "; kept as it is\n[Exec]\nCtype=0\n[Color]\nc=10841658\n03=255\n";

} // namespace

void TestHistory::picksCopiesChartAdoptionsAndPastesGoIn()
{
    MixerWindow *form = m_f.loadedMixer(kOlderFile);
    QVERIFY(form->history()->colors().isEmpty());
    form->setChartFactory(chartWindowFor);
    // A pick adopted at the release.
    m_f.screen().setPointer(QPoint(10, 10));
    m_f.screen().setPixels([](QPoint) -> std::optional<QColor> { return QColor(169, 91, 156); });
    QTest::mousePress(m_f.peek(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(form->history()->colors().isEmpty()); // samples are no adoption
    QTest::mouseRelease(m_f.peek(), Qt::LeftButton, {}, QPoint(5, 5));
    // A copy of a colour mixed on the bars.
    m_f.setValues({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    QTest::mouseClick(m_f.swatch(), Qt::LeftButton);
    // A chart adoption, then a copy of it, which folds into one entry.
    form->openChart();
    auto *chart = qobject_cast<ChartWindow *>(form->chart());
    QVERIFY(chart);
    Q_EMIT chart->colorChosen(QColor(255, 215, 0));
    QTest::mouseClick(m_f.swatch(), Qt::LeftButton);
    // A pasted colour; text that is no colour adds nothing.
    form->adoptColorText(QStringLiteral("#102030"));
    form->adoptColorText(QStringLiteral("no colour"));
    const QList<QColor> expected {QColor(16, 32, 48), QColor(255, 215, 0), QColor(1, 2, 3), QColor(169, 91, 156)};
    QCOMPARE(form->history()->colors(), expected);
}

void TestHistory::storedInItsOwnSection()
{
    {
        MixerWindow *form = m_f.loadedMixer(kOlderFile);
        form->remember(QColor(0x3a, 0x6e, 0xa5));
        form->remember(QColor(255, 255, 255));
        // Stored with the colour at the close, not before: the first click of a double-click
        // that ends the program storing nothing copies.
        QVERIFY(!m_f.settingsText().contains(QLatin1String("[History]")));
        form->close();
        // The older file's other lines stay as they were; the history goes into a section of its
        // own, after those the start and the close store.
        const QString text = m_f.settingsText();
        QVERIFY2(text.startsWith(QLatin1String("; kept as it is\n[Exec]\nCtype=0\n")), qPrintable(text));
        QVERIFY2(text.contains(QLatin1String("\n03=255\n")), qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral("\n\n[History]\nColors=FFFFFF 3A6EA5\n")), qPrintable(text));
    }
    m_f.tearDown();
    m_f.setUp();
    MixerWindow *form = m_f.loadedMixer(kOlderFile + "[History]\nColors=010203 nonsense FFD700\n");
    const QList<QColor> expected {QColor(1, 2, 3), QColor(255, 215, 0)};
    QCOMPARE(form->history()->colors(), expected);
}

void TestHistory::windowAdoptsAndStores()
{
    MixerWindow *form = m_f.loadedMixer(kOlderFile);
    form->setHistoryFactory(historyWindowFor);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    form->remember(QColor(10, 20, 30));
    form->remember(QColor(200, 100, 50));
    QTest::keyClick(form, Qt::Key_R, Qt::AltModifier);
    auto *window = qobject_cast<HistoryWindow *>(form->historyWindow());
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Newest first, on the screen.
    auto *first = window->findChild<ColorBox *>(QStringLiteral("historyCell0"));
    auto *second = window->findChild<ColorBox *>(QStringLiteral("historyCell1"));
    QVERIFY(first && second);
    const QPoint middle = first->rect().center();
    QCOMPARE(first->grab().toImage().pixelColor(middle), QColor(200, 100, 50));
    QCOMPARE(second->grab().toImage().pixelColor(middle), QColor(10, 20, 30));
    // A new entry shows while the window is open.
    form->remember(QColor(1, 1, 1));
    QCOMPARE(second->grab().toImage().pixelColor(middle), QColor(200, 100, 50));
    // A click adopts, leaving the order alone.
    QTest::mouseClick(second, Qt::LeftButton);
    QCOMPARE(m_f.packed(m_f.swatch()), packedColor(200, 100, 50));
    QCOMPARE(form->history()->colors().first(), QColor(1, 1, 1));
    // A right click offers the sixteen cells; the one chosen stores the colour.
    QTest::mouseClick(window->findChild<ColorBox *>(QStringLiteral("historyCell2")), Qt::RightButton);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QCOMPARE(menu->objectName(), QStringLiteral("cellMenu"));
    QAction *cell5 = menu->findChild<QAction *>(QStringLiteral("storeInCell5"));
    QVERIFY(cell5);
    cell5->trigger();
    menu->close();
    QCOMPARE(m_f.packed(m_f.cell(5)), packedColor(10, 20, 30));
    QVERIFY(m_f.settingsText().contains(QStringLiteral("\n05=%1\n").arg(packedColor(10, 20, 30))));
}

void TestHistory::paletteRoundTrip_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("gpl") << QStringLiteral("p.gpl");
    QTest::newRow("ase") << QStringLiteral("p.ASE");
    QTest::newRow("css") << QStringLiteral("p.css");
    QTest::newRow("json") << QStringLiteral("p.json");
}

void TestHistory::paletteRoundTrip()
{
    QFETCH(QString, name);
    MixerWindow *form = m_f.loadedMixer(kOlderFile);
    QList<QColor> cells;
    for (int i = 0; i < 16; ++i)
        cells.append(QColor(i * 16, 255 - i, 7 * i));
    form->customCells()->storeAll(cells);
    form->remember(QColor(9, 9, 9));
    const QString path = m_files.filePath(name);
    QCOMPARE(form->exportPaletteTo(path), QString());
    form->customCells()->storeAll(QList<QColor>(16, Qt::white));
    QCOMPARE(form->importPaletteFrom(path), QString());
    for (int i = 0; i < 16; ++i)
        QCOMPARE(m_f.cell(i)->color(), cells.at(i));
    // Stored, so a later start shows them.
    QVERIFY(m_f.settingsText().contains(QStringLiteral("\n15=%1\n").arg(packedFromColor(cells.at(15)))));
}

void TestHistory::badFileChangesNothing_data()
{
    // Said in the C locale's language, Japanese, the reason in the same language as the rest.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // empty: no such file
    QTest::addColumn<QString>("problem");
    // clang-format off
    QTest::newRow("broken gpl") << "bad.gpl" << QByteArray("GIMP Palette\n1 2\n") << "bad.gpl は読み込めません: 2 行目が色ではありません";
    QTest::newRow("zip as ase") << "bad.ase" << QByteArray("PK\3\4") << "bad.ase は読み込めません: スウォッチ交換ファイルではありません";
    QTest::newRow("other name") << "bad.png" << QByteArray("x") << "bad.png はパレットのファイルではありません";
    QTest::newRow("missing") << "none.json" << QByteArray() << "を読めません";
    // clang-format on
}

void TestHistory::badFileChangesNothing()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    m_f.loadedMixer(kOlderFile);
    const QString path = m_files.filePath(name);
    if (!bytes.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    const QString before = m_f.settingsText();
    const QString said = m_f.mixer()->importPaletteFrom(path);
    QVERIFY2(said.contains(problem), qPrintable(said));
    QCOMPARE(m_f.packed(m_f.cell(3)), 255);
    QCOMPARE(m_f.packed(m_f.cell(0)), kWhite);
    QCOMPARE(m_f.settingsText(), before);
}

// An import whose cells the settings file cannot take says so rather than nothing.
void TestHistory::importNotStoredIsSaid()
{
    MixerWindow *form = m_f.loadedMixer(kOlderFile);
    const QString path = m_files.filePath(QStringLiteral("p.gpl"));
    QCOMPARE(form->exportPaletteTo(path), QString());
    // A folder where the settings file stood: every write is refused.
    QVERIFY(QFile::remove(m_f.settingsPath()));
    QVERIFY(QDir().mkdir(m_f.settingsPath()));
    const QString said = form->importPaletteFrom(path);
    QVERIFY2(said.contains(QStringLiteral("保存していません")), qPrintable(said));
}

void TestHistory::paletteMenuGoesThroughTheFileDialog()
{
    MixerWindow *form = m_f.loadedMixer(kOlderFile);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    form->remember(QColor(9, 8, 7));

    // Export: a name without an ending takes the format of the filter chosen.
    QMenu *menu = openedPaletteMenu(m_f.cell(0));
    QVERIFY(menu);
    bool seen = false;
    const QString chosen = m_files.filePath(QStringLiteral("mine"));
    answerNextModal<QFileDialog>(
        [&](QFileDialog *dialog) {
            // As a user does: the folder, the second format, then the name typed.
            dialog->setDirectory(m_files.path());
            dialog->selectNameFilter(dialog->nameFilters().at(1));
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(QStringLiteral("mine"));
            static_cast<QDialog *>(dialog)->accept(); // as its Save or Open button does
        },
        &seen);
    menu->actions().at(0)->trigger();
    menu->close();
    QVERIFY(seen);
    QFile written(chosen + QStringLiteral(".ase"));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.readAll().startsWith("ASEF"));

    // Import of a good file fills the cells from the first.
    const QString good = m_files.filePath(QStringLiteral("good.gpl"));
    QFile file(good);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("GIMP Palette\n1 2 3\n");
    file.close();
    menu = openedPaletteMenu(m_f.cell(4));
    QVERIFY(menu);
    seen = false;
    answerNextModal<QFileDialog>(
        [&](QFileDialog *dialog) {
            dialog->setDirectory(m_files.path());
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("good.gpl"));
            static_cast<QDialog *>(dialog)->accept(); // as its Save or Open button does
        },
        &seen);
    menu->actions().at(1)->trigger();
    menu->close();
    QVERIFY(seen);
    QCOMPARE(m_f.packed(m_f.cell(0)), packedColor(1, 2, 3));
    QCOMPARE(m_f.packed(m_f.cell(3)), 255);

    // A bad file is refused in a message that says why; the cells stay.
    file.open(QIODevice::WriteOnly);
    file.write("GIMP Palette\n1 2\n");
    file.close();
    menu = openedPaletteMenu(m_f.cell(4));
    QVERIFY(menu);
    seen = false;
    bool warned = false;
    QString said;
    answerNextModal<QFileDialog>(
        [&](QFileDialog *dialog) {
            answerNextModal<QMessageBox>(
                [&](QMessageBox *box) {
                    said = box->text();
                    box->accept();
                },
                &warned);
            dialog->setDirectory(m_files.path());
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("good.gpl"));
            static_cast<QDialog *>(dialog)->accept(); // as its Save or Open button does
        },
        &seen);
    menu->actions().at(1)->trigger();
    menu->close();
    QVERIFY(seen);
    QVERIFY(warned);
    QCOMPARE(said, QStringLiteral("good.gpl は読み込めません: 2 行目が色ではありません（0から255の数が3つ要ります）"));
    QCOMPARE(m_f.packed(m_f.cell(0)), packedColor(1, 2, 3));
}

QTEST_MAIN(TestHistory)
#include "tst_history.moc"
