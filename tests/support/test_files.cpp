/*
 * Reads and writes whole files in binary mode, lists the names in a folder, and makes a fresh
 * folder under the system temporary folder with mkdtemp.
 */
#include "test_files.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

std::string ReadFile(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

void WriteFile(const fs::path &path, const std::string &content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

std::set<std::string> EntriesOf(const fs::path &folder) {
    std::set<std::string> names;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
        // Only the last path part is kept, so the set holds bare names in sorted order.
        names.insert(entry.path().filename().string());
    }
    return names;
}

fs::path MakeTempFolder(const std::string &prefix) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp writes the chosen name over the six X's in the string's own buffer, so the returned
    // pattern names the folder it made.
    if (mkdtemp(pattern.data()) == nullptr) {
        return {};
    }
    return pattern;
}
