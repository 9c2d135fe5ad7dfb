// Compiles a help source into a help library.
//
//   help_compiler SOURCE LIBRARY
//
// The source is UTF-8 text. A line ":panel NUMBER TITLE" starts a panel; ":heading TEXT" is a
// heading; ":item TEXT" starts a list item; any other line that is not empty adds to the current
// paragraph or list item, and an empty line ends it. Lines starting with "#" are comments.
// ":sample" starts a sample whose lines, empty ones too, are kept as they are up to ":end".
#include "korvo/help_library.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

namespace {

using korvo::HelpBlock;
using korvo::HelpPanel;

struct Compilation {
    std::vector<HelpPanel> panels;
    bool open = false;    // the last block takes continuation lines
    bool sample = false;  // inside :sample ... :end
    std::string error;
};

bool StartsWith(const std::string& line, const std::string& prefix, std::string& rest)
{
    if (line.rfind(prefix, 0) != 0)
        return false;
    rest = line.substr(prefix.size());
    return true;
}

void AddBlock(Compilation& c, HelpBlock::Kind kind, const std::string& text, bool open)
{
    c.panels.back().blocks.push_back({kind, text});
    c.open = open;
}

void CompileLine(Compilation& c, const std::string& line, int number)
{
    std::string rest;
    const auto fail = [&](const std::string& why) { c.error = "line " + std::to_string(number) + ": " + why; };
    if (c.sample) {
        if (line == ":end") {
            c.sample = false;
            c.open = false;
        } else {
            std::string& text = c.panels.back().blocks.back().text;
            text += (text.empty() ? "" : "\n") + line;
        }
    } else if (line.empty()) {
        c.open = false;
    } else if (line[0] == '#') {
    } else if (StartsWith(line, ":panel ", rest)) {
        std::istringstream fields(rest);
        unsigned long id = 0;
        if (!(fields >> id) || id == 0 || id > 0xFFFF)
            return fail("a panel needs a number from 1 to 65535");
        std::string title;
        std::getline(fields >> std::ws, title);
        if (title.empty())
            return fail("a panel needs a title");
        for (const HelpPanel& panel : c.panels) {
            if (panel.id == id)
                return fail("panel " + std::to_string(id) + " is defined twice");
        }
        c.panels.push_back({static_cast<std::uint32_t>(id), title, {}});
        c.open = false;
    } else if (c.panels.empty()) {
        fail("text before the first :panel");
    } else if (StartsWith(line, ":heading ", rest)) {
        AddBlock(c, HelpBlock::Kind::Heading, rest, false);
    } else if (line == ":sample") {
        AddBlock(c, HelpBlock::Kind::Sample, "", false);
        c.sample = true;
    } else if (StartsWith(line, ":item ", rest)) {
        AddBlock(c, HelpBlock::Kind::ListItem, rest, true);
    } else if (line[0] == ':') {
        fail("unknown command " + line.substr(0, line.find(' ')));
    } else if (c.open) {
        c.panels.back().blocks.back().text += " " + line;
    } else {
        AddBlock(c, HelpBlock::Kind::Paragraph, line, true);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: help_compiler SOURCE LIBRARY\n";
        return 2;
    }
    std::ifstream source(argv[1]);
    if (!source) {
        std::cerr << argv[1] << ": cannot be read\n";
        return 1;
    }
    Compilation compilation;
    std::string line;
    for (int number = 1; compilation.error.empty() && std::getline(source, line); ++number)
        CompileLine(compilation, line, number);
    if (compilation.error.empty() && compilation.panels.empty())
        compilation.error = "no panels";
    if (compilation.error.empty() && compilation.sample)
        compilation.error = "a :sample without its :end";
    if (!compilation.error.empty()) {
        std::cerr << argv[1] << ": " << compilation.error << "\n";
        return 1;
    }
    std::ofstream library(argv[2], std::ios::binary | std::ios::trunc);
    library << korvo::SerializeHelpLibrary(compilation.panels);
    if (!library.flush()) {
        std::cerr << argv[2] << ": cannot be written\n";
        return 1;
    }
    return 0;
}
