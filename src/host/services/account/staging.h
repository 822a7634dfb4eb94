#pragma once
// A scratch folder in which an account is built beside its target and from
// which it is moved into place only when whole. A creation that is killed
// leaves its folder behind: such a folder is garbage, and the next creation
// in the same place removes it. Each scratch folder is held by a lock of its
// own ("<folder>.lock" beside it) for as long as its creation runs, so that a
// creation never removes the folder of another one still at work; a lock
// whose program died is taken over.

#include <QLockFile>
#include <QString>
#include <memory>

namespace host {

class StagingFolder {
 public:
  // Removes the leftovers of earlier creations ("<prefix>*" folders in
  // `folder` that no running creation holds), then makes and holds a new
  // folder "<prefix><random>". Throws std::runtime_error when a leftover
  // cannot be removed or no folder can be made.
  StagingFolder(const QString& folder, const QString& prefix);
  // Removes the folder with what is still in it, then releases its lock.
  ~StagingFolder();
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;

  QString path() const { return path_; }
  QString filePath(const QString& name) const;

 private:
  QString path_;
  std::unique_ptr<QLockFile> lock_;
};

// Removes the "<prefix>*" folders in `folder` that no running creation holds,
// with their locks; returns the paths removed. Throws std::runtime_error when
// one cannot be removed.
QStringList removeStagingLeftovers(const QString& folder, const QString& prefix);

}  // namespace host
