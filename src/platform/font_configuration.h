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

  // Waits until the configuration has been read.
  void Wait();
  FontConfigurationLoad(const FontConfigurationLoad&) = delete;
  FontConfigurationLoad& operator=(const FontConfigurationLoad&) = delete;

 private:
  std::thread thread_;
};

// Waits for the configuration being read ahead, if one is (a no-op otherwise). Called on the
// window's thread before its first text is measured: a thread that asks while the reading goes
// on reads a configuration of its own, which takes longer than the rest of the reading.
void AwaitFontConfiguration();

}  // namespace platform
