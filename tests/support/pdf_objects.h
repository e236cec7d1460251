#pragma once
// The frame every PDF the tests write by hand shares: the header, numbered
// objects, the cross-reference table with each object's offset, and the
// trailer. The writers give the objects; a wrong offset here would make
// every reader repair the file, and tests would pass on repaired files.
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace perimax::testing {

// Writes `objects` as objects 1, 2, … (the catalog first) to `file`, its
// folder made; `trailerExtra` goes into the trailer's dictionary after
// /Root (" /Encrypt 5 0 R …").
inline void writePdfObjects(const std::filesystem::path& file,
                            const std::vector<std::string>& objects,
                            const std::string& trailerExtra = {})
{
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        char entry[21];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R" +
        trailerExtra + " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << pdf;
}

} // namespace perimax::testing
