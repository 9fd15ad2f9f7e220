// SPDX-License-Identifier: MIT
#include "platform/runtimefolder.h"

#include "platform/handoversocket.h"
#include "platform/instancelock.h"

#include <QCryptographicHash>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tintavo::platform {

namespace {

bool isPrivateDirectory(const QByteArray &path)
{
    struct stat st
    { };
    if (::lstat(path.constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

// A folder the lock and socket may go in, and how it comes to be when it is missing.
struct FolderCandidate
{
    enum class Missing { LeftAlone, Made, MadeWithParent };
    QByteArray dir;
    Missing missing;
};

// The machine's name as a short file name: a home shared between machines holds one folder for
// each, since a lock or socket on one machine is no copy on another.
QByteArray hostFolderName()
{
    char host[256] {};
    ::gethostname(host, sizeof host - 1);
    return fileNamePart(QByteArray(host), 24, 12);
}

// The home the system's user database gives this user, never the environment's HOME.
QByteArray homeOfUser()
{
    passwd entry {};
    passwd *found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    return QByteArray(found->pw_dir);
}

// A folder whose entries nobody but this user (or the system) can rename or replace: ours or
// root's, and open to others' writes only where the sticky bit keeps their hands off ours.
bool isGuardedParent(const QByteArray &path)
{
    struct stat st
    { };
    if (::stat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    return (st.st_uid == ::getuid() || st.st_uid == 0) && ((st.st_mode & 022) == 0 || (st.st_mode & S_ISVTX));
}

} // namespace

QByteArray fileNamePart(const QByteArray &name, int longestPlain, int hashDigits)
{
    const bool plain
        = !name.isEmpty() && name.size() <= longestPlain && std::all_of(name.begin(), name.end(), [](char c) {
              return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
                  || c == '.';
          });
    return plain ? name : "h" + QCryptographicHash::hash(name, QCryptographicHash::Sha256).toHex().left(hashDigits);
}

QString instanceFolder(const QString &lockName, const QString &socketName, const InstanceFolderRoots &roots)
{
    const QByteArray uid = QByteArray::number(::getuid());
    const QByteArray lock = QFile::encodeName(lockName);
    const QByteArray socket = QFile::encodeName(socketName);
    // The system's runtime folder is used as the system made it, never made here. The home's
    // folder comes last: no other user can plant a name there, but it may lie on a network.
    std::vector<FolderCandidate> candidates;
    candidates.push_back({roots.runtimeRoot + '/' + uid, FolderCandidate::Missing::LeftAlone});
    for (int i = 0; i < kInstanceFolderNames; ++i) {
        QByteArray dir = roots.tempRoot + "/tintavo-" + uid;
        if (i > 0)
            dir += '-' + QByteArray::number(i);
        candidates.push_back({dir, FolderCandidate::Missing::Made});
    }
    const QByteArray home = roots.home.isEmpty() ? homeOfUser() : roots.home;
    if (!home.isEmpty() && home.startsWith('/'))
        candidates.push_back({home + "/.cache/tintavo-" + hostFolderName(), FolderCandidate::Missing::MadeWithParent});
    std::erase_if(candidates, [&socket](const FolderCandidate &c) { return !fitsSocketAddress(c.dir + '/' + socket); });

    // Every candidate is looked at before any is made, so that the folder does not hang on the
    // order in which names came and went: the one a running copy holds its lock in, else the
    // first that is ours already, else the first that can be made.
    const auto parentOf
        = [](const FolderCandidate &candidate) { return candidate.dir.left(candidate.dir.lastIndexOf('/')); };
    // The home's folder stands in a folder we do not make ourselves as a rule (~/.cache, or
    // wherever it leads): nobody else may be able to swap the folder in it.
    const auto isTrusted = [&parentOf](const FolderCandidate &candidate) {
        return isPrivateDirectory(candidate.dir)
            && (candidate.missing != FolderCandidate::Missing::MadeWithParent || isGuardedParent(parentOf(candidate)));
    };
    const FolderCandidate *firstOurs = nullptr;
    for (const FolderCandidate &candidate : candidates) {
        if (!isTrusted(candidate))
            continue;
        if (lockIsHeld(candidate.dir + '/' + lock))
            return QFile::decodeName(candidate.dir);
        if (!firstOurs)
            firstOurs = &candidate;
    }
    if (firstOurs)
        return QFile::decodeName(firstOurs->dir);
    for (const FolderCandidate &candidate : candidates) {
        if (candidate.missing == FolderCandidate::Missing::LeftAlone)
            continue;
        if (candidate.missing == FolderCandidate::Missing::MadeWithParent
            && ((::mkdir(parentOf(candidate).constData(), 0700) != 0 && errno != EEXIST)
                || !isGuardedParent(parentOf(candidate))))
            continue;
        // mkdir() never follows a link in the way; whoever made the entry, the check after it says
        // whether it is ours.
        if (::mkdir(candidate.dir.constData(), 0700) != 0 && errno != EEXIST)
            continue;
        if (isTrusted(candidate))
            return QFile::decodeName(candidate.dir);
    }
    return {};
}

} // namespace tintavo::platform
