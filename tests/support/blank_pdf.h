#pragma once
// A small but complete PDF of blank A4 pages, for tests that need a real
// PDF but no text in it; `locked`, it asks for a password (standard
// security handler with a user password that is not empty), as a file a
// reader cannot open without one.
#include <filesystem>
#include <string>
#include <vector>

#include "support/pdf_objects.h"

namespace perimax::testing {

inline void writeBlankPdf(const std::filesystem::path& file, int pages = 1, bool locked = false)
{
    std::vector<std::string> objects;
    std::string kids;
    for (int i = 0; i < pages; ++i)
        kids += std::to_string(3 + i) + " 0 R ";
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) +
                      " >>");
    for (int i = 0; i < pages; ++i)
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>");
    // Hashes that no empty password gives: the reader must ask for one.
    const std::string hash(64, 'A');
    if (locked)
        objects.push_back("<< /Filter /Standard /V 1 /R 2 /Length 40 /P -4 /O <" + hash + "> /U <" +
                          hash + "> >>");

    writePdfObjects(
        file, objects,
        locked ? " /Encrypt " + std::to_string(objects.size()) +
                " 0 R /ID [<0123456789ABCDEF0123456789ABCDEF> <0123456789ABCDEF0123456789ABCDEF>]"
               : std::string());
}

} // namespace perimax::testing
