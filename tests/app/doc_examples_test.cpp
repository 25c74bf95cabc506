// The example commands of README.md and docs/*.md, run as written: a fenced block whose
// language is `sh` is one bash script, played in a fresh folder that holds the tree's build,
// demos, scenes, settings, tests and tools, with `valdora` on the PATH and a throwaway home.
// Words after `sh`: `frontend` (needs the desktop front end and a display, skipped without
// them), `exit=N` (the status the block must end with; 0 otherwise). A page whose command no
// longer works fails here with the block, its place and what it printed; so does a link to a
// file or heading of the tree that is not there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_run.h"

namespace {

namespace fs = std::filesystem;

struct Example {
    int line = 0;  // of the opening fence
    std::string script;
    bool frontend = false;
    int exitCode = 0;
    std::string error;  // what is wrong with the block itself, if anything
};

std::vector<std::string> wordsOf(const std::string& text) {
    std::istringstream in(text);
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

bool isFence(const std::string& line) { return line.rfind("```", 0) == 0; }

// Reads the qualifiers after `sh`; anything else is an error rather than silently ignored,
// so a misspelt qualifier cannot turn a check off.
void qualify(Example& e, const std::vector<std::string>& words) {
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (w == "frontend") {
            e.frontend = true;
        } else if (w.rfind("exit=", 0) == 0 && w.size() > 5 &&
                   std::all_of(w.begin() + 5, w.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            e.exitCode = std::stoi(w.substr(5));
        } else {
            e.error = "unknown qualifier \"" + w + "\" after sh (known: frontend, exit=N)";
        }
    }
}

std::vector<Example> examplesIn(const std::string& markdown) {
    std::vector<Example> found;
    std::istringstream in(markdown);
    std::string line;
    int number = 0;
    Example* open = nullptr;  // the sh block being read
    bool inOther = false;     // inside a block of another language
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (open || inOther) {
            if (isFence(line) && wordsOf(line.substr(3)).empty()) {
                open = nullptr;
                inOther = false;
            } else if (open) {
                open->script += line + "\n";
            }
            continue;
        }
        if (!isFence(line)) continue;
        const std::vector<std::string> words = wordsOf(line.substr(3));
        if (words.empty() || words[0] != "sh") {
            inOther = true;
            continue;
        }
        found.push_back(Example{number, "", false, 0, ""});
        open = &found.back();
        qualify(*open, words);
    }
    if (open) open->error = "the block is never closed";
    return found;
}

struct Link {
    int line = 0;
    std::string target;  // as written: a path, a path#heading or #heading
};

// The links of a page that lead into the tree (web addresses are left alone), outside code.
std::vector<Link> linksIn(const std::string& markdown) {
    std::vector<Link> found;
    std::istringstream in(markdown);
    std::string line;
    int number = 0;
    bool inCode = false;
    while (std::getline(in, line)) {
        ++number;
        if (isFence(line)) inCode = !inCode;
        if (inCode || isFence(line)) continue;
        for (std::size_t at = line.find("]("); at != std::string::npos; at = line.find("](", at + 2)) {
            const std::size_t end = line.find(')', at);
            if (end == std::string::npos) break;
            const std::string target = line.substr(at + 2, end - at - 2);
            if (target.find("://") == std::string::npos && target.rfind("mailto:", 0) != 0)
                found.push_back(Link{number, target});
        }
    }
    return found;
}

// A heading's anchor as the page renderers make it: lower case, spaces to hyphens, other
// punctuation dropped.
std::string anchorOf(const std::string& heading) {
    std::string anchor;
    for (char c : heading) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '_')
            anchor += static_cast<char>(std::tolower(u));
        else if (c == ' ')
            anchor += '-';
    }
    return anchor;
}

