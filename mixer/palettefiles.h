// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QList>
#include <QString>

namespace tintavo {

class CustomCells;
struct PaletteImport;

// Palette files on disk, for the mixer's menu and the command line alike. Each gives the reason it
// failed in one line, empty when done.

// Writes the cells and the history to `path` in the format its name's ending gives; a failed
// write leaves any file that was there whole.
QString writePaletteFile(const QString &path, const QList<QColor> &cells, const QList<QColor> &history);
// The reason a read file is refused in one short line, in the interface's language.
QString paletteRefusalText(const PaletteImport &read);
// Reads the colours of `path` into `cells` (stored), from the first; a file refused changes nothing.
QString readPaletteFileInto(const QString &path, CustomCells &cells);

} // namespace tintavo
