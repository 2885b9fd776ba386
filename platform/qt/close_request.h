#pragma once
// The main program asks a program it started to close with SIGTERM (the stand-in for the Alt+F4 a
// Windows program is sent). A program that must answer it the way it answers its window's close
// box keeps one watcher: the signal handler only writes a byte into a socket pair, and the
// watcher turns that byte into a Qt signal on the main thread, where the close can run safely.

#include <QObject>

class QSocketNotifier;

namespace marvane::platform {

class CloseRequestWatcher : public QObject {
  Q_OBJECT

 public:
  // Installs the SIGTERM handler; only one watcher may exist at a time (a second one watches
  // nothing and `IsWatching()` is false).
  explicit CloseRequestWatcher(QObject* parent = nullptr);
  // Restores the default SIGTERM action.
  ~CloseRequestWatcher() override;
  CloseRequestWatcher(const CloseRequestWatcher&) = delete;
  CloseRequestWatcher& operator=(const CloseRequestWatcher&) = delete;

  bool IsWatching() const { return notifier_ != nullptr; }

 Q_SIGNALS:
  void CloseRequested();

 private:
  void ReadRequest();

  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace marvane::platform