std::set<std::string> anchorsIn(const std::string& markdown) {
    std::set<std::string> anchors;
    std::istringstream in(markdown);
    std::string line;
    bool inCode = false;
    while (std::getline(in, line)) {
        if (isFence(line)) inCode = !inCode;
        if (inCode || line.empty() || line[0] != '#') continue;
        const std::size_t text = line.find_first_not_of('#');
        if (text != std::string::npos) anchors.insert(anchorOf(line.substr(line.find_first_not_of("# ", text))));
    }
    return anchors;
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool onPath(const std::string& program) {
    return testing_support::runChild("command -v " + program + " >/dev/null").code == 0;
}

bool hasFrontEnd() {
    static const bool has =
        testing_support::runChild(std::string(VALDORA_BINARY) + " --help").output.find("\n  play") != std::string::npos;
    return has;
}

// A folder laid out as the tree is, where the examples' relative paths mean what they say.
class ExampleFolder {
public:
    explicit ExampleFolder(int serial) {
        dir_ = fs::temp_directory_path() / ("valdora-doc-" + std::to_string(::getpid()) + "-" + std::to_string(serial));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "bin");
        fs::create_directories(dir_ / "home");
        const fs::path binary = fs::absolute(VALDORA_BINARY);
        fs::create_directory_symlink(binary.parent_path().parent_path(), dir_ / "build");
        fs::create_symlink(binary, dir_ / "bin" / "valdora");
        for (const char* folder : {"demos", "scenes", "settings", "tests", "tools"})
            fs::create_directory_symlink(fs::path(VALDORA_SOURCE_DIR) / folder, dir_ / folder);
    }
    ~ExampleFolder() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    testing_support::ChildRun run(const Example& e) const {
        std::ofstream(dir_ / "example.sh") << e.script;
        const std::string home = (dir_ / "home").string();
        std::string command = "cd '" + dir_.string() + "' && HOME='" + home + "' XDG_DATA_HOME='" + home +
                              "/data' XDG_CONFIG_HOME='" + home + "/config' PATH='" + (dir_ / "bin").string() +
                              "':\"$PATH\" ";
        // The GL driver's own allocations outlive the window; a sanitizer build is not to
        // count them as the game's.
        if (e.frontend) command += "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" ";
        command += "timeout 120 ";
        if (e.frontend && !std::getenv("DISPLAY"))
            command += "xvfb-run --auto-servernum --server-args='-screen 0 1280x720x24 -nolisten tcp' ";
        return testing_support::runChild(command + "bash -eo pipefail example.sh");
    }

private:
    fs::path dir_;
};

TEST(DocExamples, FindsTheShBlocksWithTheirQualifiers) {
    const std::string page =
        "Text.\n"
        "```sh\nvaldora check\nvaldora demo\n```\n"
        "```text\nvaldora run --scene NAME\n```\n"
        "```\nmake play\n```\n"
        "```sh frontend exit=3\nvaldora play\n```\n"
        "```sh exit3\ntrue\n```\n"
        "```sh\nnever closed\n";
    const std::vector<Example> found = examplesIn(page);
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0].line, 2);
    EXPECT_EQ(found[0].script, "valdora check\nvaldora demo\n");
    EXPECT_FALSE(found[0].frontend);
    EXPECT_EQ(found[0].exitCode, 0);
    EXPECT_EQ(found[0].error, "");
    EXPECT_EQ(found[1].script, "valdora play\n");
    EXPECT_TRUE(found[1].frontend);
    EXPECT_EQ(found[1].exitCode, 3);
    EXPECT_NE(found[2].error.find("exit3"), std::string::npos);
    EXPECT_NE(found[3].error.find("never closed"), std::string::npos);
}

TEST(DocExamples, FindsTheLinksIntoTheTreeAndTheHeadingsTheyMayName) {
    const std::string page =
        "# Examples that are run\n"
        "See [the trace](docs/trace.md), [here](#examples-that-are-run) and ![a ship](pictures/ship.png).\n"
        "[a site](https://example.org/x) stays out, and so does code:\n"
        "```text\n[not a link](nowhere.md)\n```\n"
        "## `sh` blocks, and more\n";
    const std::vector<Link> links = linksIn(page);
    ASSERT_EQ(links.size(), 3u);
    EXPECT_EQ(links[0].target, "docs/trace.md");
    EXPECT_EQ(links[1].target, "#examples-that-are-run");
    EXPECT_EQ(links[2].target, "pictures/ship.png");
    EXPECT_EQ(links[2].line, 2);
    EXPECT_EQ(anchorsIn(page), (std::set<std::string>{"examples-that-are-run", "sh-blocks-and-more"}));
}

