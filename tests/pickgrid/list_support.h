/*
 * Builds, as text, the XML that the widget tests feed to the grid: stockList() wraps the lines
 * made by row() in a rowset with its schema, and columnSet() describes the same six fields as grid
 * columns. The field names in the three functions must agree, since they are the link between a
 * column and its data.
 */
#pragma once
// Component-line lists (selcol, cinvcode, cinvname, cwhcode, cbatch,
// iquantity) and their column set, for the widget tests.

#include <QString>

namespace pickgridtest {

// rows is one or more row() results joined together, and it goes in as it is. An empty string
// gives a list that has its schema but no lines.
inline QString stockList(const QString& rows) {
  return QStringLiteral(
             "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' "
             "xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
             "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>"
             "<s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly' rs:updatable='true'>"
             "<s:AttributeType name='selcol' rs:number='1'><s:datatype dt:type='string' "
             "dt:maxLength='2'/></s:AttributeType>"
             "<s:AttributeType name='cinvcode' rs:number='2'><s:datatype dt:type='string' "
             "dt:maxLength='20'/></s:AttributeType>"
             "<s:AttributeType name='cinvname' rs:number='3'><s:datatype dt:type='string' "
             "dt:maxLength='60'/></s:AttributeType>"
             "<s:AttributeType name='cwhcode' rs:number='4'><s:datatype dt:type='string' "
             "dt:maxLength='10'/></s:AttributeType>"
             "<s:AttributeType name='cbatch' rs:number='5'><s:datatype dt:type='string' "
             "dt:maxLength='20'/></s:AttributeType>"
             "<s:AttributeType name='iquantity' rs:number='6'><s:datatype dt:type='number' "
             "dt:maxLength='8'/></s:AttributeType>"
             "<s:extends type='rs:rowbase'/></s:ElementType></s:Schema><rs:data>") +
         rows + QStringLiteral("</rs:data></xml>");
}

// The six-argument arg() fills the places in one pass, so a value that contains %1 is not filled
// again. Values are not escaped: an apostrophe, & or < in one would break the XML.
inline QString row(const QString& sel, const QString& code, const QString& name, const QString& wh,
                   const QString& batch, const QString& qty) {
  return QStringLiteral("<z:row selcol='%1' cinvcode='%2' cinvname='%3' cwhcode='%4' cbatch='%5' iquantity='%6'/>")
      .arg(sel, code, name, wh, batch, qty);
}

// iColPos counts from 0, so cwhcode is column 3 and iquantity column 5, numbers the tests rely on.
// Only iquantity has bNeedSum set.
inline QString columnSet() {
  return QStringLiteral(
      "<VelaColSet cKey='T02' cName='Component lines'><Data>"
      "<ColSet cFld='selcol' iColPos='0' cCaption='选择' iWidth='40' bVisible='True' bNeedSum='False'/>"
      "<ColSet cFld='cinvcode' iColPos='1' cCaption='子件编码' iWidth='90' bVisible='True' bNeedSum='False'/>"
      "<ColSet cFld='cinvname' iColPos='2' cCaption='子件名称' iWidth='140' bVisible='True' bNeedSum='False'/>"
      "<ColSet cFld='cwhcode' iColPos='3' cCaption='仓库' iWidth='60' bVisible='True' bNeedSum='False'/>"
      "<ColSet cFld='cbatch' iColPos='4' cCaption='批号' iWidth='90' bVisible='True' bNeedSum='False'/>"
      "<ColSet cFld='iquantity' iColPos='5' cCaption='数量' iWidth='80' bVisible='True' bNeedSum='True'/>"
      "</Data></VelaColSet>");
}

}  // namespace pickgridtest
