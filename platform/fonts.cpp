// SPDX-License-Identifier: MIT
#include "platform/fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>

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
    // it, so the toolkit does not search the fallbacks again for every control.
    QHash<QString, QString> &resolved = resolvedFamilies();
    auto it = resolved.constFind(family);
    if (it == resolved.constEnd()) {
        QString name = family;
        if (!QFontDatabase::hasFamily(family)) {
            for (const QString &substitute : QFont::substitutes(family)) {
                if (QFontDatabase::hasFamily(substitute)) {
                    name = substitute;
                    break;
                }
            }
        }
        it = resolved.insert(family, name);
    }
    QFont font(*it);
    font.setPointSizeF(pointSize);
    return font;
}

} // namespace tintavo::platform
