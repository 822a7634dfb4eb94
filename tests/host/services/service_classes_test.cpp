// The registry and terminal-session classes, created by class name.

#include "env_fixture.h"

#include "host/services/core/host_helper_service.h"
#include "host/services/core/service_classes.h"
#include "hostapi/host_helper.h"
#include "hostapi/services.h"
#include "hostapi/text.h"
#include "platform/sys/error.h"

namespace {

// C++ doubles each backslash, so the stored path has single ones; the "\\\\" in the bad paths
// below is two separators in a row, an empty part of the path.
const QString kKey = QStringLiteral("SOFTWARE\\KoSoft\\Lq\\V8.700\\KCGL");

class ServiceClassesTest : public hosttest::TempFolders {
 protected:
  void SetUp() override {
    // The base fixture goes first, then the classes are registered. gtest runs SetUp before every
    // test, so one process registers many times and registration has to bear being repeated.
    TempFolders::SetUp();
    host::registerServiceClasses();
  }
};

TEST_F(ServiceClassesTest, RegisteringAgainChangesNothingAndBothClassesAreCreatedByName) {
  EXPECT_NO_THROW(host::registerServiceClasses());
  EXPECT_TRUE(com::isRegistered(QStringLiteral("Quillon.clsAPI")));
  EXPECT_TRUE(com::isRegistered(QStringLiteral("Corvish.Terminal")));
  // Names compare without regard to case, as the components write them.
  EXPECT_NE(com::create<host::RegistryService>(QStringLiteral("quillon.clsapi")), nullptr);
  EXPECT_NE(com::create<host::TerminalService>(QStringLiteral("CORVISH.TERMINAL")), nullptr);
  // Each creation is a new object.
  EXPECT_NE(com::createObject(QStringLiteral("Quillon.clsAPI")), com::createObject(QStringLiteral("Quillon.clsAPI")));
  // The registry object is not the terminal one.
  EXPECT_THROW(com::create<host::TerminalService>(QStringLiteral("Quillon.clsAPI")), com::Error);
}

TEST_F(ServiceClassesTest, RegistryStringsAreWrittenAndReadUnderTheMachineRoot) {
  auto reg = com::create<host::RegistryService>(QStringLiteral("Quillon.clsAPI"));
  // A value nobody has written reads as empty text and does not throw. Qt treats null and empty
  // strings as equal, so this does not tell the two apart.
  EXPECT_EQ(reg->GetRegString(kKey, QStringLiteral("mvPageSize")), QString());
  reg->SetRegString(kKey, QStringLiteral("mvPageSize"), QStringLiteral("30"));
  // An empty value name is valid and is read back below with the same empty name. The text ends in
  // a backslash and holds Chinese, so both must survive storage.
  reg->SetRegString(QStringLiteral("SOFTWARE\\KoSoft\\Lq\\V8.700\\Install\\CurrentInstPath"), QString(),
                    QStringLiteral("D:\\库存\\"));
  // A new object (one per call, as the components make them) reads them; keys and names in any case.
  auto again = com::create<host::RegistryService>(QStringLiteral("Quillon.clsAPI"));
  EXPECT_EQ(again->GetRegString(kKey.toLower(), QStringLiteral("MVPAGESIZE")), QStringLiteral("30"));
  EXPECT_EQ(again->GetRegString(QStringLiteral("SOFTWARE\\KoSoft\\Lq\\V8.700\\Install\\CurrentInstPath"), QString()),
            QStringLiteral("D:\\库存\\"));
  // A malformed path throws, unlike an absent value, which reads as empty.
  EXPECT_THROW(again->GetRegString(QStringLiteral("SOFTWARE\\\\bad"), QStringLiteral("x")), sys::Error);
  EXPECT_THROW(again->SetRegString(kKey, QStringLiteral("a/b"), QStringLiteral("x")), sys::Error);
}

// The size goes in as the buffer's capacity and comes back as the bytes the value needs, counted
// in UTF-8 with the closing NUL. When the buffer is too small, only the size may change.
TEST_F(ServiceClassesTest, QueryValueReportsTheSizeNeededWhenTheBufferIsTooSmall) {
  auto reg = com::create<host::RegistryService>(QStringLiteral("Quillon.clsAPI"));
  const QString fits = QString(127, u'a');                    // 127 bytes + NUL = 128
  const QString tooLong = QString(128, u'b');                 // 129 with the NUL
  // The character takes three bytes in UTF-8, so 43 characters need as much room as 127 Latin
  // letters. Counting characters would give 44 and let the 127 case below succeed.
  const QString chinese = QString(42, QChar(0x5E93)) + u'x';  // 42 * 3 + 1 + NUL = 128
  reg->SetRegString(kKey, QStringLiteral("fits"), fits);
  reg->SetRegString(kKey, QStringLiteral("long"), tooLong);
  reg->SetRegString(kKey, QStringLiteral("cn"), chinese);

  // The pairs lie on either side of the limit: 129 bytes fail in 128 and fit in 129. An absent
  // value acts as empty text, whose NUL still needs one byte, so a buffer of 0 is too small. A
  // negative size is refused and left as it was.
  const struct {
    const char* name;
    long buffer;
    long status;
    long sizeAfter;
    QString data;
  } cases[] = {
      {"fits", 128, host::RegOk, 128, fits},
      {"long", 128, host::RegMoreData, 129, QStringLiteral("untouched")},
      {"long", 129, host::RegOk, 129, tooLong},
      {"cn", 128, host::RegOk, 128, chinese},
      {"cn", 127, host::RegMoreData, 128, QStringLiteral("untouched")},
      {"absent", 128, host::RegOk, 1, QString()},
      {"absent", 0, host::RegMoreData, 1, QStringLiteral("untouched")},
      {"fits", -1, host::RegInvalidParameter, -1, QStringLiteral("untouched")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.buffer));
    long type = 0;
    long size = c.buffer;
    // A marker instead of an empty string, since an absent value also yields empty text and could
    // not be told from data left alone.
    QString data = QStringLiteral("untouched");
    EXPECT_EQ(reg->RegQueryValueExA(kKey, QString::fromUtf8(c.name), 0, type, data, size), c.status);
    EXPECT_EQ(size, c.sizeAfter);
    EXPECT_EQ(data, c.data);
    // The type is filled in on success only; otherwise it keeps the 0 it started with.
    EXPECT_EQ(type, c.status == host::RegOk ? host::kRegSz : 0);
  }
  // This call answers a malformed path with a status, where GetRegString throws for one.
  long type = 0;
  long size = 128;
  QString data;
  EXPECT_EQ(reg->RegQueryValueExA(QStringLiteral("bad\\\\path"), QStringLiteral("v"), 0, type, data, size),
            host::RegNotFound);
}

