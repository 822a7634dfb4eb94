// The host's error log: two records in a row are two elements of the log
// in the data folder, an empty description stays empty, and a file that is
// no log is set aside rather than lost.

#include "host/services/core/error_log_component.h"
#include "env_fixture.h"
#include "platform/xml/dom.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

TEST(XmlErrorLog, AppendsOneElementPerRecord) {
  QTemporaryDir data;
  hosttest::ScopedEnv env("WARESIDE_DATA_DIR", data.path().toUtf8());
  host::XmlErrorLog log;
  hostapi::ErrorLogRecord record;
  record.logFile = QStringLiteral("c:\\Rb_6.1_Log.xml");
  record.component = QStringLiteral("Kitwatch.dll");
  record.version = QStringLiteral("1.0.0");
  record.number = 5;
  record.source = QStringLiteral("***Sub Form_Load of Form frmQlzw_View2");
  record.description = QStringLiteral("a <quoted> \"text\"");
  log.Write(record);
  record.description.clear();
  log.Write(record);

  const QString path = data.path() + QStringLiteral("/c/Rb_6.1_Log.xml");
  xml::DomDocument doc;
  ASSERT_TRUE(doc.load(path));
  const xml::NodeList records = doc.selectNodes(QStringLiteral("/ErrorLog/Record"));
  ASSERT_EQ(records.length(), 2);
  EXPECT_EQ(records.item(0).getAttribute(u"description").value_or(QString()), QStringLiteral("a <quoted> \"text\""));
  EXPECT_EQ(records.item(0).getAttribute(u"number").value_or(QString()), QStringLiteral("5"));
  EXPECT_EQ(records.item(1).getAttribute(u"description").value_or(QStringLiteral("?")), QString());
  EXPECT_EQ(records.item(1).getAttribute(u"source").value_or(QString()), record.source);

  // A file that is no log is kept aside and a new log begun.
  QFile bad(path);
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
  bad.write("not xml");
  bad.close();
  log.Write(record);
  EXPECT_TRUE(QFile::exists(path + QStringLiteral(".bad")));
  ASSERT_TRUE(doc.load(path));
  EXPECT_EQ(doc.selectNodes(QStringLiteral("/ErrorLog/Record")).length(), 1);
}

}  // namespace
