#pragma once
// The splitter on the demo account: the refer form of a mode is opened (for
// its refer object and column sets), a result line of the test's cells is
// handed to a real splitter, and the clerk types into its list, presses its
// buttons and keys. The refer form's side is a caller whose mode and return
// box the test sets and which records what comes back. Rows of the account
// the tests add carry codes beginning "SPT" and are removed afterwards.

#include "frm_refer_lists_support.h"
#include "issuedesk/core/frm_refer_rules.h"
#include "refer_lists_support.h"

#include "host/ui/controls/vouch_list_widget.h"
#include "issuedesk/forms/frm_refer.h"
#include "issuedesk/forms/frm_split_form.h"
#include "platform/db/connection.h"
#include "platform/values/values.h"

#include <QAbstractItemModel>
#include <QTableView>

#include <map>
#include <memory>
#include <vector>

namespace issuedesktest {

class SplitCallerStub final : public issuedesk::SplitCaller {
 public:
  issuedesk::Session* session_ = nullptr;  // the refer form's
  int mode_ = 0;
  bool tl_ = false;
  std::vector<xml::DomDocument> handedBack;
  int mode() const override { return mode_; }
  bool returnBox() const override { return tl_; }
  void SetResultDataHcf(const xml::DomDocument& list) override { handedBack.push_back(list.cloneDocument()); }
  bool BProxyWh(const QString& code) override { return issuedesk::lookups::BProxyWh(*session_, code); }
  bool BConfigFree(const QString& item, int n) override { return issuedesk::lookups::BConfigFree(*session_, item, n); }
};

using SplitCells = std::vector<std::pair<const char*, const char*>>;

class SplitFixture : public ReferFormListsTest {
 protected:
  void TearDown() override {
    split_.reset();
    for (const QString& sql : cleanUp_) account_.Execute(sql);
    ReferFormListsTest::TearDown();
  }

  // The refer form of `mode`, and a splitter on a line of `cells` (every
  // other column of the result list empty).
  issuedesk::SplitForm& openSplit(int mode, const SplitCells& cells, bool tl = false) {
    split_.reset();
    if (!form_ || form_->state().iMode != mode) open(mode);
    caller_.session_ = &session();
    caller_.mode_ = mode;
    caller_.tl_ = tl;
    split_ = std::make_unique<issuedesk::SplitForm>(session());
    split_->setCaller(&caller_);
    split_->setDomListFormat(refer().ReferListFormat());
    xml::DomDocument doc = lineDocument(cells);
    split_->init(doc);
    split_->list().setRow(1);
    return *split_;
  }
  // A one-row list document of the result list's columns of the open mode.
  xml::DomDocument lineDocument(const SplitCells& cells) {
    QStringList columns;
    hostapi::VouchList& result = grid().ResultList();
    for (int c = 1; c < result.cols(); ++c)
      if (!result.GetColName(c).isEmpty()) columns << result.GetColName(c);
    listdoc::ListDoc doc = listOf(columns, {});
    std::vector<xml::Attribute> row;
    for (const auto& [name, value] : cells) row.push_back({QString::fromLatin1(name), QString::fromUtf8(value)});
    doc.addRow(row);
    return doc.document();
  }

  hostapi::VouchList& list() { return split_->list(); }
  QString cell(int row, const char* name) {
    const int col = list().GetColIndex(QLatin1String(name));
    return col < 0 ? QStringLiteral("<none>") : list().TextMatrix(row, col);
  }
  void setCell(int row, const char* name, const QString& text) {
    const int col = list().GetColIndex(QLatin1String(name));
    ASSERT_GE(col, 0) << name;
    list().setTextMatrix(row, col, text);
  }
  // The clerk types into a cell of the list: the grid commits it and raises
  // its cell event.
  void type(int row, const char* name, const QString& text) {
    const int col = list().GridColIndex(QLatin1String(name));
    ASSERT_GE(col, 0) << name;
    list().setRow(row);
    list().setCol(col);
    auto* grid = dynamic_cast<host::VouchListWidget*>(&list());
    ASSERT_NE(grid, nullptr);
    grid->model().commitEdit(row - 1, col, text);
  }
  void press(const char* button) { split_->OnCommand(0, QString::fromLatin1(button), QString()); }
  QStringList columnTexts(const char* name) { return ReferFormListsTest::column(list(), QLatin1String(name)); }
  double remaining() const { return values::val(split_->remainingQuantity().toString()); }
  QString lastMessage() const { return messages().value(messages().size() - 1); }

  // Runs a statement on the account now and its undoing when the test ends.
  void change(const QString& sql, const QString& undo) {
    account_.Execute(sql);
    cleanUp_.insert(cleanUp_.begin(), undo);
  }

  SplitCallerStub caller_;
  std::unique_ptr<issuedesk::SplitForm> split_;
  std::vector<QString> cleanUp_;
};

}  // namespace issuedesktest
