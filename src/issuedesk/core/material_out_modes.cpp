/*
 * Holds the two constant tables that steer the material-out builder and hands out the one a form
 * mode asks for. The builder reads its column names, value sources and constants from the chosen
 * table, so a difference between the two kinds of issue is changed here. Callers get a reference
 * to a namespace constant that they do not own. The tables hold vectors and are built at program
 * start, so initialisers of other files' statics must not ask for them.
 */
#include "issuedesk/core/material_out_modes.h"

#include <stdexcept>

namespace issuedesk::materialout {

namespace {

// The rejectCodeOf, pegId, pegCode and pegSeq names are voucher line columns that orderLinks and
// orderCopies fill earlier, so a target renamed there must be renamed here too. rejectCodeOf must
// also match a BodyAttr entry of orderLinks; otherwise the codes are not read as one set and each
// line asks for its own.
const MaterialOutMode kProduction{
    .iMode = 0,
    .bodyKey = "allocateid",
    .headKey = "iomodid",
    .busType = u"领料",
    .source = u"生产订单",
    .headQuantity = "impqty",
    .headDefinePrefix = "define",
    .headVendor = false,
    .invCode = {From::BodyAttr, "invcode"},
    .invAddCode = {From::BodyAttr, "invaddcode"},
    .invName = {From::BodyAttr, "invname"},
    .invStd = {From::BodyAttr, "invstd"},
    .unitName = {From::BodyAttr, "unitname"},
    .assUnit = {From::BodyAttr, "cassunit"},
    .assUnitName = {From::BodyAttr, "cinva_unit"},
    .assUnitDefault = true,
    .plannedQuantity = "qty",
    .nullPiecesAtRateZero = true,
    .orderCopies = {{"iopseq", {From::BodyAttr, "opseq"}},
                    {"copdesc", {From::BodyAttr, "opdecs"}},
                    {"cmocode", {From::HeadAttr, "mocode"}},
                    {"imoseq", {From::HeadAttr, "moseq"}}},
    .orderCodeField = "cmocode",
    .product = {From::ResultPlain, "invcode"},
    .productNameAttr = "invname",
    .headAddCodeField = "cproinvaddcode",
    .headAddCodeAttr = "invaddcode",
    .lineDefinePrefix = "define",
    .itemDefinePrefix = "invdefine",
    .workCentre = {{"cmworkcentercode", {From::BodyAttr, "wccode"}},
                   {"cmworkcenter", {From::BodyAttr, "wcname"}},
                   {"cmolotcode", {From::HeadAttr, "molotcode"}}},
    .batchCodeField = "cmolotcode",
    .orderLinks = {{"impoids", {From::BodyAttr, "allocateid"}}},
    .sourceProductionOrder = false,
    .orderLinkOfDemand = true,
    .rejectCodeOf = "impoids",
    .pegType = 7,
    .pegId = "impoids",
    .pegCode = "cmocode",
    .pegSeq = "imoseq",
    .plannedBatchAttr = "lplancode",
    .kotsByMaterialId = false,
};

// The null fields switch steps off: no batch codes are gathered, no reject code is read, so a line
// with a positive quantity is pegged with type 8, and its ipesoseq stays null.
const MaterialOutMode kOutsourcing{
    .iMode = 1,
    .bodyKey = "momaterialsid",
    .headKey = "modetailsid",
    .busType = u"委外发料",
    .source = u"委外订单",
    .headQuantity = "iquantity",
    .headDefinePrefix = "cdefine",
    .headVendor = true,
    .invCode = {From::ResultNz, "cinvcode"},
    .invAddCode = {From::BodyAttr, "cinvaddcode"},
    .invName = {From::ResultNz, "cinvname"},
    .invStd = {From::BodyAttr, "cinvstd"},
    .unitName = {From::ResultNz, "citemcname"},
    .assUnit = {From::BodyAttr, "cassunit"},
    .assUnitName = {From::ResultNz, "cinva_unit"},
    .assUnitDefault = false,
    .plannedQuantity = "iquantity",
    .nullPiecesAtRateZero = false,
    .orderCopies = {{"comcode", {From::HeadAttr, "ccode"}}},
    .orderCodeField = "comcode",
    .product = {From::HeadAttr, "cinvcode"},
    .productNameAttr = "cinvname",
    .headAddCodeField = "cinvaddcode",
    .headAddCodeAttr = "cinvaddcode",
    .lineDefinePrefix = "cdefine",
    .itemDefinePrefix = "cinvdefine",
    .workCentre = {},
    .batchCodeField = nullptr,
    .orderLinks = {{"iomomid", {From::BodyAttr, "momaterialsid"}}, {"iOMoDID", {From::ResultPlain, "modetailsid"}}},
    .sourceProductionOrder = true,
    .orderLinkOfDemand = false,
    .rejectCodeOf = nullptr,
    .pegType = 8,
    .pegId = "iomomid",
    .pegCode = "comcode",
    .pegSeq = nullptr,
    .plannedBatchAttr = "cplanlotnumber",
    .kotsByMaterialId = true,
};

}  // namespace

// A number other than 0 or 1 throws instead of falling back to a table, so modes 2 and 3 cannot be
// built with issue columns.
const MaterialOutMode& materialOutMode(int iMode) {
  if (iMode == 0) return kProduction;
  if (iMode == 1) return kOutsourcing;
  throw std::invalid_argument("The material-out builder serves modes 0 and 1 only.");
}

}  // namespace issuedesk::materialout
