#pragma once
// The kitting selection's two windows over their window-free rules: the
// order-type dialog (order kind, then the run's conditions) and the
// selection form (order list, warehouses, factories, options, dates and the
// query).

#include "kitwatch/query/order_list.h"
#include "kitwatch/query/order_type_filter.h"
#include "kitwatch/query/query_run.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
namespace hostapi {
class FilterSrv;
class SuperGrid;
}  // namespace hostapi

namespace kitwatch {

struct Session;

class FrmQlzwCo final : public QDialog {
  Q_OBJECT
 public:
  explicit FrmQlzwCo(Session& session, QWidget* parent = nullptr);
  bool bOk = false;
  FilterOutcome outcome;
  void chooseKind(int position);
  // Takes the kind's orders through `filter` (open and confirmed), or all of
  // them without one.
  void ok(hostapi::FilterSrv* filter = nullptr);
  // The OK button: the kind's filter from the account, in its dialog; a
  // cancelled filter keeps this dialog open.
  void okThroughFilter();

 private:
  Session& s;  // the session of the entry that shows the dialog
  QComboBox* kinds_;
};

class FrmQlzw final : public QDialog {
  Q_OBJECT
 public:
  FrmQlzw(Session& session, SelectionDraft draft, QString line, QWidget* parent = nullptr);
  ~FrmQlzw() override;
  // Fills the lists, every warehouse ticked; a failure is shown and leaves
  // the order list empty.
  void loadLists();

  OrderListModel& orderList() { return model_; }
  QListWidget& warehouseList() { return *warehouses_; }
  QLineEdit& factoryBox() { return *factory_; }
  QCheckBox& allWarehousesBox() { return *allWarehouses_; }
  QCheckBox& showNetBox() { return *showNet_; }
  // The factory button: the host's factory picker fills the box.
  void pickFactories();
  // The warehouse list for the factory box's text: rebuilt, none ticked.
  void factoryBoxChanged();
  QLineEdit& fromBox() { return *from_; }
  QLineEdit& toBox() { return *to_; }
  // The order grid's cell click with the keys held.
  void clickOrder(int row, ClickKeys keys);
  // The order grid (row 0 its header, orders from row 1).
  hostapi::SuperGrid& orderGrid() { return *grid_; }
  void selectAll();
  void selectNone();
  // The order grid scrolled to `topRow`: the next batch when near the end.
  void scrollOrders(int topRow);
  // The query; true when the view was opened (the form then closes).
  bool query();
  QueryInput input() const;

 private:
  void showRows();
  // Fills the warehouse list for the factory box's text, each row ticked
  // or not as `ticked` says.
  void loadWarehouses(bool ticked);

  Session& s;  // the session of the entry that shows the form
  SelectionDraft draft_;
  QString line_;
  OrderListModel model_;
  std::vector<WarehouseEntry> warehouseRows_;
  hostapi::SuperGrid* grid_;
  std::unique_ptr<class OrderGridEvents> gridEvents_;
  bool columnsFitted_ = false;
  QListWidget* warehouses_;
  QLineEdit* factory_;
  QString loadedFactories_;  // the box's text the list was loaded for
  QCheckBox* allWarehouses_;
  bool allWarehousesBusy_ = false;
  bool warehouseListBusy_ = false;
  QLineEdit* from_;
  QLineEdit* to_;
  QCheckBox* showNet_;
  QCheckBox* lpFree_;
  QCheckBox* pu_;
  QLabel* count_;
  QLabel* selCount_;
};

// Shows the order-type dialog and, when confirmed, the selection form.
void RunSelectionForms(Session& s);

}  // namespace kitwatch
