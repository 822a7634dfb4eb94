#pragma once
// The meeting points of the kitting selection form, the result view and the
// view's shortage commands. The entry plugs each side's maker into its
// session (Session::resultViewFactory, shortageCommandsFactory), so that the
// selection form does not depend on the view's window, nor the view on how
// reservations and purchase documents are written, and two entries never
// share what one of them plugged in.

#include "kitwatch/session.h"

#include <QString>
#include <memory>

class QWidget;

namespace kitwatch {

// The result view as the query run sees it. The view owns itself: it is
// deleted when it closes.
class KitResultView : public KitView {
 public:
  // The view's window, to be shown in the portal or on its own.
  virtual QWidget* Widget() = 0;
  // Shows the view's window on its own, outside the portal; a view without
  // a window shows nothing.
  virtual void ShowAlone() {}
  // Drops the view's work tables and closes it; Cancel and UnloadMode as a
  // form's unload passes them.
  virtual void ExitForm(int& Cancel, int& UnloadMode) = 0;
  // The order counts the query run read (labels LblCount and LblSelCount).
  virtual void SetCountCaptions(const QString& count, const QString& selCount) = 0;
};

// A new view on the last query run of `s`, or nullptr when its session has
// no view plugged in.
KitResultView* NewResultView(Session& s);

// A list of the result view as a shortage command reads it: the text of a
// cell by row and column key ("" for a key the list does not have).
class ViewListCells {
 public:
  virtual ~ViewListCells() = default;
  // The row count, fixed (header) rows included.
  virtual int Rows() const = 0;
  virtual QString TextMatrix(int row, const QString& key) const = 0;
};

// The view's two lists: the product list (data rows 1 to Rows() - 1) and
// the component list (data rows 2 to Rows() - 1).
struct ShortageLists {
  const ViewListCells& products;
  const ViewListCells& components;
};

// The view's shortage commands, on the session of the view that calls them.
class ShortageCommands {
 public:
  virtual ~ShortageCommands() = default;
  // Reserves the usable free stock of the ticked component rows: kind 1
  // (sales or export orders), 7 (production orders) or 8 (outsourcing
  // orders). True when the reservation was saved; else sErr says why.
  virtual bool MakeReservation(Session& s, const ShortageLists& lists, short& kind, QString& sErr) = 0;
  // Makes a purchase order (kind 1) or a purchase requisition (any other
  // kind) of the ticked net shortages and tells the clerk the outcome.
  virtual void CreatePurchaseDoc(Session& s, const ShortageLists& lists, short& kind) = 0;
};

// New commands for one command of the view on `s`, or nullptr when its
// session has none plugged in: the view then tells the clerk the command is
// not available.
std::unique_ptr<ShortageCommands> NewShortageCommands(const Session& s);

}  // namespace kitwatch
