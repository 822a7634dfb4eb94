/*
 * Prepares the database rows and in-memory lists that a material-out voucher build needs, runs the
 * build and reads back the voucher. Tests add order lines, component lines and result lines, which
 * are tied together by their keys; context() gathers them with the account, helper and object
 * factories, and build() passes everything to the builder. Lists and row maps are kept separately
 * for modes 0 and 1, whose column names differ, while the result lines and timestamps are shared.
 * Lines have to be added before context() is called. Database work goes through one connection
 * inside a transaction that SetUp opens and TearDown rolls back.
 */
#include "material_out_builder_support.h"

#include "host/services/core/host_helper_service.h"
#include "host/services/voucher/voucher_objects.h"
#include "hostapi/toolbar.h"
#include "platform/com/object.h"
#include "platform/db/command.h"

namespace issuedesktest {

namespace {

const hostapi::HostHelper& real() { return host::defaultHostHelper(); }

// A rowset without a schema or rows; the lines added later bring their own attributes. Each head
// and body list starts from it.
const char* const kListSkeleton =
    "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
    "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'><rs:data/></xml>";

// The columns of a result line that the builder reads, in both modes.
QString resultTable() {
  // Each column allows null, so a test fills in just what its case needs. A name used in addResult
  // has to be declared here, or there is no field to set.
  QString columns = QStringLiteral(
      "cwhcode nvarchar(10) null, cwhname nvarchar(255) null, cwhpersoncode nvarchar(20) null, "
      "cwhpersonname nvarchar(255) null, cinvcode nvarchar(60) null, cinvname nvarchar(255) null, iopseq int null, "
      "crdcode nvarchar(5) null, crdname nvarchar(255) null, cdepcode nvarchar(12) null, cdepname nvarchar(255) null, "
      "iquantity decimal(28,6) null, inum decimal(28,6) null, iinvexchrate decimal(28,6) null, "
      "cinvouchcode nvarchar(30) null, cinvouchtype nvarchar(60) null, cvouchcode nvarchar(60) null, "
      "coutvouchtype nvarchar(2) null, coutvouchid nvarchar(30) null, cbvencode nvarchar(20) null, "
      "cvenname nvarchar(255) null, cbatch nvarchar(60) null, dmadedate datetime null, cmassunit nvarchar(4) null, "
      "imassdate int null, dvdate datetime null, isotype smallint null, isodid nvarchar(40) null, "
      "isocode nvarchar(30) null, isoseq int null, iexpiratdatecalcu smallint null, cexpirationdate nvarchar(10) null, "
      "allocateid int null, iomodid int null, invcode nvarchar(60) null, momaterialsid int null, modetailsid int null, "
      "citemcname nvarchar(255) null, cinva_unit nvarchar(60) null");
  // These add cfree1 to cfree10 and then cbatchproperty1 to cbatchproperty10. Each piece begins
  // with its own comma, so the fixed list above must end without one.
  for (int i = 1; i <= 10; ++i) columns += QStringLiteral(", cfree%1 nvarchar(20) null").arg(i);
  for (int i = 1; i <= 10; ++i) columns += QStringLiteral(", cbatchproperty%1 nvarchar(120) null").arg(i);
  return QStringLiteral("create table #mo_result (%1)").arg(columns);
}

// The callers pass a condition that matches no row, which leaves the columns alone. The connection
// is needed for the open and is dropped afterwards, so rows added later stay in memory instead of
// going to the table.
db::Recordset emptyOf(const QString& sql, const db::Connection& connection) {
  db::Recordset rs;
  rs.Open(sql, connection, db::adOpenStatic, db::adLockBatchOptimistic);
  rs.setActiveConnection(nullptr);
  return rs;
}

// Overrides one attribute of a row: a value replaces the existing one or is appended, and null
// removes it. A missing attribute is how a rowset expresses a null column, so a test passes a null
// QVariant to get one.
void set(std::vector<xml::Attribute>& row, const QString& name, const QVariant& value) {
  for (auto it = row.begin(); it != row.end(); ++it) {
    if (it->name == name) {
      if (value.isNull())
        row.erase(it);
      else
        it->value = value.toString();
      // Leaves at once because erase has made the iterator invalid; going round the loop again
      // would use it.
      return;
    }
  }
  if (!value.isNull()) row.push_back({name, value.toString()});
}

}  // namespace

// ---- recording helper -----------------------------------------------------

QString RecordingHelper::GetString(const QString& key) const { return real().GetString(key); }
xml::DomDocument RecordingHelper::RecordsetToDom(db::Recordset& rs) const { return real().RecordsetToDom(rs); }
xml::DomDocument RecordingHelper::RecordsetToListDom(db::Recordset& rs) const { return real().RecordsetToListDom(rs); }
QString RecordingHelper::FieldText(const db::Field& field) const { return real().FieldText(field); }
bool RecordingHelper::IsBlank(const QString& text) const { return real().IsBlank(text); }
QString RecordingHelper::GetUserText(const QString& key) const { return real().GetUserText(key); }
QString RecordingHelper::FormatOfFieldType(short fieldType) const { return real().FormatOfFieldType(fieldType); }
db::Recordset RecordingHelper::DomToRecordset(const xml::DomDocument& doc) const { return real().DomToRecordset(doc); }
double RecordingHelper::RoundByFormat(double value, const QString& format) const {
  return real().RoundByFormat(value, format);
}
QString RecordingHelper::FormatOfDecimals(int decimals) const { return real().FormatOfDecimals(decimals); }
QVariant RecordingHelper::NullToEmpty(const QVariant& value) const { return real().NullToEmpty(value); }
QString RecordingHelper::NewGuid() const { return real().NewGuid(); }
bool RecordingHelper::IsMultiDepartmentOut(const hostapi::QsLogin& system, const QString& condition) const {
  return real().IsMultiDepartmentOut(system, condition);
}
QString RecordingHelper::GetVoucherCode(const hostapi::QsLogin& system, const QString& cardNumber,
                                        const xml::DomDocument& head, short& flag1, short& flag2) const {
  // A clone taken before the call, so the record shows the head as it was when the number was
  // asked for, even if the builder changes the document later.
  numbered.push_back(head.cloneDocument());
  // The real numbering runs once and its code is both stored and returned, so the list matches
  // what the builder received. If it throws, numbered holds one entry more than codes.
  codes << real().GetVoucherCode(system, cardNumber, head, flag1, flag2);
  return codes.constLast();
}
bool RecordingHelper::HasText(const QVariant& value) const { return real().HasText(value); }
xml::DomDocument RecordingHelper::GetTemplateDocument(db::Recordset& rs) const {
  return real().GetTemplateDocument(rs);
}
std::shared_ptr<com::Object> RecordingHelper::GetArchiveObject(const QString& code, const QString& kind) const {
  return real().GetArchiveObject(code, kind);
}
void RecordingHelper::LoadImage(hostapi::ImageList& images, int index, const QString& key, int hostImage,
                                int format) const {
  real().LoadImage(images, index, key, hostImage, format);
}

// ---- fixture ------------------------------------------------------------------

void MaterialOutFixture::SetUp() {
  login_ = logIn();
  // A failed ASSERT ends SetUp and skips the test body, but TearDown still runs; that is why
  // TearDown checks the connection before using it.
  ASSERT_NE(login_, nullptr);
  system_ = std::make_shared<host::QsLogin>();
  ASSERT_TRUE(system_->Load(login_)) << system_->lastError().toStdString();
  // Built over the real account of this login, and handed to the builder in its place through
  // context().
  account_ = std::make_shared<ScriptedAccount>(system_->GetAccount());
  conn_ = system_->AccountConnection();
  // Started before the first insert, so the rollback in TearDown removes the items and warehouses
  // again and tests do not see each other's rows.
  conn_.BeginTrans();

  const QString item = QStringLiteral(
      "insert into Inventory (cInvCode, cInvName, igrouptype, cComUnitCode, bTrack, cSRPolicy, bspecialorder) "
      "values (?, ?, ?, ?, ?, ?, ?)");
  // MO-I1 is the plain item and the default of the result lines. The other three each depart from
  // it in one respect: MO-TR has bTrack set, MO-LP has policy LP with bspecialorder, and MO-U has
  // group type 1 with unit U7.
  exec(item, {QStringLiteral("MO-I1"), QStringLiteral("Item 1"), 0, QVariant(), 0, QVariant(), 0});
  exec(item, {QStringLiteral("MO-TR"), QStringLiteral("Tracked"), 0, QVariant(), 1, QVariant(), 0});
  exec(item, {QStringLiteral("MO-LP"), QStringLiteral("Special"), 0, QVariant(), 0, QStringLiteral("LP"), 1});
  exec(item, {QStringLiteral("MO-U"), QStringLiteral("Grouped"), 1, QStringLiteral("U7"), 0, QVariant(), 0});
  exec(QStringLiteral("insert into Warehouse (cWhCode, cWhName, bProxyWh) values (?, ?, ?)"),
       {QStringLiteral("MOW1"), QStringLiteral("Vendor stock"), 1});
  exec(QStringLiteral("insert into Warehouse (cWhCode, cWhName, bProxyWh) values (?, ?, ?)"),
       {QStringLiteral("MOW2"), QStringLiteral("Main"), 0});
  // A # table belongs to the database session that created it, so it has to be created and read
  // through the same connection.
  exec(resultTable());
  result_ = emptyOf(QStringLiteral("select * from #mo_result where 1=2"), conn_);

  // Has to agree with the bProxyWh values inserted above: MOW1 is 1 and MOW2 is 0. The builder
  // gets this function through the context.
  proxy_ = [](const QString& code) { return code == QLatin1String("MOW1"); };
  for (int mode : {0, 1}) {
    heads_[mode] = listdoc::ListDoc::fromXml(QString::fromLatin1(kListSkeleton));
    bodies_[mode] = listdoc::ListDoc::fromXml(QString::fromLatin1(kListSkeleton));
  }
}

void MaterialOutFixture::TearDown() {
  // Rolled back before the drop. The rollback normally takes the temporary table with it, and the
  // drop below covers a transaction that had already ended.
  if (conn_.InTransaction()) conn_.RollbackTrans();
  if (conn_.State() == db::adStateOpen) {
    // The table is usually gone by now, so the error from dropping it is expected and must not
    // fail the test.
    try {
      conn_.Execute(QStringLiteral("drop table #mo_result"));
    } catch (const db::Error&) {
    }
  }
}

void MaterialOutFixture::exec(const QString& sql, const QVariantList& values) {
  db::Command command;
  command.setActiveConnection(conn_);
  command.setCommandType(db::adCmdText);
  command.setCommandText(sql);
  // The parameters have no names and are matched by position, so the values must come in the order
  // of the question marks and in the same number.
  for (const QVariant& v : values)
    command.Parameters().Append(
        command.CreateParameter(QString(), db::DataType::Variant, db::ParameterDirection::Input, 0, v));
  command.Execute();
}

// Gives the first column of the first row. No row and a null column both come back as a null
// QVariant, so a test that must tell them apart should count rows instead. It runs on the
// fixture's connection and so sees rows that are not committed.
QVariant MaterialOutFixture::scalar(const QString& sql, const QVariantList& values) {
  db::Command command;
  command.setActiveConnection(conn_);
  command.setCommandType(db::adCmdText);
  command.setCommandText(sql);
  for (const QVariant& v : values)
    command.Parameters().Append(
        command.CreateParameter(QString(), db::DataType::Variant, db::ParameterDirection::Input, 0, v));
  db::Recordset rs = command.Execute();
  return rs.Eof() ? QVariant() : rs.Fields(0).Value();
}

// Adds a head row with usable defaults, then lets the caller's attributes replace or remove them.
// The key goes into the row and into the row map, so overriding modid or modetailsid through the
// attributes would make the two disagree.
void MaterialOutFixture::addOrderLine(int mode, const QString& key, const AttrRow& attributes, bool ticked) {
  std::vector<xml::Attribute> row;
  if (mode == 0) {
    row = {{QStringLiteral("modid"), key},
           {QStringLiteral("mocode"), QStringLiteral("MO-1")},
           {QStringLiteral("moseq"), QStringLiteral("1")},
           {QStringLiteral("invname"), QStringLiteral("Product A")},
           {QStringLiteral("invaddcode"), QStringLiteral("PA")},
           {QStringLiteral("molotcode"), QStringLiteral("LOT-1")},
           {QStringLiteral("lplancode"), QStringLiteral("PLAN-1")},
           {QStringLiteral("impqty"), QStringLiteral("20")},
           {QStringLiteral("define1"), QStringLiteral("hd1")}};
  } else {
    row = {{QStringLiteral("modetailsid"), key},
           {QStringLiteral("ccode"), QStringLiteral("OM-1")},
           {QStringLiteral("cinvcode"), QStringLiteral("PROD-A")},
           {QStringLiteral("cinvname"), QStringLiteral("Product A")},
           {QStringLiteral("cinvaddcode"), QStringLiteral("PA")},
           {QStringLiteral("cplanlotnumber"), QStringLiteral("PLAN-1")},
           {QStringLiteral("iquantity"), QStringLiteral("20")},
           {QStringLiteral("cdefine1"), QStringLiteral("hd1")},
           {QStringLiteral("cvenabbname"), QStringLiteral("VenA")},
           {QStringLiteral("cvencode"), QStringLiteral("V01")},
           {QStringLiteral("isourcemocode"), QStringLiteral("MO-9")},
           {QStringLiteral("isourcemodetailsid"), QStringLiteral("77")}};
  }
  // The tick is added before the overrides, so attributes can still change or remove it.
  if (ticked) row.push_back({QStringLiteral("selcol"), QStringLiteral("Y")});
  // For example, impqty "30" replaces the default 20 in mode 0, and a null impqty drops the
  // attribute.
  for (const auto& [name, value] : attributes) set(row, name, value);
  const xml::Node node = heads_[mode].addRow(row);
  // The map is passed to the builder next to the result lines, whose iomodid or modetailsid
  // carries the same key.
  headRows_[mode].insert(key, node);
}

void MaterialOutFixture::addComponentLine(int mode, const QString& key, const AttrRow& attributes) {
  std::vector<xml::Attribute> row;
  if (mode == 0) {
    row = {{QStringLiteral("allocateid"), key},
           {QStringLiteral("invcode"), QStringLiteral("MO-I1")},
           {QStringLiteral("invaddcode"), QStringLiteral("I1A")},
           {QStringLiteral("invname"), QStringLiteral("Item 1")},
           {QStringLiteral("invstd"), QStringLiteral("std")},
           {QStringLiteral("unitname"), QStringLiteral("pcs")},
           {QStringLiteral("cassunit"), QStringLiteral("BOX")},
           {QStringLiteral("cinva_unit"), QStringLiteral("box")},
           {QStringLiteral("qty"), QStringLiteral("10")},
           {QStringLiteral("qty_xy"), QStringLiteral("12")},
           {QStringLiteral("opseq"), QStringLiteral("10")},
           {QStringLiteral("opdecs"), QStringLiteral("cut")},
           {QStringLiteral("define22"), QStringLiteral("bd22")},
           {QStringLiteral("invdefine1"), QStringLiteral("id1")},
           {QStringLiteral("wccode"), QStringLiteral("WC1")},
           {QStringLiteral("wcname"), QStringLiteral("Centre")}};
  } else {
    // Unlike mode 0, this row has no item code or item name; a test that needs them in the list
    // passes them as attributes.
    row = {{QStringLiteral("momaterialsid"), key},
           {QStringLiteral("cinvaddcode"), QStringLiteral("I1A")},
           {QStringLiteral("cinvstd"), QStringLiteral("std")},
           {QStringLiteral("cassunit"), QStringLiteral("BOX")},
           {QStringLiteral("iquantity"), QStringLiteral("10")},
           {QStringLiteral("qty_xy"), QStringLiteral("12")},
           {QStringLiteral("cdefine22"), QStringLiteral("bd22")},
           {QStringLiteral("cinvdefine1"), QStringLiteral("id1")}};
  }
  // Component lines are ticked by default, without a parameter as for order lines; a null selcol
  // in the attributes removes the tick.
  row.push_back({QStringLiteral("selcol"), QStringLiteral("Y")});
  for (const auto& [name, value] : attributes) set(row, name, value);
  const xml::Node node = bodies_[mode].addRow(row);
  bodyRows_[mode].insert(key, node);
  // The ticked component line's timestamp, as the form captures it before a run.
  const qlonglong id = key.toLongLong();
  // The key has to be numeric: "501" becomes 501 with the timestamp "K501", while text that is no
  // number becomes 0, so two such keys would share one entry. The check keeps the first entry when
  // a key is added twice.
  if (!kots_.Exists(id)) kots_.Add(id, QStringLiteral("K") + key);
  // Just mode 1 fills this one, with each id mapped to itself.
  if (mode == 1 && !materialIds_.Exists(id)) materialIds_.Add(id, id);
}

void MaterialOutFixture::addResult(int mode, const QString& bodyKey, const QString& headKey, const AttrRow& values) {
  // The quantities agree with each other: 4 divided by the rate 2 gives the 2 in inum, so a test
  // that overrides one may have to adjust the rest. The unit "crate" differs from the "box" of the
  // mode 0 component line, which shows where a value on the voucher came from.
  AttrRow row = {{QStringLiteral("cwhcode"), QStringLiteral("MOW2")},
                 {QStringLiteral("cwhname"), QStringLiteral("Main")},
                 {QStringLiteral("cinvcode"), QStringLiteral("MO-I1")},
                 {QStringLiteral("cinvname"), QStringLiteral("Item 1")},
                 {QStringLiteral("cdepcode"), QStringLiteral("D1")},
                 {QStringLiteral("cdepname"), QStringLiteral("Dept")},
                 {QStringLiteral("iquantity"), 4},
                 {QStringLiteral("inum"), 2},
                 {QStringLiteral("iinvexchrate"), 2},
                 {QStringLiteral("isotype"), 0},
                 {QStringLiteral("citemcname"), QStringLiteral("pieces")},
                 {QStringLiteral("cinva_unit"), QStringLiteral("crate")}};
  // The two keys must be those given to addComponentLine and addOrderLine, as they link the result
  // line to its list rows.
  if (mode == 0) {
    row.push_back({QStringLiteral("allocateid"), bodyKey});
    row.push_back({QStringLiteral("iomodid"), headKey});
    row.push_back({QStringLiteral("invcode"), QStringLiteral("PROD-A")});
  } else {
    row.push_back({QStringLiteral("momaterialsid"), bodyKey});
    row.push_back({QStringLiteral("modetailsid"), headKey});
  }
  // Appended rather than replaced, so a name can occur twice. The fields are set in order below
  // and the later value wins; a null value here writes null.
  for (const auto& value : values) row.push_back(value);
  result_.AddNew();
  for (const auto& [name, value] : row) result_.Fields(name).setValue(value);
  result_.Update();
}

materialout::MaterialOutContext MaterialOutFixture::context(int mode) {
  materialout::MaterialOutContext c;
  c.iMode = mode;
  c.issueDate = QStringLiteral("2024-03-15");
  c.box3 = box3_;
  // The ticked rows are picked out at this point, so order lines have to be added before the
  // context is made.
  c.tickedHeads = heads_[mode].chosenDocument().document();
  // The context receives plain pointers to members of the fixture, here and for the material ids
  // and the helper, so it must not outlive the fixture.
  c.bodyKots = &kots_;
  c.bodyMaterialIds = &materialIds_;
  c.system = system_;
  c.login = system_->OldLogin();
  c.account = account_;
  c.referConnection = conn_;
  c.isProxyWarehouse = proxy_;
  c.helper = &helper_;
  // A factory, so an item loader is created when the builder asks for one. The warehouse loader
  // and voucher helper work the same way.
  c.makeItemLoader = [] {
    return com::create<hostapi::InventoryPst>(QString::fromUtf16(hostapi::kInventoryPstClassName));
  };
  c.makeWarehouseLoader = [] {
    return com::create<hostapi::WarehouseService>(QString::fromUtf16(hostapi::kWarehouseServiceClassName));
  };
  // Hands out the fixture's own scripted object instead of a new one, so the test can look at what
  // was asked after the run.
  c.makeRdType = [this] { return std::static_pointer_cast<hostapi::VouchRdType>(rdType_); };
  c.makeVoucherHelper = [] {
    return com::create<hostapi::VoucherHelper>(QString::fromUtf16(hostapi::kVoucherHelperClassName));
  };
  return c;
}

// Replaces the result lines and keeps the lists, row maps and timestamps, so another voucher can
// be built from the same order lines.
void MaterialOutFixture::nextGroup() { result_ = emptyOf(QStringLiteral("select * from #mo_result where 1=2"), conn_); }

// Empties the lists, maps, timestamps and recordings for a second scenario within one test. The
// transaction and its database rows stay, and so do changes made to the scripted account, box3_
// and proxy_.
void MaterialOutFixture::startOver() {
  nextGroup();
  for (int mode : {0, 1}) {
    heads_[mode] = listdoc::ListDoc::fromXml(QString::fromLatin1(kListSkeleton));
    bodies_[mode] = listdoc::ListDoc::fromXml(QString::fromLatin1(kListSkeleton));
    headRows_[mode].clear();
    bodyRows_[mode].clear();
  }
  // Without this, a key used again would keep its earlier entry, because addComponentLine skips
  // ids that exist.
  kots_.RemoveAll();
  materialIds_.RemoveAll();
  rdType_->asked.clear();
  helper_.numbered.clear();
  helper_.codes.clear();
}

void MaterialOutFixture::build(int mode) {
  // Needs a named variable because the other overload takes a non-const reference. A test that
  // wants to change the context calls context() itself and passes it on.
  materialout::MaterialOutContext c = context(mode);
  build(mode, c);
}

void MaterialOutFixture::build(int mode, materialout::MaterialOutContext& context) {
  // Both voucher recordsets are replaced on each build, so headValue and lineValue read the latest
  // voucher. They take their columns from the views plus editprop, and start without rows.
  head_ = emptyOf(QStringLiteral("Select *,'A' as editprop From RecordOutQ where 1=2"), conn_);
  body_ = emptyOf(QStringLiteral("Select *,'A' as editprop From recordoutsq where 1=2"), conn_);
  // Adding lines leaves the cursor on the last one, so it is moved back for the builder to start
  // at the first. The count is checked because moving to the first row of an empty recordset is an
  // error.
  if (result_.RecordCount() > 0) result_.MoveFirst();
  issuedesk::VoucherBuild voucher{result_, head_, body_, conn_, vtId_, headRows_[mode], bodyRows_[mode]};
  materialout::buildMaterialOut(voucher, context);
}

QVariant MaterialOutFixture::headValue(const QString& column) {
  // Moves to the first row because the builder may leave the cursor elsewhere; the build must have
  // produced a head row.
  head_.MoveFirst();
  return head_.Fields(column).Value();
}

int MaterialOutFixture::lineCount() { return static_cast<int>(body_.RecordCount()); }

// Lines count from 0: the cursor goes to the first row and then moves on by line, so 1 reads the
// second row. Starting from the first row each time makes the result independent of earlier reads.
// The line must be below lineCount().
QVariant MaterialOutFixture::lineValue(int line, const QString& column) {
  body_.MoveFirst();
  body_.Move(line);
  return body_.Fields(column).Value();
}

}  // namespace issuedesktest
