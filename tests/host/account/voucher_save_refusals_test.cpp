// A save the voucher component refuses writes nothing: the refusals of
// material-out and transfer vouchers, as one table run on both kinds. Every
// test works inside one transaction of its own connection and rolls it back,
// so the shared account stays as it was.

#include "voucher_save_support.h"

namespace {

using vouchertest::kMaterialOut;
using vouchertest::kTransfer;
using vouchertest::Row;
using vouchertest::VoucherKind;
using vouchertest::Written;

// The type a refused save is made as.
enum class SavedAs { Own, OtherKind, Unknown };

// A value set on a document's first row as it stands, past the template's
// types: a role or column and its text; without a text the line is taken
// out.
struct Raw {
  bool onHead = false;
  const char* column = nullptr;
  const char* value = nullptr;
};

struct Refusal {
  const char* what;
  const char* says;  // part of the refusal's text
  Row head;          // by role or column
  Row line;
  Raw raw{};
  SavedAs as = SavedAs::Own;
  const VoucherKind* only = nullptr;  // a refusal of one kind; else of both
};

class VoucherSaveRefusals : public vouchertest::VoucherSaveFixture {};

TEST_F(VoucherSaveRefusals, RefusesWithATextAndWritesNothing) {
  const QString kots = QStringLiteral("00000000deadbeef");
  const QString date = QStringLiteral("date");
  const QString warehouse = QStringLiteral("warehouse");
  const QString item = QStringLiteral("cinvcode");
  const Refusal cases[] = {
      {"no date", "has no date", {{date, QVariant()}}, {}},
      {"date that is no date", "is not a date", {}, {}, {true, "date", "2030-13-45"}},
      {"no warehouse", "has no warehouse", {{warehouse, QVariant()}}, {}, {}, SavedAs::Own, &kMaterialOut},
      {"no issuing warehouse", "no issuing warehouse", {{warehouse, QString()}}, {}, {}, SavedAs::Own, &kTransfer},
      {"no receiving warehouse",
       "no receiving warehouse",
       {{QStringLiteral("ciwhcode"), QString()}},
       {},
       {},
       SavedAs::Own,
       &kTransfer},
      {"unknown warehouse",
       "warehouse \"X'1\" does not exist",
       {{QStringLiteral("ciwhcode"), QStringLiteral("X'1")}},
       {},
       {},
       SavedAs::Own,
       &kTransfer},
      {"unknown item", "item \"NO-SUCH\" does not exist", {}, {{item, QStringLiteral("NO-SUCH")}}},
      {"item with a quote", "does not exist", {}, {{item, QStringLiteral("SA001' or '1'='1")}}},
      {"no item", "has no item", {}, {{item, QString()}}},
      {"quantity not a number", "is not a number", {}, {{QStringLiteral("quantity"), QVariant()}}},
      {"component line gone", "component line 999999 does not exist", {}, {{QStringLiteral("component"), 999999}}},
      {"component line changed", "changed by someone else", {}, {{QStringLiteral("corkots"), kots}}},
      {"component line not a whole number", "not a whole number", {}, {}, {false, "component", "1 or 1=1"}},
      {"value a column cannot hold", "does not fit the column", {}, {}, {false, "imoseq", "first"}},
      {"no lines", "has no lines", {}, {}, {false, "", nullptr}},
      // The other kind's save finds no date of its own in the documents.
      {"documents of the other kind", "has no date", {}, {}, {}, SavedAs::OtherKind},
      {"unknown type", "no voucher type", {}, {}, {}, SavedAs::Unknown},
  };
  for (const VoucherKind* kind : {&kMaterialOut, &kTransfer}) {
    for (const Refusal& c : cases) {
      if (c.only && c.only != kind) continue;
      SCOPED_TRACE(std::string(kind->what) + ": " + c.what);
      const Written kept = written(kind->heads, kind->lines);
      const double from = stock(QStringLiteral("03"), QStringLiteral("SA001"));
      const double into = kind->receiving.isEmpty() ? 0 : stock(kind->receiving, QStringLiteral("SA001"));
      const double moved = componentMoved(*kind);
      xml::DomDocument h = head(*kind, c.head);
      xml::DomDocument b = body(*kind, {productionLine(*kind, 5, c.line)});
      if (c.raw.column) {
        const QString column = kind->column(QLatin1String(c.raw.column));
        vouchertest::setRaw(c.raw.onHead ? h : b, column.toUtf8().constData(), c.raw.value);
      }
      const QString type = c.as == SavedAs::Own         ? kind->type
                           : c.as == SavedAs::OtherKind ? kind->otherType
                                                        : QStringLiteral("13");
      const Result r = save(type, h, b, true, true, false);
      EXPECT_FALSE(r.ok);
      EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.says))) << r.error.toStdString();
      EXPECT_TRUE(r.id.isEmpty());
      EXPECT_EQ(written(kind->heads, kind->lines), kept);
      EXPECT_DOUBLE_EQ(stock(QStringLiteral("03"), QStringLiteral("SA001")), from);
      if (!kind->receiving.isEmpty()) {
        EXPECT_DOUBLE_EQ(stock(kind->receiving, QStringLiteral("SA001")), into);
      }
      EXPECT_DOUBLE_EQ(componentMoved(*kind), moved);
      EXPECT_EQ(checkRows("zeroout"), 0);
    }
  }
}

}  // namespace
