// SPDX-License-Identifier: MIT
#include "core/initext.h"

#include <cstring>

namespace tintavo::ini {

namespace {

// Handles an INI file as a list of raw lines: splitLines cuts the bytes up, findKey and setLine
// work on the list, and joinLines makes bytes of it again. sectionName and lineKey sort out one
// line at a time from a trimmed copy, so the stored lines keep their own spacing. setLine asks
// findKey first and looks for a place to insert only when the key is missing.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

} // namespace

QList<QByteArray> splitLines(QByteArray bytes)
{
    if (bytes.startsWith(kByteOrderMark))
        bytes.remove(0, qsizetype(std::strlen(kByteOrderMark)));
    QList<QByteArray> lines = bytes.split('\n');
    // An empty file splits into one empty piece, so it becomes an empty list here. Only one piece
    // is dropped; further blank lines at the end stay.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

QByteArray joinLines(const QList<QByteArray> &lines)
{
    QByteArray bytes;
    for (const QByteArray &line : lines)
        bytes += line + '\n';
    return bytes;
}

std::optional<QByteArray> sectionName(const QByteArray &line)
{
    const QByteArray trimmed = line.trimmed();
    if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']')
        return trimmed.mid(1, trimmed.size() - 2).trimmed();
    return std::nullopt;
}

std::optional<QByteArray> lineKey(const QByteArray &line)
{
    const QByteArray trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.front() == ';' || trimmed.front() == '#')
        return std::nullopt;
    const qsizetype eq = trimmed.indexOf('=');
    // Covers both -1 (no '=') and 0 (nothing before it), so "=x" has no key.
    if (eq <= 0)
        return std::nullopt;
    return trimmed.left(eq).trimmed();
}

QByteArray lineValue(const QByteArray &line)
{
    // Without '=' the index is -1, so mid(0) gives the whole trimmed line.
    return line.mid(line.indexOf('=') + 1).trimmed();
}

std::optional<qsizetype> findKey(const QList<QByteArray> &lines, const QByteArray &section, const QByteArray &key)
{
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (const auto name = sectionName(lines.at(i))) {
            inSection = *name == section;
            continue;
        }
        // The first of duplicate keys counts, for reading and for replacing alike.
        if (inSection && lineKey(lines.at(i)) == key)
            return i;
    }
    return std::nullopt;
}

bool setLine(QList<QByteArray> &lines, const QByteArray &section, const QByteArray &key, const QByteArray &line)
{
    if (const auto at = findKey(lines, section, key)) {
        if (lines.at(*at) == line)
            return false;
        lines[*at] = line;
        return true;
    }
    // Append to the end of the first section of that name, or start the section.
    qsizetype insertAt = -1;
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (const auto name = sectionName(lines.at(i))) {
            if (inSection)
                break;
            inSection = *name == section;
            // A section with no lines of its own takes the new line right below its header.
            if (inSection)
                insertAt = i + 1;
            continue;
        }
        // Blank lines do not move the place: in "[a]", "x=1", "", "[b]" the line goes in at index
        // 2, above the blank one.
        if (inSection && !lines.at(i).trimmed().isEmpty())
            insertAt = i + 1;
    }
    if (insertAt < 0) {
        if (!lines.isEmpty() && !lines.back().trimmed().isEmpty())
            lines.append(QByteArray());
        lines.append('[' + section + ']');
        lines.append(line);
    } else {
        lines.insert(insertAt, line);
    }
    return true;
}

} // namespace tintavo::ini
