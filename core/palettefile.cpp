// SPDX-License-Identifier: MIT
#include "core/palettefile.h"

#include <QDataStream>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace tintavo {

namespace {

// Writes colours as palette bytes and reads them back in four formats, with exportPalette and
// importPalette choosing the writer or reader. The GIMP, swatch and CSS writers share one flat
// list of named entries, cells first and history after, while JSON keeps the two lists apart. Each
// reader gives its result through found or refused, and a refusal carries no colours even when
// some were read before the trouble. cellsAfterImport then lays imported colours over existing
// cells.
struct Entry
{
    QString name;
    QColor color;
};

QList<Entry> namedEntries(const QList<QColor> &cells, const QList<QColor> &history)
{
    QList<Entry> entries;
    // Names count from 1 in each list, so the first colours are "cell 1" and "history 1".
    for (qsizetype i = 0; i < cells.size(); ++i)
        entries.append({QStringLiteral("cell %1").arg(i + 1), cells.at(i)});
    for (qsizetype i = 0; i < history.size(); ++i)
        entries.append({QStringLiteral("history %1").arg(i + 1), history.at(i)});
    return entries;
}

QString hexName(const QColor &color)
{
    // This is a form hexColor reads, so exported CSS and JSON can be imported again. Alpha is not
    // written.
    return color.toRgb().name(QColor::HexRgb);
}

QByteArray gimpPalette(const QList<Entry> &entries)
{
    QByteArray text = "GIMP Palette\nName: Tintavo\nColumns: 16\n#\n";
    for (const Entry &entry : entries) {
        const QColor c = entry.color.toRgb();
        text += QStringLiteral("%1 %2 %3\t%4\n")
                    .arg(c.red(), 3)
                    .arg(c.green(), 3)
                    .arg(c.blue(), 3)
                    .arg(entry.name)
                    .toUtf8();
    }
    return text;
}

// Big-endian throughout; each entry a colour block of a UTF-16 name ending in a zero, the model
// "RGB ", three floats from 0 to 1 and the type (2, normal). No groups: a reader that knows no
// groups reads every entry.
QByteArray swatchExchange(const QList<Entry> &entries)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::BigEndian);
    out.setFloatingPointPrecision(QDataStream::SinglePrecision);
    out.writeRawData("ASEF", 4);
    // Version 1.0, then the number of blocks, which equals the number of entries because no group
    // blocks are written. The casts fix the width of each field in the stream.
    out << quint16(1) << quint16(0) << quint32(entries.size());
    for (const Entry &entry : entries) {
        const QColor c = entry.color.toRgb();
        const qsizetype units = entry.name.size() + 1;
        // The length leaves out the block's own six bytes of type and length, and
        // readSwatchExchange counts the same way. For "cell 1", units is 7 with the ending zero,
        // so the length is 2 + 14 + 4 + 12 + 2 = 34: unit count, name, model, floats and type.
        out << quint16(0x0001) << quint32(2 + 2 * units + 4 + 12 + 2);
        out << quint16(units);
        for (const QChar ch : entry.name)
            out << quint16(ch.unicode());
        out << quint16(0);
        out.writeRawData("RGB ", 4);
        out << float(c.red() / 255.0) << float(c.green() / 255.0) << float(c.blue() / 255.0);
        out << quint16(2);
    }
    return bytes;
}

QByteArray cssProperties(const QList<Entry> &entries)
{
    QByteArray text = ":root {\n";
    // A custom property's name cannot hold a blank, so "cell 1" is written as "--cell-1". The
    // replacement works on a copy, as the entry is const.
    for (const Entry &entry : entries)
        text += "  --" + QString(entry.name).replace(QLatin1Char(' '), QLatin1Char('-')).toUtf8() + ": "
            + hexName(entry.color).toUtf8() + ";\n";
    text += "}\n";
    return text;
}

