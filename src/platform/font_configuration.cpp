#include "platform/font_configuration.h"

#ifdef HG_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace platform {

FontConfigurationLoad::FontConfigurationLoad() {
#ifdef HG_HAVE_FONTCONFIG
  // The library keeps the first configuration loaded, whichever thread loads it; a caller that
  // comes while this one is still reading reads its own, and the spare one is dropped.
  thread_ = std::thread([] { FcInit(); });
#endif
}

FontConfigurationLoad::~FontConfigurationLoad() {
  Wait();
}

void FontConfigurationLoad::Wait() {
  if (thread_.joinable()) {
    thread_.join();
  }
}

}  // namespace platform
