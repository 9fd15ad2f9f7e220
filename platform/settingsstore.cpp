#include "platform/settingsstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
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

// A writer's side file is "<settings file>.new-<pid>-<random hex>", made with O_EXCL, so that no
// two writers ever share one; a journal of values set aside at the end is "<settings file>.due-"
// and the same. Only names of exactly that form are ever deleted.
constexpr char kSideFileInfix[] = ".new-";
constexpr char kJournalInfix[] = ".due-";
// The last line of a journal: one without it is still being written, or its writer died.
constexpr char kJournalEnd[] = "; end";
// In a journal, the line before a value: when it was set, in nanoseconds of the wall clock. A
// journal of an earlier version has none; its values count as set when the file was written.
constexpr char kValueTime[] = "; at ";
// The lock file holds, under this line, "<ns>\t<section>\t<line>" for each value its writers put
// in the settings file: when it was set, so that a value that waited for the lock can tell
// whether the file's own is older or newer. Nothing else reads or writes the lock file's text.
constexpr char kTimesHeader[] = "; when each value in the settings file was set, for the copies writing it";
// More than a lock file of ours holds; anything past it is not read.
constexpr qsizetype kMaxTimesSize = 1 << 16;

// The pause before the first retry of values due, doubled at each retry that finds the lock still
// held, up to the last.
constexpr std::chrono::milliseconds kFirstRetry {50};
constexpr std::chrono::milliseconds kLongestRetry {1000};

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

// The writer's process id when `name` is "<base><infix><pid>-<hex>" as this store makes such names;
// nothing for any other name, a user's "Tintavo.conf.new-notes" among them.
std::optional<pid_t> ownFileWriter(const QByteArray &name, const QByteArray &base, const char *infix)
{
    const QByteArray prefix = base + infix;
    if (!name.startsWith(prefix))
        return std::nullopt;
    const QByteArray rest = name.mid(prefix.size());
    const qsizetype dash = rest.indexOf('-');
    const QByteArray pid = rest.left(dash);
    const QByteArray hex = rest.mid(dash + 1);
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const auto isHex = [&](char c) { return isDigit(c) || (c >= 'a' && c <= 'f'); };
    if (dash < 1 || dash > 10 || pid.front() == '0' || !std::all_of(pid.begin(), pid.end(), isDigit) || hex.isEmpty()
        || hex.size() > 8 || !std::all_of(hex.begin(), hex.end(), isHex))
        return std::nullopt;
    return pid_t(pid.toLongLong());
}

// Names in `folder` that ownFileWriter() accepts, with their writers.
QList<std::pair<QByteArray, pid_t>> ownFiles(const QByteArray &folder, const QByteArray &base, const char *infix)
{
    QList<std::pair<QByteArray, pid_t>> found;
    if (DIR *dir = ::opendir(folder.constData())) {
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (const auto writer = ownFileWriter(name, base, infix))
                found.append({folder + '/' + name, *writer});
        }
        ::closedir(dir);
    }
    return found;
}

bool isRegularFile(const QByteArray &path, struct stat *st = nullptr)
{
    struct stat own
    { };
    struct stat *into = st ? st : &own;
    return ::lstat(path.constData(), into) == 0 && S_ISREG(into->st_mode);
}

