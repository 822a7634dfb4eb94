#pragma once
// List documents and host grids for the tests of the refer form's row and
// quantity routines: documents are built from column names and rows given as
// name/value pairs (a value left out is null), grids are the host's real
// voucher-list grid, offscreen.

#include "common/listdoc/listdoc.h"
#include "hostapi/vouch_list.h"
#include "issuedesk/core/refer_rows.h"

#include <QStringList>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace issuedesktest {

using Row = std::vector<std::pair<QString, QString>>;

// A list document with the given columns (all strings) and rows.
inline listdoc::ListDoc listOf(const QStringList& columns, const std::vector<Row>& rows) {
  QString text = QStringLiteral(
      "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' "
      "xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
      "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>"
      "<s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly' rs:updatable='true'>");
  int number = 1;
  for (const QString& c : columns)
    text += QStringLiteral(
                "<s:AttributeType name='%1' rs:number='%2' rs:nullable='true'>"
                "<s:datatype dt:type='string' dt:maxLength='40'/></s:AttributeType>")
                .arg(c)
                .arg(number++);
  text += QStringLiteral("<s:extends type='rs:rowbase'/></s:ElementType></s:Schema><rs:data>");
  for (const Row& row : rows) {
    text += QStringLiteral("<z:row");
    for (const auto& [name, value] : row) text += QStringLiteral(" %1=\"%2\"").arg(name, value.toHtmlEscaped());
    text += QStringLiteral("/>");
  }
  text += QStringLiteral("</rs:data></xml>");
  return listdoc::ListDoc::fromXml(text);
}

// A value of each row, in document order ("<null>" for a null).
inline QStringList columnOf(const listdoc::ListDoc& doc, const QString& column) {
  QStringList values;
  for (const xml::Node& row : doc.rows())
    values << listdoc::ListDoc::value(row, column).value_or(QStringLiteral("<null>"));
  return values;
}

// The texts of one column of a grid's data rows.
inline QStringList gridColumn(const hostapi::VouchList& grid, const QString& column) {
  QStringList texts;
  const int col = grid.GridColIndex(column);
  for (int r = 1; r < grid.rows(); ++r) texts << grid.TextMatrix(r, col);
  return texts;
}

// The three grids of a refer form, each showing the columns of the
// document it is first given.
class ReferGrids {
 public:
  ReferGrids() {
    for (auto& g : grids_) g.reset(hostapi::createVouchList());
    lists.head = grids_[0].get();
    lists.body = grids_[1].get();
    lists.result = grids_[2].get();
    lists.refreshBodySum = [this] { ++sumRefreshes; };
  }
  // The column set is the document's columns, `selcol` first.
  void load(hostapi::VouchList& grid, const listdoc::ListDoc& doc) {
    QString set = QStringLiteral("<VelaColSet cKey='T' cName='T'><Data>");
    int pos = 0;
    for (const QString& c : doc.columnNames())
      set +=
          QStringLiteral("<ColSet cFld='%1' iColPos='%2' cCaption='%1' iWidth='60' bVisible='True' bNeedSum='False'/>")
              .arg(c)
              .arg(pos++);
    set += QStringLiteral("</Data></VelaColSet>");
    grid.InitHead(set);
    grid.SetListDom(doc.document());
  }

  issuedesk::ReferLists lists;
  int sumRefreshes = 0;

 private:
  std::unique_ptr<hostapi::VouchList> grids_[3];
};

}  // namespace issuedesktest
