/*
 * Reads the rows of a caller's select, offers them in the picker and hands back the chosen ones as
 * a recordset of their own. Both StrRefInit variants end in load(), which keeps the recordset in
 * rows_ and copies its values into list_ in the same order. Row i of the list is therefore row i
 * of the recordset, and recmx() relies on that to turn chosen indexes back into records. Until a
 * load has succeeded, Show() opens nothing and recmx() returns null.
 */
#include "host/services/referclient/refer_client.h"

#include "host/services/core/dialog_seam.h"
#include "host/services/referclient/picker_dialogs.h"
#include "host/services/referclient/refer_texts.h"
#include "host/services/referclient/reference_rows.h"
#include "hostapi/login.h"
#include "platform/com/object.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/services.h"
#include "platform/xml/dom.h"

#include <QHash>

#include <stdexcept>

namespace host::referclient {
namespace {

// The captions the host keeps for the columns of the archives a reference
// key names (the item archive, the persons, the consignment stock), in the
// clerk's language; other columns show their field names.
QStringList archiveCaptions(const QString& table, const QStringList& fieldNames) {
  // Built once, on the first call. The keys are in lower case because table and field names are
  // lowered before the lookup, so an entry written with a capital would never be found.
  static const QHash<QString, QHash<QString, CaptionKey>> captions = [] {
    QHash<QString, QHash<QString, CaptionKey>> all;
    all[QStringLiteral("inventory")] = {{QStringLiteral("cinvcode"), {"ItemCode"}},
                                        {QStringLiteral("cinvname"), {"ItemName"}},
                                        {QStringLiteral("cinvstd"), {"ItemSizeModel"}}};
    all[QStringLiteral("person")] = {{QStringLiteral("cpersoncode"), {"PersonCode"}},
                                     {QStringLiteral("cpersonname"), {"PersonName"}},
                                     {QStringLiteral("cdepcode"), {"DepartmentCode"}}};
    QHash<QString, CaptionKey> vmi{{QStringLiteral("cvmivencode"), {"VendorCode"}},
                                   {QStringLiteral("cvmivenname"), {"VendorName"}},
                                   {QStringLiteral("cbatch"), {"Batch"}},
                                   {QStringLiteral("dmdate"), {"MadeOn"}},
                                   {QStringLiteral("dvdate"), {"ExpiresOn"}},
                                   {QStringLiteral("imassdate"), {"ShelfLife"}},
                                   {QStringLiteral("cexpirationdate"), {"ValidUntil"}},
                                   {QStringLiteral("iquantity"), {"Available"}}};
    // The numbered columns share one text each: cfree3 maps to {"FreeItem", 3}, and the 3 fills
    // the %1 of that caption.
    for (int i = 1; i <= 10; ++i) {
      vmi.insert(QStringLiteral("cfree%1").arg(i), {"FreeItem", i});
      vmi.insert(QStringLiteral("cbatchproperty%1").arg(i), {"BatchProperty", i});
    }
    all[QStringLiteral("stvmiven")] = vmi;
    return all;
  }();
  const auto known = captions.constFind(table.toLower());
  QStringList out;
  for (const QString& name : fieldNames) {
    // The end check has to come first, since an unknown table leaves nothing to dereference. Each
    // field adds exactly one caption, which keeps the result parallel to fieldNames.
    const bool kept = known != captions.constEnd() && known->contains(name.toLower());
    out << (kept ? captionText(known->value(name.toLower())) : name);
  }
  return out;
}

bool isKey(const QString& table, const char* key) {
  return table.compare(QLatin1String(key), Qt::CaseInsensitive) == 0;
}

// The order the consignment stock is shown in: by its key, the vendor, the
// batch and the free items, as the other pickers show theirs by code. Its
// query stands as a derived table and cannot order itself, so the engine's
// order would reach the clerk. Columns the query lacks are passed over.
QString consignmentOrder(const db::Recordset& rows) {
  QStringList key{QStringLiteral("cvmivencode"), QStringLiteral("cbatch")};
  for (int i = 1; i <= 10; ++i) key << QStringLiteral("cfree%1").arg(i);
  QStringList order;
  const int fields = rows.Fields().Count();
  // The key is the outer loop, so it sets the precedence whatever order the query lists its
  // columns in: fields cBatch, cFree2, cVmiVenCode give "cVmiVenCode, cBatch, cFree2". With none
  // of them present the result is empty.
  for (const QString& column : key)
    for (int i = 0; i < fields; ++i)
      if (rows.Fields(i).Name().compare(column, Qt::CaseInsensitive) == 0) order << rows.Fields(i).Name();
  return order.join(QStringLiteral(", "));
}

}  // namespace

ReferClient::ReferClient() = default;
ReferClient::~ReferClient() = default;

bool ReferClient::StrRefInit_SetColWidth(std::shared_ptr<hostapi::VelaLogin> login, bool several,
                                         const QString& /*classSql*/, const QString& sql, const QString& captions,
                                         const QString& widths, int /*reserved1*/, int /*reserved2*/,
                                         long& /*reserved3*/, int /*reserved4*/) {
  // The class query is not passed on, so this variant has no classes, and the empty table name
  // rules out the kept captions too.
  return load(login, several, QString(), sql, captions, widths, QString());
}

bool ReferClient::StrRefInit(std::shared_ptr<hostapi::VelaLogin> login, bool several, const QString& classSql,
                             const QString& sql, const QString& /*emptyText*/, const QString& table, int /*reserved1*/,
                             int /*reserved2*/, long& /*reserved3*/, int /*reserved4*/) {
  return load(login, several, classSql, sql, QString(), QString(), table);
}

bool ReferClient::load(const std::shared_ptr<hostapi::VelaLogin>& login, bool several, const QString& classSql,
                       const QString& sql, const QString& captions, const QString& widths, const QString& table) {
  // Everything from an earlier load goes before anything can fail, so a failed reload cannot leave
  // old rows to be shown or returned.
  list_ = PickList();
  rows_.reset();
  ready_ = false;
  std::vector<PickList::ItemClass> classes;
  QHash<QString, QString> classOfCode;  // archive code (lower case) -> class code
  try {
    // Thrown inside the try so that a missing login reaches the clerk through the same message box
    // as a failed query.
    if (!login) throw std::runtime_error(referText("Picker.NeedsLogin").toStdString());
    rows_ = readRows(login->ConnectionString(), sql);
    // Sorting has to happen before the rows are copied into list_ below; done later, the chosen
    // indexes would point at different records.
    if (isKey(table, "STvmiven") && rows_->State() == db::adStateOpen) rows_->setSort(consignmentOrder(*rows_));
    if (!classSql.trimmed().isEmpty()) {
      const std::unique_ptr<db::Recordset> classRows = readRows(login->ConnectionString(), classSql);
      // A class query that returns fewer than two columns gives no classes instead of an error.
      if (classRows->State() == db::adStateOpen && classRows->Fields().Count() >= 2)
        for (; !classRows->Eof(); classRows->MoveNext())
          classes.push_back({classRows->Fields(0).Value().toString(), classRows->Fields(1).Value().toString()});
      // The item archive is read only when there is a class query; without one the map stays empty
      // and item rows get an empty class.
      if (isKey(table, "Inventory")) {
        const std::unique_ptr<db::Recordset> items =
            readRows(login->ConnectionString(), QStringLiteral("select cInvCode, cInvCCode from Inventory"));
        for (; !items->Eof(); items->MoveNext())
          classOfCode.insert(items->Fields(0).Value().toString().toLower(), items->Fields(1).Value().toString());
      }
    }
  } catch (const std::exception& e) {
    // The rows may already have been read when the class query fails, so they are dropped here;
    // ready_ is still false.
    rows_.reset();
    ui::msgBox(QString::fromStdString(e.what()), ui::OkOnly + ui::Exclamation, referText("Picker.Title"));
    return false;
  }
  list_.setSeveral(several);
  list_.setClasses(std::move(classes));
  // A statement that leaves the recordset closed still counts as loaded, with no columns or rows
  // in the list.
  if (rows_->State() == db::adStateOpen) {
    QStringList names;
    const int fields = rows_->Fields().Count();
    // Items find their class through the archive; persons carry their
    // department, the class of the person picker, in the row.
    const QString classField = isKey(table, "Inventory") ? QStringLiteral("cInvCode")
                               : isKey(table, "Person")  ? QStringLiteral("cDepCode")
                                                         : QString();
    // Stays -1 when the key has no class field or the query lacks it, and then no row is given a
    // class.
    int codeField = -1;
    for (int i = 0; i < fields; ++i) {
      names << rows_->Fields(i).Name();
      if (!classField.isEmpty() && names.back().compare(classField, Qt::CaseInsensitive) == 0) codeField = i;
    }
    if (captions.isEmpty())
      list_.setColumns(names, archiveCaptions(table, names), widths);
    else
      list_.setColumns(names, captions, widths);
    const bool byArchive = isKey(table, "Inventory");
    for (; !rows_->Eof(); rows_->MoveNext()) {
      QVariantList values;
      for (int i = 0; i < fields; ++i) values << rows_->Fields(i).Value();
      // The code is taken out before addRow(), because the move leaves values unusable.
      const QString code = codeField >= 0 ? values[codeField].toString() : QString();
      list_.addRow(std::move(values));
      // The row just added is the last one. An item goes through the lowered archive code, so
      // "ab1" finds the class of "AB1", and an unknown code gets an empty class.
      if (codeField >= 0) list_.setRowClass(list_.rowCount() - 1, byArchive ? classOfCode.value(code.toLower()) : code);
    }
  }
  ready_ = true;
  return true;
}

void ReferClient::Show() {
  if (!ready_) return;
  // Each opening starts afresh, without the choice or class left by the one before.
  list_.clearChoice();
  list_.chooseClass(QString());
  dialogsOf<PickerDialogs>().pick(list_);
}

std::shared_ptr<db::Recordset> ReferClient::recmx() {
  const std::vector<int> chosen = list_.chosenRows();
  if (!ready_ || chosen.empty() || !rows_ || rows_->State() != db::adStateOpen) return nullptr;
  return chosenRows(*rows_, chosen);
}

std::shared_ptr<db::Recordset> ReferClient::chosenRows(db::Recordset& rows, const std::vector<int>& chosen) {
  // The whole rowset as a document, without the rows not chosen.
  xml::DomDocument doc;
  rows.Save(doc);
  const xml::NodeList rowNodes = doc.getElementsByTagName("z:row");
  // Rows are collected first and removed afterwards, because removing them during the walk could
  // shift the indexes of a live node list.
  std::vector<xml::Node> drop;
  // A single cursor runs through chosen, so it must be ascending and free of duplicates. Of four
  // rows, {1, 3} keeps 1 and 3, whereas {3, 1} would keep only 3.
  size_t next = 0;
  for (int i = 0; i < rowNodes.length(); ++i) {
    if (next < chosen.size() && chosen[next] == i) {
      ++next;
      continue;
    }
    drop.push_back(rowNodes.item(i));
  }
  for (const xml::Node& node : drop) node.parentNode().removeChild(node);
  auto out = std::make_shared<db::Recordset>();
  out->Open(doc);
  return out;
}

void registerReferClientClass() {
  const QString name = QString::fromUtf16(hostapi::kReferClientClassName);
  // The factory makes a new client for each object created, so callers do not share a list or
  // rows.
  com::registerClassOnce(name, [] { return std::make_shared<ReferClient>(); });
}

}  // namespace host::referclient
