// A real editor: Neovim, headless, with its own language client configured as the README says,
// fixes and formats a response file through the server and writes it.
#include "child_process.h"
#include "temporary_directory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

// The Lua block of the README's Neovim section.
std::string ReadmeNeovimConfiguration()
{
    const std::string readme = ReadFile(std::string(QV7RESP_SOURCE_DIR) + "/README.md");
    const std::size_t section = readme.find("### Neovim");
    const std::size_t start = readme.find("```lua\n", section);
    const std::size_t end = readme.find("```\n", start + 7);
    if (section == std::string::npos || start == std::string::npos || end == std::string::npos)
        return {};
    return readme.substr(start + 7, end - start - 7);
}

std::string Directory(const std::string& path)
{
    return path.substr(0, path.rfind('/'));
}

// Waits for the diagnostics, applies the quick fix the server offers for the misspelt keyword,
// formats, writes and quits; any step that fails ends Neovim with a status that says which.
constexpr const char* kSession = R"lua(
local function fail(status, what)
  io.stderr:write(what .. "\n")
  vim.cmd("cquit " .. status)
end
if not vim.wait(20000, function() return #vim.diagnostic.get(0) > 0 end, 20) then
  fail(3, "no diagnostics arrived")
end
local found
for _, d in ipairs(vim.diagnostic.get(0)) do
  io.stdout:write(string.format("diagnostic %d:%d %s\n", d.lnum, d.col, d.code or d.user_data.lsp.code))
  if (d.code or d.user_data.lsp.code) == "unknown-keyword" then found = d end
end
if not found then fail(4, "no unknown-keyword diagnostic") end
local params = {
  textDocument = vim.lsp.util.make_text_document_params(),
  range = { start = { line = found.lnum, character = 0 }, ["end"] = { line = found.lnum, character = 0 } },
  context = { diagnostics = {} },
}
local answers = vim.lsp.buf_request_sync(0, "textDocument/codeAction", params, 10000) or {}
local applied = false
for _, answer in pairs(answers) do
  for _, action in ipairs(answer.result or {}) do
    if not applied and action.title == 'Change to "MAXAGENTS"' then
      vim.lsp.util.apply_workspace_edit(action.edit, "utf-16")
      applied = true
    end
  end
end
if not applied then fail(5, "no quick fix") end
if not vim.wait(20000, function() return #vim.diagnostic.get(0) == 0 end, 20) then
  fail(6, "the fix left diagnostics")
end
vim.lsp.buf.formatting_sync(nil, 10000)
vim.cmd("write")
vim.cmd("qall!")
)lua";

// The README's set-up in code page `codePage` (its code page setting changed, and for a
// double-byte one the encodings Neovim tries, as the README says), on a hand-laid Harbor file
// with a misspelt keyword, whose directory is `directory` (in UTF-8): fixed, formatted and written,
// it is what the generator writes in that code page.
void FixAndFormatInNeovim(unsigned codePage, const std::string& directory)
{
    const std::string neovim = "/usr/bin/nvim";
    ASSERT_EQ(access(neovim.c_str(), X_OK), 0) << "Neovim is not installed: ./test installs it";
    std::string configuration = ReadmeNeovimConfiguration();
    ASSERT_NE(configuration.find("qv7resp-lsp"), std::string::npos) << "no Neovim configuration in the README";
    const std::string setting = "codePage = 437";
    ASSERT_NE(configuration.find(setting), std::string::npos);
    configuration.replace(configuration.find(setting), setting.size(), "codePage = " + std::to_string(codePage));
    if (codePage != 437)
        configuration = "vim.opt.fileencodings = \"ucs-bom,utf-8,cp" + std::to_string(codePage) + ",latin1\"\n" + configuration;

    TemporaryDirectory folder;
    std::ofstream(folder.file("init.lua")) << configuration;
    std::ofstream(folder.file("session.lua")) << kSession;
    const std::string page = "--code-page=" + std::to_string(codePage);
    // A file written by hand: its layout is not the generator's, and a keyword is misspelt.
    std::string written = RunChild({QV7RESP_MAKE, page, "-e", "Harbor", "-d", directory, "-s", "DIAGLEVEL=3", "-s", "MAXAGENTS=40"}, {}).standardOutput;
    const std::string fixed = [&] {
        std::string text = written;
        text.replace(text.find("DIAGLEVEL          = 3"), 22, "DIAGLEVEL = 3");
        return text;
    }();
    std::string byHand = fixed;
    byHand.replace(byHand.find("MAXAGENTS          = 40"), 23, "MAXAGENT = 40");
    const std::string fixedPath = folder.file("fixed.rsp");
    std::ofstream(fixedPath, std::ios::binary) << fixed;
    const std::string expected = RunChild({QV7RESP_MAKE, page, "--reformat", "--from=" + fixedPath}, {}).standardOutput;
    ASSERT_EQ(expected, written) << "the generator writes its own layout back";

    const std::string path = folder.file("answers.rsp");
    std::ofstream(path, std::ios::binary) << byHand;
    ChildOptions options;
    options.set = {{"PATH", Directory(QV7RESP_LSP) + ":" + std::getenv("PATH")}, {"HOME", folder.path()},
                   {"XDG_CONFIG_HOME", folder.path()}, {"XDG_DATA_HOME", folder.path()}, {"XDG_STATE_HOME", folder.path()}};
    const ChildResult result = RunChild({neovim, "--headless", "-n", "-i", "NONE", "-u", folder.file("init.lua"), path, "-c",
                                         "luafile " + folder.file("session.lua")},
                                        options);
    ASSERT_TRUE(result.exited && result.exitStatus == 0) << "status " << result.exitStatus << "\n"
                                                         << result.standardOutput << result.standardError;
    EXPECT_NE(result.standardOutput.find("unknown-keyword"), std::string::npos) << result.standardOutput;
    // The file read in its code page has no other fault: no bytes that are no text, no directory.
    EXPECT_EQ(result.standardOutput.find("not-text"), std::string::npos) << result.standardOutput;
    EXPECT_EQ(result.standardOutput.find("directory"), std::string::npos) << result.standardOutput;
    EXPECT_EQ(ReadFile(path), expected);
}

}  // namespace

TEST(Neovim, FixesAndFormatsAFileThroughTheServerAsTheReadmeSetsItUp)
{
    FixAndFormatInNeovim(437, "C:\\ROZAVA");
}

// A 932 file, which Neovim reads as Latin-1 unless told to try the code page.
TEST(Neovim, FixesAndFormatsADoubleByteFileReadInItsCodePage)
{
    FixAndFormatInNeovim(932, "D:\\\xE6\x97\xA5\xE6\x9C\xAC\\\xE8\xA1\xA8");
}
