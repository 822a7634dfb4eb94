#pragma once
// The host's print control ("PRINTCONTROLLib.PrintControl"): lays out a data
// document and a style document (tasks of head fields and tables) on paper,
// and prints, previews or exports them. Created by class name.

#include "platform/com/object.h"

#include <QString>

class QWidget;

namespace hostapi {

inline constexpr char kPrintControlClassName[] = "PRINTCONTROLLib.PrintControl";

class PrintControl : public com::Object {
 public:
  // Options the caller sets after the documents were taken.
  int bDesignMode = 0;
  int EnableSave = 0;
  int ShowSegColon = 0;
  int ReserveSegTitlePos = 0;
  int ExportTableOnly = 0;

  // Takes the data and style documents (XML texts; the flags and `str` are
  // the caller's and kept). 0 when both were read; non-zero, keeping what
  // it had, when one is no such document.
  virtual int SetDataStyleXML(const QString& dataXml, bool flagData, const QString& styleXml, bool flagStyle,
                              const QString& str) = 0;
  // Prints through the print dialog (showDialog) or the default printer.
  virtual void PrintEx(bool showDialog, QWidget* parent) = 0;
  // Shows the pages in a print preview.
  virtual void PrintPreview(QWidget* parent) = 0;
  // Writes task `task` (from 1; 1 the first table task) to a file the clerk
  // chooses (or `path`): an Excel workbook for ".xlsx", CSV for ".csv".
  // False when nothing was written.
  virtual bool ExportToFile(int task, const QString& exportList, const QString& widthList, const QString& path,
                            const QString& reserved, QWidget* parent) = 0;
  // The laid-out pages as PDF to `path`; false when nothing was written.
  virtual bool ExportPdf(const QString& path) = 0;
};

}  // namespace hostapi
