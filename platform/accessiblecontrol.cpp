// SPDX-License-Identifier: MIT
#include "platform/accessiblecontrol.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace tintavo::platform {

namespace {

// Kept as a child of its control, so that it goes with it.
class FaceHolder : public QObject
{
    Q_OBJECT
public:
    FaceHolder(QWidget *control, AccessibleFace face) : QObject(control), face(std::move(face)) { }
    AccessibleFace face;
};

class AccessibleControl : public QAccessibleWidget
{
public:
    AccessibleControl(QWidget *control, const FaceHolder *holder)
        : QAccessibleWidget(control, holder->face.role), m_holder(holder)
    { }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && m_holder->face.name)
            return m_holder->face.name();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (m_holder->face.press)
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString &action) override
    {
        if (action == pressAction() && m_holder->face.press)
            m_holder->face.press();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    const FaceHolder *m_holder;
};

const FaceHolder *holderOf(const QObject *object)
{
    return object->findChild<FaceHolder *>(QString(), Qt::FindDirectChildrenOnly);
}

QAccessibleInterface *faceFactory(const QString &, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    const FaceHolder *holder = holderOf(object);
    return holder ? new AccessibleControl(static_cast<QWidget *>(object), holder) : nullptr;
}

} // namespace

void setAccessibleFace(QWidget *control, AccessibleFace face)
{
    static const bool installed = [] {
        QAccessible::installFactory(faceFactory);
        return true;
    }();
    Q_UNUSED(installed);
    if (auto *holder = const_cast<FaceHolder *>(holderOf(control)))
        holder->face = std::move(face);
    else
        new FaceHolder(control, std::move(face));
}

void accessibleNameChanged(QWidget *control)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(control, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

} // namespace tintavo::platform

#include "accessiblecontrol.moc"
