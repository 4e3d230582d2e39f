// The console answer reader over arbitrary input: it always ends, leaves the
// input at a line start after every answer, keeps what it reads within the
// answer's own characters, and reads back any name written as an answer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/checks.hpp"
#include "runtime/list_io.hpp"
#include "runtime/units.hpp"

namespace reachtab::fuzz {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Where the characters of the answer starting at `i` begin: behind the
// blanks, tabs and line ends in front of it and behind a repeat count.
std::size_t answer_start(const std::string& t, std::size_t i) {
    while (i < t.size() &&
           (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n')))
        ++i;
    std::size_t j = i;
    while (j < t.size() && is_digit(t[j])) ++j;
    return j > i && j < t.size() && t[j] == '*' ? j + 1 : i;
}

bool only_blank_lines(const std::string& t, std::size_t from) { return answer_start(t, from) == t.size(); }

// Reads the whole input answer by answer and checks each one.
std::string check_stream(const std::string& text) {
    rt::ListInput m{.text = text};  // console input held in memory
    std::string value = "\x01untouched";
    for (std::size_t calls = 0;; ++calls) {
        if (calls > text.size()) return "more answers read than the input has characters";
        const std::size_t start = m.pos;
        const std::string before = value;
        const rt::ListRead r = rt::scan_list_value(m, value);
        const std::string where = " (answer read from offset " + std::to_string(start) + ")";
        if (r == rt::ListRead::END_BEFORE_VALUE) {
            if (!only_blank_lines(text, start)) return "end of input reported before an answer" + where;
            if (value != before) return "end of input changed the value" + where;
            return "";
        }
        if (m.pos <= start) return "an answer consumed no character" + where;
        if (m.pos != text.size() && text[m.pos - 1] != '\n') return "answer did not consume its whole line" + where;
        if (r == rt::ListRead::NO_VALUE) {
            if (value != before) return "null value changed the value to " + escaped(value) + where;
            continue;
        }
        if (value.find('\n') != std::string::npos) return "value " + escaped(value) + " holds a line feed" + where;
        const std::size_t first = answer_start(text, start);
        const bool quoted = first < text.size() && (text[first] == '\'' || text[first] == '"');
        if (quoted) continue;
        if (value.empty()) return "unquoted value is empty" + where;
        if (value.find_first_of(" \t,") != std::string::npos)
            return "unquoted value " + escaped(value) + " holds a blank, a tab or a comma" + where;
        if (text.compare(first, value.size(), value) != 0)
            return "unquoted value " + escaped(value) + " is not the answer's own characters" + where;
    }
}

// `answer` must read back as `expected` and leave nothing else to read.
std::string check_reads_back(const std::string& answer, const std::string& expected) {
    rt::ListInput m{.text = answer};
    std::string value;
    const rt::ListRead r = rt::scan_list_value(m, value);
    if (r != rt::ListRead::VALUE || value != expected)
        return "answer " + escaped(answer) + " read as " + (r == rt::ListRead::VALUE ? escaped(value) : "no value") +
               ", expected " + escaped(expected);
    if (m.pos != answer.size()) return "answer " + escaped(answer) + " left characters unread";
    return "";
}

}  // namespace

std::string check_answer(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (std::string d = check_stream(input); !d.empty()) return "input " + escaped(input) + ": " + d;

    // Any name without line feeds, quoted with either delimiter.
    std::string name;
    for (char c : input)
        if (c != '\n') name += c;
    for (char quote : {'\'', '"'}) {
        std::string answer(1, quote);
        for (char c : name) answer += c == quote ? std::string(2, c) : std::string(1, c);
        answer += quote;
        answer += '\n';
        if (std::string d = check_reads_back(answer, name); !d.empty()) return d;
    }

    // The same name stripped of what would end or open an unquoted word.
    std::string word;
    for (char c : name)
        if (c != ' ' && c != '\t' && c != ',' && c != '\r') word += c;
    const bool plain = !word.empty() && word[0] != '\'' && word[0] != '"' && answer_start(word, 0) == 0;
    if (plain) return check_reads_back(word + "\n", word);
    return "";
}

}  // namespace reachtab::fuzz
