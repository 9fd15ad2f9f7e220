#include "platform/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tintavo::platform {

namespace {

// A section header "[name]" gives the name; any other line gives nullopt.
std::optional<QByteArray> sectionName(const QByteArray &line)
{
    const QByteArray trimmed = line.trimmed();
    if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']')
        return trimmed.mid(1, trimmed.size() - 2).trimmed();
    return std::nullopt;
}

// "key=value": the trimmed key; comment lines and lines without '=' have none.
std::optional<QByteArray> lineKey(const QByteArray &line)
{
    const QByteArray trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.front() == ';' || trimmed.front() == '#')
        return std::nullopt;
    const qsizetype eq = trimmed.indexOf('=');
    if (eq <= 0)
        return std::nullopt;
    return trimmed.left(eq).trimmed();
}

QByteArray lineValue(const QByteArray &line)
{
    return line.mid(line.indexOf('=') + 1).trimmed();
}

// Files larger than this are not settings of ours; they are left alone rather than read into memory.
constexpr qint64 kMaxFileSize = 1 << 20;

} // namespace

SettingsStore::SettingsStore(QString filePath) : m_filePath(std::move(filePath)), m_atStart(load(m_filePath)) { }

QString SettingsStore::defaultFilePath(const QString &application)
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return base + u'/' + application + u'/' + application + QStringLiteral(".conf");
}

SettingsStore::Lines SettingsStore::load(const QString &path)
{
    Lines result;
    const QFileInfo info(path);
    if (!info.exists())
        return result;
    QFile file(path);
    if (!info.isFile() || info.size() > kMaxFileSize || !file.open(QIODevice::ReadOnly)) {
        result.readable = false;
        return result;
    }
    const QByteArray bytes = file.read(kMaxFileSize + 1);
    if (bytes.size() > kMaxFileSize) {
        result.readable = false;
        return result;
    }
    result.lines = bytes.split('\n');
    if (!result.lines.isEmpty() && result.lines.back().isEmpty())
        result.lines.removeLast();
    for (QByteArray &line : result.lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return result;
}

std::optional<qsizetype> SettingsStore::findKey(
    const QList<QByteArray> &lines, const QByteArray &section, const QByteArray &key)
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

std::optional<QString> SettingsStore::read(const char *section, const char *key) const
{
    const auto at = findKey(m_atStart.lines, section, key);
    if (!at)
        return std::nullopt;
    return QString::fromUtf8(lineValue(m_atStart.lines.at(*at)));
}

bool SettingsStore::write(const char *section, const char *key, const QString &value)
{
    Lines now = load(m_filePath);
    if (!now.readable)
        return false;
    const QByteArray sectionBytes(section);
    const QByteArray keyBytes(key);
    // Values are one line of text; a line break would split the value into a second, foreign line.
    QByteArray valueBytes = value.toUtf8();
    valueBytes.replace('\n', ' ').replace('\r', ' ');
    const QByteArray line = keyBytes + '=' + valueBytes;

    if (const auto at = findKey(now.lines, sectionBytes, keyBytes)) {
        if (now.lines.at(*at) == line)
            return true; // already on disk as it stands
        now.lines[*at] = line;
    } else {
        // Append to the end of the first section of that name, or start the section.
        qsizetype insertAt = -1;
        bool inSection = false;
        for (qsizetype i = 0; i < now.lines.size(); ++i) {
            if (const auto name = sectionName(now.lines.at(i))) {
                if (inSection)
                    break;
                inSection = *name == sectionBytes;
                if (inSection)
                    insertAt = i + 1;
                continue;
            }
            if (inSection && !now.lines.at(i).trimmed().isEmpty())
                insertAt = i + 1;
        }
        if (insertAt < 0) {
            if (!now.lines.isEmpty() && !now.lines.back().trimmed().isEmpty())
                now.lines.append(QByteArray());
            now.lines.append('[' + sectionBytes + ']');
            now.lines.append(line);
        } else {
            now.lines.insert(insertAt, line);
        }
    }

    if (!QDir().mkpath(QFileInfo(m_filePath).absolutePath()))
        return false;
    QByteArray bytes;
    for (const QByteArray &l : std::as_const(now.lines))
        bytes += l + '\n';
    return replaceFile(m_filePath, bytes);
}

#ifdef Q_OS_UNIX
bool SettingsStore::replaceFile(const QString &path, const QByteArray &bytes)
{
    // The new text goes to one fixed side file, reaches the disk, and is renamed over the old
    // file in one step. A copy killed half-way leaves at most that side file, which the next
    // write reuses, never a half-written settings file.
    const QByteArray target = QFile::encodeName(path);
    const QByteArray side = target + ".new";
    struct stat st
    { };
    const mode_t mode = ::stat(target.constData(), &st) == 0 ? (st.st_mode & 07777) : 0600;
    const int fd = ::open(side.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    const bool written = done == bytes.size() && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(side.constData(), target.constData()) != 0) {
        ::unlink(side.constData());
        return false;
    }
    return true;
}
#else
bool SettingsStore::replaceFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    // commit() flushes to the disk and renames the finished file over the old one.
    return file.commit();
}
#endif

} // namespace tintavo::platform
