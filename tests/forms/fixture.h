// SPDX-License-Identifier: MIT
#pragma once
// What every window test starts from: a settings file of its own in a temporary home, a fake
// screen in place of the real one, and a mixer made and loaded as the start makes it. cleanup()
// takes all of it down, so that nothing a failed test left behind reaches the next one.

#include "app/windowwiring.h"
#include "core/packedcolor.h"
#include "mixer/mixerwindow.h"
#include "platform/fakescreenreader.h"
#include "platform/settingsstore.h"
#include "preview/previewwindow.h"
#include "widgets/colorbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace tintavo::testing {

class WindowFixture
{
public:
    // Call from the test's init().
    void setUp()
    {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        m_screen = std::make_unique<platform::FakeScreen>();
    }

    // Call from the test's cleanup().
    void tearDown()
    {
        m_mixer.reset();
        m_store.reset();
        m_screen.reset();
        m_home.reset();
    }

    QString settingsPath() const { return m_home->filePath(QStringLiteral("Tintavo/Tintavo.conf")); }

    // A mixer loaded from a settings file holding `settings` (none for an empty text).
    MixerWindow *loadedMixer(const QByteArray &settings = {})
    {
        const QString path = settingsPath();
        if (!settings.isEmpty()) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile f(path);
            if (f.open(QIODevice::WriteOnly))
                f.write(settings);
        }
        m_store = std::make_unique<platform::SettingsStore>(path);
        m_mixer = std::make_unique<MixerWindow>(*m_store);
        // The preview as the start wires it; a test of the chart or the help window hands the
        // mixer their factories itself.
        m_mixer->setPreviewFactory(previewWindowFor);
        m_mixer->restoreFromSettings();
        // The start's own values are stored a moment after the first frame.
        if (!QTest::qWaitFor([this] { return m_mixer->startValuesStored(); }, 2000))
            qWarning("the start values were not stored within 2 s");
        return m_mixer.get();
    }

    // The same mixer shown and made the active window, for what the keyboard reaches.
    MixerWindow *shownMixer(const QByteArray &settings = {})
    {
        MixerWindow *mixer = loadedMixer(settings);
        mixer->show();
        mixer->activateWindow();
        if (!QTest::qWaitForWindowActive(mixer))
            qWarning("the mixer did not become active");
        return mixer;
    }

    QString settingsText() const
    {
        QFile f(settingsPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // The screen the mixer reads while picking: readable, every read failing until a test says
    // what it shows.
    platform::FakeScreen &screen() { return *m_screen; }
    MixerWindow *mixer() const { return m_mixer.get(); }
    // The mixer's preview window, made hidden as the first colour makes it.
    PreviewWindow *preview() const { return qobject_cast<PreviewWindow *>(m_mixer->preview()); }

    // A control of the mixer by its object name.
    template<typename T = QWidget> T *control(const QString &name) const
    {
        T *found = m_mixer->findChild<T *>(name);
        if (!found)
            qWarning("no control named %s", qPrintable(name));
        return found;
    }

    // The controls the mixer tests read most.
    QLabel *value(int channel) const { return control<QLabel>(QStringLiteral("channelValue%1").arg(channel)); }
    // What takes the keyboard focus for a bar.
    QWidget *barFocus(int channel) const { return control(QStringLiteral("channelFocus%1").arg(channel)); }
    QWidget *bar(int channel) const { return control<QWidget>(QStringLiteral("channelBar%1").arg(channel)); }
    ColorBox *cell(int index) const { return control<ColorBox>(QStringLiteral("cell%1").arg(index)); }
    ColorBox *swatch() const { return control<ColorBox>(QStringLiteral("swatch")); }
    QLabel *code() const { return control<QLabel>(QStringLiteral("codeLabel")); }
    QLabel *peek() const { return control<QLabel>(QStringLiteral("peekLabel")); }
    // What takes the keyboard focus for "peek".
    QWidget *peekFocus() const { return control(QStringLiteral("peekFocus")); }
    QWidget *hueStrip() const { return control(QStringLiteral("hueStrip")); }
    QStringList values() const { return {value(0)->text(), value(1)->text(), value(2)->text()}; }
    // Sets the channel captions as an edit sets them; the mixer shows them.
    void setValues(const QStringList &texts) const
    {
        m_mixer->colorModel()->setCaptions({texts.value(0), texts.value(1), texts.value(2)});
    }
    // A colour box's colour as the settings file keeps it.
    static int packed(const ColorBox *box) { return packedFromColor(box->color()); }

private:
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<platform::FakeScreen> m_screen;
    std::unique_ptr<platform::SettingsStore> m_store;
    std::unique_ptr<MixerWindow> m_mixer;
};

} // namespace tintavo::testing
