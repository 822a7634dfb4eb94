#pragma once
// The archive's save, without a window: the rows to write go into two work
// tables of the save's own, then their row states ("A" add, "M" modify, "D"
// delete) are replayed against the archive in one transaction, new rows
// finding each other through their autoid2 keys; afterwards the whole
// archive is checked for a serial used twice in one role and for lines whose
// serials or batches do not add up to their quantity. Only a save that
// passes both checks is committed. Every value reaches the database bound.
//
// Two fills feed it: the host's SaveData (one product serial with its lines,
// every row new, an archived serial replaced as a whole) and the window's
// save (the product grid's rows and every component and serial document the
// window has shown).

#include "common/listdoc/listdoc.h"
#include "common/module/component_context.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <map>
#include <vector>

#include "platform/db/fwd.h"

namespace serialbook {

// A row of the product work table (a head or a component line). Link
// columns are text: a row names a row not yet stored by its autoid2.
struct ProductWorkRow {
  QString editprop;
  qlonglong autoid = 0;
  QString cinvcode;
  double iusequantity = 0;  // a batch line may take part of a unit
  QString ifatherid;
  std::array<QString, 10> cfree;
  double ufts = 0;
  QString autoid2;
  int binvbatch = 0;
  int binvsn = 0;
};

// A row of the serial work table (a serial or a batch).
struct SerialWorkRow {
  QString editprop;
  qlonglong autoid = 0;
  QString ifathersnid = QStringLiteral("0");
  QString ichildid;
  QString ifatherid;
  QString cinvcode;
  std::array<QString, 10> cfree;
  std::array<QString, 10> csndefine;
  QString cinvsn;
  double iqty = 0;
  QString cbatch;
};

struct ArchiveWork {
  std::vector<ProductWorkRow> products;
  std::vector<SerialWorkRow> serials;
  // Heads of archived serials that the save replaces as a whole (their
  // lines and details go with them).
  std::vector<qlonglong> replacedHeads;
};

// The work tables of one save: "tmptableSTSN_P" and "tmptableSTSN_SN", each
// followed by one new braced GUID, in tempdb.
struct WorkTables {
  QString productName;
  QString serialName;
  QString product() const;  // tempdb..[name]
  QString serial() const;
  static WorkTables make();
};

// The statements of the replay, in order (the work tables' names put in).
QStringList replayStatements(const WorkTables& tables);

// The two checks over the whole archive: serials used twice in one role
// (cinvcode, cinvsn), and rows whose serials or batches do not add up to
// their quantity (cinvcode, isncount, iusequantity, chinvcode: the head's).
QString duplicateCheckSql();
QString countCheckSql();

struct SaveOutcome {
  bool ok = false;
  bool refusedByChecks = false;  // the duplicate or count check refused
  QString message;               // the checks' lines (each ending in CR LF), or the failure's description
};

// Runs the save of `work`: the work tables are dropped and made on
// `workConn`'s side (they are real tempdb tables), filled and replayed on
// `conn` inside one transaction, checked, committed; they are dropped again
// on every way out. Never throws. The checks' lines are in the archive's
// language (`archive`, the context of the saving entry's session).
SaveOutcome saveArchiveWork(db::Connection& workConn, db::Connection& conn, const ArchiveWork& work,
                            const modsvc::ComponentContext& archive);

// The message keys of the save's refusals.
inline constexpr char kMissingCodeOrSerialKey[] = "Vela.ST.STSN.00066";
inline constexpr char kDuplicateSerialKey[] = "Vela.ST.STSN.00067";
inline constexpr char kCountMismatchKey[] = "Vela.ST.STSN.00068.01";
inline constexpr char kNotANumberKey[] = "Wareside.Serialbook.NotANumber";
// A serial longer than the archive's serial column (item code, length).
inline constexpr char kSerialTooLongKey[] = "Wareside.Serialbook.SerialTooLong";
inline constexpr int kSerialColumnLength = 90;
// A serial holding a control character (item code, the serial with its
// control characters shown as <U+XXXX>).
inline constexpr char kSerialNotACodeKey[] = "Wareside.Serialbook.SerialNotACode";

// A serial as the archive keeps it, whoever hands it over (typed in a grid,
// given by the host, chosen in a reference): cleaned of the characters no
// clerk sees as scanned codes are (values::cleanedCode), so that it is one
// serial on either engine. It cannot be kept when it holds a control
// character (kSerialNotACodeKey) or is longer than the archive keeps
// (kSerialTooLongKey); `code` is the item the serial belongs to.
struct SerialToKeep {
  QString serial;      // cleaned
  QString refusalKey;  // empty: it can be kept
  QStringList params;
};
SerialToKeep serialToKeep(const QString& code, const QString& serial);
// The cleaned serial; throws std::runtime_error with the refusal's text in
// the archive's language.
QString keptSerial(const QString& code, const QString& serial, const modsvc::ComponentContext& archive);

// --- The host's fill (SaveData) ---------------------------------------------
// One product serial (the last row of `heads`) with its component lines
// (`lines`; rows with an empty code are passed over). An archived serial is
// read on `conn` and replaced: the new head keeps its stored free items,
// user-defined items and batch. Throws std::runtime_error with the text of
// kMissingCodeOrSerialKey when a head lacks its code or serial (once
// cleaned) or there is no head, with kNotANumberKey's for a quantity that is
// no number, and as keptSerial for a serial the archive cannot keep; the
// texts are in the archive's language.
ArchiveWork classFill(db::Connection& conn, const listdoc::ListDoc& heads, const listdoc::ListDoc& lines,
                      const modsvc::ComponentContext& archive);

// --- The window's fill (SaveArchive) ----------------------------------------
struct FormDocuments {
  listdoc::ListDoc productBody;                        // the product grid's body
  std::map<QString, listdoc::ListDoc> componentCache;  // "T" + product autoid2
  std::map<QString, listdoc::ListDoc> serialCache;     // "T" + product autoid2 + "L" + line autoid2
};
// The rows the window's documents give. Throws std::runtime_error with the
// text of kMissingCodeOrSerialKey for a product row without its code, or not
// marked "D" and without its serial, and as keptSerial for a serial the
// archive cannot keep on a row the save writes (marked "A" or "M"); the
// serials of the rows it writes are kept cleaned. The texts are in the
// archive's language.
ArchiveWork formFill(const FormDocuments& documents, const modsvc::ComponentContext& archive);

// The product key of a window's product row: its autoid2 when it is new (no
// autoid, "0", or marked "A"), else its autoid.
QString productKey(const QString& editprop, const QString& autoid, const QString& autoid2);

}  // namespace serialbook
