/*
 * Takes one waybill and its weight at a time, collects them until the trade has all its parcels,
 * and then writes the whole trade to the database at once. SaveParcelWeight drives this: it
 * records each scan in the shared DeskState and in a work table, and calls complete inside a
 * transaction when iScanned reaches iParcelCount. The first parcel must be a dispatch note's own
 * waybill, because its look-up fills the sCur fields that later parcels and complete rely on. A
 * refused scan has to take back what it already added to the state, while an exception empties the
 * list and drops the work table.
 */
#include "weighout/parcel_weighing.h"

#include "common/module/messages.h"
#include "weighout/frm_ckcz_list_rules.h"

#include "hostapi/ebiz.h"
#include "weighout/desk_texts.h"
#include "weighout/scale_frame.h"

#include "platform/com/object.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/sys/system.h"
#include "platform/ui/services.h"
#include "platform/values/account_text.h"
#include "platform/values/values.h"

#include <QDateTime>

#include <algorithm>
#include <stdexcept>

namespace weighout {

namespace {

// The trade filter of the weighing records: shipped by an express company,
// with a waybill, not fetched by the buyer.
const char* const kTradeFilter =
    " isnull(EB_Trade.isPickSelf,0) = 0 and EB_Trade.cShipMode = 'EnterpriseDeliver' and "
    "isnull(EB_Trade.cExpressCoID,0) <> 0 and isnull(EB_Trade.cExpressCode,N'') <> N'' ";

// An id column's value: the whole number of its text, null when it is none.
QVariant weighIdValue(const QString& text) {
  // In SQL a null compared with = or <> matches no row, so an id that is no whole number finds
  // nothing.
  const std::optional<qlonglong> id = values::wholeId(text);
  return id ? QVariant(*id) : QVariant();
}

// This computer's clock, used for the list rows only; the database rows take the server's
// getdate().
QString weighNowText() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

}  // namespace

// Removes the noise of binary sums: 0.1 + 0.2 is held as 0.30000000000000004, which 15 digits
// write as 0.3.
double weightValue(double weight) { return values::val(QString::number(weight, 'g', 15)); }

// The state is kept by reference, so the form sees each change at once and must keep the state
// alive as long as this object.
ParcelWeighing::ParcelWeighing(DeskState& state, db::Connection connection, WeighingCalls calls,
                               const modsvc::ComponentContext& context)
    : s_(state), conn_(std::move(connection)), calls_(std::move(calls)), context_(context) {}

void ParcelWeighing::DropTempTable(const QString& name) {
  // An empty name means that no trade has a work table at the moment.
  if (name.isEmpty()) return;
  try {
    // A table name cannot be bound as a parameter, so it is spliced into the text. Failures are
    // swallowed because SaveParcelWeight also calls this from its own error handling, where a
    // second exception would escape.
    conn_.Execute(QStringLiteral("if exists(select * from tempdb..sysobjects where id=object_id('") + name +
                  QStringLiteral("') and xtype='U') drop table ") + name);
  } catch (const std::exception&) {
    // A work table that cannot be dropped is left for the account's clean-up.
  }
}

void ParcelWeighing::ClearList() {
  s_.rows.clear();
  s_.currentRow = 0;
  // dicRows holds list row numbers, so it must not outlive the rows.
  s_.dicRows.clear();
  s_.dicWeights.clear();
  s_.dTotalWeight = 0;
  s_.bQueryState = false;
  // With the count at 0 the next scan starts a new trade, which first drops any work table still
  // named in sTmpTable.
  s_.iScanned = 0;
  s_.sExpressCodes.clear();
}

void ParcelWeighing::DiscardPendingTrade() {
  // Rows are matched by dispatch note, so the further parcels go too: they carry the note of their
  // main parcel.
  if (!s_.dicOpenTrades.isEmpty()) {
    const QStringList open = s_.dicOpenTrades;
    s_.rows.erase(
        std::remove_if(s_.rows.begin(), s_.rows.end(), [&](const WeighRow& r) { return open.contains(r.cDLCode); }),
        s_.rows.end());
    // Keeps the current row inside the shortened list: row 5 of 5 becomes 3 when two rows go, and
    // 0 when none is left.
    if (s_.currentRow > int(s_.rows.size())) s_.currentRow = int(s_.rows.size());
  }
  s_.dicOpenTrades.clear();
  s_.dicWeights.clear();
  s_.sExpressCodes.clear();
  s_.dTotalWeight = 0;
  s_.iScanned = 0;
  DropTempTable(s_.sTmpTable);
  s_.sTmpTable.clear();
}

// Takes back the row that SaveParcelWeight appended for the present scan. That row must still be
// the last one, or another parcel's row would be lost.
void ParcelWeighing::undoRow() {
  if (!s_.rows.empty()) s_.rows.pop_back();
}

// Does nothing for a waybill without an entry, which is the case for single parcels: their weights
// are not kept here.
void ParcelWeighing::forgetWeight(const QString& code) {
  s_.dicWeights.erase(std::remove_if(s_.dicWeights.begin(), s_.dicWeights.end(),
                                     [&](const auto& w) { return values::sameAccountText(w.first, code); }),
                      s_.dicWeights.end());
}

// With three parcels, the first two scans return early after filling the list and the work table,
// and the third runs the completion. A single parcel passes through all of it in one call.
void ParcelWeighing::SaveParcelWeight(const QString& code, bool typed) {
  // The scale's digits weigh what their leading number says; a typed
  // weight must be a number. Nothing is weighed at zero or below.
  const std::optional<double> scanned =
      s_.sScaleWeight.isEmpty() ? typedWeightOf(s_.weightBox) : std::optional<double>(scaleWeight(s_.sScaleWeight));
  // Nothing has been changed yet, so this refusal has nothing to restore.
  if (!scanned || *scanned <= 0) {
    context_.message(context_.text(kBadWeightKey), 0);
    return;
  }
  const double weight = *scanned;
  // Tells the error handling below whether there is a transaction to roll back.
  bool inTrans = false;
  try {
    // A new trade gets a new work table; the one a rejected first scan left
    // goes first.
    if (s_.iScanned == 0 || s_.iParcelCount == 1) {
      DropTempTable(s_.sTmpTable);
      // The GUID keeps the tables of different desks apart. It is an ordinary table in tempdb, not
      // a # table, so it does not vanish when the creating scope ends and has to be dropped by
      // name.
      s_.sTmpTable = QStringLiteral("tempdb..[tmpEB_CK_Weighting") +
                     sys::newGuidText().remove(QLatin1Char('-')).remove(QLatin1Char('{')).remove(QLatin1Char('}')) +
                     QLatin1Char(']');
      // The condition 1=2 copies the columns of EB_ExpressDetails without any row; the three added
      // columns are nullable text.
      conn_.Execute(QStringLiteral("select  CAST(NULL AS NVARCHAR(200))  as tid,CAST(NULL AS NVARCHAR(200))  as dlid,"
                                   "CAST(NULL AS NVARCHAR(200))  as cdlcode, * into ") +
                    s_.sTmpTable + QStringLiteral("  from EB_ExpressDetails with (nolock)  where 1=2  "));
    }

    bool rescan = false;
    if (s_.iParcelCount > 1) {
      // A waybill scanned twice in one trade gets its new weight but is not counted again;
      // otherwise the trade would complete with a parcel missing.
      auto found = std::find_if(s_.dicWeights.begin(), s_.dicWeights.end(),
                                [&](const auto& w) { return values::sameAccountText(w.first, code); });
      if (found == s_.dicWeights.end()) {
        s_.dicWeights.emplace_back(code, weight);
        ++s_.iScanned;
      } else {
        rescan = true;
        found->second = weight;
      }
    } else {
      // Set rather than raised, so a single parcel matches iParcelCount whatever count was left
      // before.
      s_.iScanned = 1;
    }

    // A further parcel whose waybill another dispatch note already weighed.
    if (s_.iScanned > 1) {
      // The note compared is that of the main parcel, found by the first scan. Only further
      // parcels are tested, since a main parcel may be weighed again.
      db::Recordset used = db::openText(
          conn_,
          QStringLiteral("select cexpresscode  from EB_ExpressWeighing with (nolock) where  cshipid <> @dlid  and "
                         "cExpressCode = @code"),
          {{QStringLiteral("@dlid"), weighIdValue(s_.sCurDlid)}, {QStringLiteral("@code"), code}});
      if (!used.Eof()) {
        context_.message(context_.text(kBadWaybillKey), 0);
        --s_.iScanned;
        forgetWeight(code);
        return;
      }
    }

    // From here on the weight box holds the text for both sources, and the list rows copy it. The
    // database gets the number in weight.
    if (!s_.sScaleWeight.isEmpty()) s_.weightBox = scaleWeightText(s_.sScaleWeight);

    // The row is added before the look-up, so the refusals below must remove it again. Row numbers
    // count from 1, hence rows[row - 1].
    s_.rows.emplace_back();
    int row = int(s_.rows.size());

    // Searches by the waybill that the dispatch note itself carries. Only the first record found
    // is read, even when the note has several trades.
    db::Recordset trade = db::openText(
        conn_,
        QStringLiteral("select c.cShopID , c.ctradecode, c.cExpressCode,tid,cDLCode,dlid,fEBweight,cWeighter,"
                       "GETDATE() as dweighttime,iebexpresscoid,isHold from DispatchList a  inner join EB_Trade c   on "
                       "a.dlid=c.cshipid where a.csvouchtype = 'EB10'  and cEBExpressCode = @code"),
        {{QStringLiteral("@code"), code}});
    if (trade.Eof()) {
      if (s_.iParcelCount == 1 || s_.iScanned <= 1) {
        // A single parcel, or the first of several, must be a dispatch note's own.
        context_.message(context_.text(kBadWaybillKey), 0);
        --s_.iScanned;
        if (s_.iParcelCount > 1) forgetWeight(code);
        undoRow();
        return;
      }
      // A further parcel of the current trade.
    } else {
      // This waybill opens a dispatch note of its own while the current trade still waits for
      // parcels. Accepting it would overwrite the sCur fields of the pending trade.
      if (s_.iParcelCount > 1 && s_.iScanned > 1) {
        context_.message(context_.text(kPendingParcelsKey, {s_.sCurTid}), 0);
        // A rescan did not raise the count, so there is none to lower, and its waybill stays with
        // the trade.
        if (!rescan) {
          --s_.iScanned;
          forgetWeight(code);
        }
        undoRow();
        return;
      }
      auto field = [&](const char* name) { return values::text(trade.Fields(QString::fromLatin1(name)).Value()); };
      // Reached only by a single parcel or the first of several. Further parcels keep these
      // values, which tie them to the main parcel's trade.
      s_.sCurExpressCode = code;
      s_.sCurShopID = field("cShopID");
      s_.sCurTid = field("tid");
      s_.sCurDLCode = field("cDLCode");
      s_.sCurDlid = field("dlid");
      s_.sCurExpressCoID = field("iebexpresscoid");
      s_.sCurTradeCode = field("ctradecode");
      s_.sCurWeigher = calls_.weigher ? calls_.weigher() : QString();
      const QVariant hold = trade.Fields(QStringLiteral("isHold")).Value();
      // A null isHold counts as not held.
      if (!hold.isNull() && values::toBool(hold)) {
        context_.message(context_.text(kReturnHeldKey), 0);
        --s_.iScanned;
        forgetWeight(code);
        undoRow();
        return;
      }
      // A waybill already completed in this list points back to its earlier row instead of the new
      // one.
      if (!field("fEBweight").isEmpty() && s_.dicRows.contains(values::accountTextKey(code)))
        row = s_.dicRows.value(values::accountTextKey(code));
      if (!s_.batchTicked)
        s_.rows[row - 1].iweight = scaleWeightText(s_.sScaleWeight);
      else if (typed)
        s_.rows[row - 1].iweight = s_.weightBox;
    }

    // The waybill's row when the list has one, else the new row.
    auto listed =
        std::find_if(s_.rows.begin(), s_.rows.end(), [&](const WeighRow& r) { return r.cExpressCode == code; });
    // With four rows listed and the waybill in row 2, the new row 5 was appended for nothing: row
    // 2 takes the weight and time, row 5 is removed and row becomes 2.
    if (listed != s_.rows.end()) {
      // A rescan is already in sExpressCodes; a second entry would appear twice in the
      // all_ExpressCode text that complete writes.
      if (!rescan) s_.sExpressCodes << code;
      listed->iweight = s_.weightBox;
      listed->dweighttime = weighNowText();
      row = int(listed - s_.rows.begin()) + 1;
      if (row == int(s_.rows.size())) {
        // The redirected row is the new one itself: nothing to take back.
      } else {
        undoRow();
      }
    } else {
      // A further parcel was not found on a dispatch note, so its trade, note and company come
      // from the main parcel.
      WeighRow& r = s_.rows[row - 1];
      r.iweight = s_.weightBox;
      r.cExpressCode = code;
      r.tid = s_.sCurTid;
      r.cDLCode = s_.sCurDLCode;
      r.cweighter = s_.sCurWeigher;
      r.dweighttime = weighNowText();
      r.iebexpresscoid = s_.sCurExpressCoID;
      if (!rescan) s_.sExpressCodes << code;
    }

    // One work table row per parcel: complete copies these rows into the weighing records, so a
    // second row for a rescan would be recorded as another parcel.
    if (!rescan) {
      db::executeText(conn_,
                      QStringLiteral("INSERT INTO ") + s_.sTmpTable +
                          QStringLiteral("  (cdlcode,dlid,tid,cExpressCoID,dDate,cExpressCode,iWeight) values( "
                                         "@dlcode, @dlid, @tid, @coid, getdate(), @code, @weight )"),
                      {{QStringLiteral("@dlcode"), s_.sCurDLCode},
                       {QStringLiteral("@dlid"), s_.sCurDlid},
                       {QStringLiteral("@tid"), s_.sCurTid},
                       {QStringLiteral("@coid"), weighIdValue(s_.sCurExpressCoID)},
                       {QStringLiteral("@code"), code},
                       {QStringLiteral("@weight"), weight}});
    } else {
      db::executeText(conn_,
                      QStringLiteral("update ") + s_.sTmpTable +
                          QStringLiteral("  set iweight=@weight,ddate=getdate() where dlid=@dlid and tid=@tid and "
                                         "cExpressCoID=@coid and cExpressCode=@code"),
                      {{QStringLiteral("@weight"), weight},
                       {QStringLiteral("@dlid"), s_.sCurDlid},
                       {QStringLiteral("@tid"), s_.sCurTid},
                       {QStringLiteral("@coid"), weighIdValue(s_.sCurExpressCoID)},
                       {QStringLiteral("@code"), code}});
    }

    // The trade still lacks parcels. Its note is remembered so that DiscardPendingTrade can find
    // its list rows; the work table stays for the next scan.
    if (s_.iScanned != s_.iParcelCount) {
      if (!s_.dicOpenTrades.contains(s_.sCurDLCode)) s_.dicOpenTrades << s_.sCurDLCode;
      return;
    }

    // Set before the transaction begins, so a failure of BeginTrans itself also reaches the
    // rollback, where a second error is ignored.
    inTrans = true;
    s_.bTransactionOpen = true;
    conn_.BeginTrans();
    const QString taken = complete(code, weight, row);
    if (!taken.isEmpty()) {
      // The rollback comes first: it releases the locks that complete took, and it would undo the
      // delete that giveBackTakenParcel makes in the work table.
      conn_.RollbackTrans();
      inTrans = false;
      s_.bTransactionOpen = false;
      giveBackTakenParcel(taken);
      return;
    }
    conn_.CommitTrans();
    inTrans = false;
    s_.bTransactionOpen = false;

    // Written: now the clerk hears it, the waybill waits for its audit and
    // the list may be cleared.
    const bool single = s_.iParcelCount == 1;
    if (!s_.sScaleWeight.isEmpty()) s_.weightBox = scaleWeightText(s_.sScaleWeight);
    if (calls_.playWave) calls_.playWave(true);
    // Only single parcels are entered in dicRows, and the first row stays: weighing the waybill
    // again leads back to it.
    if (single) {
      s_.currentRow = row;
      if (!s_.dicRows.contains(values::accountTextKey(code))) s_.dicRows.insert(values::accountTextKey(code), row);
    }
    // A desk in the query state stays there. In the other states toolbarChanged is called even
    // when the state was already 2.
    if (s_.iFormState != 3) {
      s_.iFormState = 2;
      if (calls_.toolbarChanged) calls_.toolbarChanged();
    }
    // A trade of several parcels waits under its main waybill, the one the dispatch note carries.
    // A waybill already waiting is not queued twice.
    const QString queued = single ? code : s_.sCurExpressCode;
    if (!s_.dicAuditQueue.contains(queued)) s_.dicAuditQueue << queued;
    // Ready for the next trade: the count of 0 makes its first scan create a new work table. The
    // list and iParcelCount stay as they are.
    s_.iScanned = 0;
    s_.dTotalWeight = 0;
    s_.sExpressCodes.clear();
    s_.dicOpenTrades.clear();
    s_.dicWeights.clear();
    DropTempTable(s_.sTmpTable);
    s_.sTmpTable.clear();
    // The header counts as a row, so the question comes at 999 weighings. The test is for
    // equality, so a clerk who declines is not asked again when the list grows further.
    if (single && int(s_.rows.size()) + 1 == kClearQuestionRows &&
        context_.askYes(context_.text(kClearAt1000Key), ui::YesNo))
      ClearList();
  } catch (const std::runtime_error& e) {
    // The rollback's own error is ignored, so the message below shows the first failure.
    if (inTrans) {
      try {
        conn_.RollbackTrans();
      } catch (const std::exception&) {
        // The connection has nothing left to take back.
      }
    }
    s_.bTransactionOpen = false;
    // The whole list goes, not just the rows of this trade; weighings committed earlier stay in
    // the database. ClearList leaves the open trades alone, so they are emptied separately.
    ClearList();
    s_.dicOpenTrades.clear();
    modsvc::showMessage(QString::fromUtf8(e.what()), ui::OkOnly | ui::Information, context_.text(kErrorCaptionKey));
    DropTempTable(s_.sTmpTable);
    s_.sTmpTable.clear();
  }
}

// Runs after the rollback and undoes one scan, not always the latest. If the third of three
// parcels completes the trade and the second is found taken, iScanned goes from 3 to 2 and the
// trade waits for one replacement.
void ParcelWeighing::giveBackTakenParcel(const QString& taken) {
  context_.message(context_.text(kWaybillTakenKey, {taken}), 0);
  --s_.iScanned;
  forgetWeight(taken);
  s_.sExpressCodes.removeAll(taken);
  const auto listed =
      std::find_if(s_.rows.begin(), s_.rows.end(), [&](const WeighRow& r) { return r.cExpressCode == taken; });
  if (listed != s_.rows.end()) s_.rows.erase(listed);
  if (s_.currentRow > int(s_.rows.size())) s_.currentRow = int(s_.rows.size());
  if (!s_.dicOpenTrades.contains(s_.sCurDLCode)) s_.dicOpenTrades << s_.sCurDLCode;
  // If the row stayed, the next completion would find the same waybill taken and refuse again.
  db::executeText(conn_, QStringLiteral("delete from ") + s_.sTmpTable + QStringLiteral(" where cExpressCode = @code"),
                  {{QStringLiteral("@code"), taken}});
}

// Must run inside the caller's transaction, because the update locks last only until it ends. It
// locks, checks for taken waybills, replaces the records and then stamps the weight; an exception
// leaves the rollback to SaveParcelWeight.
QString ParcelWeighing::complete(const QString& code, double weight, int row) {
  (void)row;
  const QString t = s_.sTmpTable;
  // The filter names its columns through EB_Trade, so a statement that uses it must join that
  // table without an alias.
  const QString filter = QString::fromLatin1(kTradeFilter);
  // A completion takes the rows of its own waybills first, in one order:
  // its dispatch note, and the note whose own waybill it weighs as a further
  // parcel. Two clerks weighing the same note, or one weighing as a further
  // parcel the waybill the other's note ships under, complete one after the
  // other, and the second sees what the first wrote; a weighing of other
  // waybills does not wait.
  db::executeText(conn_,
                  QStringLiteral("select DLID from DispatchList with (updlock) where DLID = @dlid or (csvouchtype = "
                                 "N'EB10' and cEBExpressCode in (select cExpressCode from ") +
                      t + QStringLiteral(")) order by DLID"),
                  {{QStringLiteral("@dlid"), weighIdValue(s_.sCurDlid)}});
  // A further parcel's waybill is no row of the account until it is
  // weighed: two trades that share one would each find it free. Their
  // completions take the express companies too, in one order, so that the
  // second sees what the first wrote; a single parcel has no further one
  // and takes none.
  if (s_.iParcelCount > 1) conn_.Execute(QStringLiteral("select OID from EB_ExpressCo with (updlock) order by OID"));
  // A further parcel's waybill that another dispatch note weighed since it
  // was scanned here: the trade gives it back instead of weighing it twice.
  if (s_.iParcelCount > 1) {
    // The main waybill is exempt from the check. Only the first hit in waybill order is returned;
    // another one comes up at the next completion.
    db::Recordset taken = db::openText(
        conn_,
        QStringLiteral("select main.cExpressCode from ") + t +
            QStringLiteral(
                " main where main.cExpressCode <> @main and exists (select 1 from EB_ExpressWeighing w "
                "where w.cExpressCode = main.cExpressCode and w.cshipid <> @dlid) order by main.cExpressCode"),
        {{QStringLiteral("@main"), s_.sCurExpressCode}, {QStringLiteral("@dlid"), weighIdValue(s_.sCurDlid)}});
    if (!taken.Eof()) return values::text(taken.Fields(0).Value());
  }
  // Copies buyer and receiver from the trade into the work rows, where the insert into
  // EB_ExpressDetails below reads several of them. Further parcels carry the main parcel's tid and
  // so get the same receiver.
  conn_.Execute(QStringLiteral("update ") + t +
                QStringLiteral(" set   creceivername=eb.receiver_name, iDifference=0,cbuyernick=eb.buyer_nick ,"
                               "creceiveraddress=eb.receiver_address ,  creceivermobile=eb.receiver_mobile,"
                               "cProvinceID=eb.cProvinceID ,cCityID=eb.cCityID  from ") +
                t + QStringLiteral("  main    inner join EB_Trade eb   on eb.tid = main.tid "));
  // Older records of the same note and express company go before the new ones are written, so
  // weighing a note again replaces them instead of doubling them.
  conn_.Execute(QStringLiteral("Delete EB_ExpressWeighing  from ") + t +
                QStringLiteral(" main  Where  EB_ExpressWeighing.cexpressCoID = main.cexpressCoID  And "
                               "EB_ExpressWeighing.cshipid = main.dlid"));
  // The join runs over the note alone, so each parcel is written once for each trade of the note
  // that passes the filter: three parcels and two such trades give six rows.
  conn_.Execute(
      QStringLiteral("INSERT INTO EB_ExpressWeighing(cExpressCoID,cshipid,cExpressCode,ctradecode,tid  ,iweight)"
                     "  select main.cExpressCoID,main.dlid,main.cExpressCode,eb_trade.ctradecode,eb_trade.tid,"
                     "main.iWeight from  ") +
      t +
      QStringLiteral("  main  inner join EB_Trade on main.dlid=eb_trade.cshipid inner join DispatchList with "
                     "(nolock)  on main.dlid =DispatchList.dlid     where  1=1 and  ") +
      filter);
  conn_.Execute(QStringLiteral("Delete EB_ExpressDetails  from ") + t +
                QStringLiteral(" main  Where  EB_ExpressDetails.cExpressCoID = main.cexpressCoID and main.dlid "
                               "=EB_ExpressDetails.cshipid  "));
  // Here the tid is joined as well, so other trades of the note add no rows. The weight and both
  // prices stand outside the grouping and therefore need max.
  conn_.Execute(
      QStringLiteral("INSERT INTO EB_ExpressDetails(cExpressCoID,dDate,cExpressCode,cReceiverName,iWeight,iExpressFee,"
                     "iPostFee,cMemo,iDifference, cReceiverAddress,cReceiverMobile,cshipid,cTradeID,cProvinceID,"
                     "cCityID,cbuyernick)  select main.cExpressCoID,GETDATE() as dDate,main.cExpressCode,  "
                     "creceivername,max(main.iWeight),max(iYKgPrice),max(eb_trade.post_fee),N'' as cMemo,0 as "
                     "iDifference,  cshipaddress , receiver_mobile, main.dlid, ''as cTradeID ,main.cProvinceID,"
                     "main.cCityID,main.cbuyernick  from  ") +
      t +
      QStringLiteral("  main  inner join EB_Trade on main.dlid=eb_trade.cshipid and main.tid=eb_trade.tid inner join "
                     "DispatchList with (nolock)  on EB_Trade.cshipid =DispatchList.dlid  inner join EB_ExpressCo on "
                     "EB_Trade.cExpressCoID = EB_ExpressCo.OID  where  1=1 and  ") +
      filter +
      QStringLiteral("   group by main.cExpressCoID,main.cExpressCode,main.creceivername,cshipaddress,  "
                     "receiver_mobile , main.cProvinceID, main.cCityID,main.dlid,main.cbuyernick "));

  const QString weigher = s_.sCurWeigher;
  // A weight the web-shop side did not take fails the weighing: the trade
  // must not pass as stamped while it is not.
  auto eb = com::create<hostapi::EBCommon>(QString::fromUtf16(hostapi::kEBCommonClassName));
  // Receives the reason that goes into the exception's text when the web-shop side refuses the
  // weight.
  QString ebError;
  if (s_.iParcelCount == 1) {
    db::executeText(
        conn_,
        QStringLiteral("update DispatchList set fEBweight = @weight,cweighter = @weigher,dweighttime = "
                       "getdate()  from DispatchList  where  csvouchtype = 'EB10' AND cEBExpressCode = @code"),
        {{QStringLiteral("@weight"), weight}, {QStringLiteral("@weigher"), weigher}, {QStringLiteral("@code"), code}});
    // The exception ends in SaveParcelWeight, which rolls back the statements run above.
    if (!eb->UpdateEBExpress(conn_, s_.sCurExpressCoID, code, weight, ebError))
      throw std::runtime_error(context_.text(kStampFailedKey, {code, ebError}).toStdString());
    db::executeText(conn_,
                    QStringLiteral("update rdrecord32  set fEBweight = @weight,cweighter = @weigher,dweighttime =  "
                                   "getdate()   where cEBExpressCode = @code"),
                    {{QStringLiteral("@weight"), weightValue(weight)},
                     {QStringLiteral("@weigher"), weigher},
                     {QStringLiteral("@code"), code}});
  } else {
    double total = 0;
    // dicWeights holds the latest weight of each parcel: 1.5 and 2 with the first rescanned as 1.7
    // give 3.7.
    for (const auto& w : s_.dicWeights) total += w.second;
    s_.dTotalWeight = total;
    // The note, the web-shop side and rdrecord32 all get this one value, so they agree to the last
    // digit.
    const double stamped = weightValue(total);
    db::executeText(
        conn_,
        QStringLiteral("update DispatchList set fEBweight = @weight,cweighter = @weigher,dweighttime = "
                       "getdate()  from DispatchList  where  csvouchtype = 'EB10' AND cEBExpressCode = @code"),
        {{QStringLiteral("@weight"), stamped},
         {QStringLiteral("@weigher"), weigher},
         {QStringLiteral("@code"), s_.sCurExpressCode}});
    if (!eb->BatchUpdateEBExpress(conn_, s_.sCurExpressCode, s_.sCurExpressCoID, stamped, ebError))
      throw std::runtime_error(context_.text(kStampFailedKey, {s_.sCurExpressCode, ebError}).toStdString());
    // Writes the waybills in scan order as one text such as A1,A2,A3, on the trades of the note
    // that have this express company.
    db::executeText(conn_,
                    QStringLiteral("update eb_trade  set all_ExpressCode=  @codes where cExpressCoID= @coid and "
                                   "cshipid  = @dlid "),
                    {{QStringLiteral("@codes"), s_.sExpressCodes.join(QLatin1Char(','))},
                     {QStringLiteral("@coid"), weighIdValue(s_.sCurExpressCoID)},
                     {QStringLiteral("@dlid"), weighIdValue(s_.sCurDlid)}});
    db::executeText(conn_,
                    QStringLiteral("update rdrecord32  set fEBweight = @weight,cweighter = @weigher,dweighttime =  "
                                   "getdate()  where cEBExpressCode = @code"),
                    {{QStringLiteral("@weight"), stamped},
                     {QStringLiteral("@weigher"), weigher},
                     {QStringLiteral("@code"), s_.sCurExpressCode}});
  }
  // Runs for single and several parcels alike, and marks only the trade that the main parcel's
  // look-up read.
  db::executeText(conn_, QStringLiteral("update eb_Trade  set  bCreatePost =1   where tid  = @tid"),
                  {{QStringLiteral("@tid"), s_.sCurTid}});
  // Empty tells the caller that no parcel was refused and it may commit.
  return QString();
}

}  // namespace weighout
