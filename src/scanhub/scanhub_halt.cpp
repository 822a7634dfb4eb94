// A paused scan: the task, detail and error lists and the body copy taken
// out as one document, and put back from one.
#include "scanhub/scanhub_state.h"

#include "common/module/pass_over.h"

namespace scanhub {

namespace {

struct HaltPart {
  const char* element;
  std::optional<xml::DomDocument> ScanhubSrv::State::*list;
};
constexpr HaltPart kHaltParts[] = {
    {"task", &ScanhubSrv::State::m_domTask},
    {"detail", &ScanhubSrv::State::m_domDetail},
    {"err", &ScanhubSrv::State::m_domErr},
    {"old", &ScanhubSrv::State::m_domOldBody},
};

}  // namespace

xml::DomDocument ScanhubSrv::GetHaltBarScanDom(bool bScanTaskState) const {
  const State& s = *d_;
  xml::DomDocument halt;
  halt.loadXML(QStringLiteral("<barscaninfo/>"));
  xml::Node root = halt.documentElement();
  xml::Node state = halt.createElement(QStringLiteral("ScanTaskState"));
  state.setAttribute(QStringLiteral("value"), bScanTaskState ? QStringLiteral("1") : QStringLiteral("0"));
  root.appendChild(state);
  for (const HaltPart& part : kHaltParts) {
    // A part that cannot be copied is left out; the others go on.
    modsvc::passOver([&] {
      const std::optional<xml::DomDocument>& list = s.*(part.list);
      if (!list) return;
      const xml::Node element = list->selectSingleNode(QStringLiteral("//xml"));
      if (element.isNull()) return;
      xml::Node holder = halt.createElement(QLatin1String(part.element));
      holder.appendChild(element.cloneNode(true));
      root.appendChild(holder);
    });
  }
  return halt;
}

void ScanhubSrv::setHaltBarScanDom(const xml::DomDocument* oHaltDom, bool& bHaveChanged) {
  State& s = *d_;
  bHaveChanged = false;
  if (!oHaltDom) return;
  if (!modsvc::passOver([&] {
        for (const HaltPart& part : kHaltParts) {
          const xml::Node element =
              oHaltDom->selectSingleNode(QStringLiteral("//%1/xml").arg(QLatin1String(part.element)));
          if (element.isNull()) continue;
          xml::DomDocument list;
          if (!list.loadXML(element.xml())) throw xml::Error(list.parseError().reason);
          s.*(part.list) = list;
          bHaveChanged = true;
        }
      }))
    bHaveChanged = false;
}

}  // namespace scanhub
