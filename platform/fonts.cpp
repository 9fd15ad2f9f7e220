// SPDX-License-Identifier: MIT
#include "platform/fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>

namespace tintavo::platform {

void installFontSubstitutes()
{
    const QStringList proportional {QStringLiteral("IPAPGothic"), QStringLiteral("IPAexGothic"),
        QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic"), QStringLiteral("TakaoPGothic"),
        QStringLiteral("IPAGothic")};
    const QStringList fixed {QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans Mono CJK JP"),
        QStringLiteral("VL Gothic"), QStringLiteral("TakaoGothic"), QStringLiteral("DejaVu Sans Mono")};
    QFont::insertSubstitutions(QStringLiteral("MS UI Gothic"), proportional);
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"), proportional);
    QFont::insertSubstitutions(QStringLiteral("ＭＳ ゴシック"), fixed);
    QFont::insertSubstitutions(
        QStringLiteral("Times New Roman"), {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
}

QFont fontInPoints(const QString &family, double pointSize)
{
    // Each design family is looked up once and named by the installed font that stands in for
    // it, so the toolkit does not search the fallbacks again for every control.
    static QHash<QString, QString> resolved;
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
