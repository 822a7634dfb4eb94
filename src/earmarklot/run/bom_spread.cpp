#include "earmarklot/run/bom_spread.h"
#include "earmarklot/run/frm_progress.h"

#include "earmarklot/mod_public.h"
#include "earmarklot/run/spread_sources.h"

#include "hostapi/bom.h"
#include "platform/com/object.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/error.h"
#include "platform/values/dates.h"
#include "platform/values/quoting.h"

#include <QHash>
#include <QStringList>
#include <cmath>
#include <optional>

namespace earmarklot {

namespace {

constexpr int kMaxLevel = 32767;

// A field's value through SqlStr: numbers 0 and texts "" for Null.
QString textOf(const db::Recordset& rs, const QString& name) { return SqlStr(rs.Fields(name)).toString(); }
double numberOf(const db::Recordset& rs, const QString& name) { return SqlStr(rs.Fields(name)).toDouble(); }
int wholeOf(const db::Recordset& rs, const QString& name) { return static_cast<int>(numberOf(rs, name)); }
// A field read as stored: a Null is an error, not a default.
QVariant storedOf(const db::Recordset& rs, const QString& name) {
  const QVariant v = rs.Fields(name).Value();
  if (v.isNull()) throw platform::Error(QStringLiteral("The spread row has no %1.").arg(name), kRunStepError);
  return v;
}

QString lit(const QString& s) { return values::sqlLiteral(s); }

// The spread row being spread.
struct Parent {
  int keyid = 0;
  int level = 0;
  double mxqqty = 0;
  int modid = 0;
  int bcustombom = 0;
  int sequence = 0;
  int bomautoid = 0;
  QString item;
  QString free[10];
  // The row's demand as stored (read only where a bill of materials spreads it).
  int isotype = 0;
  QString isodid;
  QString csocode;
};

Parent readParent(const db::Recordset& rs, int level) {
  Parent p;
  p.keyid = wholeOf(rs, QStringLiteral("keyid"));
  p.level = level;
  p.mxqqty = numberOf(rs, QStringLiteral("mxqqty"));
  p.modid = wholeOf(rs, QStringLiteral("modid"));
  p.bcustombom = wholeOf(rs, QStringLiteral("bcustombom"));
  p.sequence = wholeOf(rs, QStringLiteral("sequence"));
  p.bomautoid = wholeOf(rs, QStringLiteral("bomautoid"));
  p.item = textOf(rs, QStringLiteral("cinvcode"));
  for (int i = 0; i < 10; ++i) p.free[i] = textOf(rs, QStringLiteral("cfree") + QString::number(i + 1));
  if (p.modid == 0) {
    p.isotype = storedOf(rs, QStringLiteral("isotype")).toString().trimmed().toInt();
    p.isodid = storedOf(rs, QStringLiteral("isodid")).toString();
    p.csocode = storedOf(rs, QStringLiteral("csocode")).toString();
  }
  return p;
}

struct Demand {
  int isotype = 0;
  QString isodid;
  QString csocode;
  std::optional<int> isoseq;
};

// The demand a component row of type `t` is reserved for, or none when the
// row is refused.
std::optional<Demand> childDemand(const SpreadContext& ctx, const Parent& p, int t, const db::Recordset& c,
                                  const OrderInfo& line) {
  const int L = ctx.lineDemandType, O = ctx.orderDemandType;
  if (p.bcustombom != 1) {
    const QString id = textOf(c, QStringLiteral("SoDId"));
    // A component kept per demand class of a line that names no class would
    // be reserved for no demand: no release could ever give that stock back.
    // It is refused, as under a customer bill of materials.
    if (t == 4 && id.trimmed().isEmpty()) return std::nullopt;
    return Demand{t, id, textOf(c, QStringLiteral("SoCode")), t == L ? std::optional<int>(line.irowno) : std::nullopt};
  }
  // Under a customer bill of materials the component takes its parent's demand.
  if (t == 4) {
    if (line.cdemandtypecode.isEmpty()) return std::nullopt;
    return Demand{4, line.cdemandtypecode, line.cdemandtypecode, std::nullopt};
  }
  if (p.isotype == 4) return Demand{4, p.isodid, p.isodid, std::nullopt};
  if (t == O && (p.isotype == L || p.isotype == O)) return Demand{O, p.csocode, p.csocode, std::nullopt};
  if (t == L && p.isotype == L) return Demand{L, p.isodid, p.csocode, line.irowno};
  if (t == L && p.isotype == O) return Demand{O, p.isodid, p.csocode, std::nullopt};
  // A parent of any other demand type gives its components no demand.
  return std::nullopt;
}

const QString kChildColumns = QStringLiteral(
    " (cinvcode,cfree1,cfree2,cfree3,cfree4,cfree5,cfree6,cfree7,cfree8,cfree9,cfree10,"
    " partid,isotype,isodid,csocode,isoseq,"
    " mxqqty,xqqty,yylqty,bcqty,ibomclass,sequence,bend,bfvqty,useqty,fxmxqqty,parentid ,bcustombom,csrpolicy,");

// Values bound to the component rows' insert as the statements wrote them:
// a whole number as a whole number, a text never as null.
QVariant boundNumber(double x) {
  if (std::floor(x) == x && std::fabs(x) < 1e15) return QVariant(static_cast<qlonglong>(x));
  return QVariant(x);
}
QVariant boundText(const QString& s) { return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s); }

QVariantList itemValues(const db::Recordset& c) {
  QVariantList v{boundText(textOf(c, QStringLiteral("invcode")))};
  for (int i = 1; i <= 10; ++i) v << boundText(textOf(c, QStringLiteral("free") + QString::number(i)));
  return v;
}

QString childInsert(const QString& spreadTable, const QString& last) {
  QString marks = QStringLiteral("?");
  for (int k = 1; k < 30; ++k) marks += QStringLiteral(",?");
  return QStringLiteral("insert into ") + spreadTable + kChildColumns + last + QStringLiteral(" values (") + marks +
         QStringLiteral(")");
}

// The one writer of component rows. Rows under a production order are final
// (bend 1) and carry the order; rows of a bill of materials wait for their own
// level and carry their node number when the source has one. Both inserts
// have their values bound, so each is prepared once per run.
class ChildWriter {
 public:
  ChildWriter(SpreadContext& ctx)
      : ctx_(ctx),
        orderInsert_(childInsert(ctx.spreadTable, QStringLiteral("modid) "))),
        bomInsert_(childInsert(ctx.spreadTable, QStringLiteral("bomautoid) "))) {}

