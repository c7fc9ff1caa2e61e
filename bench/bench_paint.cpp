// Repaints as the user sees them, on the offscreen platform with one 1920 x 1080 screen, each
// beside its plain Qt baseline in the same run (half a frame at 60 frames a second is 8 ms):
// - the whole main window shown maximised (every control, every cell of the list), beside a plain
//   Qt window of the same kind (plain_window.h) shown the same way;
// - the website list's rows, beside the rows of the plain window's list;
// - the shaded background of a window of the screen's size, beside the same window filled by Qt
//   with its palette's window colour.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QPaintEvent>
#include <QTemporaryFile>
#include <QTreeWidget>
#include <memory>
#include <string>

#include "bench_files.h"
#include "core/hosts/hosts_backend.h"
#include "gui/app/quillmere_dlg.h"
#include "gui/controls/enhanced_list.h"
#include "gui/controls/shaded_background.h"
#include "plain_window.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// The program's main window as a first start shows it: every built-in website, maximised.
struct MainWindow {
  BenchFolder folder;
  CQuillmereDlg dlg;

  MainWindow() {
    WriteWholeFile(folder.File("hosts"), "127.0.0.1 localhost\n");
    dlg.Settings().SetSettingsFilePath(folder.File("settings.db"));
    dlg.SetBackend(std::make_unique<HostsFileBackend>(folder.File("hosts")));
    dlg.OnInitDialog();
    QApplication::processEvents();
  }
};

// Made once, by the first benchmark that needs it, and gone before the application object.
std::unique_ptr<MainWindow> g_mainWindow;

CQuillmereDlg& TheMainWindow() {
  if (!g_mainWindow) {
    g_mainWindow = std::make_unique<MainWindow>();
  }
  return g_mainWindow->dlg;
}

// The plain window, shown as the main window is.
struct ShownPlainWindow {
  PlainWindow window;
  ShownPlainWindow() {
    ShowMaximizedOnScreen(window);
    QApplication::processEvents();
  }
};

// Repaints widget and everything in it at once, as when the window is uncovered or resized: a
// repaint of the window alone leaves the lists' rows as they are.
void RepaintWhole(QWidget& widget) {
  for (QWidget* child : widget.findChildren<QWidget*>()) {
    child->update();
  }
  widget.repaint();
}

void Measure(benchmark::State& state, QWidget& widget) {
  if (!widget.isVisible()) {
    state.SkipWithError("not shown");
    return;
  }
  for (auto _ : state) {
    RepaintWhole(widget);
  }
  state.SetLabel(std::to_string(widget.width()) + "x" + std::to_string(widget.height()));
}

void BM_MainWindow(benchmark::State& state) {
  Measure(state, TheMainWindow());
}
BENCHMARK(BM_MainWindow)->Unit(benchmark::kMillisecond);

void BM_PlainWindow(benchmark::State& state) {
  ShownPlainWindow plain;
  Measure(state, plain.window);
}
BENCHMARK(BM_PlainWindow)->Unit(benchmark::kMillisecond);

void BM_MainWindowList(benchmark::State& state) {
  Measure(state, *TheMainWindow().WebsiteList().viewport());
}
BENCHMARK(BM_MainWindowList)->Unit(benchmark::kMillisecond);

void BM_PlainList(benchmark::State& state) {
  ShownPlainWindow plain;
  Measure(state, *plain.window.List().viewport());
}
BENCHMARK(BM_PlainList)->Unit(benchmark::kMillisecond);

// A window of the screen's size that shows nothing but its background: the shaded one, painted as
// the program's windows paint it, or Qt's plain fill.
class BackgroundWindow : public QWidget {
 public:
  explicit BackgroundWindow(bool shaded) : shaded_(shaded) {
    setAttribute(Qt::WA_OpaquePaintEvent, shaded);
    setAutoFillBackground(!shaded);
    setGeometry(0, 0, kWidth, kHeight);
    show();
    QApplication::processEvents();
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (shaded_) {
      background_.Paint(*this, *event);
    }
  }

 private:
  bool shaded_;
  ShadedBackground background_;
};

void BM_ShadedBackground(benchmark::State& state) {
  BackgroundWindow window(true);
  Measure(state, window);
}
BENCHMARK(BM_ShadedBackground)->Unit(benchmark::kMillisecond);

void BM_PlainBackground(benchmark::State& state) {
  BackgroundWindow window(false);
  Measure(state, window);
}
BENCHMARK(BM_PlainBackground)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The offscreen platform with one screen of a common desktop's size.
  QTemporaryFile screens;
  if (!screens.open()) {
    return 1;
  }
  screens.write(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1920,)"
                R"( "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
  screens.flush();
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens.fileName()));
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  g_mainWindow.reset();
  benchmark::Shutdown();
  return 0;
}
