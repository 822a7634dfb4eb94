#pragma once
// Objects created by class name ("Library.Class", compared without regard to
// case), as the components create one another and the host's classes.
//
// A library registers a factory for each class it offers; code that needs an
// object of a class it knows only by name creates it through the registry and
// casts it to the interface it expects. The registry is process-wide and
// guarded by a mutex.

#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

#include <typeinfo>
#include "platform/error.h"

namespace com {

class Error : public platform::Error {
 public:
  // Numbers follow the runtime's: 429 cannot create object, 13 type mismatch,
  // 457 duplicate key, 32811 element not found, 5 invalid call.
  explicit Error(const QString& message, long number = 0) : platform::Error(message, number) {}
};

// Common base of every object created by class name.
class Object {
 public:
  virtual ~Object() = default;
};

using ObjectPtr = std::shared_ptr<Object>;
using Factory = std::function<ObjectPtr()>;

// Registers a class. Throws com::Error for an empty name, an empty factory or
// a name that is already registered.
void registerClass(const QString& className, Factory factory);
// Registers a class unless one of that name is registered already (a
// registration that may run more than once); true when it registered it.
// Throws com::Error for an empty name or an empty factory.
bool registerClassOnce(const QString& className, Factory factory);
// Removes a class; false when it was not registered.
bool unregisterClass(const QString& className);
bool isRegistered(const QString& className);

// Registers a class for as long as it lives, in place of whatever class was
// registered under the name before, which it puts back when it ends (or
// leaves the name unregistered when there was none). Tests put their fakes in
// with it; scopes over one name end in the reverse order of their start.
class ScopedClass {
 public:
  // Throws com::Error for an empty name or an empty factory.
  ScopedClass(QString className, Factory factory);
  // Takes the class under the name out (the name is free to register
  // anything) until the scope ends.
  explicit ScopedClass(QString className);
  ~ScopedClass();
  ScopedClass(const ScopedClass&) = delete;
  ScopedClass& operator=(const ScopedClass&) = delete;

 private:
  QString className_;
  Factory previous_;  // empty when the name was not registered
};

// The C++ name of a type as written in the source ("ns::Type"), and the
// class name of an object: its type's name without namespaces.
QString typeName(const std::type_info& type);
QString className(const Object& object);

// A new object of the class. Throws com::Error (429) naming the class when it
// is not registered or its factory gives no object.
ObjectPtr createObject(const QString& className);

[[noreturn]] void throwNotOfType(const QString& className, const std::type_info& wanted);

// A new object of the class as a T. Throws com::Error (13) naming the class and
// T when the object is not a T.
template <class T>
std::shared_ptr<T> create(const QString& className) {
  std::shared_ptr<T> typed = std::dynamic_pointer_cast<T>(createObject(className));
  if (!typed) throwNotOfType(className, typeid(T));
  return typed;
}

}  // namespace com