QByteArray jsonPalette(const QList<QColor> &cells, const QList<QColor> &history)
{
    const auto array = [](const QList<QColor> &colors) {
        QJsonArray list;
        for (const QColor &color : colors)
            list.append(hexName(color));
        return list;
    };
    // readJson takes only "cells" from this object, so the history is saved but does not come back
    // with an import.
    const QJsonObject object {{QStringLiteral("cells"), array(cells)}, {QStringLiteral("history"), array(history)}};
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

PaletteImport refused(PaletteRefusal refusal, QStringList details = {})
{
    return {{}, refusal, std::move(details)};
}

PaletteImport found(QList<QColor> colors)
{
    // A file read without trouble but holding no colour becomes a refusal here, so
    // PaletteRefusal::None comes with at least one colour.
    if (colors.isEmpty())
        return refused(PaletteRefusal::NoColour);
    return {std::move(colors), PaletteRefusal::None, {}};
}

// "#rgb", "#rgba", "#rrggbb" or "#rrggbbaa", alpha dropped.
std::optional<QColor> hexColor(QString text)
{
    text = text.trimmed();
    static const QRegularExpression pattern(QStringLiteral("^#([0-9a-fA-F]{3,4}|[0-9a-fA-F]{6}|[0-9a-fA-F]{8})$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    QString digits = text.mid(1);
    // Short forms double each digit: "#1af8" widens to "11aaff88", of which the first six digits,
    // 11aaff, are kept.
    if (digits.size() <= 4) {
        QString wide;
        for (const QChar c : digits)
            wide += QString(2, c);
        digits = wide;
    }
    return QColor(QLatin1Char('#') + digits.left(6));
}

// Halves go up, so that 50% reads as 128 as a browser reads it.
int roundedChannel(double value)
{
    // The clamp comes before the rounding, so the result stays within 0 to 255: 300 becomes 255,
    // then 255.5, and floor gives 255.
    return int(std::floor(qBound(0.0, value, 255.0) + 0.5));
}

PaletteImport readGimp(const QByteArray &bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    if (lines.isEmpty() || lines.first().trimmed() != "GIMP Palette")
        return refused(PaletteRefusal::NotGimp);
    QList<QColor> colors;
    // Three numbers, then the end of the line or white space before a name. The pattern lets 999
    // through; the test against 255 below turns it away.
    static const QRegularExpression entry(QStringLiteral("^\\s*(\\d{1,3})\\s+(\\d{1,3})\\s+(\\d{1,3})(\\s.*)?$"));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines.at(i));
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1String("Name:")) || line.startsWith(QLatin1String("Columns:")))
            continue;
        const QRegularExpressionMatch match = entry.match(line);
        const auto channel = [&](int n) { return match.captured(n).toInt(); };
        if (!match.hasMatch() || channel(1) > 255 || channel(2) > 255 || channel(3) > 255)
            return refused(PaletteRefusal::GimpLineNoColour, {QString::number(i + 1)});
        colors.append(QColor(channel(1), channel(2), channel(3)));
    }
    return found(colors);
}

PaletteImport readSwatchExchange(const QByteArray &bytes)
{
    // The detail is the byte offset where the block in question starts.
    const auto damaged = [](qsizetype at) { return refused(PaletteRefusal::SwatchDamaged, {QString::number(at)}); };
    // Twelve bytes are the full header: four of signature, two each for the major and minor
    // version, and four for the block count. Past this test the header reads below cannot run
    // short.
    if (bytes.size() < 12 || !bytes.startsWith("ASEF"))
        return refused(PaletteRefusal::NotSwatchExchange);
    QDataStream in(bytes);
    in.setByteOrder(QDataStream::BigEndian);
    in.setFloatingPointPrecision(QDataStream::SinglePrecision);
    in.skipRawData(4);
    quint16 major = 0;
    quint16 minor = 0;
    quint32 blocks = 0;
    in >> major >> minor >> blocks;
    if (major != 1)
        return refused(PaletteRefusal::SwatchVersion, {QString::number(major), QString::number(minor)});
    QList<QColor> colors;
    for (quint32 b = 0; b < blocks; ++b) {
        const qsizetype start = in.device()->pos();
        quint16 type = 0;
        quint32 length = 0;
        in >> type >> length;
        // The status must be tested first: once the six bytes of type and length have been read,
        // the subtraction cannot go below zero and wrap in the unsigned cast. A block count too
        // high for the file also ends here, because reading the next head fails.
        if (in.status() != QDataStream::Ok || length > quint32(bytes.size() - start - 6))
            return damaged(start);
        const qsizetype end = start + 6 + qsizetype(length);
        if (type == 0x0001) {
            quint16 units = 0;
            in >> units;
            in.skipRawData(2 * units);
            char model[4] = {};
            in.readRawData(model, 4);
            // Takes exactly four bytes, so the blank that pads "RGB " is part of the comparison.
            // It is trimmed only for the refusal's detail.
            const QByteArray name(model, 4);
            if (name == "RGB ") {
                float r = 0;
                float g = 0;
                float bl = 0;
                in >> r >> g >> bl;
                // Must come before roundedChannel, since NaN has no place in a clamp to a range
                // and must not reach the conversion to int.
                if (!std::isfinite(r) || !std::isfinite(g) || !std::isfinite(bl))
                    return damaged(start);
                const auto channel = [](float v) { return roundedChannel(double(v) * 255.0); };
                colors.append(QColor(channel(r), channel(g), channel(bl)));
            } else if (name == "Gray") {
                float k = 0;
                in >> k;
                if (!std::isfinite(k))
                    return damaged(start);
                const int v = roundedChannel(double(k) * 255.0);
                colors.append(QColor(v, v, v));
            } else {
                // Colours in other models are not converted; one of them refuses the file, with
                // the block's offset and the model as details.
                return refused(
                    PaletteRefusal::SwatchModel, {QString::number(start), QString::fromLatin1(name).trimmed()});
            }
            // A length too small for the content lets the reads above run into the next block. The
            // position shows that, while the status shows reads past the end of the data.
            if (in.status() != QDataStream::Ok || in.device()->pos() > end)
                return damaged(start);
        } else if (type != 0xC001 && type != 0xC002) {
            return damaged(start);
        }
        // Groups' names and anything a block holds beyond what is read are passed over.
        in.device()->seek(end);
    }
    return found(colors);
}

