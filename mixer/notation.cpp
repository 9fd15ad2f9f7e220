#include "mixer/notation.h"

#include "app/numtext.h"

namespace tintavo {

std::array<QString, kNotationCount> notationItems()
{
    return {QStringLiteral("#RRGGBB"), QStringLiteral("&hBBGGRR&"), QStringLiteral("RGB(r,g,b)"),
        QStringLiteral("rrr,ggg,bbb(10進)"), QStringLiteral("RR,GG,BB(16進)")};
}

Channels splitPacked(int packed)
{
    return {packed & 255, (packed >> 8) & 255, (packed >> 16) & 255};
}

Channels roundedChannels(const ChannelCaptions &captions)
{
    const auto rounded = [](const QString &caption) { return int(roundHalfEven(leadingNumber(caption))); };
    return {rounded(captions[0]), rounded(captions[1]), rounded(captions[2])};
}

std::optional<QString> codeLabelText(int codeType, const Channels &ch)
{
    switch (codeType) {
    case 0:
        return hexDigits(ch.red * 65536LL + ch.green * 256LL + ch.blue, 6);
    case 1:
        return hexDigits(packedColor(ch.red, ch.green, ch.blue), 6);
    case 2:
        return QStringLiteral("RGB( )");
    case 3:
        return QStringLiteral("r,g,b");
    case 4:
        return QStringLiteral("R,G,B");
    default:
        return std::nullopt;
    }
}

std::optional<QString> clipboardText(int codeType, const ChannelCaptions &captions, const QString &codeLabel)
{
    const auto hex2 = [](const QString &caption) { return hexDigits(roundHalfEven(leadingNumber(caption)), 2); };
    switch (codeType) {
    case 0:
        return u'#' + codeLabel;
    case 1:
        return QStringLiteral("&H") + codeLabel + u'&';
    case 2:
        return QStringLiteral("RGB(%1,%2,%3)").arg(captions[0], captions[1], captions[2]);
    case 3:
        return QStringLiteral("%1, %2, %3").arg(captions[0], captions[1], captions[2]);
    case 4:
        return QStringLiteral("0x%1, 0x%2, 0x%3").arg(hex2(captions[0]), hex2(captions[1]), hex2(captions[2]));
    default:
        return std::nullopt;
    }
}

} // namespace tintavo
