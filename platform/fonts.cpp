#include "platform/fonts.h"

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

QFont designFont(const QString &family, double pointSize)
{
    QFont font(family);
    font.setPointSizeF(pointSize);
    return font;
}

} // namespace tintavo::platform
