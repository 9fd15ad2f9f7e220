// SPDX-License-Identifier: MIT
// The help window's eyedropper glide, tick by tick from the starting place.
#include "help/bounce.h"

#include <QTest>

#include <array>

using namespace tintavo;

class TestBounce : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void ticks_data();
    void ticks();
    void twentyTickCycle();
};

namespace {
Bounce afterTicks(int ticks)
{
    Bounce state; // the start when the window opens: 178, 200, step 5
    for (int i = 0; i < ticks; ++i)
        state = bounceTick(state);
    return state;
}
} // namespace

void TestBounce::ticks_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("left");
    // clang-format off
    QTest::newRow("first tick finds the top short of 206 and turns") << 1 << 201 << 183;
    QTest::newRow("second tick turns again") << 2 << 211 << 178;
    QTest::newRow("then down and left") << 3 << 216 << 173;
    QTest::newRow("eleventh tick passes 253") << 11 << 256 << 133;
    QTest::newRow("twelfth is set back to 253 and turns") << 12 << 248 << 138;
    QTest::newRow("twenty-first falls below 206") << 21 << 203 << 183;
    QTest::newRow("twenty-second turns down again") << 22 << 211 << 178;
    // clang-format on
}

void TestBounce::ticks()
{
    QFETCH(int, ticks);
    const Bounce state = afterTicks(ticks);
    QTEST(state.top, "top");
    QTEST(state.left, "left");
}

void TestBounce::twentyTickCycle()
{
    // From the second tick on, each place and direction comes back after twenty ticks and not
    // before.
    std::array<Bounce, 80> seen {};
    seen[0] = Bounce();
    for (std::size_t i = 1; i < seen.size(); ++i)
        seen[i] = bounceTick(seen[i - 1]);
    const auto same
        = [](const Bounce &a, const Bounce &b) { return a.left == b.left && a.top == b.top && a.step == b.step; };
    for (std::size_t i = 2; i + 20 < seen.size(); ++i)
        QVERIFY2(same(seen[i], seen[i + 20]), qPrintable(QStringLiteral("tick %1").arg(i)));
    for (std::size_t period = 1; period < 20; ++period)
        QVERIFY2(!same(seen[2], seen[2 + period]), qPrintable(QStringLiteral("period %1").arg(period)));
}

QTEST_APPLESS_MAIN(TestBounce)
#include "tst_bounce.moc"