  // Writes the accepted components of `p`; false when none was written.
  bool write(const Parent& p, db::Recordset& c, const OrderInfo& line) {
    bool written = false;
    const bool hasNode = c.Fields().Exists(QStringLiteral("autoid"));
    for (c.MoveFirst(); !c.Eof(); c.MoveNext()) {
      QVariantList v = itemValues(c);
      const QString* insert = nullptr;
      if (p.modid != 0) {
        const int soseq = wholeOf(c, QStringLiteral("soseq"));
        v << boundNumber(numberOf(c, QStringLiteral("componentid"))) << boundNumber(numberOf(c, QStringLiteral("sotype")))
          << boundText(textOf(c, QStringLiteral("sodid"))) << boundText(textOf(c, QStringLiteral("SoCode")))
          << (soseq == 0 ? QVariant() : QVariant(soseq))
          << boundNumber(numberOf(c, QStringLiteral("Cqty"))) << 0 << 0 << 0 << p.level + 1 << 0 << 1
          << boundNumber(numberOf(c, QStringLiteral("fvflag"))) << boundNumber(numberOf(c, QStringLiteral("bomqty")))
          << boundNumber(p.mxqqty) << p.keyid << 0 << QStringLiteral("lp") << p.modid;
        insert = &orderInsert_;
      } else {
        const int t = wholeOf(c, QStringLiteral("SoType"));
        if (!(t == ctx_.orderDemandType || t == 4 || t == ctx_.lineDemandType)) continue;
        if (textOf(c, QStringLiteral("Policy")).toLower() != QStringLiteral("lp")) continue;
        const std::optional<Demand> d = childDemand(ctx_, p, t, c, line);
        if (!d) continue;
        const QString inv = textOf(c, QStringLiteral("invcode"));
        v << boundNumber(numberOf(c, QStringLiteral("CompId"))) << d->isotype << boundText(d->isodid)
          << boundText(d->csocode) << (d->isoseq ? QVariant(*d->isoseq) : QVariant())
          << boundNumber(numberOf(c, QStringLiteral("Cqty"))) << 0 << 0 << 0 << p.level + 1
          << (p.bcustombom == 1 ? wholeOf(c, QStringLiteral("Sequence")) : 0) << 0
          << boundNumber(numberOf(c, QStringLiteral("fvqty"))) << boundNumber(numberOf(c, QStringLiteral("useqty")))
          << boundNumber(p.mxqqty) << p.keyid << (atoModel(inv) ? 1 : 0) << QStringLiteral("lp")
          << (hasNode ? QVariant(wholeOf(c, QStringLiteral("autoid"))) : QVariant());
        insert = &bomInsert_;
      }
      db::executeText(ctx_.conn, *insert, db::positional(v));
      written = true;
    }
    return written;
  }

