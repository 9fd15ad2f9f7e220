// SPDX-License-Identifier: MIT
#include "platform/accessiblecontrol.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace tintavo::platform {

namespace {

// Kept as a child of its control, so that it goes with it.
class FaceHolder : public QObject
{
    Q_OBJECT
public:
    FaceHolder(QWidget *control, AccessibleFace face) : QObject(control), face(std::move(face)) { }
    AccessibleFace face;
    // The value a reader was last told of, so that a change of colour that leaves it is not told.
    std::optional<int> toldValue;
};

const FaceHolder *holderOf(const QObject *object)
{
    return object ? object->findChild<FaceHolder *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// Whether any of the widget lies inside every widget it lies in: a cell scrolled out of its
// viewport is still visible to the toolkit but shows nothing.
bool insideItsParents(const QWidget *widget)
{
    const QWidget *window = widget->window();
    QRect shown(widget->mapTo(window, QPoint()), widget->size());
    for (const QWidget *parent = widget->parentWidget(); parent && !shown.isEmpty() && parent != window;
         parent = parent->parentWidget())
        shown &= QRect(parent->mapTo(window, QPoint()), parent->size());
    return !shown.isEmpty() && shown.intersects(window->rect());
}

class AccessibleControl : public QAccessibleWidget,
                          public QAccessibleValueInterface,
                          public QAccessibleTableInterface,
                          public QAccessibleTableCellInterface
{
public:
    AccessibleControl(QWidget *control, const FaceHolder *holder)
        : QAccessibleWidget(control, holder->face.role), m_holder(holder)
    { }

    // Read each time: a box is first made a grouping and may then be given a control's face.
    QAccessible::Role role() const override { return face().role; }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && face().name)
            return face().name();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (!state.invisible && !widget()->isWindow() && !insideItsParents(widget()))
            state.offscreen = true;
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface && face().value)
            return static_cast<QAccessibleValueInterface *>(this);
        if (t == QAccessible::TableInterface && face().tableColumns > 0)
            return static_cast<QAccessibleTableInterface *>(this);
        if (t == QAccessible::TableCellInterface && columnsOfTable() > 0)
            return static_cast<QAccessibleTableCellInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (face().press)
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString &action) override
    {
        if (action == pressAction() && face().press)
            face().press();
        else
            QAccessibleWidget::doAction(action);
    }

    // The value of a slider.
    QVariant currentValue() const override { return face().value ? face().value->current() : QVariant(); }
    void setCurrentValue(const QVariant &value) override
    {
        if (const std::optional<AccessibleValue> &v = face().value)
            v->set(std::clamp(value.toInt(), v->minimum, v->maximum));
    }
    QVariant maximumValue() const override { return face().value ? face().value->maximum : QVariant(); }
    QVariant minimumValue() const override { return face().value ? face().value->minimum : QVariant(); }
    QVariant minimumStepSize() const override { return face().value ? face().value->step : QVariant(); }

    // A table of the control's child widgets, row by row; nothing in it is selected, a cell is
    // chosen by its press.
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int columnCount() const override { return face().tableColumns; }
    int rowCount() const override
    {
        const int columns = std::max(face().tableColumns, 1);
        return (childCount() + columns - 1) / columns;
    }
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        if (row < 0 || column < 0 || column >= columnCount())
            return nullptr;
        const int index = row * columnCount() + column;
        return index < childCount() ? child(index) : nullptr;
    }
    int selectedCellCount() const override { return 0; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<QAccessibleInterface *> selectedCells() const override { return {}; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override { }

    // A cell of such a table.
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return indexInTable() % std::max(columnsOfTable(), 1); }
    int rowIndex() const override { return indexInTable() / std::max(columnsOfTable(), 1); }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    // The holder, a child of the control, is deleted before the toolkit lets go of the control's
    // interface (at the control's destroyed()); a reader that asks in between is told of no role.
    const AccessibleFace &face() const
    {
        static const AccessibleFace kGone {QAccessible::NoRole, {}, {}, {}, 0};
        const auto *holder = m_holder.data();
        return holder ? holder->face : kGone;
    }

    int columnsOfTable() const
    {
        const FaceHolder *table = holderOf(widget()->parentWidget());
        return table ? table->face.tableColumns : 0;
    }
    int indexInTable() const
    {
        QAccessibleInterface *table = parent();
        return table ? std::max(table->indexOfChild(this), 0) : 0;
    }

    QPointer<const FaceHolder> m_holder;
};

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

void accessibleValueChanged(QWidget *control)
{
    auto *holder = const_cast<FaceHolder *>(holderOf(control));
    if (!QAccessible::isActive() || !holder || !holder->face.value)
        return;
    const int value = holder->face.value->current();
    if (holder->toldValue == value)
        return;
    holder->toldValue = value;
    QAccessibleValueChangeEvent event(control, value);
    QAccessible::updateAccessibility(&event);
}

} // namespace tintavo::platform

#include "accessiblecontrol.moc"
