/*
 * Sets up and takes down the refer object for each test mode, and reads one column of a list
 * document as text.
 */
#include "support.h"

#include "common/listdoc/listdoc.h"

namespace refertest {

QStringList column(const xml::DomDocument& doc, const QString& name) {
  QStringList values;
  const listdoc::ListDoc list(doc);
  const xml::NodeList rows = list.dataRows();
  for (int i = 0; i < rows.length(); ++i)
    values << listdoc::ListDoc::value(rows.item(i), name).value_or(QStringLiteral("<null>"));
  return values;
}

void ReferModeFixture::SetUp() {
  const QString text = testsupport::demoAccount();
  ASSERT_FALSE(text.isEmpty());
  account_.Open(text);
  refer_ = std::make_unique<host::refer::ReferObject>(GetParam());
  refer_->init(std::make_shared<testsupport::FakeSystem>(account_), instanceId_);
  info_ = host::refer::modeInfo(GetParam());
}

void ReferModeFixture::TearDown() {
  // The refer object is released first, so it is gone before the connection it was set up on
  // closes.
  refer_.reset();
  account_.Close();
}

}  // namespace refertest
