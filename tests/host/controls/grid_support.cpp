/*
 * Builds the XML texts that grid tests load: a list document in the ADO rowset form, rows to put
 * in it, and a column set describing how to show them. The three agree only through the field
 * names, so renaming a field means changing it in each of them.
 */
#include "host/controls/grid_support.h"

namespace gridtest {

QString listDocument(const QString& rows) {
  // The rows go in as they are, without escaping, so they must already be well-formed z:row
  // elements. The z prefix is declared on the root here. An empty string gives a document with its
  // schema and no rows.
  return QStringLiteral(
             "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' "
             "xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
             "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>"
             "<s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly' rs:updatable='true'>"
             "<s:AttributeType name='selcol' rs:number='1' rs:writeunknown='true'>"
             "<s:datatype dt:type='string' dt:maxLength='1'/></s:AttributeType>"
             "<s:AttributeType name='modid' rs:number='2'><s:datatype dt:type='int' "
             "dt:maxLength='4'/></s:AttributeType>"
             "<s:AttributeType name='cInvCode' rs:number='3'><s:datatype dt:type='string' "
             "dt:maxLength='20'/></s:AttributeType>"
             "<s:AttributeType name='cInvName' rs:number='4'><s:datatype dt:type='string' "
             "dt:maxLength='60'/></s:AttributeType>"
             "<s:AttributeType name='iQty' rs:number='5'><s:datatype dt:type='number' "
             "dt:maxLength='8'/></s:AttributeType>"
             "<s:AttributeType name='dDate' rs:number='6'><s:datatype dt:type='dateTime' "
             "dt:maxLength='16'/></s:AttributeType>"
             "<s:extends type='rs:rowbase'/></s:ElementType></s:Schema><rs:data>") +
         rows + QStringLiteral("</rs:data></xml>");
}

QString numberedRows(int count) {
  QString rows;
  // Only a size hint; the string still grows if the rows need more.
  rows.reserve(count * 64);
  // Each %1 in the template takes the same number: row 7 has modid 7, code C7, name "Item 7" and
  // quantity 7. dDate is left out, so these rows carry no date.
  for (int i = 1; i <= count; ++i)
    rows += QStringLiteral("<z:row selcol='' modid='%1' cInvCode='C%1' cInvName='Item %1' iQty='%1'/>").arg(i);
  return rows;
}

QString columnSet() {
  // cInvCode (position 1) is written before selcol (position 0), so document order differs from
  // iColPos order. modid is listed but not visible, and iQty alone asks for a sum.
  return QStringLiteral(
      "<VelaColSet cKey='T01' cName='Test list'><Data>"
      "<ColSet cFld='cInvCode' iColPos='1' cCaption='存货编码' iWidth='90' bVisible='True' bNeedSum='False'/>"
      "<ColSet cFld='selcol' iColPos='0' cCaption='选' iWidth='30' bVisible='True' bNeedSum='False'/>"
      "<ColSet cFld='cInvName' iColPos='2' cCaption='存货名称' iWidth='160' bVisible='True' bNeedSum='False'/>"
      "<ColSet cFld='iQty' iColPos='3' cCaption='数量' iWidth='80' bVisible='True' bNeedSum='True'/>"
      "<ColSet cFld='dDate' iColPos='4' cCaption='日期' iWidth='90' bVisible='True' bNeedSum='False'/>"
      "<ColSet cFld='modid' iColPos='5' cCaption='ID' iWidth='40' bVisible='False' bNeedSum='False'/>"
      "</Data></VelaColSet>");
}

}  // namespace gridtest