 private:
  // An item's assemble-to-order flags, read once per walk: the walk runs in
  // one transaction, so they cannot change under it.
  bool atoModel(const QString& inv) {
    const auto known = atoModels_.constFind(inv);
    if (known != atoModels_.constEnd()) return known.value();
    const bool ato = IsAtoModel(ctx_.conn, inv);
    atoModels_.insert(inv, ato);
    return ato;
  }

  SpreadContext& ctx_;
  QString orderInsert_, bomInsert_;
  QHash<QString, bool> atoModels_;
};

// Where the components of a standard-BOM row come from.
class StandardSource {
 public:
  virtual ~StandardSource() = default;
  // Called once per top row before its levels are walked.
  virtual void beginLine(int /*lineKeyId*/, const OrderInfo& /*line*/) {}
  virtual void end() {}
  // Replaces `out` by the components of `p`; false with the error in `error`.
  virtual bool components(const Parent& p, const OrderInfo& line, db::Recordset& out, QString& error) = 0;
};

// The host's BOM service, one row at a time.
class HostBomSource : public StandardSource {
 public:
  HostBomSource(SpreadContext& ctx, const QString& bomDate) : ctx_(ctx), bomDateText_(bomDate) {}

  bool components(const Parent& p, const OrderInfo& line, db::Recordset& out, QString& error) override {
    if (!bom_) bom_ = com::create<hostapi::clsBom>(QString::fromUtf16(hostapi::kBomServiceClassName));
    QDate date = values::dateOf(bomDateText_);
    if (!date.isValid())
      throw platform::Error(QStringLiteral("\"%1\" is not a date.").arg(bomDateText_), kRunStepError);
    QString inv = p.item;
    QString f[10];
    for (int i = 0; i < 10; ++i) f[i] = p.free[i];
    bool r13 = false, r20 = true, success = false;
    double qty = p.mxqqty, r22 = 0;
    int r17 = 0, r19 = 0, r21 = 0, r23 = 0, r24 = 0, r33 = 0;
    int kind = ctx_.bomSourceKind;
    int lineId = line.iSOsID;
    const bool own = p.isotype == 4 && p.level != 0;
    int demandType = own ? p.isotype : line.idemandtype;
    QString demandId = own ? p.isodid : line.cdemandid;
    QString demandCode = own ? p.csocode : line.cdemandcode;
    QString demandClass = line.cdemandtypecode, memo = line.cdemandmemo, r34;
    bom_->GetBomComponent(ctx_.login, inv, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], r13, out,
                          error, qty, r17, date, r19, r20, r21, r22, r23, r24, ctx_.conn, kind, lineId, demandType,
                          demandId, demandCode, demandClass, memo, r33, r34, success);
    return success;
  }

 private:
  SpreadContext& ctx_;
  QString bomDateText_;
  std::shared_ptr<hostapi::clsBom> bom_;
};

// The component-quantity procedure, once per order line: the whole tree stays
// open and each row takes its components by its node number. A row without a
// node number below the top (a component of a customer bill of materials) has
// its own standard bill of materials read through the host's service: node 0
// is the order line's item, never such a row's.
class ProcedureSource : public StandardSource {
 public:
  ProcedureSource(SpreadContext& ctx, const QString& bomDate) : ctx_(ctx), host_(ctx, bomDate), bomDate_(bomDate) {}