bool processGone(pid_t pid)
{
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

qint64 wallClockNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

QByteArray randomSuffix()
{
    return QByteArray::number(::getpid()) + '-' + QByteArray::number(QRandomGenerator::system()->generate(), 16);
}

// Writes all of `bytes` to a new file made with O_EXCL under `prefix` and a random suffix of ours,
// flushed to the disk with the given mode; its name, or nothing with errno set (and no file left).
std::optional<QByteArray> writeNewFile(const QByteArray &prefix, const QByteArray &bytes, mode_t mode)
{
    QByteArray path;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        path = prefix + randomSuffix();
        fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return std::nullopt;
    int error = 0;
    for (qsizetype done = 0; done < bytes.size() && error == 0;) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (n == 0)
            error = ENOSPC;
        else if (errno != EINTR)
            error = errno;
    }
    if (error == 0 && (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0))
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        ::unlink(path.constData());
        errno = error;
        return std::nullopt;
    }
    return path;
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
    WriteLock(const QByteArray &lockPath, std::chrono::milliseconds wait)
    {
        m_fd.reset(::open(lockPath.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!m_fd.isOpen()) {
            // A lock file that is there already locks as well opened for reading only.
            m_error = errno;
            if (m_error == EACCES || m_error == EROFS)
                m_fd.reset(::open(lockPath.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
            if (!m_fd.isOpen()) {
                // O_NOFOLLOW answers a link in the lock's place with ELOOP, whose text ("Too many
                // levels of symbolic links") names a loop there is not.
                struct stat st
                { };
                m_isLink = m_error == ELOOP && ::lstat(lockPath.constData(), &st) == 0 && S_ISLNK(st.st_mode);
                return;
            }
            m_error = 0;
        }
        QElapsedTimer waited;
        waited.start();
        int pauseMs = 1;
        while (::flock(m_fd.get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR)
                continue;
            if (errno != EWOULDBLOCK || waited.elapsed() >= wait.count()) {
                m_error = errno;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
            pauseMs = std::min(pauseMs * 2, 4);
        }
        m_held = true;
    }
    WriteLock(const WriteLock &) = delete;
    WriteLock &operator=(const WriteLock &) = delete;

    bool held() const { return m_held; }
    // The locked file, to read and write the values' times in; -1 unless the lock is held.
    int fd() const { return m_held ? m_fd.get() : -1; }
    bool busy() const { return m_error == EWOULDBLOCK; }
    // A file system without locks (some network mounts): writing unlocked beats saving nothing.
    bool unsupported() const { return m_error == ENOLCK || m_error == EOPNOTSUPP; }
    QString why(const QByteArray &lockPath) const
    {
        return m_isLink
            ? QStringLiteral("the lock %1 is a symbolic link, which is not followed").arg(QFile::decodeName(lockPath))
            : errorText(m_error);
    }

private:
    FileDescriptor m_fd; // closing it lets go of the lock
    bool m_held = false;
    bool m_isLink = false;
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
    m_known = load(QFile::encodeName(m_filePath));
    if (!m_known.readable())
        sayRefused(m_known);
    tidyAtStart();
}

SettingsStore::~SettingsStore()
{
    finish(kFinishWait);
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
    const auto at = findKey(m_known.lines, section, key);
    if (!at)
        return std::nullopt;
    return QString::fromUtf8(lineValue(m_known.lines.at(*at)));
}

QList<SettingsStore::Journal> SettingsStore::readJournals(const QByteArray &target)
{
    QList<Journal> journals;
    for (const auto &[path, writer] : ownFiles(folderOf(target), nameOf(target), kJournalInfix)) {
        struct stat st
        { };
        if (!isRegularFile(path, &st))
            continue;
        const Lines file = load(path);
        if (file.state != FileState::Read || file.lines.isEmpty() || file.lines.back() != kJournalEnd)
            continue;
        Journal journal {path, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, {}};
        QByteArray section;
        std::optional<qint64> setAt;
        for (const QByteArray &line : file.lines) {
            if (const auto name = sectionName(line)) {
                section = *name;
            } else if (const auto key = lineKey(line)) {
                journal.lines.append({section, *key, line, setAt.value_or(journal.when), false, std::nullopt});
                setAt.reset();
            } else if (line.startsWith(kValueTime)) {
                bool ok = false;
                const qint64 ns = line.mid(qsizetype(std::strlen(kValueTime))).toLongLong(&ok);
                setAt = ok ? std::optional(ns) : std::nullopt;
            }
        }
        journals.append(journal);
    }
    std::sort(journals.begin(), journals.end(),
        [](const Journal &a, const Journal &b) { return a.when != b.when ? a.when < b.when : a.path < b.path; });
    return journals;
}

void SettingsStore::overlay(Lines &file, const QList<Journal> &journals)
{
    QList<DueLine> all;
    for (const Journal &journal : journals)
        all += journal.lines;
    std::stable_sort(all.begin(), all.end(), [](const DueLine &a, const DueLine &b) { return a.when < b.when; });
    for (const DueLine &due : std::as_const(all))
        setLine(file.lines, due.section, due.key, due.line);
}

QList<SettingsStore::DueLine> SettingsStore::readTimes(int lockFd)
{
    QList<DueLine> times;
    if (lockFd < 0)
        return times;
    QByteArray bytes(kMaxTimesSize, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::pread(lockFd, bytes.data() + got, size_t(bytes.size() - got), off_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    bytes.truncate(got);
    // A writer killed half-way through leaves a torn line or old lines after the new ones: a line
    // that does not read as a time, a section and a value is passed over, and the first of a key's
    // lines counts.
    for (const QByteArray &entry : bytes.split('\n')) {
        const qsizetype tab = entry.indexOf('\t');
        const qsizetype secondTab = entry.indexOf('\t', tab + 1);
        if (tab <= 0 || secondTab < 0)
            continue;
        bool ok = false;
        const qint64 when = entry.left(tab).toLongLong(&ok);
        const QByteArray section = entry.mid(tab + 1, secondTab - tab - 1);
        const QByteArray line = entry.mid(secondTab + 1);
        const std::optional<QByteArray> key = lineKey(line);
        if (!ok || !key || section.isEmpty() || std::any_of(times.begin(), times.end(), [&](const DueLine &t) {
                return t.section == section && t.key == *key;
            }))
            continue;
        times.append({section, *key, line, when, false, std::nullopt});
    }
    return times;
}

void SettingsStore::writeTimes(int lockFd, const QList<DueLine> &times)
{
    if (lockFd < 0)
        return;
    QByteArray bytes = QByteArray(kTimesHeader) + '\n';
    for (const DueLine &time : times)
        bytes += QByteArray::number(time.when) + '\t' + time.section + '\t' + time.line + '\n';
    if (bytes.size() > kMaxTimesSize)
        return;
    // Not flushed to the disk: lost times make a value that waited yield to a changed key, as it
    // would to an edit by hand, and lose nothing else.
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::pwrite(lockFd, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += n;
    }
    while (::ftruncate(lockFd, off_t(bytes.size())) != 0 && errno == EINTR) { }
}

void SettingsStore::tidyAtStart()
{
    // A side file exists only while its writer holds the lock. So a side file seen while holding
    // the lock was left by a writer that died before its rename: it goes, as does a journal whose
    // writer died before it was whole. Whole journals are folded into the file. When the lock is
    // taken, all of that waits for a later writer rather than hold this start up, and the
    // journals are only read over the file.
    const std::optional<QByteArray> target = followLinks(QFile::encodeName(m_filePath));
    if (!target)
        return;
    const QByteArray folder = folderOf(*target);
    const QList<std::pair<QByteArray, pid_t>> sideFiles = ownFiles(folder, nameOf(*target), kSideFileInfix);
    const QList<std::pair<QByteArray, pid_t>> journalFiles = ownFiles(folder, nameOf(*target), kJournalInfix);
    if (sideFiles.isEmpty() && journalFiles.isEmpty())
        return;
    const WriteLock lock(lockPathOf(*target), std::chrono::milliseconds(0));
    if (!lock.held()) {
        if (m_known.readable())
            overlay(m_known, readJournals(*target));
        return;
    }
    for (const auto &[path, writer] : sideFiles) {
        if (isRegularFile(path))
            ::unlink(path.constData());
    }
    const QList<Journal> whole = readJournals(*target);
    for (const auto &[path, writer] : journalFiles) {
        const QByteArray &name = path;
        const bool isWhole
            = std::any_of(whole.begin(), whole.end(), [&name](const Journal &j) { return j.path == name; });
        if (!isWhole && isRegularFile(path) && processGone(writer))
            ::unlink(path.constData());
    }
    if (whole.isEmpty() || !m_known.readable())
        return;
    if (foldIn(*target, {}, nullptr, lock.fd()))
        m_known = load(QFile::encodeName(m_filePath));
    else
        overlay(m_known, whole);
}

SettingsStore::WriteResult SettingsStore::write(const QList<Change> &changes)
{
    if (m_filePath.isEmpty())
        return WriteResult::Refused;
    const qint64 when = wallClockNs();
    const QByteArray path = QFile::encodeName(m_filePath);
    Lines now = load(path);
    QList<DueLine> lines;
    for (const Change &change : changes) {
        // Values are one line of text; a line break would split the value into a second, foreign line.
        QByteArray valueBytes = change.value.toUtf8();
        valueBytes.replace('\n', ' ').replace('\r', ' ');
        const QByteArray section(change.key.section);
        const QByteArray key(change.key.key);
        const std::optional<qsizetype> at = findKey(now.lines, section, key);
        lines.append(
            {section, key, key + '=' + valueBytes, when, true, at ? std::optional(now.lines.at(*at)) : std::nullopt});
    }

    // Values already due mean the lock was held a moment ago: a look costs nothing, a wait would
    // cost each of a run of writes its own few milliseconds.
    const bool wasDue = !m_due.isEmpty();
    if (!wasDue) {
        // Most writes at start-up store what is already there; those cost no lock and no flush.
        if (!now.readable()) {
            sayRefused(now);
            return WriteResult::Refused;
        }
        if (const std::optional<QByteArray> target = followLinks(path))
            overlay(now, readJournals(*target));
        const bool stored = std::all_of(lines.begin(), lines.end(), [&](const DueLine &line) {
            const auto at = findKey(now.lines, line.section, line.key);
            return at && now.lines.at(*at) == line.line;
        });
        if (stored) {
            for (const DueLine &line : std::as_const(lines))
                setLine(m_known.lines, line.section, line.key, line.line);
            return WriteResult::Saved;
        }
    }
    for (const DueLine &line : std::as_const(lines)) {
        m_due.removeIf([&](const DueLine &due) { return due.section == line.section && due.key == line.key; });
        m_due.append(line);
    }
    QList<QByteArray> refused;
    switch (flush(wasDue ? std::chrono::milliseconds(0) : kLockTry, &refused)) {
    case Flush::Busy:
        for (const DueLine &line : std::as_const(lines))
            setLine(m_known.lines, line.section, line.key, line.line);
        return WriteResult::Due;
    case Flush::Failed:
        return WriteResult::Refused;
    case Flush::Done:
        break;
    }
    // The fold has brought what this store reads back up to date with the file.
    const bool allSaved = std::none_of(lines.begin(), lines.end(),
        [&](const DueLine &line) { return refused.contains(line.section + '/' + line.key); });
    return allSaved ? WriteResult::Saved : WriteResult::Refused;
}

SettingsStore::Flush SettingsStore::flush(std::chrono::milliseconds wait, QList<QByteArray> *refusedKeys)
{
    if (m_due.isEmpty())
        return Flush::Done;
    const QByteArray path = QFile::encodeName(m_filePath);
    const std::optional<QByteArray> target = followLinks(path);
    if (!target) {
        dropDue(errorText(errno));
        return Flush::Failed;
    }
    for (const QByteArray &folder : {folderOf(path), folderOf(*target)}) {
        if (!QDir().mkpath(QFile::decodeName(folder))) {
            dropDue(QStringLiteral("cannot make the folder %1").arg(QFile::decodeName(folder)));
            return Flush::Failed;
        }
    }
    // Beside the file really written, so that every writer of one file takes one lock, whichever
    // link it came through.
    const QByteArray lockPath = lockPathOf(*target);
    const WriteLock lock(lockPath, wait);
    if (!lock.held() && !lock.unsupported()) {
        if (!lock.busy()) {
            dropDue(lock.why(lockPath));
            return Flush::Failed;
        }
        retryLater();
        // Copies writing at the same moment wait on each other for milliseconds; a lock held for
        // more than a second is worth a word.
        if (m_retryPause >= kLongestRetry) {
            sayOnce(LockBusy,
                QStringLiteral("%1 is locked by another program; settings are kept and saved as soon as it lets go")
                    .arg(QFile::decodeName(lockPath)));
        }
        return Flush::Busy;
    }
    const bool folded = foldIn(*target, m_due, refusedKeys, lock.fd());
    m_due.clear();
    if (m_retry)
        m_retry->stop();
    m_retryPause = {};
    return folded ? Flush::Done : Flush::Failed;
}

bool SettingsStore::foldIn(
    const QByteArray &target, const QList<DueLine> &own, QList<QByteArray> *refusedKeys, int lockFd)
{
    // Another copy may have written since any look before the lock: the changes go onto the file
    // as it is now, the journals' and ours in the order they were set.
    Lines now = load(target);
    if (!now.readable()) {
        sayRefused(now);
        return false;
    }
    const QList<Journal> journals = readJournals(target);
    QList<DueLine> times = readTimes(lockFd);
    QList<DueLine> all;
    for (const Journal &journal : journals)
        all += journal.lines;
    all += own;
    std::stable_sort(all.begin(), all.end(), [](const DueLine &a, const DueLine &b) { return a.when < b.when; });
    const auto bytesOf = [](const QList<QByteArray> &lines) {
        QByteArray bytes;
        for (const QByteArray &l : lines)
            bytes += l + '\n';
        return bytes;
    };
    QByteArray bytes = bytesOf(now.lines);
    bool changed = false;
    bool timesChanged = false;
    for (const DueLine &due : std::as_const(all)) {
        const std::optional<qsizetype> at = findKey(now.lines, due.section, due.key);
        const std::optional<QByteArray> current = at ? std::optional(now.lines.at(*at)) : std::nullopt;
        const auto time = std::find_if(
            times.begin(), times.end(), [&](const DueLine &t) { return t.section == due.section && t.key == due.key; });
        // Whether a value set later is in the file already. A value of ours meets no other when the
        // key is as this store saw it at the write: it goes in whatever the times say, so that a
        // clock set back since never costs a write. Otherwise, when it was set is known when a
        // writer of ours put it there; a change no one timed (an edit by hand, an earlier
        // version) came after this store saw the key, and so after the value that waited.
        const bool untouched = due.own && current == due.base;
        const bool timed = time != times.end() && time->line == current;
        const bool laterThere = !untouched && (timed ? time->when > due.when : due.own);
        if (laterThere)
            continue;
        const QList<QByteArray> before = now.lines;
        if (setLine(now.lines, due.section, due.key, due.line)) {
            QByteArray after = bytesOf(now.lines);
            if (after.size() > kMaxFileSize) {
                now.lines = before;
                if (refusedKeys)
                    refusedKeys->append(due.section + '/' + due.key);
                sayOnce(WouldGrowTooLarge,
                    QStringLiteral("%1 would grow past %2 bytes, more than settings are read from; values that "
                                   "would make it larger are not saved")
                        .arg(m_filePath)
                        .arg(kMaxFileSize));
                continue;
            }
            bytes = std::move(after);
            changed = true;
        }
        const DueLine stamp {due.section, due.key, due.line, due.when, false, std::nullopt};
        if (time != times.end())
            *time = stamp;
        else
            times.append(stamp);
        timesChanged = true;
    }
    if (changed && !replaceFile(target, bytes))
        return false;
    if (timesChanged)
        writeTimes(lockFd, times);
    for (const Journal &journal : journals)
        ::unlink(journal.path.constData());
    // What this store reads back for each value of its own is what the file holds now: the value,
    // or what stands in its place when it was not saved.
    for (const DueLine &due : own) {
        if (const std::optional<qsizetype> at = findKey(now.lines, due.section, due.key))
            setLine(m_known.lines, due.section, due.key, now.lines.at(*at));
        else if (const std::optional<qsizetype> known = findKey(m_known.lines, due.section, due.key))
            m_known.lines.removeAt(*known);
    }
    return true;
}

void SettingsStore::dropDue(const QString &why)
{
    sayOnce(WriteFailed, QStringLiteral("cannot save settings to %1: %2").arg(m_filePath, why));
    m_due.clear();
    if (m_retry)
        m_retry->stop();
    m_retryPause = {};
}

void SettingsStore::retryLater()
{
    // Without an event loop nothing retries; what is due goes with the next write or the finish.
    if (!QCoreApplication::instance())
        return;
    if (!m_retry) {
        m_retry = std::make_unique<QTimer>();
        m_retry->setSingleShot(true);
        QObject::connect(
            m_retry.get(), &QTimer::timeout, m_retry.get(), [this] { flush(std::chrono::milliseconds(0)); });
    }
    if (m_retry->isActive())
        return;
    m_retryPause
        = m_retryPause == std::chrono::milliseconds() ? kFirstRetry : std::min(m_retryPause * 2, kLongestRetry);
    m_retry->start(m_retryPause);
}

void SettingsStore::finish(std::chrono::milliseconds wait)
{
    if (m_due.isEmpty() || flush(wait) != Flush::Busy)
        return;
    // Still locked: most likely a copy stopped in the middle of a write, which may stay stopped
    // for good. Waiting longer would keep this one from ending for nothing, and dropping the
    // values would lose what the user set; a journal keeps them for the next writer.
    const qsizetype count = m_due.size();
    const std::optional<QByteArray> target = followLinks(QFile::encodeName(m_filePath));
    const std::optional<QByteArray> journal = target ? setAside(*target) : std::nullopt;
    if (journal) {
        sayOnce(SetAside,
            QStringLiteral("%1 stayed locked; %2 settings wait in %3 for the next copy that writes")
                .arg(QFile::decodeName(lockPathOf(*target)))
                .arg(count)
                .arg(QFile::decodeName(*journal)));
    } else {
        sayOnce(WriteFailed,
            QStringLiteral("cannot save settings to %1: %2; %3 settings were not saved")
                .arg(m_filePath, errorText(errno))
                .arg(count));
    }
    m_due.clear();
    if (m_retry)
        m_retry->stop();
    m_retryPause = {};
}

std::optional<QByteArray> SettingsStore::setAside(const QByteArray &target)
{
    // Written without the lock, which is ours alone: only a whole journal counts, and no one
    // else writes under its name.
    QByteArray bytes;
    QByteArray section;
    for (const DueLine &due : std::as_const(m_due)) {
        if (bytes.isEmpty() || due.section != section)
            bytes += '[' + due.section + "]\n";
        section = due.section;
        bytes += kValueTime + QByteArray::number(due.when) + '\n' + due.line + '\n';
    }
    bytes += QByteArray(kJournalEnd) + '\n';
    std::optional<QByteArray> journal = writeNewFile(target + kJournalInfix, bytes, 0600);
    if (journal)
        flushFolder(folderOf(target));
    return journal;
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
    const std::optional<QByteArray> side = writeNewFile(target + kSideFileInfix, bytes, mode);
    int error = side ? 0 : errno;
    if (side && ::rename(side->constData(), target.constData()) != 0) {
        error = errno;
        ::unlink(side->constData());
    }
    if (error != 0) {
        sayOnce(WriteFailed, QStringLiteral("cannot save settings to %1: %2").arg(m_filePath, errorText(error)));
        return false;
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