TEST(DocExamples, ABlockStopsAtItsFirstFailingCommand) {
    const ExampleFolder folder(0);
    const testing_support::ChildRun failed = folder.run(Example{1, "echo before\nfalse\necho after\n"});
    EXPECT_NE(failed.code, 0);
    EXPECT_NE(failed.output.find("before"), std::string::npos);
    EXPECT_EQ(failed.output.find("after"), std::string::npos);
    // A pipe fails when any of its commands does, not only the last.
    EXPECT_NE(folder.run(Example{1, "valdora check no-such-file.json | cat\n"}).code, 0);
    EXPECT_EQ(folder.run(Example{1, "test -x build/app/valdora && test -d demos && valdora --help\n"}).code, 0);
}

std::vector<std::string> documentationPages() {
    std::vector<std::string> pages{"README.md"};
    std::vector<std::string> docs;
    for (const auto& entry : fs::directory_iterator(fs::path(VALDORA_SOURCE_DIR) / "docs"))
        if (entry.path().extension() == ".md") docs.push_back("docs/" + entry.path().filename().string());
    std::sort(docs.begin(), docs.end());
    pages.insert(pages.end(), docs.begin(), docs.end());
    return pages;
}

// What a failing command said is at the end of what it printed (a trace can run long).
std::string lastPart(const std::string& output) {
    constexpr std::size_t kShown = 4000;
    return output.size() <= kShown ? output : "...\n" + output.substr(output.size() - kShown);
}

class DocPage : public ::testing::TestWithParam<std::string> {};

TEST_P(DocPage, ExamplesRunAsWritten) {
    const std::string page = GetParam();
    const std::vector<Example> examples = examplesIn(slurp(fs::path(VALDORA_SOURCE_DIR) / page));
    const bool windows = hasFrontEnd() && (std::getenv("DISPLAY") || onPath("xvfb-run"));
    // The blocks are independent, each in its own folder, so they run side by side: a page
    // takes as long as its slowest block.
    std::vector<std::future<testing_support::ChildRun>> runs(examples.size());
    for (std::size_t i = 0; i < examples.size(); ++i) {
        const Example& e = examples[i];
        if (!e.error.empty() || (e.frontend && !windows)) continue;
        runs[i] = std::async(std::launch::async, [&e, i] { return ExampleFolder(static_cast<int>(i)).run(e); });
    }
    for (std::size_t i = 0; i < examples.size(); ++i) {
        const Example& e = examples[i];
        const std::string where = page + ":" + std::to_string(e.line);
        if (!e.error.empty()) {
            ADD_FAILURE() << where << ": " << e.error;
            continue;
        }
        if (!runs[i].valid()) {
            std::cout << where << ": skipped, no front end or no display\n";
            continue;
        }
        const testing_support::ChildRun r = runs[i].get();
        EXPECT_EQ(r.code, e.exitCode) << where << ", the block\n"
                                      << e.script << "ended with " << r.code << " (expected " << e.exitCode
                                      << "), printing:\n"
                                      << lastPart(r.output);
    }
}

TEST_P(DocPage, LinksLeadToFilesAndHeadingsThatExist) {
    const fs::path page = fs::path(VALDORA_SOURCE_DIR) / GetParam();
    const std::string text = slurp(page);
    for (const Link& link : linksIn(text)) {
        const std::string where = GetParam() + ":" + std::to_string(link.line) + ": " + link.target;
        const std::size_t hash = link.target.find('#');
        const std::string path = link.target.substr(0, hash);
        const fs::path file = path.empty() ? page : page.parent_path() / path;
        if (!fs::exists(file)) {
            ADD_FAILURE() << where << ": no such file";
            continue;
        }
        if (hash != std::string::npos && file.extension() == ".md") {
            EXPECT_EQ(anchorsIn(slurp(file)).count(link.target.substr(hash + 1)), 1u) << where << ": no such heading";
        }
    }
}

std::string testNameOf(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Pages, DocPage, ::testing::ValuesIn(documentationPages()), testNameOf);

}  // namespace