  void beginLine(int lineKeyId, const OrderInfo&) override {
    DropTable(ctx_.conn, QStringLiteral("#tmp_bomparent"));
    DropTable(ctx_.conn, QStringLiteral("#tmp_result"));
    const QDate date = values::dateOf(bomDate_);
    if (!date.isValid())
      throw platform::Error(QStringLiteral("\"%1\" is not a date.").arg(bomDate_), kRunStepError);
    ctx_.conn.Execute(
        QStringLiteral("select cinvcode as invcode,cfree1 as free1,cfree2 as free2,cfree3 as free3,cfree4 as free4,"
                       "cfree5 as free5,cfree6 as free6,cfree7 as free7,") +
        QStringLiteral("cfree8 as free8,cfree9 as free9,cfree10 as free10,") +
        lit(date.toString(QStringLiteral("yyyy-MM-dd"))) +
        QStringLiteral(" as VersionEffDate,iQuantity as qty ,1 as  ordertype,iSOsID as orderdid,") +
        QStringLiteral("idemandtype as sotype,cdemandid as sodid,cdemandcode as socode,cdemandtypecode as "
                       "cdetailsdemandcode, cdemandmemo as cdetailsdemandmemo,") +
        QStringLiteral("partid,iCusBomID as bomid  into #tmp_bomparent  from ") + ctx_.orderBodyTable +
        QStringLiteral(" where keyid =") + QString::number(lineKeyId));
    ctx_.conn.Execute(resultTemplate());
    ctx_.conn.Execute(QStringLiteral("exec Usp_BO_GetCompQtyEx"));
    result_ = db::Recordset();
    result_.Open(QStringLiteral("select * from #tmp_result order by autoid"), ctx_.conn, db::adOpenDynamic,
                 db::adLockReadOnly);
  }

  void end() override { DropTable(ctx_.conn, QStringLiteral("#tmp_bomparent")); }

  bool components(const Parent& p, const OrderInfo& line, db::Recordset& out, QString& error) override {
    if (p.level > 0 && p.bomautoid == 0) return host_.components(p, line, out, error);
    out = result_.Clone();
    out.setFilter(QStringLiteral("parentautoid=") + QString::number(p.bomautoid));
    return true;
  }

  static QString resultTemplate() {
    return QStringLiteral(
               "Select  autoid=OpComponentId,parentautoid=OpComponentId,level=i.llc,d.OpComponentId,d.OpSeq,"
               "CompId=d.ComponentId,UnitId=replicate(N' ',60),d.BaseQtyN,d.BaseQtyD,h.ParentScrap,d.CompScrap,"
               "FVQty=FVFlag,Cqty=d.BaseQtyN,UseQty=d.BaseQtyN,d1.Offset,d1.WIPType,d1.Whcode,i.InvCode,i.Free1,"
               "i.Free2,i.Free3,i.Free4,i.Free5,i.Free6,i.Free7,i.Free8,i.Free9,i.Free10,Dept=d1.DrawDeptCode,"
               "DepName=replicate(N' ',20), d.ByproductFlag,d1.AccuCostFlag,SubFlag=d.ByproductFlag,AuxUnitCode,"
               "ChangeRate,AuxBaseQtyN,AuxCqty=d.BaseQtyN,AuxUseQty=d.BaseQtyN,AuxUnitName=replicate(N' ',60),"
               "Cqty1=d.BaseQtyN,") +
           QStringLiteral(
               "Define1=replicate(N' ',20),Define2=replicate(N' ',20),Define3=replicate(N' ',20),Define4=EffBegDate,"
               "Define5=i.LLC,Define6=EffBegDate,Define7=d.BaseQtyN,Define8=replicate(N' ',20),Define9=replicate(N' "
               "',20),Define10=replicate(N' ',60),Define11=replicate(N' ',120),Define12=replicate(N' ',120),"
               "Define13=replicate(N' ',120),Define14=replicate(N' ',120),Define15=i.LLC,Define16=d.BaseQtyN,"
               "Define22=replicate(N' ',60),Define23=replicate(N' ',60),Define24=replicate(N' ',60),"
               "Define25=replicate(N' ',60),Define26=d.BaseQtyN,Define27=d.BaseQtyN,Define28=replicate(N' ',120),"
               "Define29=replicate(N' ',120),Define30=replicate(N' ',120),Define31=replicate(N' ',120),") +
           QStringLiteral(
               "Define32=replicate(N' ',120),Define33=replicate(N' ',120),Define34=i.LLC,Define35=i.LLC,"
               "Define36=EffBegDate,Define37 = EffBegDate,SoType=d.FVFlag,SoDId=d.Define22,SoCode=d.Define22,"
               "cDetailsDemandCode=d.Define22,cDetailsDemandMemo=d.Remark,BomType=1,iGrade=d.ComponentId,"
               "OpDesc=replicate(N' ',60),Policy=replicate(N' ',20),RequisitionFlag=ByproductFlag") +
           QStringLiteral(" into #tmp_result from bom_parent h,bom_opcomponent d,bom_opcomponentopt d1,bas_part i Where 1 = 2 ");
  }

