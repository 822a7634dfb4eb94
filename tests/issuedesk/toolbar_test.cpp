// Toolbar restyling: the host toolbar takes the standard toolbar's place on
// every form that has both.

#include "support.h"

#include "issuedesk/mod_main.h"

#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>

namespace issuedesktest {
namespace {

// Stands in for the host toolbar, with the members the restyling calls.
class KoToolbar : public QWidget {
  Q_OBJECT

 public:
  using QWidget::QWidget;
  Q_INVOKABLE void SetToolbar(QWidget* toolbar) { bound = toolbar; }
  Q_INVOKABLE void SetDisplayStyle(int style) { displayStyle = style; }
  QWidget* bound = nullptr;
  int displayStyle = 0;
};

TEST(RestyleToolbarsTest, HostToolbarReplacesTheStandardOneOnFormsWithBoth) {
  QWidget form;
  form.resize(500, 300);
  auto* standard = new QToolBar(&form);
  standard->setGeometry(3, 4, 200, 28);
  standard->setVisible(true);
  auto* host = new KoToolbar(&form);
  host->setVisible(false);

  QWidget other;  // a host toolbar alone is left as it is
  auto* lone = new KoToolbar(&other);
  lone->setGeometry(1, 1, 10, 10);

  issuedesk::RestyleToolbars();
  EXPECT_EQ(host->bound, standard);
  EXPECT_EQ(host->displayStyle, 1);
  EXPECT_FALSE(standard->isVisibleTo(&form));
  EXPECT_TRUE(host->isVisibleTo(&form));
  EXPECT_EQ(host->geometry(), QRect(3, 4, 494, 28));
  EXPECT_EQ(lone->bound, nullptr);
  EXPECT_EQ(lone->geometry(), QRect(1, 1, 10, 10));
}

}  // namespace
}  // namespace issuedesktest

#include "toolbar_test.moc"
