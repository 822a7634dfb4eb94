/*
 * Keeps one process-wide map from case-folded class names to factories and builds objects from it.
 * Registration, lookup and removal take the table's mutex for each visit to the map. ScopedClass
 * swaps an entry out and its destructor puts it back, while createObject copies a factory out and
 * calls the copy.
 */
#include "platform/com/object.h"

#include <QHash>
#include <mutex>
#include <utility>

#if defined(__GNUG__)
#include <cxxabi.h>
#include <cstdlib>
#endif

namespace com {
namespace {

struct ClassTable {
  std::mutex mutex;
  QHash<QString, Factory> factories;  // keyed by the case-folded name
};

// A function-local static is built on first use, so registrations made by static initializers in
// other files find a ready table whatever their order.
ClassTable& table() {
  static ClassTable t;
  return t;
}

// Only case is folded: "Lib.Order" and "LIB.ORDER" share an entry, but surrounding spaces stay
// part of the key.
QString keyOf(const QString& className) { return className.toCaseFolded(); }

void checkRegistration(const QString& className, const Factory& factory) {
  if (className.trimmed().isEmpty()) throw Error(QStringLiteral("A class needs a name to be registered"), 5);
  if (!factory) throw Error(QStringLiteral("Class \"%1\" registered without a factory").arg(className), 5);
}

}  // namespace

QString typeName(const std::type_info& type) {
#if defined(__GNUG__)
  int status = 0;
  // The demangler allocates its result with malloc, so it must be released with std::free after
  // the text has been copied.
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  if (status == 0 && demangled) {
    QString out = QString::fromLatin1(demangled);
    std::free(demangled);
    return out;
  }
  std::free(demangled);
#endif
  return QString::fromLatin1(type.name());
}

QString className(const Object& object) {
  const QString name = typeName(typeid(object));
  // For "db::Order" the last "::" is at 2, so the text from 4 on, "Order", is returned.
  const qsizetype colon = name.lastIndexOf(QLatin1String("::"));
  return colon < 0 ? name : name.mid(colon + 2);
}

void registerClass(const QString& className, Factory factory) {
  checkRegistration(className, factory);
  ClassTable& t = table();
  std::lock_guard lock(t.mutex);
  const QString key = keyOf(className);
  // The test and the insert share one lock, so two threads cannot both register the same name.
  if (t.factories.contains(key)) throw Error(QStringLiteral("Class \"%1\" is already registered").arg(className), 5);
  t.factories.insert(key, std::move(factory));
}

bool registerClassOnce(const QString& className, Factory factory) {
  checkRegistration(className, factory);
  ClassTable& t = table();
  std::lock_guard lock(t.mutex);
  const QString key = keyOf(className);
  if (t.factories.contains(key)) return false;
  t.factories.insert(key, std::move(factory));
  return true;
}

bool unregisterClass(const QString& className) {
  ClassTable& t = table();
  std::lock_guard lock(t.mutex);
  return t.factories.remove(keyOf(className)) > 0;
}

ScopedClass::ScopedClass(QString className, Factory factory) : className_(std::move(className)) {
  checkRegistration(className_, factory);
  ClassTable& t = table();
  std::lock_guard lock(t.mutex);
  // operator[] makes an empty slot for a new name, so previous_ ends up empty, which tells the
  // destructor to remove the entry.
  Factory& slot = t.factories[keyOf(className_)];
  previous_ = std::exchange(slot, std::move(factory));
}

ScopedClass::ScopedClass(QString className) : className_(std::move(className)) {
  ClassTable& t = table();
  std::lock_guard lock(t.mutex);
  previous_ = t.factories.take(keyOf(className_));
}

ScopedClass::~ScopedClass() {
  ClassTable& t = table();
  std::lock_guard lock(t.mutex);
  // Whatever stands under the name by now is replaced or removed, including a class registered
  // during the scope.
  if (previous_)
    t.factories.insert(keyOf(className_), std::move(previous_));
  else
    t.factories.remove(keyOf(className_));
}

bool isRegistered(const QString& className) {
  ClassTable& t = table();
  std::lock_guard lock(t.mutex);
  return t.factories.contains(keyOf(className));
}

ObjectPtr createObject(const QString& className) {
  // A copy, so the factory stays alive while it runs even if another thread unregisters the class.
  Factory factory;
  {
    ClassTable& t = table();
    std::lock_guard lock(t.mutex);
    const auto it = t.factories.constFind(keyOf(className));
    if (it == t.factories.cend())
      throw Error(QStringLiteral("Cannot create object: class \"%1\" is not registered").arg(className), 429);
    factory = it.value();
  }
  // The factory runs outside the lock: it may create further objects.
  ObjectPtr object = factory();
  if (!object) throw Error(QStringLiteral("Cannot create object: class \"%1\" gave no object").arg(className), 429);
  return object;
}

void throwNotOfType(const QString& className, const std::type_info& wanted) {
  throw Error(QStringLiteral("Object of class \"%1\" is not a %2").arg(className, typeName(wanted)), 13);
}

}  // namespace com