TEST_F(ServiceClassesTest, SetValueStoresTheTextUpToItsNulAndWithinItsSize) {
  auto reg = com::create<host::RegistryService>(QStringLiteral("Quillon.clsAPI"));
  // The stored text ends at the NUL or at the given size, whichever comes first, and the size
  // counts UTF-8 bytes. "300" with size 2 keeps "30"; each Chinese character takes three bytes, so
  // size 5 holds one whole and two bytes of the next, which is dropped.
  const struct {
    QString data;
    long size;
    long status;
    QString stored;
  } cases[] = {
      {QStringLiteral("30"), 4, host::RegOk, QStringLiteral("30")},  // twice the characters, as some callers pass
      {QStringLiteral("30"), 3, host::RegOk, QStringLiteral("30")},
      {QStringLiteral("300"), 2, host::RegOk, QStringLiteral("30")},
      {QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"), 10, host::RegOk, QStringLiteral("ab")},
      {QStringLiteral("库存"), 5, host::RegOk, QStringLiteral("库")},  // the second character would be cut
      {QStringLiteral("库存"), 6, host::RegOk, QStringLiteral("库存")},
      {QStringLiteral("x"), 0, host::RegOk, QString()},
  };
  int n = 0;
  for (const auto& c : cases) {
    // Each case writes to its own name, v1, v2 and so on, so text left by an earlier case cannot
    // pass for the result of this one.
    const QString name = QStringLiteral("v%1").arg(++n);
    SCOPED_TRACE(name.toStdString());
    EXPECT_EQ(reg->RegSetValueExA(kKey, name, 0, host::kRegSz, c.data, c.size), c.status);
    EXPECT_EQ(reg->GetRegString(kKey, name), c.stored);
  }
  EXPECT_EQ(reg->RegSetValueExA(kKey, QStringLiteral("w"), 0, 4 /* REG_DWORD */, QStringLiteral("1"), 4),
            host::RegInvalidParameter);
  EXPECT_EQ(reg->RegSetValueExA(kKey, QStringLiteral("w"), 0, host::kRegSz, QStringLiteral("1"), -1),
            host::RegInvalidParameter);
  // The same name makes SetRegString throw; here the refusal comes back as a status.
  EXPECT_EQ(reg->RegSetValueExA(kKey, QStringLiteral("a/b"), 0, host::kRegSz, QStringLiteral("1"), 2),
            host::RegAccessDenied);
  // Neither refused write to "w" may leave anything behind.
  EXPECT_EQ(reg->GetRegString(kKey, QStringLiteral("w")), QString());
}

TEST_F(ServiceClassesTest, TerminalSessionIdComesFromTheSystem) {
  // One object is asked under three settings of the variable, so the id must be read at each call
  // and not kept from creation.
  auto terminal = com::create<host::TerminalService>(QStringLiteral("Corvish.Terminal"));
  {
    hosttest::ScopedEnv session("WARESIDE_SESSION_ID", "3");
    EXPECT_EQ(terminal->GetSessionID(), QStringLiteral("3"));
  }
  {
    // Text that is no number is an error; only an unset variable gives "0".
    hosttest::ScopedEnv session("WARESIDE_SESSION_ID", "console");
    EXPECT_THROW(terminal->GetSessionID(), sys::Error);
  }
  // qgetenv returns an empty array for an unset variable and for an empty one, so whether it was
  // set is noted separately for the restore below.
  const bool wasSet = qEnvironmentVariableIsSet("WARESIDE_SESSION_ID");
  const QByteArray old = qgetenv("WARESIDE_SESSION_ID");
  qunsetenv("WARESIDE_SESSION_ID");
  EXPECT_EQ(terminal->GetSessionID(), QStringLiteral("0"));
  if (wasSet) qputenv("WARESIDE_SESSION_ID", old);
}

TEST_F(ServiceClassesTest, ComponentsReachTheCurrentHostHelperThroughTheContract) {
  host::registerServiceClasses();
  EXPECT_EQ(hostapi::hostHelper().FormatOfDecimals(3), QStringLiteral("#,##0.000"));
  EXPECT_EQ(&hostapi::hostHelper(), &host::hostHelper());
  {
    // A helper a test installs is the one components see.
    host::HostHelperService replacement(QStringLiteral("en-us"));
    // Declared after the replacement, so it is destroyed first and the helper is still alive when
    // the installation ends.
    host::ScopedHostHelper scoped(replacement);
    // The cast takes the address of the interface part, which is what the contract hands out and
    // may differ from the address of the whole object.
    EXPECT_EQ(&hostapi::hostHelper(), static_cast<hostapi::HostHelper*>(&replacement));
  }
  EXPECT_EQ(hostapi::textService().GetResString(QStringLiteral("Vela.ST.QsKCGLSQL.frmvaliddate.01175"),
                                                QStringLiteral("zh-cn")),
            QStringLiteral("库存管理"));
}

}  // namespace
