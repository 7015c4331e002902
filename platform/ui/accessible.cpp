#include "platform/ui/accessible.h"

#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace ui {

namespace {

const char* const kRoleProperty = "korviAccessibleRole";

// A widget that carries a role of its own.
class TRoleAccessible : public QAccessibleWidget {
 public:
  TRoleAccessible(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}
};

QAccessibleInterface* RoleFactory(const QString&, QObject* object) {
  auto* w = qobject_cast<QWidget*>(object);
  if (!w) return nullptr;
  const QVariant role = w->property(kRoleProperty);
  if (!role.isValid()) return nullptr;
  return new TRoleAccessible(w, QAccessible::Role(role.toInt()));
}

}  // namespace

void SetAccessibleRole(QWidget* widget, QAccessible::Role role) {
  static const bool installed = [] {
    QAccessible::installFactory(RoleFactory);
    return true;
  }();
  (void)installed;
  widget->setProperty(kRoleProperty, int(role));
  // The toolkit's own factory answers for the classes it knows (a tool
  // button) before this one is asked: the interface of such a widget is put
  // into the toolkit's cache here, where every later query finds it first.
  QAccessibleInterface* current = QAccessible::queryAccessibleInterface(widget);
  if (current && current->role() == role) return;
  if (current) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(current));
  QAccessible::registerAccessibleInterface(new TRoleAccessible(widget, role));
}

void ClearAccessibleRole(QWidget* widget) {
  if (!widget->property(kRoleProperty).isValid()) return;
  widget->setProperty(kRoleProperty, QVariant());
  // The next query makes the interface the widget has without a role of
  // its own.
  if (auto* current = dynamic_cast<TRoleAccessible*>(QAccessible::queryAccessibleInterface(widget)))
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(current));
}

}  // namespace ui
