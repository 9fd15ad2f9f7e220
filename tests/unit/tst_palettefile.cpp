// SPDX-License-Identifier: MIT
// Palette files: each format written and read back, the bytes of the swatch exchange file, files
// of other programs, and files refused with their reason.
#include "core/palettefile.h"

#include <QJsonParseError>
#include <QTest>

#include <cstring>

using namespace tintavo;

// Runs the palette reader and writer on bytes held in memory; no file is opened. Slots come in
// pairs: the one ending in _data fills a table, and its partner runs once per row and fetches the
// columns by name, so the names and types in both must agree. Exported bytes are first read back,
// then compared with literal bytes, so an error made alike in writing and reading still shows. The
// helpers in the unnamed namespace build swatch exchange files apart from the exporter, whole or
// damaged, for the writing, reading and refusing tables.
Q_DECLARE_METATYPE(tintavo::PaletteFormat)
Q_DECLARE_METATYPE(tintavo::PaletteRefusal)

class TestPaletteFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void formatByName_data();
    void formatByName();
    void readsBackWhatItWrites_data();
    void readsBackWhatItWrites();
    void writesTheseBytes_data();
    void writesTheseBytes();
    void readsOtherProgramsFiles_data();
    void readsOtherProgramsFiles();
    void refuses_data();
    void refuses();
    void importFillsCellsFromTheFirst();
};

namespace {

// Sixteen opaque colours with each channel inside 0 to 255: at i = 15 the formula gives 255, 60
// and 1065 % 256 = 41. No two are alike, so a swapped or lost cell changes the list.
QList<QColor> sampleCells()
{
    QList<QColor> cells;
    for (int i = 0; i < 16; ++i)
        cells.append(QColor(i * 17, 255 - i * 13, (i * 71) % 256));
    // The formula yields neither black nor white, so both ends of the range are put in by hand.
    cells[0] = QColor(0, 0, 0);
    cells[15] = QColor(255, 255, 255);
    return cells;
}

// Three colours not found among the cells, so history that strays into the cells, or goes missing,
// shows in a comparison.
const QList<QColor> kHistory {QColor(58, 110, 165), QColor(1, 2, 3), QColor(254, 128, 127)};

// Big-endian helpers for hand-made swatch exchange files.
QByteArray be16(int v)
{
    QByteArray bytes;
    // The high byte goes first whatever the machine's own byte order, since the shift works on the
    // value and not on memory.
    bytes.append(char((v >> 8) & 255)).append(char(v & 255));
    return bytes;
}

QByteArray be32(quint32 v)
{
    return be16(int(v >> 16)) + be16(int(v & 0xffff));
}

QByteArray beFloat(float f)
{
    // The float's bits are copied, not its value converted: 1.0f becomes 0x3F800000 and is written
    // as 3F 80 00 00. memcpy does this without breaking the aliasing rules.
    quint32 bits = 0;
    std::memcpy(&bits, &f, 4);
    return be32(bits);
}

QByteArray utf16Name(const QString &name)
{
    // The length counts 16-bit units, not bytes, and includes the closing zero: "Red" is written
    // as 4, three letters and the zero, 10 bytes in all.
    QByteArray bytes = be16(int(name.size() + 1));
    for (const QChar c : name)
        bytes += be16(c.unicode());
    return bytes + be16(0);
}

// The model must be exactly four characters, which is why "RGB " carries a space. A swatch "Red"
// has a body of 10 + 4 + 12 + 2 = 28 bytes, and its type and length bring the block to 34.
QByteArray swatch(const QString &name, const QByteArray &model, const QList<float> &values)
{
    QByteArray body = utf16Name(name) + model;
    for (const float v : values)
        body += beFloat(v);
    // Appended before the size is taken, so the stored length covers these two bytes as well.
    body += be16(2);
    return be16(0x0001) + be32(quint32(body.size())) + body;
}

// The header takes 4 + 2 + 2 + 4 = 12 bytes, so the first block starts at byte 12, the offset the
// refusal rows expect. The block count is a separate argument so that a row can state a wrong one.
QByteArray swatchFile(int blocks, const QByteArray &body)
{
    return "ASEF" + be16(1) + be16(0) + be32(quint32(blocks)) + body;
}

} // namespace

void TestPaletteFile::formatByName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("format"); // -1: none
    // clang-format off
    QTest::newRow("gpl") << "/tmp/a.gpl" << int(PaletteFormat::Gimp);
    // The extension is matched without regard to case.
    QTest::newRow("ASE in capitals") << "/tmp/A.ASE" << int(PaletteFormat::SwatchExchange);
    QTest::newRow("css") << "colours.css" << int(PaletteFormat::Css);
    // Only what follows the last dot counts.
    QTest::newRow("json") << "x.y.json" << int(PaletteFormat::Json);
    QTest::newRow("txt is none") << "a.txt" << -1;
    QTest::newRow("no extension") << "gpl" << -1;
    // clang-format on
}

void TestPaletteFile::formatByName()
{
    QFETCH(QString, path);
    QFETCH(int, format);
    const std::optional<PaletteFormat> found = paletteFormatForPath(path);
    // An empty optional becomes -1, so one int column serves both the found and the unknown paths.
    QCOMPARE(found ? int(*found) : -1, format);
}

