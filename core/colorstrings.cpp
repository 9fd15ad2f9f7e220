// SPDX-License-Identifier: MIT
#include "core/colorstrings.h"

#include <QFile>
#include <QHash>

// The strings are a Qt resource compiled into a static library; nothing would pull it into the
// program unless it is initialised by name, which must happen outside any namespace.
static void initColorStrings()
{
    Q_INIT_RESOURCE(colorstrings);
}

namespace tintavo {

namespace {

// One line per string: its number from 1, a space, its text. The numbers stay in the file so
// that the reference table's script reads the same file.
QHash<int, QString> readColorStrings()
{
    initColorStrings();
    QHash<int, QString> strings;
    QFile file(QStringLiteral(":/core/colorstrings.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return strings;
    const QString text = QString::fromUtf8(file.readAll());
    for (QStringView line : QStringView(text).split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype space = line.indexOf(u' ');
        bool ok = false;
        const int number = line.left(space).toInt(&ok);
        if (space > 0 && ok)
            strings.insert(number - 1, line.mid(space + 1).trimmed().toString());
    }
    return strings;
}

} // namespace

QString namedColorString(int index)
{
    static const QHash<int, QString> strings = readColorStrings();
    return strings.value(index);
}

} // namespace tintavo
