// SPDX-License-Identifier: MIT
// The mixer's history and palette: what goes into the history, the history window, and the
// palette files written from and read into the custom cells.
#include "core/palettefile.h"
#include "mixer/mixerwindow.h"
#include "mixer/palettefiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QSaveFile>

#include <algorithm>

namespace tintavo {

namespace {

// Moves colours between the mixer's history, its custom cells and palette files. Export and import
// run from the palette menu through exportPaletteTo and importPaletteFrom to two free functions,
// which work without the window and pick the format from the path. Both report by a string: empty
// means success, and other text is a translated message that the menu shows as a warning. The
// history window and the menu that stores a colour in a cell work on the same m_history and
// m_customCells.
struct FileKind
{
    // Marked for translation only; openPaletteMenu passes it through tr before the dialog sees it.
    const char *filter;
    // Without the dot, which the export adds.
    const char *suffix;
};

// The file dialog's choices, the format each writes by the name's suffix.
constexpr FileKind kFileKinds[] = {
    {QT_TRANSLATE_NOOP("tintavo::MixerWindow", "GIMP パレット (*.gpl)"), "gpl"},
    {QT_TRANSLATE_NOOP("tintavo::MixerWindow", "Adobe スウォッチ交換ファイル (*.ase)"), "ase"},
    {QT_TRANSLATE_NOOP("tintavo::MixerWindow", "CSS カスタムプロパティ (*.css)"), "css"},
    {QT_TRANSLATE_NOOP("tintavo::MixerWindow", "JSON (*.json)"), "json"},
};

QIcon colorIcon(const QColor &color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    // With a one-pixel pen, a rectangle of 15 by 15 outlines all 16 by 16 pixels. The painter is a
    // temporary, so it has let go of the pixmap before the icon takes it.
    QPainter(&pixmap).drawRect(0, 0, 15, 15);
    return QIcon(pixmap);
}

QString notAPalette(const QString &path)
{
    return QCoreApplication::translate("tintavo::PaletteFile",
        "%1 はパレットのファイルではありません（名前が .gpl、.ase、.css、.json のどれでも終わりません）")
        .arg(QFileInfo(path).fileName());
}

} // namespace

void MixerWindow::remember(const QColor &color)
{
    m_history->remember(color);
}

void MixerWindow::openHistory()
{
    // The window is made on first need by m_makeHistory and reused after that; with no maker set,
    // the call does nothing.
    if (!m_historyWindow && m_makeHistory)
        m_historyWindow = m_makeHistory(this);
    if (!m_historyWindow)
        return;
    m_historyWindow->show();
    // An already open window may be behind others, and show alone would leave it there.
    m_historyWindow->raise();
    m_historyWindow->activateWindow();
}

QString writePaletteFile(const QString &path, const QList<QColor> &cells, const QList<QColor> &history)
{
    const std::optional<PaletteFormat> format = paletteFormatForPath(path);
    if (!format)
        return notAPalette(path);
    // Written to a side file and put in place at once: a failed write leaves any old file whole.
    QSaveFile file(path);
    // Path and reason go in with one arg call, so a "%2" within the path is not filled in by
    // mistake.
    if (!file.open(QIODevice::WriteOnly))
        return QCoreApplication::translate("tintavo::PaletteFile", "%1 に書き込めません: %2")
            .arg(path, file.errorString());
    file.write(exportPalette(*format, cells, history));
    // The result of write needs no check of its own: QSaveFile remembers a failed write, and
    // commit then returns false and leaves the target as it was.
    if (!file.commit())
        return QCoreApplication::translate("tintavo::PaletteFile", "%1 に書き込めません: %2")
            .arg(path, file.errorString());
    return {};
}

// Turns a refusal into the sentence that readPaletteFileInto sets after the file's name. The order
// of read.details is fixed by the %1 and %2 of each text, so a change in what the importer puts
// there must be matched here.
QString paletteRefusalText(const PaletteImport &read)
{
    // A detail that was not given becomes an empty string instead of an index out of range.
    const auto detail = [&read](qsizetype i) { return i < read.details.size() ? read.details.at(i) : QString(); };
    switch (read.refusal) {
    case PaletteRefusal::None:
        return {};
    case PaletteRefusal::NoColour:
        return QCoreApplication::translate("tintavo::PaletteFile", "ファイルに色がありません");
    case PaletteRefusal::TooLarge:
        return QCoreApplication::translate("tintavo::PaletteFile", "%1 バイトより大きく、パレットには大きすぎます")
            .arg(detail(0));
    case PaletteRefusal::NotGimp:
        return QCoreApplication::translate(
            "tintavo::PaletteFile", "GIMP パレットではありません（1行目が \"GIMP Palette\" ではありません）");
    case PaletteRefusal::GimpLineNoColour:
        return QCoreApplication::translate(
            "tintavo::PaletteFile", "%1 行目が色ではありません（0から255の数が3つ要ります）")
            .arg(detail(0));
    case PaletteRefusal::NotSwatchExchange:
        return QCoreApplication::translate(
            "tintavo::PaletteFile", "スウォッチ交換ファイルではありません（\"ASEF\" で始まりません）");
    case PaletteRefusal::SwatchVersion:
        return QCoreApplication::translate(
            "tintavo::PaletteFile", "スウォッチ交換ファイルの版 %1.%2 は読めません（読めるのは版 1 です）")
            .arg(detail(0), detail(1));
    case PaletteRefusal::SwatchDamaged:
        return QCoreApplication::translate("tintavo::PaletteFile", "スウォッチ交換ファイルが %1 バイト目で壊れています")
            .arg(detail(0));
    case PaletteRefusal::SwatchModel:
        return QCoreApplication::translate(
            "tintavo::PaletteFile", "%1 バイト目のスウォッチは %2 モデルです（読めるのは RGB と Gray だけです）")
            .arg(detail(0), detail(1));
    case PaletteRefusal::CssNoProperties:
        return QCoreApplication::translate(
            "tintavo::PaletteFile", "スタイルシートにカスタムプロパティ（--name: #rrggbb;）がありません");
    case PaletteRefusal::NotJson:
        // The numbers are swapped in the text: the first detail is the reason, the second the byte
        // it was found at.
        return QCoreApplication::translate("tintavo::PaletteFile", "JSON ではありません（%2 バイト目: %1）")
            .arg(detail(0), detail(1));
    case PaletteRefusal::JsonShape:
        return QCoreApplication::translate(
            "tintavo::PaletteFile", "JSON が色のリストでも、\"cells\" のリストを持つオブジェクトでもありません");
    case PaletteRefusal::JsonItemNoColour:
        return QCoreApplication::translate(
            "tintavo::PaletteFile", "JSON のリストの %1 番目が \"#rrggbb\" の色ではありません")
            .arg(detail(0));
    }
    // Reached only by a value outside the cases above; without a default label, a compiler can
    // warn of a new refusal that has no text.
    return {};
}

QString readPaletteFileInto(const QString &path, CustomCells &cells)
{
    const std::optional<PaletteFormat> format = paletteFormatForPath(path);
    if (!format)
        return notAPalette(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QCoreApplication::translate("tintavo::PaletteFile", "%1 を読めません: %2").arg(path, file.errorString());
    // One byte more than the limit is enough to tell a file that is too large from one exactly at
    // it, without reading the rest into memory.
    const PaletteImport read = importPalette(*format, file.read(kMaxPaletteFileSize + 1));
    if (!read.ok())
        return QCoreApplication::translate("tintavo::PaletteFile", "%1 は読み込めません: %2")
            .arg(QFileInfo(path).fileName(), paletteRefusalText(read));
    // The cells are touched only once the whole file has been understood, so a refused file leaves
    // them as they were. cellsAfterImport gets the present colours along with those read. Only
    // Refused is reported; other results count as success.
    if (cells.storeAll(cellsAfterImport(cells.colors(), read.colors)) == platform::SettingsStore::WriteResult::Refused)
        return QCoreApplication::translate(
            "tintavo::PaletteFile", "%1 をカスタム色に読み込みましたが、設定ファイルに書き込めず、保存していません")
            .arg(QFileInfo(path).fileName());
    return {};
}

QString MixerWindow::exportPaletteTo(const QString &path) const
{
    return writePaletteFile(path, m_customCells->colors(), m_history->colors());
}

QString MixerWindow::importPaletteFrom(const QString &path)
{
    return readPaletteFileInto(path, *m_customCells);
}

void MixerWindow::openPaletteMenu(const QPoint &global)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("paletteMenu"));
    // popup returns at once, so the menu lives on the heap and deletes itself on closing; its
    // actions capture what they need by copy.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QStringList filters;
    for (const FileKind &kind : kFileKinds)
        filters.append(tr(kind.filter));
    const QString filterText = filters.join(QStringLiteral(";;"));
    menu->addAction(tr("カスタム色と履歴を書き出す..."), this, [this, filters, filterText] {
        // Starts as the first filter and is overwritten by the dialog with the one the user chose.
        QString chosenFilter = filters.first();
        QString path = QFileDialog::getSaveFileName(
            this, tr("パレットを書き出す"), QStringLiteral("tintavo.gpl"), filterText, &chosenFilter);
        if (path.isEmpty())
            return;
        // A name with no known ending gets the suffix of the chosen filter: "sky" with the JSON
        // filter, index 3, becomes "sky.json". This needs filters and kFileKinds in the same
        // order. A filter that is not found gives -1, which max turns into 0, so gpl.
        if (!paletteFormatForPath(path))
            path
                += QLatin1Char('.') + QLatin1String(kFileKinds[std::max(0, int(filters.indexOf(chosenFilter)))].suffix);
        if (const QString problem = exportPaletteTo(path); !problem.isEmpty())
            QMessageBox::warning(this, tr("パレット"), problem);
    });
    menu->addAction(tr("ファイルからカスタム色に読み込む..."), this, [this, filterText] {
        // Put before the single formats, so the dialog opens with files of all four kinds listed.
        const QString all = tr("パレット (*.gpl *.ase *.css *.json)");
        const QString path = QFileDialog::getOpenFileName(
            this, tr("カスタム色に読み込む"), QString(), all + QStringLiteral(";;") + filterText);
        if (path.isEmpty())
            return;
        if (const QString problem = importPaletteFrom(path); !problem.isEmpty())
            QMessageBox::warning(this, tr("パレット"), problem);
    });
    menu->addSeparator();
    menu->addAction(tr("履歴を開く"), this, &MixerWindow::openHistory);
    menu->popup(global);
}

// Offers to store the colour in one of the custom cells, each shown with the colour it holds now,
// which would be replaced.
void MixerWindow::offerCellsFor(const QColor &color, const QPoint &global)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("cellMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (int i = 0; i < CustomCells::kCount; ++i) {
        // Cells count from 0 in the code and from 1 in the menu: cell 0 reads "カスタム色 1", while its
        // object name is storeInCell0. The colour is copied into the action, as the caller's may
        // be gone by the time of the click.
        QAction *action = menu->addAction(colorIcon(m_customCells->color(i)), tr("カスタム色 %1 に保存").arg(i + 1),
            this, [this, i, color] { m_customCells->store(i, color); });
        action->setObjectName(QStringLiteral("storeInCell%1").arg(i));
    }
    menu->popup(global);
}

} // namespace tintavo
