/*
 * Builds the HTML report as text in one string and writes it through a new file that replaces the
 * old report at the end. While reaches are checked, offer_chart decides which are kept for
 * charting, within the limit. write_report then has write_page append the summary, the findings
 * and the charts in that order. The string is passed from section to section and emptied to the
 * file after each chart. Links from findings to charts, and the script's sorting and filtering,
 * depend on ids, classes and data attributes that the sections must keep in agreement.
 */
#include "check/report.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "check/chart.hpp"
#include "common/new_file.hpp"
#include "splice/lines.hpp"

namespace reachtab::check {

namespace {

// Goes over the text once, so the & of an entity just added is not escaped again: a<b&c becomes
// a&lt;b&amp;c. The single quote is left as it is, so attribute values have to stand in double
// quotes.
std::string html(std::string_view text) {
    std::string s;
    for (char c : text) {
        switch (c) {
            case '&': s += "&amp;"; break;
            case '<': s += "&lt;"; break;
            case '>': s += "&gt;"; break;
            case '"': s += "&quot;"; break;
            default: s += c;
        }
    }
    return s;
}

// Ids and classes such as #kinds, #findings and .verdict are repeated in the markup below, so a
// rename has to be made in both. The #findings.sortable rules take effect only when the script
// adds that class. The text is joined to the page and not passed through format, so its % signs
// stand single.
constexpr const char* STYLE = R"(
body { font: 14px/1.4 system-ui, sans-serif; color: #222; margin: 24px; max-width: 1000px; }
h1 { font-size: 22px; margin: 0 0 4px; } h2 { font-size: 18px; margin: 28px 0 8px; }
.verdict { font-size: 16px; margin: 8px 0; } .clean { color: #2e7d32; } .dirty { color: #b00020; }
table { border-collapse: collapse; } th, td { padding: 3px 8px; text-align: left; vertical-align: top; }
#kinds td.count, #findings td.num { text-align: right; font-variant-numeric: tabular-nums; }
thead th { border-bottom: 2px solid #888; background: #f3f3f3; }
#findings th { white-space: nowrap; } #findings.sortable th { cursor: pointer; user-select: none; }
#findings.sortable th::after { content: " \2195"; color: #aaa; }
#findings tbody tr:nth-child(even) { background: #fafafa; } #findings td { border-bottom: 1px solid #eee; }
#findings td.msg { font-family: ui-monospace, monospace; font-size: 12px; }
#findings td.msg code.line { display: block; color: #555; white-space: pre; }
.error { color: #b00020; font-weight: 600; } .warning { color: #8a5a00; }
.controls { margin: 8px 0; } .controls label { margin-right: 16px; }
figure.chart { margin: 16px 0 24px; break-inside: avoid; page-break-inside: avoid; }
figcaption { font-weight: 600; margin-bottom: 4px; } figcaption .kinds { font-weight: 400; color: #555; }
svg.rating { max-width: 100%; height: auto; }
svg .title { font: 600 13px system-ui, sans-serif; fill: #222; }
svg .tick { font: 11px system-ui, sans-serif; fill: #444; } svg .axis { font: 12px system-ui, sans-serif; fill: #222; }
svg .plot { fill: #fff; stroke: #888; } svg .grid { stroke: #e4e4e4; }
svg .curve { fill: none; stroke-width: 2; } svg .bankfull { stroke: #555; stroke-dasharray: 5 4; }
svg .bankfull-label { font: 11px system-ui, sans-serif; fill: #555; }
svg .unsound { fill: #fff; stroke: #d00000; stroke-width: 2.5; } svg .unsound-cross { stroke: #d00000; stroke-width: 2.5; fill: none; }
.legend { font-size: 12px; color: #555; } .legend .bad { color: #d00000; font-weight: 700; }
@media print { .controls { display: none; } body { margin: 0; max-width: none; } #findings.sortable th::after { content: ""; } }
)";

// Sorting by a column header and filtering by kind and text; the page works
// without it, only unsorted and unfiltered.
constexpr const char* SCRIPT = R"(
(function () {
  var table = document.getElementById('findings');
  if (!table) return;
  var body = table.tBodies[0], kind = document.getElementById('kind-filter'),
      text = document.getElementById('text-filter'), shown = document.getElementById('shown');
  function filter() {
    var k = kind.value, t = text.value.toLowerCase(), n = 0;
    Array.prototype.forEach.call(body.rows, function (r) {
      var on = (!k || r.dataset.kind === k) && (!t || r.textContent.toLowerCase().indexOf(t) >= 0);
      r.style.display = on ? '' : 'none'; if (on) n++;
    });
    shown.textContent = n;
  }
  kind.addEventListener('change', filter); text.addEventListener('input', filter);
  Array.prototype.forEach.call(table.tHead.rows[0].cells, function (th, col) {
    th.addEventListener('click', function () {
      var up = th.dataset.dir !== 'up', numeric = th.classList.contains('num');
      th.dataset.dir = up ? 'up' : 'down';
      var rows = Array.prototype.slice.call(body.rows);
      rows.sort(function (a, b) {
        var x = a.cells[col].dataset.v || a.cells[col].textContent, y = b.cells[col].dataset.v || b.cells[col].textContent;
        var c = numeric ? Number(x) - Number(y) : x.localeCompare(y);
        if (c === 0) c = Number(a.dataset.order) - Number(b.dataset.order);
        return up ? c : -c;
      });
      rows.forEach(function (r) { body.appendChild(r); });
    });
  });
  table.classList.add('sortable');
  filter();
})();
)";

// The counts come from the totals in `d`, not from the findings kept for the list, so they stay
// complete when the list is cut short. A stop line of 0 means there was none and adds no remark.
void summary_section(std::string& s, const Summary& sum, const Diagnostics& d) {
    const long e = errors(d), w = warnings(d);
    s += "<section id=\"summary\">\n<h2>Summary</h2>\n";
    s += format("<p>Reach file <code>%s</code>: %s, %s read, %ld would be tabulated", html(sum.reach_file).c_str(),
                counted(sum.lines, "line", "lines").c_str(), counted(sum.reaches, "reach", "reaches").c_str(),
                sum.tabulated);
    if (sum.stop_line > 0) s += format(" (reachtab stops at line %ld)", sum.stop_line);
    s += ".</p>\n";
    if (!sum.table_file.empty())
        s += format("<p>Table file <code>%s</code> compared with the %s reachtab writes.</p>\n",
                    html(sum.table_file).c_str(), counted(sum.table_blocks, "block", "blocks").c_str());
    // With no findings the section is closed here, before the table of kinds, which would have no
    // rows.
    if (e + w == 0) {
        s += format("<p class=\"verdict clean\">No findings: the %s clean.</p>\n</section>\n",
                    sum.table_file.empty() ? "file is" : "files are");
        return;
    }
    s += format("<p class=\"verdict dirty\">%s, %s.</p>\n", counted(e, "error", "errors").c_str(),
                counted(w, "warning", "warnings").c_str());
    s += "<table id=\"kinds\"><thead><tr><th>Kind</th><th>Severity</th><th>Findings</th></tr></thead><tbody>\n";
    for (int k = 0; k < KIND_COUNT; ++k) {
        if (d.count[k] == 0) continue;
        const bool err = KINDS[k].severity == Severity::ERROR;
        s += format("<tr><td>%s</td><td class=\"%s\">%s</td><td class=\"count\">%ld</td></tr>\n", KINDS[k].name,
                    err ? "error" : "warning", err ? "error" : "warning", d.count[k]);
    }
    s += "</tbody></table>\n</section>\n";
}

// Characters of a line shown beside its finding, at most.
constexpr std::size_t LINE_SHOWN = 120;

// The texts of the lines numbered in `wanted` (sorted, each once), read
// again from the file; none for a file that cannot be read again (a pipe).
std::map<long, std::string> line_texts(const std::string& path, const std::vector<long>& wanted) {
    // The numbers in `wanted` are met in one pass, which is why they must rise without repeats:
    // the pointer moves on only when a line matches, so a repeated or smaller number would hold it
    // there and the later lines would get no text.
    std::map<long, std::string> texts;
    if (wanted.empty() || path.empty()) return texts;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return texts;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        splice::LineReader r;
        splice::start_lines(r, fd);
        splice::Line line;
        auto next = wanted.begin();
        while (next != wanted.end() && splice::next_line(r, line)) {
            if (line.number != *next) continue;
            // The length limit is applied to the raw text, and html runs only when the row is
            // written, so the cut cannot fall inside an entity.
            texts[line.number] = quoted(splice::without_cr(line.text), LINE_SHOWN);
            ++next;
        }
    }
    ::close(fd);
    return texts;
}

std::vector<long> lines_of_findings(const Diagnostics& d, bool in_table_file) {
    std::vector<long> lines;
    for (const Finding& f : d.kept)
        if (f.where.in_table_file == in_table_file && f.where.line > 0) lines.push_back(f.where.line);
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
}

// Without kept findings no table is written, and the script then ends at its first test. Otherwise
// the rows keep the order of d.kept, which is also what the page shows when scripts are off.
void findings_section(std::string& s, const Summary& sum, const Diagnostics& d, const Charts& c) {
    s += "<section id=\"findings-section\">\n<h2>Findings</h2>\n";
    // Findings that were counted but not kept: 1000 found and 250 kept leave 750, told below the
    // table.
    const long left = findings(d) - static_cast<long>(d.kept.size());
    if (findings(d) == 0) {
        s += "<p>None.</p>\n</section>\n";
        return;
    }
    if (d.kept.empty()) {
        s += format("<p>%s, none listed: the report keeps the first %ld of each kind (see --max).</p>\n</section>\n",
                    counted(left, "finding", "findings").c_str(), d.keep_per_kind);
        return;
    }
    s += "<div class=\"controls\"><label>Kind <select id=\"kind-filter\"><option value=\"\">all kinds</option>";
    // The options have no value attribute, so the script gets their text as the value and compares
    // it with each row's data-kind; both have to be the plain kind name.
    for (int k = 0; k < KIND_COUNT; ++k)
        if (d.count[k] > 0) s += format("<option>%s</option>", KINDS[k].name);
    s += "</select></label><label>Text <input id=\"text-filter\" type=\"search\" placeholder=\"filter\"></label>";
    s += format("<span><span id=\"shown\">%zu</span> of %zu shown</span></div>\n", d.kept.size(), d.kept.size());
    s += "<table id=\"findings\"><thead><tr><th>File</th><th class=\"num\">Line</th><th class=\"num\">Column</th>"
         "<th>Severity</th><th>Kind</th><th class=\"num\">Reach</th><th>Message</th></tr></thead><tbody>\n";
    const std::map<long, std::string> reach_lines = line_texts(sum.reach_file, lines_of_findings(d, false));
    const std::map<long, std::string> table_lines = line_texts(sum.table_file, lines_of_findings(d, true));
    long order = 0;
    for (const Finding& f : d.kept) {
        const bool err = info(f.kind).severity == Severity::ERROR;
        const Position& at = f.where;
        std::string reach;
        if (at.has_reach) {
            // A chart is matched by line and not by reach number, since its id is built from the
            // line and a number may occur on two lines. Findings in the table file get no link:
            // their line numbers count in another file.
            const bool charted = !at.in_table_file && std::any_of(c.kept.begin(), c.kept.end(),
                                                                  [&](const Charted& x) { return x.line == at.line; });
            reach = charted ? format("<a href=\"#chart-%ld\">%d</a>", at.line, at.RCH) : format("%d", at.RCH);
        }
        // data-order holds the row's first position, which the script uses to settle equal values
        // in a sort. data-v gives the Reach column its sort value, 0 for a row without a reach.
        // The last cell is left open here and filled by the next statement.
        s += format(
            "<tr data-kind=\"%s\" data-order=\"%ld\"><td>%s</td><td class=\"num\">%ld</td>"
            "<td class=\"num\">%d</td><td class=\"%s\">%s</td><td>%s</td><td class=\"num\" data-v=\"%d\">",
            info(f.kind).name, order++, html(at.in_table_file ? sum.table_file : sum.reach_file).c_str(), at.line,
            at.column, err ? "error" : "warning", err ? "error" : "warning", info(f.kind).name,
            at.has_reach ? at.RCH : 0);
        s += reach + "</td><td class=\"msg\">" + html(f.message);
        const std::map<long, std::string>& texts = at.in_table_file ? table_lines : reach_lines;
        // A line that could not be read again has no entry, and the row then shows the message
        // alone.
        if (const auto text = texts.find(at.line); text != texts.end())
            s += "<code class=\"line\">" + html(text->second) + "</code>";
        s += "</td></tr>\n";
    }
    s += "</tbody></table>\n";
    if (left > 0)
        s += format("<p>%s more not listed: the report keeps the first %ld of each kind.</p>\n",
                    counted(left, "finding", "findings").c_str(), d.keep_per_kind);
    s += "</section>\n";
}

// Writes out what the page holds so far: the charts go out one by one, so
// the page is never whole in memory.
void spill(std::FILE* f, std::string& s) {
    // The result is not tested here: a failed write marks the stream, and write_page asks for that
    // mark once at the end.
    std::fwrite(s.data(), 1, s.size(), f);
    s.clear();
}

// On entry `s` still holds the page's head, the summary and the findings; they go out with the
// first chart. What follows the last chart stays in `s` for write_page to write.
void charts_section(std::FILE* f, std::string& s, const Charts& c) {
    s += "<section id=\"charts\">\n<h2>Rating curves</h2>\n";
    // Both conditions are needed: with --charts=0 nothing is kept either, but reaches may have
    // been left out, and then the count and the limit are told instead.
    if (c.kept.empty() && c.left_out == 0) {
        s += "<p>No reach has findings, so none is charted; --reach N charts reach N.</p>\n</section>\n";
        return;
    }
    s += format("<p>%s charted", counted(static_cast<long>(c.kept.size()), "reach", "reaches").c_str());
    if (c.left_out > 0)
        s += format("; %ld more with findings or asked for %s left out (at most %ld charts, see --charts)", c.left_out,
                    c.left_out == 1 ? "was" : "were", c.limit);
    s += ".</p>\n";
    if (!c.kept.empty())
        s += "<p class=\"legend\">Points are the table's rows; the dashed line is the bank-full depth; "
             "<span class=\"bad\">red</span> marks unsound points (a value that prints as inf, nan or *, or that "
             "does not grow with depth), a red cross one that cannot be drawn.</p>\n";
    for (const Charted& x : c.kept) {
        // The id has to match the #chart- links made in findings_section, which use the same line
        // number.
        s += format("<figure class=\"chart\" id=\"chart-%ld\"><figcaption>Reach %d, line %ld", x.line, x.reach.RCH,
                    x.line);
        s += format(
            " <span class=\"kinds\">LENGTH %g mi, ELUP %g ft, ELDN %g ft, W1 %g ft, W2 %g ft, BKFH %g ft, "
            "SFP %g, NCH %g, NFP %g%s</span></figcaption>\n",
            x.reach.LENGTH, x.reach.ELUP, x.reach.ELDN, x.reach.W1, x.reach.W2, x.reach.BKFH, x.reach.SFP, x.reach.NCH,
            x.reach.NFP, x.asked ? "; charted as asked with --reach" : "");
        s += rating_chart(x.reach, x.table, x.flaws);
        s += "</figure>\n";
        spill(f, s);
    }
    s += "</section>\n";
}

}  // namespace

// The search halves the list, so c.asked has to be sorted before the first call; numbers given
// twice do no harm.
bool is_asked(const Charts& c, std::int32_t RCH) { return std::binary_search(c.asked.begin(), c.asked.end(), RCH); }

// Keeps reaches in the order they are offered, which is file order only if the caller goes through
// the file in order. The argument is moved from only when it is kept.
void offer_chart(Charts& c, Charted&& reach) {
    if (static_cast<long>(c.kept.size()) < c.limit) {
        c.kept.push_back(std::move(reach));
        return;
    }
    // Counted before it is known who goes, because one reach is left out either way: this one, or
    // the one that makes room for it.
    ++c.left_out;
    if (!reach.asked) return;
    // Room for a reach asked for: the last one that was not asked for goes.
    for (auto it = c.kept.rbegin(); it != c.kept.rend(); ++it) {
        // Looks from the end for a reach that was not asked for. With a limit of 2, 5 kept for its
        // findings and 9 asked for, offering an asked 12 passes over 9, drops 5 and leaves 9, 12.
        // If all kept ones were asked for, the new one is left out.
        if (it->asked) continue;
        // A reverse iterator stands one place after the element it names, so the base of the next
        // one points to that element. The erase makes `it` invalid, and the return below ends the
        // loop before it is used again.
        c.kept.erase(std::next(it).base());
        c.kept.push_back(std::move(reach));
        return;
    }
}

namespace {

// Writes the whole page; 0, or the error of a write that failed.
int write_page(std::FILE* f, const Summary& sum, const Diagnostics& d, const Charts& c) {
    std::string s = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    s += "<title>reachtab-check: " + html(sum.reach_file) + "</title>\n<style>" + STYLE + "</style>\n</head>\n<body>\n";
    s += "<h1>reachtab-check report</h1>\n";
    summary_section(s, sum, d);
    findings_section(s, sum, d, c);
    charts_section(f, s, c);
    // The script stands after the tables because it looks for them as soon as it is read; in the
    // head it would find none and stop.
    s += "<script>" + std::string(SCRIPT) + "</script>\n</body>\n</html>\n";
    spill(f, s);
    // The flush pushes out what the stream still buffers, so a full disk can show up here first;
    // ferror also covers the earlier writes of spill. EIO stands in when errno holds nothing, as 0
    // would mean success.
    if (std::fflush(f) != 0 || std::ferror(f) != 0) return errno != 0 ? errno : EIO;
    return 0;
}

}  // namespace

int write_report(const std::string& path, const Summary& sum, const Diagnostics& d, const Charts& c) {
    // The page goes into a new file beside the report's name and takes that
    // name only once it is whole and on disk: a failed write leaves an older
    // report as it was, never half a page.
    NewFile file;
    if (int err = file.open(path)) return err;
    std::FILE* f = file.stream();
    if (f == nullptr) return errno;
    if (int err = write_page(f, sum, d, c)) return err;  // the new file goes with `file`
    // Reached only after the page was written and flushed without an error, so a partial page is
    // not given the report's name.
    return file.commit();
}

}  // namespace reachtab::check
