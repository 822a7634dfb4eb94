#include "platform/sys/registry.h"

#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

namespace sys {
namespace {

const char* const kRoots[] = {"HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER", "HKEY_CLASSES_ROOT", "HKEY_USERS",
                              "HKEY_CURRENT_CONFIG"};

bool hasControl(const QString& s) {
  for (QChar c : s)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) return true;
  return false;
}

QString checkedRoot(const QString& root) {
  for (const char* r : kRoots)
    if (root.compare(QLatin1String(r), Qt::CaseInsensitive) == 0) return QLatin1String(r);
  throw Error(QStringLiteral("Unknown registry root: \"%1\"").arg(root));
}

// Key path segments; '/' is refused because the store would read it as a
// separator of its own.
QStringList checkedSegments(const QString& keyPath) {
  const QStringList segments = keyPath.split(u'\\');
  for (const QString& s : segments) {
    if (s.isEmpty() || s.contains(u'/') || hasControl(s))
      throw Error(QStringLiteral("Invalid registry key path: \"%1\"").arg(keyPath));
  }
  return segments;
}

void checkValueName(const QString& name) {
  if (name.contains(u'/') || name.contains(u'\\') || hasControl(name))
    throw Error(QStringLiteral("Invalid registry value name: \"%1\"").arg(name));
}

QString storeFile(const QString& configDir) { return configDir + QStringLiteral("/registry.ini"); }

QString configDirOverride() { return qEnvironmentVariable("WARESIDE_CONFIG_DIR"); }

QString defaultConfigDir() {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  if (base.isEmpty()) throw Error(QStringLiteral("No configuration folder for the registry store"));
  return base + QStringLiteral("/Wareside");
}

// The INI key of a value. Registry keys and names compare without regard to
// case, so the store keeps them folded; the default value is "@" as in .reg files.
QString iniKey(const QString& root, const QStringList& segments, const QString& valueName) {
  QStringList parts;
  parts << root.toLower();
  for (const QString& s : segments) parts << s.toLower();
  parts << (valueName.isEmpty() ? QStringLiteral("@") : valueName.toLower());
  return parts.join(u'/');
}

// Where a value lives, its names checked: the root as kRoots spells it, the
// key's segments, and the folder WARESIDE_CONFIG_DIR names (empty: none).
struct Place {
  QString root;
  QStringList segments;
  QString overrideDir;
};

Place checkedPlace(const QString& root, const QString& keyPath, const QString& valueName) {
  Place p;
  p.root = checkedRoot(root);
  p.segments = checkedSegments(keyPath);
  checkValueName(valueName);
  p.overrideDir = configDirOverride();
  return p;
}

// The store file: in the override folder, else in the configuration folder.
QString storeFileOf(const Place& p) { return storeFile(p.overrideDir.isEmpty() ? defaultConfigDir() : p.overrideDir); }

}  // namespace

QString registryGetString(const QString& root, const QString& keyPath, const QString& valueName) {
  const Place p = checkedPlace(root, keyPath, valueName);
#ifdef Q_OS_WIN
  if (p.overrideDir.isEmpty()) {
    QSettings native(p.root + u'\\' + keyPath, QSettings::NativeFormat);
    return native.value(valueName.isEmpty() ? QStringLiteral("Default") : valueName).toString();
  }
#endif
  QSettings store(storeFileOf(p), QSettings::IniFormat);
  return store.value(iniKey(p.root, p.segments, valueName)).toString();
}

void registrySetString(const QString& root, const QString& keyPath, const QString& valueName, const QString& value) {
  const Place p = checkedPlace(root, keyPath, valueName);
#ifdef Q_OS_WIN
  if (p.overrideDir.isEmpty()) {
    QSettings native(p.root + u'\\' + keyPath, QSettings::NativeFormat);
    native.setValue(valueName.isEmpty() ? QStringLiteral("Default") : valueName, value);
    native.sync();
    if (native.status() != QSettings::NoError)
      throw Error(QStringLiteral("Cannot write registry value \"%1\" under \"%2\"").arg(valueName, keyPath));
    return;
  }
#endif
  const QString file = storeFileOf(p);
  QSettings store(file, QSettings::IniFormat);
  store.setValue(iniKey(p.root, p.segments, valueName), value);
  store.sync();
  if (store.status() != QSettings::NoError)
    throw Error(QStringLiteral("Cannot write registry value \"%1\" under \"%2\" to %3").arg(valueName, keyPath, file));
}

}  // namespace sys
