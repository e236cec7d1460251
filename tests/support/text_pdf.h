#pragma once
// A small PDF written by hand, for what QPdfWriter cannot write: accents
// drawn as characters of their own (as TeX does: "zur¨uck"), links inside
// the document and out of it, and printed page labels. Text in Helvetica
// (one of the fonts every PDF reader has), one line after the other.
#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/pdf_objects.h"

namespace perimax::testing {

// Byte codes of the spacing accents in the font's encoding: write them into
// a line's text where the accent is drawn. The rest is WinAnsi (Latin-1 for
// the German letters).
inline constexpr char kDieresis = '\x80';
inline constexpr char kAcute = '\x81';
inline constexpr char kGrave = '\x82';
inline constexpr char kCircumflex = '\x83';
inline constexpr char kCaron = '\x84';
inline constexpr char kTilde = '\x85';
inline constexpr char kRing = '\x86';

struct PdfLine {
    PdfLine(std::string line, int toPage = -1, std::string toAddress = {})
        : text(std::move(line)), linkToPage(toPage), linkToAddress(std::move(toAddress))
    { }
    std::string text; // in the font's encoding (see above)
    int linkToPage = -1; // 0-based: the line links to that page's top
    std::string linkToAddress; // or to an address outside
};

struct PdfTextPage {
    std::string label; // printed label ("IV", "1"); empty: none of its own
    std::vector<PdfLine> lines;
};

constexpr double kPdfPageHeight = 842;
constexpr double kPdfFirstLine = 760; // baseline, from the bottom
constexpr double kPdfLineStep = 20;
constexpr double kPdfFontSize = 12;

// The top of line `n` of a page, in points from the page's top.
inline double pdfLineTop(int n)
{
    return kPdfPageHeight - kPdfFirstLine + n * kPdfLineStep - kPdfFontSize;
}

inline void writeTextPdf(const std::filesystem::path& file, const std::vector<PdfTextPage>& pages)
{
    const auto escaped = [](const std::string& text) {
        std::string out;
        for (const char c : text) {
            if (c == '(' || c == ')' || c == '\\')
                out += '\\';
            out += c;
        }
        return out;
    };
    // Objects: 1 catalog, 2 pages, 3 font, then per page: page, content,
    // and one per link.
    std::vector<std::string> objects(3);
    std::vector<int> pageObjects;
    int next = 4;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        pageObjects.push_back(next);
        next += 2;
        for (const PdfLine& line : pages[p].lines)
            if (line.linkToPage >= 0 || !line.linkToAddress.empty())
                ++next;
    }
    std::string kids;
    for (const int page : pageObjects)
        kids += std::to_string(page) + " 0 R ";
    std::string labels;
    for (std::size_t p = 0; p < pages.size(); ++p)
        if (!pages[p].label.empty())
            labels += std::to_string(p) + " << /P (" + escaped(pages[p].label) + ") >> ";
    objects[0] = "<< /Type /Catalog /Pages 2 0 R" +
        (labels.empty() ? std::string() : " /PageLabels << /Nums [" + labels + "] >>") + " >>";
    objects[1] =
        "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";
    objects[2] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /BaseEncoding "
                 "/WinAnsiEncoding /Differences [128 /dieresis /acute /grave /circumflex /caron "
                 "/tilde /ring] >> >>";
    for (std::size_t p = 0; p < pages.size(); ++p) {
        std::string content;
        std::string annots;
        std::vector<std::string> links;
        int n = 0;
        for (const PdfLine& line : pages[p].lines) {
            const double baseline = kPdfFirstLine - n * kPdfLineStep;
            content += "BT /F1 12 Tf 72 " + std::to_string(baseline) + " Td (" +
                escaped(line.text) + ") Tj ET\n";
            const std::string rect = "[70 " + std::to_string(baseline - 4) + " 400 " +
                std::to_string(baseline + kPdfFontSize) + "]";
            if (line.linkToPage >= 0) {
                links.push_back(
                    "<< /Type /Annot /Subtype /Link /Rect " + rect + " /Border [0 0 0] /Dest [" +
                    std::to_string(pageObjects[static_cast<std::size_t>(line.linkToPage)]) +
                    " 0 R /XYZ 0 " + std::to_string(kPdfPageHeight) + " 0] >>");
            } else if (!line.linkToAddress.empty()) {
                links.push_back("<< /Type /Annot /Subtype /Link /Rect " + rect +
                                " /Border [0 0 0] /A << /S /URI /URI (" +
                                escaped(line.linkToAddress) + ") >> >>");
            }
            ++n;
        }
        const int self = pageObjects[p];
        for (std::size_t k = 0; k < links.size(); ++k)
            annots += std::to_string(self + 2 + static_cast<int>(k)) + " 0 R ";
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << "
                          "/Font << /F1 3 0 R >> >> /Contents " +
                          std::to_string(self + 1) + " 0 R" +
                          (annots.empty() ? std::string() : " /Annots [" + annots + "]") + " >>");
        objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" +
                          content + "endstream");
        objects.insert(objects.end(), links.begin(), links.end());
    }

    writePdfObjects(file, objects);
}

} // namespace perimax::testing
