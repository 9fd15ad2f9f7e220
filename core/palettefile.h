// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>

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

// What an import found: the colours in the file's order (cells first in a file of ours), or the
// reason the file is refused, in one short line.
struct PaletteImport
{
    QList<QColor> colors;
    QString problem;
    bool ok() const { return problem.isEmpty(); }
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
