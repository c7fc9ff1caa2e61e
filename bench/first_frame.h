// How a program started by the start-up benchmark tells it that its first frame is shown: the
// benchmark hands each program the write end of a pipe as descriptor 3.
#pragma once

// Waits until the X server has taken every request sent so far (the frame just painted among
// them) and writes one byte to descriptor 3.
void ReportFirstFrame();