void TestPaletteFile::readsBackWhatItWrites_data()
{
    QTest::addColumn<PaletteFormat>("format");
    QTest::addColumn<bool>("historyRead"); // JSON imports its "cells" list alone
    QTest::newRow("gpl") << PaletteFormat::Gimp << true;
    QTest::newRow("ase") << PaletteFormat::SwatchExchange << true;
    QTest::newRow("css") << PaletteFormat::Css << true;
    QTest::newRow("json") << PaletteFormat::Json << false;
}

void TestPaletteFile::readsBackWhatItWrites()
{
    QFETCH(PaletteFormat, format);
    QFETCH(bool, historyRead);
    const PaletteImport read = importPalette(format, exportPalette(format, sampleCells(), kHistory));
    // Checked before the colours, so a refused import prints its details and not just two lists
    // that differ.
    QVERIFY2(read.ok(), qPrintable(read.details.join(u' ')));
    QCOMPARE(read.colors, historyRead ? sampleCells() + kHistory : sampleCells());
}

void TestPaletteFile::writesTheseBytes_data()
{
    QTest::addColumn<PaletteFormat>("format");
    QTest::addColumn<QByteArray>("bytes");
    // clang-format off
    QTest::newRow("gpl") << PaletteFormat::Gimp << QByteArray("GIMP Palette\nName: Tintavo\nColumns: 16\n#\n255   0  51\tcell 1\n  1   2   3\thistory 1\n");
    // 51 / 255 is 0.2, and the history values stay as quotients because the floats are compared
    // bit for bit.
    QTest::newRow("ase") << PaletteFormat::SwatchExchange << swatchFile(2, swatch("cell 1", "RGB ", {1.0f, 0.0f, 0.2f}) + swatch("history 1", "RGB ", {1 / 255.0f, 2 / 255.0f, 3 / 255.0f}));
    QTest::newRow("css") << PaletteFormat::Css << QByteArray(":root {\n  --cell-1: #ff0033;\n  --history-1: #010203;\n}\n");
    QTest::newRow("json") << PaletteFormat::Json << QByteArray("{\n    \"cells\": [\n        \"#ff0033\"\n    ],\n    \"history\": [\n        \"#010203\"\n    ]\n}\n");
    // clang-format on
}

void TestPaletteFile::writesTheseBytes()
{
    QFETCH(PaletteFormat, format);
    QFETCH(QByteArray, bytes);
    // One cell and one history colour are enough to show that each group numbers its names from 1.
    QCOMPARE(exportPalette(format, {QColor(255, 0, 51)}, {QColor(1, 2, 3)}), bytes);
}

void TestPaletteFile::readsOtherProgramsFiles_data()
{
    QTest::addColumn<PaletteFormat>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QColor>>("colors");
    const QList<QColor> two {QColor(255, 0, 0), QColor(128, 128, 128)};
    // A group adds two blocks of its own, a start that holds only a name and an end of length 0.
    // With the two swatches that makes the 4 blocks the header states.
    const QByteArray grouped = be16(0xC001) + be32(quint32(utf16Name(QStringLiteral("Brand")).size()))
        + utf16Name(QStringLiteral("Brand")) + swatch(QStringLiteral("Red"), "RGB ", {1, 0, 0})
        + swatch(QStringLiteral("Mid"), "Gray", {0.5f}) + be16(0xC002) + be32(0);
    // clang-format off
    QTest::newRow("gpl with comments, CRLF and tabs") << PaletteFormat::Gimp << QByteArray("GIMP Palette\r\nName: Web\r\nColumns: 4\r\n# a comment\r\n\r\n255\t0\t0\tRed\r\n128 128 128\r\n") << two;
    // Gray 0.5 is 127.5 of 255 and has to round up to 128.
    QTest::newRow("ase with a group and a gray") << PaletteFormat::SwatchExchange << swatchFile(4, grouped) << two;
    // The property inside the comment, the length in --gap and the plain color property must all
    // be passed over. #F00 expands to ff0000, and 50% rounds to 128.
    QTest::newRow("css with other properties and rgb()") << PaletteFormat::Css << QByteArray("/* --no: #000; */\n:root { --gap: 4px; --red: #F00; --mid: rgb(50%, 128, 128); }\n.a { color: blue; }\n") << two;
    // Alpha stands last in CSS hex. Read alpha first, as QColor reads eight digits, #ff000080
    // would come out as the blue 0, 0, 128.
    QTest::newRow("css with alpha dropped") << PaletteFormat::Css << QByteArray(":root{--a:#ff000080;--b:rgba(128 128 128 / 0.5)}") << two;
    QTest::newRow("json list") << PaletteFormat::Json << QByteArray("[\"#ff0000\", \"#808080\"]") << two;
    // clang-format on
}

void TestPaletteFile::readsOtherProgramsFiles()
{
    QFETCH(PaletteFormat, format);
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QColor>, colors);
    const PaletteImport read = importPalette(format, bytes);
    QVERIFY2(read.ok(), qPrintable(read.details.join(u' ')));
    QCOMPARE(read.colors, colors);
}

