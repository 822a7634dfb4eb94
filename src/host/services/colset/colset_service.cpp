/*
 * Serves one user's view of a list's column set as SQL text, as the grid's document and through
 * the settings dialog. init has to run first to attach a connection; setColMode then loads a set
 * into set_, and the getters work from it until it is loaded again. Connections are shared between
 * objects through a cache guarded by one mutex, while the user and the loaded set belong to the
 * single object.
 */
#include "host/services/colset/colset_service.h"

#include "host/services/colset/column_set_dialogs.h"
#include "host/services/colset/column_set_store.h"
#include "host/services/core/captions.h"
#include "host/services/core/dialog_seam.h"
#include "host/services/core/host_helper_service.h"

#include <map>
#include <mutex>
#include <stdexcept>

namespace host {

namespace {

[[noreturn]] void fail(const QString& message) { throw std::runtime_error(message.toStdString()); }

std::mutex& cacheMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<QString, db::Connection>& cache() {
  static std::map<QString, db::Connection> connections;
  return connections;
}

// One connection per database text, reopened when someone closed it.
db::Connection sharedConnection(const QString& database) {
  // The lock is held across Open, so two threads asking for the same new database cannot both open
  // it. The entry is stored last, so an Open that throws leaves the cache as it was.
  std::lock_guard<std::mutex> lock(cacheMutex());
  auto found = cache().find(database);
  if (found != cache().end() && found->second.State() == db::adStateOpen) return found->second;
  db::Connection connection;
  connection.Open(database);
  cache()[database] = connection;
  return connection;
}

}  // namespace

void ColSetService::init(const QString& database, const QString& user) {
  if (database.trimmed().isEmpty()) fail(QStringLiteral("栏目设置服务：没有指定账套数据库。"));
  db::Connection connection;
  try {
    // The account must exist: the driver opens it without creating anything.
    connection = sharedConnection(database.trimmed());
  } catch (const std::exception& e) {
    fail(QStringLiteral("栏目设置服务：打不开账套数据库：%1").arg(QString::fromStdString(e.what())));
  }
  // Members change only once the connection is open, so a failed repeat of init leaves the earlier
  // state in place. A successful one drops the loaded set, and setColMode must be called again.
  connection_ = connection;
  user_ = user.trimmed();
  initialised_ = true;
  set_.reset();
}

host::ColumnSet ColSetService::load(const QString& key) const {
  if (!initialised_) fail(QStringLiteral("栏目设置服务尚未初始化。"));
  const QString trimmed = key.trimmed();
  if (trimmed.isEmpty()) fail(QStringLiteral("没有指定栏目设置的键。"));
  std::optional<host::ColumnSet> set = ColumnSetStore(connection_).lookup(trimmed, user_);
  if (!set) fail(QStringLiteral("栏目设置“%1”不存在。").arg(trimmed));
  if (set->items.empty()) fail(QStringLiteral("栏目设置“%1”没有栏目。").arg(trimmed));
  return *set;
}

void ColSetService::setColMode(const QString& key, int, int) { set_ = load(key); }

const host::ColumnSet& ColSetService::loaded() const {
  if (!set_) fail(QStringLiteral("尚未选择栏目设置（setColMode）。"));
  return *set_;
}

const host::ColumnSet& ColSetService::current() const { return loaded(); }

QString ColSetService::GetSqlString() const { return selectList(loaded()); }

QString ColSetService::GetOrderString() const { return orderList(loaded()); }

QString ColSetService::getColInfo() const {
  // The list shows the captions in the user's language where the account
  // has them; the set itself (and what the setting dialog saves) keeps its own.
  host::ColumnSet shown = loaded();
  // The language is asked for at each call, so a change of language shows without reloading the
  // set.
  const QHash<QString, QString> captions = localCaptions(connection_, shown.key, defaultHostHelper().languageRegion());
  for (ColumnItem& item : shown.items) {
    const auto found = captions.constFind(item.field.toLower());
    if (found != captions.constEnd()) item.caption = found.value();
  }
  return columnSetDocument(shown);
}

int ColSetService::colIndex(const QString& field) const { return columnIndex(loaded(), field); }

void ColSetService::refresh() { set_ = load(loaded().key); }

int ColSetService::ShowSetting(QWidget* parent) {
  const host::ColumnSet opened = loaded();
  // Checked before the dialog opens, so that the clerk does not arrange a layout that cannot be
  // saved.
  if (user_.isEmpty()) fail(QStringLiteral("没有用户，不能保存栏目设置。"));
  ColumnSetStore store(connection_);
  const std::optional<ColumnSetEditor> edited =
      dialogsOf<ColumnSetDialogs>().editLayout(opened, store.read(opened.key, QString()), parent);
  if (!edited) return 0;

  switch (edited->outcome()) {
    case ColumnSetEditor::Outcome::Nothing:
      return 0;
    case ColumnSetEditor::Outcome::SaveCopy:
      store.write(edited->set(), user_);
      break;
    case ColumnSetEditor::Outcome::RemoveCopy:
      // Without a copy the user follows the default again, including widths and column order
      // changed there later.
      store.remove(opened.key, user_);
      break;
  }
  // Loading again lays the stored copy over the default, so the getters do not depend on the
  // editor's own set.
  set_ = load(opened.key);
  return 1;
}

void ColSetService::closeConnections() {
  std::lock_guard<std::mutex> lock(cacheMutex());
  for (auto& entry : cache()) entry.second.Close();
  cache().clear();
}

void registerColumnSetClass() {
  const QString name = QString::fromLatin1(kColumnSetClassName);
  com::registerClassOnce(name, [] { return std::make_shared<ColSetService>(); });
}

}  // namespace host
