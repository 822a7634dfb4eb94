#pragma once
// The print preview the waybill print opens, implemented by the windows'
// layer and installed at start (host/services/core/dialog_seam.h).

class QString;
class QWidget;

namespace host::ebiz {

class WaybillPrints {
 public:
  static constexpr const char* kWhat = "the waybill print preview";

  virtual ~WaybillPrints() = default;

  // The print preview of the labels' HTML document over `parent` (none: a
  // window of its own), open until the clerk closes it.
  virtual void previewLabels(const QString& html, QWidget* parent) = 0;
};

}  // namespace host::ebiz
