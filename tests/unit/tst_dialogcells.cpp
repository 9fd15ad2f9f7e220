// SPDX-License-Identifier: MIT
// Where each custom colour cell stands among the colour dialog's custom colours.
#include "platform/colordialog.h"

#include <QTest>

#include <set>

using namespace tintavo::platform;

class TestDialogCells : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dialogIndex_data();
    void dialogIndex();
    void eachCellHasItsOwnPlace();
};

void TestDialogCells::dialogIndex_data()
{
    // The dialog numbers its two rows of eight down the columns: its colour 2c + r stands in row
    // r, column c, where the cell r * 8 + c stands in the mixer.
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("index");
    // clang-format off
    QTest::newRow("upper row, first column") << 0 << 0;
    QTest::newRow("upper row, second column") << 1 << 2;
    QTest::newRow("upper row, fifth column") << 4 << 8;
    QTest::newRow("upper row, last column") << 7 << 14;
    QTest::newRow("lower row, first column") << 8 << 1;
    QTest::newRow("lower row, second column") << 9 << 3;
    QTest::newRow("lower row, sixth column") << 13 << 11;
    QTest::newRow("lower row, last column") << 15 << 15;
    // clang-format on
}

void TestDialogCells::dialogIndex()
{
    QFETCH(int, cell);
    QFETCH(int, index);
    QCOMPARE(dialogCustomIndex(cell), index);
}

void TestDialogCells::eachCellHasItsOwnPlace()
{
    std::set<int> indices;
    for (int cell = 0; cell < 16; ++cell) {
        const int index = dialogCustomIndex(cell);
        QVERIFY2(index >= 0 && index < 16, qPrintable(QString::number(cell)));
        indices.insert(index);
    }
    QCOMPARE(indices.size(), size_t(16));
}

QTEST_APPLESS_MAIN(TestDialogCells)
#include "tst_dialogcells.moc"
