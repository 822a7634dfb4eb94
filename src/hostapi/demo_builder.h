#pragma once
// A builder of the demo account's data: a name, the names of the builders it
// comes after, and its work. A component adds its own with
// registerDemoBuilder, and the default column sets of its lists with
// registerDemoColumnSets and their captions with registerDemoCaptions, from
// its registerDemo() (the program's registration calls it); the host keeps
// its table and the order they run in (src/host/demo/demo_builders.h).
//
// Where a registered builder runs: right after the last of the builders it
// names, behind the builders registered before it at that place; one that
// names none runs after all the others. A builder writes rows that later
// ones may read, and the ids an account hands out follow the order, so a
// builder names what it needs and, where its ids must keep their place,
// the builder it has always come after. The host's first builder,
// "generator", writes the master data, orders and stock; the builders
// placed after it and before the host's "columnSets" run with it in one
// transaction, and the others after it is committed.

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

#include "platform/db/fwd.h"

namespace hostapi {

// What a builder works on.
struct DemoBuildContext {
  db::Connection& account;
  QString accountId;  // empty in the generator's transaction (see below)
  QDate today;        // the demo's day
  // Told how far the demo is (0 to 100) and the message key of its step.
  std::function<void(int percent, const QString& step)> report;
  // Multiplies the orders, their lines and the stock (1 to 1000).
  int scale = 1;
  // Sales-order lines beyond the demo's cases, for reserving at scale.
  int extraSalesOrderLines = 0;
};

struct DemoBuilder {
  QString name;
  QStringList after;  // the builders it comes after
  std::function<void(const DemoBuildContext&)> build;
};

// Adds a component's builder to those every demo account runs. Throws
// std::logic_error when a builder of that name is registered already.
void registerDemoBuilder(DemoBuilder builder);

// The registered builders, in the order they were registered.
std::vector<DemoBuilder> registeredDemoBuilders();

// A column of a list's default column set that the demo account writes: its
// field and caption, width, whether it shows, is summed in the sum row and is
// edited in the grid, what the query selects for it (empty: the field
// itself) and its place in the list's order (from 1; 0: not ordered by it).
// From literals, the field and expression are Latin-1 and the caption UTF-8.
struct DemoColumn {
  DemoColumn(const char* field, const char* caption, int width, bool visible = true, bool summed = false,
             const char* expression = nullptr)
      : field(QString::fromLatin1(field)),
        caption(QString::fromUtf8(caption)),
        width(width),
        visible(visible),
        summed(summed),
        expression(expression ? QString::fromLatin1(expression) : QString()) {}
  DemoColumn(QString field, QString caption, int width, bool visible = true, bool summed = false,
             QString expression = QString())
      : field(std::move(field)),
        caption(std::move(caption)),
        width(width),
        visible(visible),
        summed(summed),
        expression(std::move(expression)) {}
  QString field;
  QString caption;
  int width;
  bool visible;
  bool summed;
  QString expression;
  bool editable = false;
  int orderPos = 0;
};

// A list's default column set (empty user id: seen by every user).
struct DemoColumnSet {
  QString key;
  QString name;  // the list's title
  std::vector<DemoColumn> columns;
};

// Adds a component's default column sets to those every demo account
// writes: in the order registered, before the lists' captions are made, each set whose key
// has none in the account yet.
void registerDemoColumnSets(std::vector<DemoColumnSet> sets);

// The registered column sets, in the order they were registered.
std::vector<DemoColumnSet> registeredDemoColumnSets();

// A caption of the lists in the account's other languages: the simplified
// Chinese caption a column set or a voucher header template carries, and its
// traditional Chinese and English (from UTF-8 literals). A caption that ends
// in a number ("表头自定义项3") is found by the words before it.
struct DemoCaption {
  DemoCaption(const char* simplified, const char* traditional, const char* english)
      : simplified(QString::fromUtf8(simplified)),
        traditional(QString::fromUtf8(traditional)),
        english(QString::fromUtf8(english)) {}
  QString simplified;
  QString traditional;
  QString english;
};

// Adds a component's captions to those the demo account writes into its
// caption dictionary for the columns of its lists and the fields of its header
// templates, after the column sets. A caption registered already with the
// same texts is kept once; one with other texts is refused
// (std::logic_error): a caption reads alike in every list.
void registerDemoCaptions(std::vector<DemoCaption> captions);

// The registered captions, each once, in the order they were registered.
std::vector<DemoCaption> registeredDemoCaptions();

namespace demo {

// The failure of a builder whose data the account lacks: throws
// std::runtime_error "The demo account lacks <what>."
[[noreturn]] void lacking(const QString& what);

// A text of the demo's tables, written in the sources as UTF-8 (null stays
// null: a column left empty).
inline QString u(const char* text) { return QString::fromUtf8(text); }

}  // namespace demo

}  // namespace hostapi
