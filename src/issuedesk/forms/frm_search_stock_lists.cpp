// The stock search form's two lists: their rows from the run's views, the
// loaders, the columns of single-unit items, blank rows, the demand-row click.
#include "issuedesk/forms/frm_search_stock.h"

#include "common/listdoc/listdoc.h"
#include "common/module/pass_over.h"
#include "hostapi/host_helper.h"
#include "hostapi/refer.h"
#include "hostapi/services.h"
#include "issuedesk/core/refer_quantities.h"
#include "issuedesk/forms/frm_search_stock_cells_impl.h"
#include "issuedesk/mod_main.h"
#include "issuedesk/session.h"
#include "pickgrid/searchstock.h"
#include "platform/db/command.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/values.h"

#include <limits>
#include <stdexcept>

namespace issuedesk {

using searchcells::cell;

namespace {

// Throws when no refer object is open, so the helpers built on it, nothingChosen and rowsOf, have
// to be called where an exception is caught.
hostapi::ReferObject& refer(const Session& s) {
  if (!s.g_oRefer) throw std::runtime_error("No refer object is open.");
  return *s.g_oRefer;
}

// Nothing is chosen on the refer form: no query runs.
bool nothingChosen(const Session& s) { return refer(s).AppendCondition() == QLatin1String(" 1=2 "); }

// The rows of a query on the refer object's connection, the run's id bound.
xml::DomDocument rowsOf(const Session& s, const QString& text, const QVariantList& values) {
  // The values are bound by position and must stand in the order of the question marks in the
  // text. A recordset that is not open gives a null document, which loadRows treats as no rows.
  db::Recordset rs = db::openText(refer(s).conn(), text, db::positional(values, db::DataType::Variant));
  if (rs.State() != db::adStateOpen) return xml::DomDocument();
  xml::DomDocument doc = hostapi::hostHelper().RecordsetToListDom(rs);
  rs.Close();
  return doc;
}

// Expects the name in lower case. For example inum, iexchrate and ichangrate match, while
// iquantity does not.
bool isRateColumn(const QString& lowerName) {
  return values::like(lowerName, QStringLiteral("*num")) || values::like(lowerName, QStringLiteral("*number")) ||
         values::like(lowerName, QStringLiteral("*exchrate")) || values::like(lowerName, QStringLiteral("*chang*rate"));
}

}  // namespace

// The column list is the one LoadLMString(0) stores on the refer object, so that call has to come
// first, as it does in setdataLeft.
xml::DomDocument SearchStockForm::GetDataBody() {
  try {
    // Rows come in the order they were written: a server hands back updated rows in any order otherwise.
    return rowsOf(session(),
                  QStringLiteral("select ") + refer(session()).ColSetSqlLeft() +
                      QStringLiteral(" from v_left_fl where userid=? order by id"),
                  {searchcells::runId(session())});
  } catch (const std::exception& error) {
    ShowError(error);
    return xml::DomDocument();
  }
}

// Uses the columns stored by LoadLMString(1). With byLeft the rows are narrowed to one demand row
// by leftid; otherwise leftId is ignored and the whole run is returned.
xml::DomDocument SearchStockForm::GetDataBodyRight(bool byLeft, short leftId) {
  try {
    // The column set selects "'' as selcol": a row holding an allocation comes ticked.
    const QString cols = ReplaceText(refer(session()).ColSetSqlRight(), QStringLiteral("'' as selcol"),
                                     QStringLiteral("case when qty_cksl > 0 then 'Y' else '' end selcol"), true);
    QString text = QStringLiteral("select ") + cols + QStringLiteral(" from v_right_fl where userid=?");
    QVariantList values{searchcells::runId(session())};
    if (byLeft) {
      text += QStringLiteral(" and leftid=?");
      values << int(leftId);
    }
    return rowsOf(session(), text + QStringLiteral(" order by id"), values);
  } catch (const std::exception& error) {
    ShowError(error);
    return xml::DomDocument();
  }
}

// Works on the passed document itself and returns it for convenience. Rows of items whose group
// type is 0 lose their rate and piece attributes, then the schema entries are adjusted. A failure
// in one row is passed over and the next row is still handled.
xml::DomDocument& SearchStockForm::DropRateColumns(xml::DomDocument& document) {
  GroupTypeCache* cache = nullptr;
  modsvc::passOver([&] { cache = &caller_.groupTypes(); });
  xml::NodeList rows;
  modsvc::passOver([&] { rows = document.selectNodes(QStringLiteral("//rs:data/z:row")); });
  for (const xml::Node& row : rows) {
    // Kept outside the lambda because a return in there only ends the work on this row, whereas a
    // missing code has to end the whole method.
    bool noCode = false;
    modsvc::passOver([&] {
      const std::optional<QString> code =
          listdoc::ListDoc::valueOf(row, {QStringLiteral("CINVCODE"), QStringLiteral("cinvcode"),
                                          QStringLiteral("INVCODE"), QStringLiteral("invcode")});
      noCode = !code;
      if (noCode) return;
      // An item the account does not know counts as a single-unit one.
      if (cache && cache->kind(*code) != 0) return;
      for (const xml::Attribute& a : row.attributes())
        if (isRateColumn(a.name.toLower())) xml::Node(row).removeAttribute(a.name);
    });
    // A row without an item code ends the cleaning: the rest stays as it is.
    if (noCode) return document;
  }
  modsvc::passOver([&] {
    for (const xml::Node& type : document.selectNodes(QStringLiteral("//s:Schema/s:ElementType/s:AttributeType"))) {
      modsvc::passOver([&] {
        const QString name = type.getAttribute(u"name").value_or(QString()).toLower();
        if (!values::like(name, QStringLiteral("*num")) && !values::like(name, QStringLiteral("*number"))) return;
        // The first child may be text or a comment, so the search goes on to the first element,
        // which carries the attribute.
        xml::Node child = type.firstChild();
        while (child && child.nodeType() != xml::NodeType::Element) child = child.nextSibling();
        if (child) child.removeAttribute(u"rs:maybenull");
      });
    }
  });
  return document;
}

// Row 0 holds the headings and column 0 is not looked at. A row whose cells cannot be read counts
// as filled and stays. After a removal the index stands still: with rows 2 and 3 blank, row 3
// moves up to 2 and is removed there. If a removal fails the index moves on, otherwise the loop
// would not end.
void SearchStockForm::RemoveBlankRows(hostapi::VouchList& list) {
  int row = 1;
  while (row < list.rows()) {
    bool blank = true;
    if (!modsvc::passOver([&] {
          for (int col = 1; col < list.cols() && blank; ++col)
            if (!list.TextMatrix(row, col).trimmed().isEmpty()) blank = false;
        }))
      blank = false;
    if (!blank) {
      ++row;
      continue;
    }
    // The row that moves up into this place is looked at next.
    if (!modsvc::passOver([&] { list.RemoveItem(row); })) ++row;
  }
}

// Rows into a list: cleared, then loaded from the document through a
// recordset, blank rows taken out, the count set.
void SearchStockForm::loadRows(hostapi::VouchList& list, const xml::DomDocument& rows, bool emptyWhenNoRows) {
  // Emptied before anything that can throw, so that a failure further down does not leave the
  // previous rows on show.
  list.SetVchLstRst(nullptr);
  std::optional<db::Recordset> rs;
  if (!nothingChosen(session()) && !rows.isNull()) {
    xml::DomDocument doc = rows;
    DropRateColumns(doc);
    rs.emplace(hostapi::hostHelper().DomToRecordset(doc));
  }
  if (!rs || rs->State() != db::adStateOpen || (emptyWhenNoRows && rs->RecordCount() == 0)) {
    list.setRecordCount(0);
    return;
  }
  const int n = int(rs->RecordCount());
  if (n >= 1)
    list.SetVchLstRst(&*rs);
  else
    list.SetVchLstRst(nullptr);
  list.setRecordCount(n);
  if (n > 0) {
    RemoveBlankRows(list);
    // The count remains that of the query even when blank rows were taken out: 10 records with 2
    // blank ones give a count of 10. Loops over the grid therefore go by rows().
    list.setRecordCount(n);
  }
}

// The column set is needed twice: before the query, because it supplies the columns to select, and
// after loading, to give the filled list its headings and formats. The index comes last, since it
// records final row numbers.
void SearchStockForm::setdataLeft() {
  if (!searchstock_) return;
  try {
    LoadLMString(0);
    hostapi::VouchList& list = searchstock_->VouchListLeft();
    const xml::DomDocument rows = nothingChosen(session()) ? xml::DomDocument() : GetDataBody();
    loadRows(list, rows, false);
    if (list.RecordCount() > 0 || !rows.isNull()) LoadLMString(0);
    indexLists();
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

// Loads the stock rows of the whole run. It does not touch bRightAll_ or shownLeftId_, so the
// caller has to keep them in step with what is shown.
void SearchStockForm::setdataRight() {
  if (!searchstock_) return;
  try {
    LoadLMString(1);
    const xml::DomDocument rows = nothingChosen(session()) ? xml::DomDocument() : GetDataBodyRight(false, 0);
    loadRows(searchstock_->VouchListRight(), rows, true);
    LoadLMString(1);
    indexLists();
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

// Takes rows already fetched by GetDataBodyRight, so the right column set must have been loaded
// earlier; here it is applied only after the rows are in.
void SearchStockForm::setdataRightUpdate(const xml::DomDocument& document) {
  if (!searchstock_) return;
  try {
    loadRows(searchstock_->VouchListRight(), document, false);
    // No recordset (nothing chosen, or the query failed): the list stays empty as it is.
    if (!nothingChosen(session()) && !document.isNull()) LoadLMString(1);
    indexLists();
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

// The index holds grid row numbers, so it is valid only until rows are loaded or removed again and
// must be rebuilt after that. A stock line shown in rows 2 and 7 gives the entry 2, 7. If a key
// column is missing, its part of the key is empty.
void SearchStockForm::indexLists() {
  rightRowsByLine_.clear();
  leftRowsById_.clear();
  if (!searchstock_) return;
  const hostapi::VouchList& right = searchstock_->VouchListRight();
  const int autoidCol = right.GetColIndex(QStringLiteral("autoid"));
  const int dsourceCol = right.GetColIndex(QStringLiteral("dsource"));
  for (int row = 1; row < right.rows(); ++row) {
    const QString autoid = autoidCol < 0 ? QString() : right.TextMatrix(row, autoidCol);
    const QString dsource = dsourceCol < 0 ? QString() : right.TextMatrix(row, dsourceCol);
    rightRowsByLine_[searchcells::lineKey(autoid, dsource)].push_back(row);
  }
  const hostapi::VouchList& left = searchstock_->VouchListLeft();
  const int idCol = left.GetColIndex(QStringLiteral("id"));
  for (int row = 1; row < left.rows(); ++row)
    leftRowsById_[idCol < 0 ? QString() : left.TextMatrix(row, idCol)].push_back(row);
}

void SearchStockForm::LeftClick(int Row) {
  try {
    if (!searchstock_) return;
    const listdoc::ListDoc line(searchstock_->VouchListLeft().GetBodyLine(Row));
    const xml::NodeList rows = line.rows();
    if (rows.length() == 0) throw std::runtime_error("The clicked demand row has no data.");
    bRightAll_ = false;
    const std::optional<double> id = values::toNumber(listdoc::ListDoc::value(rows.item(0), u"id").value_or(QString()));
    // leftId travels as a short, so the id is checked before the cast, which could otherwise
    // select another demand row. 12 passes; 12.5, 40000 and an empty id are refused.
    if (!id || *id != double(qint64(*id)) || *id < std::numeric_limits<short>::min() ||
        *id > std::numeric_limits<short>::max())
      throw std::runtime_error("The demand row's id is not a 16-bit number.");
    const short leftId = short(*id);
    shownLeftId_ = leftId;
    setdataRightUpdate(GetDataBodyRight(true, leftId));
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

// An empty or unreadable cell enters the sums as 0. Code that must tell that from a real 0 calls
// toNumber itself, as the check of a typed value and LeftClick do.
double SearchStockForm::ToDbl(const QString& value) { return values::toNumber(value).value_or(0); }

}  // namespace issuedesk
