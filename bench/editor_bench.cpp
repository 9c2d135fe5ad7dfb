// The editor's two speeds a user feels. Start-up: from the process's start to the window painted
// with a 76-keyword Harbor file, next to the plain Qt dialog the dialog's start-up is measured
// against, each in a fresh process (aim: 1.3x the floor or less). That floor ends once its dialog
// is shown, before the window system has it painted; it is timed to its first paint as well, so
// that both ends are the same. A keystroke: from a digit typed
// into a value and Enter to the keyword's state repainted (aim: under one frame, 16 ms).
//
//   build/bench/editor_bench
//   QV7RESP_BENCH_PLATFORM=xcb xvfb-run -a build/bench/editor_bench     (on a real X server)
#include "qv7resp_edit/main_window.h"

#include "korvo/desktop_application.h"

#include "plain_qt_dialog.h"
#include "shown_editor.h"
#include "start_in_child.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace {

const std::string kHarbor = std::string(QV7RESP_SOURCE_DIR) + "/examples/harbor.rsp";

// Ends the event loop at the window's first paint.
class FirstPaint : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, qApp, &QApplication::quit);
        return QObject::eventFilter(watched, event);
    }
};

int StartTheEditor()
{
    const ChildClock::time_point start = ChildClock::now();
    int argc = 1;
    char name[] = "qv7resp-edit";
    char* argv[] = {name, nullptr};
    const std::unique_ptr<QApplication> application = korvo::StartDesktopApplication(argc, argv, "qv7resp-edit", "qv7resp");
    std::variant<EditDocument, std::string> document = EditDocument::Open(kHarbor, 437);
    if (!std::holds_alternative<EditDocument>(document))
        return 2;
    MainWindow window(std::get<EditDocument>(std::move(document)));
    FirstPaint painted;
    window.table()->viewport()->installEventFilter(&painted);
    window.show();
    QApplication::exec();
    return ReportChild(start);
}

void EditorToFirstPaint(benchmark::State& state) { TimeChildren(state, "--editor"); }
void PlainQtDialogToFirstShow(benchmark::State& state) { TimeChildren(state, "--plain-qt"); }
void PlainQtDialogToFirstPaint(benchmark::State& state) { TimeChildren(state, "--plain-qt-painted"); }

// A digit typed into DIAGLEVEL's spin box and Enter, until the table shows the state it gives.
void KeyPressToStateShown(benchmark::State& state)
{
    const char* platform = std::getenv("QV7RESP_BENCH_PLATFORM");
    qputenv("QT_QPA_PLATFORM", platform != nullptr ? platform : "offscreen");
    int argc = 1;
    char name[] = "editor_bench";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    const std::unique_ptr<MainWindow> window = ShownEditor(kHarbor, state);
    if (!window)
        return;
    QTableView& table = *window->table();
    int row = 0;
    while (table.model()->index(row, KeywordModel::Name).data().toString() != QLatin1String("DIAGLEVEL"))
        ++row;
    const QModelIndex value = table.model()->index(row, KeywordModel::Value);
    const QModelIndex shown = table.model()->index(row, KeywordModel::State);
    char digit = '1';
    for (auto _ : state) {
        state.PauseTiming();
        table.setCurrentIndex(value);
        QTest::keyClick(&table, Qt::Key_F2);
        QWidget* editor = nullptr;
        for (QWidget* child : table.viewport()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (child->isVisible())
                editor = child;
        }
        if (editor == nullptr) {
            state.SkipWithError("no editor opened");
            return;
        }
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        digit = digit == '1' ? '9' : '1';  // in range, then out of it: the state changes each time
        state.ResumeTiming();
        QTest::keyClick(editor, digit);
        QTest::keyClick(editor, Qt::Key_Return);
        table.viewport()->repaint(table.visualRect(shown));
        state.PauseTiming();
        QApplication::processEvents();  // the closed editor deleted
        state.ResumeTiming();
        benchmark::DoNotOptimize(shown.data());
    }
    if (shown.data().toString() != QLatin1String("filled") && !shown.data().toString().contains(QLatin1String("out of its range")))
        state.SkipWithError("the typed values never reached the table");
}

BENCHMARK(EditorToFirstPaint)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainQtDialogToFirstShow)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainQtDialogToFirstPaint)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(KeyPressToStateShown)->Iterations(400)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--editor") == 0)
        return StartTheEditor();
    if (argc == 2 && std::strcmp(argv[1], "--plain-qt") == 0)
        return StartAPlainQtDialog();
    if (argc == 2 && std::strcmp(argv[1], "--plain-qt-painted") == 0)
        return StartAPlainQtDialog(FloorEnd::Painted);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
