// The desktop's font configuration, read ahead of its first use.
#pragma once

#include <thread>

namespace platform {

// Reads the desktop's font configuration on a thread of its own, from the moment the object is
// made. The configuration is read once per process by whoever asks first, and reading it is the
// largest part of measuring the first text; started before the application object, it is read
// beside that object's start. The object waits for the thread when it goes.
class FontConfigurationLoad {
 public:
  FontConfigurationLoad();
  ~FontConfigurationLoad();

  // Waits until the configuration has been read. Called before the first text is measured: a
  // thread that asks while this one is still reading reads a configuration of its own, which
  // takes longer than the rest of this one's reading.
  void Wait();
  FontConfigurationLoad(const FontConfigurationLoad&) = delete;
  FontConfigurationLoad& operator=(const FontConfigurationLoad&) = delete;

 private:
  std::thread thread_;
};

}  // namespace platform