std::optional<QColor> functionalRgb(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^rgba?\\(\\s*([\\d.]+)(%?)\\s*[, ]\\s*([\\d.]+)(%?)\\s*[, "
                                                           "]\\s*([\\d.]+)(%?)\\s*([,/]\\s*[\\d.]+%?\\s*)?\\)$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    int channels[3] = {};
    // Captures 1, 3 and 5 are the numbers, 2, 4 and 6 their percent signs. "50%" gives 50 * 255 /
    // 100 = 127.5, which rounds to 128.
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        double v = match.captured(1 + 2 * i).toDouble(&ok);
        if (!ok)
            return std::nullopt;
        if (!match.captured(2 + 2 * i).isEmpty())
            v = v * 255.0 / 100.0;
        channels[i] = roundedChannel(v);
    }
    return QColor(channels[0], channels[1], channels[2]);
}

PaletteImport readCss(const QByteArray &bytes)
{
    QString text = QString::fromUtf8(bytes);
    static const QRegularExpression comments(
        QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption);
    text.remove(comments);
    // The value runs up to ';' or '}', so the last property of a block needs no semicolon.
    static const QRegularExpression property(QStringLiteral("--[\\w-]+\\s*:\\s*([^;}]*)"));
    QList<QColor> colors;
    // Tells a file without custom properties from one whose properties are no colours; the latter
    // is refused by found with NoColour.
    bool anyProperty = false;
    for (const QRegularExpressionMatch &match : property.globalMatch(text)) {
        anyProperty = true;
        const QString value = match.captured(1).trimmed();
        // Custom properties that are no colour (a length, a font) are passed over.
        if (std::optional<QColor> color = hexColor(value))
            colors.append(*color);
        else if (std::optional<QColor> rgb = functionalRgb(value))
            colors.append(*rgb);
    }
    if (!anyProperty)
        return refused(PaletteRefusal::CssNoProperties);
    return found(colors);
}

PaletteImport readJson(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return refused(PaletteRefusal::NotJson, {error.errorString(), QString::number(error.offset)});
    QJsonArray list;
    // Accepts a bare array of colours or an object with a "cells" array, the shape jsonPalette
    // writes.
    if (document.isArray())
        list = document.array();
    else if (document.isObject() && document.object().value(QStringLiteral("cells")).isArray())
        list = document.object().value(QStringLiteral("cells")).toArray();
    else
        return refused(PaletteRefusal::JsonShape);
    QList<QColor> colors;
    for (qsizetype i = 0; i < list.size(); ++i) {
        // An item that is not a string turns into an empty one, which hexColor rejects. Unlike in
        // readCss, one bad item refuses the file, and its place is given counting from 1.
        const std::optional<QColor> color = hexColor(list.at(i).toString());
        if (!color)
            return refused(PaletteRefusal::JsonItemNoColour, {QString::number(i + 1)});
        colors.append(*color);
    }
    return found(colors);
}

} // namespace

std::optional<PaletteFormat> paletteFormatForPath(const QString &path)
{
    // Only the part after the last point counts, in either case: "Set.GPL" is a GIMP palette and
    // "a.css.json" is JSON.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("gpl"))
        return PaletteFormat::Gimp;
    if (suffix == QLatin1String("ase"))
        return PaletteFormat::SwatchExchange;
    if (suffix == QLatin1String("css"))
        return PaletteFormat::Css;
    if (suffix == QLatin1String("json"))
        return PaletteFormat::Json;
    return std::nullopt;
}

QByteArray exportPalette(PaletteFormat format, const QList<QColor> &cells, const QList<QColor> &history)
{
    switch (format) {
    case PaletteFormat::Gimp:
        return gimpPalette(namedEntries(cells, history));
    case PaletteFormat::SwatchExchange:
        return swatchExchange(namedEntries(cells, history));
    case PaletteFormat::Css:
        return cssProperties(namedEntries(cells, history));
    case PaletteFormat::Json:
        return jsonPalette(cells, history);
    }
    return {};
}

PaletteImport importPalette(PaletteFormat format, const QByteArray &bytes)
{
    // Tested before any parsing, so the readers never work on more than the limit. A file of
    // exactly that size is still read.
    if (bytes.size() > kMaxPaletteFileSize)
        return refused(PaletteRefusal::TooLarge, {QString::number(kMaxPaletteFileSize)});
    switch (format) {
    case PaletteFormat::Gimp:
        return readGimp(bytes);
    case PaletteFormat::SwatchExchange:
        return readSwatchExchange(bytes);
    case PaletteFormat::Css:
        return readCss(bytes);
    case PaletteFormat::Json:
        return readJson(bytes);
    }
    return refused(PaletteRefusal::NoColour);
}

QList<QColor> cellsAfterImport(const QList<QColor> &cells, const QList<QColor> &imported)
{
    QList<QColor> result = cells;
    // The shorter list sets the end, so the number of cells never changes. With 5 cells and 2
    // imported colours, cells 3 to 5 keep theirs; with 3 cells and 5 colours, the last two colours
    // are left out.
    for (qsizetype i = 0; i < result.size() && i < imported.size(); ++i)
        result[i] = imported.at(i);
    return result;
}

} // namespace tintavo
