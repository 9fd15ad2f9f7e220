// SPDX-License-Identifier: MIT
#include "platform/fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <fontconfig/fontconfig.h>

namespace tintavo::platform {

namespace {

// Each design family named by the installed font that stands in for it.
QHash<QString, QString> &resolvedFamilies()
{
    static QHash<QString, QString> resolved;
    return resolved;
}

} // namespace

void installFontSubstitutes(bool japaneseTexts)
{
    // A Japanese face is a large file whose Latin letters no English text needs: an interface in
    // another language is set in Latin faces, and the toolkit's own fallback still finds a Japanese
    // one for any Japanese letter that is shown all the same.
    const QStringList proportional = japaneseTexts
        ? QStringList {QStringLiteral("IPAPGothic"), QStringLiteral("IPAexGothic"), QStringLiteral("Noto Sans CJK JP"),
            QStringLiteral("VL PGothic"), QStringLiteral("TakaoPGothic"), QStringLiteral("IPAGothic")}
        : QStringList {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
    const QStringList fixed = japaneseTexts
        ? QStringList {QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans Mono CJK JP"),
            QStringLiteral("VL Gothic"), QStringLiteral("TakaoGothic"), QStringLiteral("DejaVu Sans Mono")}
        : QStringList {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")};
    const QStringList serif {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")};
    const std::pair<QString, const QStringList &> substitutes[] = {
        {QStringLiteral("MS UI Gothic"), proportional},
        {QStringLiteral("ＭＳ Ｐゴシック"), proportional},
        {QStringLiteral("ＭＳ ゴシック"), fixed},
        {QStringLiteral("Times New Roman"), serif},
    };
    for (const auto &[family, list] : substitutes) {
        QFont::removeSubstitutions(family);
        QFont::insertSubstitutions(family, list);
    }
    resolvedFamilies().clear();
}

QFont fontInPoints(const QString &family, double pointSize)
{
    // Each design family is looked up once and named by the installed font that stands in for
    // it, so the toolkit does not search the fallbacks again for every control. The names are
    // looked for in the list of installed families as it stands: asking the toolkit whether it
    // has a family runs the font configuration's rules over the name first, a search of the
    // whole configuration for each name that costs the start a millisecond or more, and the
    // design's names and ours are plain family names that no rule needs to resolve.
    QHash<QString, QString> &resolved = resolvedFamilies();
    auto it = resolved.constFind(family);
    if (it == resolved.constEnd()) {
        const QStringList installed = QFontDatabase::families();
        const auto isInstalled
            = [&installed](const QString &name) { return installed.contains(name, Qt::CaseInsensitive); };
        QString name = family;
        if (!isInstalled(family)) {
            const QStringList substitutes = QFont::substitutes(family);
            if (const auto found = std::find_if(substitutes.begin(), substitutes.end(), isInstalled);
                found != substitutes.end())
                name = *found;
        }
        it = resolved.insert(family, name);
    }
    QFont font(*it);
    font.setPointSizeF(pointSize);
    return font;
}

FontConfigurationReading::FontConfigurationReading() : m_thread([] { FcInit(); }) { }

void FontConfigurationReading::finish()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace tintavo::platform
