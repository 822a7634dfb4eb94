/*
 * Passes the events of a three-list grid (head, body, result) on to the host, choosing the host
 * method by the list's kind. Browse and cell-change events run in two stages: a first handler gets
 * the raw QVariant, then a second gets the column's field key and the value as text, and its
 * answer is written back to the caller. Both stages run under tolerant, so a failure in the first
 * still lets the second run. Clicks and selections call the host directly, so an exception there
 * skips the remaining steps.
 */
#include "pickgrid/event_relay.h"

#include "common/module/messages.h"
#include "common/module/pass_over.h"
#include "common/module/texts.h"

namespace pickgrid {

namespace {

// A step whose failure must not keep the next one from running; a database
// fault in it is shown, never passed over.
template <typename F>
void tolerant(F&& step) {
  modsvc::passOverOrShow(std::forward<F>(step), [](const db::Error& fault) {
    modsvc::showError(fault, modsvc::hostText(modsvc::kMessageTitleKey));
  });
}

// The key stays empty when no lookup is given or the lookup throws; the second-stage handlers are
// still called, with that empty key.
QString fieldNameOrEmpty(const FieldNameOfColumn& fieldName, int col) {
  QString key;
  tolerant([&] {
    if (fieldName) key = fieldName(col);
  });
  return key;
}

}  // namespace

void relayBrowUser(RefMakeVouchOfNqEvents& host, ListKind list, QVariant& RetValue, int& Row, int& col,
                   const FieldNameOfColumn& fieldName, QString& sErr) {
  tolerant([&] {
    switch (list) {
      case ListKind::Head:
        host.HeadBrowUser(RetValue, Row, col);
        break;
      case ListKind::Body:
        host.BodyBrowUser(RetValue, Row, col);
        break;
      case ListKind::Result:
        host.ResultBrowUser(RetValue, Row, col);
        break;
    }
  });
  // Taken after the first stage, so a value that stage put into RetValue is what the second
  // handler starts from.
  QString sRet = RetValue.toString();
  const QString sKey = fieldNameOrEmpty(fieldName, col);
  tolerant([&] {
    switch (list) {
      case ListKind::Head:
        host.onHeadBrowUser(Row, col, sKey, sRet, sErr);
        break;
      case ListKind::Body:
        host.onBodyBrowUser(Row, col, sKey, sRet, sErr);
        break;
      case ListKind::Result:
        host.onResultBrowUser(Row, col, sKey, sRet, sErr);
        break;
    }
  });
  // The result goes back as text even if no handler changed it: a RetValue holding the number 5
  // returns as "5".
  RetValue = sRet;
}

void relayCellValueChanged(RefMakeVouchOfNqEvents& host, ListKind list, int Row, int col, QVariant& NewValue,
                           QVariant& oldValue, bool& KeepFocus, const FieldNameOfColumn& fieldName, QString& sErr) {
  // Starts as accepted, so a check that leaves it alone, or throws before setting it, lets the new
  // value through.
  bool bChange = true;
  tolerant([&] {
    switch (list) {
      case ListKind::Head:
        host.HeadCellValueChanged(Row, col, NewValue, oldValue, KeepFocus);
        break;
      case ListKind::Body:
        host.BodyCellValueChanged(Row, col, NewValue, oldValue, KeepFocus);
        break;
      case ListKind::Result:
        host.ResultCellValueChanged(Row, col, NewValue, oldValue, KeepFocus);
        break;
    }
  });
  QString sRet = NewValue.toString();
  const QString sKey = fieldNameOrEmpty(fieldName, col);
  tolerant([&] {
    switch (list) {
      case ListKind::Head:
        host.onHeadCellCheck(sKey, sRet, bChange, Row, col, sErr);
        break;
      case ListKind::Body:
        host.onBodyCellCheck(sKey, sRet, bChange, Row, col, sErr);
        break;
      case ListKind::Result:
        host.onResultCellCheck(sKey, sRet, bChange, Row, col, sErr);
        break;
    }
  });
  // With old value 3 and new value 5, acceptance hands back the text "5", including any edit the
  // check made to sRet; refusal hands back oldValue with its own type.
  if (bChange)
    NewValue = sRet;
  else
    NewValue = oldValue;
}

void relayClick(RefMakeVouchOfNqEvents& host, ListKind list, int currentRow) {
  switch (list) {
    case ListKind::Head:
      host.HeadClick();
      break;
    case ListKind::Body:
      host.BodyClick();
      // Only the body list also reports its current row, and does so after its click handler has
      // run.
      host.GetBodyListClickedRow(currentRow);
      break;
    case ListKind::Result:
      host.ResultClick();
      break;
  }
}

void relaySelectClick(RefMakeVouchOfNqEvents& host, ListKind list, bool Selected, int Row, const RowMark& mark,
                      const std::function<void()>& sumHandling, QString& sErr) {
  if (sumHandling) sumHandling();
  switch (list) {
    case ListKind::Head:
      host.HeadSelectClick(Selected);
      break;
    case ListKind::Body:
      host.BodySelectClick(Selected, Row);
      break;
    case ListKind::Result:
      host.ResultSelectClick(Selected);
      break;
  }
  bool bChange = true;
  switch (list) {
    case ListKind::Head:
      host.onHeadSelecting(Row, bChange, sErr);
      break;
    case ListKind::Body:
      host.onBodySelecting(Row, bChange, sErr);
      break;
    case ListKind::Result:
      host.onResultSelecting(Row, bChange, sErr);
      break;
  }
  // A refusal puts the mark back to the opposite of the click: a refused tick clears it, a refused
  // untick sets "Y".
  if (!bChange) mark.set(Selected ? QString() : QStringLiteral("Y"));
  // The mark decides here, not Selected, so a refused untick ends in the selected handlers. An
  // unmarked result row gets no further call.
  if (mark.get() == QLatin1String("Y")) {
    switch (list) {
      case ListKind::Head:
        host.onHeadSelected(Row, sErr);
        break;
      case ListKind::Body:
        host.onBodySelected(Row, sErr);
        break;
      case ListKind::Result:
        host.onResultSelected(Row, sErr);
        break;
    }
  } else if (list == ListKind::Head) {
    host.onHeadUnSelected(Row, sErr);
  } else if (list == ListKind::Body) {
    host.onBodyUnSelected(Row, sErr);
  }
}

}  // namespace pickgrid
