// The voucher component's saves of sales out ("32") and other in ("08"):
// each kind and red flag moves the warehouse's stock its own way and keeps
// its lines' signs; refusals write nothing; a sales out beyond the stock is
// reported. On the demo account of the run's engine, rolled back after.

#include "voucher_save_support.h"

#include "host/services/core/text_service.h"
#include "host/services/voucherco/voucher_save_stock.h"

namespace {

using host::sql::rows;
using vouchertest::Row;
using vouchertest::Written;

// The documents of these kinds carry lower-case column names, as the scan
// form writes them; a document read from the tables is turned so.
xml::DomDocument lowerCased(xml::DomDocument doc) {
  for (const xml::Node& row : doc.selectNodes(QStringLiteral("//z:row"))) {
    xml::Node r = row;
    for (const xml::Attribute& a : r.attributes()) {
      // Otherwise the old name is removed and the value set under the new one, so that the row
      // does not carry it twice: cWhCode with 03 becomes cwhcode with 03.
      if (a.name == a.name.toLower()) continue;
      r.removeAttribute(a.name);
      r.setAttribute(a.name.toLower(), a.value);
    }
  }
  return doc;
}

// Builds heads and bodies for a voucher kind given as its number, which also names its tables: 32
// gives rdrecord32 for the head and rdrecords32 for the lines. The defaults make a voucher that
// can be saved, so a case overrides just what it is about. Tests save through the base fixture and
// read the results back on run_.
class StockVoucherSave : public vouchertest::VoucherSaveFixture {
 protected:
  xml::DomDocument stockHead(const QString& type, const Row& overrides = {}) {
    Row head{{QStringLiteral("ddate"), QStringLiteral("2030-03-15")},
             {QStringLiteral("cwhcode"), QStringLiteral("03")},
             {QStringLiteral("cmaker"), QStringLiteral("demo")}};
    return lowerCased(document(QStringLiteral("rdrecord%1").arg(type), {vouchertest::with(head, overrides)}));
  }
  xml::DomDocument stockBody(const QString& type, const QVariant& quantity, const Row& overrides = {}) {
    Row line{{QStringLiteral("cinvcode"), QStringLiteral("SA001")}, {QStringLiteral("iquantity"), quantity}};
    return lowerCased(document(QStringLiteral("rdrecords%1").arg(type), {vouchertest::with(line, overrides)}));
  }
  // Refusals are compared with the text service's own en-us wording, so the tests hold no copy of
  // it.
  QString english(const char* key) {
    return host::textService().GetResString(QString::fromLatin1(key), QStringLiteral("en-us"));
  }
};

TEST_F(StockVoucherSave, EachKindAndRedFlagMovesTheStockItsWay) {
  struct Case {
    const char* type;
    bool red;
    double stockChange;   // of SA001 in 03, for a line of 2
    double lineQuantity;  // as the line is kept
    int rdFlag;
  };
  // The stock moves by the kept quantity, taken off for 32 and added for 08. A red 32 keeps -2,
  // and taking off -2 adds 2; a red 08 keeps -2 and so lowers the stock by 2. The flag follows the
  // kind and does not turn with red.
  const Case cases[] = {
      {"32", false, -2, 2, 0},
      {"32", true, 2, -2, 0},
      {"08", false, 2, 2, 1},
      {"08", true, -2, -2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 red %2").arg(QLatin1String(c.type)).arg(c.red).toStdString());
    const QString type = QLatin1String(c.type);
    // Read anew in each pass, since the vouchers saved in earlier passes still count in the stock.
    const double before = stock(QStringLiteral("03"), QStringLiteral("SA001"));
    // A red line typed negative or positive is kept negative alike.
    const Result r = save(type, stockHead(type), stockBody(type, c.red ? -2 : 2), true, false, c.red);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_DOUBLE_EQ(stock(QStringLiteral("03"), QStringLiteral("SA001")), before + c.stockChange);
    const auto head = rows(
        run_, QStringLiteral("select cVouchType, bRdFlag, cWhCode, cCode from rdrecord%1 where ID = @id").arg(type),
        {{QStringLiteral("@id"), r.id.toInt()}});
    ASSERT_EQ(head.size(), 1u);
    EXPECT_EQ(head[0][0].toString(), type);
    EXPECT_EQ(head[0][1].toInt(), c.rdFlag);
    EXPECT_EQ(head[0][2].toString(), QStringLiteral("03"));
    // stockHead sends no cCode, so the save must have given the voucher one. The row number below
    // is likewise not sent and starts at 1.
    EXPECT_FALSE(head[0][3].toString().isEmpty());
    const auto line = rows(run_, QStringLiteral("select iQuantity, iRowNo from rdrecords%1 where ID = @id").arg(type),
                           {{QStringLiteral("@id"), r.id.toInt()}});
    ASSERT_EQ(line.size(), 1u);
    EXPECT_DOUBLE_EQ(line[0][0].toDouble(), c.lineQuantity);
    EXPECT_EQ(line[0][1].toInt(), 1);
  }
}

TEST_F(StockVoucherSave, RefusalsWriteNothing) {
  struct Case {
    const char* what;
    Row head;
    QVariant quantity;
    Row line;
    QString error;
  };
  const QString noWarehouse = english("Wareside.Host.Voucher.Refused.NoWarehouse");
  // Each case spoils one thing in a voucher that would otherwise save, so the message shows which
  // check refused it. The quotes in Z'9 and NO'ITEM would break a statement that pasted the values
  // in unescaped, and they must come back unchanged in the message. The 1 put into the line
  // messages is the number of the refused line.
  const Case cases[] = {
      {"no warehouse", {{QStringLiteral("cwhcode"), QString()}}, 2, {}, noWarehouse},
      {"unknown warehouse",
       {{QStringLiteral("cwhcode"), QStringLiteral("Z'9")}},
       2,
       {},
       english("Wareside.Host.Voucher.Refused.NoSuchWarehouse").arg(QStringLiteral("Z'9"))},
      {"zero quantity", {}, 0, {}, english("Wareside.Host.Voucher.Refused.ZeroQuantity").arg(1)},
      {"unknown item",
       {},
       2,
       {{QStringLiteral("cinvcode"), QStringLiteral("NO'ITEM")}},
       english("Wareside.Host.Voucher.Refused.NoSuchItem").arg(1).arg(QStringLiteral("NO'ITEM"))},
  };
  for (const char* type : {"32", "08"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(type), QLatin1String(c.what)).toStdString());
      const QString t = QLatin1String(type);
      // Tables and stock are both compared, as a refusal that came too late could leave the stock
      // moved without a voucher, or the reverse.
      const Written before = written(QStringLiteral("rdrecord") + t, QStringLiteral("rdrecords") + t);
      const double stockBefore = stock(QStringLiteral("03"), QStringLiteral("SA001"));
      const Result r = save(t, stockHead(t, c.head), stockBody(t, c.quantity, c.line), true, false, false);
      EXPECT_FALSE(r.ok);
      EXPECT_EQ(r.error, c.error);
      EXPECT_TRUE(r.id.isEmpty());
      EXPECT_EQ(written(QStringLiteral("rdrecord") + t, QStringLiteral("rdrecords") + t), before);
      EXPECT_DOUBLE_EQ(stock(QStringLiteral("03"), QStringLiteral("SA001")), stockBefore);
    }
  }
}

