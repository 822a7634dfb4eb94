/*
 * Turns a picture number into a QIcon by trying sources in a fixed order. A PNG stored in the
 * library under that number wins. Otherwise a fixed table names either a standard icon of the
 * current style or a shape that is painted on demand with QPainter. A number found in neither
 * place gives a null icon. Nothing is cached here, so each request looks the number up again and
 * repaints a drawn shape.
 */
#include "host/ui/controls/host_pictures.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>

#include <variant>

namespace host {

namespace {

// Pictures no standard icon shows, drawn on a 16 x 16 grid.
enum class Drawn { Printer, PrinterStack, Magnifier, Funnel, CheckAll, UncheckAll, Padlock };

using Picture = std::variant<QStyle::StandardPixmap, Drawn>;

struct Entry {
  int resource;
  Picture picture;
};

// One table: the number of each picture the host knows and what shows it.
const Entry kPictures[] = {
    {1, QStyle::SP_DialogOkButton},            // make the voucher, confirm issue
    {111, QStyle::SP_DirOpenIcon},             // stock search
    {144, QStyle::SP_DialogCancelButton},      // undo audit
    {154, QStyle::SP_BrowserReload},           // refresh, kitting
    {160, QStyle::SP_DirIcon},                 // bin position
    {214, Drawn::Padlock},                     // lock
    {215, Drawn::UncheckAll},                  // unselect all
    {216, Drawn::CheckAll},                    // select all
    {217, QStyle::SP_FileDialogDetailedView},  // columns
    {218, Drawn::PrinterStack},                // batch print
    {307, QStyle::SP_DialogSaveButton},        // export
    {309, Drawn::Magnifier},                   // locate
    {312, QStyle::SP_FileDialogContentsView},  // preview
    {314, Drawn::Printer},                     // print
    {323, QStyle::SP_FileDialogNewFolder},     // grouping rule
    {324, QStyle::SP_FileIcon},                // page size
    {326, QStyle::SP_TrashIcon},               // delete
    {331, Drawn::Funnel},                      // filter
    {375, QStyle::SP_FileDialogListView},      // filter set-up
    {396, QStyle::SP_DialogHelpButton},        // help
    {1100, QStyle::SP_DialogApplyButton},      // audit
    {1102, QStyle::SP_FileLinkIcon},           // linked query
    {1117, QStyle::SP_MediaSkipForward},       // last page
    {1118, QStyle::SP_DialogCloseButton},      // exit
    {1126, QStyle::SP_MediaPlay},              // trial
    {1133, QStyle::SP_ArrowRight},             // next page
    {1139, QStyle::SP_ArrowLeft},              // previous page
    {1174, QStyle::SP_MediaSkipBackward},      // first page
};

// Scans the table from the top, so the first row with a number decides. The pointer leads into the
// constant array and stays valid while the program runs; null means the table has no such number.
const Entry* entryOf(int resource) {
  for (const Entry& e : kPictures)
    if (e.resource == resource) return &e;
  return nullptr;
}

// Shifts the whole printer dx pixels to the right. The edges lie on half coordinates so that a pen
// one pixel wide covers whole pixels and stays sharp under antialiasing. The order matters: the
// body is painted over the lower edge of the upper sheet, and the lower sheet over the body.
void drawPrinter(QPainter& p, const QColor& ink, int dx) {
  p.setPen(QPen(ink, 1));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(4.5 + dx, 1.5, 7, 5));  // paper in
  p.setBrush(QColor(0xb0, 0xb8, 0xc4));
  p.drawRect(QRectF(1.5 + dx, 6.5, 13, 5));  // body
  p.setBrush(Qt::white);
  p.drawRect(QRectF(4.5 + dx, 10.5, 7, 4));  // paper out
}

QPixmap drawn(Drawn what) {
  QPixmap pixmap(16, 16);
  // A new pixmap has undefined content, so it is cleared before anything is painted on it.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink(0x30, 0x40, 0x58);
  switch (what) {
    case Drawn::Printer:
      drawPrinter(p, ink, 0);
      break;
    case Drawn::PrinterStack:
      // The rear printer is painted first and faint, one pixel to the right. The painter then
      // moves one pixel left for the solid one, so the bodies start at x 2.5 and 0.5 and both fit
      // the 16 pixels.
      p.setOpacity(0.55);
      drawPrinter(p, ink, 1);
      p.setOpacity(1);
      p.translate(-1, 0);
      drawPrinter(p, ink, 0);
      break;
    case Drawn::Magnifier:
      p.setPen(QPen(ink, 1.6));
      p.setBrush(QColor(0xd8, 0xe8, 0xf8));
      p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
      p.setPen(QPen(ink, 2.6, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
      break;
    case Drawn::Funnel: {
      QPainterPath funnel;
      funnel.moveTo(1.5, 2.5);
      funnel.lineTo(14.5, 2.5);
      funnel.lineTo(9.5, 8.5);
      funnel.lineTo(9.5, 14);
      funnel.lineTo(6.5, 12.5);
      funnel.lineTo(6.5, 8.5);
      funnel.closeSubpath();
      p.setPen(QPen(ink, 1));
      p.setBrush(QColor(0x4a, 0x90, 0xd9));
      p.drawPath(funnel);
      break;
    }
    case Drawn::CheckAll:
    case Drawn::UncheckAll:
      // Two rows of a box and a text line, with tops at 1.5 and 8.5. The pen is set again in each
      // row because the green tick changes it.
      for (int row = 0; row < 2; ++row) {
        const qreal top = 1.5 + row * 7;
        p.setPen(QPen(ink, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, top, 6, 6));
        p.drawLine(QPointF(9.5, top + 3), QPointF(14.5, top + 3));
        if (what == Drawn::CheckAll) {
          p.setPen(QPen(QColor(0x20, 0x90, 0x30), 1.6));
          p.drawPolyline(QPolygonF({QPointF(2.8, top + 3), QPointF(4.3, top + 4.8), QPointF(6.8, top + 1)}));
        }
      }
      break;
    case Drawn::Padlock:
      p.setPen(QPen(ink, 1.6));
      p.setBrush(Qt::NoBrush);
      // Qt counts arc angles in sixteenths of a degree, so this is the upper half of the ellipse.
      // It ends at y 5.5, and the two lines carry the shackle down to the body at 7.5.
      p.drawArc(QRectF(4.5, 1.5, 7, 8), 0, 180 * 16);
      p.drawLine(QPointF(4.5, 5.5), QPointF(4.5, 7.5));
      p.drawLine(QPointF(11.5, 5.5), QPointF(11.5, 7.5));
      p.setPen(QPen(ink, 1));
      p.setBrush(QColor(0xe0, 0xb0, 0x30));
      p.drawRect(QRectF(2.5, 7.5, 11, 7));
      break;
  }
  return pixmap;
}

}  // namespace

namespace {

// The host's own picture file of a number, or "" when the store has none.
QString storedPicture(int resource) {
  const QString path = QStringLiteral(":/icons/%1.png").arg(resource);
  return QFile::exists(path) ? path : QString();
}

}  // namespace

QIcon hostPicture(int resource, int /*format*/) {
  if (const QString stored = storedPicture(resource); !stored.isEmpty()) return QIcon(stored);
  const Entry* e = entryOf(resource);
  if (e == nullptr) return QIcon();
  // The variant holds one of two kinds, so once this test fails the std::get below must find a
  // Drawn.
  if (const auto* standard = std::get_if<QStyle::StandardPixmap>(&e->picture))
    return QApplication::style()->standardIcon(*standard);
  return QIcon(drawn(std::get<Drawn>(e->picture)));
}

bool hasHostPicture(int resource) { return entryOf(resource) != nullptr || !storedPicture(resource).isEmpty(); }

}  // namespace host
