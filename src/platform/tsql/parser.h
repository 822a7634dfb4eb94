#pragma once
// T-SQL batch parser: text in, syntax tree out. Anything outside the
// supported language is an error naming the construct and its position.

#include "platform/tsql/ast.h"

#include <memory>

namespace tsql {

// Parses a whole batch. Throws db::Error (message naming the construct and
// its line and column, statement = the text) on a syntax error or a
// construct the translator does not support.
std::shared_ptr<const Batch> parseBatch(const QString& text);

// The same, parsed once per process while the text stays in the cache that
// the runners of every engine share.
std::shared_ptr<const Batch> cachedBatch(const QString& text);

}  // namespace tsql
