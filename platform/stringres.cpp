#include "platform/stringres.h"

#include <QFile>
#include <QHash>

// The strings are a Qt resource compiled into a static library; nothing would pull it into the
// program unless it is initialised by name, which must happen outside any namespace.
static void initStringResources()
{
    Q_INIT_RESOURCE(colorstrings);
}

namespace tintavo::platform {

namespace {

// The string table: one line per string, its number, a space, its text.
QHash<int, QString> readStringTable()
{
    initStringResources();
    QHash<int, QString> table;
    QFile file(QStringLiteral(":/chart/colorstrings.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return table;
    const QString text = QString::fromUtf8(file.readAll());
    for (QStringView line : QStringView(text).split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype space = line.indexOf(u' ');
        bool ok = false;
        const int id = line.left(space).toInt(&ok);
        if (space > 0 && ok)
            table.insert(id, line.mid(space + 1).trimmed().toString());
    }
    return table;
}

} // namespace

QString LoadString(int id)
{
    static const QHash<int, QString> table = readStringTable();
    return table.value(id);
}

} // namespace tintavo::platform
