#include "serialbook/frm_sn_archives.h"

#include "serialbook/archive_caches.h"
#include "serialbook/archive_cell_checks.h"
#include "serialbook/archive_cell_rules.h"
#include "serialbook/archive_define_items.h"
#include "serialbook/archive_lines.h"
#include "serialbook/archive_load.h"
#include "serialbook/archive_pick.h"
#include "serialbook/archive_print.h"
#include "serialbook/archive_references.h"
#include "serialbook/archive_save.h"
#include "serialbook/archive_settings.h"
#include "serialbook/bom_fill.h"
#include "serialbook/frm_sn_archives_rules.h"
#include "serialbook/frm_sn_archives_toolbar.h"
#include "serialbook/mod_pulic.h"
#include "serialbook/session.h"

#include "common/module/pass_over.h"
#include "hostapi/bom.h"
#include "hostapi/filter.h"
#include "hostapi/login.h"
#include "hostapi/portal.h"
#include "hostapi/ref_service.h"
#include "platform/com/object.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/sys/files.h"
#include "platform/sys/system.h"
#include "platform/ui/services.h"
#include "platform/values/dates.h"
#include "platform/values/quoting.h"
#include "platform/values/values.h"
#include "platform/xml/dom.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QWidget>

namespace serialbook {

namespace {

// The columns each grid shows, by their lower-case names; "editprop" shows
// as the row's state.
const QStringList kProductColumns = {QStringLiteral("editprop"), QStringLiteral("cinvcode"), QStringLiteral("cinvname"),
                                     QStringLiteral("cinvsn"), QStringLiteral("cbatch")};
const QStringList kComponentColumns = {QStringLiteral("cinvcode"), QStringLiteral("cinvname"),
                                       QStringLiteral("iusequantity"), QStringLiteral("binvsn"),
                                       QStringLiteral("binvbatch")};
const QStringList kSerialColumns = {QStringLiteral("cinvcode"), QStringLiteral("cinvsn"), QStringLiteral("cbatch"),
                                    QStringLiteral("iqty")};

// A column's caption in the clerk's language; a user-defined item's is its
// name (`defined`, by column).
QString columnCaption(const Session& s, const QString& column, const std::map<QString, QString>* defined = nullptr) {
  if (defined)
    if (const auto it = defined->find(column); it != defined->end()) return it->second;
  return archiveText(s.context, column == QLatin1String("editprop")
                                    ? QStringLiteral("Wareside.Serialbook.Column.State")
                                    : QStringLiteral("Wareside.Serialbook.Column.") + column);
}

// A cell as the clerk reads it: a row's state by name, a management flag
// as "yes" or nothing, a quantity without trailing zeros.
QString cellText(const Session& s, const QString& column, const QString& value) {
  if (column == QLatin1String("editprop"))
    return value.isEmpty() ? QString()
                           : archiveText(s.context, QStringLiteral("Wareside.Serialbook.State.") + value.toUpper());
  if (column == QLatin1String("binvsn") || column == QLatin1String("binvbatch")) {
    const auto flag = values::wholeId(value);
    return flag && *flag != 0 ? archiveText(s.context, QStringLiteral("Wareside.Serialbook.Yes")) : QString();
  }
  if (column == QLatin1String("iusequantity") || column == QLatin1String("iqty")) {
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? QString::number(number, 'g', 15) : value;
  }
  return value;
}

void fillTable(const Session& s, QTableWidget& table, const QStringList& columns, const listdoc::ListDoc& doc,
               const std::map<QString, QString>* defined = nullptr) {
  table.clear();
  table.setColumnCount(static_cast<int>(columns.size()));
  QStringList captions;
  for (const QString& c : columns) captions << columnCaption(s, c, defined);
  table.setHorizontalHeaderLabels(captions);
  const xml::NodeList rows = doc.rows();
  table.setRowCount(rows.length());
  for (int r = 0; r < rows.length(); ++r)
    for (int c = 0; c < columns.size(); ++c)
      table.setItem(r, c, new QTableWidgetItem(cellText(s, columns.at(c), attributeText(rows.item(r), columns.at(c)))));
  table.resizeColumnsToContents();
}

listdoc::ListDoc readDocument(const Session& s, const QString& sql, const QVariantList& bound) {
  db::Recordset rs = db::openText(s.g_Conn, sql, db::positional(bound));
  return listdoc::ListDoc::fromRecordset(rs);
}

QString keyText(const Session& s, const char* key) { return archiveText(s.context, QString::fromLatin1(key)); }

bool isNewRow(const xml::Node& row) {
  return attributeText(row, QStringLiteral("editprop")).toUpper() == QLatin1String("A") ||
         !values::wholeId(attributeText(row, QStringLiteral("autoid"))).value_or(0);
}

// A row's key for the window's caches, given when it has none.
QString rowKey(xml::Node row) {
  QString key = attributeText(row, QStringLiteral("autoid2"));
  if (key.isEmpty()) {
    key = NewGuidString();
    row.setAttribute("autoid2", key);
  }
  return key;
}

// The bill of materials the clerk chooses for the product, through the
// host's service: its components, or nothing when he chose none. A failure
// is thrown with the service's reason (or the archive's own text when it
// gives none).
std::optional<std::vector<BomComponent>> chosenBill(Session& s, const xml::Node& product) {
  auto bom = com::create<hostapi::clsBom>(QString::fromUtf16(hostapi::kBomServiceClassName));
  std::shared_ptr<hostapi::VelaLogin> login = s.g_oLogin;
  const QString item = attributeText(product, QStringLiteral("cinvcode"));
  QStringList free;
  for (int i = 0; i < 10; ++i) free << attributeText(product, QStringLiteral("cfree%1").arg(i + 1));
  const QDate date = login ? values::dateOf(login->CurDate()) : QDate::currentDate();
  db::Recordset choice;
  QString error;
  const int chosen = bom->BomIdRef(login, item, free, choice, error, date);
  if (chosen == 0) return std::nullopt;
  if (chosen == -1)
    throw std::runtime_error(
        (error.trimmed().isEmpty() ? keyText(s, "Vela.ST.QsKCGLSQL.frmqlb.00984") : error).toStdString());
  if (choice.State() != db::adStateOpen || choice.Eof()) return std::nullopt;
  const auto bomId = values::wholeId(choice.Fields(QStringLiteral("BomId")).Value());
  db::Recordset rows;
  bool success = false;
  bom->GetBomComponentOfBill(login, item, free, int(bomId.value_or(0)), date, s.g_Conn, rows, error, success);
  if (!success) throw std::runtime_error(error.toStdString());
  std::vector<BomComponent> out;
  for (; !rows.Eof(); rows.MoveNext()) {
    BomComponent c;
    c.invcode = rows.Fields(QStringLiteral("invcode")).Value().toString();
    for (int i = 0; i < 10; ++i)
      c.free[size_t(i)] = NullToEmpty(rows.Fields(QStringLiteral("free%1").arg(i + 1)).Value()).toString();
    c.cqty = NullToEmpty(rows.Fields(QStringLiteral("useqty")).Value()).toString();
    out.push_back(c);
  }
  return out;
}

// The archive window: products above, a product's components below left and
// a component's serials and batches below right. While editing, each
// visited product's components and each visited component's serials are
// kept under their row keys until the save collects them. It works in the
// archive state of the entry that opened it (`session`).
class frmSNArchives : public QWidget {
 public:
  frmSNArchives(std::shared_ptr<Session> archive, ProductGridDocuments grid, bool editing, QString workTableId)
      : session_(std::move(archive)), grid_(std::move(grid)), editing_(editing), workTableId_(std::move(workTableId)) {
    // Opened in add mode on shown serials, the window saves and lists those.
    addMode_ = editing_;
    openedWithSerials_ = editing_;
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmSNArchives"));
    setWindowTitle(keyText("Vela.ST.STSN.00072"));
    auto* layout = new QVBoxLayout(this);
    // The editing commands on one row, the others on the next, so that
    // every button shows in every language at the screen's width.
    auto* buttons = new QHBoxLayout;
    auto* more = new QHBoxLayout;
    QHBoxLayout* row = buttons;
    auto button = [&](const char* name, const char* key) {
      auto* b = new QPushButton(keyText(key), this);
      b->setObjectName(QString::fromLatin1(name));
      // As on a toolbar: a click leaves the focus in the grid the clerk
      // works in, which the commands act on.
      b->setFocusPolicy(Qt::NoFocus);
      row->addWidget(b);
      return b;
    };
    add_ = button("Add", "Wareside.Serialbook.Add");
    modify_ = button("Modify", "Wareside.Serialbook.Modify");
    save_ = button("Save", "Wareside.Serialbook.Save");
    cancel_ = button("Cancel", "Wareside.Serialbook.Cancel");
    addLine_ = button("AddLine", "Wareside.Serialbook.AddLine");
    delLine_ = button("DelLine", "Wareside.Serialbook.DelLine");
    bom_ = button("Bom", "Wareside.Serialbook.Bom");
    pick_ = button("Pick", "Wareside.Serialbook.Pick");
    row = more;
    query_ = button("Query", "Wareside.Serialbook.Query");
    querySet_ = button("QuerySet", "Wareside.Serialbook.QuerySet");
    seek_ = button("Seek", "Wareside.Serialbook.Seek");
    preview_ = button("Preview", "Wareside.Serialbook.Preview");
    print_ = button("Print", "Wareside.Serialbook.Print");
    export_ = button("Export", "Wareside.Serialbook.Export");
    format_ = button("Format", "Wareside.Serialbook.Format");
    auto* close = button("Close", "Wareside.Serialbook.Close");
    // The print button's choices, and the format button's per grid.
    auto item = [this](QMenu* menu, const char* command, const char* key) {
      QAction* action = menu->addAction(keyText(key));
      action->setObjectName(QString::fromLatin1(command));
      connect(action, &QAction::triggered, this, [this, command] { doCommand(QString::fromLatin1(command)); });
      return action;
    };
    auto* printMenu = new QMenu(print_);
    item(printMenu, "print", "Wareside.Serialbook.PrintAll");
    item(printMenu, "printsingle", "Wareside.Serialbook.PrintSingle");
    item(printMenu, "previewsingle", "Wareside.Serialbook.PreviewSingle");
    print_->setMenu(printMenu);
    auto* formatMenu = new QMenu(format_);
    formatActions_ << item(formatMenu, "formatsettop", "Wareside.Serialbook.FormatTop")
                   << item(formatMenu, "formatsetleft", "Wareside.Serialbook.FormatLeft")
                   << item(formatMenu, "formatsetright", "Wareside.Serialbook.FormatRight");
    formatMenu->addSeparator();
    item(formatMenu, "savetemplatetop", "Wareside.Serialbook.SaveLayoutTop");
    item(formatMenu, "savetemplateleft", "Wareside.Serialbook.SaveLayoutLeft");
    item(formatMenu, "savetemplateright", "Wareside.Serialbook.SaveLayoutRight");
    format_->setMenu(formatMenu);
    batches_ = new QCheckBox(keyText("Vela.ST.STSN.00088"), this);
    batches_->setObjectName(QStringLiteral("KoChKBatch"));
    byOrder_ = new QCheckBox(keyText("Vela.ST.STSN.00089"), this);
    byOrder_->setObjectName(QStringLiteral("KoChKByMa"));
    const ArchiveTicks ticks = readArchiveTicks();
    byOrder_->setChecked(ticks.byOrder);
    batches_->setChecked(ticks.batches);
    buttons->addStretch();
    layout->addLayout(buttons);
    more->addStretch();
    layout->addLayout(more);
    // The two boxes in a strip of their own.
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(batches_);
    boxes->addWidget(byOrder_);
    boxes->addStretch();
    layout->addLayout(boxes);
    auto* vertical = new QSplitter(Qt::Vertical, this);
    auto* horizontal = new QSplitter(Qt::Horizontal, vertical);
    products_ = new QTableWidget(vertical);
    components_ = new QTableWidget(horizontal);
    serials_ = new QTableWidget(horizontal);
    vertical->addWidget(products_);
    vertical->addWidget(horizontal);
    layout->addWidget(vertical);
    for (QTableWidget* t : {products_, components_, serials_}) {
      t->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
      t->setSelectionBehavior(QAbstractItemView::SelectRows);
      t->setSelectionMode(QAbstractItemView::SingleSelection);
    }
    products_->setObjectName(QStringLiteral("VoucherTop"));
    components_->setObjectName(QStringLiteral("VoucherLeft"));
    serials_->setObjectName(QStringLiteral("VoucherRight"));
    // The user-defined items the account keeps with each serial: a column
    // each in the product and serial grids.
    for (const hostapi::DefinedItem& item : archiveDefineColumns(session())) {
      defined_[item.column] = item;
      definedCaptions_[item.column] = item.caption;
      productColumns_ << item.column;
      serialColumns_ << item.column;
    }
    // The free items the account names: a column each in the product and
    // component grids.
    for (const hostapi::DefinedItem& item : archiveFreeColumns(session())) {
      definedCaptions_[item.column] = item.caption;
      productColumns_ << item.column;
      componentColumns_ << item.column;
      freeColumns_ << item.column;
    }
    showProducts();
    setToolbarState();
    connect(products_, &QTableWidget::currentCellChanged, this, [this](int row) {
      lastGrid_ = products_;
      productChanged(row);
    });
    connect(components_, &QTableWidget::currentCellChanged, this, [this](int row) {
      lastGrid_ = components_;
      componentChanged(row);
    });
    connect(serials_, &QTableWidget::currentCellChanged, this, [this] { lastGrid_ = serials_; });
    connect(products_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) { cellEdited(item); });
    connect(components_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) { cellEdited(item); });
    connect(serials_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) { cellEdited(item); });
    for (const auto& [b, command] : std::initializer_list<std::pair<QPushButton*, const char*>>{{add_, "add"},
                                                                                                {modify_, "modify"},
                                                                                                {save_, "save"},
                                                                                                {cancel_, "cancel"},
                                                                                                {addLine_, "addline"},
                                                                                                {delLine_, "delline"},
                                                                                                {bom_, "bom"},
                                                                                                {pick_, "pick"},
                                                                                                {query_, "query"},
                                                                                                {querySet_, "queryset"},
                                                                                                {seek_, "seek"},
                                                                                                {preview_, "preview"},
                                                                                                {export_, "export"}})
      connect(b, &QPushButton::clicked, this, [this, command] { doCommand(QString::fromLatin1(command)); });
    connect(batches_, &QCheckBox::toggled, this, [this] { productChanged(products_->currentRow()); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    for (int key : {int(Qt::Key_F5), int(Qt::Key_F6), int(Qt::Key_F8), int(Qt::Key_P)}) {
      auto* shortcut = new QShortcut(QKeySequence(key), this);
      connect(shortcut, &QShortcut::activated, this, [this, key] { runHotKey(key); });
    }
    for (bool right : {true, false}) {
      auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | (right ? Qt::Key_Right : Qt::Key_Left)), this);
      connect(shortcut, &QShortcut::activated, this, [this, right] {
        const QWidget* focus = QApplication::focusWidget();
        QWidget* grid = nullptr;
        for (QWidget* w = const_cast<QWidget*>(focus); w && !grid; w = w->parentWidget())
          if (w == products_ || w == components_ || w == serials_) grid = w;
        const QString next = archiveFocusAfter(grid ? grid->objectName() : QString(), right);
        if (auto* target = findChild<QTableWidget*>(next)) target->setFocus();
      });
    }
    // F2 and Ctrl+F2 reach the grids' item cells also from an open editor.
    products_->installEventFilter(this);
    components_->installEventFilter(this);
    serials_->installEventFilter(this);
    for (QTableWidget* t : {products_, components_, serials_}) applyKeptLayout(*t);
    productChanged(products_->rowCount() > 0 ? 0 : -1);
    if (products_->rowCount() > 0) products_->setCurrentCell(0, 1);
    resize(1100, 680);
  }

  // The window's one dispatcher: every button and menu item runs its
  // command here.
  void doCommand(const QString& command) {
    if (command == QLatin1String("add"))
      addArchive();
    else if (command == QLatin1String("modify"))
      modify();
    else if (command == QLatin1String("save"))
      saveArchive();
    else if (command == QLatin1String("cancel"))
      cancelEdit();
    else if (command == QLatin1String("addline"))
      addLine();
    else if (command == QLatin1String("delline"))
      deleteLine();
    else if (command == QLatin1String("bom"))
      fillComponentsFromBill();
    else if (command == QLatin1String("pick"))
      pickSerials();
    else if (command == QLatin1String("query"))
      queryByFilter();
    else if (command == QLatin1String("queryset"))
      querySettings();
    else if (command == QLatin1String("seek"))
      seek(activeGrid());
    else if (command == QLatin1String("export"))
      exportGrid();
    else if (command == QLatin1String("preview") || command == QLatin1String("print")) {
      if (!editing_ && RequestFunctionPermission(QString::fromLatin1(kRightPrint), 2))
        printArchive(true, command == QLatin1String("preview"));
    } else if (command == QLatin1String("printsingle") || command == QLatin1String("previewsingle")) {
      printArchive(false, command == QLatin1String("previewsingle"));
    } else if (command.startsWith(QLatin1String("formatset"))) {
      formatGrid(gridOfCommand(command.mid(9)));
    } else if (command.startsWith(QLatin1String("savetemplate"))) {
      keepLayout(gridOfCommand(command.mid(12)));
    }
  }

 protected:
  // The window's key hook on the grids: F2 in a user-defined or free item's
  // cell opens that item's reference; on the product and component grids'
  // other cells F2 and Ctrl+F2 work as archiveReferenceKey says.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || (watched != products_ && watched != components_ && watched != serials_))
      return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F2) return false;
    auto* grid = static_cast<QTableWidget*>(watched);
    const QString column = columnsOf(grid).value(grid->currentColumn());
    if ((grid != components_ && defined_.count(column)) || (grid != serials_ && freeColumns_.contains(column))) {
      openDefineReference(grid, column);
      return true;
    }
    if (watched == serials_) return false;
    return referenceKey(static_cast<QTableWidget*>(watched), key->modifiers().testFlag(Qt::ControlModifier));
  }

  // Unsaved work asks first; the edit right is given back only when the
  // edit really ends (answered No, the window stays and keeps it).
  void closeEvent(QCloseEvent* event) override {
    if (editing_) {
      if (!ArchiveAskYes(keyText("Vela.ST.STSN.00065"), ui::YesNo)) {
        event->ignore();
        return;
      }
      RequestFunctionPermission(QString::fromLatin1(kRightEdit), 0);
      editing_ = false;
    }
    try {
      dropPickTables(session().g_Conn, workTableId_);
    } catch (const std::exception&) {
      // a closed connection or a missing table never stops the close
    }
    try {
      saveArchiveTicks({byOrder_->isChecked(), batches_->isChecked()});
    } catch (const std::exception& e) {
      qWarning("the archive's check boxes were not kept: %s", e.what());
    }
    QWidget::closeEvent(event);
  }

 private:
  // The archive state of the entry that opened the window, and the module
  // procedures on it.
  Session& session() const { return *session_; }
  QString keyText(const char* key) const { return serialbook::keyText(session(), key); }
  QString archiveText(const QString& key, const QStringList& params = {}) const {
    return serialbook::archiveText(session().context, key, params);
  }
  int ArchiveMessageBox(const QString& prompt, int flags = 0) const {
    return serialbook::ArchiveMessageBox(session().context, prompt, flags);
  }
  bool ArchiveAskYes(const QString& prompt, int flags) const {
    return serialbook::ArchiveAskYes(session().context, prompt, flags);
  }
  bool RequestFunctionPermission(const QString& functionId, int mode) const {
    return serialbook::RequestFunctionPermission(session(), functionId, mode);
  }

  // The commands of the hot keys the window offers.
  void runHotKey(int key) {
    const QString command = archiveHotKeyCommand(key, editing_ ? 1 : 0);
    if (!command.isEmpty()) doCommand(command);
  }

  // F2 on a grid: the product-inventory mode lasts for the one reference
  // the key opens and is off after any F2. True when the grid does not see
  // the key.
  bool referenceKey(QTableWidget* grid, bool control) {
    const QString column = columnsOf(grid).value(grid->currentColumn());
    const ArchiveReferenceKey key = archiveReferenceKey(control, grid->objectName(), column);
    productRefMode_ = key.productInventory;
    if (key.openReference) openItemReference(grid, column);
    productRefMode_ = false;
    return key.consumed;
  }

  // The item reference of the current cell of the product or component
  // grid: "ProductInvRef" searched by the typed text right after Ctrl+F2,
  // else "Inventory_AA"; the chosen item goes through the cell's check as a
  // typed one does, bringing its free items from the product-inventory
  // reference. A locked cell opens nothing.
  void openItemReference(QTableWidget* grid, const QString& column) {
    QTableWidgetItem* cell = grid->currentItem();
    if (!editing_ || !cell || !(cell->flags() & Qt::ItemIsEditable)) return;
    const bool componentGrid = grid == components_;
    xml::Node row = componentGrid ? componentRow(cell->row()) : productRow(cell->row());
    if (!row) return;
    // What the clerk typed: an open editor's text (the editor is closed
    // without taking it), else the cell's.
    QString typed = cell->text();
    if (auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()))) {
      typed = editor->text();
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(editor, &escape);
    }
    typed = typed.trimmed();
    const bool productInventory = productRefMode_;
    productRefMode_ = false;
    const xml::Node product = productRow(currentProduct_);
    CellCheck check;
    try {
      ArchiveReference ref;
      if (componentGrid) {
        std::optional<qlonglong> orderInLine;
        if (byOrder_->isChecked())
          orderInLine = productInLine(session().g_Conn, attributeText(product, QStringLiteral("cinvcode")),
                                      attributeText(product, QStringLiteral("cinvsn")));
        ref = componentGridReference(column, typed, batches_->isChecked(), productInventory, orderInLine);
      } else {
        ref = productGridReference(column, typed, ReferenceRow{}, productInventory);
      }
      auto service = com::create<hostapi::RefService>(QString::fromUtf16(hostapi::kRefServiceClassName));
      service->setRefID(ref.key);
      service->setFilterSQL(ref.condition);
      service->setMetaXML(ref.options);
      // The product-inventory reference has the typed text in its condition.
      if (!productInventory) service->setFillText(typed);
      std::shared_ptr<db::Recordset> rows, chosen;
      QString error;
      if (!service->ShowRef(session().g_oLogin, rows, chosen, error)) {
        ArchiveMessageBox(error, ui::OkOnly);
        return;
      }
      if (!chosen || chosen->Eof()) return;
      chosen->MoveFirst();
      ChosenItem item;
      for (int f = 0; f < chosen->Fields().Count(); ++f)
        item[chosen->Fields(f).Name().toLower()] = NullToEmpty(chosen->Fields(f).Value()).toString();
      const QString value = item[column];
      check = checkItemCell(session().g_Conn, row, column, value, componentGrid && batches_->isChecked(),
                            componentGrid && product ? &product : nullptr,
                            ref.key == QLatin1String(kRefProductInventory) ? &item : nullptr);
    } catch (const std::exception& e) {
      check.result = 1;
      check.messageKey.clear();
      ArchiveMessageBox(QString::fromUtf8(e.what()), ui::OkOnly);
    }
    takeCheck(grid, row, column, check);
  }

  // The reference of a user-defined item's cell: the value chosen goes
  // through the cell's check as a typed one does. A locked cell opens
  // nothing.
  void openDefineReference(QTableWidget* grid, const QString& column) {
    QTableWidgetItem* cell = grid->currentItem();
    if (!editing_ || !cell || !(cell->flags() & Qt::ItemIsEditable)) return;
    xml::Node row = grid == products_     ? productRow(cell->row())
                    : grid == components_ ? componentRow(cell->row())
                                          : serials_doc_.rows().item(cell->row());
    if (!row) return;
    QString typed = cell->text();
    if (auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()))) {
      typed = editor->text();
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(editor, &escape);
    }
    CellCheck check;
    try {
      if (freeColumns_.contains(column)) {
        const QString chosen =
            RefFreeItem(session(), attributeText(row, QStringLiteral("cinvcode")), column, typed.trimmed());
        check = freeItemCheck(grid, row, column, chosen);
      } else {
        const QString chosen = RefDefineItem(session(), defined_.at(column), typed.trimmed(),
                                             grid == products_ ? QStringLiteral("SN07") : QStringLiteral("SN09"));
        check =
            CheckItemValue(session(), session().g_Conn, attributeText(row, QStringLiteral("cinvcode")), column, chosen);
      }
    } catch (const std::exception& e) {
      check.result = 1;
      check.messageKey.clear();
      ArchiveMessageBox(QString::fromUtf8(e.what()), ui::OkOnly);
    }
    takeCheck(grid, row, column, check);
  }

  // A cell check's answer: its message shown, an accepted value kept (a
  // stored row marked changed), the grid shown again.
  void takeCheck(QTableWidget* grid, xml::Node& row, const QString& column, const CellCheck& check) {
    if (!check.messageKey.isEmpty()) ArchiveMessageBox(archiveText(check.messageKey, check.params), ui::OkOnly);
    // A cell left as it was (a refused value cleared from an empty cell)
    // does not mark its row changed.
    if (!check.refused() && (check.value != attributeText(row, column) || check.messageKey.isEmpty())) {
      row.setAttribute(column, check.value);
      if (attributeText(row, QStringLiteral("editprop")).isEmpty()) row.setAttribute("editprop", QStringLiteral("M"));
    }
    const int currentRow = grid->currentRow(), currentColumn = grid->currentColumn();
    if (grid == products_)
      showProducts();
    else if (grid == components_)
      showComponents();
    else
      showSerials();
    // The clerk goes on from the cell he checked.
    if (currentRow >= 0 && currentColumn >= 0) {
      const QSignalBlocker quiet(grid);
      grid->setCurrentCell(currentRow, currentColumn);
    }
  }

  xml::Node productRow(int row) const { return row >= 0 ? grid_.body.rows().item(row) : xml::Node(); }
  xml::Node componentRow(int row) const { return row >= 0 ? components_doc_.rows().item(row) : xml::Node(); }

  void setToolbarState() {
    const std::map<QString, bool> state = archiveToolbarState(editing_ ? 1 : 0);
    add_->setEnabled(state.at(QStringLiteral("add")));
    save_->setEnabled(state.at(QStringLiteral("save")));
    cancel_->setEnabled(state.at(QStringLiteral("cancel")));
    bom_->setEnabled(state.at(QStringLiteral("bom")));
    pick_->setEnabled(state.at(QStringLiteral("addline")));
    addLine_->setEnabled(state.at(QStringLiteral("addline")));
    delLine_->setEnabled(state.at(QStringLiteral("delline")));
    modify_->setEnabled(state.at(QStringLiteral("modify")));
    preview_->setEnabled(state.at(QStringLiteral("preview")));
    print_->setEnabled(state.at(QStringLiteral("print")));
    query_->setEnabled(state.at(QStringLiteral("query")));
    querySet_->setEnabled(state.at(QStringLiteral("queryset")));
    seek_->setEnabled(state.at(QStringLiteral("seek")));
    export_->setEnabled(state.at(QStringLiteral("export")));
    format_->setEnabled(state.at(QStringLiteral("savetemplate")));
    for (QAction* a : formatActions_) a->setEnabled(state.at(QStringLiteral("formatset")));
    caches_.clear();
  }

  void showProducts() {
    const QSignalBlocker quiet(products_);
    fillTable(session(), *products_, productColumns_, grid_.body, &definedCaptions_);
    reapplyLayout(*products_);
    // A product's user-defined items are the clerk's while he edits.
    lockAll(*products_, editing_ ? definedColumnsOf(productColumns_) : QList<qsizetype>{});
    // A new product row takes its item and serial from the clerk.
    if (!editing_) return;
    const xml::NodeList rows = grid_.body.rows();
    for (int r = 0; r < rows.length(); ++r) {
      if (attributeText(rows.item(r), QStringLiteral("editprop")).toUpper() != QLatin1String("A")) continue;
      for (const char* column : {"cinvcode", "cinvname", "cinvsn"})
        if (QTableWidgetItem* cell = products_->item(r, int(productColumns_.indexOf(QLatin1String(column)))))
          cell->setFlags(cell->flags() | Qt::ItemIsEditable);
    }
  }
  void showComponents() {
    const QSignalBlocker quiet(components_);
    fillTable(session(), *components_, componentColumns_, components_doc_, &definedCaptions_);
    reapplyLayout(*components_);
    lockAll(*components_, editing_ ? QList<qsizetype>{componentColumns_.indexOf(QStringLiteral("cinvcode")),
                                                      componentColumns_.indexOf(QStringLiteral("cinvname")),
                                                      componentColumns_.indexOf(QStringLiteral("iusequantity"))} +
                                         definedColumnsOf(componentColumns_)
                                   : QList<qsizetype>{});
  }
  void showSerials() {
    const QSignalBlocker quiet(serials_);
    fillTable(session(), *serials_, serialColumns_, serials_doc_, &definedCaptions_);
    reapplyLayout(*serials_);
    // A serial-managed component's serials are typed or picked; another's
    // quantities are typed.
    const xml::Node component = componentRow(currentComponent_);
    const SerialColumnLocks locks = serialColumnLocks(attributeText(component, QStringLiteral("binvsn")),
                                                      attributeText(component, QStringLiteral("binvbatch")));
    QList<qsizetype> editable = editing_ ? definedColumnsOf(serialColumns_) : QList<qsizetype>{};
    if (editing_ && locks.cinvsnEditable) editable << serialColumns_.indexOf(QStringLiteral("cinvsn"));
    if (editing_ && locks.iqtyEditable) editable << serialColumns_.indexOf(QStringLiteral("iqty"));
    if (editing_ && locks.cbatchEditable) editable << serialColumns_.indexOf(QStringLiteral("cbatch"));
    lockAll(*serials_, editable);
  }
  // Where the user-defined and free items stand among `columns`.
  QList<qsizetype> definedColumnsOf(const QStringList& columns) const {
    QList<qsizetype> out;
    for (qsizetype c = 0; c < columns.size(); ++c)
      if (defined_.count(columns.at(c)) || freeColumns_.contains(columns.at(c))) out << c;
    return out;
  }
  // A free item typed or chosen on a product or component row: not when
  // the component would so become the product itself, else as the item's
  // rules take it.
  CellCheck freeItemCheck(QTableWidget* grid, const xml::Node& row, const QString& column, const QString& value) {
    const xml::Node product = productRow(currentProduct_);
    const xml::Node component = grid == components_ ? row : componentRow(currentComponent_);
    if (product && component && isSameAsProduct(product, component, column, value)) {
      CellCheck refused;
      refused.result = 1;
      refused.messageKey = QStringLiteral("Vela.ST.STSN.00070");
      return refused;
    }
    return CheckItemValue(session(), session().g_Conn, attributeText(row, QStringLiteral("cinvcode")), column, value);
  }
  // Every cell read only but those of the columns `editable`.
  static void lockAll(QTableWidget& table, const QList<qsizetype>& editable = {}) {
    for (int r = 0; r < table.rowCount(); ++r)
      for (int c = 0; c < table.columnCount(); ++c)
        if (QTableWidgetItem* item = table.item(r, c))
          item->setFlags(editable.contains(c) ? item->flags() | Qt::ItemIsEditable
                                              : item->flags() & ~Qt::ItemIsEditable);
  }

  // Keeps what the lower grids hold for the rows they belong to.
  void keepLowerGrids() {
    if (!editing_) return;
    const xml::Node product = productRow(currentProduct_);
    if (!product) return;
    const QString productKey = rowKey(product);
    caches_.storeComponents(productKey, {listdoc::ListDoc(), components_doc_});
    const xml::Node component = componentRow(currentComponent_);
    if (component) caches_.storeSerials(productKey, rowKey(component), {listdoc::ListDoc(), serials_doc_});
  }

  void productChanged(int row) {
    keepLowerGrids();
    currentProduct_ = row;
    currentComponent_ = -1;
    const xml::Node product = productRow(row);
    std::optional<GridDocuments> cached;
    if (editing_ && product) cached = caches_.components(rowKey(product));
    if (cached) {
      components_doc_ = cached->body;
    } else {
      const auto id = product && !isNewRow(product) ? values::wholeId(attributeText(product, QStringLiteral("autoid")))
                                                    : std::nullopt;
      // Unticked, only serial-managed components are listed.
      components_doc_ = readDocument(
          session(),
          QStringLiteral(
              "select '' as editprop, * from v_ST_SNArchives_Products where ifatherid = ? and ifatherid <> 0") +
              (batches_->isChecked() ? QString() : QStringLiteral(" and isnull(binvsn,0) = 1")) +
              QStringLiteral(" order by autoid"),
          {id.value_or(-1)});
    }
    showComponents();
    componentChanged(components_->rowCount() > 0 ? 0 : -1);
    if (components_->rowCount() > 0) {
      const QSignalBlocker quiet(components_);
      components_->setCurrentCell(0, 0);
    }
  }

  void componentChanged(int row) {
    if (row == currentComponent_ && row >= 0) return;
    if (editing_ && currentComponent_ >= 0) {
      const xml::Node product = productRow(currentProduct_);
      const xml::Node old = componentRow(currentComponent_);
      if (product && old) caches_.storeSerials(rowKey(product), rowKey(old), {listdoc::ListDoc(), serials_doc_});
    }
    currentComponent_ = row;
    const xml::Node product = productRow(currentProduct_);
    const xml::Node component = componentRow(row);
    std::optional<GridDocuments> cached;
    if (editing_ && product && component) cached = caches_.serials(rowKey(product), rowKey(component));
    if (cached) {
      serials_doc_ = cached->body;
    } else {
      const auto id = component && !isNewRow(component)
                          ? values::wholeId(attributeText(component, QStringLiteral("autoid")))
                          : std::nullopt;
      serials_doc_ = readDocument(
          session(),
          QStringLiteral("select '' as editprop, * from v_ST_SNArchives_SNDetails where ichildid = ? order by autoid"),
          {id.value_or(-1)});
    }
    showSerials();
  }

  // A typed cell goes through its check: an item fills its row (a product
  // only from serial-managed items), a serial fills from the serial state, a
  // batch must be in stock, a quantity is kept as a positive number. A
  // refused entry shows its message and the cell shows what it held; an
  // accepted one marks a stored row changed.
  void cellEdited(QTableWidgetItem* item) {
    if (!editing_ || !item) return;
    QTableWidget* grid = item->tableWidget();
    const QStringList& columns = columnsOf(grid);
    const QString column = columns.value(item->column());
    xml::Node row = grid == products_     ? productRow(item->row())
                    : grid == components_ ? componentRow(item->row())
                                          : serials_doc_.rows().item(item->row());
    if (!row) return;
    const QString typed = item->text().trimmed();
    CellCheck check;
    check.value = typed;
    try {
      const bool itemColumn = column == QLatin1String("cinvcode") || column == QLatin1String("cinvname");
      if (grid != components_ && defined_.count(column)) {
        check =
            CheckItemValue(session(), session().g_Conn, attributeText(row, QStringLiteral("cinvcode")), column, typed);
      } else if (grid != serials_ && freeColumns_.contains(column)) {
        check = freeItemCheck(grid, row, column, typed);
      } else if (grid == products_ && itemColumn) {
        check = checkItemCell(session().g_Conn, row, column, typed, false, nullptr);
      } else if (grid == products_ && column == QLatin1String("cinvsn")) {
        check = checkProductSerialCell(session().g_Conn, row, typed);
      } else if (grid == components_ && itemColumn) {
        const xml::Node product = productRow(currentProduct_);
        check =
            checkItemCell(session().g_Conn, row, column, typed, batches_->isChecked(), product ? &product : nullptr);
      } else if (grid == components_) {
        check.value = useQuantityText(typed);
      } else if (column == QLatin1String("cinvsn")) {
        check = checkComponentSerialCell(session().g_Conn, row, componentRow(currentComponent_), typed);
      } else if (column == QLatin1String("cbatch")) {
        check = typed.isEmpty() ? check : checkBatchCell(session().g_Conn, row, typed);
      } else {
        check.value = batchQuantityText(typed);
      }
    } catch (const std::exception& e) {
      check.result = 1;
      check.messageKey.clear();
      ArchiveMessageBox(QString::fromUtf8(e.what()), ui::OkOnly);
    }
    takeCheck(grid, row, column, check);
  }
  static QString batchQuantityText(const QString& typed) {
    bool ok = false;
    const double n = typed.trimmed().toDouble(&ok);
    return ok && n > 0 ? QString::number(n, 'g', 15) : QStringLiteral("0");
  }

  void modify() {
    if (editing_ || !RequestFunctionPermission(QString::fromLatin1(kRightEdit), 1)) return;
    editing_ = true;
    setToolbarState();
    // The product grid unlocks what the clerk may now change, on the row
    // and cell he is at.
    const int row = products_->currentRow(), column = products_->currentColumn();
    showProducts();
    if (row >= 0) {
      const QSignalBlocker quiet(products_);
      products_->setCurrentCell(row, std::max(column, 0));
    }
    productChanged(row);
  }

  // The grid the clerk works in: the one holding the focus, else the one
  // used last, else the product grid.
  QTableWidget* activeGrid() const {
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
      if (w == products_ || w == components_ || w == serials_) return static_cast<QTableWidget*>(w);
    return lastGrid_ ? lastGrid_ : products_;
  }
  QTableWidget* gridOfCommand(const QString& which) const {
    return which == QLatin1String("top") ? products_ : which == QLatin1String("left") ? components_ : serials_;
  }

  // A new archive: the product grid empties and the clerk adds products.
  void addArchive() {
    if (editing_ || !RequestFunctionPermission(QString::fromLatin1(kRightEdit), 1)) return;
    queryCondition_ = QStringLiteral("1=0");
    addMode_ = true;
    try {
      grid_ = loadProductGrid(session().g_Conn, false, queryCondition_, nullptr, false);
    } catch (const std::exception& e) {
      addMode_ = false;
      RequestFunctionPermission(QString::fromLatin1(kRightEdit), 0);
      ArchiveMessageBox(QString::fromUtf8(e.what()), ui::OkOnly);
      return;
    }
    editing_ = true;
    setToolbarState();
    showProducts();
    currentProduct_ = -1;
    productChanged(-1);
    const QWidget* focus = QApplication::focusWidget();
    if (focus != products_ && focus != components_ && focus != serials_) products_->setFocus();
  }

  // A line added to the grid the clerk works in: a product, a component of
  // the current product or a serial of the current component.
  void addLine() {
    if (!editing_) return;
    QTableWidget* grid = activeGrid();
    if (grid == products_) {
      keepLowerGrids();
      addProductLine(grid_.body);
      showProducts();
      const int row = products_->rowCount() - 1;
      currentProduct_ = -1;
      productChanged(row);
      const QSignalBlocker quiet(products_);
      products_->setCurrentCell(row, int(productColumns_.indexOf(QStringLiteral("cinvcode"))));
    } else if (grid == components_) {
      const xml::Node product = productRow(currentProduct_);
      if (!product) return;
      addComponentLine(components_doc_, rowKey(product));
      showComponents();
      const int row = components_->rowCount() - 1;
      componentChanged(row);
      const QSignalBlocker quiet(components_);
      components_->setCurrentCell(row, 0);
    } else {
      const xml::Node component = componentRow(currentComponent_);
      if (!component) return;
      rowKey(component);
      addSerialLine(serials_doc_, component);
      showSerials();
      serials_->setCurrentCell(serials_->rowCount() - 1, 1);
    }
  }

  // The grid's rows as shown, for a find.
  static std::vector<QStringList> shownRows(const QTableWidget& grid) {
    std::vector<QStringList> rows;
    for (int r = 0; r < grid.rowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < grid.columnCount(); ++c) cells << (grid.item(r, c) ? grid.item(r, c)->text() : QString());
      rows.push_back(cells);
    }
    return rows;
  }

  // Finds a text in the grid, from the row after the current one.
  void seek(QTableWidget* grid) {
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("ArchiveSeek"));
    dialog.setWindowTitle(keyText("Wareside.Serialbook.Seek"));
    dialog.setLabelText(keyText("Wareside.Serialbook.SeekText"));
    dialog.setTextValue(seekText_);
    if (ui::runDialog(dialog) != QDialog::Accepted) return;
    seekText_ = dialog.textValue();
    const int row = seekRow(shownRows(*grid), seekText_, grid->currentRow());
    if (row < 0) {
      ArchiveMessageBox(archiveText(QStringLiteral("Wareside.Serialbook.SeekNone"), {seekText_}), ui::OkOnly);
      return;
    }
    grid->setCurrentCell(row, std::max(grid->currentColumn(), 0));
    grid->setFocus();
  }

  // The columns a grid shows, chosen by the clerk; the grid keeps its size.
  void formatGrid(QTableWidget* grid) {
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("ArchiveFormat"));
    dialog.setWindowTitle(keyText("Wareside.Serialbook.Format"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("columns"));
    for (int c = 0; c < grid->columnCount(); ++c) {
      auto* entry =
          new QListWidgetItem(grid->horizontalHeaderItem(c) ? grid->horizontalHeaderItem(c)->text() : QString(), list);
      entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
      entry->setCheckState(grid->isColumnHidden(c) ? Qt::Unchecked : Qt::Checked);
    }
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (ui::runDialog(dialog) != QDialog::Accepted) return;
    int shown = 0;
    for (int c = 0; c < list->count(); ++c) shown += list->item(c)->checkState() == Qt::Checked ? 1 : 0;
    if (shown == 0) return;  // a grid keeps at least one column
    const QSize size = grid->size();
    for (int c = 0; c < list->count() && c < grid->columnCount(); ++c)
      grid->setColumnHidden(c, list->item(c)->checkState() != Qt::Checked);
    keptLayouts_[grid] = currentLayout(grid);
    grid->resize(size);
  }

  std::vector<ColumnLayout> currentLayout(const QTableWidget* grid) const {
    const QStringList& columns = columnsOf(grid);
    std::vector<ColumnLayout> layout;
    for (int c = 0; c < grid->columnCount() && c < columns.size(); ++c)
      layout.push_back({columns.at(c), grid->isColumnHidden(c) ? 0 : grid->columnWidth(c)});
    return layout;
  }

  // The grid's columns as the clerk left them, kept for the next window.
  void keepLayout(QTableWidget* grid) {
    keptLayouts_[grid] = currentLayout(grid);
    try {
      saveGridLayout(grid->objectName(), layoutText(keptLayouts_[grid]));
    } catch (const std::exception& e) {
      ArchiveMessageBox(QString::fromUtf8(e.what()), ui::OkOnly);
    }
  }
  const QStringList& columnsOf(const QTableWidget* grid) const {
    return grid == products_ ? productColumns_ : grid == components_ ? componentColumns_ : serialColumns_;
  }
  void applyKeptLayout(QTableWidget& grid) {
    // No kept layout: the grid's own.
    if (!modsvc::passOver([&] { keptLayouts_[&grid] = layoutOf(readGridLayout(grid.objectName())); })) return;
    reapplyLayout(grid);
  }
  // The grid's columns as kept (hidden, widths), after each fill.
  void reapplyLayout(QTableWidget& grid) const {
    const auto kept = keptLayouts_.find(&grid);
    if (kept == keptLayouts_.end()) return;
    const QStringList& columns = columnsOf(&grid);
    for (const ColumnLayout& c : kept->second) {
      const int at = int(columns.indexOf(c.column));
      if (at < 0 || at >= grid.columnCount()) continue;
      grid.setColumnHidden(at, c.width == 0);
      if (c.width > 0) grid.setColumnWidth(at, c.width);
    }
  }

  // The filter's defaults, set up by the clerk.
  void querySettings() {
    try {
      auto filter = com::create<hostapi::FilterSrv>(QString::fromUtf16(hostapi::kFilterSrvClassName));
      QString subsystem = QStringLiteral("ST");
      QVariant result, reserved;
      filter->OpenFilterConfig(session().g_oLogin, QString(), QStringLiteral("KoSTSNArchFilter"), subsystem, result,
                               reserved);
    } catch (const std::exception& e) {
      ArchiveMessageBox(QString::fromUtf8(e.what()), ui::OkOnly);
    }
  }

  // The bill the clerk chooses for the current product adds its managed
  // components.
  void fillComponentsFromBill() {
    const xml::Node product = productRow(currentProduct_);
    if (!editing_ || !product || attributeText(product, QStringLiteral("cinvcode")).isEmpty()) return;
    try {
      const std::optional<std::vector<BomComponent>> bill = chosenBill(session(), product);
      if (!bill) return;
      fillFromBom(session().g_Conn, *bill, rowKey(product), batches_->isChecked(), components_doc_);
    } catch (const std::exception& e) {
      ArchiveMessageBox(QString::fromUtf8(e.what()), ui::OkOnly);
    }
    showComponents();
    if (currentComponent_ < 0 && components_->rowCount() > 0) componentChanged(0);
  }

  // The current component's serials (or batches) chosen in the host's
  // reference, limited to its production order when the box says so.
  void pickSerials() {
    const xml::Node product = productRow(currentProduct_);
    const xml::Node component = componentRow(currentComponent_);
    if (!editing_ || !product || !component) return;
    const bool bySerial = values::wholeId(attributeText(component, QStringLiteral("binvsn"))).value_or(0) != 0;
    const QString column = bySerial ? QStringLiteral("cinvsn") : QStringLiteral("cbatch");
    ReferenceRow row;
    row.cinvcode = attributeText(component, QStringLiteral("cinvcode"));
    for (int i = 0; i < 10; ++i) row.free[size_t(i)] = attributeText(component, QStringLiteral("cfree%1").arg(i + 1));
    try {
      const QString restriction = byOrder_->isChecked()
                                      ? issuedToOrderRestriction(session().g_Conn, workTableId_,
                                                                 attributeText(product, QStringLiteral("cinvcode")),
                                                                 attributeText(product, QStringLiteral("cinvsn")),
                                                                 row.cinvcode, !bySerial, batches_->isChecked())
                                      : QString();
      const ArchiveReference ref = serialGridReference(column, QString(), row, restriction);
      auto service = com::create<hostapi::RefService>(QString::fromUtf16(hostapi::kRefServiceClassName));
      service->setRefID(ref.key);
      service->setFilterSQL(ref.condition);
      service->setMetaXML(QStringLiteral("<Ref><RefSet bMultiSel='1' bAuth='0'/></Ref>"));
      std::shared_ptr<db::Recordset> rows, chosen;
      QString error;
      if (!service->ShowRef(session().g_oLogin, rows, chosen, error)) {
        ArchiveMessageBox(error, ui::OkOnly);
        return;
      }
      if (!chosen) return;
      std::vector<ChosenStock> picked;
      for (chosen->MoveFirst(); !chosen->Eof(); chosen->MoveNext()) {
        ChosenStock c;
        c.cinvsn = NullToEmpty(chosen->Fields(QStringLiteral("cinvsn")).Value()).toString();
        c.cbatch = NullToEmpty(chosen->Fields(QStringLiteral("cbatch")).Value()).toString();
        for (int i = 0; i < 10; ++i)
          c.free[size_t(i)] = NullToEmpty(chosen->Fields(QStringLiteral("cfree%1").arg(i + 1)).Value()).toString();
        c.quantity = chosen->Fields(QStringLiteral("iquantity")).Value().toDouble();
        picked.push_back(c);
      }
      addChosenStock(serials_doc_, component, picked);
    } catch (const std::exception& e) {
      ArchiveMessageBox(QString::fromUtf8(e.what()), ui::OkOnly);
    }
    showSerials();
  }

  // The line of the grid last used: a new one goes, a stored one is marked
  // deleted (its serials with it when it is a component).
  void deleteLine() {
    if (!editing_) return;
    if (activeGrid() == products_) {
      const int r = products_->currentRow();
      xml::Node row = productRow(r);
      if (!row) return;
      if (isNewRow(row))
        grid_.body.removeRow(row);
      else
        row.setAttribute("editprop", QStringLiteral("D"));
      showProducts();
      // The row now in its place shows its own components.
      currentProduct_ = -1;
      const int next = std::min(r, products_->rowCount() - 1);
      productChanged(next);
      if (next >= 0) {
        const QSignalBlocker quiet(products_);
        products_->setCurrentCell(next, 1);
      }
      return;
    }
    const bool serial = activeGrid() == serials_;
    listdoc::ListDoc& doc = serial ? serials_doc_ : components_doc_;
    const int r = serial ? serials_->currentRow() : currentComponent_;
    xml::Node row = doc.rows().item(r);
    if (!row) return;
    if (isNewRow(row))
      doc.removeRow(row);
    else
      row.setAttribute("editprop", QStringLiteral("D"));
    if (serial) {
      showSerials();
    } else {
      currentComponent_ = -1;
      showComponents();
      componentChanged(components_->rowCount() > 0 ? 0 : -1);
    }
  }

  // The host's filter for the archive; the product grid is listed again
  // by its condition, with the previous one when the clerk cancels.
  void queryByFilter() {
    if (editing_) return;
    try {
      auto filter = com::create<hostapi::FilterSrv>(QString::fromUtf16(hostapi::kFilterSrvClassName));
      QString condition;
      long reserved = 0;
      if (filter->OpenFilter(session().g_oLogin, QString(), QStringLiteral("KoSTSNArchFilter"), QStringLiteral("ST"),
                             condition, reserved))
        queryCondition_ = condition.trimmed().isEmpty() ? QStringLiteral("1=1") : condition;
      grid_ = loadProductGrid(session().g_Conn, false, queryCondition_, nullptr, false);
    } catch (const std::exception& e) {
      ArchiveMessageBox(QString::fromUtf8(e.what()), ui::OkOnly);
      return;
    }
    showProducts();
    currentProduct_ = -1;
    productChanged(products_->rowCount() > 0 ? 0 : -1);
    // An empty list after a query is the answer, not a fault of the window.
    if (products_->rowCount() == 0) ArchiveMessageBox(keyText("Wareside.Serialbook.QueryNone"), ui::Information);
  }

  // The grid last used (the product grid when none) as text, to a file the
  // clerk chooses; the right to export is checked first.
  void exportGrid() {
    if (editing_ || !RequestFunctionPermission(QString::fromLatin1(kRightExport), 2)) return;
    QTableWidget* grid = lastGrid_ ? lastGrid_ : products_;
    QStringList captions;
    for (int c = 0; c < grid->columnCount(); ++c) captions << grid->horizontalHeaderItem(c)->text();
    std::vector<QStringList> rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < grid->columnCount(); ++c) cells << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
      rows.push_back(cells);
    }
    QFileDialog dialog(this, keyText("Wareside.Serialbook.Export"));
    dialog.setObjectName(QStringLiteral("ArchiveExport"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("*.txt"));
    if (ui::runDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    QFile file(dialog.selectedFiles().constFirst());
    const QByteArray bytes = gridExportText(captions, rows).toUtf8();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
      ArchiveMessageBox(keyText("Wareside.Serialbook.ExportFailed") + QStringLiteral("\r\n") + file.errorString(),
                        ui::Critical);
  }

  // A grid's print output: its columns' captions over its rows as shown.
  GridPrint gridOutput(const QString& title, const QStringList& columns, const listdoc::ListDoc& doc) const {
    std::vector<xml::Node> rows;
    for (const xml::Node& row : doc.rows()) rows.push_back(row);
    return gridOutput(title, columns, rows);
  }
  GridPrint gridOutput(const QString& title, const QStringList& columns, const std::vector<xml::Node>& nodes) const {
    QStringList captions;
    QStringList shown;
    for (const QString& c : columns)
      if (c != QLatin1String("editprop")) {
        captions << columnCaption(session(), c);
        shown << c;
      }
    std::vector<QStringList> rows;
    for (const xml::Node& row : nodes) {
      QStringList cells;
      for (const QString& c : shown) cells << cellText(session(), c, attributeText(row, c));
      rows.push_back(cells);
    }
    return gridPrintOutput(title, captions, rows);
  }

  // Every product listed (or the current one only), with its components
  // and their serials as the archive holds them, previewed or printed with
  // the settings the clerk last printed with; the printer's settings are
  // kept for the next printout. The product grid is read again after.
  void printArchive(bool allRows, bool preview) {
    if (editing_) return;
    try {
      std::vector<xml::Node> chosen;
      for (const xml::Node& product : grid_.body.rows()) chosen.push_back(product);
      if (!allRows) {
        const xml::Node current = productRow(products_->currentRow());
        chosen = current ? std::vector<xml::Node>{current} : std::vector<xml::Node>{};
      }
      if (chosen.empty()) return;
      std::vector<ProductPrint> products;
      for (const xml::Node& product : chosen) {
        ProductPrint print{gridOutput(attributeText(product, QStringLiteral("cinvsn")), kProductColumns,
                                      std::vector<xml::Node>{product}),
                           {}};
        const auto id = values::wholeId(attributeText(product, QStringLiteral("autoid")));
        const listdoc::ListDoc lines = readDocument(
            session(),
            QStringLiteral(
                "select '' as editprop, * from v_ST_SNArchives_Products where ifatherid = ? and ifatherid <> 0") +
                (batches_->isChecked() ? QString() : QStringLiteral(" and isnull(binvsn,0) = 1")) +
                QStringLiteral(" order by autoid"),
            {id.value_or(-1)});
        for (const xml::Node& line : lines.rows()) {
          const listdoc::ListDoc serials = readDocument(
              session(),
              QStringLiteral(
                  "select '' as editprop, * from v_ST_SNArchives_SNDetails where ichildid = ? order by autoid"),
              {values::wholeId(attributeText(line, QStringLiteral("autoid"))).value_or(-1)});
          const QString name = attributeText(line, QStringLiteral("cinvcode"));
          print.components.push_back(
              {gridOutput(name, kComponentColumns, std::vector<xml::Node>{line}),
               gridOutput(name + QStringLiteral(" / ") + columnCaption(session(), QStringLiteral("cinvsn")),
                          kSerialColumns, serials)});
        }
        products.push_back(std::move(print));
      }
      std::optional<QString> saved;
      QFile file(sys::programFile(QStringLiteral("KoSTSNArcPrintSet.xml")));
      if (file.open(QIODevice::ReadOnly)) saved = QString::fromUtf8(file.readAll());
      const ArchivePrint printout = assembleArchivePrint(products, saved);
      const QString html = printoutHtml(printout);
      const PrinterChoice choice = printerChoiceOf(printout);
      QPrinter printer(QPrinter::ScreenResolution);
      printer.setPageOrientation(choice.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
      printer.setCopyCount(choice.copies);
      auto paint = [&html](QPrinter* p) {
        QTextDocument doc;
        doc.setHtml(html);
        doc.print(p);
      };
      if (preview) {
        QPrintPreviewDialog dialog(&printer, this);
        dialog.setObjectName(QStringLiteral("ArchivePreview"));
        dialog.setWindowTitle(keyText("Vela.ST.STSN.00072"));
        dialog.resize(1000, 700);
        connect(&dialog, &QPrintPreviewDialog::paintRequested, this, paint);
        ui::runDialog(dialog);
      } else {
        QPrintDialog dialog(&printer, this);
        dialog.setObjectName(QStringLiteral("ArchivePrint"));
        dialog.setWindowTitle(keyText("Vela.ST.STSN.00072"));
        if (ui::runDialog(dialog) == QDialog::Accepted) {
          paint(&printer);
          keepPrinterSettings({printer.pageLayout().orientation() == QPageLayout::Landscape, printer.copyCount()});
        }
      }
    } catch (const std::exception& e) {
      ArchiveMessageBox(QString::fromUtf8(e.what()), ui::OkOnly);
    }
    reloadProducts();
  }

  // The printer's settings in the settings file of the program folder.
  void keepPrinterSettings(const PrinterChoice& choice) const {
    xml::DomDocument settings;
    const QString path = sys::programFile(QStringLiteral("KoSTSNArcPrintSet.xml"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!settings.loadXML(printSettingsFileText(printerSettingsText(choice))) ||
        !file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(settings.xml().toUtf8()) < 0)
      ArchiveMessageBox(
          keyText("Wareside.Serialbook.PrintSettingsNotKept") + QStringLiteral("\r\n") + file.errorString(),
          ui::Critical);
  }

  // The product grid read again by the window's condition.
  void reloadProducts() {
    try {
      grid_ = loadProductGrid(session().g_Conn, false, queryCondition_, nullptr, false);
    } catch (const std::exception& e) {
      ArchiveMessageBox(QString::fromUtf8(e.what()), ui::OkOnly);
      return;
    }
    const int row = products_->currentRow();
    showProducts();
    currentProduct_ = -1;
    const int keep = row >= 0 && row < products_->rowCount() ? row : (products_->rowCount() > 0 ? 0 : -1);
    productChanged(keep);
    if (keep >= 0) {
      const QSignalBlocker quiet(products_);
      products_->setCurrentCell(keep, 1);
    }
  }

  // Cancel asks first; only a Yes ends the edit and gives the edit right
  // back (No leaves both as they are).
  void cancelEdit() {
    if (!editing_) return;
    if (!ArchiveAskYes(keyText("Vela.ST.STSN.00038"), ui::YesNo)) return;
    editing_ = false;
    addMode_ = false;
    RequestFunctionPermission(QString::fromLatin1(kRightEdit), 0);
    setToolbarState();
    if (!openedWithSerials_) {
      reloadProducts();
      return;
    }
    // Opened on shown serials: those archived stay, the new ones go.
    xml::NodeList rows = grid_.body.rows();
    for (int r = rows.length() - 1; r >= 0; --r) {
      xml::Node row = rows.item(r);
      if (attributeText(row, QStringLiteral("editprop")).toUpper() == QLatin1String("A")) grid_.body.removeRow(row);
    }
    showProducts();
    currentProduct_ = -1;
    productChanged(products_->rowCount() > 0 ? 0 : -1);
  }

  void saveArchive() {
    if (!editing_) return;
    keepLowerGrids();
    if (grid_.body.rows().length() == 0) {
      ArchiveMessageBox(keyText(kMissingCodeOrSerialKey), ui::OkOnly);
      return;
    }
    SaveOutcome outcome;
    try {
      outcome = saveArchiveWork(session().g_Conn, session().g_Conn,
                                formFill(caches_.formDocuments(grid_.body), session().context), session().context);
    } catch (const std::exception& e) {
      outcome.message = QString::fromUtf8(e.what());
    }
    if (!outcome.ok) {
      ArchiveMessageBox(outcome.message, ui::OkOnly);
      return;
    }
    // After adding, the window lists the product serials just saved; else
    // it lists again by its condition.
    QStringList shown;
    for (const xml::Node& row : grid_.body.rows())
      if (attributeText(row, QStringLiteral("editprop")).toUpper() != QLatin1String("D"))
        shown << QStringLiteral("(cinvcode = %1 and cinvsn = %2)")
                     .arg(values::sqlLiteral(attributeText(row, QStringLiteral("cinvcode"))),
                          values::sqlLiteral(attributeText(row, QStringLiteral("cinvsn"))));
    editing_ = false;
    RequestFunctionPermission(QString::fromLatin1(kRightEdit), 0);
    setToolbarState();
    if (addMode_)
      queryCondition_ = shown.isEmpty() ? QStringLiteral("1=0")
                                        : QLatin1Char('(') + shown.join(QStringLiteral(" or ")) + QLatin1Char(')');
    addMode_ = false;
    reloadProducts();
  }

  std::shared_ptr<Session> session_;
  ProductGridDocuments grid_;
  // The grids' columns: the product and serial grids carry the account's
  // user-defined items too.
  QStringList productColumns_ = kProductColumns;
  QStringList serialColumns_ = kSerialColumns;
  QStringList componentColumns_ = kComponentColumns;
  QStringList freeColumns_;
  std::map<QString, hostapi::DefinedItem> defined_;
  std::map<QString, QString> definedCaptions_;
  listdoc::ListDoc components_doc_;
  listdoc::ListDoc serials_doc_;
  ArchiveCaches caches_;
  bool editing_ = false;
  QString workTableId_;
  int currentProduct_ = -1;
  int currentComponent_ = -1;
  QCheckBox* batches_ = nullptr;
  QCheckBox* byOrder_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* addLine_ = nullptr;
  QPushButton* querySet_ = nullptr;
  QPushButton* seek_ = nullptr;
  QPushButton* print_ = nullptr;
  QPushButton* format_ = nullptr;
  QList<QAction*> formatActions_;
  // On from the add command (or an opening in add mode) until the edit ends.
  bool addMode_ = false;
  bool openedWithSerials_ = false;
  QPushButton* modify_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* bom_ = nullptr;
  QPushButton* pick_ = nullptr;
  QPushButton* delLine_ = nullptr;
  QPushButton* preview_ = nullptr;
  QPushButton* query_ = nullptr;
  QPushButton* export_ = nullptr;
  // The condition the product grid is listed by (the host filter's text).
  QString queryCondition_ = QStringLiteral("1=1");
  QString seekText_;
  std::map<const QTableWidget*, std::vector<ColumnLayout>> keptLayouts_;
  QTableWidget* products_ = nullptr;
  QTableWidget* components_ = nullptr;
  QTableWidget* serials_ = nullptr;
  QTableWidget* lastGrid_ = nullptr;  // the lower grid the clerk used last
  // Ctrl+F2: the next item reference is the product-inventory one.
  bool productRefMode_ = false;
};

}  // namespace

void showArchiveWindow(std::shared_ptr<Session> session, const QString& strWhere, const xml::DomDocument* oDomSN,
                       const QString& sMode) {
  (void)strWhere;  // browse mode lists every archived product
  const bool addMode = oDomSN != nullptr || sMode.toLower() == QLatin1String("add");
  if (addMode && !RequestFunctionPermission(*session, QString::fromLatin1(kRightEdit), 1)) {
    RequestFunctionPermission(*session, QString::fromLatin1(kRightEdit), 0);
    return;
  }
  ProductGridDocuments grid =
      loadProductGrid(session->g_Conn, addMode, addMode ? QString() : QStringLiteral("1=1"), oDomSN, true);
  if (addMode && !grid.addedNew) RequestFunctionPermission(*session, QString::fromLatin1(kRightEdit), 0);
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  const bool editing = addMode && grid.addedNew;
  const QString key = NewGuidString().remove(QLatin1Char('{')).remove(QLatin1Char('}')).remove(QLatin1Char('-'));
  auto* form = new frmSNArchives(session, std::move(grid), editing, key);
  if (const auto business = session->g_oBusiness) {
    if (!business->ShowForm(form, QStringLiteral("ST"), key, addMode)) delete form;
  } else if (addMode) {
    form->setWindowModality(Qt::ApplicationModal);
    form->show();
  } else {
    form->show();
  }
}

}  // namespace serialbook
