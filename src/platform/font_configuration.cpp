#include "platform/font_configuration.h"

#include <atomic>

#ifdef HG_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace platform {

namespace {

std::atomic<FontConfigurationLoad*> g_reading{nullptr};

}  // namespace

FontConfigurationLoad::FontConfigurationLoad() {
#ifdef HG_HAVE_FONTCONFIG
  // The library keeps the first configuration loaded, whichever thread loads it; a caller that
  // comes while this one is still reading reads its own, and the spare one is dropped.
  thread_ = std::thread([] { FcInit(); });
  g_reading = this;
#endif
}

FontConfigurationLoad::~FontConfigurationLoad() {
  FontConfigurationLoad* self = this;
  g_reading.compare_exchange_strong(self, nullptr);
  Wait();
}

void FontConfigurationLoad::Wait() {
  if (thread_.joinable()) {
    thread_.join();
  }
}

void AwaitFontConfiguration() {
  if (FontConfigurationLoad* reading = g_reading.load()) {
    reading->Wait();
  }
}

}  // namespace platform
