// The editor's window on a file, shown, for a benchmark to work in.
#pragma once

#include "qv7resp_edit/main_window.h"

#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <variant>

// The window on the file at `path`, shown; nothing, and the benchmark skipped with the reason,
// when the file does not open or the window is never shown.
inline std::unique_ptr<MainWindow> ShownEditor(const std::string& path, benchmark::State& state)
{
    std::variant<EditDocument, std::string> document = EditDocument::Open(path, 437);
    if (const std::string* error = std::get_if<std::string>(&document)) {
        state.SkipWithError(error->c_str());
        return nullptr;
    }
    auto window = std::make_unique<MainWindow>(std::get<EditDocument>(std::move(document)));
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) {
        state.SkipWithError("the window was never shown");
        return nullptr;
    }
    return window;
}
