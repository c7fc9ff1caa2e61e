// Message boxes asked for on a worker thread are shown on the window's thread, while the worker
// waits for the answer.
#pragma once

#include "gui/platform/qt_message.h"

// A handler that runs inner on the application's thread: directly when called there, otherwise
// through a blocking queued call (the caller waits; the window's thread must not be waiting for
// that caller meanwhile). Without an application object, inner runs on the calling thread. An
// empty inner gives an empty handler (the default one).
platform::MessageHandler HandlerOnWindowThread(platform::MessageHandler inner);

// Wraps the installed message handler with HandlerOnWindowThread.
void ShowMessagesOnWindowThread();