void TestPaletteFile::refuses_data()
{
    QTest::addColumn<PaletteFormat>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<PaletteRefusal>("refusal");
    QTest::addColumn<QStringList>("details");
    const QByteArray lab = swatchFile(1, swatch(QStringLiteral("L"), "LAB ", {50, 0, 0}));
    // The whole file is 12 + 34 = 46 bytes. With 5 removed the block still claims 28 bytes of body
    // and only 23 follow.
    QByteArray cut = swatchFile(1, swatch(QStringLiteral("Red"), "RGB ", {1, 0, 0}));
    cut.chop(5);
    using R = PaletteRefusal;
    using L = QStringList;
    // clang-format off
    QTest::newRow("gpl without its first line") << PaletteFormat::Gimp << QByteArray("255 0 0 Red\n") << R::NotGimp << L {};
    // Lines are counted from 1 with the heading included, so the bad line is the third.
    QTest::newRow("gpl channel above 255") << PaletteFormat::Gimp << QByteArray("GIMP Palette\n255 0 0\n256 0 0\n") << R::GimpLineNoColour << L {"3"};
    QTest::newRow("gpl with two numbers") << PaletteFormat::Gimp << QByteArray("GIMP Palette\n10 20\n") << R::GimpLineNoColour << L {"2"};
    QTest::newRow("gpl with no colour") << PaletteFormat::Gimp << QByteArray("GIMP Palette\nName: x\n#\n") << R::NoColour << L {};
    QTest::newRow("ase of another kind") << PaletteFormat::SwatchExchange << QByteArray("PK\3\4 a zip file") << R::NotSwatchExchange << L {};
    QTest::newRow("ase version 2") << PaletteFormat::SwatchExchange << QByteArray("ASEF" + be16(2) + be16(0) + be32(0)) << R::SwatchVersion << L {"2", "0"};
    QTest::newRow("ase cut short") << PaletteFormat::SwatchExchange << cut << R::SwatchDamaged << L {"12"};
    // The detail is where the missing second block would start: 12 + 34 = 46.
    QTest::newRow("ase counting more blocks than it has") << PaletteFormat::SwatchExchange << swatchFile(2, swatch(QStringLiteral("Red"), "RGB ", {1, 0, 0})) << R::SwatchDamaged << L {"46"};
    QTest::newRow("ase in Lab") << PaletteFormat::SwatchExchange << lab << R::SwatchModel << L {"12", "LAB"};
    QTest::newRow("ase with no colour") << PaletteFormat::SwatchExchange << swatchFile(0, {}) << R::NoColour << L {};
    QTest::newRow("css without custom properties") << PaletteFormat::Css << QByteArray("a { color: red; }") << R::CssNoProperties << L {};
    QTest::newRow("css without colours") << PaletteFormat::Css << QByteArray(":root { --gap: 4px; }") << R::NoColour << L {};
    // The text comes from Qt itself, so the row follows the library's wording. The input is 11
    // characters long, and the error lies at its end.
    QTest::newRow("json broken") << PaletteFormat::Json << QByteArray("{\"cells\": [") << R::NotJson << L {QJsonParseError {11, QJsonParseError::UnterminatedArray}.errorString(), "11"};
    QTest::newRow("json of another shape") << PaletteFormat::Json << QByteArray("{\"colors\": []}") << R::JsonShape << L {};
    // Items count from 1; the short form #fff is accepted as the first.
    QTest::newRow("json item no colour") << PaletteFormat::Json << QByteArray("[\"#fff\", 12]") << R::JsonItemNoColour << L {"2"};
    QTest::newRow("too large") << PaletteFormat::Css << QByteArray(kMaxPaletteFileSize + 1, ' ') << R::TooLarge << L {"1048576"};
    // clang-format on
}

void TestPaletteFile::refuses()
{
    QFETCH(PaletteFormat, format);
    QFETCH(QByteArray, bytes);
    QFETCH(PaletteRefusal, refusal);
    QFETCH(QStringList, details);
    const PaletteImport read = importPalette(format, bytes);
    QCOMPARE(read.refusal, refusal);
    QCOMPARE(read.details, details);
    // A refusal is all or nothing: even where good colours came before the bad one, as in the row
    // with 256, none is handed over.
    QVERIFY(read.colors.isEmpty());
}

// A short import replaces the first cells and leaves the others as they were. A long one, here 19
// colours for 16 cells, loses what does not fit.
void TestPaletteFile::importFillsCellsFromTheFirst()
{
    const QList<QColor> white(16, Qt::white);
    const QList<QColor> few {Qt::red, Qt::green};
    QList<QColor> expected = white;
    expected[0] = Qt::red;
    expected[1] = Qt::green;
    QCOMPARE(cellsAfterImport(white, few), expected);
    QCOMPARE(cellsAfterImport(white, sampleCells() + kHistory), sampleCells());
}

// No application object is made. The .moc file has to be included because the Q_OBJECT class is
// declared in this source file and not in a header.
QTEST_APPLESS_MAIN(TestPaletteFile)
#include "tst_palettefile.moc"
