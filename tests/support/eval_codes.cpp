/*
 * Builds evaluation material from text files in the source tree. readEvalCodes turns each `.txt`
 * file under `codes` into an EvalCode whose pages hold lines, marking heading lines when the file
 * asks for an outline. readEvalAnswers reads tab-separated answer files into query, state, numbers
 * and an optional paragraph. writeEvalPdf renders one EvalCode with cairo, one PDF page per parsed
 * page, and adds an outline entry for each heading line.
 */
#include "support/eval_codes.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include <cairo-pdf.h>
#include <cairo.h>

namespace perimax::testing {
namespace {

// A4 in points. Lines are placed at fixed steps and never wrapped, so only `@page` markers start a
// new page; about 60 lines fit on one.
constexpr double kPageWidth = 595;
constexpr double kPageHeight = 842;
constexpr double kLeft = 50;
constexpr double kTop = 60;
constexpr double kLineHeight = 13;
constexpr double kFontSize = 9;

// Trailing CRs are dropped so that files with CRLF endings read the same. A file that cannot be
// opened gives no lines.
std::vector<std::string> linesOf(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        out.push_back(line);
    }
    return out;
}

// Trims blanks only, not tabs. A string made only of blanks gives an empty string.
std::string trimmed(const std::string& s)
{
    const std::size_t begin = s.find_first_not_of(' ');
    const std::size_t end = s.find_last_not_of(' ');
    return begin == std::string::npos ? std::string() : s.substr(begin, end - begin + 1);
}

} // namespace

std::filesystem::path evalFolder()
{
    return std::filesystem::path(PERIMAX_SOURCE_DIR) / "tests" / "search" / "eval";
}

// Names are sorted because directory_iterator's order is unspecified. A missing `codes` folder
// makes the iterator throw.
std::vector<EvalCode> readEvalCodes(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "codes")) {
        if (entry.path().extension() == ".txt")
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    std::vector<EvalCode> codes;
    for (const std::filesystem::path& file : files) {
        EvalCode code;
        // The file name without its extension becomes the state, so "codes/x.txt" gives "x".
        code.state = file.stem().string();
        // A first page exists before any marker, so lines before the first `@page` land on page
        // one, and a leading `@page` leaves page one empty.
        code.pages.emplace_back();
        for (const std::string& line : linesOf(file)) {
            // Lines starting with '#' are skipped anywhere in the file.
            if (!line.empty() && line[0] == '#')
                continue;
            if (line == "@outline") {
                code.outline = true;
            } else if (line == "@page") {
                code.pages.emplace_back();
            } else if (code.outline && line.rfind("> ", 0) == 0) {
                code.pages.back().push_back({line.substr(2), true});
            } else {
                code.pages.back().push_back({line, false});
            }
        }
        codes.push_back(std::move(code));
    }
    return codes;
}

std::vector<EvalAnswer> readEvalAnswers(const std::filesystem::path& folder)
{
    std::vector<EvalAnswer> answers;
    // The files are read in this order and their lines appended; any file that does not exist is
    // skipped.
    for (const char* name : {"answers_a.tsv", "answers_b.tsv", "answers.tsv"}) {
        if (!std::filesystem::exists(folder / name))
            continue;
        for (const std::string& line : linesOf(folder / name)) {
            const std::size_t tab1 = line.find('\t');
            const std::size_t tab2 = line.find('\t', tab1 + 1);
            // Lines with fewer than two tabs, blank lines among them, are ignored.
            if (tab1 == std::string::npos || tab2 == std::string::npos)
                continue;
            EvalAnswer a;
            a.query = line.substr(0, tab1);
            a.state = line.substr(tab1 + 1, tab2 - tab1 - 1);
            std::string answer = trimmed(line.substr(tab2 + 1));
            // "6 Abs. 2" gives the number "6" and the paragraph "2"; 6 is the length of " Abs. ".
            if (const std::size_t abs = answer.find(" Abs. "); abs != std::string::npos) {
                a.paragraph = trimmed(answer.substr(abs + 6));
                answer = answer.substr(0, abs);
            }
            // "-" means no numbers; otherwise '|' splits them. "6|7" traces as: bar 1 pushes "6",
            // then no bar is left, so the size 3 is used, "7" is pushed, and `from` becomes 4,
            // which ends the loop. An empty answer pushes one empty number.
            for (std::size_t from = 0; answer != "-" && from <= answer.size();) {
                const std::size_t bar = std::min(answer.find('|', from), answer.size());
                a.numbers.push_back(trimmed(answer.substr(from, bar - from)));
                from = bar + 1;
            }
            answers.push_back(std::move(a));
        }
    }
    return answers;
}

bool writeEvalPdf(const EvalCode& code, const std::filesystem::path& file)
{
    std::filesystem::create_directories(file.parent_path());
    cairo_surface_t* surface =
        cairo_pdf_surface_create(file.string().c_str(), kPageWidth, kPageHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, kFontSize);
    int pageNumber = 1;
    for (const std::vector<EvalCode::Line>& page : code.pages) {
        double y = kTop;
        for (const EvalCode::Line& line : page) {
            if (line.heading) {
                // Uses cairo's outline link syntax. The target lies one line height above the
                // baseline so that the heading line itself is in view.
                char link[80];
                std::snprintf(link, sizeof link, "page=%d pos=[%.0f %.0f]", pageNumber, kLeft,
                              y - kLineHeight);
                // All headings sit at the outline's root, in a flat list.
                cairo_pdf_surface_add_outline(surface, CAIRO_PDF_OUTLINE_ROOT,
                                              trimmed(line.text).c_str(), link,
                                              cairo_pdf_outline_flags_t{});
            }
            cairo_move_to(cr, kLeft, y);
            cairo_show_text(cr, line.text.c_str());
            y += kLineHeight;
        }
        // Each parsed page ends here, empty ones too, so the PDF has exactly `code.pages.size()`
        // pages.
        cairo_show_page(cr);
        ++pageNumber;
    }
    // Cairo errors stick to the context, so one check after drawing covers every call; it must
    // come before the context is destroyed.
    const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    // Finishing writes out the file, and errors from that only show in the surface status read
    // next.
    cairo_surface_finish(surface);
    const bool written = ok && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

} // namespace perimax::testing
