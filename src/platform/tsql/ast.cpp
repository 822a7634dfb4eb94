#include "platform/tsql/ast.h"

#include <utility>

namespace tsql {

namespace {

// The children that dying nodes hand over on this thread while the outermost
// releaseIteratively() call releases them one at a time. A plain pointer, so
// that it outlives every tree still alive when the thread ends.
thread_local std::vector<std::shared_ptr<const void>>* t_pending = nullptr;

template <typename T>
void releaseAll(std::vector<std::shared_ptr<const T>>& children) {
  for (std::shared_ptr<const T>& c : children) releaseIteratively(std::move(c));
  children.clear();
}

}  // namespace

void releaseIteratively(std::shared_ptr<const void> child) {
  if (!child) return;
  if (t_pending) {
    t_pending->push_back(std::move(child));
    return;
  }
  std::vector<std::shared_ptr<const void>> pending;
  pending.push_back(std::move(child));
  t_pending = &pending;
  while (!pending.empty()) {
    std::shared_ptr<const void> next = std::move(pending.back());
    pending.pop_back();
    next.reset();  // a node dying here hands its own children to `pending`
  }
  t_pending = nullptr;
}

Expr::~Expr() {
  releaseAll(args);
  releaseIteratively(std::move(query));
  releaseIteratively(std::move(operand));
  releaseIteratively(std::move(elseExpr));
  releaseAll(partitionBy);
  releaseAll(windowOrder);
}

TableSource::~TableSource() {
  releaseIteratively(std::move(derived));
  releaseIteratively(std::move(left));
  releaseIteratively(std::move(right));
  releaseIteratively(std::move(on));
}

Query::~Query() {
  for (SelectCore& c : cores) {
    releaseIteratively(std::move(c.top));
    for (SelectItem& item : c.items) releaseIteratively(std::move(item.expr));
    releaseAll(c.from);
    releaseIteratively(std::move(c.where));
    releaseAll(c.groupBy);
    releaseIteratively(std::move(c.having));
    releaseIteratively(std::move(c.parenthesized));
  }
  for (OrderItem& o : orderBy) releaseIteratively(std::move(o.expr));
}

Stmt::~Stmt() {
  releaseIteratively(std::move(query));
  for (std::vector<ExprPtr>& row : rows) releaseAll(row);
  for (Assignment& a : sets) releaseIteratively(std::move(a.value));
  releaseAll(from);
  releaseIteratively(std::move(where));
  for (ColumnDef& c : columnDefs) releaseIteratively(std::move(c.defaultValue));
  for (VarDecl& d : decls) releaseIteratively(std::move(d.init));
  releaseIteratively(std::move(value));
  releaseIteratively(std::move(condition));
  releaseIteratively(std::move(thenStmt));
  releaseIteratively(std::move(elseStmt));
  releaseAll(body);
  for (ExecArg& a : args) releaseIteratively(std::move(a.value));
}

}  // namespace tsql
