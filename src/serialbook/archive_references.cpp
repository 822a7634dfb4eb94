/*
 * Builds the SQL conditions with which the archive's three grids open their references, and the
 * tempdb table that some of those conditions read. The grid functions only assemble text and touch
 * no database. issuedToOrderRestriction does the database work: it goes from the product serial to
 * its product-in line, from there to the production order's material lines, and from those to the
 * issued serials or batches. Its result serves as the restriction argument of serialGridReference,
 * and the pick table must still exist when that condition runs.
 */
#include "serialbook/archive_references.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/quoting.h"
#include "platform/values/values.h"

#include <QRegularExpression>

#include <stdexcept>

namespace serialbook {

namespace {

QString refLiteral(const QString& text) { return values::sqlLiteral(text); }

// " and cfreeN = N'...'" for each free item the row names.
QString freeItemPieces(const ReferenceRow& row) {
  QString out;
  // An empty free item adds no piece, so it does not narrow the choice. The literal goes in by the
  // last arg, so a percent sign in it is not taken for a placeholder.
  for (size_t i = 0; i < row.free.size(); ++i)
    if (!row.free[i].isEmpty()) out += QStringLiteral(" and cfree%1 = %2").arg(i + 1).arg(refLiteral(row.free[i]));
  return out;
}

// Text typed into an inventory cell, searched anywhere in the columns.
QString typedSearch(const QString& typed, const QStringList& columns) {
  const QString pattern = refLiteral(QLatin1Char('%') + typed + QLatin1Char('%'));
  QStringList parts;
  for (const QString& c : columns) parts << QStringLiteral("#FN[%1] like %2").arg(c, pattern);
  return QStringLiteral(" and (") + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

// The id becomes part of a table name, which cannot be bound as a parameter, so it is matched
// against 32 hexadecimal digits before it enters a statement.
void requireWorkTableId(const QString& id) {
  static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{32}$"));
  if (!hex.match(id).hasMatch()) throw std::invalid_argument("the pick table's id is not a generated one");
}

// The sources of issues to production, as the material-out head names them.
const char kIssueSources[] =
    " where a.cvouchtype = '11' and a.csource in (N'生产订单', N'产成品入库单', N'子件补料申请单', N'领料申请单') "
    "and a.cbustype <> N'假退料'";

}  // namespace

// The name has no leading #, so unlike #STSNArcMo and #STSNArcMa the table in tempdb is visible to
// other connections; the id in it keeps the windows' tables apart.
QString pickTableName(const QString& workTableId) {
  requireWorkTableId(workTableId);
  return QStringLiteral("stsn") + workTableId + QStringLiteral("invBatch");
}

ArchiveReference productGridReference(const QString& column, const QString& typed, const ReferenceRow& row,
                                      bool productInventory) {
  ArchiveReference r;
  if (column == QLatin1String("cinvcode") || column == QLatin1String("cinvname")) {
    r.condition = QStringLiteral(" bSerial=1 ");
    // Typed text narrows the rows only in this mode; for the plain inventory reference it is not
    // used.
    if (productInventory) {
      if (!typed.isEmpty())
        r.condition +=
            typedSearch(typed, {QStringLiteral("cinvcode"), QStringLiteral("cinvname"), QStringLiteral("cinvaddcode")});
      r.key = QString::fromLatin1(kRefProductInventory);
      r.refOption = false;
    } else {
      r.key = QString::fromLatin1(kRefInventory);
    }
    r.options = QString::fromLatin1(kRefOptions);
  } else if (column == QLatin1String("cinvsn")) {
    if (row.cinvcode.isEmpty()) {
      r.messageKey = QStringLiteral("Vela.ST.STSN.00071");
      return r;
    }
    // Serials of the item already archived as a product's own serial are
    // not offered again.
    r.condition = QStringLiteral(" cinvcode =") + refLiteral(row.cinvcode) + QLatin1Char(' ');
    // No wildcard is added, so A1 finds only the serial A1, whereas serialGridReference adds a
    // trailing % and finds A10 as well.
    if (!typed.isEmpty()) r.condition += QStringLiteral(" and cinvsn like ") + refLiteral(typed);
    // A row with ichildid equal to ifatherid is a product's own serial. The null test matters: not
    // in over a list containing null is never true, and the reference would come up empty.
    r.condition += QStringLiteral(" and cinvsn not in (select cinvsn from ST_SNArchives_SNDetails where cinvcode =") +
                   refLiteral(row.cinvcode) + QStringLiteral(" and ichildid=ifatherid and cinvsn is not null)");
    r.key = QString::fromLatin1(kRefSerial);
  } else if (column.startsWith(QLatin1String("cfree")) || column.startsWith(QLatin1String("csndefine"))) {
    r.handled = true;
  }
  return r;
}

ArchiveReference componentGridReference(const QString& column, const QString& typed, bool batchesListed,
                                        bool productInventory, std::optional<qlonglong> orderInLine) {
  ArchiveReference r;
  if (column == QLatin1String("cinvcode") || column == QLatin1String("cinvname")) {
    r.condition = batchesListed ? QStringLiteral(" (bSerial=1 or binvbatch=1 ) ") : QStringLiteral(" bSerial=1 ");
    if (productInventory) {
      if (!typed.isEmpty())
        r.condition += typedSearch(typed, {QStringLiteral("cinvcode"), QStringLiteral("cinvname"),
                                           QStringLiteral("cinvaddcode"), QStringLiteral("cInvMnemCode")});
      r.key = QString::fromLatin1(kRefProductInventory);
    } else {
      r.key = QString::fromLatin1(kRefInventory);
    }
    r.refOption = false;
    // The join compares modid with impoids, which fits lines that name the order line directly.
    // With bRelated 1 impoids holds an AllocateId, so the bRelated test leaves the list empty and
    // no item is offered.
    if (orderInLine)
      r.condition += QStringLiteral(
                         " and #FN[cinvcode] in (select m.invcode from mom_moallocate m with (nolock) inner join "
                         "rdrecords10 b with (nolock) on m.modid = b.impoids where b.autoid =") +
                     QString::number(*orderInLine) + QStringLiteral(" and isnull(b.bRelated,0)=0 ) ");
    r.options = QString::fromLatin1(kRefOptions);
  } else if (column.startsWith(QLatin1String("cfree"))) {
    r.handled = true;
  }
  return r;
}

ArchiveReference serialGridReference(const QString& column, const QString& typed, const ReferenceRow& row,
                                     const QString& restriction) {
  ArchiveReference r;
  if (column == QLatin1String("cbatch")) {
    // restriction is put between two conditions as it stands, so it must be empty or begin with
    // "and". Text typed in the batch column is not used.
    r.condition = QStringLiteral(" St_RefSn_CurrentStock.[cinvcode] =") + refLiteral(row.cinvcode) + QLatin1Char(' ') +
                  restriction + freeItemPieces(row);
    r.key = QString::fromLatin1(kRefBatch);
  } else if (column == QLatin1String("cinvsn")) {
    r.condition = QStringLiteral(" cinvcode =") + refLiteral(row.cinvcode) + QLatin1Char(' ') + restriction;
    if (!typed.isEmpty()) r.condition += QStringLiteral(" and cinvsn like ") + refLiteral(typed + QLatin1Char('%'));
    // A serial already used as a component's serial anywhere is not offered.
    r.condition += freeItemPieces(row) +
                   QStringLiteral(" and cinvsn not in (select cinvsn from ST_SNArchives_SNDetails where cinvcode =") +
                   refLiteral(row.cinvcode) + QStringLiteral(" and ichildid<>ifatherid and cinvsn is not null)");
    r.key = QString::fromLatin1(kRefSerial);
  } else {
    r.handled = true;
  }
  return r;
}

qlonglong productInLine(db::Connection& conn, const QString& productCode, const QString& productSerial) {
  db::Recordset rs = db::openText(
      conn,
      QStringLiteral(
          "select isnull(max(iVouchsID),0) as autoid from st_sndetail_proin where cinvcode = ? and cinvsn = ?"),
      db::positional({productCode, productSerial}));
  // An aggregate without group by returns one row even when nothing matches, so an unknown serial
  // arrives as 0 through isnull. When several lines match, max takes the highest iVouchsID.
  return rs.Eof() ? 0 : values::wholeId(rs.Fields(0).Value()).value_or(0);
}

void dropPickTables(db::Connection& conn, const QString& workTableId) {
  const QString table = pickTableName(workTableId);
  // select into creates its target and fails if the table is already there, so leftovers have to
  // go before the next pick.
  conn.Execute(
      QStringLiteral("if exists(select 1 where object_id('tempdb..#STSNArcMa') is not null ) drop table #STSNArcMa"));
  conn.Execute(
      QStringLiteral("if exists(select 1 where object_id('tempdb..#STSNArcMo') is not null ) drop table #STSNArcMo"));
  conn.Execute(
      QStringLiteral(
          "if exists(select name from tempdb..sysobjects where name ='%1' and xtype ='U') drop table tempdb..%1")
          .arg(table));
}

QString issuedToOrderRestriction(db::Connection& conn, const QString& workTableId, const QString& productCode,
                                 const QString& productSerial, const QString& componentCode, bool batchColumn,
                                 bool batchesListed) {
  const QString none = QStringLiteral(" and 1=0 ");
  const QString table = pickTableName(workTableId);
  const qlonglong inLine = productInLine(conn, productCode, productSerial);
  db::Recordset link = db::openText(
      conn,
      QStringLiteral(
          "select convert(tinyint,isnull(bRelated,0)) as brelated, impoids from rdrecords10 where autoid = ? "
          "and isnull(impoids,0) <> 0"),
      db::positional({inLine}));
  // No row means no product-in line, or one whose impoids is null or 0; the answer then offers
  // nothing rather than everything.
  if (link.Eof()) return none;
  const bool related = link.Fields(0).Value().toInt() == 1;
  // With bRelated 1 this is an AllocateId, and the statement below first finds its modid;
  // otherwise it is the modid itself. Either way all material lines with that modid are
  // candidates.
  const qlonglong orderLink = values::wholeId(link.Fields(1).Value()).value_or(0);
  link.Close();

  dropPickTables(conn, workTableId);
  // The material lines of that order for the component.
  db::executeText(
      conn,
      QStringLiteral(
          "select a.AllocateId into #STSNArcMo from mom_moallocate a inner join inventory i on a.invcode = i.cinvcode "
          "where ( i.bSerial = 1 or ") +
          (batchesListed ? QStringLiteral("i.binvbatch = 1") : QStringLiteral("1=0")) +
          QStringLiteral(") and i.cinvcode = ? and a.modid = ") +
          (related ? QStringLiteral("(select modid from mom_moallocate where AllocateId = ?)") : QStringLiteral("?")),
      db::positional({componentCode, orderLink}));
  // An issue of 5 and a return of -5 sum to 0 and drop the batch; with a return of -2 the sum of 3
  // keeps it.
  if (batchColumn) {
    // Batches whose issues to those lines net to more than nothing.
    db::executeText(
        conn,
        QStringLiteral("select b.cinvcode, b.cbatch into #STSNArcMa from rdrecord11 a inner join rdrecords11 b "
                       "on a.id = b.id") +
            QString::fromUtf8(kIssueSources) +
            QStringLiteral(" and b.cinvcode = ? and b.impoids in (select AllocateId from #STSNArcMo) "
                           "group by b.cinvcode, b.cbatch having (sum(b.iquantity) > 0)"),
        db::positional({componentCode}));
    conn.Execute(QStringLiteral("select a.cbatch into tempdb..%1 from #STSNArcMa a").arg(table));
    return QStringLiteral(" and cbatch in (select cbatch from tempdb..%1 )").arg(table);
  }
  // Serials issued to those lines, each by its latest issue record; a serial
  // whose latest record is a return line has come back.
  db::executeText(
      conn,
      QStringLiteral(
          "select max(c.autoid) as autoid, c.cinvsn, c.cinvcode into #STSNArcMa from rdrecord11 a "
          "inner join rdrecords11 b on a.id = b.id left join st_sndetail_maout c on b.autoid = c.iVouchsID") +
          QString::fromUtf8(kIssueSources) +
          QStringLiteral(" and b.cinvcode = ? and b.impoids in (select AllocateId from #STSNArcMo) "
                         "group by c.cinvsn, c.cinvcode"),
      db::positional({componentCode}));
  // A serial issued as record 40 and returned as 55 is held here as 55 and deleted; issued again
  // as 60, it is held as 60 and stays. Deleting returns before taking the maximum would bring 40
  // back.
  conn.Execute(
      QStringLiteral("delete a from #STSNArcMa a inner join st_sndetail_maout b on a.autoid = b.autoid "
                     "inner join rdrecords11 c on b.iVouchsID = c.autoid where c.iquantity < 0 or c.inum < 0"));
  conn.Execute(QStringLiteral("select a.cinvsn into tempdb..%1 from #STSNArcMa a").arg(table));
  return QStringLiteral(" and cinvsn in (select cinvsn from tempdb..%1 )").arg(table);
}

}  // namespace serialbook
