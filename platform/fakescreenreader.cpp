// SPDX-License-Identifier: MIT
#include "platform/fakescreenreader.h"

namespace tintavo::platform {

namespace {

// Answers screen and pointer reads from a state the test sets. FakeScreen registers a factory
// whose readers share that state, so a setter's change reaches readers made earlier, and a nudge
// through a reader shows in pointer(). Nothing here locks the state.
class FakeScreenReader final : public ScreenReader
{
public:
    explicit FakeScreenReader(std::shared_ptr<FakeScreen::State> state) : m_state(std::move(state)) { }

    bool canRead() const override { return m_state->readable; }
    std::optional<QRect> screenRect() const override { return m_state->screenRect; }
    std::optional<QImage> block(const QRect &deviceRect) override
    {
        // Calling an empty std::function would throw, so unset pixels count as a failed read.
        if (!m_state->pixels || deviceRect.isEmpty())
            return std::nullopt;
        QImage image(deviceRect.size(), QImage::Format_RGB32);
        for (int row = 0; row < deviceRect.height(); ++row) {
            for (int col = 0; col < deviceRect.width(); ++col) {
                // For a block at (100, 50), image pixel (2, 1) asks for device point (102, 51).
                const std::optional<QColor> color = m_state->pixels(deviceRect.topLeft() + QPoint(col, row));
                // One failed point fails the whole block, never a partly filled image.
                if (!color)
                    return std::nullopt;
                image.setPixel(col, row, color->rgb());
            }
        }
        return image;
    }
    // The fake's pointer is where the test says, whatever the events tell.
    QPoint pointerPosition() override { return m_state->pointer; }
    bool nudgePointer(const QPoint &delta) override
    {
        // Not clamped to screenRect: (5, 5) nudged by (-10, 0) becomes (-5, 5).
        m_state->pointer += delta;
        return true;
    }

private:
    std::shared_ptr<FakeScreen::State> m_state;
};

} // namespace

FakeScreen::FakeScreen() : m_state(std::make_shared<State>())
{
    setScreenReaderFactory([state = m_state] { return std::make_unique<FakeScreenReader>(state); });
}

FakeScreen::~FakeScreen()
{
    setScreenReaderFactory({});
}

void FakeScreen::setPointer(const QPoint &devicePosition)
{
    m_state->pointer = devicePosition;
}

QPoint FakeScreen::pointer() const
{
    return m_state->pointer;
}

void FakeScreen::setPixels(Pixels pixels)
{
    m_state->pixels = std::move(pixels);
}

void FakeScreen::setReadable(bool readable)
{
    // Only canRead() reports this; block() still answers from the pixels.
    m_state->readable = readable;
}

void FakeScreen::setScreenRect(const std::optional<QRect> &rect)
{
    m_state->screenRect = rect;
}

} // namespace tintavo::platform
