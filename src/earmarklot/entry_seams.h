#pragma once
// What a reservation entry class does the same way whatever orders it
// serves: the seams it drives (its workbench, and the site through which it
// reaches the host's objects: fakes in tests), the log-in through the host's
// voucher component and the one answer to a refused log-in, the host
// filter's dialog, the filter items the entry reads itself, and the open
// workbench brought to the front. Earmarklot's entry and the
// order-line reservation built on Earmarklot's engine both go through these.
//
// A refused log-in is answered like a cancelled filter, with a message: the
// clerk is told the voucher component's reason (a general text when it gives
// none) with the information icon; the login, the data source and the
// workbench stay as they were and the filter counts as not confirmed, so a
// workbench's mode switch stays where it was. The entry then returns what it
// returns for a cancelled filter.

#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace hostapi {
class FilterSrv;
class QsLogin;
class VelaLogin;
}  // namespace hostapi

namespace earmarklot {

// The workbench as an entry class drives it.
class Workbench {
 public:
  virtual ~Workbench() = default;
  // Lays out and shows the new workbench.
  virtual void Showform() = 0;
  // Rebuilds the grids and reloads the lists from the current data source.
  virtual void InitData() = 0;
  // Brings the workbench to the front.
  virtual void ZOrder() = 0;
  // 0 normal, kMinimised, kMaximised.
  static constexpr int kMinimised = 1;
  static constexpr int kMaximised = 2;
  virtual int WindowState() const = 0;
  virtual void setWindowState(int state) = 0;
  // Closes the workbench with its own unload work.
  virtual void Unload() = 0;
};

// What an entry reaches outside itself: the host's objects in the program,
// fakes in tests. `WorkbenchType` is the workbench the entry opens,
// `SessionType` the state the entry owns, which the site's data source and
// workbench work on.
template <class WorkbenchType, class SessionType>
class EntrySiteOf {
 public:
  virtual ~EntrySiteOf() = default;
  // The server-side login the host's voucher component gives for the login;
  // null with the component's reason in `error` when it refuses.
  virtual std::shared_ptr<hostapi::QsLogin> logIn(std::shared_ptr<hostapi::VelaLogin> login, QString& error) = 0;
  virtual std::shared_ptr<hostapi::FilterSrv> newFilter() = 0;
  // Makes the data source of the kind in place of the session's (the old
  // one ends after the new one is made), gives it the login, the connection,
  // the kind and the session, and has it copy the rows of `where`: false
  // with its message in `error`.
  virtual bool openDataSource(SessionType& session, const QString& kind, std::shared_ptr<hostapi::QsLogin> login,
                              const QString& where, QString& error) = 0;
  // A new workbench on `session`; null when none is installed.
  virtual std::shared_ptr<WorkbenchType> newWorkbench(SessionType& session) = 0;
};

// The log-in: a voucher component made by its class name, bound to `login`;
// its server-side login, or null with the component's reason in `error`.
std::shared_ptr<hostapi::QsLogin> voucherLogin(std::shared_ptr<hostapi::VelaLogin> login, QString& error);

// Tells the clerk that the log-in was refused (see above).
void tellLoginRefused(const QString& reason);

// A new host filter service.
std::shared_ptr<hostapi::FilterSrv> newHostFilter();

// Opens the filter's dialog `name` on the login's client login, for the
// stock sub-system; true when the clerk confirmed it.
bool openHostFilter(hostapi::FilterSrv& filter, const hostapi::QsLogin& login, const QString& name);

// The filter's items the entry builds its own condition of (`isOwn` by
// key), in their order: each is marked so that the filter leaves it out of
// its own text, then its key and value text are read.
std::vector<std::pair<QString, QString>> takeOwnFilterItems(hostapi::FilterSrv& filter,
                                                            const std::function<bool(const QString&)>& isOwn);

// The open workbench to the front, restored from minimised to maximised.
void bringToFront(Workbench& workbench);

}  // namespace earmarklot
