// SPDX-License-Identifier: MIT
#pragma once
// The pick's window tests, one binary built from two files: tst_picking.cpp (what a pick adopts,
// and a pick handed over while another window is open) and tst_pickdrawing.cpp (what reaches the
// screen during a pick, and when).

#include "fixture.h"

#include <QObject>

class TestPicking : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_f.setUp(); }
    void cleanup() { m_f.tearDown(); }
    void pick_data();
    void pick();
    void chordPickAdoptsAtEachRelease();
    void failedReadLeavesTheColour();
    void sampleReachesTheScreen();
    void swatchFilledAhead();
    void sampleOutsideAPickIsDrawnWithTheFrame();
    void moveIsDrawnInOneFrame();
    void oneClickEndsAtThePress_data();
    void oneClickEndsAtThePress();
    void handedOverPickWhileAWindowIsOpen_data();
    void handedOverPickWhileAWindowIsOpen();

private:
    tintavo::testing::WindowFixture m_f;
};
