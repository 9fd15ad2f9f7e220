// SPDX-License-Identifier: MIT
#pragma once
// The settings file's tests, one binary built from two files: tst_settings.cpp (how every stored
// key is read and written) and tst_settingsfile.cpp (a file that cannot be used or written, files
// of strangers beside it, and a write cut short).

#include <QObject>
#include <QString>
#include <QTemporaryDir>

class TestSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void readings_data();
    void readings();
    void cellKeysHaveTwoDigits();
    void emptyStoreReadsNothing();
    void writeAndReadBack();
    void writeKeepsEverythingElse();
    void firstOfDuplicateKeysCounts();
    void byteOrderMarkReadsAsNothing();
    void unusableFileNeverStopsOrLoses_data();
    void unusableFileNeverStopsOrLoses();
    void failedWriteSaysOnce_data();
    void failedWriteSaysOnce();
    void ownWritesStayLoadable();
    void strangersBesideTheFile_data();
    void strangersBesideTheFile();
    void writeSurvivesImmediateEnd();

private:
    QTemporaryDir m_dir;
    QString m_path;
};
