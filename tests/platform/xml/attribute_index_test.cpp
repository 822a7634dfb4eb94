/*
 * Checks the two quick ways to find elements: by tag name, and by the value of one attribute
 * through an index. Tag lookups are held against the equivalent XPath. The index is built from a
 * tree walk or a node list and then kept in step by hand: a caller erases a node before changing
 * its key and inserts it again afterwards. Separate tests cover duplicates and key lengths, and a
 * long random run compares the index with a std::map and with an index built afresh.
 */
#include "platform/xml/dom.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <map>
#include <random>
#include <vector>

namespace {

// Wraps the body in a list document so that the tests can spell out just their rows. A body that
// doesn't parse is recorded as a failure, but the document is returned all the same.
xml::DomDocument rows(const QString& body) {
  xml::DomDocument doc;
  EXPECT_TRUE(doc.loadXML(QStringLiteral("<xml xmlns:z='#RowsetSchema'><rs:data>") + body +
                          QStringLiteral("</rs:data></xml>")));
  return doc;
}

TEST(ElementsByTagName, MatchesTheDescendantXPath) {
  xml::DomDocument doc =
      rows(QStringLiteral("<z:row k='1'/><rs:insert><z:row k='2'/></rs:insert>"
                          "<zeroout><z:row k='3'/><x/></zeroout>"));
  // "*" matches any element, "none" matches nothing here, and the empty name must give an empty
  // list instead of an error.
  const QStringList names = {"z:row", "rs:insert", "x", "*", "none", ""};
  for (const QString& name : names) {
    const xml::NodeList walked = doc.getElementsByTagName(name);
    // An empty name can't be turned into a valid XPath, so the expected result is an empty list
    // without a query.
    const xml::NodeList selected = name.isEmpty() ? xml::NodeList() : doc.selectNodes(QStringLiteral("//") + name);
    ASSERT_EQ(walked.length(), selected.length()) << name.toStdString();
    // Comparing by position checks document order as well as membership.
    for (int i = 0; i < walked.length(); ++i) EXPECT_EQ(walked.item(i), selected.item(i)) << name.toStdString();
  }
  const xml::Node zeroout = doc.selectSingleNode(QStringLiteral("//zeroout"));
  // A search from an inner node stays within its subtree: one of the three rows lies under
  // zeroout.
  EXPECT_EQ(zeroout.getElementsByTagName("z:row").length(), 1);
  // Rows taken out of the document are not found.
  xml::Node first = doc.selectSingleNode(QStringLiteral("//z:row"));
  first.parentNode().removeChild(first);
  EXPECT_EQ(doc.getElementsByTagName("z:row").length(), 2);
  // The removed row has no children, and a node is not counted among its own descendants.
  EXPECT_EQ(first.getElementsByTagName("*").length(), 0);
}

TEST(AttributeIndex, FindsTheFirstNodeOfAValue) {
  const QString longKey = QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
  // Six rows cover the kinds of key: "1" twice, no key at all, an empty key, a long one and one
  // beyond ASCII.
  xml::DomDocument doc = rows(QStringLiteral("<z:row k='1' n='a'/><z:row n='no key'/><z:row k='' n='empty'/>"
                                             "<z:row k='1' n='b'/><z:row k='%1' n='long'/><z:row k='材料' n='wide'/>")
                                  .arg(longKey));
  const xml::AttributeIndex byWalk(doc.documentNode(), "z:row", "k");
  const xml::AttributeIndex byList(doc.getElementsByTagName("z:row"), "k");
  for (const xml::AttributeIndex* index : {&byWalk, &byList}) {
    // Four distinct values are counted: the second "1" adds nothing but the duplicate mark, and
    // the row without the attribute isn't indexed.
    EXPECT_EQ(index->size(), 4u);
    EXPECT_TRUE(index->hasDuplicates());
    // Of the two rows with key 1 the earlier one, n='a', is the one found.
    EXPECT_EQ(index->find(QStringLiteral("1")).getAttribute("n"), QStringLiteral("a"));
    // An empty value is a real key, distinct from a missing attribute.
    EXPECT_EQ(index->find(QString("")).getAttribute("n"), QStringLiteral("empty"));
    EXPECT_EQ(index->find(longKey).getAttribute("n"), QStringLiteral("long"));
    EXPECT_EQ(index->find(QString::fromUtf8("材料")).getAttribute("n"), QStringLiteral("wide"));
    EXPECT_TRUE(index->find(QStringLiteral("2")).isNull());
    EXPECT_TRUE(index->find(longKey.toLower()).isNull());  // case-sensitive
    EXPECT_TRUE(index->find(longKey.left(longKey.size() - 1)).isNull());
  }
  // An index built over nothing can be asked and answers with a null node.
  EXPECT_TRUE(xml::AttributeIndex().find(QStringLiteral("1")).isNull());
}

// Values of every length around what a slot holds in itself, sharing their
// leading bytes, are told apart, found, and gone once erased.
TEST(AttributeIndex, ValuesOfEveryLengthAreToldApart) {
  QString text;
  std::vector<QString> keys;
  // Lengths 0 to 12, each plain and with an added é, give 26 keys. The é takes two bytes in UTF-8,
  // so byte lengths and character counts differ.
  for (int length = 0; length <= 12; ++length) {
    keys.push_back(QStringLiteral("123456789012").left(length));
    keys.push_back(QStringLiteral("123456789012").left(length) + QStringLiteral("\u00e9"));
  }
  // The n attribute records each key's position, so a lookup that lands on a neighbour with the
  // same leading bytes is noticed.
  for (std::size_t i = 0; i < keys.size(); ++i) text += QStringLiteral("<z:row k='%1' n='%2'/>").arg(keys[i]).arg(i);
  xml::DomDocument doc = rows(text);
  xml::AttributeIndex index(doc.documentNode(), "z:row", "k");
  EXPECT_EQ(index.size(), keys.size());
  EXPECT_FALSE(index.hasDuplicates());
  for (std::size_t i = 0; i < keys.size(); ++i)
    EXPECT_EQ(index.find(keys[i]).getAttribute("n"), QString::number(i)) << keys[i].toStdString();
  // None of these three is in the index, though each begins like keys that are.
  EXPECT_TRUE(index.find(QStringLiteral("1234567890123")).isNull());
  EXPECT_TRUE(index.find(QStringLiteral("123456x")).isNull());
  EXPECT_TRUE(index.find(QStringLiteral("1234567x")).isNull());
  // Even positions hold the plain digit keys. Erasing those 13 must leave the 13 keys with an é
  // reachable, which the next loop checks.
  for (std::size_t i = 0; i < keys.size(); i += 2) EXPECT_TRUE(index.erase(index.find(keys[i])));
  for (std::size_t i = 0; i < keys.size(); ++i)
    EXPECT_EQ(index.find(keys[i]).isNull(), i % 2 == 0) << keys[i].toStdString();
  EXPECT_EQ(index.size(), keys.size() / 2);
}

TEST(AttributeIndex, InsertAndEraseAroundChanges) {
  xml::DomDocument doc = rows(QStringLiteral("<z:row k='1'/><z:row k='2'/>"));
  xml::AttributeIndex index(doc.documentNode(), "z:row", "k");
  EXPECT_FALSE(index.hasDuplicates());
  xml::Node two = index.find(QStringLiteral("2"));
  ASSERT_FALSE(two.isNull());

  // Re-key: erase before the change, insert after it.
  EXPECT_TRUE(index.erase(two));
  two.setAttribute("k", QStringLiteral("a much longer key than fits in a slot"));
  EXPECT_TRUE(index.insert(two));
  EXPECT_TRUE(index.find(QStringLiteral("2")).isNull());
  EXPECT_EQ(index.find(QStringLiteral("a much longer key than fits in a slot")), two);

  // A value another node holds is refused and marks duplicates.
  xml::Node one = index.find(QStringLiteral("1"));
  xml::Node extra = doc.createElement("z:row");
  extra.setAttribute("k", QStringLiteral("1"));
  // The refused insert leaves the first holder of "1" in place; the mark for duplicates is what
  // remains of the attempt.
  EXPECT_FALSE(index.insert(extra));
  EXPECT_TRUE(index.hasDuplicates());
  EXPECT_EQ(index.find(QStringLiteral("1")), one);
  // The key matches an entry, but that entry belongs to another node, so nothing may be erased.
  EXPECT_FALSE(index.erase(extra));  // not the indexed node
  EXPECT_EQ(index.find(QStringLiteral("1")), one);

  // A node without the attribute has nothing to index.
  EXPECT_TRUE(index.insert(doc.createElement("z:row")));
  EXPECT_FALSE(index.erase(doc.createElement("z:row")));

  xml::DomDocument other = rows(QStringLiteral("<z:row k='9'/>"));
  // An index serves one document; a node from another is an error, not a false result.
  EXPECT_THROW(index.insert(other.selectSingleNode(QStringLiteral("//z:row"))), xml::Error);
}

TEST(AttributeIndex, AgreesWithAMapUnderRandomChanges) {
  xml::DomDocument doc = rows(QString());
  xml::Node data = doc.selectSingleNode(QStringLiteral("//rs:data"));
  xml::AttributeIndex index(doc.documentNode(), "z:row", "k");
  std::map<QString, xml::Node> model;
  // The fixed seed repeats the same sequence of changes on each run, so a failure can be
  // reproduced.
  std::mt19937 rng(11);
  auto keyOf = [&rng] {
    // There are 400 possible keys for 5000 rounds, so keys soon recur and the removing and
    // re-keying branches are reached. Multiples of 3 take the long form.
    const unsigned n = rng() % 400;
    // Short keys sit in the slot, long ones are referenced.
    return n % 3 == 0 ? QStringLiteral("long-key-number-%1-with-padding").arg(n) : QString::number(n);
  };
  for (int i = 0; i < 5000; ++i) {
    const QString key = keyOf();
    auto it = model.find(key);
    // A key not in use adds a row; one in use is either removed or re-keyed, about half the time
    // each.
    if (it == model.end()) {
      xml::Node row = data.appendChild(doc.createElement("z:row"));
      row.setAttribute("k", key);
      ASSERT_TRUE(index.insert(row));
      model.emplace(key, row);
    } else if (rng() % 2) {
      ASSERT_TRUE(index.erase(it->second));
      // The handle is copied out because it->second is gone once the map entry is erased.
      xml::Node row = it->second;
      row.parentNode().removeChild(row);
      model.erase(it);
    } else {
      const QString to = keyOf();
      // A key already held, possibly by this very row, is skipped: inserting it would be refused
      // as a duplicate.
      if (model.count(to)) continue;
      xml::Node row = it->second;
      ASSERT_TRUE(index.erase(row));
      row.setAttribute("k", to);
      ASSERT_TRUE(index.insert(row));
      model.erase(it);
      model.emplace(to, row);
    }
  }
  EXPECT_EQ(index.size(), model.size());
  // Both forms are asked for each number, although keyOf yields just one of them.
  // "long-key-number-1-with-padding", for one, was never added and must give a null node.
  for (int n = 0; n < 400; ++n) {
    for (const QString& key : {QString::number(n), QStringLiteral("long-key-number-%1-with-padding").arg(n)}) {
      const auto it = model.find(key);
      EXPECT_EQ(index.find(key), it == model.end() ? xml::Node() : it->second) << key.toStdString();
    }
  }
  // A fresh build over the changed document agrees as well.
  const xml::AttributeIndex rebuilt(doc.documentNode(), "z:row", "k");
  // Equal sizes together with each model entry being found rule out stray extra entries.
  EXPECT_EQ(rebuilt.size(), model.size());
  for (const auto& [key, row] : model) EXPECT_EQ(rebuilt.find(key), row);
}

}  // namespace
