#include "platform/settingsstore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tintavo::platform {

namespace {

Q_LOGGING_CATEGORY(lcSettings, "tintavo.settings")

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

// Editors on some desktops start a UTF-8 file with a byte-order mark; it is read as nothing, so
// the first section header still counts, and it is not written back.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// A writer's side file is "<settings file>.new-<pid>-<random>", made with O_EXCL, so that no two
// writers ever share one.
constexpr char kSideFileInfix[] = ".new-";

// How long a write waits for another copy's write to finish. A copy stopped (Ctrl+Z) while it
// holds the lock must not hang this one for good.
constexpr int kLockWaitMs = 3000;

// Symbolic links followed before a path counts as a loop, as many as the kernel follows.
constexpr int kMaxLinks = 40;

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) { }
    ~FileDescriptor() { reset(); }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    // Closes the descriptor; false when the close reports an error (a write that did not make it).
    bool reset(int fd = -1)
    {
        const bool closed = m_fd < 0 || ::close(m_fd) == 0;
        m_fd = fd;
        return closed;
    }

private:
    int m_fd;
};

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

QByteArray lockPathOf(const QByteArray &path)
{
    return path + ".lock";
}

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The file a path finally names, its symbolic links followed as open() follows them; it may not
// exist yet (the target of a dangling link). nullopt, with errno set, for a loop of links.
std::optional<QByteArray> followLinks(QByteArray path)
{
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat st
        { };
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t n = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (n < 0)
            return std::nullopt;
        if (n == target.size()) {
            errno = ENAMETOOLONG;
            return std::nullopt;
        }
        target.truncate(n);
        // A relative target counts from the link's own folder.
        path = target.startsWith('/') ? target : folderOf(path) + '/' + target;
    }
    errno = ELOOP;
    return std::nullopt;
}

// Without this the rename may sit in the folder's cache, and a power cut right after a write
// brings back the old file (or, for a first write, none). Some file systems cannot flush a folder;
// the rename is done all the same.
void flushFolder(const QByteArray &folder)
{
    const FileDescriptor fd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.isOpen())
        ::fsync(fd.get());
}

// An advisory lock on the lock file beside the settings file, held over one read, change and
// rename, so that copies writing at the same time take turns and each changes the file the other
// left. The kernel lets go of it when the holder dies, however it dies.
class WriteLock
{
public:
    enum class Wait { Bounded, No };

