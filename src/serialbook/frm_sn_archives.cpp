#include "serialbook/frm_sn_archives.h"

#include "serialbook/archive_save.h"
#include "serialbook/archive_settings.h"
#include "serialbook/frm_sn_archives_rules.h"
#include "serialbook/frm_sn_archives_toolbar.h"
#include "serialbook/mod_pulic.h"
#include "serialbook/session.h"

#include "hostapi/portal.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/sys/system.h"
#include "platform/ui/services.h"
#include "platform/values/values.h"
#include "platform/xml/dom.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWidget>

namespace serialbook {

namespace {

// The columns each grid shows, by their lower-case names.
const QStringList kProductColumns = {QStringLiteral("editprop"), QStringLiteral("cinvcode"), QStringLiteral("cinvname"),
                                     QStringLiteral("cinvsn"), QStringLiteral("cbatch")};
const QStringList kComponentColumns = {QStringLiteral("cinvcode"), QStringLiteral("cinvname"),
                                       QStringLiteral("iusequantity"), QStringLiteral("binvsn"),
                                       QStringLiteral("binvbatch")};
const QStringList kSerialColumns = {QStringLiteral("cinvcode"), QStringLiteral("cinvsn"), QStringLiteral("cbatch"),
                                    QStringLiteral("iqty")};

void fillTable(QTableWidget& table, const QStringList& columns, const listdoc::ListDoc& doc) {
  table.clear();
  table.setColumnCount(static_cast<int>(columns.size()));
  table.setHorizontalHeaderLabels(columns);
  const xml::NodeList rows = doc.rows();
  table.setRowCount(rows.length());
  for (int r = 0; r < rows.length(); ++r)
    for (int c = 0; c < columns.size(); ++c)
      table.setItem(r, c, new QTableWidgetItem(attributeText(rows.item(r), columns.at(c))));
}

listdoc::ListDoc readDocument(const QString& sql, const QVariantList& bound) {
  db::Recordset rs = db::openText(session().g_Conn, sql, db::positional(bound));
  return listdoc::ListDoc::fromRecordset(rs);
}

// The archive window: products above, a product's components below left and
// a component's serials and batches below right.
class frmSNArchives : public QWidget {
 public:
  frmSNArchives(ProductGridDocuments grid, bool editing) : grid_(std::move(grid)), editing_(editing) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(archiveText(QStringLiteral("Vela.ST.STSN.00072")));
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    save_ = new QPushButton(archiveText(QStringLiteral("Wareside.Serialbook.Save")), this);
    cancel_ = new QPushButton(archiveText(QStringLiteral("Wareside.Serialbook.Cancel")), this);
    cancel_->setObjectName(QStringLiteral("Cancel"));
    auto* close = new QPushButton(archiveText(QStringLiteral("Wareside.Serialbook.Close")), this);
    batches_ = new QCheckBox(archiveText(QStringLiteral("Vela.ST.STSN.00088")), this);
    batches_->setObjectName(QStringLiteral("KoChKBatch"));
    const ArchiveTicks ticks = readArchiveTicks();
    byOrder_ = ticks.byOrder;
    batches_->setChecked(ticks.batches);
    buttons->addWidget(save_);
    buttons->addWidget(cancel_);
    buttons->addWidget(close);
    buttons->addStretch();
    buttons->addWidget(batches_);
    layout->addLayout(buttons);
    auto* vertical = new QSplitter(Qt::Vertical, this);
    auto* horizontal = new QSplitter(Qt::Horizontal, vertical);
    products_ = new QTableWidget(vertical);
    components_ = new QTableWidget(horizontal);
    serials_ = new QTableWidget(horizontal);
    vertical->addWidget(products_);
    vertical->addWidget(horizontal);
    layout->addWidget(vertical);
    for (QTableWidget* t : {products_, components_, serials_}) {
      t->setEditTriggers(QAbstractItemView::NoEditTriggers);
      t->setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    setObjectName(QStringLiteral("frmSNArchives"));
    products_->setObjectName(QStringLiteral("VoucherTop"));
    components_->setObjectName(QStringLiteral("VoucherLeft"));
    serials_->setObjectName(QStringLiteral("VoucherRight"));
    save_->setObjectName(QStringLiteral("Save"));
    fillTable(*products_, kProductColumns, grid_.body);
    setToolbarState();
    connect(products_, &QTableWidget::currentCellChanged, this, [this](int row) { loadComponents(row); });
    connect(components_, &QTableWidget::currentCellChanged, this, [this](int row) { loadSerials(row); });
    connect(save_, &QPushButton::clicked, this, [this] { saveArchive(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { cancelEdit(); });
    connect(batches_, &QCheckBox::toggled, this, [this] { loadComponents(products_->currentRow()); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    resize(1000, 640);
  }

 protected:
  // Unsaved work asks first; the edit right is given back only when the
  // edit really ends (answered No, the window stays and keeps it).
  void closeEvent(QCloseEvent* event) override {
    if (editing_) {
      if (ArchiveMessageBox(archiveText(QStringLiteral("Vela.ST.STSN.00065")), ui::YesNo) != ui::Yes) {
        event->ignore();
        return;
      }
      RequestFunctionPermission(QString::fromLatin1(kRightEdit), 0);
      editing_ = false;
    }
    try {
      saveArchiveTicks({byOrder_, batches_->isChecked()});
    } catch (const std::exception& e) {
      qWarning("the archive's check boxes were not kept: %s", e.what());
    }
    QWidget::closeEvent(event);
  }

 private:
  void setToolbarState() {
    const std::map<QString, bool> state = archiveToolbarState(editing_ ? 1 : 0);
    save_->setEnabled(state.at(QStringLiteral("save")));
    cancel_->setEnabled(state.at(QStringLiteral("cancel")));
  }
  // Cancel asks first; only a Yes ends the edit and gives the edit right
  // back (No leaves both as they are).
  void cancelEdit() {
    if (!editing_) return;
    if (ArchiveMessageBox(archiveText(QStringLiteral("Vela.ST.STSN.00038")), ui::YesNo) == ui::No) return;
    editing_ = false;
    RequestFunctionPermission(QString::fromLatin1(kRightEdit), 0);
    xml::NodeList rows = grid_.body.rows();
    for (int r = rows.length() - 1; r >= 0; --r) {
      xml::Node row = rows.item(r);
      if (attributeText(row, QStringLiteral("editprop")).toUpper() == QLatin1String("A")) grid_.body.removeRow(row);
    }
    fillTable(*products_, kProductColumns, grid_.body);
    setToolbarState();
  }
  void loadComponents(int row) {
    const xml::Node product = grid_.body.rows().item(row);
    const QString id = product ? attributeText(product, QStringLiteral("autoid")) : QString();
    const bool stored = product && attributeText(product, QStringLiteral("editprop")).toUpper() != QLatin1String("A") &&
                        values::wholeId(id);
    // Unticked, only serial-managed components are listed.
    components_doc_ = readDocument(
        QStringLiteral("select '' as editprop, * from v_ST_SNArchives_Products where ifatherid = ? and ifatherid <> 0") +
            (batches_->isChecked() ? QString() : QStringLiteral(" and isnull(binvsn,0) = 1")) +
            QStringLiteral(" order by autoid"),
        {stored ? *values::wholeId(id) : qlonglong(-1)});
    fillTable(*components_, kComponentColumns, components_doc_);
    loadSerials(0);
  }
  void loadSerials(int row) {
    const xml::Node line = components_doc_.rows().item(row);
    const auto id = line ? values::wholeId(attributeText(line, QStringLiteral("autoid"))) : std::nullopt;
    const listdoc::ListDoc doc = readDocument(
        QStringLiteral("select '' as editprop, * from v_ST_SNArchives_SNDetails where ichildid = ? order by autoid"),
        {id.value_or(-1)});
    fillTable(*serials_, kSerialColumns, doc);
  }
  void saveArchive() {
    FormDocuments documents;
    documents.productBody = grid_.body;
    SaveOutcome outcome;
    try {
      outcome = saveArchiveWork(session().g_Conn, session().g_Conn, formFill(documents));
    } catch (const std::exception& e) {
      outcome.message = QString::fromUtf8(e.what());
    }
    if (!outcome.ok) {
      ArchiveMessageBox(outcome.message, 0);
      return;
    }
    RequestFunctionPermission(QString::fromLatin1(kRightEdit), 0);
    editing_ = false;
    setToolbarState();
    for (xml::Node row : grid_.body.rows()) row.setAttribute("editprop", QString());
    fillTable(*products_, kProductColumns, grid_.body);
  }

  ProductGridDocuments grid_;
  listdoc::ListDoc components_doc_;
  bool editing_ = false;
  bool byOrder_ = false;
  QCheckBox* batches_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QTableWidget* products_ = nullptr;
  QTableWidget* components_ = nullptr;
  QTableWidget* serials_ = nullptr;
};

}  // namespace

void showArchiveWindow(const QString& strWhere, const xml::DomDocument* oDomSN, const QString& sMode) {
  (void)strWhere;  // browse mode lists every archived product
  const bool addMode = oDomSN != nullptr || sMode.toLower() == QLatin1String("add");
  if (addMode && !RequestFunctionPermission(QString::fromLatin1(kRightEdit), 1)) {
    RequestFunctionPermission(QString::fromLatin1(kRightEdit), 0);
    return;
  }
  ProductGridDocuments grid =
      loadProductGrid(session().g_Conn, addMode, addMode ? QString() : QStringLiteral("1=1"), oDomSN, true);
  if (addMode && !grid.addedNew) RequestFunctionPermission(QString::fromLatin1(kRightEdit), 0);
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  const bool editing = addMode && grid.addedNew;
  auto* form = new frmSNArchives(std::move(grid), editing);
  const QString key = sys::newGuidText().remove(QLatin1Char('{')).remove(QLatin1Char('}')).remove(QLatin1Char('-'));
  if (const auto business = session().g_oBusiness) {
    if (!business->ShowForm(form, QStringLiteral("ST"), key, addMode)) delete form;
  } else if (addMode) {
    form->setWindowModality(Qt::ApplicationModal);
    form->show();
  } else {
    form->show();
  }
}

}  // namespace serialbook
