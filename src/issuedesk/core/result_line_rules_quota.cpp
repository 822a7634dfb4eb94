// Result-list rules of the quota command: which result-line column goes into
// which body column of the quota's voucher, and back.

#include "issuedesk/core/result_line_rules.h"

#include "common/listdoc/listdoc.h"
#include "platform/values/values.h"

#include <cmath>

namespace issuedesk::resultlines {
namespace {

// An absent attribute becomes a null QVariant, which is written as Null, whereas text() below
// turns it into "". The choice between same() and sameText() therefore decides what a missing
// column leaves in the target row.
QVariant attribute(const xml::Node& row, const QString& name) {
  const std::optional<QString> v = listdoc::ListDoc::value(row, name);
  return v ? QVariant(*v) : QVariant();
}

QString text(const xml::Node& row, const QString& name) {
  return listdoc::ListDoc::value(row, name).value_or(QString());
}

// Same-named attributes.
void same(ColumnValues& out, const xml::Node& row, std::initializer_list<const char*> names) {
  for (const char* name : names) out.emplace_back(QLatin1String(name), attribute(row, QLatin1String(name)));
}

void sameText(ColumnValues& out, const xml::Node& row, std::initializer_list<const char*> names) {
  for (const char* name : names) out.emplace_back(QLatin1String(name), text(row, QLatin1String(name)));
}

// The target name comes first and the source name second; swapping them still compiles but reads
// the wrong attribute.
void renamed(ColumnValues& out, const xml::Node& row, const char* to, const char* from) {
  out.emplace_back(QLatin1String(to), attribute(row, QLatin1String(from)));
}

// The two tests overlap: mode 0 passes neither, 1 only this one, 2 only transfer(), and 3 both.
// The two mappings below use them for the same column groups, so a change here shifts both
// directions together.
bool outsourcing(int mode) { return mode == 1 || mode == 3; }
bool transfer(int mode) { return mode == 2 || mode == 3; }

}  // namespace

// Builds the row column by column in writing order. A column renamed or made conditional here has
// its counterpart in quotaResultLine, and the two must change together or the value is lost on the
// way back.
ColumnValues quotaBodyRow(const xml::Node& line, int mode, bool perDemand) {
  ColumnValues out;
  for (int i = 1; i <= 10; ++i) {
    const QString name = QStringLiteral("cfree%1").arg(i);
    out.emplace_back(name, text(line, name));
  }
  sameText(out, line, {"cbatch"});
  same(out, line, {"iinvexchrate", "inum", "iquantity", "dvdate", "dmadedate", "cinvcode", "cinvname"});
  out.emplace_back(QStringLiteral("editprop"), QStringLiteral("A"));
  same(out, line, {"cwhcode", "cwhname", "invcode", "invname", "cmocode", "imoseq"});
  sameText(out, line, {"cwhpersoncode", "cwhpersonname", "cmassunit"});
  same(out, line, {"imassdate", "cinvouchcode"});
  renamed(out, line, "cvmivencode", "cbvencode");
  renamed(out, line, "cvmivenname", "cvenname");
  same(out, line, {"cinva_unit", "citemcname"});
  // Stock held per demand is not pegged to the order line.
  if (!perDemand && mode == 0) {
    out.emplace_back(QStringLiteral("ipesotype"), 7);
    // In the transfer modes, or with `perDemand`, neither ipesotype nor ipesodid is put in the
    // list at all, which differs from writing them as Null.
    renamed(out, line, "ipesodid", "allocateid");
  } else if (!perDemand && mode == 1) {
    out.emplace_back(QStringLiteral("ipesotype"), 8);
    renamed(out, line, "ipesodid", "momaterialsid");
  }
  same(out, line, {"isotype", "isodid", "isoseq"});
  renamed(out, line, "csocode", "isocode");
  if (!transfer(mode)) same(out, line, {"iopseq"});
  if (outsourcing(mode)) {
    // In modes 1 and 3 the ids sit in the line under other names than in the body row. In mode 1
    // momaterialsid can thus go out twice, as ipesodid above and as allocateid here.
    renamed(out, line, "iomodid", "modetailsid");
    renamed(out, line, "allocateid", "momaterialsid");
  } else {
    same(out, line, {"iomodid", "allocateid"});
  }
  same(out, line, {"crdcode", "crdname", "cdepcode", "cdepname"});
  if (transfer(mode)) same(out, line, {"crdcode1", "crdname1", "cwhcode1", "cwhname1"});
  if (outsourcing(mode)) same(out, line, {"cvenabbname"});
  return out;
}

// Turns the renamings of quotaBodyRow around, for example cvmivencode back to cbvencode. The
// ipesotype and ipesodid columns are not carried back, and an absent cfree, batch or storekeeper
// column gives Null here, not "".
ColumnValues quotaResultLine(const xml::Node& row, int mode) {
  ColumnValues out;
  for (int i = 1; i <= 10; ++i) {
    const QString name = QStringLiteral("cfree%1").arg(i);
    out.emplace_back(name, attribute(row, name));
  }
  same(out, row, {"cbatch", "iinvexchrate", "iquantity"});
  const QVariant rate = attribute(row, QStringLiteral("iinvexchrate"));
  const double r = rate.isNull() ? 0 : values::val(rate.toString());
  // The row's own inum is not copied; it is worked out again from the quantity and the rate, so 10
  // at a rate of 4 gives 2.5. With a missing or near-zero rate the column is left out, which also
  // avoids a division by zero. The absolute value lets a negative rate through.
  if (std::fabs(r) > 0.00001)
    out.emplace_back(QStringLiteral("inum"), values::val(text(row, QStringLiteral("iquantity"))) / r);
  same(out, row, {"dvdate", "dmadedate", "cinvcode", "cinvname"});
  out.emplace_back(QStringLiteral("editprop"), QStringLiteral("A"));
  same(out, row,
       {"cwhcode", "cwhname", "invcode", "invname", "cmocode", "imoseq", "cwhpersoncode", "cwhpersonname", "cmassunit",
        "imassdate", "cinvouchcode"});
  renamed(out, row, "cbvencode", "cvmivencode");
  renamed(out, row, "cvenname", "cvmivenname");
  same(out, row, {"cinva_unit", "citemcname"});
  if (!transfer(mode)) same(out, row, {"iopseq"});
  if (outsourcing(mode)) {
    // Undoes the renaming of the outsourcing modes; the other modes kept the names and copy them
    // straight.
    renamed(out, row, "modetailsid", "iomodid");
    renamed(out, row, "momaterialsid", "allocateid");
  } else {
    same(out, row, {"iomodid", "allocateid"});
  }
  same(out, row, {"crdcode", "crdname", "isotype", "isodid", "isoseq"});
  renamed(out, row, "isocode", "csocode");
  same(out, row, {"cdepcode", "cdepname"});
  if (transfer(mode)) same(out, row, {"crdcode1", "crdname1", "cwhcode1", "cwhname1"});
  if (outsourcing(mode)) same(out, row, {"cvenabbname"});
  return out;
}

}  // namespace issuedesk::resultlines
