// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tintavo {

// Palette files: the sixteen custom cells and the history written as a GIMP palette (.gpl), an
// Adobe swatch exchange file (.ase), CSS custom properties (.css) or JSON (.json), and any of
// those read back into the cells. Bytes in, bytes out: no file is opened here.
enum class PaletteFormat { Gimp, SwatchExchange, Css, Json };

// The format a file name asks for, by its extension in any case; nullopt for any other.
std::optional<PaletteFormat> paletteFormatForPath(const QString &path);

// The cells first, in their order, then the history, newest first. The cells are named
// "cell 1" to "cell 16" and the history "history 1" onwards, in every format.
QByteArray exportPalette(PaletteFormat format, const QList<QColor> &cells, const QList<QColor> &history);

// Why a file is refused. Each reason is put in words where it is shown, in the interface's
// language; `details` fills its blanks in order.
enum class PaletteRefusal {
    None,
    NoColour, // the file holds no colour
    TooLarge, // larger than the size (detail) a palette can be
    NotGimp, // the first line is not "GIMP Palette"
    GimpLineNoColour, // the line (detail) is not three numbers from 0 to 255
    NotSwatchExchange, // it does not start with "ASEF"
    SwatchVersion, // the major and minor version (details) are not 1
    SwatchDamaged, // at the byte (detail)
    SwatchModel, // the swatch at the byte (detail) is in the model (detail), neither RGB nor Gray
    CssNoProperties, // no custom property at all
    NotJson, // the parser's reason and the byte (details)
    JsonShape, // neither a list nor an object with a "cells" list
    JsonItemNoColour, // the item (detail, from 1) is no "#rrggbb"
};

// What an import found: the colours in the file's order (cells first in a file of ours), or the
// reason the file is refused.
struct PaletteImport
{
    QList<QColor> colors;
    PaletteRefusal refusal = PaletteRefusal::None;
    QStringList details;
    bool ok() const { return refusal == PaletteRefusal::None; }
};

// Files larger than this are no palettes.
inline constexpr qsizetype kMaxPaletteFileSize = 1 << 20;

// Reads `bytes` as `format`. A file with no colour, a damaged one or one in another form is refused;
// alpha, where a format has it, is dropped.
PaletteImport importPalette(PaletteFormat format, const QByteArray &bytes);

// The sixteen cells after importing `imported` over `cells`: the file's first colours fill the
// cells from the first; cells beyond the file's colours keep theirs.
QList<QColor> cellsAfterImport(const QList<QColor> &cells, const QList<QColor> &imported);

} // namespace tintavo
