// The editor at size. Opening a large file to the window painted: a 10 MB file of long comment
// lines, and files with 10,000 and 200,000 comment lines of their own (aim: under 2 s each, and
// the 200,000-line file within 20x the 10,000-line one: linear in the lines). Removing one listed
// line out of 10,000 lines without a field, to the list repainted (aim: under one frame, 16 ms).
// Files of 10,000 and 200,000 lines without a field show the same growth for those. Saving a
// large file with one value changed, from the change to the file on the disk (aim: no slower than
// opening it).
//
//   build/bench/editor_size_bench
//   QV7RESP_BENCH_PLATFORM=xcb xvfb-run -a build/bench/editor_size_bench     (on a real X server)
#include "qv7resp_edit/main_window.h"

#include "shown_editor.h"

#include <QAbstractItemView>
#include <QListView>
#include <QApplication>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <variant>

#include <unistd.h>

namespace {

const std::string kHarbor = std::string(QV7RESP_SOURCE_DIR) + "/examples/harbor.rsp";

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The Harbor example with `lines` lines of `width` bytes after its first line: comments, or
// lines that are no assignment.
std::string WriteLargeFile(int lines, std::size_t width, bool comments)
{
    const std::string harbor = ReadWhole(kHarbor);
    const std::size_t firstLineEnd = harbor.find('\n') + 1;
    std::string bytes = harbor.substr(0, firstLineEnd);
    bytes.reserve(harbor.size() + static_cast<std::size_t>(lines) * (width + 2));
    std::string line = comments ? "* " : "JUNK ";
    line.resize(width - 2, 'x');
    for (int i = 0; i < lines; ++i)
        bytes += line + std::to_string(i % 10) + "\r\n";
    bytes += harbor.substr(firstLineEnd);
    char path[] = "/tmp/qv7resp-edit-bench-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        std::abort();
    close(fd);
    return path;
}

// Ends the event loop at the table's first paint.
class FirstPaint : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

// From the file's open to the window's table painted.
void OpenToPaint(benchmark::State& state, int lines, std::size_t width, bool comments)
{
    const std::string path = WriteLargeFile(lines, width, comments);
    state.counters["MB"] = static_cast<double>(lines) * static_cast<double>(width + 2) / 1e6;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::variant<EditDocument, std::string> document = EditDocument::Open(path, 437);
        if (const std::string* error = std::get_if<std::string>(&document)) {
            state.SkipWithError(error->c_str());
            break;
        }
        auto window = std::make_unique<MainWindow>(std::get<EditDocument>(std::move(document)));
        FirstPaint paint;
        window->table()->viewport()->installEventFilter(&paint);
        window->show();
        while (!paint.painted)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        window->close();
    }
    unlink(path.c_str());
}

// One line of 10,000 without a field removed, to the list repainted.
void RemoveOneLineOf10000(benchmark::State& state)
{
    const std::string path = WriteLargeFile(10000, 40, false);
    const std::unique_ptr<MainWindow> window = ShownEditor(path, state);
    unlink(path.c_str());
    if (!window)
        return;
    QAbstractItemView* lines = window->lines()->lines();
    for (auto _ : state) {
        if (lines->model()->rowCount() == 0) {
            state.SkipWithError("no line left to remove");
            break;
        }
        lines->setFocus();
        lines->setCurrentIndex(lines->model()->index(lines->model()->rowCount() / 2, 0));
        QApplication::processEvents();
        const auto start = std::chrono::steady_clock::now();
        QTest::keyClick(lines, Qt::Key_Delete);
        lines->viewport()->repaint();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

// A value changed and the file saved, from the change to the bytes on the disk.
void ChangeAndSave(benchmark::State& state, int lines, std::size_t width)
{
    const std::string path = WriteLargeFile(lines, width, true);
    std::variant<EditDocument, std::string> opened = EditDocument::Open(path, 437);
    if (const std::string* error = std::get_if<std::string>(&opened)) {
        state.SkipWithError(error->c_str());
        unlink(path.c_str());
        return;
    }
    EditDocument& document = std::get<EditDocument>(opened);
    const std::size_t firstKeyword = document.keywordRows().front();
    int round = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        document.setValue(firstKeyword, std::to_string(round++ % 2));
        if (!document.save(path, EditDocument::Overwriting::Anything).written()) {
            state.SkipWithError("not saved");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    unlink(path.c_str());
}

BENCHMARK_CAPTURE(ChangeAndSave, TenMegabytes, 100000, 98)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ChangeAndSave, TwoHundredThousandCommentLines, 200000, 40)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenToPaint, TenMegabytes, 100000, 98, true)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenToPaint, TenThousandCommentLines, 10000, 40, true)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenToPaint, TwoHundredThousandCommentLines, 200000, 40, true)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenToPaint, TenThousandJunkLines, 10000, 40, false)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenToPaint, TwoHundredThousandJunkLines, 200000, 40, false)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(RemoveOneLineOf10000)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // One application for every benchmark, gone before the program's own statics.
    const char* platform = std::getenv("QV7RESP_BENCH_PLATFORM");
    qputenv("QT_QPA_PLATFORM", platform != nullptr ? platform : "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
