// qv7resp-edit: opens, fills in, checks and saves response files on the desktop.
#include "qv7resp_edit/main_window.h"

#include "core/base/code_page.h"
#include "korvo/desktop_application.h"
#include "tool_support/command_line.h"

#include <QApplication>
#include <QTimer>

#include <memory>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <variant>

#include <getopt.h>

namespace {

constexpr ToolName kTool = {"qv7resp-edit", QV7RESP_EDIT_VERSION};

struct Options {
    ULONG codePage = 0;
    std::optional<std::string> file;
};

void PrintUsage()
{
    std::printf("Usage: %s [OPTION]... [FILE]\n"
                "Open, fill in, check and save an OXM QV7 response file on the desktop;\n"
                "without FILE, a new one.\n"
                "\n"
                "      --code-page=CP        read and write in code page CP (437, 932, 936, 949\n"
                "                            or 950) instead of the one the locale gives\n"
                "  -h, --help                show this help and exit\n"
                "  -V, --version             show the version and exit\n"
                "\n"
                "A FILE that cannot be opened is said in the window, which opens a new file.\n"
                "\n"
                "Exit status: 0 when the window is closed, 1 without a display or when it\n"
                "goes away, 2 for a usage error or an output that cannot be written.\n",
                kTool.program);
}

// The command line is read before the toolkit starts, so that --help and a usage error need no
// display.
Options ParseOptions(int argc, char** argv)
{
    enum { kCodePage = 256 };
    static const option kLongOptions[] = {
        {"code-page", required_argument, nullptr, kCodePage},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},
        {nullptr, 0, nullptr, 0},
    };
    Options options;
    opterr = 0;
    for (int c; (c = getopt_long(argc, argv, ":hV", kLongOptions, nullptr)) != -1;) {
        switch (c) {
        case kCodePage: options.codePage = CodePageOption(kTool, optarg); break;
        case 'h': PrintUsage(); std::exit(0);
        case 'V': PrintVersion(kTool);
        default: OptionError(kTool, c, argv, kLongOptions);
        }
    }
    if (argc - optind > 1)
        UsageError(kTool, "one FILE at most, not also " + Quoted(argv[optind + 1]));
    if (optind < argc)
        options.file = argv[optind];
    if (options.codePage == 0)
        options.codePage = CodePageOfEnvironment();
    return options;
}

}  // namespace

int main(int argc, char** argv)
{
    // --help and --version into a full or closed output fail as the other tools' do.
    CheckStandardOutputAtExit(kTool, 2);
    const Options options = ParseOptions(argc, argv);
    // The toolkit sees the program's name only: every argument is ours.
    int toolkitArgc = 1;
    const std::unique_ptr<QApplication> application = korvo::StartDesktopApplication(toolkitArgc, argv, "qv7resp-edit", "qv7resp");
    std::variant<EditDocument, std::string> document = EditDocument(options.codePage, EditDocument::kNewFileEdition);
    std::optional<std::string> failure;
    if (options.file) {
        document = EditDocument::Open(*options.file, options.codePage);
        if (const std::string* error = std::get_if<std::string>(&document)) {
            // Started from the desktop, no one reads standard error: the window opens on a new
            // file and says why, as File > Open does.
            failure = *error;
            document = EditDocument(options.codePage, EditDocument::kNewFileEdition);
        }
    }
    MainWindow window(std::get<EditDocument>(std::move(document)));
    // A logout, a kill or a closed terminal while changes are not saved keeps them beside the file.
    korvo::WhenASignalEndsTheProgram([&window] { window.keepRecoveryCopy(); });
    window.show();
    if (failure)
        QTimer::singleShot(0, &window, [&] { window.reportOpenFailure(*options.file, *failure); });
    else
        QTimer::singleShot(0, &window, [&] { window.offerRecoveryCopy(); });
    const int status = QApplication::exec();
    korvo::WhenASignalEndsTheProgram(nullptr);  // the window goes before the signals are let go
    return status;
}