TEST_F(StockVoucherSave, ASalesOutBeyondTheStockIsReported) {
  for (const vouchertest::ZeroOutCase& z : vouchertest::kZeroOutCases) {
    SCOPED_TRACE(z.allowZeroOut);
    allowZeroOut(z.allowZeroOut);
    const Written before = written(QStringLiteral("rdrecord32"), QStringLiteral("rdrecords32"));
    // 1000 more than there is, so the line falls short whatever stock the account holds.
    const double much = stock(QStringLiteral("03"), QStringLiteral("SA001")) + 1000;
    const Result r = save(QStringLiteral("32"), stockHead(QStringLiteral("32")), stockBody(QStringLiteral("32"), much),
                          true, false, false);
    EXPECT_FALSE(r.ok);
    // A shortage is not a refusal with a message: error stays empty, and the caller learns of it
    // from the zero-out flag and the one row of the zeroout check.
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(zeroOutFlag(), QLatin1String(z.okonly));
    EXPECT_EQ(checkRows("zeroout"), 1);
    // Whether a head was added is checked apart, because ok is false in every case and does not
    // tell.
    EXPECT_EQ(written(QStringLiteral("rdrecord32"), QStringLiteral("rdrecords32")).heads > before.heads, z.written);
  }
}

// A save must add its lines' kept quantities to fOutQuantity of the dispatch-note lines named by
// iDLsID, and a delete must take them off again. Note lines starting at 0 show both; a bad link
// then shows that a refusal changes nothing.
TEST_F(StockVoucherSave, ASalesOutCountsWhatItShipsOnItsDispatchNoteLines) {
  host::sql::exec(run_,
                  QStringLiteral("insert into DispatchList (DLID, cDLCode, dDate, cvouchtype) values "
                                 "(99001, N'DL-T-SHIP', @d, N'05')"),
                  {{QStringLiteral("@d"), QDate(2030, 3, 15)}});
  // A line to ship 5, a returning line of 3, a line of another note.
  for (const auto& [line, quantity] : {std::pair{99011, 5}, std::pair{99012, -3}, std::pair{99013, 4}})
    host::sql::exec(run_,
                    QStringLiteral("insert into DispatchLists (autoid, DLID, cInvCode, cWhCode, iQuantity, "
                                   "fOutQuantity) values (@l, 99001, N'SA001', N'03', @q, 0)"),
                    {{QStringLiteral("@l"), line}, {QStringLiteral("@q"), quantity}});
  // Gives the state of note 99001 as texts such as 99011=2, ordered by autoid so that whole lists
  // can be compared.
  const auto shipped = [&] {
    QStringList out;
    for (const auto& row : rows(run_, QStringLiteral("select autoid, isnull(fOutQuantity, 0) from DispatchLists where "
                                                     "DLID = 99001 order by autoid")))
      out << row[0].toString() + QLatin1Char('=') + QString::number(row[1].toDouble());
    return out;
  };
  struct Case {
    const char* what;
    std::vector<std::pair<int, double>> lines;  // dispatch-note line (0: none), quantity
    bool red;
    QStringList saved;  // each line's shipped quantity after the save
  };
  const Case cases[] = {
      {"two lines of one note", {{99011, 2}, {99013, 1}}, false, {"99011=2", "99012=0", "99013=1"}},
      {"two voucher lines on one note line", {{99011, 2}, {99011, 3}}, false, {"99011=5", "99012=0", "99013=0"}},
      {"a line of no note", {{0, 2}, {99013, 4}}, false, {"99011=0", "99012=0", "99013=4"}},
      {"a red voucher takes back what it returns", {{99012, 3}}, true, {"99011=0", "99012=-3", "99013=0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Row> lines;
    // A link of 0 is sent as a null iDLsID.
    for (const auto& [link, quantity] : c.lines)
      lines.push_back({{QStringLiteral("cinvcode"), QStringLiteral("SA001")},
                       {QStringLiteral("iquantity"), quantity},
                       {QStringLiteral("iDLsID"), link ? QVariant(link) : QVariant()}});
    const Result r = save(QStringLiteral("32"), stockHead(QStringLiteral("32")),
                          lowerCased(document(QStringLiteral("rdrecords32"), lines)), false, false, c.red);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(shipped(), c.saved);
    QString error;
    // Deleting must undo the count exactly, from 5 or from -3 back to 0. The next case relies on
    // this, as its expected figures start from 0.
    ASSERT_TRUE(host::vouchersave::deleteStockVoucher(run_, host::vouchersave::StockVoucherType::SalesOut, r.id,
                                                      QStringLiteral("en-us"), error))
        << error.toStdString();
    EXPECT_EQ(shipped(), (QStringList{"99011=0", "99012=0", "99013=0"}));
  }

  // A line naming a note line that does not exist refuses the voucher whole.
  for (const QVariant& link : {QVariant(424242), QVariant(-1)}) {
    SCOPED_TRACE(link.toString().toStdString());
    const Written before = written(QStringLiteral("rdrecord32"), QStringLiteral("rdrecords32"));
    const double stockBefore = stock(QStringLiteral("03"), QStringLiteral("SA001"));
    // The good line comes first, so a save that wrote line by line without undoing would leave it
    // behind. A link of -1 has to be refused like an unknown number, not read as no link.
    const Result r = save(
        QStringLiteral("32"), stockHead(QStringLiteral("32")),
        lowerCased(document(QStringLiteral("rdrecords32"),
                            {{{QStringLiteral("cinvcode"), QStringLiteral("SA001")}, {QStringLiteral("iquantity"), 1}},
                             {{QStringLiteral("cinvcode"), QStringLiteral("SA001")},
                              {QStringLiteral("iquantity"), 1},
                              {QStringLiteral("iDLsID"), link}}})),
        false, false, false);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, english("Wareside.Host.Voucher.Refused.NoDispatchLine").arg(2).arg(link.toString()));
    EXPECT_EQ(written(QStringLiteral("rdrecord32"), QStringLiteral("rdrecords32")), before);
    EXPECT_DOUBLE_EQ(stock(QStringLiteral("03"), QStringLiteral("SA001")), stockBefore);
    EXPECT_EQ(shipped(), (QStringList{"99011=0", "99012=0", "99013=0"}));
  }
}

}  // namespace