 private:
  SpreadContext& ctx_;
  HostBomSource host_;
  QString bomDate_;
  db::Recordset result_;
};

QString errorText(const std::exception& e) {
  if (const auto* p = dynamic_cast<const platform::Error*>(&e)) return p->message();
  return QString::fromStdString(e.what());
}

// The walk both spreads share.
bool spread(SpreadContext& ctx, StandardSource& standard, long iReservType, QString& sErrMsg, int iBomClass) {
  try {
    db::Recordset tops;
    tops.Open(QStringLiteral("select * from ") + ctx.spreadTable +
                  QStringLiteral(" where isnull(ibomclass,0) = 0 and isnull(csrpolicy,'') =N'lp' order by keyid"),
              ctx.conn, db::adOpenDynamic, db::adLockReadOnly);
    if (tops.RecordCount() < 1) return true;
    DropTable(ctx.conn, ctx.parentTable);
    ctx.conn.Execute(QStringLiteral("select parentid,ibomclass into ") + ctx.parentTable + QStringLiteral(" from ") +
                     ctx.spreadTable + QStringLiteral(" where 1=2 "));
    ChildWriter writer(ctx);
    const long long topCount = tops.RecordCount();
    long long topsDone = 0;
    // The walk's repeated statements, their values bound: each is prepared once.
    const QString link = QStringLiteral("insert into ") + ctx.parentTable + QStringLiteral("(parentid,ibomclass) values (?,?)");
    const QString levelRows = QStringLiteral("select * from ") + ctx.spreadTable +
                              QStringLiteral(" where isnull(csrpolicy,'') =N'lp' and parentid in (select parentid from ") +
                              ctx.parentTable + QStringLiteral(" where ibomclass = ?) and isnull(ibomclass,0) = ? order by keyid ");
    const QString ended = QStringLiteral("update ") + ctx.spreadTable + QStringLiteral(" set bend =1 where keyid = ?");
    for (tops.MoveFirst(); !tops.Eof(); tops.MoveNext()) {
      const int k = wholeOf(tops, QStringLiteral("parentid"));
      const OrderInfo line = getOrderInfo(ctx.conn, ctx.orderBodyTable, k);
      ctx.conn.Execute(QStringLiteral("delete ") + ctx.parentTable);
      db::executeText(ctx.conn, link, db::positional({k, -1}));
      standard.beginLine(k, line);
      for (int level = 0;; ++level) {
        if (level > kMaxLevel) throw platform::Error(QStringLiteral("Overflow"), 6);
        if (iReservType == 1 && level == iBomClass) break;
        db::Recordset rows = db::openText(ctx.conn, levelRows, db::positional({level - 1, level}));
        if (rows.State() == db::adStateClosed || rows.Eof()) break;
        for (; !rows.Eof(); rows.MoveNext()) {
          // One line's bill may be large: the window keeps painting meanwhile.
          frmProgress::countLine(topsDone, topCount);
          const Parent p = readParent(rows, level);
          db::Recordset c;
          QString error;
          bool ok;
          if (p.modid != 0)
            ok = OpenMoAllocateLines(ctx.conn, ctx.quantityPlaces, p.modid, p.mxqqty, c, error, ctx.noMoLinesText);
          else if (p.bcustombom == 1)
            ok = OpenCustBomComponents(ctx.conn, ctx.quantityPlaces, line.iCusBomID, p.mxqqty, p.sequence, error, c,
                                       ctx.lineDemandType, ctx.orderDemandType);
          else
            ok = standard.components(p, line, c, error);
          if (!ok) throw platform::Error(error, kRunStepError);
          // Rows under a production order are final: their parent is not
          // registered, so nothing below them is spread.
          if (p.modid == 0) db::executeText(ctx.conn, link, db::positional({p.keyid, level}));
          const bool written = c.RecordCount() >= 1 && writer.write(p, c, line);
          if (!written) db::executeText(ctx.conn, ended, db::positional({p.keyid}));
        }
      }
      frmProgress::countLine(++topsDone, topCount);
    }
    standard.end();
    return true;
  } catch (const std::exception& e) {
    sErrMsg = errorText(e);
    return false;
  }
}

}  // namespace

