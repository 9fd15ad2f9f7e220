// SPDX-License-Identifier: MIT
// The bars in HSV, HSL and OKLCH: the menu that chooses the model, and the tracks that show
// each channel's gradient at the colour held.
#include "core/settingkeys.h"
#include "mixer/mixerwindow.h"
#include "platform/settingsstore.h"
#include "resources/pictures.h"
#include "widgets/channelbar.h"
#include "widgets/draglabel.h"
#include "widgets/gradientbar.h"

#include <QActionGroup>
#include <QMenu>

#include <algorithm>
#include <cmath>

namespace tintavo {

// Switches the three bars between colour models. A model picked in the menu goes through
// chooseModel, which sets it on m_color and writes it to the settings; showModelBars puts gradient
// tracks in place of the plain bars and fills them from the state m_color holds. barName reads the
// model from m_color too, so its answer changes as soon as the model is set.
QString MixerWindow::barName(int channel) const
{
    // Rows are indexed by the ColorModel's number, so they must keep the enum's order.
    static const char *const kNames[kColorModelCount][3] = {
        {QT_TR_NOOP("赤"), QT_TR_NOOP("緑"), QT_TR_NOOP("青")},
        {QT_TR_NOOP("色相"), QT_TR_NOOP("彩度"), QT_TR_NOOP("明度")},
        {QT_TR_NOOP("色相"), QT_TR_NOOP("彩度"), QT_TR_NOOP("輝度")},
        {QT_TR_NOOP("明るさ"), QT_TR_NOOP("クロマ"), QT_TR_NOOP("色相")},
    };
    return tr(kNames[int(m_color->model())][channel]);
}

void MixerWindow::chooseModel(ColorModel model)
{
    if (model != m_color->model()) {
        // Undoes for RGB what showModelBars set up: its tracks are hidden and each value gets a
        // picture as its backdrop again.
        if (model == ColorModel::Rgb) {
            for (int i = 0; i < 3; ++i) {
                m_channelGradient[i]->hide();
                m_channelBar[i]->show();
                m_channelValue[i]->setBackdropPicture(pictures::channelBar(i));
            }
        }
        m_color->setModel(model);
        describeBars();
        // Told again with the bars' new names.
        announceColor();
    }
    m_store.write(keys::colorModel, QString::number(int(model)));
}

void MixerWindow::openModelMenu(const QPoint &global)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("modelMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto *models = new QActionGroup(menu);
    for (int i = 0; i < kColorModelCount; ++i) {
        const ColorModel model = ColorModel(i);
        QAction *action = menu->addAction(colorModelName(model), this, [this, model] { chooseModel(model); });
        action->setObjectName(QStringLiteral("model") + colorModelName(model));
        action->setCheckable(true);
        action->setChecked(model == m_color->model());
        models->addAction(action);
    }
    menu->popup(global);
}

void MixerWindow::showModelBars()
{
    const ColorState &color = m_color->state();
    const ColorModel model = color.model();
    const ModelValues values = color.values();
    for (int i = 0; i < 3; ++i) {
        GradientBar *track = m_channelGradient[i];
        m_channelBar[i]->hide();
        track->show();
        // Model and values are captured by copy, so the track can call this after the function has
        // returned.
        track->setColumns([model, values, i](int columns, QList<QRgb> *colors, QList<bool> *outside) {
            for (const TrackColumn &column : channelGradient(model, values, i, columns)) {
                colors->append(column.color);
                outside->append(column.outsideSrgb);
            }
        });
        track->setMark(channelOffset(model, i, values[size_t(i)]));
        DragLabel *value = m_channelValue[i];
        value->changeText(barName(i) + u' ' + color.captions()[i]);
        // The text takes a shade that reads on the colour under its middle, the one column of
        // the track worked out now.
        const int columns = std::max(1, track->deviceColumns());
        // From the label's middle to a device column of the track, by way of the parent both
        // share: a middle at x 130 and a track at x 30 give 100.5, which at a ratio of 1.5 is
        // 150.75, so column 150. The clamp keeps a label that reaches past the track on its end
        // columns.
        const double middle = value->geometry().center().x() - track->x() + 0.5;
        const int column = std::clamp(int(std::floor(middle * track->devicePixelRatioF())), 0, columns - 1);
        const QColor under(channelGradientColumn(model, values, i, column, columns).color);
        value->setBackdropRows(QList<QColor>(track->height(), under));
        // The area is wanted in the label's own coordinates: a track at x 30 behind a label at x
        // 40 starts at -10.
        value->setBackdropArea(track->geometry().translated(-value->pos()));
    }
}

} // namespace tintavo
