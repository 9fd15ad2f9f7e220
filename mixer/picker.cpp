#include "mixer/picker.h"

#include "app/numtext.h"

namespace tintavo {

bool isDarkSample(int packed)
{
    const Channels c = splitPacked(packed);
    return c.red < 64 && c.green < 64 && c.blue < 64;
}

QString sampleText(int packed)
{
    return hexDigits(packed & 0xFFFFFF, 6);
}

Channels channelsFromSampleText(const QString &text)
{
    const auto at = [&text](int from) { return text.mid(from, 2).toInt(nullptr, 16); };
    return {at(4), at(2), at(0)};
}

} // namespace tintavo
