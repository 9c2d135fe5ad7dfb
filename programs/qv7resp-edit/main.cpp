// qv7resp-edit: opens, fills in, checks and saves response files on the desktop.
#include "qv7resp_edit/main_window.h"

#include "core/base/code_page.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const ULONG codePage = CodePageOfEnvironment();
    const QStringList arguments = QApplication::arguments();
    std::optional<EditDocument> document;
    if (arguments.size() > 1) {
        std::string error;
        document = EditDocument::Open(arguments.at(1).toStdString(), codePage, error);
        if (!document) {
            std::fprintf(stderr, "qv7resp-edit: error: %s: %s\n", qPrintable(arguments.at(1)), error.c_str());
            return 2;
        }
    } else {
        document.emplace(codePage, "Client Kit");
    }
    MainWindow window(std::move(*document));
    window.show();
    return QApplication::exec();
}
