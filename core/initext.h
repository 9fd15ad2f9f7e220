// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

namespace tintavo::ini {

// The text of an INI file as lines, and the edits a settings writer makes to it: finding a key in
// a section, replacing or adding its line. Lines this code does not understand (comments, text
// without '=', keys of other programs) are never changed, so an edit keeps them byte for byte.
// No file is read or written here.

// The lines of a file's bytes: a UTF-8 byte-order mark at the start is read as nothing (editors on
// some desktops write one; the first section header still counts), "\r\n" ends a line as "\n"
// does, and the last line break does not start an empty line.
QList<QByteArray> splitLines(QByteArray bytes);
// The bytes of a file of these lines, each ended by "\n" (no byte-order mark).
QByteArray joinLines(const QList<QByteArray> &lines);

// A section header "[name]" gives the name; any other line gives nullopt.
std::optional<QByteArray> sectionName(const QByteArray &line);
// "key=value": the trimmed key; comment lines (';' or '#') and lines without a key have none.
std::optional<QByteArray> lineKey(const QByteArray &line);
// The trimmed text after the first '='.
QByteArray lineValue(const QByteArray &line);

// The index of the key's line in the section; the first of duplicate keys counts, in any of the
// sections of that name.
std::optional<qsizetype> findKey(const QList<QByteArray> &lines, const QByteArray &section, const QByteArray &key);
// Makes `line` the key's line: replaced in place, else added after the last non-empty line of the
// first section of that name, else in a new section at the end. False when the line was there.
bool setLine(QList<QByteArray> &lines, const QByteArray &section, const QByteArray &key, const QByteArray &line);

} // namespace tintavo::ini