    WriteLock(const QByteArray &lockPath, Wait wait)
    {
        m_fd.reset(::open(lockPath.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!m_fd.isOpen()) {
            // A lock file that is there already locks as well opened for reading only.
            m_error = errno;
            if (m_error == EACCES || m_error == EROFS)
                m_fd.reset(::open(lockPath.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
            if (!m_fd.isOpen())
                return;
            m_error = 0;
        }
        QElapsedTimer waited;
        waited.start();
        int pauseMs = 1;
        while (::flock(m_fd.get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR)
                continue;
            if (errno != EWOULDBLOCK || wait == Wait::No || waited.elapsed() >= kLockWaitMs) {
                m_error = errno;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
            pauseMs = std::min(pauseMs * 2, 8);
        }
        m_held = true;
    }
    WriteLock(const WriteLock &) = delete;
    WriteLock &operator=(const WriteLock &) = delete;

    bool held() const { return m_held; }
    int error() const { return m_error; }
    // A file system without locks (some network mounts): writing unlocked beats saving nothing.
    bool unsupported() const { return m_error == ENOLCK || m_error == EOPNOTSUPP; }

private:
    FileDescriptor m_fd; // closing it lets go of the lock
    bool m_held = false;
    int m_error = 0;
};

// The home folder from the user database, for a start without HOME (a service, "env -i"). A home
// there that does not exist (nobody's "/nonexistent") or is the root of the file system counts as
// none: the settings would otherwise land in a folder that is not the user's.
QString homeFromUserDatabase()
{
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? size_t(suggested) : size_t(16384));
    passwd entry {};
    passwd *found = nullptr;
    int error = 0;
    while ((error = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE
        && buffer.size() < (size_t(1) << 20))
        buffer.resize(buffer.size() * 2);
    if (error != 0 || !found || !found->pw_dir)
        return {};
    QString home = QDir::cleanPath(QFile::decodeName(found->pw_dir));
    if (!QDir::isAbsolutePath(home) || home == u"/" || !QFileInfo(home).isDir())
        return {};
    return home;
}

// XDG_CONFIG_HOME, else ~/.config; a relative XDG_CONFIG_HOME or HOME is ignored, as the XDG rules
// say. Empty when there is no home folder at all.
QString configFolder()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (QDir::isAbsolutePath(xdg))
        return QDir::cleanPath(xdg);
    QString home = qEnvironmentVariable("HOME");
    if (!QDir::isAbsolutePath(home))
        home = homeFromUserDatabase();
    return home.isEmpty() ? QString() : QDir(home).filePath(QStringLiteral(".config"));
}

} // namespace

SettingsStore::SettingsStore(QString filePath) : m_filePath(std::move(filePath))
{
    if (m_filePath.isEmpty())
        return;
    m_atStart = load(QFile::encodeName(m_filePath));
    if (!m_atStart.readable())
        sayRefused(m_atStart);
    sweepDeadWritersSideFiles();
}

QString SettingsStore::defaultFilePath(const QString &application)
{
    const QString folder = configFolder();
    if (folder.isEmpty()) {
        qCWarning(lcSettings,
            "no home folder (HOME is unset and the user database names none): settings start "
            "from their defaults and are not saved");
        return {};
    }
    return QDir(folder).filePath(application + u'/' + application + QStringLiteral(".conf"));
}

SettingsStore::Lines SettingsStore::load(const QByteArray &path)
{
    Lines result;
    // Not blocking, so that a pipe standing where the file should be cannot hang the start.
    const FileDescriptor fd(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st
    { };
    if (!fd.isOpen() || ::fstat(fd.get(), &st) != 0) {
        // A missing file, or a link to one, is a first run.
        if (errno != ENOENT) {
            result.state = FileState::Unreadable;
            result.error = errno;
        }
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.state = FileState::NotAFile;
        return result;
    }
    if (st.st_size > kMaxFileSize) {
        result.state = FileState::TooLarge;
        return result;
    }
    // Read to the end even when the file grew after fstat(), but never more than the limit.
    QByteArray bytes(qsizetype(st.st_size) + 1, Qt::Uninitialized);
    qsizetype got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (got > kMaxFileSize) {
                result.state = FileState::TooLarge;
                return result;
            }
            bytes.resize(std::min<qsizetype>(bytes.size() * 2, kMaxFileSize + 1));
        }
        const ssize_t n = ::read(fd.get(), bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.state = FileState::Unreadable;
            result.error = errno;
            return result;
        }
        if (n == 0)
            break;
        got += n;
    }
    bytes.truncate(got);
    if (bytes.startsWith(kByteOrderMark))
        bytes.remove(0, qsizetype(std::strlen(kByteOrderMark)));

    result.state = FileState::Read;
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

bool SettingsStore::setLine(
    QList<QByteArray> &lines, const QByteArray &section, const QByteArray &key, const QByteArray &line)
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
            if (inSection)
                insertAt = i + 1;
            continue;
        }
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

std::optional<QString> SettingsStore::read(const char *section, const char *key) const
{
    const auto at = findKey(m_atStart.lines, section, key);
    if (!at)
        return std::nullopt;
    return QString::fromUtf8(lineValue(m_atStart.lines.at(*at)));
}

bool SettingsStore::write(const char *section, const char *key, const QString &value)
{
    if (m_filePath.isEmpty())
        return false;
    const QByteArray sectionBytes(section);
    const QByteArray keyBytes(key);
    // Values are one line of text; a line break would split the value into a second, foreign line.
    QByteArray valueBytes = value.toUtf8();
    valueBytes.replace('\n', ' ').replace('\r', ' ');
    const QByteArray line = keyBytes + '=' + valueBytes;

    // Most writes at start-up store what is already there; those cost no lock and no flush.
    const QByteArray path = QFile::encodeName(m_filePath);
    Lines now = load(path);
    if (!now.readable()) {
        sayRefused(now);
        return false;
    }
    if (const auto at = findKey(now.lines, sectionBytes, keyBytes); at && now.lines.at(*at) == line)
        return true;

    const std::optional<QByteArray> target = followLinks(path);
    if (!target) {
        sayOnce(WriteFailed, QStringLiteral("cannot save settings to %1: %2").arg(m_filePath, errorText(errno)));
        return false;
    }

    for (const QByteArray &folder : {folderOf(path), folderOf(*target)}) {
        if (!QDir().mkpath(QFile::decodeName(folder))) {
            sayOnce(WriteFailed,
                QStringLiteral("cannot save settings to %1: cannot make the folder %2")
                    .arg(m_filePath, QFile::decodeName(folder)));
            return false;
        }
    }
    const WriteLock lock(lockPathOf(path), WriteLock::Wait::Bounded);
    if (!lock.held() && !lock.unsupported()) {
        if (lock.error() == EWOULDBLOCK) {
            sayOnce(LockBusy,
                QStringLiteral("%1 stayed locked by another program for %2 s; a setting was not saved")
                    .arg(QFile::decodeName(lockPathOf(path)))
                    .arg(kLockWaitMs / 1000));
        } else {
            sayOnce(
                WriteFailed, QStringLiteral("cannot save settings to %1: %2").arg(m_filePath, errorText(lock.error())));
        }
        return false;
    }
    // Another copy may have written since the look above: the change goes onto the file as it is now.
    now = load(*target);
    if (!now.readable()) {
        sayRefused(now);
        return false;
    }
    if (!setLine(now.lines, sectionBytes, keyBytes, line))
        return true;
    QByteArray bytes;
    for (const QByteArray &l : std::as_const(now.lines))
        bytes += l + '\n';
    if (bytes.size() > kMaxFileSize) {
        sayOnce(WouldGrowTooLarge,
            QStringLiteral("%1 would grow past %2 bytes, more than settings are read from; values that would "
                           "make it larger are not saved")
                .arg(m_filePath)
                .arg(kMaxFileSize));
        return false;
    }
    return replaceFile(*target, bytes);
}

void SettingsStore::sweepDeadWritersSideFiles()
{
    // A side file exists only while its writer holds the lock. So a side file seen while holding
    // the lock was left by a writer that died before its rename: it goes. When the lock is taken
    // the sweep waits for a later start rather than hold this one up.
    const std::optional<QByteArray> target = followLinks(QFile::encodeName(m_filePath));
    if (!target)
        return;
    const QByteArray folder = folderOf(*target);
    const QByteArray prefix = nameOf(*target) + kSideFileInfix;
    const auto sideFiles = [&] {
        QList<QByteArray> names;
        if (DIR *dir = ::opendir(folder.constData())) {
            while (const dirent *entry = ::readdir(dir)) {
                if (QByteArrayView(entry->d_name).startsWith(prefix))
                    names.append(QByteArray(entry->d_name));
            }
            ::closedir(dir);
        }
        return names;
    };
    if (sideFiles().isEmpty())
        return;
    const WriteLock lock(lockPathOf(QFile::encodeName(m_filePath)), WriteLock::Wait::No);
    if (!lock.held())
        return;
    for (const QByteArray &name : sideFiles()) {
        const QByteArray sidePath = folder + '/' + name;
        struct stat st
        { };
        if (::lstat(sidePath.constData(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(sidePath.constData());
    }
}

bool SettingsStore::replaceFile(const QByteArray &target, const QByteArray &bytes)
{
    // The new text goes to a side file of this writer's own, reaches the disk, and is renamed over
    // the old file in one step. A copy killed half-way leaves at most that side file, which the
    // next start sweeps away, never a half-written settings file.
    // Not QSaveFile: it does not flush the folder after its rename, and a power cut could then bring
    // the old file back.
    struct stat st
    { };
    const mode_t mode = ::stat(target.constData(), &st) == 0 ? (st.st_mode & 07777) : 0600;
    const auto fail = [this](int error) {
        sayOnce(WriteFailed, QStringLiteral("cannot save settings to %1: %2").arg(m_filePath, errorText(error)));
        return false;
    };
    QByteArray side;
    FileDescriptor fd;
    for (int attempt = 0; attempt < 8 && !fd.isOpen(); ++attempt) {
        side = target + kSideFileInfix + QByteArray::number(::getpid()) + '-'
            + QByteArray::number(QRandomGenerator::system()->generate(), 16);
        fd.reset(::open(side.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd.isOpen() && errno != EEXIST)
            break;
    }
    if (!fd.isOpen())
        return fail(errno);
    int error = 0;
    for (qsizetype done = 0; done < bytes.size() && error == 0;) {
        const ssize_t n = ::write(fd.get(), bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (n == 0)
            error = ENOSPC;
        else if (errno != EINTR)
            error = errno;
    }
    if (error == 0 && (::fchmod(fd.get(), mode) != 0 || ::fsync(fd.get()) != 0))
        error = errno;
    if (!fd.reset() && error == 0)
        error = errno;
    if (error == 0 && ::rename(side.constData(), target.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(side.constData());
        return fail(error);
    }
    flushFolder(folderOf(target));
    return true;
}

void SettingsStore::sayRefused(const Lines &file)
{
    QString why;
    switch (file.state) {
    case FileState::NotAFile:
        why = QStringLiteral("is not a regular file");
        break;
    case FileState::TooLarge:
        why = QStringLiteral("is larger than %1 bytes, too large to be settings").arg(kMaxFileSize);
        break;
    case FileState::Unreadable:
        why = QStringLiteral("cannot be read (%1)").arg(errorText(file.error));
        break;
    case FileState::Missing:
    case FileState::Read:
        return;
    }
    sayOnce(FileRefused,
        QStringLiteral("%1 %2: settings start from their defaults and are not saved").arg(m_filePath, why));
}

void SettingsStore::sayOnce(Trouble trouble, const QString &text)
{
    if (m_said & trouble)
        return;
    m_said |= trouble;
    qCWarning(lcSettings, "%s", qUtf8Printable(text));
}

} // namespace tintavo::platform
