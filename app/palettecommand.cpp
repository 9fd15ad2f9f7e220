// SPDX-License-Identifier: MIT
#include "app/palettecommand.h"

#include "app/commandline.h"
#include "app/translations.h"
#include "core/settingkeys.h"
#include "mixer/customcells.h"
#include "mixer/historymodel.h"
#include "mixer/palettefiles.h"
#include "platform/settingslocation.h"
#include "platform/settingsstore.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace tintavo {

// nullopt tells runApplication to go on with a normal start; a number ends the program with that
// status.
std::optional<int> answerPaletteCommand(const CommandLine &line)
{
    if (line.exportPalette.empty() && line.importPalette.empty())
        return std::nullopt;
    // QCoreApplication keeps referring to argc and argv, so these locals are declared before it
    // and outlive it.
    int argc = 1;
    char name[] = "tintavo";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationName));
    // What is said about a refused file is said in the interface's language.
    installTranslations();
    platform::SettingsStore store(platform::defaultSettingsPath(QString::fromLatin1(kApplicationName)));
    CustomCells cells(store);
    // Restored before either command: an export writes the stored cells, and an import works on
    // them.
    cells.restore();
    QString problem;
    if (!line.exportPalette.empty()) {
        // Only an export needs the history; an import leaves it unread.
        HistoryModel history(store);
        history.restore();
        problem = writePaletteFile(QFile::decodeName(line.exportPalette.c_str()), cells.colors(), history.colors());
    } else {
        problem = readPaletteFileInto(QFile::decodeName(line.importPalette.c_str()), cells);
    }
    // Both file functions report through this text: empty means success, anything else is printed
    // and gives status 1.
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "tintavo: %s\n", qPrintable(problem));
        return 1;
    }
    return 0;
}

} // namespace tintavo
