// The HTML report: one page that needs nothing beside it, with the summary,
// the findings and one chart per charted reach, bounded by --charts; and the
// same page opened in a real browser, when one is installed.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "check/run_check.hpp"

namespace reachtab::e2e {
namespace {

std::size_t count(const std::string& text, const std::string& piece) {
    std::size_t n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

// Ten reaches; 3, 5, 7 and 9 have findings.
std::string ten_reaches() {
    std::string s;
    for (int i = 1; i <= 10; ++i) {
        std::vector<std::pair<std::string, std::string>> change;
        if (i == 3) change = {{"ELDN", "820.0"}};
        if (i == 5) change = {{"SFP", "0"}};
        if (i == 7) change = {{"W2", "10.0"}};
        if (i == 9) change = {{"NFP", "-1"}};
        s += reach_line(std::to_string(i), with_values(change)) + "\n";
    }
    return s;
}

TEST(Report, HoldsSummaryFindingsAndOneChartPerReachWithFindings) {
    Scratch scratch;
    scratch.write("reaches.txt", ten_reaches());
    const CheckResult r = run_check(scratch, {"--report", "report.html", "reaches.txt"});
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string page = scratch.read("report.html");
    EXPECT_NE(page.find("<section id=\"summary\">"), std::string::npos);
    EXPECT_NE(page.find("10 reaches read, 10 would be tabulated"), std::string::npos);
    EXPECT_EQ(count(page, "<tr data-kind="), 9u);  // as many rows as findings
    EXPECT_EQ(count(page, "<svg class=\"rating\""), 4u);
    for (const char* id : {"chart-3", "chart-5", "chart-7", "chart-9"})
        EXPECT_NE(page.find(std::string("id=\"") + id + "\""), std::string::npos) << id;
    // Nothing is fetched: no scripts, styles, images or fonts from elsewhere.
    EXPECT_EQ(count(page, "http"), count(page, "xmlns=\"http://www.w3.org/2000/svg\"")) << "a link out of the page";
    EXPECT_EQ(page.find(" src="), std::string::npos);
    EXPECT_EQ(page.find("<link"), std::string::npos);
    EXPECT_EQ(page.find("url("), std::string::npos);
}

// Each finding's row names its file and shows the line it is about; a reach
// charted because it was asked for says why.
TEST(Report, FindingsNameTheirFileAndShowTheirLine) {
    Scratch scratch;
    scratch.write("reaches.txt", ten_reaches());
    write_tables_with_reachtab(scratch, "reaches.txt", "tables.txt");
    std::string tables = scratch.read("tables.txt");
    tables.replace(tables.find("  FTABLE       2"), 16, "  FTABLE       1");
    scratch.write("tables.txt", tables);
    const CheckResult r = run_check(scratch, {"--report", "report.html", "--reach=1", "reaches.txt", "tables.txt"});
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string page = scratch.read("report.html");
    const std::string line3 = reach_line("3", with_values({{"ELDN", "820.0"}}));
    EXPECT_NE(page.find("<td>reaches.txt</td><td class=\"num\">3</td>"), std::string::npos);
    EXPECT_NE(page.find("<code class=\"line\">&quot;" + line3 + "&quot;</code>"), std::string::npos);
    EXPECT_NE(page.find("<td>tables.txt</td><td class=\"num\">27</td>"), std::string::npos);
    EXPECT_NE(page.find("<code class=\"line\">&quot;  FTABLE       1&quot;</code>"), std::string::npos);
    EXPECT_EQ(count(page, "<td>reach</td>") + count(page, "<td>table</td>"), 0u);
    EXPECT_NE(page.find("NFP 1; charted as asked with --reach</span>"), std::string::npos);
    EXPECT_EQ(page.find("; asked for<"), std::string::npos);
}

// A clean run's page says so, with counts in the singular where they are
// one, and shows no empty table or chart section.
TEST(Report, CleanRunSaysSoWithoutEmptyTables) {
    Scratch scratch;
    scratch.write("reaches.txt", reach_line("1", with_values({})) + "\n");
    write_tables_with_reachtab(scratch, "reaches.txt", "tables.txt");
    const CheckResult r = run_check(scratch, {"--report", "report.html", "reaches.txt", "tables.txt"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    const std::string page = scratch.read("report.html");
    for (const char* says : {"Reach file <code>reaches.txt</code>: 1 line, 1 reach read, 1 would be tabulated.",
                             "compared with the 1 block reachtab writes.", "No findings: the files are clean.",
                             "No reach has findings, so none is charted"})
        EXPECT_NE(page.find(says), std::string::npos) << says;
    EXPECT_EQ(page.find("<table"), std::string::npos) << "an empty table";
    EXPECT_EQ(page.find("<svg"), std::string::npos);
    EXPECT_EQ(page.find("1 reaches"), std::string::npos);
}

// The numbers of an attribute, in order, wherever it stands in the page.
std::vector<double> attributes(const std::string& page, const std::string& before, const std::string& name) {
    std::vector<double> v;
    for (std::size_t at = page.find(before); at != std::string::npos; at = page.find(before, at + 1)) {
        const std::size_t a = page.find(" " + name + "=\"", at);
        if (a != std::string::npos) v.push_back(std::stod(page.substr(a + name.size() + 3)));
    }
    return v;
}

// The label of the bank-full line stands above the plot, where no curve,
// point or mark is drawn, whatever the curve does: on linear and log
// scales, in the middle of the plot and at its edge.
TEST(Report, BankFullLabelStaysClearOfTheCurve) {
    Scratch scratch;
    scratch.write("reaches.txt", ten_reaches() + reach_line("11", with_values({{"W1", "0"}, {"BKFH", "0.1"}})) + "\n" +
                                     reach_line("12", with_values({{"NFP", "1E6"}})) + "\n");
    run_check(scratch, {"--report", "report.html", "--reach", "1,11,12", "reaches.txt"});
    const std::string page = scratch.read("report.html");
    const std::vector<double> plot_top = attributes(page, "<rect class=\"plot\"", "y");
    const std::vector<double> labels = attributes(page, "<text class=\"bankfull-label\"", "y");
    ASSERT_EQ(plot_top.size(), 3 * 7u);
    ASSERT_EQ(labels.size(), plot_top.size());
    for (std::size_t i = 0; i < labels.size(); ++i) EXPECT_LT(labels[i] + 3, plot_top[i]) << "panel " << i;
    for (const char* mark : {"<circle class=\"point\"", "<circle class=\"unsound\""})
        for (double cy : attributes(page, mark, "cy")) EXPECT_GT(cy - 4.5, labels[0]) << mark;
}

// The report never takes the place of a file it checks, under any name, and
// replaces an older report only once it is whole.
TEST(Report, IsNeverWrittenOverTheFilesItChecks) {
    Scratch scratch;
    scratch.write("reaches.txt", ten_reaches());
    write_tables_with_reachtab(scratch, "reaches.txt", "tables.txt");
    const std::string tables = scratch.read("tables.txt");
    scratch.make_hard_link("reaches.txt", "alias.txt");
    const struct {
        const char* report;
        std::vector<std::string> files;
    } cases[] = {
        {"reaches.txt", {"reaches.txt"}},
        {"alias.txt", {"reaches.txt"}},
        {"tables.txt", {"reaches.txt", "tables.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        std::vector<std::string> args = {"--report", c.report};
        args.insert(args.end(), c.files.begin(), c.files.end());
        const CheckResult r = run_check(scratch, args);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find("is a file being checked"), std::string::npos) << r.err;
        EXPECT_EQ(scratch.read("reaches.txt"), ten_reaches());
        EXPECT_EQ(scratch.read("tables.txt"), tables);
    }

    scratch.write("report.html", "an older report");
    EXPECT_EQ(run_check(scratch, {"--report", "report.html", "reaches.txt"}).status, 1);
    EXPECT_EQ(scratch.read("report.html").rfind("<!DOCTYPE html>", 0), 0u);
    // Nothing is left beside it.
    EXPECT_EQ(scratch.list(), (std::vector<std::string>{"alias.txt", "reaches.txt", "report.html", "tables.txt"}));
}

TEST(Report, ChartsAreBoundedAndReachesAskedForComeFirst) {
    Scratch scratch;
    scratch.write("reaches.txt", ten_reaches());
    CheckResult r = run_check(scratch, {"--report", "report.html", "--charts", "2", "reaches.txt"});
    std::string page = scratch.read("report.html");
    EXPECT_EQ(count(page, "<svg class=\"rating\""), 2u);
    EXPECT_NE(page.find("2 reaches charted; 2 more with findings or asked for were left out"), std::string::npos);

    // Reach 1 is clean but asked for; it takes the place of the last one.
    r = run_check(scratch, {"--report=report.html", "--charts=2", "--reach=1,10", "reaches.txt"});
    page = scratch.read("report.html");
    EXPECT_EQ(count(page, "<svg class=\"rating\""), 2u);
    EXPECT_NE(page.find("id=\"chart-1\""), std::string::npos);
    EXPECT_NE(page.find("id=\"chart-10\""), std::string::npos);

    // The listed findings are bounded by --max like the printed ones.
    r = run_check(scratch, {"--report", "report.html", "--max", "0", "--charts", "0", "reaches.txt"});
    page = scratch.read("report.html");
    EXPECT_EQ(count(page, "<tr data-kind="), 0u);
    EXPECT_NE(page.find("9 findings, none listed"), std::string::npos);
    EXPECT_EQ(page.find("<table id=\"findings\""), std::string::npos) << "an empty table";
    EXPECT_EQ(count(page, "<svg"), 0u);
}

// ---------------------------------------------------------------------------
// In a browser.

std::string find_chromium() {
    if (const char* set = std::getenv("REACHTAB_CHROMIUM"); set != nullptr && *set != '\0') return set;
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    for (std::size_t from = 0; from <= dirs.size();) {
        std::size_t end = dirs.find(':', from);
        if (end == std::string::npos) end = dirs.size();
        for (const char* name : {"chromium", "chromium-browser"}) {
            const std::string candidate = dirs.substr(from, end - from) + "/" + name;
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        from = end + 1;
    }
    return {};
}

// Runs headless Chromium on a page with a fresh profile, standard output
// into `out`; true when it ended with status 0 within a minute. It runs in
// a process group of its own, so that its helpers go with it.
bool run_chromium(const Scratch& scratch, const std::string& chromium, const std::vector<std::string>& what,
                  const std::string& page, const std::string& out) {
    std::vector<std::string> args = {chromium,
                                     "--headless",
                                     "--disable-gpu",
                                     "--disable-quic",
                                     "--no-first-run",
                                     "--disable-background-networking",
                                     "--disable-component-update",
                                     "--disable-sync",
                                     "--hide-scrollbars",
                                     "--window-size=1100,1400",
                                     "--user-data-dir=" + scratch.path("profile-" + out)};
    // Its sandbox refuses to start as root.
    if (::geteuid() == 0) args.push_back("--no-sandbox");
    args.insert(args.end(), what.begin(), what.end());
    args.push_back("file://" + scratch.path(page));
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string out_path = scratch.path(out), log_path = scratch.path(out + ".log");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        if (!std::freopen("/dev/null", "r", stdin) || !std::freopen(out_path.c_str(), "w", stdout) ||
            !std::freopen(log_path.c_str(), "w", stderr))
            ::_exit(127);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (pid < 0) return false;
    ::setpgid(pid, pid);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << "chromium took over a minute; its log:\n" << scratch.read(out + ".log");
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Helpers left behind by the browser go with it.
    ::kill(-pid, SIGKILL);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << "chromium failed; its log:\n" << scratch.read(out + ".log");
        return false;
    }
    return true;
}

TEST(ReportInBrowser, RendersSummaryFindingsAndChartsAndIsNotBlank) {
    const std::string chromium = find_chromium();
    if (chromium.empty()) GTEST_SKIP() << "no chromium on PATH (or in REACHTAB_CHROMIUM): the report is not opened";
    Scratch scratch;
    scratch.write("reaches.txt", ten_reaches());
    run_check(scratch, {"--report", "report.html", "--reach", "1", "reaches.txt"});

    ASSERT_TRUE(run_chromium(scratch, chromium, {"--dump-dom"}, "report.html", "dom.html"));
    const std::string dom = scratch.read("dom.html");
    EXPECT_NE(dom.find("id=\"summary\""), std::string::npos) << dom.substr(0, 2000);
    EXPECT_NE(dom.find("10 reaches read, 10 would be tabulated"), std::string::npos);
    // The script ran: the findings table became sortable.
    EXPECT_NE(dom.find("id=\"findings\" class=\"sortable\""), std::string::npos) << dom.substr(0, 2000);
    EXPECT_EQ(count(dom, "<tr data-kind="), 9u);
    EXPECT_EQ(count(dom, "<svg class=\"rating\""), 5u);
    EXPECT_EQ(count(dom, "<figure class=\"chart\""), 5u);

    // The page's picture against a blank page's of the same size: drawn
    // text, tables and curves compress far worse than an empty window.
    scratch.write("blank.html", "<!DOCTYPE html><html><body></body></html>\n");
    ASSERT_TRUE(
        run_chromium(scratch, chromium, {"--screenshot=" + scratch.path("blank.png")}, "blank.html", "blank.out"));
    ASSERT_TRUE(
        run_chromium(scratch, chromium, {"--screenshot=" + scratch.path("report.png")}, "report.html", "report.out"));
    const std::string blank = scratch.read("blank.png"), shot = scratch.read("report.png");
    ASSERT_EQ(shot.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0) << "not a PNG";
    EXPECT_GT(shot.size(), 5 * blank.size())
        << "the screenshot looks blank: " << shot.size() << " bytes against " << blank.size() << " for an empty page";
}

}  // namespace
}  // namespace reachtab::e2e
