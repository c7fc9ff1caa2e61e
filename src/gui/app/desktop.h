// Showing a window maximised on whatever desktop the program runs on.
#pragma once

class QWidget;

// True unless the program runs on an X server without a window manager (nobody there would
// carry out a request to maximise a window).
bool WindowManagerRunning();

// Shows the window maximised. Without a window manager the window is also given the whole
// available area of its screen, which is what maximised means there.
void ShowMaximizedOnDesktop(QWidget& window);
