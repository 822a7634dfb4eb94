#pragma once
// The list document: a recordset in ADO's XML persistence form (prefixes s:,
// dt:, rs:, z:) held in a DOM document. It is the format that lists, vouchers
// and persisted recordsets cross boundaries in. ListDoc (namespace listdoc)
// wraps a shared xml::DomDocument and keeps the conventions every reader and
// writer of such documents follows:
//
//  - column names are case-sensitive attribute names; a column whose value is
//    null has no attribute on that row (value() gives std::nullopt);
//  - rows are z:row elements: "//z:row" finds every row, pending inserts
//    under rs:insert included, "//rs:data/z:row" only the rows directly under
//    rs:data;
//  - `selcol` = "Y" marks a chosen row;
//  - `editprop` is the row state of voucher documents ("A" = new row);
//  - rows added to a document sit inside rs:insert until the wrappers are
//    removed by text replacement;
//  - a row taken out of its document carries "xmlns:z", which attribute walks
//    that treat attributes as columns skip.
//
// Rows by key go through an index per key column, built on first use, kept
// right by addRow / removeRow / setValue, and rebuilt when the document was
// changed by any other means (seen through its modification counter). Edit
// rows through ListDoc where lookups by key follow, or each lookup after a
// direct DOM edit pays for a rebuild.
//
// Copies of a ListDoc share the document and the indexes.

#include "platform/xml/dom.h"

#include <QStringList>

#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include "platform/db/fwd.h"

namespace listdoc {

class ListDoc {
 public:
  ListDoc();  // over a new, empty document
  explicit ListDoc(xml::DomDocument document);
  // Loads a text; throws xml::Error with the parser's reason when it is not XML.
  static ListDoc fromXml(const QString& text);

  xml::DomDocument document() const;
  QString xml() const;

  // Rows.
  xml::NodeList rows() const;        // "//z:row"
  xml::NodeList dataRows() const;    // "//rs:data/z:row"
  int rowCount() const;              // rows().length()
  xml::NodeList chosenRows() const;  // "//z:row[@selcol = 'Y']"
  int chosenCount() const;
  // A new document with the same schema and only the chosen rows (what the
  // grid hands out when asked for its chosen rows); it has no z:row when
  // nothing is chosen.
  ListDoc chosenDocument() const;

  // The first row (in document order) whose `column` attribute equals
  // `value`, as "//z:row[@column = 'value']" would find it; null when none.
  xml::Node rowByKey(QAnyStringView column, const QString& value) const;

  // Adds a row inside rs:insert (created at the end of rs:data when missing)
  // with the given attributes; columns not given are null. Throws xml::Error
  // when the document has no rs:data or a name is not a valid attribute name.
  xml::Node addRow(const std::vector<xml::Attribute>& values);
  // Removes a row of this document. Throws xml::Error when it is not one.
  void removeRow(const xml::Node& row);
  // Sets a row's value; std::nullopt makes it null (removes the attribute).
  void setValue(const xml::Node& row, QAnyStringView column, const std::optional<QString>& value);

  // Values. `valueOf` tries a column under each spelling it may have (names
  // are case-sensitive) and gives the first one present.
  static std::optional<QString> value(const xml::Node& row, QAnyStringView column);
  static std::optional<QString> valueOf(const xml::Node& row, std::initializer_list<QAnyStringView> spellings);
  // A row's attributes as columns, in document order, namespace declarations skipped.
  static std::vector<xml::Attribute> columnValues(const xml::Node& row);
  static bool isNamespaceDeclaration(QStringView attributeName);  // "xmlns" or "xmlns:…"
  // The columns of the schema (the `name` of each s:AttributeType, as rows use it).
  QStringList columnNames() const;
  // The first of the spellings that names a column of the schema; empty when none does.
  QString findColumn(std::initializer_list<QAnyStringView> spellings) const;
  // Whether the schema declares `column` as text (dt:type "string" or none,
  // on s:datatype or on the s:AttributeType itself): only there is the empty
  // text a value; a number's or a date's empty cell is null. A column the
  // schema lacks counts as text.
  bool holdsText(QStringView column) const;

  // Makes `editprop` writable and two characters long: rs:writeunknown="true"
  // on its s:AttributeType, dt:maxLength="2" on its s:datatype. False when the
  // document has no `editprop` column.
  bool makeEditPropWritable();
  // Hands pending inserts over as plain rows: the document becomes what
  // removing the texts "<rs:insert>" and "</rs:insert>" from its XML and
  // loading it again gives (an empty wrapper, "<rs:insert/>", stays). Throws
  // xml::Error, the document unchanged, when a wrapper with rows carries
  // attributes.
  void removeInsertWrappers();
  // Makes a one-row document from an empty one: the text "<rs:data>" becomes
  // "<rs:data>" followed by a z:row carrying `defaults` (values escaped), and
  // the text is loaded again. False when the document has no rs:data. Throws
  // xml::Error when a name is not a valid attribute name.
  bool injectDefaultRow(const std::vector<xml::Attribute>& defaults);
  // Removes rs:maybenull from every s:AttributeType and its s:datatype.
  void removeMaybeNull();

  // Recordsets: Save into a new list document (throws db::Error when the
  // recordset is not open), and Open a recordset from this document.
  static ListDoc fromRecordset(db::Recordset& recordset);
  void toRecordset(db::Recordset& recordset) const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace listdoc
