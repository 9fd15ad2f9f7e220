// SPDX-License-Identifier: MIT
#pragma once

// The folder the instance lock and the hand-over socket live in: which candidates there are, which
// of them can be trusted, and which one every copy of the user agrees on.

#include <QByteArray>
#include <QString>

namespace tintavo::platform {

// Where the folder for the instance lock and socket is looked for: the runtime folder the system
// makes for each user at login (`runtimeRoot`/UID), then folders of our own in `tempRoot`.
struct InstanceFolderRoots
{
    QByteArray runtimeRoot = "/run/user";
    QByteArray tempRoot = "/tmp";
    // The user's home, for the last folder; empty for the home the system's user database gives.
    QByteArray home;
};

// A folder only this user can enter, for the instance lock `lockName` and the socket `socketName`,
// in which the socket still fits a socket address. It follows from the user id alone, never from
// the environment, so that every copy of the user finds the same one. The candidates: the user's
// runtime folder as the system made it; a fixed row of names in the temporary folder
// (tintavo-UID, tintavo-UID-1, ...); last, tintavo-HOST in the .cache folder of the home the
// user database gives, which no other user can plant. Of these, the one whose lock a running copy
// holds, else the first that is a private folder of ours, else the first that can be made so: the
// choice does not hang on which names came and went before. A name another user took, one open to
// others or a symbolic link is passed over, never followed. Empty when nothing can be trusted;
// the program then runs without the single-instance check rather than not at all.
QString instanceFolder(const QString &lockName, const QString &socketName, const InstanceFolderRoots &roots = {});

// `name` as a part of a file name: as it is when it is short (at most `longestPlain` bytes) and of
// letters, digits, '-', '_' and '.' alone; else "h" and the first `hashDigits` hex digits of its
// SHA-256, so that any name gives a short, safe part and two names rarely one.
QByteArray fileNamePart(const QByteArray &name, int longestPlain, int hashDigits);

// How many names in the temporary folder are tried.
inline constexpr int kInstanceFolderNames = 16;

} // namespace tintavo::platform
