/*
 * Holds the fixed facts of the four refer modes and writes the XML documents that describe a refer
 * form: its boxes and buttons, its selection rules and its number formats. modeInfo builds the
 * mode table once and hands out references to it. layoutXml takes only the transfer flag from a
 * mode and looks its captions up anew on each call, rulesXml gives the same document for every
 * mode, and listFormatXml depends on the given formats alone.
 */
#include "host/services/refer/refer_modes.h"

#include "hostapi/services.h"
#include "hostapi/text.h"
#include "platform/xml/dom.h"

#include <array>
#include <stdexcept>

namespace host::refer {

namespace {

// The mode number combines two choices: 1 and 3 are outsourcing, 2 and 3 are transfers, so mode 3
// is both. The views, keys and filters depend only on outsourcing; modes 0 and 2 therefore share
// them and differ in caption and transfer flag.
ModeInfo make(int mode) {
  ModeInfo m;
  m.mode = mode;
  m.outsourcing = mode == 1 || mode == 3;
  m.transfer = mode == 2 || mode == 3;
  static const std::array<const char16_t*, 4> captions = {u"按生产订单发料", u"按委外订单发料", u"按生产订单调拨",
                                                          u"按委外订单调拨"};
  // Indexes without a check of its own, so make may only be called with 0 to 3, as modeInfo does.
  m.caption = QString::fromUtf16(captions[static_cast<size_t>(mode)]);
  if (m.outsourcing) {
    m.headView = QStringLiteral("om_mohead_fl");
    m.headKey = QStringLiteral("modetailsid");
    m.bodyView = QStringLiteral("om_momaterialsbody_fl");
    m.bodyKey = QStringLiteral("momaterialsid");
    m.bodyHeadKey = QStringLiteral("modetailsid");
    m.colSetHead = QStringLiteral("ST_OMHead");
    m.colSetBody = QStringLiteral("ST_OMBody");
    // Both result column sets are filled whatever the mode, so a reader has to pick by issue or
    // transfer.
    m.colSetResultIssue = QStringLiteral("ST_OMResultOut");
    m.colSetResultTransfer = QStringLiteral("ST_OMResultTrans");
    // One filter serves outsourcing heads and their component lines.
    m.filterNameHead = QStringLiteral("ST[__]按单发料委外父项过滤条件");
    m.filterNameBody = m.filterNameHead;
  } else {
    m.headView = QStringLiteral("v_st_mom_orderdetail_fl");
    m.headKey = QStringLiteral("modid");
    m.bodyView = QStringLiteral("v_st_moallocate_fl");
    m.bodyKey = QStringLiteral("allocateid");
    m.bodyHeadKey = QStringLiteral("modid");
    m.colSetHead = QStringLiteral("ST_MOHead");
    m.colSetBody = QStringLiteral("ST_MOBody");
    m.colSetResultIssue = QStringLiteral("ST_MOResultOut");
    m.colSetResultTransfer = QStringLiteral("ST_MOResultTrans");
    m.filterNameHead = QStringLiteral("ST[__]按单发料父项过滤条件");
    m.filterNameBody = QStringLiteral("ST[__]按单发料过滤条件");
  }
  m.colSetLeft = QStringLiteral("flkST10");
  m.colSetRight = QStringLiteral("flkST11");
  return m;
}

// Returns the new row so that the caller can add what only its type carries: default for a
// checkbox, index for a toolbar button.
xml::Node addRow(xml::DomDocument& doc, xml::Node& parent, const QString& type, const QString& name,
                 const QString& caption) {
  xml::Node row = parent.appendChild(doc.createElement("row"));
  row.setAttribute("type", type);
  row.setAttribute("name", name);
  row.setAttribute("caption", caption);
  return row;
}

}  // namespace

const ModeInfo& modeInfo(int mode) {
  // Built on the first call and kept until the program ends, so returned references stay valid.
  // The range check follows because it guards only the index below.
  static const std::array<ModeInfo, 4> modes = {make(0), make(1), make(2), make(3)};
  if (mode < 0 || mode > 3) throw std::invalid_argument("refer mode must be 0 to 3");
  return modes[static_cast<size_t>(mode)];
}

QString layoutXml(const ModeInfo& mode, const QString& languageRegion) {
  const hostapi::TextService& texts = hostapi::textService();
  // Keys are given without their common prefix: "Box.Return" is looked up as
  // "Wareside.Host.Refer.Box.Return".
  const auto text = [&](const QString& key) {
    return texts.GetResString(QStringLiteral("Wareside.Host.Refer.") + key, languageRegion);
  };
  xml::DomDocument doc;
  xml::Node root = doc.appendChild(doc.createElement("layout"));
  struct Box {
    const char* name;
    const char* captionKey;  // below Wareside.Host.Refer.
    const char* value;
  };
  // The box positions are fixed: the form and the voucher generation read
  // boxes by number. Boxes 1 and 2 are two ways of issuing (or
  // transferring) and start opposite.
  const std::array<Box, 7> boxes = {{
      {"ylll", mode.transfer ? "Box.ByUsage.Transfer" : "Box.ByUsage.Issue", "1"},
      {"atfl", mode.transfer ? "Box.ByKits.Transfer" : "Box.ByKits.Issue", "0"},
      {"bl", "Box.Replenish", "0"},
      {"tl", "Box.Return", "0"},
      {"bck", "Box.OwnWarehouses", "0"},
      {"qlkz", "Box.CapAtStock", "0"},
      {"sh", "Box.Audit", "0"},
  }};
  // Rows are appended in array order, which is what gives each box its number; a new box in the
  // middle would shift all those after it.
  for (const Box& box : boxes) {
    xml::Node row = addRow(doc, root, QStringLiteral("checkbox"), QString::fromLatin1(box.name),
                           text(QString::fromLatin1(box.captionKey)));
    // "1" starts the box ticked and "0" clear, so only ylll is on at first.
    row.setAttribute("default", QString::fromLatin1(box.value));
  }
  // Inserted before the strip's help and exit buttons.
  addRow(doc, root, QStringLiteral("toolbar"), QStringLiteral("fdgz"), text(QStringLiteral("Toolbar.SplitRules")))
      .setAttribute("index", QStringLiteral("36"));
  // Takes the index right after the split rules button, 36, so the two stay side by side; moving
  // one means moving the other.
  addRow(doc, root, QStringLiteral("toolbar"), QStringLiteral("sd"), text(QStringLiteral("Toolbar.Make")))
      .setAttribute("index", QStringLiteral("37"));
  return doc.xml();
}

QString rulesXml(const ModeInfo&) {
  // Heads and component lines may be chosen freely: the vouchers of a run
  // are split by warehouse and grouping rule later, so no column has to
  // agree, and a return is told by the form's "tl" box, not by a sign.
  xml::DomDocument doc;
  // One rule with a head and a body element, both with an empty error text and sign false,
  // expresses that nothing is restricted.
  xml::Node root = doc.appendChild(doc.createElement("rules"));
  xml::Node rule = root.appendChild(doc.createElement("rule"));
  xml::Node head = rule.appendChild(doc.createElement("head"));
  head.setAttribute("error", QString());
  head.setAttribute("sign", QStringLiteral("false"));
  xml::Node body = rule.appendChild(doc.createElement("body"));
  body.setAttribute("error", QString());
  body.setAttribute("sign", QStringLiteral("false"));
  return doc.xml();
}

// Maps list columns to the caller's number formats. A column not named here gets no entry, so a
// new numeric column must be added to the group whose format it shares.
QString listFormatXml(const NumberFormats& formats) {
  xml::DomDocument doc;
  xml::Node root = doc.appendChild(doc.createElement("formats"));
  auto add = [&](const char* name, const QString& format) {
    xml::Node col = root.appendChild(doc.createElement("col"));
    col.setAttribute("name", QString::fromLatin1(name));
    col.setAttribute("format", format);
  };
  // The names come from several lists, heads and lines alike, so one document can serve them all;
  // a name that a list lacks is simply an extra entry.
  for (const char* name : {"iquantity", "qty", "iqty", "qty_xy", "qty_cksl", "qty_sub", "iissqty", "isendqty"})
    add(name, formats.quantity);
  // Piece counts have their own format, so inum can show other decimals than iquantity in the same
  // row.
  for (const char* name : {"inum", "qty_xyjs", "qty_ckjs", "js_sub"}) add(name, formats.pieces);
  for (const char* name : {"iinvexchrate"}) add(name, formats.rate);
  return doc.xml();
}

}  // namespace host::refer