bool SpreadBom(SpreadContext& ctx, long iReservType, const QString& sBomDate, QString& sErrMsg, int iBomClass) {
  HostBomSource source(ctx, sBomDate);
  return spread(ctx, source, iReservType, sErrMsg, iBomClass);
}

bool SpreadBomByCompQty(SpreadContext& ctx, long iReservType, const QString& sBomDate, QString& sErrMsg,
                        int iBomClass) {
  ProcedureSource source(ctx, sBomDate);
  return spread(ctx, source, iReservType, sErrMsg, iBomClass);
}

bool AddSpecialOrderLpLines(SpreadContext& ctx, const QString& moTable, QString& sErrMsg) {
  try {
    db::Recordset v;
    v.Open(QStringLiteral(" select  v.*  from ") + moTable + QStringLiteral(" v left join inventory i with (nolock) ") +
               QStringLiteral("   on v.invcode = i.cinvcode where  isnull(v.sotype,0) in (1,4,5) and "
                              "isnull(v.sodid,'') <>'' and  isnull(i.cSRPolicy,'')=N'lp' and "
                              "isnull(i.bspecialorder,0) =1 and isnull(i.bComsume,0) = 1 "),
           ctx.conn, db::adOpenDynamic, db::adLockReadOnly);
    if (v.RecordCount() < 1) return true;
    const long long lineCount = v.RecordCount();
    long long linesDone = 0;
    const QString insert = QStringLiteral("insert into ") + ctx.spreadTable +
                           QStringLiteral(" (cinvcode,cfree1,cfree2,cfree3,cfree4,cfree5,cfree6,cfree7,cfree8,cfree9,"
                                          "cfree10, partid,isotype,isodid,csocode,isoseq, mxqqty,xqqty,yylqty,bcqty,"
                                          "ibomclass,sequence,bend,parentid ,csrpolicy)  values "
                                          "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    for (v.MoveFirst(); !v.Eof(); v.MoveNext()) {
      QVariantList values = itemValues(v);
      const int soseq = wholeOf(v, QStringLiteral("soseq"));
      values << boundNumber(numberOf(v, QStringLiteral("componentid"))) << boundNumber(numberOf(v, QStringLiteral("sotype")))
             << boundText(textOf(v, QStringLiteral("sodid"))) << boundText(textOf(v, QStringLiteral("SoCode")))
             << (soseq == 0 ? QVariant() : QVariant(soseq)) << boundNumber(numberOf(v, QStringLiteral("iqty")))
             << boundNumber(numberOf(v, QStringLiteral("iqty"))) << 0 << 0 << 0 << 0 << 1 << -1 << QStringLiteral("lp");
      db::executeText(ctx.conn, insert, db::positional(values));
      frmProgress::countLine(++linesDone, lineCount);
    }
    ctx.conn.Execute(QStringLiteral("update ") + ctx.spreadTable + QStringLiteral(" set parentid = keyid ,bend = 1 "));
    return true;
  } catch (const std::exception& e) {
    sErrMsg = errorText(e);
    return false;
  }
}

}  // namespace earmarklot
