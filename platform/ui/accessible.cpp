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
}

void ClearAccessibleRole(QWidget* widget) { widget->setProperty(kRoleProperty, QVariant()); }

}  // namespace ui
